// Proves that the end-to-end support's child processes report their log lines and exit
// statuses truthfully and that its PNG files read back as the pixels written.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/ChildProcess.h"
#include "support/RgbImage.h"

namespace {

using e2e::ChildProcess;
using e2e::Rgb;
using e2e::RgbImage;

// Starts small shell programs through ChildProcess and checks the lines it collected from their
// standard error and how they ended, then writes and reads images through RgbImage. Waits are
// given a long limit where a line or an exit must come, and a short one where the test expects the
// limit to run out. Files the image tests create go into a temporary folder named after the
// process id, which this helper makes on demand.
std::filesystem::path scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("handscope-support-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

TEST(ChildProcessTest, CollectsStandardErrorLinesAndExitCode) {
    // "out" goes to standard output, so it must be absent from the collected lines.
    ChildProcess child("/bin/sh",
                       {"-c", "echo one >&2; echo out; printf 'two\\nthree' >&2; exit 3"});
    auto two = child.waitForLine("two", 10);
    ASSERT_TRUE(two);
    // Lines are counted from zero, so "two", the second line, has index 1.
    EXPECT_EQ(*two, 1u);
    auto status = child.waitForExit(10);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 3);
    // The last line has no line end; it still arrives once standard error closes.
    EXPECT_TRUE(child.waitForLine("three", 10));
    EXPECT_EQ(child.lines(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(child.waitForLine("one", 0.1, 1));  // searching from a later line
}

TEST(ChildProcessTest, WaitForLineTimesOutWhileTheProgramRuns) {
    // exec puts sleep in the shell's place, so the signal from stop reaches the program itself and
    // no sleeping child is left behind.
    ChildProcess child("/bin/sh", {"-c", "echo ready >&2; exec sleep 30"});
    ASSERT_TRUE(child.waitForLine("ready", 10));
    EXPECT_FALSE(child.waitForLine("never", 0.2));
    EXPECT_TRUE(child.running());
    auto status = child.stop();
    EXPECT_FALSE(status.exited);
    EXPECT_EQ(status.signal, SIGTERM);
    EXPECT_FALSE(child.running());
}

TEST(ChildProcessTest, StopKillsAProgramThatIgnoresTerm) {
    ChildProcess child("/bin/sh",
                       {"-c", "trap '' TERM; echo ready >&2; while :; do sleep 1; done"});
    // The trap is set before "ready" is printed. Without this wait, SIGTERM could arrive while the
    // shell would still die from it, and the test would see the wrong signal.
    ASSERT_TRUE(child.waitForLine("ready", 10));
    // SIGTERM is ignored, so once the short limit passes stop has to use SIGKILL, which a program
    // cannot ignore.
    auto status = child.stop(0.3);
    EXPECT_EQ(status.signal, SIGKILL);
}

TEST(ChildProcessTest, EnvironmentIsAddedReplacedAndRemoved) {
    setenv("SUPPORT_TEST_KEEP", "kept", 1);
    setenv("SUPPORT_TEST_DROP", "dropped", 1);
    // An entry with "=" sets a variable and a bare name removes one; the rest is inherited. The
    // shell form ${NAME-unset} prints "unset" only if the variable is absent, so a variable that
    // was merely emptied would fail the test.
    ChildProcess child(
        "/bin/sh",
        {"-c", "echo \"$SUPPORT_TEST_KEEP,$SUPPORT_TEST_NEW,${SUPPORT_TEST_DROP-unset}\" >&2"},
        {"SUPPORT_TEST_NEW=new", "SUPPORT_TEST_DROP"});
    ASSERT_TRUE(child.waitForExit(10));
    EXPECT_EQ(child.lines(), (std::vector<std::string>{"kept,new,unset"}));
}

TEST(ChildProcessTest, AProgramThatCannotStartThrows) {
    EXPECT_THROW(ChildProcess("/nonexistent/program"), std::runtime_error);
}

TEST(RgbImageTest, PngRoundTripKeepsEveryPixel) {
    // Width and height differ, so swapped axes cannot go unnoticed.
    RgbImage image(7, 5, Rgb{1, 2, 3});
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // No cast wraps: red reaches 6 * 30 = 180, green 4 * 50 = 200, and blue runs from 255
            // down to 245. Pixel (6, 0) is therefore 180, 0, 249, as checked at the end.
            image.setPixel(x, y, Rgb{uint8_t(x * 30), uint8_t(y * 50), uint8_t(255 - x - y)});
        }
    }
    auto path = scratch("round-trip.png").string();
    std::string error;
    ASSERT_TRUE(image.writePng(path, &error)) << error;
    auto back = RgbImage::readPng(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 7);
    EXPECT_EQ(back->height(), 5);
    EXPECT_EQ(back->bytes(), image.bytes());
    EXPECT_EQ(back->pixel(6, 0), (Rgb{180, 0, 249}));
}

TEST(RgbImageTest, FaultsAreReportedNotHidden) {
    std::string error;
    EXPECT_FALSE(RgbImage(2, 2).writePng("/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
    auto notPng = scratch("not.png");
    std::ofstream(notPng) << "this is not a PNG file";
    // Emptied so that the message from the failed write cannot satisfy the check after the read.
    error.clear();
    EXPECT_FALSE(RgbImage::readPng(notPng.string(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
