// Pixel formats: the platform's attribute list read and mapped onto glXChooseFBConfig.
// GLX treats the sizes as minimums and sorts larger ones first, so the configuration
// whose depth and samples equal the request is picked out of the answer.
#include "x11/X11PixelFormat.h"

#include <climits>
#include <cstring>
#include <optional>
#include <sstream>

#include "appkit/Log.h"
#include "x11/X11Display.h"

namespace appkit {

namespace {

PixelFormat::Filter& filterSlot() {
    static PixelFormat::Filter filter;
    return filter;
}

struct Request {
    bool doubleBuffer = false;
    std::optional<int> depth;
    std::optional<int> sampleBuffers;
    std::optional<int> samples;
};

// False (with a log line) for a list this platform does not understand.
bool parse(const PixelFormatAttribute* attributes, Request& request) {
    if (!attributes) return false;
    for (size_t i = 0; attributes[i] != 0;) {
        PixelFormatAttribute name = attributes[i];
        std::optional<int>* valued = nullptr;
        switch (name) {
            case OpenGLPFAWindow:      // every format here draws into windows
            case OpenGLPFANoRecovery:  // there is no software fallback to refuse
                ++i;
                continue;
            case OpenGLPFADoubleBuffer:
                request.doubleBuffer = true;
                ++i;
                continue;
            case OpenGLPFADepthSize:
                valued = &request.depth;
                break;
            case OpenGLPFASampleBuffers:
                valued = &request.sampleBuffers;
                break;
            case OpenGLPFASamples:
                valued = &request.samples;
                break;
            default:
                log("PixelFormat: unknown attribute %u", name);
                return false;
        }
        PixelFormatAttribute value = attributes[i + 1];
        // NOTE: GLX reads -1 as "don't care", so a value beyond int would match anything.
        if (value > static_cast<PixelFormatAttribute>(INT_MAX)) {
            log("PixelFormat: attribute %u has the value %u, out of range", name, value);
            return false;
        }
        *valued = static_cast<int>(value);
        i += 2;
    }
    return true;
}

int configValue(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

std::shared_ptr<PixelFormat> choose(const Request& request) {
    Display* display = x11::display();
    if (!display) return nullptr;  // no display, no formats; the caller opened none
    int screen = DefaultScreen(display);

    int attributes[32];
    int n = 0;
    auto add = [&](int name, int value) {
        attributes[n++] = name;
        attributes[n++] = value;
    };
    add(GLX_X_RENDERABLE, True);
    add(GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT);
    add(GLX_RENDER_TYPE, GLX_RGBA_BIT);
    add(GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR);
    add(GLX_RED_SIZE, 8);
    add(GLX_GREEN_SIZE, 8);
    add(GLX_BLUE_SIZE, 8);
    if (request.doubleBuffer) add(GLX_DOUBLEBUFFER, True);
    if (request.depth) add(GLX_DEPTH_SIZE, *request.depth);
    if (request.sampleBuffers) add(GLX_SAMPLE_BUFFERS, *request.sampleBuffers);
    if (request.samples) add(GLX_SAMPLES, *request.samples);
    attributes[n] = None;

    int count = 0;
    GLXFBConfig* configs = nullptr;
    {
        x11::ErrorTrap trap(display);
        configs = glXChooseFBConfig(display, screen, attributes, &count);
        if (trap.failed()) log("%s", trap.message("GLX: glXChooseFBConfig").c_str());
    }
    if (!configs || count == 0) {
        if (configs) XFree(configs);
        log("PixelFormat: no framebuffer configuration matches");
        return nullptr;
    }

    // Unrequested multisampling means none; an unrequested depth buffer any.
    int wantSamples = request.samples.value_or(0);
    int wantSampleBuffers = request.sampleBuffers.value_or(wantSamples > 0 ? 1 : 0);
    int best = -1, bestScore = -1;
    for (int i = 0; i < count; ++i) {
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
        if (!visual) continue;
        int visualDepth = visual->depth;
        XFree(visual);
        int score = 0;
        if (!request.depth || configValue(display, configs[i], GLX_DEPTH_SIZE) == *request.depth)
            score += 8;
        if (configValue(display, configs[i], GLX_SAMPLES) == wantSamples &&
            configValue(display, configs[i], GLX_SAMPLE_BUFFERS) == wantSampleBuffers)
            score += 8;
        if (static_cast<bool>(configValue(display, configs[i], GLX_DOUBLEBUFFER)) ==
            request.doubleBuffer)
            score += 2;
        // A deeper (alpha) visual would make the window see-through under a compositor.
        if (visualDepth == DefaultDepth(display, screen)) score += 1;
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best < 0) {
        XFree(configs);
        log("PixelFormat: no framebuffer configuration has a visual");
        return nullptr;
    }

    auto native = std::make_unique<PixelFormat::Native>();
    native->display = display;
    native->config = configs[best];
    native->visual = glXGetVisualFromFBConfig(display, configs[best]);
    native->depthSize = configValue(display, configs[best], GLX_DEPTH_SIZE);
    native->samples = configValue(display, configs[best], GLX_SAMPLES);
    native->sampleBuffers = configValue(display, configs[best], GLX_SAMPLE_BUFFERS);
    native->doubleBuffered = configValue(display, configs[best], GLX_DOUBLEBUFFER) != 0;
    XFree(configs);
    return std::make_shared<PixelFormat>(std::move(native));
}

}  // namespace

namespace x11 {

bool hasGLXExtension(Display* display, const char* extension) {
    if (!display) return false;
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!list) return false;
    std::istringstream tokens(list);
    for (std::string token; tokens >> token;)
        if (token == extension) return true;
    return false;
}

}  // namespace x11

PixelFormat::PixelFormat(std::unique_ptr<Native> native) : native_(std::move(native)) {}
PixelFormat::~PixelFormat() = default;

std::shared_ptr<PixelFormat> PixelFormat::initWithAttributes(
    const PixelFormatAttribute* attributes) {
    if (filterSlot() && !filterSlot()(attributes)) return nullptr;
    Request request;
    if (!parse(attributes, request)) return nullptr;
    return choose(request);
}

std::shared_ptr<PixelFormat> PixelFormat::defaultFormat() {
    // Not subject to the test filter: the default is what a view falls back on.
    Request request;
    request.doubleBuffer = true;
    request.depth = 24;
    return choose(request);
}

void PixelFormat::setFilterForTesting(Filter filter) { filterSlot() = std::move(filter); }

int PixelFormat::sampleBuffers() const { return native_->sampleBuffers; }
int PixelFormat::samples() const { return native_->samples; }
int PixelFormat::depthSize() const { return native_->depthSize; }
bool PixelFormat::doubleBuffered() const { return native_->doubleBuffered; }

}  // namespace appkit
