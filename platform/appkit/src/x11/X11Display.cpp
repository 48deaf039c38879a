// The X connection: opening it for the application, its atoms, the process-wide
// error handlers, and the run loop's event source that hands events to the windows.
#include "x11/X11Display.h"

#include <X11/XKBlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "appkit/Application.h"
#include "appkit/Log.h"
#include "appkit/RunLoop.h"
#include "x11/X11Window.h"
#include "x11/XdndTarget.h"

namespace appkit::x11 {

namespace {

Display* connection = nullptr;
XErrorHandler handlerBeforeOurs = nullptr;

int logError(Display* display, XErrorEvent* error) {
    if (display != connection) {
        return handlerBeforeOurs ? handlerBeforeOurs(display, error) : 0;
    }
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    appkit::log("X11: %s (request %d.%d, resource 0x%lx)", text, error->request_code,
                error->minor_code, error->resourceid);
    return 0;
}

int connectionLost(Display*) {
    // Xlib ends the process when this returns; say why first.
    appkit::log("X11: the connection to the display was lost");
    std::exit(1);
}

}  // namespace

Display* display() { return connection; }

Atom atom(const char* name) {
    static std::map<std::string, Atom> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    Atom value = connection ? XInternAtom(connection, name, False) : None;
    if (value != None) cache.emplace(name, value);
    return value;
}

void installErrorHandler() {
    XErrorHandler previous = XSetErrorHandler(&logError);
    if (previous != &logError) handlerBeforeOurs = previous;
}

void processEvents() {
    if (!connection) return;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        dispatchEvent(event);
    }
}

}  // namespace appkit::x11

namespace appkit {

bool Application::openDisplay() {
    if (x11::connection) return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);
        if (name && *name)
            std::fprintf(stderr, "cannot open display \"%s\"\n", name);
        else
            std::fprintf(stderr, "cannot open display (DISPLAY is not set)\n");
        return false;
    }
    x11::connection = display;
    x11::installErrorHandler();
    XSetIOErrorHandler(&x11::connectionLost);

    // A held key then gives repeated presses and one release, not release/press pairs.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    if (!supported) log("X11: the server has no detectable auto-repeat");

    RunLoop::main().setEventSource(
        ConnectionNumber(display), [] { x11::processEvents(); },
        [] { return XQLength(x11::connection) > 0; });
    x11::XdndTarget::installForWindows();
    return true;
}

bool Application::hasDisplay() const { return x11::connection != nullptr; }

}  // namespace appkit
