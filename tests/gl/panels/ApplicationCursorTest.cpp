// Proves the kit's own cursor backend reaches the application's windows over the
// application's connection: a push changes what the server shows over an open window,
// and hides and unmatched shows leave no X error in the log.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <string>
#include <vector>

#include "CursorFunctions.h"
#include "appkit/AppKit.h"
#include "appkit/Cursor.h"
#include "x11/X11Display.h"

namespace {

class ApplicationCursor : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appkit::Application::shared().openDisplay()) << "needs an X display";
        appkit::setLogSink([this](const std::string& text) { logged_.push_back(text); });
        appkit::Cursor::setBackend(nullptr);  // the kit's own
        window_ = std::make_shared<appkit::Window>(appkit::makeRect(0, 0, 300, 300),
                                                   "handscope cursor test");
        window_->makeKeyAndOrderFront();
        ASSERT_TRUE(appkit::RunLoop::main().runUntil([&] { return window_->isVisible(); }, 10));
        // What another client sees: the cursor under the pointer, put over the window.
        other_ = XOpenDisplay(nullptr);
        ASSERT_NE(other_, nullptr);
        XWarpPointer(other_, None, static_cast<::Window>(window_->windowNumber()), 0, 0, 0, 0, 150,
                     150);
        XSync(other_, False);
    }
    void TearDown() override {
        appkit::setLogSink(nullptr);
        if (other_ != nullptr) XCloseDisplay(other_);
        if (window_) window_->close();
    }

    std::string shownCursorName() {
        XSync(appkit::x11::display(), False);  // the kit's requests have reached the server
        XFixesCursorImage* image = XFixesGetCursorImage(other_);
        std::string name = image && image->name ? image->name : "";
        if (image) XFree(image);
        return name;
    }
    std::shared_ptr<appkit::Window> window_;
    Display* other_ = nullptr;
    std::vector<std::string> logged_;
};

TEST_F(ApplicationCursor, PushesShowInTheOpenWindow) {
    openHandCursor();
    EXPECT_EQ(shownCursorName(), "openhand");
    closedHandCursor();
    EXPECT_EQ(shownCursorName(), "grabbing");
    arrowCursor();
    EXPECT_EQ(shownCursorName(), "left_ptr");
    hideCursor();
    showCursor();
    showCursor();
    XSync(appkit::x11::display(), False);  // any error of the kit's calls is read here
    EXPECT_EQ(logged_, std::vector<std::string>{});
}

}  // namespace
