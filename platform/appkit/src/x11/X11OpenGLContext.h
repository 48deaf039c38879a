// The GLX side of an OpenGL context: the context and the drawable (the X window of the
// view's window) that it draws into once the window has attached it.
#pragma once

#include <GL/glx.h>

#include "appkit/OpenGLContext.h"

namespace appkit {

struct OpenGLContext::Native {
    Display* display = nullptr;
    GLXContext context = nullptr;
    GLXDrawable drawable = 0;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native();
};

namespace x11 {
// Gives the context its drawable (0 detaches it, before the X window goes away). A
// swap interval recorded before is applied now, where the server allows it.
void attachDrawable(OpenGLContext& context, GLXDrawable drawable);
}  // namespace x11

}  // namespace appkit
