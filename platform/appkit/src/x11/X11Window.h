// The X side of a Window: its X window, colormap and the state of the keys and buttons
// held over it, plus the place where other X concerns of a window plug in.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <set>
#include <vector>

#include "appkit/Window.h"

namespace appkit {

struct Window::Native {
    ::Window xwindow = 0;
    Colormap colormap = 0;
    VisualID visual = 0;
    bool orderedFront = false;  // shown, until closed
    bool mapped = false;        // the server says it is mapped
    bool closed = false;
    std::set<unsigned> keysDown;     // key codes pressed over the window, for repeats
    std::set<unsigned> buttonsDown;  // X button numbers, for drags

    // The hook for other X concerns of a window (drag and drop: XdndEnter/Position/
    // Drop ClientMessages and SelectionNotify). Each filter sees every X event of the
    // window first, in order; one that answers true has consumed the event.
    std::vector<std::function<bool(XEvent&)>> eventFilters;
};

namespace x11 {

// Told once per X window when it comes into being (drag and drop sets XdndAware here
// and adds its event filter). Register before the windows are shown.
using WindowCreatedHook = std::function<void(appkit::Window& window, ::Window xwindow)>;
void addWindowCreatedHook(WindowCreatedHook hook);

// The window of an X window id, or null.
appkit::Window* windowForId(::Window xwindow);

// Hands an event to the window it belongs to.
void dispatchEvent(XEvent& event);

}  // namespace x11

}  // namespace appkit
