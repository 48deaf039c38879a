// Proves, against the real X server, that the end-to-end support finds windows by title,
// captures exactly the pixels a window shows (also through tools/xshot), and resizes and
// closes a window the way a test expects.
// NOTE: GoogleTest comes before Xlib, whose None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include "support/ChildProcess.h"
#include "support/XSession.h"

namespace {

using e2e::Rgb;

// A window of the test's own, on a connection of its own, painted red on the left half
// and blue on the right.
class PaintedWindow {
public:
    // With netNameOnly the title is stored only as _NET_WM_NAME in UTF-8 and WM_NAME stays unset,
    // so a search has to read that property to find the window. A second window needs another x:
    // at 40 and 400, windows 120 wide do not overlap.
    PaintedWindow(const char* title, bool netNameOnly = false, int x = 40) {
        d = XOpenDisplay(nullptr);
        // Without a display, d stays null and window 0. The tests assert d before using the
        // window, and the destructor checks it too.
        if (!d) return;
        // NOTE: with backing store the server keeps what is under other tests' windows
        // (tests share the display), so the captured pixels are this window's own.
        XSetWindowAttributes attributes{};
        attributes.backing_store = Always;
        attributes.background_pixel = 0;
        window =
            XCreateWindow(d, DefaultRootWindow(d), x, 30, 120, 80, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackingStore | CWBackPixel, &attributes);
        // Selected before the window is mapped, or the first Expose could be missed.
        // StructureNotifyMask brings the ConfigureNotify that the resize test waits for.
        XSelectInput(d, window, ExposureMask | StructureNotifyMask);
        if (netNameOnly) {
            XChangeProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False),
                            XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title),
                            static_cast<int>(strlen(title)));
        } else {
            XStoreName(d, window, title);
        }
        XMapWindow(d, window);
        // What is drawn before the window is visible can be lost, so painting waits for the first
        // Expose.
        waitFor([](XEvent& e) { return e.type == Expose; });
        paint();
    }
    ~PaintedWindow() {
        if (d) XCloseDisplay(d);
    }

    void paint() {
        GC gc = XCreateGC(d, window, 0, nullptr);
        XSetForeground(d, gc, 0xff0000);
        XFillRectangle(d, window, gc, 0, 0, 60, 80);
        XSetForeground(d, gc, 0x0000ff);
        XFillRectangle(d, window, gc, 60, 0, 60, 80);
        XFreeGC(d, gc);
        // Waits until the server has carried out the fills. Captures come over another connection,
        // whose requests are not ordered with the ones made here.
        XSync(d, False);
    }

    // Takes events off the queue until one matches and discards the others, so successive waits
    // must follow the order in which the events arrive. Returns false once the time is up.
    bool waitFor(const std::function<bool(XEvent&)>& match, double seconds = 5) {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        for (;;) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (match(e)) return true;
            }
            // Checked after the queue is drained, so events already there are looked at even when
            // no time is left.
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            // Sleeps until the connection has data, but at most 20 ms, so that the deadline is
            // checked again.
            poll(&p, 1, 20);
        }
    }

    Display* d = nullptr;
    Window window = 0;
};

// Samples opposite corners and both sides of the colour edge, 59 red and 60 blue, so a shift of
// one pixel fails. A failed ASSERT leaves this function only; the calling test goes on.
void expectRedBlue(const e2e::RgbImage& image) {
    ASSERT_EQ(image.width(), 120);
    ASSERT_EQ(image.height(), 80);
    EXPECT_EQ(image.pixel(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.pixel(59, 79), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.pixel(60, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(image.pixel(119, 79), (Rgb{0, 0, 255}));
    EXPECT_EQ(image.countNear(Rgb{255, 0, 0}), 60u * 80u);
}

TEST(XSessionTest, FindsByEitherTitleAndCapturesThePixels) {
    PaintedWindow plain("support-capture");
    PaintedWindow net("support-\xc3\xa9t\xc3\xa9", true, 400);
    ASSERT_TRUE(plain.d);
    e2e::XSession session;
    EXPECT_EQ(session.findWindow("support-capture", 5), plain.window);
    EXPECT_EQ(session.findWindow("support-\xc3\xa9t\xc3\xa9", 5), net.window);
    // A search for an absent title lasts its full timeout, hence the short one. The result is then
    // 0.
    EXPECT_EQ(session.findWindow("support-none", 0.1), 0u);

    std::string error;
    auto image = session.capture(plain.window, &error);
    ASSERT_TRUE(image) << error;
    expectRedBlue(*image);

    auto root = session.capture(session.root(), &error);
    ASSERT_TRUE(root) << error;
    // The root window is as wide as the screen, so this test needs a display 1280 pixels wide.
    EXPECT_EQ(root->width(), 1280);
}

TEST(XSessionTest, XshotWritesTheWindowAsPng) {
    PaintedWindow plain("support-xshot");
    ASSERT_TRUE(plain.d);
    auto out = std::filesystem::temp_directory_path() /
               ("support-xshot-" + std::to_string(getpid()) + ".png");
    e2e::ChildProcess shot(HANDSCOPE_BINARY_DIR "/tools/xshot",
                           {"support-xshot", out.string(), "--timeout", "5"});
    auto status = shot.waitForExit(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success());
    std::string error;
    auto image = e2e::RgbImage::readPng(out.string(), &error);
    ASSERT_TRUE(image) << error;
    expectRedBlue(*image);
    // Removed before the second run, which is given the same path, so that the last check can show
    // that a failed run writes no file.
    std::filesystem::remove(out);

    e2e::ChildProcess missing(HANDSCOPE_BINARY_DIR "/tools/xshot",
                              {"support-absent", out.string(), "--timeout", "0.2"});
    status = missing.waitForExit(20);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 1);
    EXPECT_TRUE(missing.waitForLine("no window titled \"support-absent\"", 1));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(XSessionTest, ResizesAndClosesLikeAWindowManager) {
    PaintedWindow plain("support-manage");
    ASSERT_TRUE(plain.d);
    e2e::XSession session;
    session.resize(plain.window, 100, 60);
    // Only the new size matches; a ConfigureNotify with another size is passed over.
    EXPECT_TRUE(plain.waitFor([](XEvent& e) {
        return e.type == ConfigureNotify && e.xconfigure.width == 100 && e.xconfigure.height == 60;
    }));
    auto size = session.size(plain.window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 100);
    EXPECT_EQ(size->height, 60);

    Atom protocols = XInternAtom(plain.d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(plain.d, "WM_DELETE_WINDOW", False);
    session.close(plain.window);
    // Closing is a request sent as a message, and the window still exists afterwards. The test
    // therefore destroys it itself below.
    EXPECT_TRUE(plain.waitFor([&](XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == protocols &&
               static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow;
    }));

    XDestroyWindow(plain.d, plain.window);
    // The session asks over its own connection, so the server must have processed the destruction
    // first.
    XSync(plain.d, False);
    EXPECT_FALSE(session.exists(plain.window));
    std::string error;
    // Capturing a vanished window has to return nothing and give a reason, where Xlib's default
    // handler for such an error would end the process.
    EXPECT_FALSE(session.capture(plain.window, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
