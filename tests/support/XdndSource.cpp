// The source side of an XDND drag, played message by message: enter, positions (each
// answered by a status), then drop or leave, serving the selection until the target
// says it has finished.
#include "support/XdndSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace e2e {
namespace {

// The highest protocol version this source speaks; a target with a lower one lowers the version
// announced.
constexpr long kVersion = 5;
using Clock = std::chrono::steady_clock;

// One drag over one connection, played once by run(). It keeps references to the drag and the
// result, so both must outlive it, and it fills the result as it goes, so that a drag that breaks
// off still shows how far it came.
class Source {
public:
    Source(Display* display, Window target, const XdndDrag& drag, XdndResult& result)
        : d_(display), target_(target), drag_(drag), result_(result) {
        root_ = DefaultRootWindow(d_);
        for (const std::string& type : drag_.types) {
            types_.push_back(XInternAtom(d_, type.c_str(), False));
        }
    }

    void run();

private:
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }
    std::string atomName(Atom a);
    Time serverTime();
    int targetVersion();
    void send(const char* message, long l1, long l2, long l3, long l4);
    // Handles events until done() or the time-out; false on time-out.
    bool waitFor(const std::function<bool(XEvent&)>& done);
    void serve(const XSelectionRequestEvent& request);

    Display* d_;
    Window target_;
    const XdndDrag& drag_;
    XdndResult& result_;
    Window root_ = None;
    Window source_ = None;
    std::vector<Atom> types_;
    // Cleared only after a drop that is to withhold its data; requests during the positions are
    // still answered.
    bool serveData_ = true;
};

std::string Source::atomName(Atom a) {
    // None is no valid atom, and asking the server for its name would be an error.
    if (a == None) return {};
    char* name = XGetAtomName(d_, a);
    std::string out = name ? name : "";
    if (name) XFree(name);
    return out;
}

// A real server time, for the selection and the drop (a property change carries one).
Time Source::serverTime() {
    Atom property = atom("XDND_SOURCE_TIME");
    // Appending nothing leaves the property's content alone but still causes a PropertyNotify with
    // the server's time. It arrives because source_ was created with PropertyChangeMask, so the
    // window must exist first. On a time-out CurrentTime is returned.
    XChangeProperty(d_, source_, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time time = CurrentTime;
    waitFor([&](XEvent& event) {
        if (event.type == PropertyNotify && event.xproperty.atom == property) {
            time = event.xproperty.time;
            return true;
        }
        return false;
    });
    return time;
}

// Reads the version from the target's XdndAware property; 0 stands for a missing or malformed one.
int Source::targetVersion() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int version = 0;
    if (XGetWindowProperty(d_, target_, atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32 && count == 1) {
            // Xlib hands out format 32 items as C longs, even where a long has 64 bits.
            version = static_cast<int>(*reinterpret_cast<long*>(data));
        }
        XFree(data);
    }
    return version;
}

void Source::send(const char* message, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target_;
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    // The first word of each message names the source window, to which the target addresses its
    // answers.
    event.xclient.data.l[0] = static_cast<long>(source_);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d_, target_, False, NoEventMask, &event);
    XFlush(d_);
}

// Offers each event to done() until it returns true; events it turns down are dropped. Selection
// requests are served here and never reach it, because a target may ask for the data before it
// sends its status or finish, and both sides would otherwise wait for each other.
bool Source::waitFor(const std::function<bool(XEvent&)>& done) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(drag_.timeoutSeconds));
    for (;;) {
        // Xlib may already have read events into its own queue, and poll cannot see those; the
        // queue is emptied before sleeping on the socket.
        while (XPending(d_)) {
            XEvent event;
            XNextEvent(d_, &event);
            if (event.type == SelectionRequest) {
                serve(event.xselectionrequest);
                continue;
            }
            if (done(event)) return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(d_), POLLIN, 0};
        // Rounds the wait up: with 4.7 ms left the count is 4, and poll sleeps up to 5 instead of
        // waking before the deadline.
        poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
}

void Source::serve(const XSelectionRequestEvent& request) {
    // Recorded before anything is decided, so the test also sees requests that are refused or left
    // without an answer.
    result_.requestedTargets.push_back(atomName(request.target));
    if (!serveData_) return;  // the target is left waiting on purpose
    // Old clients may name no property; by the selection conventions the target atom then serves
    // as its name.
    Atom property = request.property == None ? request.target : request.property;
    bool offered = false;
    for (Atom type : types_) offered = offered || type == request.target;
    if (request.target == atom("TARGETS")) {
        XChangeProperty(d_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types_.data()),
                        static_cast<int>(types_.size()));
    } else if (offered) {
        XChangeProperty(d_, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(drag_.data.data()),
                        static_cast<int>(drag_.data.size()));
    } else {
        // A reply without a property tells the requestor that this type cannot be had.
        property = None;
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(d_, request.requestor, False, NoEventMask, &reply);
    XFlush(d_);
}

void Source::run() {
    result_.targetVersion = targetVersion();
    if (result_.targetVersion == 0) {
        result_.error = "the target window is not XdndAware";
        return;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // An input-only window off the screen that is never mapped: it exists just to own the
    // selection and receive messages.
    source_ = XCreateWindow(d_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                            CWEventMask, &attributes);
    Time time = serverTime();

    // XdndEnter has room for three types. A longer list must be on the source window before the
    // message goes out, since the target may read it at once.
    if (types_.size() > 3) {
        XChangeProperty(d_, source_, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types_.data()),
                        static_cast<int>(types_.size()));
    }
    XSetSelectionOwner(d_, atom("XdndSelection"), source_, time);
    // Taking a selection reports no failure, and the server ignores a request with an outdated
    // time, so ownership is read back.
    if (XGetSelectionOwner(d_, atom("XdndSelection")) != source_) {
        result_.error = "could not own XdndSelection";
        return;
    }

    long version = std::min<long>(kVersion, result_.targetVersion);
    auto typeAt = [&](std::size_t i) {
        return i < types_.size() ? static_cast<long>(types_[i]) : 0L;
    };
    // The version goes into the top byte, and bit 0 says that the full list is in XdndTypeList:
    // version 5 with four types gives 0x05000001. Unused type slots are 0.
    send("XdndEnter", (version << 24) | (types_.size() > 3 ? 1 : 0), typeAt(0), typeAt(1),
         typeAt(2));

    XWindowAttributes target{};
    XGetWindowAttributes(d_, target_, &target);
    WindowPoint point = drag_.point.value_or(WindowPoint{target.width / 2, target.height / 2});
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(d_, target_, root_, point.x, point.y, &rootX, &rootY, &child);

    bool vanish = drag_.ending == XdndDrag::Ending::VanishAtDrop;
    for (int i = 0; i < drag_.positions; ++i) {
        // Root coordinates share one word, x in the upper 16 bits: (100, 50) gives 100 * 65536 +
        // 50 = 6553650. Each step moves one pixel down, and the mask keeps a negative y from
        // overwriting x.
        long where = (static_cast<long>(rootX) << 16) | ((rootY + i) & 0xffff);
        send("XdndPosition", 0, where, static_cast<long>(time),
             static_cast<long>(atom("XdndActionCopy")));
        // A vanishing source does not wait for the last status; it goes straight on to the drop.
        if (vanish && i + 1 == drag_.positions) break;
        bool answered = waitFor([&](XEvent& event) {
            if (event.type != ClientMessage || event.xclient.message_type != atom("XdndStatus")) {
                return false;
            }
            XdndStatusReply reply;
            // Bit 0 is the target's consent and bit 1 its wish for further positions.
            reply.accepted = event.xclient.data.l[1] & 1;
            reply.wantsPositions = event.xclient.data.l[1] & 2;
            reply.action = atomName(static_cast<Atom>(event.xclient.data.l[4]));
            result_.statuses.push_back(reply);
            if (static_cast<Window>(event.xclient.data.l[0]) != target_) {
                result_.error = "XdndStatus names another window";
            }
            return true;
        });
        if (!answered) {
            result_.error = "no XdndStatus for position " + std::to_string(i + 1);
            return;
        }
    }

    if (drag_.ending == XdndDrag::Ending::Leave) {
        send("XdndLeave", 0, 0, 0, 0);
        result_.leaveSent = true;
        // Makes sure that the message has reached the server before the caller closes the
        // connection.
        XSync(d_, False);
        return;
    }
    // Only the latest status counts, as a target may change its mind between positions. Without
    // any status the drag is not taken as refused.
    bool refused = !result_.statuses.empty() && !result_.statuses.back().accepted;
    if (!vanish && refused && !drag_.dropWhenRefused) {
        // What a real source does when the button goes up over a refusing target.
        send("XdndLeave", 0, 0, 0, 0);
        result_.leaveSent = true;
        XSync(d_, False);
        return;
    }
    send("XdndDrop", 0, static_cast<long>(time), 0, 0);
    result_.dropSent = true;
    if (vanish) {
        // Destroying the owner window also frees the selection, so a target that asks for the data
        // after this drop finds no owner.
        XDestroyWindow(d_, source_);
        source_ = None;
        XSync(d_, False);
        return;
    }
    serveData_ = drag_.ending != XdndDrag::Ending::DropWithoutData;
    // The target fetches the data during this wait, so the drop depends on waitFor serving its
    // requests.
    bool finished = waitFor([&](XEvent& event) {
        if (event.type != ClientMessage || event.xclient.message_type != atom("XdndFinished")) {
            return false;
        }
        result_.finished = true;
        result_.finishAccepted = event.xclient.data.l[1] & 1;
        result_.finishAction = atomName(static_cast<Atom>(event.xclient.data.l[2]));
        return true;
    });
    if (!finished) result_.error = "no XdndFinished after the drop";
    XDestroyWindow(d_, source_);
    XSync(d_, False);
}

}  // namespace

// Blocks until the drag is over. It uses a connection of its own, so its event loop takes no
// events from the caller, and closing it also destroys a source window that an early return left
// behind.
XdndResult xdndDrag(XWindowId target, const XdndDrag& drag, const char* displayName) {
    XdndResult result;
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        result.error = "cannot open the display";
        return result;
    }
    Source(display, static_cast<Window>(target), drag, result).run();
    XCloseDisplay(display);
    return result;
}

// Runs the drag on a detached thread, so the caller can keep its own event loop turning, and
// dropping the future does not block. The thread owns its copy of the drag. whenDone runs on that
// thread, so whatever it touches must still exist then.
std::future<XdndResult> startXdndDrag(XWindowId target, XdndDrag drag,
                                      std::function<void()> whenDone) {
    auto promise = std::make_shared<std::promise<XdndResult>>();
    std::future<XdndResult> future = promise->get_future();
    // NOTE: the result is set before whenDone runs, so that a loop woken by it finds the
    // future ready (std::async readies its future only after the task has returned).
    std::thread([target, drag = std::move(drag), whenDone = std::move(whenDone), promise] {
        promise->set_value(xdndDrag(target, drag));
        if (whenDone) whenDone();
    }).detach();
    return future;
}

}  // namespace e2e
