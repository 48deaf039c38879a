// XDND drop target. Positions are answered at once with the view's verdict; a drop of
// file names asks the source for text/uri-list, and the view's performDragOperation runs
// only when the list has arrived and holds file names. Every message to the source is
// trapped: a source that has gone away ends the drag quietly.
#include "x11/XdndTarget.h"

#include <X11/Xatom.h>

#include <climits>

#include "DragPasteboard.h"
#include "UriList.h"
#include "appkit/Timer.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "x11/X11Display.h"
#include "x11/X11Window.h"

namespace appkit::x11 {
namespace {

constexpr long kXdndVersion = 5;
// XdndStatus flags: bit 0 accepts the drop, bit 1 asks for a position on every move.
constexpr long kStatusAccept = 1;
constexpr long kStatusSendPositions = 2;

class XdndDraggingInfo : public DraggingInfo {
public:
    explicit XdndDraggingInfo(std::shared_ptr<DragPasteboard> pasteboard)
        : pasteboard_(std::move(pasteboard)) {}
    std::shared_ptr<Pasteboard> draggingPasteboard() override { return pasteboard_; }

private:
    std::shared_ptr<DragPasteboard> pasteboard_;
};

}  // namespace

struct XdndTarget::Drag {
    ::Window source = None;
    std::vector<Atom> offered;
    std::shared_ptr<DragPasteboard> pasteboard;
    std::shared_ptr<DraggingInfo> info;
    bool entered = false;   // the view has had draggingEntered
    bool accepted = false;  // the view's latest answer
    bool fetching = false;  // dropped; waiting for the data
    std::shared_ptr<Timer> timeout;
};

XdndTarget::XdndTarget(Display* display, ::Window window, ViewGetter view,
                       double fetchTimeoutSeconds)
    : display_(display),
      window_(window),
      view_(std::move(view)),
      fetchTimeout_(fetchTimeoutSeconds) {
    const char* names[] = {"XdndAware",     "XdndEnter",      "XdndPosition",  "XdndStatus",
                           "XdndLeave",     "XdndDrop",       "XdndFinished",  "XdndTypeList",
                           "XdndSelection", "XdndActionCopy", "text/uri-list", "APPKIT_XDND_DATA"};
    Atom atoms[12];
    XInternAtoms(display_, const_cast<char**>(names), 12, False, atoms);
    xdndAware_ = atoms[0];
    xdndEnter_ = atoms[1];
    xdndPosition_ = atoms[2];
    xdndStatus_ = atoms[3];
    xdndLeave_ = atoms[4];
    xdndDrop_ = atoms[5];
    xdndFinished_ = atoms[6];
    xdndTypeList_ = atoms[7];
    xdndSelection_ = atoms[8];
    xdndActionCopy_ = atoms[9];
    uriList_ = atoms[10];
    dataProperty_ = atoms[11];

    long version = kXdndVersion;
    XChangeProperty(display_, window_, xdndAware_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
}

XdndTarget::~XdndTarget() {
    if (drag_ && drag_->fetching) finish(false);
    if (drag_ && drag_->timeout) drag_->timeout->invalidate();
}

void XdndTarget::installForWindows() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    addWindowCreatedHook([](appkit::Window& window, ::Window xwindow) {
        // The window owns its target through the filter; the target asks the window
        // for its content view at each message, so a view set later is the one used.
        auto target = std::make_shared<XdndTarget>(
            display(), xwindow, [&window] { return window.contentView().get(); });
        window.native().eventFilters.push_back([target](XEvent& event) {
            // NOTE: a drag handler may close the window, which drops its filters (this
            // one too): the target must outlive the call.
            std::shared_ptr<XdndTarget> keep = target;
            return keep->handleEvent(event);
        });
    });
}

bool XdndTarget::handleEvent(XEvent& event) {
    if (event.type == SelectionNotify) {
        const XSelectionEvent& selection = event.xselection;
        if (selection.requestor != window_ || selection.selection != xdndSelection_) return false;
        selectionArrived(selection);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != window_ ||
        event.xclient.format != 32) {
        return false;
    }
    const XClientMessageEvent& message = event.xclient;
    if (message.message_type == xdndEnter_) {
        enter(message);
    } else if (message.message_type == xdndPosition_) {
        position(message);
    } else if (message.message_type == xdndLeave_) {
        leave(message);
    } else if (message.message_type == xdndDrop_) {
        drop(message);
    } else {
        return false;
    }
    return true;
}

std::vector<Atom> XdndTarget::offeredTypes(::Window source, const XClientMessageEvent& message) {
    std::vector<Atom> types;
    if (message.data.l[1] & 1) {
        // More than three types: the full list is on the source window.
        ErrorTrap trap(display_);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, source, xdndTypeList_, 0, LONG_MAX / 4, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            if (type == XA_ATOM && format == 32) {
                const long* atoms = reinterpret_cast<const long*>(data);
                for (unsigned long i = 0; i < count; ++i)
                    types.push_back(static_cast<Atom>(atoms[i]));
            }
            XFree(data);
        }
        if (trap.failed()) types.clear();
    } else {
        for (int i = 2; i <= 4; ++i) {
            if (message.data.l[i]) types.push_back(static_cast<Atom>(message.data.l[i]));
        }
    }
    return types;
}

std::vector<std::string> XdndTarget::mimeNames(const std::vector<Atom>& atoms) {
    std::vector<std::string> names;
    for (Atom atom : atoms) {
        if (atom == uriList_) {
            names.emplace_back("text/uri-list");
            continue;
        }
        // A bogus atom from the source is skipped, not fatal.
        ErrorTrap trap(display_);
        char* name = XGetAtomName(display_, atom);
        if (!trap.failed() && name) names.emplace_back(name);
        if (name) XFree(name);
    }
    return names;
}

void XdndTarget::enter(const XClientMessageEvent& message) {
    // A new drag while another is in progress means the old source gave up silently.
    if (drag_) {
        if (drag_->fetching) finish(false);
        endDrag(true);
    }
    auto drag = std::make_unique<Drag>();
    drag->source = static_cast<::Window>(message.data.l[0]);
    drag->offered = offeredTypes(drag->source, message);
    drag->pasteboard = std::make_shared<DragPasteboard>(mimeNames(drag->offered));
    drag->info = std::make_shared<XdndDraggingInfo>(drag->pasteboard);
    drag_ = std::move(drag);
}

View* XdndTarget::registeredView() {
    View* view = view_ ? view_() : nullptr;
    if (!view || !drag_->pasteboard->offersAnyOf(view->registeredDraggedTypes())) return nullptr;
    return view;
}

void XdndTarget::position(const XClientMessageEvent& message) {
    if (!drag_ || drag_->fetching || static_cast<::Window>(message.data.l[0]) != drag_->source) {
        return;
    }
    // The content view fills the window, so a position over the window is over the view.
    DragOperation operation = DragOperationNone;
    if (View* view = registeredView()) {
        if (!drag_->entered) {
            drag_->entered = true;
            operation = view->draggingEntered(*drag_->info);
        } else {
            operation = view->draggingUpdated(*drag_->info);
        }
        if (!drag_) return;  // the handler ended the drag (a new one cannot start inside)
    } else if (drag_->entered) {
        endDrag(true);
        return;
    }
    drag_->accepted = operation != DragOperationNone;
    long flags = kStatusSendPositions | (drag_->accepted ? kStatusAccept : 0);
    long action = drag_->accepted ? static_cast<long>(xdndActionCopy_) : 0;
    // An empty rectangle (l2, l3): every move inside the window sends a position.
    if (!sendToSource(xdndStatus_, flags, 0, 0, action)) endDrag(true);
}

void XdndTarget::leave(const XClientMessageEvent& message) {
    if (!drag_ || static_cast<::Window>(message.data.l[0]) != drag_->source) return;
    endDrag(true);
}

void XdndTarget::drop(const XClientMessageEvent& message) {
    if (!drag_ || drag_->fetching || static_cast<::Window>(message.data.l[0]) != drag_->source) {
        return;
    }
    View* view = registeredView();
    if (!view || !drag_->accepted) {
        finish(false);
        endDrag(true);
        return;
    }
    if (!drag_->pasteboard->offersFilenames()) {
        // Nothing to fetch: the view decides on the types alone.
        bool performed = view->performDragOperation(*drag_->info);
        if (!drag_) return;
        finish(performed);
        endDrag(false);
        return;
    }
    Time time = static_cast<Time>(message.data.l[2]);
    // Any earlier, abandoned answer must not be taken for this one.
    XDeleteProperty(display_, window_, dataProperty_);
    XConvertSelection(display_, xdndSelection_, uriList_, dataProperty_, window_,
                      time ? time : CurrentTime);
    XFlush(display_);
    drag_->fetching = true;
    drag_->timeout = Timer::scheduledTimer(
        fetchTimeout_, nullptr, [this](Timer&) { fetchTimedOut(); }, false);
}

std::optional<std::string> XdndTarget::takeDropData() {
    ErrorTrap trap(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    if (XGetWindowProperty(display_, window_, dataProperty_, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success) {
        // NOTE: an INCR answer (data too large for one request) has another type and is
        // refused like any other answer that is not a whole text/uri-list.
        if (type == uriList_ && format == 8 && after == 0) {
            text.emplace(reinterpret_cast<const char*>(data), count);
        }
        if (data) XFree(data);
    }
    if (after != 0) XDeleteProperty(display_, window_, dataProperty_);
    if (trap.failed()) return std::nullopt;
    return text;
}

void XdndTarget::selectionArrived(const XSelectionEvent& event) {
    if (!drag_ || !drag_->fetching) {
        // The answer to a drop that was already given up on.
        if (event.property != None) XDeleteProperty(display_, window_, event.property);
        return;
    }
    drag_->timeout->invalidate();
    std::optional<std::string> text;
    if (event.property == dataProperty_ && event.target == uriList_) text = takeDropData();
    std::optional<UriList> list;
    if (text) list = UriList::parse(*text);
    // A list none of whose entries is a local file carries no file names.
    bool usable = list && !(list->paths.empty() && list->otherEntries > 0);
    View* view = usable ? registeredView() : nullptr;
    if (!view) {
        finish(false);
        endDrag(true);
        return;
    }
    drag_->fetching = false;
    drag_->pasteboard->setFilenames(std::move(list->paths));
    bool performed = view->performDragOperation(*drag_->info);
    if (!drag_) return;
    finish(performed);
    endDrag(false);
}

void XdndTarget::fetchTimedOut() {
    if (!drag_ || !drag_->fetching) return;
    finish(false);
    endDrag(true);
}

bool XdndTarget::sendToSource(Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = drag_->source;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(window_);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    ErrorTrap trap(display_);
    XSendEvent(display_, drag_->source, False, NoEventMask, &event);
    return !trap.failed();
}

void XdndTarget::finish(bool accepted) {
    sendToSource(xdndFinished_, accepted ? 1 : 0, accepted ? static_cast<long>(xdndActionCopy_) : 0,
                 0, 0);
}

void XdndTarget::endDrag(bool tellView) {
    std::unique_ptr<Drag> drag = std::move(drag_);
    if (!drag) return;
    if (drag->timeout) drag->timeout->invalidate();
    if (tellView && drag->entered) {
        if (View* view = view_ ? view_() : nullptr) view->draggingExited(drag->info.get());
    }
}

}  // namespace appkit::x11
