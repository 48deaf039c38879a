// What the cursor machinery needs of the window system: make a shape ready, show it in
// every window, hide and show the pointer. The kit installs one that speaks X11; tests
// install their own to see the exact calls. Main thread only.
#pragma once

namespace appkit {

enum class CursorKind { Arrow, OpenHand, ClosedHand };

class CursorBackend {
public:
    virtual ~CursorBackend() = default;

    // Makes the shape ready for use; called once per shape before its first setCurrent.
    virtual void load(CursorKind shape) = 0;
    // Shows the shape in every window of the application.
    virtual void setCurrent(CursorKind shape) = 0;
    // Hides the pointer; hides nest, and each needs its own unhide.
    virtual void hide() = 0;
    // Undoes one hide; with nothing hidden it does nothing.
    virtual void unhide() = 0;
};

}  // namespace appkit
