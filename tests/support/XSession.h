// A test's own connection to the X server, with what an end-to-end test does to another
// program's window: find it by title, read its pixels, resize it, and close it the way
// a window manager would. Used from one thread. No Xlib header is needed to use it.
#pragma once

#include <optional>
#include <string>

#include "support/RgbImage.h"

typedef struct _XDisplay Display;

namespace e2e {

using XWindowId = unsigned long;

class XSession {
public:
    // Opens displayName, or DISPLAY when null. Throws std::runtime_error when it cannot.
    explicit XSession(const char* displayName = nullptr);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    Display* display() const { return display_; }
    XWindowId root() const;

    // A window anywhere in the tree whose _NET_WM_NAME or WM_NAME equals title, looked
    // for again until timeoutSeconds pass; 0 when there is none.
    XWindowId findWindow(const std::string& title, double timeoutSeconds);
    // The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
    std::string title(XWindowId window);

    // What the server shows in the window now (after XSync). Nothing (and the reason in
    // *error) when the window is gone, unmapped or not wholly on the screen.
    std::optional<RgbImage> capture(XWindowId window, std::string* error = nullptr);

    // The window's size; nothing when it is gone.
    struct Size {
        int width = 0;
        int height = 0;
    };
    std::optional<Size> size(XWindowId window);
    bool exists(XWindowId window);

    // Sends WM_PROTOCOLS / WM_DELETE_WINDOW, as a window manager's close button does.
    void close(XWindowId window);
    // Asks the server for a new size (XResizeWindow) and flushes.
    void resize(XWindowId window, int width, int height);

private:
    Display* display_ = nullptr;
};

}  // namespace e2e
