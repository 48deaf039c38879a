// Proves that keys, clicks and scrolls sent through the real X server (XTest) reach the
// view host's handlers and leave its three shift fields as the handlers' rules say:
// shift alone at a key or left press sets its field, a plain key clears the key field,
// a release clears its field, and scrolls and other buttons change nothing.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "ViewTestSupport.h"

namespace {

// Exposes the three fields and counts the events that reached the view.
class ShiftView : public viewtest::ProbeView {
public:
    using CCGLView::mKeyShiftDown;
    using CCGLView::mMouseShiftDown;
    using CCGLView::mRightMouseShiftDown;

    void keyDown(const appkit::Event& e) override {
        seen("keyDown");
        CCGLView::keyDown(e);
    }
    void keyUp(const appkit::Event& e) override {
        seen("keyUp");
        CCGLView::keyUp(e);
    }
    void mouseDown(const appkit::Event& e) override {
        seen("mouseDown");
        CCGLView::mouseDown(e);
    }
    void mouseUp(const appkit::Event& e) override {
        seen("mouseUp");
        CCGLView::mouseUp(e);
    }
    void otherMouseDown(const appkit::Event& e) override {
        seen("otherMouseDown");
        CCGLView::otherMouseDown(e);
    }
    void otherMouseUp(const appkit::Event& e) override {
        seen("otherMouseUp");
        CCGLView::otherMouseUp(e);
    }
    void scrollWheel(const appkit::Event& e) override {
        seen("scrollWheel");
        CCGLView::scrollWheel(e);
    }

    int seenCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e == name;
        return n;
    }

private:
    void seen(const char* name) { events.emplace_back(name); }
    std::vector<std::string> events;
};

class InputThroughServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(viewtest::openDisplay());
        driver = XOpenDisplay(nullptr);
        ASSERT_NE(driver, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(driver, &event, &error, &major, &minor));
        shown = scene.show<ShiftView>(200, 150);
        viewtest::stopTimer(*shown.view);
        const auto xwindow = static_cast<::Window>(shown.window->windowNumber());
        ASSERT_TRUE(viewtest::runUntil([&] {
            XWindowAttributes attributes;
            XGetWindowAttributes(driver, xwindow, &attributes);
            return attributes.map_state == IsViewable;
        }));
        // Without a window manager the keyboard focus follows the pointer.
        XSetInputFocus(driver, PointerRoot, RevertToPointerRoot, CurrentTime);
        int rootX = 0, rootY = 0;
        ::Window child;
        XTranslateCoordinates(driver, xwindow, DefaultRootWindow(driver), 100, 75, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(driver, -1, rootX, rootY, CurrentTime);
        XSync(driver, False);
        viewtest::runUntil([] { return false; }, 0.1);
    }
    void TearDown() override {
        if (driver) XCloseDisplay(driver);
    }

    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(driver, XKeysymToKeycode(driver, symbol), down, CurrentTime);
        XSync(driver, False);
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(driver, number, down, CurrentTime);
        XSync(driver, False);
    }
    // Runs the loop until the view has seen `count` events of that name.
    void waitFor(const std::string& name, int count) {
        ASSERT_TRUE(viewtest::runUntil([&] { return shown.view->seenCount(name) >= count; }))
            << "the view never got " << name << " #" << count;
    }

    Display* driver = nullptr;
    viewtest::Scene scene;
    viewtest::Shown<ShiftView> shown;
};

TEST_F(InputThroughServer, ShiftedKeyAndClickSetTheirFieldsAndAPlainKeyClears) {
    ShiftView& view = *shown.view;
    key(XK_Shift_L, true);
    key(XK_a, true);
    waitFor("keyDown", 1);
    EXPECT_TRUE(view.mKeyShiftDown);

    button(1, true);
    waitFor("mouseDown", 1);
    EXPECT_TRUE(view.mMouseShiftDown);
    EXPECT_FALSE(view.mRightMouseShiftDown);
    button(1, false);
    waitFor("mouseUp", 1);
    EXPECT_FALSE(view.mMouseShiftDown);

    // Shift released before the next letter: the key field holds until a key event.
    key(XK_Shift_L, false);
    viewtest::runUntil([] { return false; }, 0.1);
    EXPECT_TRUE(view.mKeyShiftDown);
    key(XK_b, true);
    waitFor("keyDown", 2);
    EXPECT_FALSE(view.mKeyShiftDown);
    key(XK_b, false);
    key(XK_a, false);
    waitFor("keyUp", 2);
    EXPECT_FALSE(view.mKeyShiftDown);
}

TEST_F(InputThroughServer, ScrollsAndMiddleClicksChangeNoField) {
    ShiftView& view = *shown.view;
    key(XK_Shift_L, true);
    key(XK_a, true);
    button(1, true);
    waitFor("mouseDown", 1);
    waitFor("keyDown", 1);
    ASSERT_TRUE(view.mKeyShiftDown);
    ASSERT_TRUE(view.mMouseShiftDown);

    button(4, true);
    button(4, false);
    button(2, true);
    button(2, false);
    waitFor("scrollWheel", 1);
    waitFor("otherMouseUp", 1);
    EXPECT_EQ(view.seenCount("otherMouseDown"), 1);
    EXPECT_TRUE(view.mKeyShiftDown);
    EXPECT_TRUE(view.mMouseShiftDown);
    EXPECT_FALSE(view.mRightMouseShiftDown);

    button(1, false);
    key(XK_a, false);
    key(XK_Shift_L, false);
    waitFor("keyUp", 1);
    waitFor("mouseUp", 1);
    EXPECT_FALSE(view.mKeyShiftDown);
    EXPECT_FALSE(view.mMouseShiftDown);
}

}  // namespace
