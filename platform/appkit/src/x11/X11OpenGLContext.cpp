// GLX contexts: a 2.1 compatibility context (fixed-function calls work) made through
// glXCreateContextAttribsARB where the server offers it. Swap control is used only
// when the server's GLX extension string names it: under Xvfb the entry points exist
// but fail or crash.
#include "x11/X11OpenGLContext.h"

#include <GL/gl.h>

#include "appkit/Log.h"
#include "appkit/PixelFormat.h"
#include "x11/X11Display.h"
#include "x11/X11PixelFormat.h"

#ifndef GLX_CONTEXT_MAJOR_VERSION_ARB
// Used only when the installed GLX headers do not define these names themselves.
#define GLX_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define GLX_CONTEXT_MINOR_VERSION_ARB 0x2092
#endif
#ifndef GLX_CONTEXT_PROFILE_MASK_ARB
#define GLX_CONTEXT_PROFILE_MASK_ARB 0x9126
#define GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002
#endif

namespace appkit {

namespace {

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMESA = int (*)(unsigned);

// Tries the attribute-based call first and glXCreateNewContext second; null comes back only after
// both ways are exhausted and the failure is logged. The context shares no objects with another
// and asks for direct rendering.
GLXContext createContext(Display* display, GLXFBConfig config) {
    auto createAttribs = reinterpret_cast<CreateContextAttribs>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    // glXGetProcAddressARB may return a pointer even for a function the server does not support,
    // so the extension string has to agree before the pointer is called.
    if (createAttribs && x11::hasGLXExtension(display, "GLX_ARB_create_context")) {
        // The list is name and value pairs ended by None. Entry 4 ends the short form; the profile
        // pair overwrites it and moves the end to entry 6.
        int attributes[8] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 2, GLX_CONTEXT_MINOR_VERSION_ARB, 1,
                             None};
        // The profile names must only be sent where the server knows them.
        if (x11::hasGLXExtension(display, "GLX_ARB_create_context_profile")) {
            attributes[4] = GLX_CONTEXT_PROFILE_MASK_ARB;
            attributes[5] = GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
            attributes[6] = None;
        }
        // Server errors arrive later than the call that caused them. failed() syncs first, so a
        // refusal is known here, even when the call returned a context, and the older way can
        // still be tried.
        x11::ErrorTrap trap(display);
        GLXContext context = createAttribs(display, config, nullptr, True, attributes);
        if (!trap.failed() && context) return context;
        log("%s",
            trap.message("GLX: glXCreateContextAttribsARB failed, trying the older way").c_str());
        if (context) glXDestroyContext(display, context);
    }
    // A fresh trap, because the first one has gone with its block; an error from the first attempt
    // cannot fail this one.
    x11::ErrorTrap trap(display);
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (trap.failed() || !context) {
        log("%s", trap.message("GLX: cannot create an OpenGL context").c_str());
        if (context) glXDestroyContext(display, context);
        return nullptr;
    }
    return context;
}

}  // namespace

// A context that is still current is only marked for deletion by glXDestroyContext, so it is
// released first. A Native that never got its context has nothing to free.
OpenGLContext::Native::~Native() {
    if (!display || !context) return;
    if (glXGetCurrentContext() == context) glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
}

OpenGLContext::OpenGLContext(std::shared_ptr<PixelFormat> format, std::unique_ptr<Native> native)
    : format_(std::move(format)), native_(std::move(native)) {}

// Defined here, where Native is a complete type, as the unique_ptr needs that to delete it.
OpenGLContext::~OpenGLContext() = default;

// The new context has no drawable yet, so makeCurrentContext and flushBuffer do nothing until
// attachDrawable supplies one. The context keeps a share of the format, which flushBuffer asks
// about double buffering.
std::shared_ptr<OpenGLContext> OpenGLContext::create(std::shared_ptr<PixelFormat> format) {
    Display* display = x11::display();
    if (!format || !display) return nullptr;
    GLXContext context = createContext(display, format->native().config);
    if (!context) return nullptr;
    auto native = std::make_unique<Native>();
    native->display = display;
    native->context = context;
    return std::make_shared<OpenGLContext>(std::move(format), std::move(native));
}

bool OpenGLContext::hasDrawable() const { return native_->context && native_->drawable; }

void OpenGLContext::makeCurrentContext() {
    Native& n = *native_;
    if (!n.context || !n.drawable) return;  // nothing to draw into yet
    // Skips a needless glXMakeCurrent, which would flush the context each time.
    if (glXGetCurrentContext() == n.context && glXGetCurrentDrawable() == n.drawable) return;
    if (!glXMakeCurrent(n.display, n.drawable, n.context)) log("GLX: glXMakeCurrent failed");
}

// Releases whichever context is current on this thread, whether or not it is this object's.
void OpenGLContext::clearCurrentContext() {
    if (Display* display = x11::display(); display && glXGetCurrentContext())
        glXMakeCurrent(display, None, nullptr);
}

// glXSwapBuffers names its drawable, but glFlush acts on the current context, so a single-buffered
// flush is skipped when another context is current.
void OpenGLContext::flushBuffer() {
    Native& n = *native_;
    if (!n.context || !n.drawable) return;
    if (format_->doubleBuffered())
        glXSwapBuffers(n.display, n.drawable);
    else if (glXGetCurrentContext() == n.context)
        glFlush();
}

void OpenGLContext::update() {
    // NOTE: a GLX drawable follows its X window's size by itself; nothing to tell it.
}

bool OpenGLContext::swapControlAvailable() const {
    return x11::hasGLXExtension(native_->display, "GLX_EXT_swap_control") ||
           x11::hasGLXExtension(native_->display, "GLX_MESA_swap_control");
}

// The interval is stored before the checks, so a value set while there is no drawable is kept, and
// attachDrawable calls back here to apply it.
void OpenGLContext::setValues(const int32_t* values, OpenGLContextParameter parameter) {
    if (!values || parameter != OpenGLCPSwapInterval) return;
    swapInterval_ = values[0];
    Native& n = *native_;
    if (!n.context || !n.drawable || !swapControlAvailable()) return;  // recorded only
    x11::ErrorTrap trap(n.display);
    if (x11::hasGLXExtension(n.display, "GLX_EXT_swap_control")) {
        auto swapInterval = reinterpret_cast<SwapIntervalEXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (swapInterval) swapInterval(n.display, n.drawable, swapInterval_);
    } else {
        // The MESA form acts on the current context.
        makeCurrentContext();
        // The context made current for this call stays current afterwards.
        auto swapInterval = reinterpret_cast<SwapIntervalMESA>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (swapInterval)
            swapInterval(static_cast<unsigned>(swapInterval_ < 0 ? 0 : swapInterval_));
    }
    if (trap.failed()) log("%s", trap.message("GLX: setting the swap interval").c_str());
}

namespace x11 {

// Attaching the same drawable again does nothing. Otherwise the context is released from the old
// drawable first, so that it is not left current on a window about to be destroyed.
void attachDrawable(OpenGLContext& context, GLXDrawable drawable) {
    OpenGLContext::Native& n = context.native();
    if (n.drawable == drawable) return;
    if (n.drawable && glXGetCurrentContext() == n.context && glXGetCurrentDrawable() == n.drawable)
        glXMakeCurrent(n.display, None, nullptr);
    // Must be stored before setValues runs, which only records the interval while the drawable is
    // 0.
    n.drawable = drawable;
    if (drawable && context.swapInterval() != 0) {
        int32_t interval = context.swapInterval();
        context.setValues(&interval, OpenGLCPSwapInterval);
    }
}

}  // namespace x11

}  // namespace appkit
