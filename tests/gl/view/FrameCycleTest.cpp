// Proves the view host's frame cycle on a real GL context under Xvfb: the pixel format
// it asks for, the 30 Hz timer, set-up on the first display only, the pixel-unit
// projection and GL state it leaves, the grey base draw, and life without a pixel format.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "CCGLView.h"
#include "ViewTestSupport.h"
#include "appkit/Log.h"
#include "appkit/PixelFormat.h"
#include "appkit/Time.h"
#include "appkit/Timer.h"

namespace {

using viewtest::ProbeView;

class FrameCycleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(viewtest::openDisplay()); }
    void TearDown() override {
        appkit::PixelFormat::setFilterForTesting(nullptr);
        appkit::setLogSink(nullptr);
    }
    template <class V = ProbeView>
    viewtest::Shown<V> show(double width, double height, bool orderFront = true) {
        return scene.show<V>(width, height, orderFront);
    }
    viewtest::Scene scene;
};

// Where an object point lands in window coordinates (GL's: y grows upward) through the
// current projection, model-view and viewport.
std::array<double, 3> project(const std::array<float, 16>& p, const std::array<float, 16>& m,
                              const std::array<int, 4>& viewport, double x, double y, double z) {
    const double in[4] = {x, y, z, 1};
    double eye[4] = {0, 0, 0, 0};
    double clip[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            eye[r] += m[c * 4 + r] * in[c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            clip[r] += p[c * 4 + r] * eye[c];
        }
    }
    return {viewport[0] + (clip[0] / clip[3] + 1) / 2 * viewport[2],
            viewport[1] + (clip[1] / clip[3] + 1) / 2 * viewport[3], clip[2] / clip[3]};
}

// The camera's near and far planes from a perspective projection matrix.
double nearPlane(const std::array<float, 16>& p) { return p[14] / (p[10] - 1); }
double farPlane(const std::array<float, 16>& p) { return p[14] / (p[10] + 1); }

TEST_F(FrameCycleTest, AsksForTheDocumentedPixelFormat) {
    std::vector<appkit::PixelFormatAttribute> asked;
    appkit::PixelFormat::setFilterForTesting([&](const appkit::PixelFormatAttribute* list) {
        for (const appkit::PixelFormatAttribute* a = list;; ++a) {
            asked.push_back(*a);
            if (*a == 0) {
                break;
            }
        }
        return true;
    });
    auto view = scene.made(320, 200);
    EXPECT_EQ(asked,
              (std::vector<appkit::PixelFormatAttribute>{80, 5, 12, 24, 55, 1, 56, 4, 72, 0}));
    ASSERT_TRUE(view->pixelFormat());
    EXPECT_EQ(view->pixelFormat()->samples(), 4);
    EXPECT_EQ(view->pixelFormat()->sampleBuffers(), 1);
    EXPECT_EQ(view->pixelFormat()->depthSize(), 24);
    EXPECT_TRUE(view->pixelFormat()->doubleBuffered());
    EXPECT_EQ(view->frameRate, 30.0f);
    // Construction starts nothing.
    EXPECT_EQ(view->drawTimer, nullptr);
    EXPECT_EQ(view->frameCount, 0);
    EXPECT_EQ(view->startTime, 0.0);
}

TEST_F(FrameCycleTest, WakeUpSchedulesTheSinglePrecisionThirtyHertzTimer) {
    auto shown = show(320, 200, false);
    ProbeView& view = *shown.view;
    ASSERT_TRUE(view.drawTimer);
    EXPECT_EQ(view.drawTimer->timeInterval(), 0.03333333507180214);
    EXPECT_NE(view.drawTimer->timeInterval(), 1.0 / 30.0);
    EXPECT_TRUE(view.drawTimer->repeats());
    EXPECT_TRUE(view.drawTimer->isValid());
    EXPECT_TRUE(shown.window->acceptsMouseMovedEvents());
    EXPECT_EQ(view.registeredDraggedTypes(), std::vector<std::string>{appkit::FilenamesPboardType});
    EXPECT_NEAR(view.startTime, appkit::absoluteTimeGetCurrent(), 1.0);

    // Each tick counts once and asks for one display.
    view.drawTimer->fire();
    view.drawTimer->fire();
    EXPECT_EQ(view.ticks, 2);
    EXPECT_EQ(view.frameCount, 2);
    EXPECT_EQ(view.count("setNeedsDisplay"), 2);  // sent to the view itself
    EXPECT_TRUE(view.needsDisplay());
}

TEST_F(FrameCycleTest, WakeUpWithoutAWindowStillSchedules) {
    auto view = scene.made(100, 100);
    view->awakeFromNib();
    ASSERT_TRUE(view->drawTimer);
    EXPECT_TRUE(view->drawTimer->isValid());
}

TEST_F(FrameCycleTest, FirstDisplaySetsUpOnlyAndTheSecondDrawsAndFlushes) {
    auto shown = show(320, 200);
    ProbeView& view = *shown.view;
    viewtest::stopTimer(view);
    ASSERT_TRUE(viewtest::runUntil([&] { return view.count("setup") == 1; }));
    EXPECT_EQ(view.cycle(), (std::vector<std::string>{"drawRect", "setup", "glView", "glParams"}));
    EXPECT_TRUE(view.appSetupCalled);
    ASSERT_TRUE(view.openGLContext());
    EXPECT_EQ(view.openGLContext()->swapInterval(), 0);  // not set by the set-up display
    EXPECT_FALSE(viewtest::uniform(viewtest::captureWindow(shown.window->windowNumber()),
                                   viewtest::kGrey, 1));

    view.setNeedsDisplay(true);
    ASSERT_TRUE(viewtest::runUntil([&] { return view.count("draw") == 1; }));
    EXPECT_EQ(view.cycle(), (std::vector<std::string>{"drawRect", "setup", "glView", "glParams",
                                                      "drawRect", "draw"}));
    EXPECT_EQ(view.openGLContext()->swapInterval(), 1);
    // Flushed: the server shows the grey frame.
    e2e::RgbImage capture;
    EXPECT_TRUE(viewtest::runUntil(
        [&] {
            capture = viewtest::captureWindow(shown.window->windowNumber());
            return viewtest::uniform(capture, viewtest::kGrey, 1);
        },
        3.0));
    EXPECT_EQ(capture.width(), 320);
    EXPECT_EQ(capture.height(), 200);
}

TEST_F(FrameCycleTest, BaseDrawClearsTheWholeViewToGreyWhateverRectIsAsked) {
    auto shown = show(64, 48);
    ProbeView& view = *shown.view;
    viewtest::stopTimer(view);
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));

    std::vector<GLubyte> back(64 * 48 * 3);
    float clearColour[4] = {};
    GLboolean depthMask = GL_FALSE;
    view.afterDraw = [&] {
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 48, GL_RGB, GL_UNSIGNED_BYTE, back.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    };
    // Red everywhere first, so that a partial clear would show.
    view.openGLContext()->makeCurrentContext();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    view.drawRect(appkit::makeRect(10, 10, 4, 4));
    ASSERT_EQ(view.count("draw"), 1);
    for (size_t i = 0; i < back.size(); ++i) {
        ASSERT_NEAR(back[i], 128, 1) << "byte " << i;
    }
    EXPECT_FLOAT_EQ(clearColour[0], 0.5f);
    EXPECT_FLOAT_EQ(clearColour[1], 0.5f);
    EXPECT_FLOAT_EQ(clearColour[2], 0.5f);
    EXPECT_FLOAT_EQ(clearColour[3], 1.0f);
    EXPECT_EQ(depthMask, GL_TRUE);
}

TEST_F(FrameCycleTest, SetupLoadsAPixelUnitProjectionWithTheOriginTopLeft) {
    auto shown = show(640, 480);
    ProbeView& view = *shown.view;
    viewtest::stopTimer(view);
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));
    view.openGLContext()->makeCurrentContext();

    const auto viewport = viewtest::glViewportNow();
    EXPECT_EQ(viewport, (std::array<int, 4>{0, 0, 640, 480}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    const auto p = viewtest::glMatrix(GL_PROJECTION_MATRIX);
    const auto m = viewtest::glMatrix(GL_MODELVIEW_MATRIX);
    // 60 degrees of vertical field, aspect 640 / 480.
    EXPECT_NEAR(p[5], 1.7320508, 1e-5);
    EXPECT_NEAR(p[0], 1.7320508 / (640.0 / 480.0), 1e-5);
    EXPECT_NEAR(nearPlane(p), 41.569219, 1e-2);
    EXPECT_NEAR(farPlane(p), 4156.9219, 1.0);

    struct Case {
        const char* where;
        double x, y;    // object point on z = 0, in view pixels from the top left
        double wx, wy;  // expected window position, GL's y upward
    };
    const Case cases[] = {
        {"top-left corner", 0, 0, 0, 480},
        {"bottom-right corner", 640, 480, 640, 0},
        {"centre", 320, 240, 320, 240},
        {"a point near the top edge", 100, 10, 100, 470},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const auto w = project(p, m, viewport, c.x, c.y, 0);
        EXPECT_NEAR(w[0], c.wx, 1e-2);
        EXPECT_NEAR(w[1], c.wy, 1e-2);
    }
    // The eye sits at (320, 240, d) with d = 240 / tan(30 degrees): the model-view takes
    // it to the origin. (Before the y flip; the flip maps 240 to itself.)
    const double d = 240.0 / std::tan(std::numbers::pi / 6);
    EXPECT_NEAR(d, 415.69219, 1e-4);
    const double eyeInView[3] = {
        m[0] * 320 + m[4] * 240 + m[8] * d + m[12],
        m[1] * 320 + m[5] * 240 + m[9] * d + m[13],
        m[2] * 320 + m[6] * 240 + m[10] * d + m[14],
    };
    for (double coordinate : eyeInView) {
        EXPECT_NEAR(coordinate, 0, 1e-2);
    }

    // Real pixels: a square at the top left of pixel space lands in the top-left corner.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glRectf(0, 0, 10, 10);
    std::vector<GLubyte> corner(20 * 20 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 460, 20, 20, GL_RGB, GL_UNSIGNED_BYTE, corner.data());
    for (int row = 0; row < 20; ++row) {  // GL rows 460..479, 479 the top
        for (int col = 0; col < 20; ++col) {
            const bool inSquare = col < 10 && row >= 10;
            EXPECT_EQ(corner[(row * 20 + col) * 3], inSquare ? 255 : 0)
                << "column " << col << ", GL row " << 460 + row;
        }
    }
}

TEST_F(FrameCycleTest, FractionalFrameTruncatesTheViewportButTranslatesByTheFullHeight) {
    auto shown = show(800.6, 600.4, false);
    ProbeView& view = *shown.view;
    viewtest::stopTimer(view);
    shown.window->makeKeyAndOrderFront();
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));
    view.openGLContext()->makeCurrentContext();
    // The window server sizes windows in whole pixels; the set-up reads the view's frame.
    view.setFrameSize(appkit::Size{800.6, 600.4});
    view.setup();

    EXPECT_EQ(viewtest::glViewportNow(), (std::array<int, 4>{0, 0, 800, 600}));
    const auto p = viewtest::glMatrix(GL_PROJECTION_MATRIX);
    const auto m = viewtest::glMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_NEAR(p[0], 1.7320508 / (800.0 / 600.0), 1e-5);  // camera for 800 x 600
    EXPECT_NEAR(nearPlane(p), 300.0 / std::tan(std::numbers::pi / 6) / 10, 1e-2);
    // Model-view = camera * scale(1, -1, 1) * translate(0, -600.4, 0): its y translation
    // is 600.4 - 300 = 300.4, not the 300 that a truncated height would give.
    EXPECT_NEAR(m[12], -400.0, 1e-3);
    EXPECT_NEAR(m[13], 600.4f - 300.0f, 1e-4);
}

TEST_F(FrameCycleTest, SetupLeavesTheDocumentedGlStateAndRepeatsItWhenCalledAgain) {
    auto shown = show(500, 250);
    ProbeView& view = *shown.view;
    viewtest::stopTimer(view);
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));
    view.openGLContext()->makeCurrentContext();

    auto expectSetUpState = [&](int width, int height) {
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint src = 0, dst = 0, shade = 0, mode = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(src, GL_SRC_ALPHA);
        EXPECT_EQ(dst, GL_ONE);  // additive, replacing the alpha function set before it
        EXPECT_EQ(shade, GL_SMOOTH);
        EXPECT_EQ(mode, GL_MODELVIEW);
        const auto viewport = viewtest::glViewportNow();
        EXPECT_EQ(viewport, (std::array<int, 4>{0, 0, width, height}));
        const auto w = project(viewtest::glMatrix(GL_PROJECTION_MATRIX),
                               viewtest::glMatrix(GL_MODELVIEW_MATRIX), viewport, width, height, 0);
        EXPECT_NEAR(w[0], width, 1e-2);
        EXPECT_NEAR(w[1], 0, 1e-2);
    };
    expectSetUpState(500, 250);

    // Scramble everything the set-up sets, resize, and set up again.
    glViewport(1, 2, 3, 4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    view.setFrameSize(appkit::Size{300, 200});
    view.calls.clear();
    view.setup();
    EXPECT_EQ(view.cycle(), (std::vector<std::string>{"setup", "glView", "glParams"}));
    EXPECT_TRUE(view.appSetupCalled);
    expectSetUpState(300, 200);
}

// A set-up that leaves out the base one: the view never counts as set up.
class SkippingSetupView : public ProbeView {
public:
    void setup() override { calls.push_back("setup"); }
};

TEST_F(FrameCycleTest, ASetupThatSkipsTheBaseRunsAtEveryDisplayAndDrawNever) {
    auto shown = show<SkippingSetupView>(200, 100);
    SkippingSetupView& view = *shown.view;
    ASSERT_TRUE(viewtest::runUntil([&] { return view.count("setup") >= 4; }));
    EXPECT_EQ(view.count("draw"), 0);
    EXPECT_EQ(view.count("setup"), view.count("drawRect"));
    EXPECT_FALSE(view.appSetupCalled);
    EXPECT_GT(view.ticks, 0);
}

TEST_F(FrameCycleTest, TheTimerKeepsDrawingAfterSetup) {
    auto shown = show(200, 100);
    ProbeView& view = *shown.view;
    ASSERT_TRUE(viewtest::runUntil([&] { return view.count("draw") >= 3; }));
    EXPECT_EQ(view.count("setup"), 1);
    EXPECT_GE(view.frameCount, 3);
}

TEST_F(FrameCycleTest, WithoutAPixelFormatOneLineNoTimerAndTheWindowStillDraws) {
    std::vector<std::string> lines;
    appkit::setLogSink([&](const std::string& text) { lines.push_back(text); });
    appkit::PixelFormat::setFilterForTesting(
        [](const appkit::PixelFormatAttribute*) { return false; });
    auto shown = show(240, 160);
    ProbeView& view = *shown.view;
    appkit::PixelFormat::setFilterForTesting(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"No OpenGL pixel format"});
    EXPECT_EQ(view.frameRate, 0.0f);
    // The platform view falls back on its default format, without multisampling.
    ASSERT_TRUE(view.pixelFormat());
    EXPECT_EQ(view.pixelFormat()->samples(), 0);
    ASSERT_TRUE(view.drawTimer);
    EXPECT_EQ(view.drawTimer->timeInterval(), std::numeric_limits<double>::infinity());

    // The window's own displays still run: the first sets up, an expose from the X
    // server draws the grey, and so does a resize.
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));
    viewtest::exposeWindow(shown.window->windowNumber());
    ASSERT_TRUE(viewtest::runUntil([&] { return view.count("draw") >= 1; }));
    e2e::RgbImage capture;
    EXPECT_TRUE(viewtest::runUntil(
        [&] {
            capture = viewtest::captureWindow(shown.window->windowNumber());
            return viewtest::uniform(capture, viewtest::kGrey, 1);
        },
        3.0));
    EXPECT_EQ(capture.width(), 240);
    const int drawsBeforeResize = view.count("draw");
    shown.window->setContentSize(appkit::Size{260, 170});
    ASSERT_TRUE(viewtest::runUntil([&] { return view.count("draw") > drawsBeforeResize; }));
    // The first draw after the resize already fills the new size.
    capture = viewtest::captureWindow(shown.window->windowNumber());
    EXPECT_EQ(capture.width(), 260);
    EXPECT_TRUE(viewtest::uniform(capture, viewtest::kGrey, 1));

    // And no timer redraws it: the window's own events may still display it.
    viewtest::runUntil([] { return false; }, 0.4);
    EXPECT_EQ(view.frameCount, 0);
    EXPECT_EQ(view.ticks, 0);
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
