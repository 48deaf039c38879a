// X input events as the platform's events. Key text comes from XLookupString, which
// answers in Latin-1: its bytes are re-encoded as UTF-8, and symbols outside Latin-1
// are taken from the keysym's own Unicode value.
#include "x11/X11EventTranslation.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string>

#include "appkit/Time.h"

namespace appkit::x11 {

namespace {

// Code points from 0x110000 up lie outside Unicode and append nothing, so a bad value leaves the
// string as it was.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two bytes carry 5 and 6 bits: 0xE9 (é) gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 =
        // 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC (the euro sign) becomes 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Works by keysym ranges, so it depends on the order of the values in keysymdef.h. Return, Tab,
// Escape and BackSpace fall outside these ranges and do not count as function keys.
bool isFunctionKey(KeySym k) {
    return (k >= XK_F1 && k <= XK_F35) ||
           (k >= XK_Home && k <= XK_Begin) ||         // arrows, page up/down, home, end
           (k >= XK_KP_Home && k <= XK_KP_Delete) ||  // the keypad's navigation keys
           (k >= XK_Select && k <= XK_Break) ||       // select, print, insert, menu, help...
           k == XK_Delete || k == XK_Pause || k == XK_Scroll_Lock || k == XK_Sys_Req;
}

}  // namespace

// X reports the state as it was just before the event. Bits without a counterpart here, such as
// the held-button masks or Mod2, are dropped.
uint64_t modifierFlagsFromState(unsigned state) {
    uint64_t flags = 0;
    if (state & ShiftMask) flags |= ShiftKeyMask;
    if (state & LockMask) flags |= AlphaShiftKeyMask;
    if (state & ControlMask) flags |= ControlKeyMask;
    if (state & Mod1Mask) flags |= AlternateKeyMask;
    if (state & Mod4Mask) flags |= CommandKeyMask;
    return flags;
}

// The two tests are independent, so one key can get both bits: XK_KP_Home lies in the keypad range
// and in the navigation range, while XK_KP_5 gets the keypad bit alone.
uint64_t keyClassFlags(KeySym k) {
    uint64_t flags = 0;
    if (k >= XK_KP_Space && k <= XK_KP_Equal) flags |= NumericPadKeyMask;
    if (isFunctionKey(k)) flags |= FunctionKeyMask;
    return flags;
}

std::optional<Event> translateKey(XKeyEvent& key, bool isARepeat) {
    Event event;
    event.type = key.type == KeyPress ? EventType::KeyDown : EventType::KeyUp;
    // The time is taken when the event is translated; the server's own time in the X event is not
    // used.
    event.timestamp = absoluteTimeGetCurrent();
    event.locationInWindow = Point{static_cast<double>(key.x), static_cast<double>(key.y)};
    event.keyCode = key.keycode;
    event.isARepeat = isARepeat;

    char bytes[32];
    KeySym keysym = NoSymbol;
    // One lookup gives both the text and the keysym, with shift and control already applied:
    // Control and C give the single byte 0x03. The bytes are not null-terminated, so length alone
    // bounds the loop below.
    int length = XLookupString(&key, bytes, sizeof bytes, &keysym, nullptr);
    if (IsModifierKey(keysym)) return std::nullopt;
    // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise widen to
    // 0xFFFFFFE9, which appendUtf8 drops.
    for (int i = 0; i < length; ++i)
        appendUtf8(event.characters, static_cast<unsigned char>(bytes[i]));
    // Symbols 0x01000000 + code point stand for Unicode characters beyond Latin-1.
    if (length == 0 && keysym >= 0x01000100 && keysym <= 0x0110FFFF)
        appendUtf8(event.characters, static_cast<uint32_t>(keysym - 0x01000000));

    event.modifierFlags = modifierFlagsFromState(key.state) | keyClassFlags(keysym);
    return event;
}

std::optional<Event> translateButton(const XButtonEvent& button) {
    Event event;
    bool press = button.type == ButtonPress;
    event.timestamp = absoluteTimeGetCurrent();
    event.locationInWindow = Point{static_cast<double>(button.x), static_cast<double>(button.y)};
    event.modifierFlags = modifierFlagsFromState(button.state);
    switch (button.button) {
        case Button1:
            event.type = press ? EventType::LeftMouseDown : EventType::LeftMouseUp;
            event.buttonNumber = 0;
            return event;
        case Button3:
            event.type = press ? EventType::RightMouseDown : EventType::RightMouseUp;
            event.buttonNumber = 1;
            return event;
        case 4:
        case 5:
        case 6:
        case 7:
            if (!press) return std::nullopt;  // a wheel step is one press and release
            event.type = EventType::ScrollWheel;
            if (button.button == 4) event.deltaY = 1;   // away from the user
            if (button.button == 5) event.deltaY = -1;  // towards the user
            if (button.button == 6) event.deltaX = 1;   // left
            if (button.button == 7) event.deltaX = -1;  // right
            return event;
        default:  // Button2 (middle) and 8 up
            event.type = press ? EventType::OtherMouseDown : EventType::OtherMouseUp;
            // X's button 2 would come out as 1, which already means the right button, so it is set
            // to 2 by hand. From 8 up the number is one less than X's: button 8 gives 7.
            event.buttonNumber = button.button == Button2 ? 2 : static_cast<int>(button.button) - 1;
            return event;
    }
}

Event translateMotion(const XMotionEvent& motion, const std::set<unsigned>& held) {
    Event event;
    event.timestamp = absoluteTimeGetCurrent();
    event.locationInWindow = Point{static_cast<double>(motion.x), static_cast<double>(motion.y)};
    event.modifierFlags = modifierFlagsFromState(motion.state);
    // Works on a copy, so the window's own record of held buttons stays as it is.
    std::set<unsigned> down = held;
    // The state also knows of buttons pressed before the pointer came in.
    if (motion.state & Button1Mask) down.insert(Button1);
    // The state has mask bits for buttons 1 to 5 only, so a held button 8 or higher is known
    // through held alone.
    if (motion.state & Button2Mask) down.insert(Button2);
    if (motion.state & Button3Mask) down.insert(Button3);
    // Wheel steps arrive as buttons 4 to 7; left in the set, one would turn a plain move into a
    // drag.
    for (unsigned scroll = 4; scroll <= 7; ++scroll) down.erase(scroll);
    if (down.count(Button1)) {
        event.type = EventType::LeftMouseDragged;
        event.buttonNumber = 0;
    } else if (down.count(Button3)) {
        event.type = EventType::RightMouseDragged;
        event.buttonNumber = 1;
    } else if (!down.empty()) {
        // The set is sorted, and 1, 3 and 4 to 7 are ruled out by now, so this is button 2 or one
        // from 8 up. With 8 and 9 held, the lowest is 8 and the event carries 7.
        unsigned lowest = *down.begin();
        event.type = EventType::OtherMouseDragged;
        event.buttonNumber = lowest == Button2 ? 2 : static_cast<int>(lowest) - 1;
    } else {
        event.type = EventType::MouseMoved;
    }
    return event;
}

}  // namespace appkit::x11
