// Proves the X error discipline on a real server: an error outside any trap is logged
// (the process lives on), a trap sees the errors of its own calls with a message
// naming the subsystem, nested traps keep their errors apart, and errors of another
// connection go to that connection's previous handler.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would break its headers.
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "appkit/Application.h"
#include "appkit/Log.h"
#include "x11/X11Display.h"

using namespace appkit;

namespace {

constexpr ::Window kNoSuchWindow = 0x7fffff0;  // never an id the server handed out

class X11Errors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Application::shared().openDisplay()) << "these tests need DISPLAY";
        display = x11::display();
        setLogSink([this](const std::string& text) { logged.push_back(text); });
    }
    void TearDown() override { setLogSink(nullptr); }
    Display* display = nullptr;
    std::vector<std::string> logged;
};

TEST_F(X11Errors, AnErrorOutsideATrapIsLoggedAndTheProcessLivesOn) {
    XMapWindow(display, kNoSuchWindow);
    XSync(display, False);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("X11: BadWindow", 0), 0u) << logged[0];
}

TEST_F(X11Errors, TrapsCatchTheirOwnErrorsAndNest) {
    {
        x11::ErrorTrap outer(display);
        EXPECT_FALSE(outer.failed());
        {
            x11::ErrorTrap inner(display);
            XMapWindow(display, kNoSuchWindow);
            EXPECT_TRUE(inner.failed());
            EXPECT_EQ(inner.errorCode(), BadWindow);
            std::string message = inner.message("X11: mapping");
            EXPECT_EQ(message.rfind("X11: mapping: BadWindow", 0), 0u) << message;
        }
        EXPECT_FALSE(outer.failed()) << "the inner trap kept its error";
        XUnmapWindow(display, kNoSuchWindow);
        EXPECT_TRUE(outer.failed());
    }
    EXPECT_TRUE(logged.empty()) << "trapped errors are not logged";
    XMapWindow(display, kNoSuchWindow);
    XSync(display, False);
    EXPECT_EQ(logged.size(), 1u) << "after the traps, the logging handler is back";
}

int otherErrors = 0;
int countOther(Display*, XErrorEvent*) {
    ++otherErrors;
    return 0;
}

TEST_F(X11Errors, ErrorsOfAnotherConnectionGoToItsHandler) {
    // Another library's connection (GTK's, say) whose handler was there before ours.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XSetErrorHandler(&countOther);
    x11::installErrorHandler();  // as after gtk_init: ours again, chaining to countOther
    XMapWindow(other, kNoSuchWindow);
    XSync(other, False);
    EXPECT_EQ(otherErrors, 1);
    {
        x11::ErrorTrap trap(display);
        XMapWindow(other, kNoSuchWindow);
        XSync(other, False);
        EXPECT_FALSE(trap.failed()) << "another connection's error is not this trap's";
    }
    EXPECT_EQ(otherErrors, 2);
    EXPECT_TRUE(logged.empty());
    XCloseDisplay(other);
}

}  // namespace
