// Opens the display once, picks an exact single-sampled RGB8/depth-24 pbuffer config and
// makes a compatibility context current on a pbuffer of the asked size.
#include "GlxTestContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

struct GlxTestContext::Native {
    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;

    ~Native() {
        if (!display) return;
        glXMakeContextCurrent(display, None, None, nullptr);
        if (context) glXDestroyContext(display, context);
        if (pbuffer) glXDestroyPbuffer(display, pbuffer);
    }
};

namespace {

// One connection for the whole process, opened on first use and kept.
// NOTE: connecting to Xvfb again and again fails now and then with EAGAIN (the
// server accepts slowly), so the connection is shared and its opening retried.
Display* sharedDisplay() {
    static Display* display = []() -> Display* {
        if (!std::getenv("DISPLAY")) return nullptr;
        Display* d = nullptr;
        for (int attempt = 0; attempt < 20 && !d; ++attempt) {
            d = XOpenDisplay(nullptr);
            if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return d;
    }();
    return display;
}

int attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

// NOTE: the chosen configs are minimums (the first may have depth 32 or 10-bit
// colour), so the exact one is picked by hand. It has no alpha: under Xvfb a pbuffer
// of an RGBA8 config fails with BadMatch (MIT-SHM PutImage) when it is unbound.
GLXFBConfig exactConfig(Display* display) {
    const int wanted[] = {GLX_DRAWABLE_TYPE,
                          GLX_PBUFFER_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_RED_SIZE,
                          8,
                          GLX_GREEN_SIZE,
                          8,
                          GLX_BLUE_SIZE,
                          8,
                          GLX_DEPTH_SIZE,
                          24,
                          None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; i < count && !chosen; ++i) {
        const GLXFBConfig c = configs[i];
        if (attribute(display, c, GLX_RED_SIZE) == 8 &&
            attribute(display, c, GLX_GREEN_SIZE) == 8 &&
            attribute(display, c, GLX_BLUE_SIZE) == 8 &&
            attribute(display, c, GLX_ALPHA_SIZE) == 0 &&
            attribute(display, c, GLX_DEPTH_SIZE) == 24 &&
            attribute(display, c, GLX_SAMPLE_BUFFERS) == 0) {
            chosen = c;
        }
    }
    if (configs) XFree(configs);
    return chosen;
}

}  // namespace

std::unique_ptr<GlxTestContext> GlxTestContext::create(int width, int height, std::string* whyNot) {
    auto native = std::make_unique<Native>();
    native->display = sharedDisplay();
    if (!native->display) {
        *whyNot = "GLX: no X display (DISPLAY is not set or the server is not running)";
        return nullptr;
    }
    const GLXFBConfig config = exactConfig(native->display);
    if (!config) {
        *whyNot = "GLX: no single-sampled RGB8 pbuffer config with a 24-bit depth buffer";
        return nullptr;
    }
    const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    native->pbuffer = glXCreatePbuffer(native->display, config, size);
    native->context = glXCreateNewContext(native->display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!native->pbuffer || !native->context ||
        !glXMakeContextCurrent(native->display, native->pbuffer, native->pbuffer,
                               native->context)) {
        *whyNot = "GLX: could not make a pbuffer context current";
        return nullptr;
    }
    return std::unique_ptr<GlxTestContext>(new GlxTestContext(width, height, std::move(native)));
}

GlxTestContext::GlxTestContext(int width, int height, std::unique_ptr<Native> native)
    : width_(width), height_(height), native_(std::move(native)) {}

GlxTestContext::~GlxTestContext() = default;

std::array<std::uint8_t, 4> GlxTestContext::pixel(int x, int y) const {
    std::array<std::uint8_t, 4> rgba{};
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return rgba;
}
