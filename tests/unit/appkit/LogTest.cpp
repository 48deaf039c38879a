// Proves the log's line format on standard error, that the sink gets the bare text,
// that outside text passed as an argument comes out unchanged, that lines from many
// threads never interleave, and the absolute clock's reference date.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "appkit/Log.h"
#include "appkit/Time.h"

using namespace appkit;

namespace {

// Runs body with standard error sent to a file, and returns what was written.
template <class Body>
std::string captureStderr(Body body) {
    char path[] = "/tmp/appkit-log-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    // Text already buffered belongs to the real stream, so it is pushed out before descriptor 2
    // changes hands.
    std::fflush(stderr);
    // The duplicate keeps the original stream open while descriptor 2 is redirected; without it
    // there would be nothing to restore.
    int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

// Splits at newlines. A final newline adds no empty entry, but a doubled one inside the text
// would, which is how a doubled line ending shows up in the counts below.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) out.push_back(line);
    return out;
}

// Groups 1 to 7 are date and time down to milliseconds, 8 the process id, 9 the thread id and 10
// the message. The dot does not match a newline, so a match also means a single line.
const std::regex kLine(
    R"(^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.(\d{3}) handscope\[(\d+):(\d+)\] (.*)$)");

TEST(Log, LineFormatOnStandardErrorAndTextToTheSink) {
    std::vector<std::string> sunk;
    // The sink captures a local by reference, so it has to be reset before this test returns.
    setLogSink([&](const std::string& text) { sunk.push_back(text); });
    time_t before = time(nullptr);
    std::string out = captureStderr([] {
        log("value %d and %s", 42, "text");
        // If the argument were formatted a second time, its %d, %s and %n would be taken as
        // conversions with no matching arguments.
        log("%s", "100%d 50%s %n");  // outside text as an argument: printed as it is
        log("trailing newline is not doubled\n");
    });
    setLogSink(nullptr);

    auto got = lines(out);
    ASSERT_EQ(got.size(), 3u) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(got[0], m, kLine)) << got[0];
    EXPECT_EQ(std::stoi(m[8]), getpid());
    // The body ran on this thread, so its kernel thread id is the one expected in the line.
    EXPECT_EQ(std::stol(m[9]), static_cast<long>(syscall(SYS_gettid)));
    EXPECT_EQ(m[10], "value 42 and text");
    tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(std::stoi(m[1]), local.tm_year + 1900);
    EXPECT_EQ(std::stoi(m[4]), local.tm_hour) << "local time";

    ASSERT_TRUE(std::regex_match(got[1], m, kLine));
    EXPECT_EQ(m[10], "100%d 50%s %n");
    ASSERT_TRUE(std::regex_match(got[2], m, kLine));
    EXPECT_EQ(m[10], "trailing newline is not doubled");

    EXPECT_EQ(sunk, (std::vector<std::string>{"value 42 and text", "100%d 50%s %n",
                                              "trailing newline is not doubled"}));
}

// 5000 characters and a closing "!" would expose a fixed-size buffer: cut-off text would lose the
// mark at its end.
TEST(Log, LongLinesAreWhole) {
    std::string longText(5000, 'x');
    std::string sunk;
    setLogSink([&](const std::string& text) { sunk = text; });
    std::string out = captureStderr([&] { log("%s!", longText.c_str()); });
    setLogSink(nullptr);
    EXPECT_EQ(sunk, longText + "!");
    std::smatch m;
    // Drops the final newline, which the pattern would not match.
    std::string line = out.substr(0, out.size() - 1);
    ASSERT_TRUE(std::regex_match(line, m, kLine));
    EXPECT_EQ(m[10], longText + "!");
}

TEST(Log, LinesFromManyThreadsDoNotInterleave) {
    constexpr int kThreads = 8, kLines = 200;
    std::mutex mutex;
    int sunk = 0;
    setLogSink([&](const std::string&) {
        // The sink is called from the logging threads, so the counter needs a lock of its own.
        std::lock_guard lock(mutex);
        ++sunk;
    });
    std::string out = captureStderr([] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) log("thread %d line %d %s", t, i, "payload");
            });
        // All threads must end while standard error is still redirected, or late lines would miss
        // the file.
        for (auto& thread : threads) thread.join();
    });
    setLogSink(nullptr);
    // 8 threads with 200 lines each give 1600 calls. Reading without the lock is fine here, as the
    // writers have been joined.
    EXPECT_EQ(sunk, kThreads * kLines);
    auto got = lines(out);
    ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kLines));
    // One digit is enough for the thread number, which runs from 0 to 7. A line with a second one
    // mixed into it fails this full match even when its prefix is intact.
    const std::regex body(R"(thread \d line \d+ payload)");
    for (const auto& line : got) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        ASSERT_TRUE(std::regex_match(std::string(m[10]), body)) << line;
    }
}

TEST(AbsoluteTime, CountsSecondsFromTheStartOf2001Utc) {
    double unixNow = static_cast<double>(time(nullptr));
    double absolute = absoluteTimeGetCurrent();
    // 978307200 is 11323 days of 86400 seconds: 31 years from 1970 to 2001, with 8 leap days. The
    // tolerance of 2 covers time() being cut to whole seconds and a tick between the two calls.
    EXPECT_NEAR(absolute, unixNow - 978307200.0, 2.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double later = absoluteTimeGetCurrent();
    // After a sleep of 20 ms a clock of whole seconds would show a difference of 0 or 1, and both
    // fall outside these bounds.
    EXPECT_GT(later - absolute, 0.015) << "sub-second resolution";
    EXPECT_LT(later - absolute, 1.0);
}

}  // namespace
