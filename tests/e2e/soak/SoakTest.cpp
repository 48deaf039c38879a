// Proves that the bundle's handscope outlasts a faulty tracking service: against handsim
// detaching the device every 20 s, dropping the connection every 45 s and sending a
// malformed message every second, it keeps drawing hands, logs "Connected" and
// "Disconnected" in matching pairs, keeps its resident size within 2 MiB of its size
// after the first 30 s, and exits 0 when its window is closed.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "HandsimProcess.h"
#include "support/ChildProcess.h"
#include "support/XSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultSeconds = 300;
constexpr double kSettleSeconds = 30;        // the resident size is judged from here on
constexpr long kRssSlackKiB = 2 * 1024;      // 2 MiB
constexpr double kLongestStillSeconds = 10;  // a picture unchanged this long: not drawing

double soakSeconds() {
    const char* text = std::getenv("HANDSCOPE_SOAK_SECONDS");
    return text && *text ? std::strtod(text, nullptr) : kDefaultSeconds;
}

// VmRSS of a process in KiB, from /proc/<pid>/status; nothing once it is gone.
std::optional<long> residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

std::size_t digest(const e2e::RgbImage& image) {
    const auto& bytes = image.bytes();
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Hands on Palmarium's white background: mostly white, with a figure's worth of
// pixels that are not.
bool showsHands(const e2e::RgbImage& image) {
    const std::size_t all = static_cast<std::size_t>(image.width()) * image.height();
    const std::size_t white = image.countNear(e2e::Rgb{255, 255, 255}, 8);
    return !image.empty() && white >= all / 2 && all - white >= 500;
}

// The device events in the log, in order: true for "Connected", false for "Disconnected".
std::vector<bool> connectionEvents(const std::vector<std::string>& lines) {
    std::vector<bool> events;
    for (const std::string& line : lines) {
        if (line.ends_with("] Connected")) events.push_back(true);
        if (line.ends_with("] Disconnected")) events.push_back(false);
    }
    return events;
}

std::string tail(const std::vector<std::string>& lines, std::size_t count = 30) {
    std::string text;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

TEST(Soak, HandscopeOutlastsAFaultyServiceAndClosesCleanly) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run it through scripts/test";
    const double seconds = soakSeconds();
    ASSERT_GE(seconds, kSettleSeconds + 10) << "HANDSCOPE_SOAK_SECONDS too short to judge";
    ASSERT_LE(seconds, 3300) << "HANDSCOPE_SOAK_SECONDS beyond the test's ctest timeout";

    HandsimProcess sim({"--hands", "2", "--tool", "--detach-every", "20", "--drop-every", "45",
                        "--malformed-every", "1"});
    e2e::XSession x;
    e2e::ChildProcess app(HANDSCOPE_BUNDLE_DIR "/bin/handscope", {},
                          {"LEAP_SERVICE_ADDRESS=" + sim.address()});
    const e2e::XWindowId window = x.findWindow("handscope", 15);
    ASSERT_NE(window, 0u) << "no handscope window; standard error:\n" << tail(app.lines());
    ASSERT_TRUE(app.waitForLine("] Connected", 15)) << tail(app.lines());

    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::optional<long> baseline;
    long lowest = 0, highest = 0;
    std::size_t lastDigest = 0;
    double lastChange = 0, longestStill = 0;
    int samples = 0, changes = 0;
    e2e::RgbImage image;

    while (elapsed() < seconds) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(app.running()) << "handscope ended after " << elapsed() << " s:\n"
                                   << tail(app.lines());
        const double now = elapsed();

        std::string error;
        auto captured = x.capture(window, &error);
        ASSERT_TRUE(captured) << "cannot capture the window after " << now << " s: " << error;
        image = std::move(*captured);
        const std::size_t d = digest(image);
        if (samples++ > 0 && d != lastDigest) {
            ++changes;
            lastChange = now;
        }
        lastDigest = d;
        longestStill = std::max(longestStill, now - lastChange);

        const std::optional<long> rss = residentKiB(app.pid());
        ASSERT_TRUE(rss);
        if (now >= kSettleSeconds) {
            if (!baseline) baseline = lowest = highest = *rss;
            lowest = std::min(lowest, *rss);
            highest = std::max(highest, *rss);
        }
    }

    std::cout << "soak: " << seconds << " s, " << changes << " of " << samples
              << " pictures changed, longest still " << longestStill << " s; resident " << *baseline
              << " KiB after " << kSettleSeconds << " s, " << lowest << " to " << highest
              << " KiB after\n";
    EXPECT_LE(longestStill, kLongestStillSeconds) << "the picture stopped changing";
    EXPECT_TRUE(showsHands(image)) << "the last capture shows no hands";
    EXPECT_LE(highest - *baseline, kRssSlackKiB) << "resident size grew";
    EXPECT_LE(*baseline - lowest, kRssSlackKiB) << "resident size shrank";

    // Every detach and every dropped connection is one disconnection, each followed by
    // one connection when the service or the device comes back.
    const std::vector<bool> events = connectionEvents(app.lines());
    for (std::size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i], i % 2 == 0)
            << "event " << i << " breaks the Connected/Disconnected pairs:\n"
            << tail(app.lines());
    }
    const auto disconnects = static_cast<double>(std::count(events.begin(), events.end(), false));
    EXPECT_GE(disconnects, seconds / 20 - 1) << "fewer disconnections than the faults made";

    x.close(window);
    const std::optional<e2e::ExitStatus> status = app.waitForExit(10);
    ASSERT_TRUE(status) << "still running 10 s after its window was closed";
    EXPECT_TRUE(status->success())
        << "exit code " << status->code << ", signal " << status->signal << ":\n"
        << tail(app.lines());
}

}  // namespace
