// The scoped X error trap. Traps nest: the innermost trap of a display takes its
// errors; errors of a display no trap watches go to the handler that was in place
// before the outermost trap.
#include <cstdio>

#include "x11/X11Display.h"

namespace appkit::x11 {

namespace {
ErrorTrap* innermost = nullptr;
}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display), previous_(nullptr), outer_(nullptr) {
    if (!display_) return;
    // Errors of earlier requests belong to whoever was in charge before.
    XSync(display_, False);
    outer_ = innermost;
    innermost = this;
    previous_ = reinterpret_cast<void*>(XSetErrorHandler(&ErrorTrap::handle));
}

ErrorTrap::~ErrorTrap() {
    if (!display_) return;
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
    innermost = outer_;
}

bool ErrorTrap::failed() {
    if (display_) XSync(display_, False);
    return errorCode_ != 0;
}

std::string ErrorTrap::message(const char* what) const {
    char text[256] = "no error";
    if (display_ && errorCode_) XGetErrorText(display_, errorCode_, text, sizeof text);
    char line[512];
    std::snprintf(line, sizeof line, "%s: %s (request %d.%d)", what, text, requestCode_,
                  minorCode_);
    return line;
}

int ErrorTrap::handle(Display* display, XErrorEvent* error) {
    ErrorTrap* outermost = nullptr;
    for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
        if (trap->display_ == display) {
            if (trap->errorCode_ == 0) {
                trap->errorCode_ = error->error_code;
                trap->requestCode_ = error->request_code;
                trap->minorCode_ = error->minor_code;
            }
            return 0;
        }
        outermost = trap;
    }
    auto previous = outermost ? reinterpret_cast<XErrorHandler>(outermost->previous_) : nullptr;
    if (previous && previous != &ErrorTrap::handle) return previous(display, error);
    return 0;
}

}  // namespace appkit::x11
