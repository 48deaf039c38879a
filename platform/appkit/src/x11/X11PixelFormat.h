// The GLX side of a pixel format: the chosen framebuffer configuration and its visual,
// which a window must be created with before a context can draw into it.
#pragma once

#include <GL/glx.h>

#include "appkit/PixelFormat.h"

namespace appkit {

struct PixelFormat::Native {
    Display* display = nullptr;
    GLXFBConfig config = nullptr;
    XVisualInfo* visual = nullptr;  // owned
    int depthSize = 0;
    int samples = 0;
    int sampleBuffers = 0;
    bool doubleBuffered = false;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        if (visual) XFree(visual);
    }
};

namespace x11 {
// Whether the GLX extension string of the display's default screen names extension
// (a whole token: GLX_EXT_swap_control does not match GLX_EXT_swap_control_tear).
bool hasGLXExtension(Display* display, const char* extension);
}  // namespace x11

}  // namespace appkit
