// A rectangle of a window that draws and takes events. Every event and drag handler
// is virtual ("dispatched by name"); the base versions do nothing and refuse drags.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "appkit/Dragging.h"
#include "appkit/Event.h"
#include "appkit/Geometry.h"
#include "appkit/Object.h"

namespace appkit {

class Window;

class View : public Object {
public:
    View() = default;
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Two-phase construction, as the interface-file loader does it: the object is made
    // with every field zero, then initialised with its frame. Returns the view.
    virtual View* initWithFrame(const Rect& frame);

    Rect frame() const { return frame_; }
    Rect bounds() const { return Rect{Point{}, frame_.size}; }
    // Changes the frame's size (the window does this when it is resized); a view whose
    // size changes is told through frameDidChange.
    void setFrameSize(const Size& size);

    // The whole view is drawn at the run loop's next display pass.
    virtual void setNeedsDisplay(bool flag);
    bool needsDisplay() const { return needsDisplay_; }
    // Called by the display pass; draws the view through drawRect.
    virtual void display();
    virtual void drawRect(const Rect& dirtyRect);

    Window* window() const { return window_; }

    virtual bool acceptsFirstResponder();

    void registerForDraggedTypes(const std::vector<std::string>& types);
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }

    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void rightMouseUp(const Event& event);
    virtual void otherMouseDown(const Event& event);
    virtual void otherMouseUp(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void rightMouseDragged(const Event& event);
    virtual void otherMouseDragged(const Event& event);
    virtual void scrollWheel(const Event& event);

    virtual DragOperation draggingEntered(DraggingInfo& info);
    virtual DragOperation draggingUpdated(DraggingInfo& info);
    virtual void draggingExited(DraggingInfo* info);
    virtual bool performDragOperation(DraggingInfo& info);

protected:
    // Called after the frame's size has changed.
    virtual void frameDidChange() {}
    // Called by Window when the view becomes (or stops being) its content view.
    virtual void viewDidMoveToWindow() {}

private:
    friend class Window;
    Rect frame_;
    Window* window_ = nullptr;
    bool needsDisplay_ = false;
    std::vector<std::string> draggedTypes_;
};

}  // namespace appkit
