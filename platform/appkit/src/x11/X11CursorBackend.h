// The X11 cursor backend: shapes from the cursor theme through Xcursor (with the
// cursor font as the last resort), set on the application's windows, and the pointer
// hidden and shown through XFixes. Main thread only. Private to the kit.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appkit/CursorBackend.h"

namespace appkit::x11 {

class X11CursorBackend : public CursorBackend {
public:
    // Both are asked on every call, so a connection opened later, or windows made later,
    // are used as they come. A null display makes every call do nothing.
    using DisplayProvider = std::function<Display*()>;
    using WindowsProvider = std::function<std::vector<::Window>()>;

    X11CursorBackend(DisplayProvider display, WindowsProvider windows);
    ~X11CursorBackend() override;
    X11CursorBackend(const X11CursorBackend&) = delete;
    X11CursorBackend& operator=(const X11CursorBackend&) = delete;

    void load(CursorKind shape) override;
    void setCurrent(CursorKind shape) override;
    void hide() override;
    void unhide() override;

    // The theme names tried for a shape, in order, before the cursor font.
    static std::vector<const char*> themeNames(CursorKind shape);

private:
    ::Cursor cursorFor(Display* display, CursorKind shape);
    Display* currentDisplay();
    bool hasXFixes(Display* display);

    DisplayProvider displayProvider_;
    WindowsProvider windowsProvider_;
    Display* display_ = nullptr;  // the connection the cache and counts below belong to
    std::map<CursorKind, ::Cursor> cursors_;
    int xfixes_ = -1;  // unknown, no (0) or yes (1)
    int hides_ = 0;    // hides sent to the server and not yet undone
};

// The kit's default backend: the application's connection and its open windows.
std::unique_ptr<CursorBackend> makeApplicationCursorBackend();

}  // namespace appkit::x11
