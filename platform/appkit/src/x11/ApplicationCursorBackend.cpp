// The kit's default cursor backend: the application's X connection and open windows.
#include "appkit/Application.h"
#include "appkit/Window.h"
#include "x11/X11CursorBackend.h"
#include "x11/X11Display.h"

namespace appkit::x11 {

std::unique_ptr<CursorBackend> makeApplicationCursorBackend() {
    return std::make_unique<X11CursorBackend>(
        [] { return display(); },
        [] {
            std::vector<::Window> windows;
            for (const auto& window : Application::shared().windows()) {
                if (window && window->windowNumber() != 0) {
                    windows.push_back(static_cast<::Window>(window->windowNumber()));
                }
            }
            return windows;
        });
}

}  // namespace appkit::x11
