// The OpenGL view host's frame cycle, geometry, capture, input, drop and resource
// operations. GL calls here rely on the view's context being current: the platform's
// OpenGL view makes it current before drawRect, reshape and update.
#include "CCGLView.h"

#include <GL/gl.h>

#include <algorithm>
#include <boost/filesystem/path.hpp>
#include <optional>

#include "appkit/Bundle.h"
#include "appkit/ClassRegistry.h"
#include "appkit/Log.h"
#include "appkit/PixelFormat.h"
#include "appkit/Time.h"
#include "appkit/Window.h"
#include "cinder/Camera.h"
#include "cinder/Color.h"
#include "cinder/Utilities.h"
#include "cinder/gl/gl.h"
#include "cinder/ip/Flip.h"

APPKIT_REGISTER_CLASS(CCGLView);

namespace {

// Whether the drag's pasteboard offers file names; other types neither help nor hinder.
bool offersFilenames(const std::shared_ptr<appkit::Pasteboard>& pasteboard) {
    if (!pasteboard) {
        return false;
    }
    const std::vector<std::string> types = pasteboard->types();
    return std::find(types.begin(), types.end(), appkit::FilenamesPboardType) != types.end();
}

// The modifier bits of an event's flags: the four key bits and no other.
int32_t modifierBits(uint64_t flags) {
    int32_t result = 0;
    if (flags & appkit::ShiftKeyMask) {
        result |= CCGLView::ShiftDown;
    }
    if (flags & appkit::AlternateKeyMask) {
        result |= CCGLView::OptionDown;
    }
    if (flags & appkit::ControlKeyMask) {
        result |= CCGLView::ControlDown;
    }
    if (flags & appkit::CommandKeyMask) {
        result |= CCGLView::CommandDown;
    }
    return result;
}

// The text that the platform sees of a name part: like a C string, it ends at the first
// NUL, so the bundle is never handed a name with a NUL inside.
std::string platformText(const std::string& text) { return std::string(text.c_str()); }

}  // namespace

// ---- construction, wake-up and the frame cycle ----

CCGLView* CCGLView::initWithFrame(const appkit::Rect& frame) {
    const int32_t sAntiAliasingSamples[] = {0, 2, 4, 6, 8, 16, 32};
    // NOTE: 4 samples: the largest count that Mesa's GLX offers on this platform.
    const appkit::PixelFormatAttribute attributes[] = {
        appkit::OpenGLPFAWindow,
        appkit::OpenGLPFADoubleBuffer,
        appkit::OpenGLPFADepthSize,
        24,
        appkit::OpenGLPFASampleBuffers,
        1,
        appkit::OpenGLPFASamples,
        static_cast<appkit::PixelFormatAttribute>(sAntiAliasingSamples[2]),
        appkit::OpenGLPFANoRecovery,
        0,
    };

    std::shared_ptr<appkit::PixelFormat> format =
        appkit::PixelFormat::initWithAttributes(attributes);
    if (format) {
        frameRate = 30;
    } else {
        appkit::log("No OpenGL pixel format");
    }
    // A null format is passed on as it is: the platform view then uses its default
    // format (double buffer, depth 24, no multisampling), so the view still draws.
    return static_cast<CCGLView*>(appkit::OpenGLView::initWithFrame(frame, format));
}

void CCGLView::awakeFromNib() {
    if (appkit::Window* w = window()) {
        w->setAcceptsMouseMovedEvents(true);
    }
    registerForDraggedTypes({appkit::FilenamesPboardType});
    frameCount = 0;
    // Single-precision quotient on purpose (0.033333335 at 30). Without a pixel format
    // frameRate is 0 and the interval is infinite: the platform keeps such a timer but
    // never fires it, so there is no periodic redraw.
    const double interval = static_cast<double>(1.0f / frameRate);
    // NOTE: the timer holds the view as its target, so the view outlives every call of
    // the action and a plain pointer to it is safe there.
    CCGLView* self = this;
    drawTimer = appkit::Timer::scheduledTimer(
        interval, shared_from_this(), [self](appkit::Timer& firing) { self->timer(firing); }, true);
    startTime = appkit::absoluteTimeGetCurrent();
}

void CCGLView::timer(appkit::Timer& /*timer*/) {
    frameCount++;
    setNeedsDisplay(true);
}

void CCGLView::drawRect(const appkit::Rect& /*dirtyRect*/) {
    if (!appSetupCalled) {
        // The platform made the view's context current before calling drawRect, so
        // setup's GL work lands in the view's own context.
        setup();
        return;
    }
    const std::shared_ptr<appkit::OpenGLContext> context = openGLContext();
    if (context) {
        context->makeCurrentContext();
        const int32_t swapInterval = 1;
        context->setValues(&swapInterval, appkit::OpenGLCPSwapInterval);
    }
    draw();
    if (context) {
        context->flushBuffer();
    }
}

void CCGLView::setup() {
    glView();
    glParams();
    appSetupCalled = true;
}

void CCGLView::glView() {
    const int32_t w = static_cast<int32_t>(frame().size.width);
    const int32_t h = static_cast<int32_t>(frame().size.height);
    glViewport(0, 0, w, h);

    cinder::CameraPersp camera(w, h, 60.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getModelViewMatrix().data());
    // Flip y so that it grows downward from the top edge; the unrounded height keeps a
    // fractional frame's top edge at y = 0.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -static_cast<float>(frame().size.height), 0.0f);
}

void CCGLView::glParams() {
    cinder::gl::enableDepthWrite(true);
    cinder::gl::enableDepthRead(true);
    cinder::gl::enableAlphaBlending(false);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    cinder::gl::enableAdditiveBlending();
}

void CCGLView::draw() {
    cinder::gl::clear(cinder::ColorAT<float>(cinder::ColorT<float>(0.5f, 0.5f, 0.5f), 1.0f), true);
}

// ---- geometry and resize ----

double CCGLView::getElapsedSeconds() { return appkit::absoluteTimeGetCurrent() - startTime; }

int32_t CCGLView::getWindowWidth() { return static_cast<int32_t>(bounds().size.width); }

int32_t CCGLView::getWindowHeight() { return static_cast<int32_t>(bounds().size.height); }

cinder::Area CCGLView::getWindowBounds() {
    const int32_t w = getWindowWidth();
    const int32_t h = getWindowHeight();
    return cinder::Area(0, 0, w, h);
}

cinder::SurfaceT<unsigned char> CCGLView::copyWindowSurface() {
    return copyWindowSurface(getWindowBounds());
}

cinder::SurfaceT<unsigned char> CCGLView::copyWindowSurface(cinder::Area area) {
    const cinder::Area clipped = area.getClipBy(getWindowBounds());
    cinder::SurfaceT<unsigned char> surface(clipped.getWidth(), clipped.getHeight(), false,
                                            cinder::SurfaceChannelOrder(10));
    glFlush();
    GLint savedPackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedPackAlignment);
    // Tightly packed rows match the surface's rows of width * 3 bytes at any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(clipped.getX1(), getWindowHeight() - clipped.getY2(), clipped.getWidth(),
                 clipped.getHeight(), GL_RGB, GL_UNSIGNED_BYTE, surface.getData());
    glPixelStorei(GL_PACK_ALIGNMENT, savedPackAlignment);
    // GL delivers the lowest row first; the surface starts with the top row.
    cinder::ip::flipVertical(&surface);
    return surface;
}

float CCGLView::getWindowAspectRatio() {
    const float w = static_cast<float>(getWindowWidth());
    const float h = static_cast<float>(getWindowHeight());
    return w / h;
}

bool CCGLView::withinDrawingBounds(int32_t x, int32_t y) {
    // Short-circuit order matters: the height is asked only once x has passed.
    return x < getWindowWidth() && x > 0 && y < getWindowHeight() && y > 0;
}

bool CCGLView::acceptsFirstResponder() { return true; }

void CCGLView::update() { appkit::OpenGLView::update(); }

void CCGLView::reshape() {
    appkit::View::setNeedsDisplay(true);
    if (const std::shared_ptr<appkit::OpenGLContext> context = openGLContext()) {
        context->update();
    }
    const int32_t w = static_cast<int32_t>(frame().size.width);
    const int32_t h = static_cast<int32_t>(frame().size.height);
    // Only the viewport follows the new size: the matrices setup loaded stay as they are.
    glViewport(0, 0, w, h);
}

// ---- keyboard and mouse ----

int32_t CCGLView::prepMouseEventModifiers(const appkit::Event& event) {
    return modifierBits(event.modifierFlags);
}

int32_t CCGLView::prepKeyEventModifiers(const appkit::Event& event) {
    return modifierBits(event.modifierFlags);
}

void CCGLView::keyDown(const appkit::Event& event) {
    mKeyShiftDown = prepKeyEventModifiers(event) == ShiftDown;
}

void CCGLView::keyUp(const appkit::Event& /*event*/) { mKeyShiftDown = false; }

void CCGLView::mouseDown(const appkit::Event& event) {
    mMouseShiftDown = prepMouseEventModifiers(event) == ShiftDown;
}

void CCGLView::rightMouseDown(const appkit::Event& event) {
    mRightMouseShiftDown = prepMouseEventModifiers(event) == ShiftDown;
}

void CCGLView::otherMouseDown(const appkit::Event& /*event*/) {}

void CCGLView::mouseUp(const appkit::Event& /*event*/) { mMouseShiftDown = false; }

void CCGLView::rightMouseUp(const appkit::Event& /*event*/) { mRightMouseShiftDown = false; }

void CCGLView::otherMouseUp(const appkit::Event& /*event*/) {}

void CCGLView::mouseMoved(const appkit::Event& /*event*/) {}

void CCGLView::rightMouseDragged(const appkit::Event& /*event*/) {}

void CCGLView::otherMouseDragged(const appkit::Event& /*event*/) {}

void CCGLView::mouseDragged(const appkit::Event& /*event*/) {}

void CCGLView::scrollWheel(const appkit::Event& /*event*/) {}

// ---- file drops ----

appkit::DragOperation CCGLView::draggingEntered(appkit::DraggingInfo& info) {
    if (offersFilenames(info.draggingPasteboard())) {
        appkit::log("drag entered");
        return appkit::DragOperationCopy;
    }
    return appkit::DragOperationNone;
}

appkit::DragOperation CCGLView::draggingUpdated(appkit::DraggingInfo& info) {
    return draggingEntered(info);
}

bool CCGLView::performDragOperation(appkit::DraggingInfo& info) {
    // One pasteboard serves both the test and the read.
    const std::shared_ptr<appkit::Pasteboard> pasteboard = info.draggingPasteboard();
    if (!offersFilenames(pasteboard)) {
        return false;
    }
    appkit::log("drop performed");
    dragAndDropFiles(pasteboard->propertyListForType(appkit::FilenamesPboardType));
    return true;
}

void CCGLView::dragAndDropFiles(std::shared_ptr<const appkit::PathList> files) {
    if (!files) {
        return;
    }
    for (const std::string& path : *files) {
        // A path is data: never the format, so percent signs print as they are.
        appkit::log("%s", path.c_str());
    }
}

// ---- bundle resources ----

std::shared_ptr<cinder::DataSourcePath> CCGLView::loadResource(std::string name) {
    const std::string path = getResourcePath(name);
    if (!path.empty()) {
        return cinder::DataSourcePath::create(boost::filesystem::path(path));
    }
    throw ResourceLoadExc(name);
}

std::string CCGLView::getResourcePath(std::string name) {
    const std::string directory = cinder::getPathDirectory(name);
    const std::string fileName = cinder::getPathFileName(name);
    // A name that the platform sees as empty (one starting with NUL) is not asked for
    // either.
    if (fileName.empty() || platformText(fileName).empty()) {
        return std::string();
    }
    std::optional<std::string> subdirectory;
    if (!directory.empty()) {
        subdirectory = platformText(directory);
    }
    // No type: the file-name part is sought whole, extension included. The bundle
    // answers only files inside its Resources folder; "/" means that folder itself.
    const std::optional<std::string> found = appkit::Bundle::mainBundle().pathForResource(
        platformText(fileName), std::nullopt, subdirectory);
    if (!found) {
        return std::string();
    }
    return *found;
}

CCGLView::~CCGLView() = default;
