// The drop-target side of XDND (version 5) for one X window: advertises XdndAware, turns
// a source's enter, position, leave and drop messages into the view's drag handlers,
// fetches dropped file names through the XdndSelection, and answers the source with
// XdndStatus and XdndFinished. Main thread only.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {
class DraggingInfo;
class DragPasteboard;
class Timer;
class View;
}  // namespace appkit

namespace appkit::x11 {

class XdndTarget {
public:
    // The view under the pointer (the window's content view), or null.
    using ViewGetter = std::function<View*()>;

    // A drop whose data has not arrived after fetchTimeoutSeconds is refused.
    XdndTarget(Display* display, ::Window window, ViewGetter view,
               double fetchTimeoutSeconds = 2.0);
    // A drop still waiting for its data is refused to the source.
    ~XdndTarget();
    XdndTarget(const XdndTarget&) = delete;
    XdndTarget& operator=(const XdndTarget&) = delete;

    // Handles the event when it is part of drag and drop for this window (an Xdnd client
    // message or the SelectionNotify of a drop's data); true when it was.
    bool handleEvent(XEvent& event);

    // Gives every X window the application creates from now on a drop target of its own,
    // held by the window's event filters; drags go to the window's content view. Called
    // once the display is open, before any window is shown.
    static void installForWindows();

private:
    struct Drag;

    void enter(const XClientMessageEvent& message);
    void position(const XClientMessageEvent& message);
    void leave(const XClientMessageEvent& message);
    void drop(const XClientMessageEvent& message);
    void selectionArrived(const XSelectionEvent& event);
    void fetchTimedOut();

    std::vector<Atom> offeredTypes(::Window source, const XClientMessageEvent& message);
    std::vector<std::string> mimeNames(const std::vector<Atom>& atoms);
    std::optional<std::string> takeDropData();
    // The view, when it registered for a type the drag offers; else null.
    View* registeredView();
    // Sends one Xdnd message to the source; false when the source is gone.
    bool sendToSource(Atom type, long l1, long l2, long l3, long l4);
    void finish(bool accepted);
    // Ends the drag; a view that was entered hears draggingExited.
    void endDrag(bool tellView);

    Display* display_;
    ::Window window_;
    ViewGetter view_;
    double fetchTimeout_;
    std::unique_ptr<Drag> drag_;

    Atom xdndAware_, xdndEnter_, xdndPosition_, xdndStatus_, xdndLeave_, xdndDrop_, xdndFinished_,
        xdndTypeList_, xdndSelection_, xdndActionCopy_, uriList_, dataProperty_;
};

}  // namespace appkit::x11
