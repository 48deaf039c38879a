// Proves that applicationMain without a display writes one line "cannot open display"
// naming the display to standard error and returns 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "appkit/Application.h"

namespace {

// Points file descriptor 2 at a temporary file while applicationMain runs, then restores it and
// returns the text, with the exit status going out through the reference. The test calls it twice
// in one process, once with DISPLAY naming an unreachable display and once with it unset. It
// compares the whole captured text, so even one extra line fails.
std::string runCapturingStderr(int& status) {
    char path[] = "/tmp/appkit-nodisplay-XXXXXX";
    int fd = mkstemp(path);
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    char name[] = "handscope";
    char* argv[] = {name, nullptr};
    status = appkit::applicationMain(1, argv);
    // Flushed while descriptor 2 still names the file, or buffered text would go to the restored
    // stream.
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

TEST(ApplicationMain, WithoutADisplayReturnsOneWithOneLine) {
    setenv("DISPLAY", ":4321", 1);  // no server there
    int status = 0;
    std::string out = runCapturingStderr(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "cannot open display \":4321\"\n");
    EXPECT_FALSE(appkit::Application::shared().hasDisplay());

    unsetenv("DISPLAY");
    out = runCapturingStderr(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "cannot open display (DISPLAY is not set)\n");
}

}  // namespace
