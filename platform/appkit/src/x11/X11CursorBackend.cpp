// Cursor shapes, window cursors and pointer hiding on X11.
#include "x11/X11CursorBackend.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace appkit::x11 {
namespace {

unsigned fontShape(CursorKind shape) {
    switch (shape) {
        case CursorKind::OpenHand:
            return XC_hand1;
        case CursorKind::ClosedHand:
            return XC_fleur;
        case CursorKind::Arrow:
            break;
    }
    return XC_left_ptr;
}

}  // namespace

X11CursorBackend::X11CursorBackend(DisplayProvider display, WindowsProvider windows)
    : displayProvider_(std::move(display)), windowsProvider_(std::move(windows)) {}

X11CursorBackend::~X11CursorBackend() {
    // NOTE: the connection may already be closed when the backend goes at process exit,
    // so the cursors are left to the server, which frees them with the connection.
}

std::vector<const char*> X11CursorBackend::themeNames(CursorKind shape) {
    switch (shape) {
        case CursorKind::OpenHand:
            return {"openhand", "grab", "hand1"};
        case CursorKind::ClosedHand:
            // No installed theme has "closedhand"; "grabbing" is the usual name today.
            return {"closedhand", "grabbing", "fleur"};
        case CursorKind::Arrow:
            break;
    }
    return {"left_ptr"};
}

Display* X11CursorBackend::currentDisplay() {
    Display* display = displayProvider_ ? displayProvider_() : nullptr;
    if (display != display_) {
        // Another connection: what was made or counted on the old one means nothing here.
        display_ = display;
        cursors_.clear();
        xfixes_ = -1;
        hides_ = 0;
    }
    return display;
}

::Cursor X11CursorBackend::cursorFor(Display* display, CursorKind shape) {
    auto found = cursors_.find(shape);
    if (found != cursors_.end()) return found->second;
    ::Cursor cursor = None;
    for (const char* name : themeNames(shape)) {
        cursor = XcursorLibraryLoadCursor(display, name);
        if (cursor != None) break;
    }
    if (cursor == None) cursor = XCreateFontCursor(display, fontShape(shape));
    cursors_[shape] = cursor;
    return cursor;
}

void X11CursorBackend::load(CursorKind shape) {
    if (Display* display = currentDisplay()) cursorFor(display, shape);
}

void X11CursorBackend::setCurrent(CursorKind shape) {
    Display* display = currentDisplay();
    if (display == nullptr) return;
    ::Cursor cursor = cursorFor(display, shape);
    for (::Window window : windowsProvider_ ? windowsProvider_() : std::vector<::Window>()) {
        if (window != None) XDefineCursor(display, window, cursor);
    }
    XFlush(display);
}

bool X11CursorBackend::hasXFixes(Display* display) {
    if (xfixes_ < 0) {
        int eventBase = 0;
        int errorBase = 0;
        int major = 4;
        int minor = 0;
        // Hiding the cursor needs XFixes 4; asking the version also tells the server which
        // version this client speaks, which XFixes requires before any other request.
        xfixes_ = XFixesQueryExtension(display, &eventBase, &errorBase) &&
                  XFixesQueryVersion(display, &major, &minor) && major >= 4;
    }
    return xfixes_ == 1;
}

void X11CursorBackend::hide() {
    Display* display = currentDisplay();
    if (display == nullptr || !hasXFixes(display)) return;
    XFixesHideCursor(display, DefaultRootWindow(display));
    XFlush(display);
    ++hides_;
}

void X11CursorBackend::unhide() {
    Display* display = currentDisplay();
    // NOTE: the server counts hides per client and answers a show without a matching hide
    // with BadMatch, which would end the process; so only shows that undo a hide are sent.
    if (display == nullptr || hides_ == 0) return;
    XFixesShowCursor(display, DefaultRootWindow(display));
    XFlush(display);
    --hides_;
}

}  // namespace appkit::x11
