// Proves, from outside the process, that the bundle's handscope with the view host alone
// in its interface file opens a uniformly grey window, draws it about 30 times a second,
// follows a resize made through the X server, and exits with status 0 when the window
// is closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/XSession.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool waitFor(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        if (predicate()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

// What the preloaded counter last wrote: swaps so far and the drawable swapped.
struct Swaps {
    long count = 0;
    unsigned long drawable = 0;
};

Swaps readSwaps(const fs::path& path) {
    std::ifstream in(path);
    Swaps swaps;
    in >> swaps.count >> swaps.drawable;
    return in ? swaps : Swaps{};
}

bool uniformGrey(const e2e::RgbImage& image) {
    return !image.empty() && image.countNear(e2e::Rgb{128, 128, 128}, 1) ==
                                 static_cast<size_t>(image.width() * image.height());
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "this test needs an X display: run it through scripts/test";
        char pattern[] = "/tmp/handscope-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        program = scratch / "handscope.app/bin/handscope";
        makeHostOnlyBundle();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    // A copy of the bundle whose interface file names the view host instead of the
    // visualiser, which derives from it: the program is the same, the view draws grey.
    void makeHostOnlyBundle() {
        const fs::path bundle = HANDSCOPE_BUNDLE_DIR;
        fs::create_directories(program.parent_path());
        fs::copy_file(bundle / "bin/handscope", program);
        fs::create_directory_symlink(bundle / "Frameworks", scratch / "handscope.app/Frameworks");
        const fs::path resources = scratch / "handscope.app/Resources";
        fs::create_directories(resources);
        fs::copy_file(bundle / "Resources/Info.json", resources / "Info.json");
        std::ifstream in(bundle / "Resources/MainWindow.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string file = text.str();
        const std::string visualiser = "\"class\": \"Palmarium\"";
        const size_t at = file.find(visualiser);
        ASSERT_NE(at, std::string::npos) << "the interface file names no Palmarium";
        file.replace(at, visualiser.size(), "\"class\": \"CCGLView\"");
        std::ofstream(resources / "MainWindow.json") << file;
    }
    fs::path scratch;
    fs::path program;
};

TEST_F(AppTest, ShowsAGreyWindowAtThirtyFramesASecondFollowsResizeAndExitsOnClose) {
    e2e::XSession x;
    const fs::path swapFile = scratch / "swaps";
    e2e::ChildProcess handscope(
        program.string(), {},
        {"LD_PRELOAD=" HANDSCOPE_SWAP_COUNTER, "HANDSCOPE_SWAP_COUNT_FILE=" + swapFile.string()});
    auto log = [&] {
        std::string text;
        for (const std::string& line : handscope.lines()) {
            text += line + "\n";
        }
        return text;
    };

    // The window this program swaps, not any other handscope on the display.
    ASSERT_TRUE(waitFor([&] { return readSwaps(swapFile).count > 0; }, 10.0))
        << "no buffer swaps; standard error:\n"
        << log();
    const e2e::XWindowId window = readSwaps(swapFile).drawable;
    EXPECT_EQ(x.title(window), "handscope");

    e2e::RgbImage image;
    EXPECT_TRUE(waitFor(
        [&] {
            image = x.capture(window).value_or(e2e::RgbImage());
            return uniformGrey(image);
        },
        5.0))
        << "the window is not uniformly grey";
    EXPECT_EQ(image.width(), 800);
    EXPECT_EQ(image.height(), 600);

    // Pacing, not speed: a wide band around the 30 Hz timer.
    const long first = readSwaps(swapFile).count;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long last = readSwaps(swapFile).count;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = static_cast<double>(last - first) / seconds;
    EXPECT_GE(rate, 20.0);
    EXPECT_LE(rate, 40.0);

    x.resize(window, 1000, 700);
    EXPECT_TRUE(waitFor(
        [&] {
            image = x.capture(window).value_or(e2e::RgbImage());
            return image.width() == 1000 && image.height() == 700 && uniformGrey(image);
        },
        5.0))
        << "after the resize: " << image.width() << " x " << image.height();

    x.close(window);
    const std::optional<e2e::ExitStatus> status = handscope.waitForExit(5.0);
    ASSERT_TRUE(status) << "still running after its window was closed";
    EXPECT_TRUE(status->success()) << "exit code " << status->code << ", signal " << status->signal;
    EXPECT_EQ(handscope.countLines("No OpenGL pixel format"), 0u) << log();
}

}  // namespace
