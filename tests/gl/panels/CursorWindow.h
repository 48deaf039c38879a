// A test window on a connection of the test's own, with the pointer over it, the kit's
// cursors sent to it through the X11 backend, and every X error of the connection
// recorded (errors of other connections go on to the previous handler).
#pragma once

// NOTE: GoogleTest before Xlib, whose macros (None, Bool) break GoogleTest's templates.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "appkit/Cursor.h"
#include "x11/X11CursorBackend.h"

class CursorWindow : public testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "needs an X display";
        errors().clear();
        watched() = display_;
        previous() = XSetErrorHandler(&CursorWindow::onError);
        root_ = DefaultRootWindow(display_);
        window_ = XCreateSimpleWindow(display_, root_, 0, 0, 300, 300, 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
        XWarpPointer(display_, None, root_, 0, 0, 0, 0, 150, 150);
        XSync(display_, False);
        Display* d = display_;
        ::Window w = window_;
        appkit::Cursor::setBackend(std::make_unique<appkit::x11::X11CursorBackend>(
            [d] { return d; }, [w] { return std::vector<::Window>{w}; }));
    }

    void TearDown() override {
        appkit::Cursor::setBackend(nullptr);
        if (display_ == nullptr) return;
        XSync(display_, False);
        XSetErrorHandler(previous());
        XCloseDisplay(display_);
    }

    // The image of the cursor under the pointer, as the server shows it.
    struct Image {
        int width = 0, height = 0, xhot = 0, yhot = 0;
        std::string name;
        std::vector<unsigned long> pixels;
        bool operator==(const Image&) const = default;
    };
    Image shownCursor() {
        XSync(display_, False);
        XFixesCursorImage* image = XFixesGetCursorImage(display_);
        Image result;
        if (image == nullptr) return result;
        result.width = image->width;
        result.height = image->height;
        result.xhot = image->xhot;
        result.yhot = image->yhot;
        result.name = image->name ? image->name : "";
        result.pixels.assign(image->pixels, image->pixels + image->width * image->height);
        XFree(image);
        return result;
    }

    // Error codes received on the test's connection, after a round trip.
    std::vector<int> xErrors() {
        XSync(display_, False);
        return errors();
    }

    static int onError(Display* display, XErrorEvent* event) {
        if (display != watched()) return previous() ? previous()(display, event) : 0;
        errors().push_back(event->error_code);
        return 0;
    }
    static std::vector<int>& errors() {
        static std::vector<int> list;
        return list;
    }
    static Display*& watched() {
        static Display* display = nullptr;
        return display;
    }
    static XErrorHandler& previous() {
        static XErrorHandler handler = nullptr;
        return handler;
    }

    Display* display_ = nullptr;
    ::Window root_ = 0;
    ::Window window_ = 0;
};
