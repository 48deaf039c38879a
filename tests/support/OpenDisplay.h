// Opens an X display for a test client, retrying briefly: a busy Xvfb now and then
// accepts a connection and drops it at once.
#pragma once

#include <X11/Xlib.h>

namespace e2e {

Display* openDisplayRetrying(const char* displayName);

}  // namespace e2e
