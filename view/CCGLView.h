// The OpenGL view host: chooses the pixel format, runs a 30 Hz frame cycle with a
// one-time GL set-up on the first display and one draw per later display, keeps the
// viewport matched to the view, and offers geometry, capture, input, drop and bundle
// resource services to subclasses, which replace setup and draw. Every operation is
// virtual. Main thread only; GL work runs in the view's own context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ResourceLoadExc.h"
#include "appkit/Dragging.h"
#include "appkit/Event.h"
#include "appkit/OpenGLView.h"
#include "appkit/Timer.h"
#include "cinder/Area.h"
#include "cinder/DataSource.h"
#include "cinder/Surface.h"

class CCGLView : public appkit::OpenGLView {
public:
    // The view's modifier bits, made from an event's modifierFlags by the two mapping
    // operations; no other bit is ever set.
    enum ModifierBits : int32_t {
        ShiftDown = 0x08,
        OptionDown = 0x10,
        ControlDown = 0x20,
        CommandDown = 0x40,
    };

    CCGLView() = default;

    // Builds the pixel format and initialises the platform view with it (also when
    // there is none, which is logged and leaves frameRate at 0). Starts nothing.
    CCGLView* initWithFrame(const appkit::Rect& frame) override;
    // Mouse-moved events, file-name drags, and the repeating frame timer.
    void awakeFromNib() override;
    // One tick of the frame timer: counts it and asks for a display.
    virtual void timer(appkit::Timer& timer);
    // The first display runs setup only; every later one draws and flushes.
    void drawRect(const appkit::Rect& dirtyRect) override;
    virtual void setup();
    // Viewport and a projection in pixel units, origin at the top left.
    virtual void glView();
    // Depth writes and test, additive blending, no 2D texturing, smooth shading.
    virtual void glParams();
    // Clears the view to opaque mid-grey.
    virtual void draw();

    virtual double getElapsedSeconds();
    virtual int32_t getWindowWidth();
    virtual int32_t getWindowHeight();
    virtual cinder::Area getWindowBounds();
    // The view's pixels in the current read buffer, top row first, RGB without alpha.
    virtual cinder::SurfaceT<unsigned char> copyWindowSurface();
    virtual cinder::SurfaceT<unsigned char> copyWindowSurface(cinder::Area area);
    // Width over height in single precision; infinity or NaN for a height of 0.
    virtual float getWindowAspectRatio();
    // Strictly inside on all four sides: 0 < x < width and 0 < y < height.
    virtual bool withinDrawingBounds(int32_t x, int32_t y);
    bool acceptsFirstResponder() override;
    void update() override;
    // Asks for a display, updates the context and sets the viewport to the frame.
    void reshape() override;

    virtual int32_t prepMouseEventModifiers(const appkit::Event& event);
    virtual int32_t prepKeyEventModifiers(const appkit::Event& event);

    // Each handler ends its event: nothing is passed on to another responder.
    void keyDown(const appkit::Event& event) override;
    void keyUp(const appkit::Event& event) override;
    void mouseDown(const appkit::Event& event) override;
    void rightMouseDown(const appkit::Event& event) override;
    void otherMouseDown(const appkit::Event& event) override;
    void mouseUp(const appkit::Event& event) override;
    void rightMouseUp(const appkit::Event& event) override;
    void otherMouseUp(const appkit::Event& event) override;
    void mouseMoved(const appkit::Event& event) override;
    void rightMouseDragged(const appkit::Event& event) override;
    void otherMouseDragged(const appkit::Event& event) override;
    void mouseDragged(const appkit::Event& event) override;
    void scrollWheel(const appkit::Event& event) override;

    // Copy for drags that carry file names, else none; logged as "drag entered".
    appkit::DragOperation draggingEntered(appkit::DraggingInfo& info) override;
    appkit::DragOperation draggingUpdated(appkit::DraggingInfo& info) override;
    // Logs "drop performed" and hands the paths to dragAndDropFiles.
    bool performDragOperation(appkit::DraggingInfo& info) override;
    // The point where a subclass acts on dropped files; this one logs each path.
    // A null list counts as empty.
    virtual void dragAndDropFiles(std::shared_ptr<const appkit::PathList> files);

    // A data source over the bundle resource of that name; throws ResourceLoadExc when
    // there is none. The file is opened only when the data source is read.
    virtual std::shared_ptr<cinder::DataSourcePath> loadResource(std::string name);
    // The full path of the bundle resource ("dir/sub/file.ext" or "file.ext"), or the
    // empty string when the bundle's Resources folder has no such file.
    virtual std::string getResourcePath(std::string name);

    // Drops the reference to the frame timer; the timer itself is left running.
    ~CCGLView() override;

protected:
    std::shared_ptr<appkit::Timer> drawTimer;
    int32_t frameCount = 0;
    float frameRate = 0;
    bool mMouseShiftDown = false;
    bool mRightMouseShiftDown = false;
    bool mKeyShiftDown = false;
    double startTime = 0;
    bool appSetupCalled = false;
};
