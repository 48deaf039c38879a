// Proves, on a real X server with Mesa, that a window with an OpenGL view draws (the
// cleared colour reads back from the GL and from the screen), that a resize made
// through the server reaches reshape with the new size and the view's context current,
// that pixel formats map onto the right GLX configurations (4 samples found), and that
// WM_DELETE_WINDOW closes the window and ends the application's run.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would break its headers.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "appkit/AppKit.h"

using namespace appkit;

namespace {

// Fills itself with one colour and notes what happened on the way: the order of reshape and draw
// calls, whether its own context was current in each, and one pixel read back. The tests wait on
// draws or reshapedTo and then examine the rest.
class ClearView : public OpenGLView {
public:
    std::array<float, 3> colour{1.0f, 0.5f, 0.0f};
    std::array<unsigned char, 4> readBack{};
    std::vector<std::string> calls;
    int draws = 0;
    Size reshapedTo;
    bool reshapeHadItsContext = false;
    bool drawHadItsContext = false;

    // Compares the current drawable with the window's X id, since the view draws straight into
    // that window. The context is tested first because with none current the drawable is 0, which
    // is also the number of a closed window.
    bool ownsCurrentContext() const {
        return glXGetCurrentContext() != nullptr &&
               glXGetCurrentDrawable() == static_cast<GLXDrawable>(window()->windowNumber());
    }
    void reshape() override {
        OpenGLView::reshape();
        // Taken before any GL call of this method, so it tells whether the context was already
        // current when the resize was handed over.
        reshapeHadItsContext = ownsCurrentContext();
        reshapedTo = frame().size;
        calls.push_back("reshape " + std::to_string(static_cast<int>(reshapedTo.width)) + "x" +
                        std::to_string(static_cast<int>(reshapedTo.height)));
        // GL sets the viewport by itself only when a context is first made current with a window,
        // so later sizes have to be set here.
        glViewport(0, 0, static_cast<GLsizei>(reshapedTo.width),
                   static_cast<GLsizei>(reshapedTo.height));
    }
    // The pixel is read from the middle of the dirty area before the buffers are swapped, because
    // the content of the back buffer is undefined afterwards. For a full 200 by 150 redraw that is
    // the pixel at 100,75.
    void drawRect(const Rect& dirty) override {
        drawHadItsContext = ownsCurrentContext();
        glClearColor(colour[0], colour[1], colour[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glReadBuffer(GL_BACK);
        glReadPixels(static_cast<GLint>(dirty.size.width / 2),
                     static_cast<GLint>(dirty.size.height / 2), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     readBack.data());
        openGLContext()->flushBuffer();
        // Waits for the GL to finish, so that a test which sees draws go up can go on to read the
        // screen.
        glFinish();
        // Counted last: once draws has grown, readBack and drawHadItsContext already belong to
        // that drawing.
        ++draws;
        calls.push_back("draw");
    }
};

// A second connection: what another client (the window manager, a test driver) sees.
class OpenGLWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Application::shared().openDisplay()) << "these tests need DISPLAY";
    }
    void SetUp() override {
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override {
        // Works on a copy of the list because closing a window takes it out of the application's
        // list, which would upset a loop over the list itself. It also covers tests that stopped
        // at a failed ASSERT with their window still open.
        for (auto& open :
             std::vector<std::shared_ptr<appkit::Window>>(Application::shared().windows()))
            open->close();
        // Googletest calls TearDown() even when an ASSERT in SetUp() failed, so the connection may
        // be null here.
        if (other) XCloseDisplay(other);
    }

    // Returns before anything is drawn: drawing happens in the run loop, so callers wait for draws
    // to rise before they look at pixels. A null format leaves the choice to the view.
    std::shared_ptr<ClearView> showView(double width, double height,
                                        std::shared_ptr<PixelFormat> format = nullptr) {
        window =
            std::make_shared<appkit::Window>(makeRect(20, 20, width, height), "handscope test");
        auto view = std::make_shared<ClearView>();
        view->initWithFrame(makeRect(0, 0, width, height), std::move(format));
        window->setContentView(view);
        window->makeKeyAndOrderFront();
        return view;
    }

    // The colour of a window pixel as the server shows it.
    std::array<int, 3> screenPixel(int x, int y) {
        // Reads through the second connection, so the result is what the server holds and not what
        // the GL believes it drew. The window must be viewable and the point inside it, or the
        // server answers with an error.
        XImage* image = XGetImage(other, static_cast<::Window>(window->windowNumber()), x, y, 1, 1,
                                  AllPlanes, ZPixmap);
        // No colour channel can be -1, so a failed read shows up as a mismatch in the comparison.
        if (!image) return {-1, -1, -1};
        unsigned long pixel = XGetPixel(image, 0, 0);
        // The shifts fit a visual with eight bits per channel and red on top: pixel 0x0000ff
        // becomes {0, 0, 255}.
        std::array<int, 3> rgb{static_cast<int>((pixel & image->red_mask) >> 16),
                               static_cast<int>((pixel & image->green_mask) >> 8),
                               static_cast<int>(pixel & image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

    Display* other = nullptr;
    std::shared_ptr<appkit::Window> window;
};

TEST_F(OpenGLWindow, ClearsToAColourThatReadsBack) {
    auto view = showView(200, 150);
    ASSERT_NE(window->windowNumber(), 0u);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    EXPECT_TRUE(view->drawHadItsContext);
    EXPECT_EQ(view->readBack[0], 255);
    // Half intensity is 0.5 * 255 = 127.5, which may be stored as 127 or 128, hence the tolerance
    // of one.
    EXPECT_NEAR(view->readBack[1], 128, 1);
    EXPECT_EQ(view->readBack[2], 0);

    view->colour = {0.0f, 0.0f, 1.0f};
    view->setNeedsDisplay(true);
    // Reading the count after the request is fine because setNeedsDisplay() only marks the view;
    // the drawing comes when the loop runs.
    int before = view->draws;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > before; }, 5.0));
    auto onScreen = screenPixel(100, 75);
    EXPECT_EQ(onScreen, (std::array<int, 3>{0, 0, 255})) << "what the server shows after the swap";
}

TEST_F(OpenGLWindow, CarriesTitleAndCloseProtocol) {
    showView(100, 100);
    auto xwindow = static_cast<::Window>(window->windowNumber());
    XSync(other, False);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(other, xwindow, &name));
    EXPECT_STREQ(name, "handscope test");
    XFree(name);

    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The title is kept in two properties: XFetchName above read the older WM_NAME, and this reads
    // the UTF-8 one. The length of 64 counts 32-bit units, so up to 256 bytes come back.
    XGetWindowProperty(other, xwindow, XInternAtom(other, "_NET_WM_NAME", False), 0, 64, False,
                       XInternAtom(other, "UTF8_STRING", False), &type, &format, &count, &after,
                       &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "handscope test");
    XFree(data);

    Atom* protocols = nullptr;
    int protocolCount = 0;
    ASSERT_TRUE(XGetWMProtocols(other, xwindow, &protocols, &protocolCount));
    Atom deleteWindow = XInternAtom(other, "WM_DELETE_WINDOW", False);
    EXPECT_NE(std::find(protocols, protocols + protocolCount, deleteWindow),
              protocols + protocolCount);
    XFree(protocols);
}

TEST_F(OpenGLWindow, ResizeThroughTheServerReachesReshapeBeforeTheNextDraw) {
    auto view = showView(200, 150);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    // Drops the calls from the first showing, so that the first entry checked below stems from the
    // resize.
    view->calls.clear();

    // The request comes from another client, as with a window manager, so the application learns
    // of the new size only through the server's event.
    XResizeWindow(other, static_cast<::Window>(window->windowNumber()), 320, 240);
    XSync(other, False);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return view->reshapedTo.width == 320 && view->reshapedTo.height == 240; }, 10.0));
    EXPECT_TRUE(view->reshapeHadItsContext);
    EXPECT_EQ(view->frame().size.width, 320);
    EXPECT_EQ(view->bounds().size.height, 240);

    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return view->draws > 0 && !view->calls.empty() && view->calls.back() == "draw"; },
        5.0))
        << "a resized view is drawn again without being asked";
    // As the list was cleared before the resize, a first entry of "reshape 320x240" means that no
    // draw came between the request and the reshape.
    EXPECT_EQ(view->calls.front(), "reshape 320x240");

    // The window's own call goes the same way, through the server.
    window->setContentSize(Size{160, 100});
    // The new size is not expected right after the call, only once the server's answer has passed
    // through the run loop.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->reshapedTo.width == 160; }, 10.0));
    EXPECT_EQ(view->reshapedTo.height, 100);
    XWindowAttributes attributes;
    XGetWindowAttributes(other, static_cast<::Window>(window->windowNumber()), &attributes);
    EXPECT_EQ(attributes.width, 160);
}

TEST_F(OpenGLWindow, NullFormatGivesTheDefaultFormatAndStillDraws) {
    auto view = showView(64, 64, nullptr);
    ASSERT_NE(view->pixelFormat(), nullptr);
    EXPECT_EQ(view->pixelFormat()->depthSize(), 24);
    EXPECT_EQ(view->pixelFormat()->samples(), 0);
    EXPECT_TRUE(view->pixelFormat()->doubleBuffered());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    EXPECT_EQ(view->readBack[0], 255);
}

TEST_F(OpenGLWindow, MultisampledFormatDrawsInAWindowOfItsVisual) {
    // The list mixes plain flags with attributes that are followed by a value, such as the depth
    // of 24, and ends with 0.
    const PixelFormatAttribute attributes[] = {OpenGLPFAWindow,        OpenGLPFADoubleBuffer,
                                               OpenGLPFADepthSize,     24,
                                               OpenGLPFASampleBuffers, 1,
                                               OpenGLPFASamples,       4,
                                               OpenGLPFANoRecovery,    0};
    auto format = PixelFormat::initWithAttributes(attributes);
    ASSERT_NE(format, nullptr);
    auto view = showView(64, 64, format);
    // Compares pointers: the view must keep the very format object it was given and not an equal
    // one.
    EXPECT_EQ(view->pixelFormat(), format);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    EXPECT_EQ(view->readBack[0], 255) << "drawing works only with the format's visual";
    GLint samples = 0;
    // glGetIntegerv asks whichever context is current, and outside drawRect() and reshape() that
    // need not be this view's.
    view->openGLContext()->makeCurrentContext();
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
}

// An X window's visual is fixed when it is created, so a window first shown with a plain view may
// not suit the format of an OpenGL view added later. The test checks that the swap of views still
// ends in a visible window that draws.
TEST_F(OpenGLWindow, AnOpenGLViewPlacedInAShownPlainWindowGetsAWindowOfItsVisual) {
    window = std::make_shared<appkit::Window>(makeRect(20, 20, 80, 60), "plain first");
    auto plain = std::make_shared<View>();
    plain->initWithFrame(makeRect(0, 0, 80, 60));
    window->setContentView(plain);
    window->makeKeyAndOrderFront();
    uint64_t first = window->windowNumber();
    // A number other than 0 shows that the X window already exists before the OpenGL view comes
    // in.
    ASSERT_NE(first, 0u);

    auto view = std::make_shared<ClearView>();
    view->initWithFrame(makeRect(0, 0, 80, 60));
    window->setContentView(view);
    EXPECT_EQ(plain->window(), nullptr);
    EXPECT_EQ(view->window(), window.get());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    EXPECT_TRUE(view->drawHadItsContext);
    EXPECT_EQ(view->readBack[0], 255);
    EXPECT_TRUE(window->isVisible());
}

// A depth of -1 means that the depth is not checked. Where found is false, the fields after it are
// not looked at.
struct FormatCase {
    const char* what;
    std::vector<PixelFormatAttribute> attributes;
    bool found;
    int depth, sampleBuffers, samples;
    bool doubleBuffered;
};

TEST(PixelFormatChoice, AttributeListsMapOntoTheExactConfiguration) {
    ASSERT_TRUE(Application::shared().openDisplay());
    const FormatCase cases[] = {
        {"the view's format: 4 samples",
         {80, 5, 12, 24, 55, 1, 56, 4, 72, 0},
         true,
         24,
         1,
         4,
         true},
        {"no multisampling", {80, 5, 12, 24, 0}, true, 24, 0, 0, true},
        {"depth 16 is exact, not 24", {80, 5, 12, 16, 0}, true, 16, 0, 0, true},
        {"no depth asked", {80, 5, 0}, true, -1, 0, 0, true},
        {"unknown attribute", {80, 5, 99, 0}, false, 0, 0, 0, false},
        {"value out of range", {80, 5, 12, 0xFFFFFFFFu, 0}, false, 0, 0, 0, false},
        {"more samples than Mesa has", {80, 5, 12, 24, 55, 1, 56, 64, 0}, false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        auto format = PixelFormat::initWithAttributes(c.attributes.data());
        ASSERT_EQ(format != nullptr, c.found) << c.what;
        // A list that was rightly refused gives no object, so there is nothing more to ask.
        if (!format) continue;
        if (c.depth >= 0) {
            EXPECT_EQ(format->depthSize(), c.depth) << c.what;
        }
        EXPECT_EQ(format->sampleBuffers(), c.sampleBuffers) << c.what;
        EXPECT_EQ(format->samples(), c.samples) << c.what;
        EXPECT_EQ(format->doubleBuffered(), c.doubleBuffered) << c.what;
    }
}

TEST(PixelFormatChoice, TestFilterForcesNullButNotTheDefault) {
    ASSERT_TRUE(Application::shared().openDisplay());
    const PixelFormatAttribute attributes[] = {80, 5, 12, 24, 0};
    int asked = 0;
    // The filter is shared by the whole process and holds references to local variables, so it
    // must be replaced before the test returns. The checks up to that point are EXPECTs, which do
    // not leave the test early.
    PixelFormat::setFilterForTesting([&](const PixelFormatAttribute* list) {
        ++asked;
        // The filter has to see the caller's own array, not a copy.
        EXPECT_EQ(list, attributes);
        return false;
    });
    EXPECT_EQ(PixelFormat::initWithAttributes(attributes), nullptr);
    EXPECT_NE(PixelFormat::defaultFormat(), nullptr);
    PixelFormat::setFilterForTesting([](const PixelFormatAttribute*) { return true; });
    EXPECT_NE(PixelFormat::initWithAttributes(attributes), nullptr);
    PixelFormat::setFilterForTesting(nullptr);
    // Only the first filter counts. It was asked once by initWithAttributes(), so the default
    // format was made without consulting it.
    EXPECT_EQ(asked, 1);
}

TEST_F(OpenGLWindow, SwapIntervalIsRecordedAndDrawingGoesOn) {
    auto view = showView(64, 64);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    const int32_t one = 1;
    view->openGLContext()->setValues(&one, OpenGLCPSwapInterval);
    // The value is kept even where the server offers no swap control, so this holds on any server.
    EXPECT_EQ(view->openGLContext()->swapInterval(), 1);
    // Xvfb offers no swap control; where it is missing nothing is called.
    std::string extensions = glXQueryExtensionsString(other, DefaultScreen(other));
    // The space after each name keeps longer names that begin the same way, such as
    // GLX_EXT_swap_control_tear, from matching.
    bool offered = extensions.find("GLX_EXT_swap_control ") != std::string::npos ||
                   extensions.find("GLX_MESA_swap_control ") != std::string::npos;
    EXPECT_EQ(view->openGLContext()->swapControlAvailable(), offered);
    int before = view->draws;
    view->setNeedsDisplay(true);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > before; }, 5.0));
}

TEST_F(OpenGLWindow, DeleteWindowMessageClosesTheWindowAndEndsTheRun) {
    auto view = showView(64, 64);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->draws > 0; }, 10.0));
    // The run is expected to end when this window closes, so no other window may be open.
    ASSERT_EQ(Application::shared().windows().size(), 1u);
    auto xwindow = static_cast<::Window>(window->windowNumber());

    // What a window manager sends when the user closes the window.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xwindow;
    message.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which is the application.
    XSendEvent(other, xwindow, False, NoEventMask, &message);
    // The message has to leave this connection's buffer now, because run() below does not return
    // until something ends it.
    XSync(other, False);

    bool watchdog = false;
    // Keeps a failure from hanging the test: if the close does not end the run, the timer does so
    // after ten seconds and leaves a mark that the check below reports.
    auto guard = Timer::scheduledTimer(
        10.0, nullptr,
        [&](Timer&) {
            watchdog = true;
            Application::shared().terminate();
        },
        false);
    EXPECT_EQ(Application::shared().run(), 0);
    // The callback refers to the local watchdog flag, so the timer must not outlive this test.
    guard->invalidate();
    EXPECT_FALSE(watchdog) << "the run ended through the close, not the watchdog";
    EXPECT_TRUE(Application::shared().windows().empty());
    // The fixture still owns the window object, so it can be questioned after the close: its X
    // window is gone and the number is back to 0.
    EXPECT_EQ(window->windowNumber(), 0u);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
