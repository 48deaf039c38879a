// The application's X connection and its one path for X errors. Private to appkit:
// no public header includes Xlib. Main thread only.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace appkit::x11 {

// The application's connection; null until Application::openDisplay succeeds.
Display* display();

// An atom of the connection, interned once and cached.
Atom atom(const char* name);

// Installs the process-wide handler that logs X errors of our connection (instead of
// Xlib's default, which ends the process) and passes other displays' errors on. Done
// by openDisplay; call again after anything that replaces the handler (gtk_init).
void installErrorHandler();

// Reads and dispatches every event that waits on the connection, to the windows.
void processEvents();

// Traps the X errors of one scope: installs its handler, and on check() or scope exit
// syncs with the server, so that every error of the calls made inside is seen.
// Errors of other displays go on to the previous handler. Messages start with the
// subsystem that made the call ("X11:", "GLX:").
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Syncs and tells whether an error arrived since the trap was set.
    bool failed();
    int errorCode() const { return errorCode_; }
    // XGetErrorText of the first error, prefixed by what.
    std::string message(const char* what) const;

private:
    static int handle(Display* display, XErrorEvent* error);
    Display* display_;
    int errorCode_ = 0;
    int requestCode_ = 0;
    int minorCode_ = 0;
    void* previous_;
    ErrorTrap* outer_;  // the trap that was innermost before this one
};

}  // namespace appkit::x11
