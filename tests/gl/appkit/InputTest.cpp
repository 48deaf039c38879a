// Proves that X input driven through XTest on a real server reaches the right view
// handlers with the platform's modifier bits: keys with shift, control, Alt, Super and
// caps lock, keypad and function keys, left/right/middle/8th buttons, scrolling,
// drags of each button, mouse-moved only when the window asks, keys only to the first
// responder, and a held key giving repeats and then one key-up.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would break its headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "appkit/AppKit.h"

using namespace appkit;

namespace {

// Gives lower-case hex without leading zeros, so no flags print as "0x0" and shift as "0x20000";
// the expected strings in the tests compare against exactly this form.
std::string hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Records every handler call as one line of text.
class InputView : public View {
public:
    // Both lists grow together in record(), one entry each per handler call. A test that indexes
    // events has to clear them itself, since clearing lines leaves them alone.
    std::vector<std::string> lines;
    std::vector<Event> events;
    bool accepts = true;
    bool acceptsFirstResponder() override { return accepts; }

    // Control characters are written with a caret so that they can be read in a failure message:
    // control with c arrives as byte 0x03, and 0x03 + '@' (0x40) is 'C', giving "^C". Keys without
    // text, such as the arrows, leave the quotes empty.
    void key(const char* name, const Event& e) {
        std::string text;
        // The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 text, are not
        // taken for negative values and escaped as control characters.
        for (unsigned char c : e.characters) {
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "^%c", c + '@');
                text += escaped;
            } else {
                text += static_cast<char>(c);
            }
        }
        record(std::string(name) + " '" + text + "' " + hex(e.modifierFlags) +
                   (e.isARepeat ? " repeat" : ""),
               e);
    }
    // The coordinates are cut to whole numbers, which loses nothing here because the pointer is
    // moved in whole pixels. A shifted left press at the resting point becomes "mouseDown 0 at
    // 20,30 0x20000".
    void mouse(const char* name, const Event& e) {
        record(std::string(name) + " " + std::to_string(e.buttonNumber) + " at " +
                   std::to_string(static_cast<int>(e.locationInWindow.x)) + "," +
                   std::to_string(static_cast<int>(e.locationInWindow.y)) + " " +
                   hex(e.modifierFlags),
               e);
    }
    // Stores a copy of the event, so a test can look at fields that the text leaves out, such as
    // the key code, after the handler has returned.
    void record(std::string line, const Event& e) {
        lines.push_back(std::move(line));
        events.push_back(e);
    }
    void keyDown(const Event& e) override { key("keyDown", e); }
    void keyUp(const Event& e) override { key("keyUp", e); }
    void mouseDown(const Event& e) override { mouse("mouseDown", e); }
    void mouseUp(const Event& e) override { mouse("mouseUp", e); }
    void rightMouseDown(const Event& e) override { mouse("rightMouseDown", e); }
    void rightMouseUp(const Event& e) override { mouse("rightMouseUp", e); }
    void otherMouseDown(const Event& e) override { mouse("otherMouseDown", e); }
    void otherMouseUp(const Event& e) override { mouse("otherMouseUp", e); }
    void mouseMoved(const Event& e) override { mouse("mouseMoved", e); }
    void mouseDragged(const Event& e) override { mouse("mouseDragged", e); }
    void rightMouseDragged(const Event& e) override { mouse("rightMouseDragged", e); }
    void otherMouseDragged(const Event& e) override { mouse("otherMouseDragged", e); }
    // Scroll lines carry the deltas in place of a button and position. The cast drops fractions,
    // so a delta smaller than one would show as 0.
    void scrollWheel(const Event& e) override {
        record("scrollWheel " + std::to_string(static_cast<int>(e.deltaX)) + "," +
                   std::to_string(static_cast<int>(e.deltaY)) + " " + hex(e.modifierFlags),
               e);
    }
};

// Where the window sits: away from the windows other tests show near the top left,
// since pointer events go to the topmost window under the pointer.
constexpr int kLeft = 1000, kTop = 780;

// All tests of the suite share one window, one view and the driver connection. The driver is a
// connection of its own, so faked input travels through the server and comes back to the
// application as ordinary events. What a test changes on the window stays changed for the next one
// unless SetUp() resets it.
class XInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Application::shared().openDisplay()) << "these tests need DISPLAY";
        driver = XOpenDisplay(nullptr);
        ASSERT_NE(driver, nullptr);
        int event, error, major, minor;
        // The four numbers are not used, but the call needs somewhere to put them. The check
        // matters because without the extension the fake calls send nothing, and the tests would
        // only time out.
        ASSERT_TRUE(XTestQueryExtension(driver, &event, &error, &major, &minor));
        view = std::make_shared<InputView>();
        view->initWithFrame(makeRect(0, 0, 200, 160));
        window = std::make_shared<appkit::Window>(makeRect(kLeft, kTop, 200, 160), "input");
        window->setContentView(view);
        window->makeKeyAndOrderFront();
        auto xwindow = static_cast<::Window>(window->windowNumber());
        // Mapping is asynchronous, and until the window is viewable the pointer events would go to
        // whatever lies beneath it. Asking through the driver connection gives the server's own
        // view of the window, while the run loop keeps the application working between checks.
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                XWindowAttributes attributes;
                XGetWindowAttributes(driver, xwindow, &attributes);
                return attributes.map_state == IsViewable;
            },
            10.0));
        // Without a window manager the keyboard focus follows the pointer.
        XSetInputFocus(driver, PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    static void TearDownTestSuite() {
        window->close();
        window.reset();
        view.reset();
        XCloseDisplay(driver);
    }
    // The order matters: moved events are switched off before the pointer goes to its resting
    // point, and the lists are cleared only after settle() has drained late events, so a test
    // starts with empty lists.
    void SetUp() override {
        window->setAcceptsMouseMovedEvents(false);
        // The position also decides where keys go, because the focus follows the pointer: it has
        // to be inside the window for the key tests too.
        moveTo(20, 30);
        settle();
        view->lines.clear();
        view->events.clear();
    }

    // Key codes depend on the server's keyboard map, so they are looked up and not written down.
    // Only the key is found this way: a capital needs shift to be pressed as well.
    static KeyCode code(KeySym keysym) { return XKeysymToKeycode(driver, keysym); }
    static void press(KeySym keysym) { XTestFakeKeyEvent(driver, code(keysym), True, 0); }
    static void release(KeySym keysym) { XTestFakeKeyEvent(driver, code(keysym), False, 0); }
    static void tap(KeySym keysym) {
        press(keysym);
        release(keysym);
    }
    // The modifier goes down first and up last, so the press and the release of the inner key both
    // carry its flag. That is why the tables expect the same flags on keyDown and keyUp.
    static void chord(KeySym modifier, KeySym keysym) {
        press(modifier);
        tap(keysym);
        release(modifier);
    }
    static void buttonDown(unsigned button) { XTestFakeButtonEvent(driver, button, True, 0); }
    static void buttonUp(unsigned button) { XTestFakeButtonEvent(driver, button, False, 0); }
    static void click(unsigned button) {
        buttonDown(button);
        buttonUp(button);
    }
    // Turns a point in the window into a screen position, so (20, 30) is sent as (1020, 810). This
    // holds only while the window's content starts at kLeft, kTop, and y counts downwards from the
    // top.
    static void moveTo(int x, int y) {
        XTestFakeMotionEvent(driver, DefaultScreen(driver), kLeft + x, kTop + y, 0);
    }
    // Lets the server deliver what was faked and the run loop hand it out.
    static void settle() {
        XSync(driver, False);
        // The condition is never true, so the loop runs for the whole 0.05 seconds and handles
        // whatever arrives in that time.
        RunLoop::main().runUntil([] { return false; }, 0.05);
    }
    // Waits for at least the expected number of lines, up to five seconds, then settles so that
    // surplus events show up as extra lines in the comparison. With 0 expected the condition holds
    // from the start, and settle() alone gives unwanted events their chance to appear.
    std::vector<std::string> drive(const std::function<void()>& script, size_t expected) {
        script();
        XSync(driver, False);
        RunLoop::main().runUntil([&] { return view->lines.size() >= expected; }, 5.0);
        settle();  // and nothing more arrives
        return view->lines;
    }

    // These are static because the suite set-up and the input helpers are static, which in turn
    // lets the scripts in the tables be lambdas without captures.
    static inline Display* driver = nullptr;
    static inline std::shared_ptr<InputView> view;
    static inline std::shared_ptr<appkit::Window> window;
};

using Lines = std::vector<std::string>;

TEST_F(XInput, KeysWithModifiersReachTheFirstResponder) {
    struct Case {
        const char* what;
        std::function<void()> script;
        Lines expected;
    };
    // The last number in a line is a set of flag bits, so held modifiers add up: shift 0x20000
    // with control 0x40000 gives 0x60000. Modifier keys themselves add no line, and each case
    // therefore expects just two.
    const Case cases[] = {
        {"plain key", [] { tap(XK_a); }, {"keyDown 'a' 0x0", "keyUp 'a' 0x0"}},
        {"shift+key (the shift key itself gives no event)",
         [] { chord(XK_Shift_L, XK_a); },
         {"keyDown 'A' 0x20000", "keyUp 'A' 0x20000"}},
        {"control",
         [] { chord(XK_Control_L, XK_c); },
         {"keyDown '^C' 0x40000", "keyUp '^C' 0x40000"}},
        {"Alt is option",
         [] { chord(XK_Alt_L, XK_x); },
         {"keyDown 'x' 0x80000", "keyUp 'x' 0x80000"}},
        {"Super is command",
         [] { chord(XK_Super_L, XK_s); },
         {"keyDown 's' 0x100000", "keyUp 's' 0x100000"}},
        {"caps lock",
         [] {
             tap(XK_Caps_Lock);
             tap(XK_b);
             // Caps lock is a toggle in the server, so the second tap is needed to turn it off;
             // otherwise the cases after this one would run with it on.
             tap(XK_Caps_Lock);
         },
         {"keyDown 'B' 0x10000", "keyUp 'B' 0x10000"}},
        {"shift with control",
         [] {
             press(XK_Shift_L);
             chord(XK_Control_L, XK_d);
             release(XK_Shift_L);
         },
         {"keyDown '^D' 0x60000", "keyUp '^D' 0x60000"}},
        {"keypad key", [] { tap(XK_KP_Add); }, {"keyDown '+' 0x200000", "keyUp '+' 0x200000"}},
        {"arrow key", [] { tap(XK_Left); }, {"keyDown '' 0x800000", "keyUp '' 0x800000"}},
        {"function key", [] { tap(XK_F5); }, {"keyDown '' 0x800000", "keyUp '' 0x800000"}},
    };
    for (const auto& c : cases) {
        // drive() returns everything recorded so far, so lines left from the case before would
        // spoil the comparison.
        view->lines.clear();
        EXPECT_EQ(drive(c.script, c.expected.size()), c.expected) << c.what;
    }
    // The key code is the hardware one, the same for press and release.
    view->events.clear();
    drive([] { tap(XK_q); }, 2);
    ASSERT_EQ(view->events.size(), 2u);
    // Key codes belong to the server and not to a connection, so the code looked up by the driver
    // can be compared with the one the application received.
    EXPECT_EQ(view->events[0].keyCode, code(XK_q));
    EXPECT_EQ(view->events[1].keyCode, code(XK_q));
}

TEST_F(XInput, KeysGoOnlyToTheFirstResponder) {
    ASSERT_TRUE(window->makeFirstResponder(nullptr));
    // No line is expected although the window has the keyboard and the view is its content:
    // without a first responder the view's key handlers are not called.
    EXPECT_EQ(drive([] { tap(XK_a); }, 0), Lines{});
    view->accepts = false;
    EXPECT_FALSE(window->makeFirstResponder(view.get())) << "a view that refuses is not made it";
    view->accepts = true;
    // Besides checking that the view can be chosen again, this puts the shared window back in the
    // state that other key tests rely on.
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    EXPECT_EQ(drive([] { tap(XK_a); }, 2), (Lines{"keyDown 'a' 0x0", "keyUp 'a' 0x0"}));
}

TEST_F(XInput, ButtonsAndScrollingReachTheContentView) {
    struct Case {
        const char* what;
        std::function<void()> script;
        Lines expected;
    };
    // X counts buttons from 1 as left, middle, right, while the events use 0 for left, 1 for right
    // and 2 for middle. So X button 3 arrives as 1, 2 stays 2, and 8 arrives as 7.
    const Case cases[] = {
        {"shifted left click",
         [] {
             press(XK_Shift_L);
             click(1);
             release(XK_Shift_L);
         },
         {"mouseDown 0 at 20,30 0x20000", "mouseUp 0 at 20,30 0x20000"}},
        {"right click",
         [] { click(3); },
         {"rightMouseDown 1 at 20,30 0x0", "rightMouseUp 1 at 20,30 0x0"}},
        {"middle click",
         [] { click(2); },
         {"otherMouseDown 2 at 20,30 0x0", "otherMouseUp 2 at 20,30 0x0"}},
        {"button 8",
         [] { click(8); },
         {"otherMouseDown 7 at 20,30 0x0", "otherMouseUp 7 at 20,30 0x0"}},
        {"control right click",
         [] {
             press(XK_Control_L);
             click(3);
             release(XK_Control_L);
         },
         {"rightMouseDown 1 at 20,30 0x40000", "rightMouseUp 1 at 20,30 0x40000"}},
        {"scroll up, down, left, right",
         [] {
             // X reports a wheel step as a press and release of buttons 4 to 7. Each click must
             // give one scroll line and no button lines, so four clicks make four lines; up and
             // left count as positive.
             click(4);
             click(5);
             click(6);
             click(7);
         },
         {"scrollWheel 0,1 0x0", "scrollWheel 0,-1 0x0", "scrollWheel 1,0 0x0",
          "scrollWheel -1,0 0x0"}},
    };
    for (const auto& c : cases) {
        view->lines.clear();
        EXPECT_EQ(drive(c.script, c.expected.size()), c.expected) << c.what;
    }
}

TEST_F(XInput, MotionWithAButtonHeldIsADragOfTheLowestButton) {
    struct Case {
        const char* what;
        std::function<void()> script;
        Lines expected;
    };
    const Case cases[] = {
        {"left drag",
         [] {
             buttonDown(1);
             moveTo(40, 50);
             buttonUp(1);
         },
         {"mouseDown 0 at 20,30 0x0", "mouseDragged 0 at 40,50 0x0", "mouseUp 0 at 40,50 0x0"}},
        {"right drag",
         [] {
             buttonDown(3);
             moveTo(41, 51);
             buttonUp(3);
         },
         {"rightMouseDown 1 at 20,30 0x0", "rightMouseDragged 1 at 41,51 0x0",
          "rightMouseUp 1 at 41,51 0x0"}},
        {"middle drag",
         [] {
             buttonDown(2);
             moveTo(42, 52);
             buttonUp(2);
         },
         {"otherMouseDown 2 at 20,30 0x0", "otherMouseDragged 2 at 42,52 0x0",
          "otherMouseUp 2 at 42,52 0x0"}},
        {"button 9 drag",
         [] {
             buttonDown(9);
             moveTo(43, 53);
             buttonUp(9);
         },
         {"otherMouseDown 8 at 20,30 0x0", "otherMouseDragged 8 at 43,53 0x0",
          "otherMouseUp 8 at 43,53 0x0"}},
        {"right then left held: a left drag",
         [] {
             // The right button is pressed first, yet the move is reported once, as a left drag,
             // because 0 is the lowest button held. Both releases still reach their own handlers.
             buttonDown(3);
             buttonDown(1);
             moveTo(44, 54);
             buttonUp(1);
             buttonUp(3);
         },
         {"rightMouseDown 1 at 20,30 0x0", "mouseDown 0 at 20,30 0x0",
          "mouseDragged 0 at 44,54 0x0", "mouseUp 0 at 44,54 0x0", "rightMouseUp 1 at 44,54 0x0"}},
        {"shifted drag",
         [] {
             press(XK_Shift_L);
             buttonDown(1);
             moveTo(45, 55);
             buttonUp(1);
             release(XK_Shift_L);
         },
         {"mouseDown 0 at 20,30 0x20000", "mouseDragged 0 at 45,55 0x20000",
          "mouseUp 0 at 45,55 0x20000"}},
    };
    for (const auto& c : cases) {
        // The case before left the pointer where its drag ended, and the press of the next one is
        // expected at 20,30.
        moveTo(20, 30);
        settle();
        view->lines.clear();
        EXPECT_EQ(drive(c.script, c.expected.size()), c.expected) << c.what;
    }
}

TEST_F(XInput, MouseMovedOnlyWhenTheWindowAsks) {
    EXPECT_EQ(drive([] { moveTo(60, 70); }, 0), Lines{});
    window->setAcceptsMouseMovedEvents(true);
    EXPECT_EQ(drive([] { moveTo(61, 71); }, 1), (Lines{"mouseMoved 0 at 61,71 0x0"}));
}

TEST_F(XInput, HeldKeyGivesRepeatsThenOneKeyUp) {
    // A short repeat delay keeps the test quick; the server's own is put back after.
    unsigned delay = 0, interval = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(driver, XkbUseCoreKbd, &delay, &interval));
    // The rate is a setting of the whole server. With a delay of 100 ms and an interval of 20 ms,
    // the four lines awaited below come at about 0, 100, 120 and 140 ms.
    XkbSetAutoRepeatRate(driver, XkbUseCoreKbd, 100, 20);
    press(XK_r);
    XSync(driver, False);
    RunLoop::main().runUntil([] { return view->lines.size() >= 4; }, 5.0);
    release(XK_r);
    XSync(driver, False);
    // More repeats can arrive before the release takes effect, so the wait looks for a last line
    // that starts with "keyUp" and not for a fixed count.
    RunLoop::main().runUntil([] { return view->lines.back().rfind("keyUp", 0) == 0; }, 5.0);
    settle();
    // The old rate is restored before the checks below, since a failing ASSERT returns from the
    // test at once and would leave the server with the short one.
    XkbSetAutoRepeatRate(driver, XkbUseCoreKbd, delay, interval);
    XSync(driver, False);

    const Lines& got = view->lines;
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front(), "keyDown 'r' 0x0");
    // Looks at the lines between the first and the last: with five lines, those at 1 to 3. X
    // repeats a held key as release and press pairs by default, so a keyUp passed on in between
    // would fail here.
    for (size_t i = 1; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], "keyDown 'r' 0x0 repeat") << i;
    EXPECT_EQ(got.back(), "keyUp 'r' 0x0");
}

}  // namespace
