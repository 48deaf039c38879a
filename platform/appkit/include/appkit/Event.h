// A keyboard, mouse or scroll event as the platform hands it to a view's handler.
// modifierFlags uses the platform's bit values (EventModifierFlags). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "appkit/Geometry.h"

namespace appkit {

enum class EventType {
    KeyDown,
    KeyUp,
    LeftMouseDown,
    LeftMouseUp,
    RightMouseDown,
    RightMouseUp,
    OtherMouseDown,
    OtherMouseUp,
    MouseMoved,
    LeftMouseDragged,
    RightMouseDragged,
    OtherMouseDragged,
    ScrollWheel,
};

// Bits of Event::modifierFlags.
enum EventModifierFlags : uint64_t {
    AlphaShiftKeyMask = 0x10000,  // caps lock
    ShiftKeyMask = 0x20000,
    ControlKeyMask = 0x40000,
    AlternateKeyMask = 0x80000,  // option (Alt)
    CommandKeyMask = 0x100000,   // command (Super)
    NumericPadKeyMask = 0x200000,
    FunctionKeyMask = 0x800000,
};

class Event {
public:
    EventType type = EventType::MouseMoved;
    uint64_t modifierFlags = 0;
    double timestamp = 0;    // seconds, absolute clock
    Point locationInWindow;  // the view's units, origin top-left
    std::string characters;  // key events: UTF-8 text of the key, may be empty
    bool isARepeat = false;  // key events: an auto-repeated key-down
    unsigned keyCode = 0;    // key events: the hardware key code
    int buttonNumber = 0;    // mouse events: 0 left, 1 right, 2 and up other
    double deltaX = 0;       // scroll events
    double deltaY = 0;
};

}  // namespace appkit
