// The test's X client. X errors of this connection (a window that went away between
// two calls) are caught by a scoped handler and turned into "nothing" answers instead
// of ending the test process.
#include "support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Catches the errors of one connection for one scope; other connections' errors go to
// the handler that was there before.
class ScopedErrors {
public:
    // The sync comes before the handler is installed, so errors of earlier requests still go to
    // the handler they belong to. Scopes form a stack through previousDisplay_ and must end in
    // reverse order.
    explicit ScopedErrors(Display* display) : display_(display) {
        XSync(display_, False);
        previousDisplay_ = current_;
        current_ = this;
        previous_ = XSetErrorHandler(&ScopedErrors::handle);
    }
    ~ScopedErrors() {
        // Waits for late errors while this scope still receives them; only then is the old handler
        // put back.
        XSync(display_, False);
        XSetErrorHandler(previous_);
        current_ = previousDisplay_;
    }
    // Xlib sends requests without waiting, so an error may turn up later. The round trip brings in
    // those of all requests made so far, which makes the answer final for them.
    bool failed() {
        XSync(display_, False);
        return code_ != 0;
    }
    std::string message() const {
        char text[256] = {};
        XGetErrorText(display_, code_, text, sizeof text);
        return std::string("X11: ") + text;
    }

private:
    static int handle(Display* display, XErrorEvent* event) {
        // Searches from the innermost scope outwards for one on the failing connection. Only the
        // first error is kept, since later ones often just follow from it.
        for (ScopedErrors* s = current_; s; s = s->previousDisplay_) {
            if (s->display_ == display) {
                if (s->code_ == 0) s->code_ = event->error_code;
                return 0;
            }
        }
        return current_ && current_->previous_ ? current_->previous_(display, event) : 0;
    }

    // An Xlib error handler gets no user pointer, so this is how it finds the active scope.
    static inline thread_local ScopedErrors* current_ = nullptr;
    Display* display_;
    ScopedErrors* previousDisplay_ = nullptr;
    XErrorHandler previous_ = nullptr;
    int code_ = 0;
};

// The number of zero bits below the mask: 0xff0000 gives 16. The test of mask itself ends the loop
// for an empty mask, which gives 0.
unsigned shiftOf(unsigned long mask) {
    unsigned shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Cuts one channel out of a pixel and stretches it to 0..255, whatever its width. With mask 0xf800
// and pixel 0x8000 the value is 16 of at most 31, so 16 * 255 / 31 = 131. An empty mask returns
// early, as max would be 0 and the division would fail.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    unsigned long value = (pixel & mask) >> shiftOf(mask);
    unsigned long max = mask >> shiftOf(mask);
    return static_cast<uint8_t>(value * 255 / max);
}

}  // namespace

XSession::XSession(const char* displayName) {
    display_ = XOpenDisplay(displayName);
    if (!display_) {
        const char* name = displayName ? displayName : getenv("DISPLAY");
        throw std::runtime_error(std::string("X11: cannot open display ") +
                                 (name ? name : "(unset)"));
    }
}

XSession::~XSession() {
    if (display_) XCloseDisplay(display_);
}

XWindowId XSession::root() const { return DefaultRootWindow(display_); }

std::string XSession::title(XWindowId window) {
    ScopedErrors errors(display_);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    std::string result;
    // The order sets the preference: WM_NAME is read only if _NET_WM_NAME gave no text.
    for (Atom property : {netName, static_cast<Atom>(XA_WM_NAME)}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so 4096 reads up to 16384 bytes of title.
        if (XGetWindowProperty(display_, window, property, 0, 4096, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            // Other encodings, such as compound text, are passed over rather than returned as raw
            // bytes.
            if (format == 8 && (type == utf8 || type == XA_STRING)) {
                result.assign(reinterpret_cast<char*>(data), count);
            }
            XFree(data);
        }
        if (!result.empty()) break;
    }
    if (errors.failed()) return {};
    return result;
}

// Walks the window tree breadth first from the root and returns the first match, so among equal
// titles the one nearer the root wins. The clock is looked at only after a full pass, so even a
// time-out of 0 searches the tree once.
XWindowId XSession::findWindow(const std::string& title, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        std::deque<Window> pending{root()};
        while (!pending.empty()) {
            Window window = pending.front();
            pending.pop_front();
            if (window != root() && this->title(window) == title) return window;
            // A window may vanish between being listed and being queried; its error ends here, and
            // the search goes on with the rest. The scope opens after title() has closed its own.
            ScopedErrors errors(display_);
            Window rootReturn, parent;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; ++i) pending.push_back(children[i]);
                if (children) XFree(children);
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<XSession::Size> XSession::size(XWindowId window) {
    ScopedErrors errors(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || errors.failed()) {
        return std::nullopt;
    }
    return Size{attributes.width, attributes.height};
}

bool XSession::exists(XWindowId window) { return size(window).has_value(); }

std::optional<RgbImage> XSession::capture(XWindowId window, std::string* error) {
    ScopedErrors errors(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || errors.failed()) {
        if (error) *error = "X11: no such window";
        return std::nullopt;
    }
    // Viewable means that the window and all its ancestors are mapped. XGetImage on any other
    // window is an error, so this gives the clearer reason.
    if (attributes.map_state != IsViewable) {
        if (error) *error = "X11: the window is not viewable";
        return std::nullopt;
    }
    XSync(display_, False);
    XImage* image =
        XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // The server refuses an image that reaches beyond the screen, hence the hint in the message.
    if (!image || errors.failed()) {
        if (image) XDestroyImage(image);
        if (error) *error = errors.message() + " (is the window wholly on the screen?)";
        return std::nullopt;
    }
    // NOTE: the masks come from the window's own visual, not the image: a GL window may
    // have a 32-bit visual whose layout differs from the root's.
    Visual* visual = attributes.visual;
    RgbImage out(image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            out.setPixel(x, y,
                         Rgb{channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                             channel(pixel, visual->blue_mask)});
        }
    }
    XDestroyImage(image);
    return out;
}

void XSession::close(XWindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The protocol to invoke goes in the first data word, and a time in the second.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ScopedErrors errors(display_);
    // With an empty event mask the server delivers the event to the client that created the
    // window. The scope's closing XSync pushes it out and absorbs the error if the window is gone.
    XSendEvent(display_, window, False, NoEventMask, &event);
}

void XSession::resize(XWindowId window, int width, int height) {
    // The scope's end also sends the request out. An error, such as a size of 0 or a vanished
    // window, is dropped silently; a caller that needs the outcome has to ask size().
    ScopedErrors errors(display_);
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}  // namespace e2e
