// The base view: frame, display requests and the do-nothing handlers that subclasses
// replace. Display requests go to the main run loop, which draws each view once a pass.
#include "appkit/View.h"

#include <algorithm>

#include "appkit/RunLoop.h"

namespace appkit {

// Setting the display flag queues the view on the main run loop, whose pass calls display, and
// that calls drawRect. The loop keeps raw pointers, so the destructor must withdraw the view, even
// during a pass. Input and drag handlers ignore or refuse by default.
View::~View() { RunLoop::main().forgetView(this); }

View* View::initWithFrame(const Rect& frame) {
    frame_ = frame;
    return this;
}

void View::setFrameSize(const Size& size) {
    if (size.width == frame_.size.width && size.height == frame_.size.height) return;
    frame_.size = size;
    // Called after the new size is stored, so overrides see it; initWithFrame sets the frame
    // without this call.
    frameDidChange();
}

void View::setNeedsDisplay(bool flag) {
    needsDisplay_ = flag;
    // Clearing the flag leaves the view queued, but the pass skips it.
    if (flag) RunLoop::main().requestDisplay(this);
}

void View::display() {
    // Cleared before drawing, so a request made inside drawRect survives to the next pass.
    needsDisplay_ = false;
    drawRect(bounds());
}

void View::drawRect(const Rect&) {}

bool View::acceptsFirstResponder() { return false; }

void View::registerForDraggedTypes(const std::vector<std::string>& types) {
    for (const auto& type : types)
        if (std::find(draggedTypes_.begin(), draggedTypes_.end(), type) == draggedTypes_.end())
            draggedTypes_.push_back(type);
}

void View::keyDown(const Event&) {}
void View::keyUp(const Event&) {}
void View::mouseDown(const Event&) {}
void View::mouseUp(const Event&) {}
void View::rightMouseDown(const Event&) {}
void View::rightMouseUp(const Event&) {}
void View::otherMouseDown(const Event&) {}
void View::otherMouseUp(const Event&) {}
void View::mouseMoved(const Event&) {}
void View::mouseDragged(const Event&) {}
void View::rightMouseDragged(const Event&) {}
void View::otherMouseDragged(const Event&) {}
void View::scrollWheel(const Event&) {}

DragOperation View::draggingEntered(DraggingInfo&) { return DragOperationNone; }
DragOperation View::draggingUpdated(DraggingInfo&) { return DragOperationNone; }
void View::draggingExited(DraggingInfo*) {}
bool View::performDragOperation(DraggingInfo&) { return false; }

}  // namespace appkit
