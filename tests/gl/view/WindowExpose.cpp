// Exposes a window through a connection of the test's own, so that the X server, not
// the test, asks the program to redraw.
#include <X11/Xlib.h>

#include "ViewTestSupport.h"

namespace viewtest {

void exposeWindow(uint64_t windowNumber) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    XClearArea(display, static_cast<::Window>(windowNumber), 0, 0, 0, 0, True);
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace viewtest
