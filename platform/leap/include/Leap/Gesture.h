// Gesture kinds that a controller can ask the tracking service to recognise. The library
// switches recognition on and off; it reads no gestures from frames.
#pragma once

namespace Leap {

class Gesture {
public:
    enum Type {
        TYPE_INVALID = -1,
        TYPE_SWIPE = 1,
        TYPE_CIRCLE = 4,
        TYPE_SCREEN_TAP = 5,
        TYPE_KEY_TAP = 6,
    };
};

}  // namespace Leap
