// Windows on X: the top-level X window made with the visual of the content view's
// pixel format, its window-manager properties, and the translation of its X events
// into calls on the Window (resize, expose, close, input through sendEvent).
#include "x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "appkit/Application.h"
#include "appkit/Log.h"
#include "appkit/OpenGLView.h"
#include "appkit/View.h"
#include "x11/X11Display.h"
#include "x11/X11EventTranslation.h"
#include "x11/X11OpenGLContext.h"
#include "x11/X11PixelFormat.h"

namespace appkit {

namespace {

// The pointers do not own their windows. realize adds an entry and unrealize erases it, and the
// destructor runs unrealize, so a destroyed Window leaves no entry behind.
std::map<::Window, Window*>& windowsById() {
    static std::map<::Window, Window*> windows;
    return windows;
}

// Built on first use, so a hook may be added even during static initialisation, before other
// statics of this file exist.
std::vector<x11::WindowCreatedHook>& createdHooks() {
    static std::vector<x11::WindowCreatedHook> hooks;
    return hooks;
}

// A null view gives null too, since dynamic_cast passes a null pointer through; callers need no
// check of their own.
OpenGLView* glViewOf(const std::shared_ptr<View>& view) {
    return dynamic_cast<OpenGLView*>(view.get());
}

// The visual the content view needs: its pixel format's, or the screen's default.
const XVisualInfo* visualFor(const std::shared_ptr<View>& view) {
    // The returned visual still belongs to the pixel format. Null tells the caller to use the
    // screen's default visual.
    OpenGLView* gl = glViewOf(view);
    if (!gl || !gl->pixelFormat()) return nullptr;
    return gl->pixelFormat()->native().visual;
}

// Turns a length into a size X accepts: fractions are cut off and the top is the largest signed
// 16-bit value. So 640.9 gives 640, 0.5 and NaN give 1, and 100000 gives 32767.
unsigned pixels(double length) {
    // X windows cannot be empty; a zero-sized content still gets one pixel.
    if (!std::isfinite(length) || length < 1) return 1;
    return static_cast<unsigned>(std::min(length, 32767.0));
}

void setTitle(Display* display, ::Window xwindow, const std::string& title) {
    // The type STRING means Latin-1, which agrees with UTF-8 for ASCII bytes alone. A title with
    // "é" (bytes C3 A9) is therefore marked UTF8_STRING, or it would be read as two characters.
    bool ascii = std::all_of(title.begin(), title.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    auto data = reinterpret_cast<const unsigned char*>(title.c_str());
    // Property lengths count bytes here, not characters, and leave out the terminating zero.
    int length = static_cast<int>(title.size());
    XChangeProperty(display, xwindow, XA_WM_NAME, ascii ? XA_STRING : x11::atom("UTF8_STRING"), 8,
                    PropModeReplace, data, length);
    XChangeProperty(display, xwindow, x11::atom("_NET_WM_NAME"), x11::atom("UTF8_STRING"), 8,
                    PropModeReplace, data, length);
}

}  // namespace

// The X event handling of a window; a friend of Window.
struct WindowEvents {
    static void handle(Window& window, XEvent& event);
    static void attachContent(Window& window);
};

// No X window exists yet; realize makes it when the window is first ordered front. native_ is set
// from the start, so the other methods use it without a null check.
Window::Window(const Rect& contentRect, std::string title)
    : title_(std::move(title)), contentRect_(contentRect), native_(std::make_unique<Native>()) {}

// unrealize comes first because it needs contentView_ to detach the GL context. The view is shared
// and may outlive the window, so its back pointer must be cleared.
Window::~Window() {
    unrealize();
    if (contentView_) contentView_->window_ = nullptr;
}

// Zero while there is no X window. The number changes when a new content view forces a new X
// window.
uint64_t Window::windowNumber() const { return native_->xwindow; }

// Follows the request to show the window, not the server's MapNotify, so it is already true before
// the mapping has happened.
bool Window::isVisible() const { return native_->orderedFront && native_->xwindow != 0; }

void Window::setContentView(std::shared_ptr<View> view) {
    if (view == contentView_) return;
    if (contentView_) {
        // The member is emptied before the old view is told, so a handler that looks at the window
        // no longer finds that view. The local reference keeps the view alive until the block
        // ends.
        std::shared_ptr<View> old = std::move(contentView_);
        contentView_.reset();
        if (firstResponder_ == old.get()) firstResponder_ = nullptr;
        if (auto gl = glViewOf(old); gl && gl->openGLContext())
            x11::attachDrawable(*gl->openGLContext(), 0);
        old->window_ = nullptr;
        old->viewDidMoveToWindow();
    }
    if (!view) return;
    // A view has one window at a time, so the other window lets go first, which also detaches its
    // drawable. The by-value parameter keeps the view alive meanwhile.
    if (view->window_ && view->window_ != this) view->window_->setContentView(nullptr);
    contentView_ = view;
    view->window_ = this;

    // The X window's visual is fixed when it is made: a content view that needs another
    // one gets a new X window.
    if (native_->xwindow) {
        const XVisualInfo* visual = visualFor(view);
        Display* display = x11::display();
        // A null visual stands for the default one, so swapping one plain view for another
        // compares equal and keeps the X window.
        VisualID wanted = visual
                              ? visual->visualid
                              : XVisualIDFromVisual(DefaultVisual(display, DefaultScreen(display)));
        if (wanted != native_->visual) {
            // unrealize resets orderedFront, so it is saved here to show the replacement again.
            // The event filters are lost as well; the created hooks run by realize get the chance
            // to install new ones.
            bool wasShown = native_->orderedFront;
            unrealize();
            realize();
            if (wasShown && native_->xwindow) {
                native_->orderedFront = true;
                XMapRaised(display, native_->xwindow);
            }
        } else {
            WindowEvents::attachContent(*this);
        }
    }
    // After the drawable is attached, so that an OpenGL view reshapes with its context.
    view->frame_.origin = Point{};
    view->setFrameSize(contentRect_.size);
    if (view->acceptsFirstResponder()) firstResponder_ = view.get();
    view->viewDidMoveToWindow();
}

// Does nothing without a display or when an X window already exists. On failure xwindow stays 0,
// which callers test afterwards.
void Window::realize() {
    Display* display = x11::display();
    if (!display || native_->xwindow) return;
    int screen = DefaultScreen(display);
    ::Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    // Visual and depth must be taken from the same source: the server refuses a window whose
    // visual does not support its depth.
    if (const XVisualInfo* info = visualFor(contentView_)) {
        visual = info->visual;
        depth = info->depth;
    }

    x11::ErrorTrap trap(display);
    // A window whose visual differs from its parent's cannot inherit the parent's colormap, so it
    // gets one made for its own visual.
    Colormap colormap = XCreateColormap(display, root, visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    // Setting a border pixel matters even with a border width of 0: the default copies the
    // parent's border pixmap, which fails with BadMatch when the depths differ.
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;  // GL draws every pixel: no flash of background
    // StructureNotifyMask brings the ConfigureNotify, MapNotify and UnmapNotify that
    // WindowEvents::handle relies on. ClientMessage arrives without a mask bit. A new case there
    // may need its mask added here.
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | ExposureMask | StructureNotifyMask |
                            FocusChangeMask;
    int x = static_cast<int>(std::isfinite(contentRect_.origin.x) ? contentRect_.origin.x : 0);
    int y = static_cast<int>(std::isfinite(contentRect_.origin.y) ? contentRect_.origin.y : 0);
    ::Window xwindow =
        XCreateWindow(display, root, x, y, pixels(contentRect_.size.width),
                      pixels(contentRect_.size.height), 0, depth, InputOutput, visual,
                      CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    // XCreateWindow hands out an id before the server has judged the request, so a nonzero id
    // alone does not prove success. native_ is still untouched here, and the colormap must be
    // freed by hand.
    if (trap.failed() || !xwindow) {
        log("%s", trap.message("X11: cannot create a window").c_str());
        if (xwindow) XDestroyWindow(display, xwindow);
        XFreeColormap(display, colormap);
        return;
    }
    native_->xwindow = xwindow;
    native_->colormap = colormap;
    native_->visual = XVisualIDFromVisual(visual);
    // Registered before the hooks run, so a hook can already find the window through windowForId.
    windowsById()[xwindow] = this;

    Atom deleteWindow = x11::atom("WM_DELETE_WINDOW");
    // Asks the window manager to send a message when the user closes the window, which handle
    // turns into close. Without it, window managers usually cut the client's connection.
    XSetWMProtocols(display, xwindow, &deleteWindow, 1);
    setTitle(display, xwindow, title_);
    XClassHint classHint{const_cast<char*>("handscope"), const_cast<char*>("handscope")};
    XSetClassHint(display, xwindow, &classHint);
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        // The US flags mark position and size as the user's choice, which window managers tend to
        // respect more than a program's own.
        hints->flags = USPosition | USSize;
        hints->x = x;
        hints->y = y;
        hints->width = static_cast<int>(pixels(contentRect_.size.width));
        hints->height = static_cast<int>(pixels(contentRect_.size.height));
        XSetWMNormalHints(display, xwindow, hints);
        XFree(hints);
    }
    XWMHints* wmHints = XAllocWMHints();
    if (wmHints) {
        wmHints->flags = InputHint;
        wmHints->input = True;
        XSetWMHints(display, xwindow, wmHints);
        XFree(wmHints);
    }
    // Hooks see a window that has its id and properties but is not mapped yet. The error trap is
    // still active, so X errors they cause are logged below and the window is kept.
    for (const auto& hook : createdHooks()) hook(*this, xwindow);
    if (trap.failed()) log("%s", trap.message("X11: setting up a window").c_str());

    WindowEvents::attachContent(*this);
    if (contentView_) contentView_->viewDidMoveToWindow();
}

void WindowEvents::attachContent(Window& window) {
    if (auto gl = glViewOf(window.contentView_); gl && gl->openGLContext())
        x11::attachDrawable(*gl->openGLContext(), window.native_->xwindow);
}

// Detaches the GL context while its drawable still exists, then destroys the X window and resets
// the state, so realize can start afresh. closed is left alone; it belongs to close and
// makeKeyAndOrderFront.
void Window::unrealize() {
    Native& n = *native_;
    if (!n.xwindow) return;
    Display* display = x11::display();
    if (auto gl = glViewOf(contentView_); gl && gl->openGLContext())
        x11::attachDrawable(*gl->openGLContext(), 0);
    // Events for this id may still be queued; with the entry gone, dispatchEvent drops them.
    windowsById().erase(n.xwindow);
    if (display) {
        x11::ErrorTrap trap(display);
        XDestroyWindow(display, n.xwindow);
        if (n.colormap) XFreeColormap(display, n.colormap);
        if (trap.failed()) log("%s", trap.message("X11: destroying a window").c_str());
    }
    n.xwindow = 0;
    n.colormap = 0;
    n.visual = 0;
    n.mapped = false;
    n.orderedFront = false;
    n.keysDown.clear();
    n.buttonsDown.clear();
    n.eventFilters.clear();  // they belong to the X window just destroyed
}

void Window::makeKeyAndOrderFront() {
    native_->closed = false;
    // The lock gives null for a window not held by a shared_ptr; such a window is shown but not
    // added to the application.
    if (auto self = std::static_pointer_cast<Window>(weak_from_this().lock()))
        Application::shared().addWindow(self);
    Display* display = x11::display();
    if (!display) return;
    realize();
    if (!native_->xwindow) return;
    native_->orderedFront = true;
    // NOTE: the keyboard focus is the window manager's to give. Without one, X focus
    // follows the pointer, and taking it here would steal keys from other clients'
    // windows (a file dialog the pointer is over).
    XMapRaised(display, native_->xwindow);
    XFlush(display);
}

void Window::close() {
    // The flag is set before anything else happens, so a nested call to close returns here.
    // makeKeyAndOrderFront clears it, which lets a closed window be shown again with a new X
    // window.
    if (native_->closed) return;
    native_->closed = true;
    // The application may hold the last reference: keep this alive to the end.
    auto self = weak_from_this().lock();
    unrealize();
    Application::shared().windowDidClose(this);
}

void Window::setContentSize(const Size& size) {
    Display* display = x11::display();
    // Without an X window the size is applied at once. Otherwise it is just a request, and
    // contentRect_ keeps its old size until ConfigureNotify reports what was granted: asking for
    // 800x600 may end as 800x580.
    if (!display || !native_->xwindow) {
        contentRect_.size = size;
        if (contentView_) contentView_->setFrameSize(size);
        return;
    }
    XResizeWindow(display, native_->xwindow, pixels(size.width), pixels(size.height));
    XFlush(display);
}

void WindowEvents::handle(Window& window, XEvent& event) {
    Window::Native& n = *window.native_;
    // The first filter to answer true ends the handling. SelectionNotify has no case below, so a
    // filter is its one chance to be handled here.
    for (auto& filter : n.eventFilters)
        if (filter(event)) return;

    switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type == x11::atom("WM_PROTOCOLS") &&
                static_cast<Atom>(event.xclient.data.l[0]) == x11::atom("WM_DELETE_WINDOW"))
                window.close();
            return;
        case ConfigureNotify: {
            Size size{static_cast<double>(event.xconfigure.width),
                      static_cast<double>(event.xconfigure.height)};
            // ConfigureNotify also reports moves, which stop here without a redraw. Sizes become
            // whole pixels: a content width of 640.5 is created as 640, and the first event then
            // stores 640.
            if (size.width == window.contentRect_.size.width &&
                size.height == window.contentRect_.size.height)
                return;
            window.contentRect_.size = size;
            // The copied pointer keeps the view alive should its resize handling replace the
            // content view.
            if (auto view = window.contentView_) {
                // The OpenGL view reshapes here, before the next display pass.
                view->setFrameSize(size);
                view->setNeedsDisplay(true);
            }
            return;
        }
        case Expose:
            // count tells how many Expose events still follow. A run of 2, 1, 0 marks the view
            // once, at the last.
            if (event.xexpose.count == 0 && window.contentView_)
                window.contentView_->setNeedsDisplay(true);
            return;
        case MapNotify:
            n.mapped = true;
            if (window.contentView_) window.contentView_->setNeedsDisplay(true);
            return;
        case UnmapNotify:
            n.mapped = false;
            return;
        // A key code left in the set would make the next real press of that key look like a
        // repeat.
        case FocusOut:
            // Releases made while another window has the focus never reach this one.
            n.keysDown.clear();
            return;
        case KeyPress:
        case KeyRelease: {
            bool repeat = false;
            // insert reports false for a key code already in the set. Press, press, release of
            // code 38 gives repeat false, then true, then removes it, so the next press is new
            // again.
            if (event.type == KeyPress)
                repeat = !n.keysDown.insert(event.xkey.keycode).second;
            else
                n.keysDown.erase(event.xkey.keycode);
            if (auto translated = x11::translateKey(event.xkey, repeat))
                window.sendEvent(*translated);
            return;
        }
        case ButtonPress:
        case ButtonRelease: {
            // The set is updated even if the button has no translation, because MotionNotify
            // passes it on to tell which buttons are held.
            if (event.type == ButtonPress)
                n.buttonsDown.insert(event.xbutton.button);
            else
                n.buttonsDown.erase(event.xbutton.button);
            if (auto translated = x11::translateButton(event.xbutton))
                window.sendEvent(*translated);
            return;
        }
        case MotionNotify:
            window.sendEvent(x11::translateMotion(event.xmotion, n.buttonsDown));
            return;
        default:
            return;
    }
}

namespace x11 {

// Windows realized earlier are not told about the new hook until they get another X window.
void addWindowCreatedHook(WindowCreatedHook hook) { createdHooks().push_back(std::move(hook)); }

// Uses find because operator[] would insert a null entry for an unknown id.
appkit::Window* windowForId(::Window xwindow) {
    auto found = windowsById().find(xwindow);
    return found == windowsById().end() ? nullptr : found->second;
}

void dispatchEvent(XEvent& event) {
    appkit::Window* window = windowForId(event.xany.window);
    if (!window) return;
    // A handler may close the window and drop the last reference to it.
    auto keep = window->weak_from_this().lock();
    WindowEvents::handle(*window, event);
}

}  // namespace x11

}  // namespace appkit
