// The portable half of Window: the one dispatch point for input and the first
// responder. The X half (X11Window.cpp) decodes events and calls sendEvent.
#include "appkit/Window.h"

#include "appkit/View.h"

namespace appkit {

// Input is routed by kind: key events go to firstResponder_, while mouse and scroll events go to
// contentView_, whichever view has the keyboard. makeFirstResponder decides who gets the keys, and
// accepts null to clear the responder or a view that belongs to this window and agrees. sendEvent
// handles keys in a first switch and looks at the content view only for the rest.
bool Window::makeFirstResponder(View* view) {
    // Choosing the current responder again succeeds without asking it a second time.
    if (view == firstResponder_) return true;
    if (view && (view->window() != this || !view->acceptsFirstResponder())) return false;
    firstResponder_ = view;
    return true;
}

void Window::sendEvent(const Event& event) {
    switch (event.type) {
        case EventType::KeyDown:
        case EventType::KeyUp: {
            View* responder = firstResponder_;
            // Without a responder the key is dropped; it does not fall back to the content view.
            if (!responder) return;
            if (event.type == EventType::KeyDown)
                responder->keyDown(event);
            else
                responder->keyUp(event);
            return;
        }
        default:
            break;
    }
    // Held for the call: a handler may replace the content view.
    std::shared_ptr<View> view = contentView_;
    if (!view) return;
    switch (event.type) {
        case EventType::LeftMouseDown:
            view->mouseDown(event);
            return;
        case EventType::LeftMouseUp:
            view->mouseUp(event);
            return;
        case EventType::RightMouseDown:
            view->rightMouseDown(event);
            return;
        case EventType::RightMouseUp:
            view->rightMouseUp(event);
            return;
        case EventType::OtherMouseDown:
            view->otherMouseDown(event);
            return;
        case EventType::OtherMouseUp:
            view->otherMouseUp(event);
            return;
        case EventType::MouseMoved:
            // Plain moves are delivered only when the window asks for them; drags below are passed
            // on regardless.
            if (acceptsMouseMovedEvents_) view->mouseMoved(event);
            return;
        case EventType::LeftMouseDragged:
            view->mouseDragged(event);
            return;
        case EventType::RightMouseDragged:
            view->rightMouseDragged(event);
            return;
        case EventType::OtherMouseDragged:
            view->otherMouseDragged(event);
            return;
        case EventType::ScrollWheel:
            view->scrollWheel(event);
            return;
        // Key events have already returned from the first switch.
        case EventType::KeyDown:
        case EventType::KeyUp:
            return;
    }
}

}  // namespace appkit
