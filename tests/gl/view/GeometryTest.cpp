// Proves the view host's geometry services (truncated sizes, bounds, aspect ratio with
// no guard, the strict bounds test, elapsed time) and that a resize, also one made
// through the X server, moves only the viewport and asks for a display.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CCGLView.h"
#include "ViewTestSupport.h"
#include "appkit/Time.h"

namespace {

using viewtest::ProbeView;

// Fixture that opens the display before each test and creates its views through one scene. The
// views from made have no window and have not been woken, so a test can look at the bare geometry
// or call awakeFromNib itself; tests that need a window call scene.show instead.
class GeometryTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a
    // display.
    void SetUp() override { ASSERT_TRUE(viewtest::openDisplay()); }
    template <class V = ProbeView>
    std::shared_ptr<V> made(double width, double height) {
        return scene.made<V>(width, height);
    }
    viewtest::Scene scene;
};

TEST_F(GeometryTest, SizesAreTruncatedAndTheRatioIsUnguardedSinglePrecision) {
    struct Case {
        double width, height;
        int w, h;
        float ratio;  // NaN: expect NaN
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Truncation comes before the division: 0.99 x 10 gives 0 / 10 = 0, and 300 x 0.7 gives 300 /
    // 0 = infinity, not about 428.6. Only 0 / 0 gives NaN.
    const Case cases[] = {
        {640, 480, 640, 480, 1.3333334f},
        {800.75, 600.5, 800, 600, 800.0f / 600.0f},
        {640.9, 480.99, 640, 480, 640.0f / 480.0f},
        {0.99, 10, 0, 10, 0.0f},
        {300, 0, 300, 0, inf},
        {300, 0.7, 300, 0, inf},
        {0, 0, 0, 0, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto view = made(c.width, c.height);
        EXPECT_EQ(view->getWindowWidth(), c.w);
        EXPECT_EQ(view->getWindowHeight(), c.h);
        EXPECT_EQ(view->getWindowBounds(), cinder::Area(0, 0, c.w, c.h));
        const float ratio = view->getWindowAspectRatio();
        // NaN compares unequal even to itself, so an equality check could not pass for the 0 x 0
        // case.
        if (std::isnan(c.ratio)) {
            EXPECT_TRUE(std::isnan(ratio)) << ratio;
        } else {
            EXPECT_EQ(ratio, c.ratio);
        }
    }
    // The single-precision quotient, not the double one rounded afterwards.
    EXPECT_EQ(made(640, 480)->getWindowAspectRatio(), 4.0f / 3.0f);
}

TEST_F(GeometryTest, WithinDrawingBoundsIsStrictOnAllFourSides) {
    auto view = made(100, 50);
    struct Case {
        int x, y;
        bool inside;
    };
    // For a 100 x 50 view the points inside run from 1 to 99 in x and from 1 to 49 in y. Each edge
    // is also tried with the other coordinate well inside, so that a single comparison decides the
    // result.
    const Case cases[] = {
        {1, 1, true},     {99, 49, true},  {50, 25, true},   {0, 10, false},  {10, 0, false},
        {100, 10, false}, {10, 50, false}, {-1, 10, false},  {10, -1, false}, {-5, -5, false},
        {101, 51, false}, {99, 50, false}, {100, 49, false}, {0, 0, false},   {100, 50, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->withinDrawingBounds(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

// Sizes from a subclass, with a record of the order in which they are asked.
class SizedView : public CCGLView {
public:
    // The fixed 30 x 20 differs from the frame the test gives the view, so a service that read the
    // frame directly would return other numbers.
    int32_t getWindowWidth() override {
        asked += "w";
        return 30;
    }
    int32_t getWindowHeight() override {
        asked += "h";
        return 20;
    }
    // Grows with each size call until a test clears it, so it must be emptied before each service
    // whose order is checked.
    std::string asked;
};

TEST_F(GeometryTest, DerivedServicesAskTheSizesThroughDispatchWidthFirst) {
    auto view = made<SizedView>(640, 480);
    EXPECT_EQ(view->getWindowBounds(), cinder::Area(0, 0, 30, 20));
    EXPECT_EQ(view->asked, "wh");
    view->asked.clear();
    EXPECT_EQ(view->getWindowAspectRatio(), 1.5f);
    EXPECT_EQ(view->asked, "wh");

    struct Case {
        int x, y;
        bool inside;
        const char* asked;  // the height only once both tests on x have passed
    };
    // At (30, 10) x fails against the width and the height is not asked. At (0, 10) the width is
    // still asked, though x = 0 alone decides, and at (10, 0) the height is asked in the same way.
    const Case cases[] = {
        {10, 10, true, "wh"},  {30, 10, false, "w"}, {0, 10, false, "w"},
        {10, 20, false, "wh"}, {10, 0, false, "wh"}, {29, 19, true, "wh"},
    };
    for (const Case& c : cases) {
        view->asked.clear();
        EXPECT_EQ(view->withinDrawingBounds(c.x, c.y), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(view->asked, c.asked) << c.x << ", " << c.y;
    }
}

TEST_F(GeometryTest, ElapsedSecondsCountFromWakeUp) {
    auto view = made(100, 100);
    // Before wake-up the start is zero: the result is the absolute time itself.
    EXPECT_NEAR(view->getElapsedSeconds(), appkit::absoluteTimeGetCurrent(), 0.5);
    // The two readings bracket the wake-up, so the recorded start must lie between them.
    const double before = appkit::absoluteTimeGetCurrent();
    view->awakeFromNib();
    const double after = appkit::absoluteTimeGetCurrent();
    EXPECT_GE(view->startTime, before);
    EXPECT_LE(view->startTime, after);
    // The condition is never true, so the wait lasts until its time limit of 0.25 seconds.
    viewtest::runUntil([] { return false; }, 0.25);
    const double elapsed = view->getElapsedSeconds();
    EXPECT_GE(elapsed, 0.25);
    EXPECT_LT(elapsed, 5.0);
}

TEST_F(GeometryTest, AcceptsFirstResponderAndTheWindowMakesItSo) {
    auto shown = scene.show(120, 80);
    EXPECT_TRUE(shown.view->acceptsFirstResponder());
    EXPECT_EQ(shown.window->firstResponder(), shown.view.get());
}

TEST_F(GeometryTest, ReshapeBeforeTheFirstDisplaySetsTheViewportAndAsksForDisplay) {
    auto shown = scene.show(320, 240);
    ProbeView& view = *shown.view;
    // Without the timer no tick can ask for a display, which would blur what reshape itself asked
    // for.
    viewtest::stopTimer(view);
    ASSERT_TRUE(view.openGLContext());
    view.openGLContext()->makeCurrentContext();
    // A deliberately wrong viewport, so that 320 x 240 below can only come from reshape.
    glViewport(0, 0, 1, 1);
    ASSERT_EQ(view.count("drawRect"), 0) << "displayed before the test could reshape";
    view.calls.clear();
    view.reshape();
    EXPECT_EQ(viewtest::glViewportNow(), (std::array<int, 4>{0, 0, 320, 240}));
    // Asked through the platform view's own setNeedsDisplay, past the subclass's.
    EXPECT_TRUE(view.needsDisplay());
    EXPECT_EQ(view.count("setNeedsDisplay"), 0);
    // This first display only sets up, hence one setup and no draw in the counts below.
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));
    EXPECT_EQ(view.cycle().front(), "drawRect");
    EXPECT_EQ(view.count("setup"), 1);
    EXPECT_EQ(view.count("draw"), 0);
}

TEST_F(GeometryTest, AResizeThroughTheServerMovesOnlyTheViewportAndRedraws) {
    auto shown = scene.show(640, 480);
    ProbeView& view = *shown.view;
    viewtest::stopTimer(view);
    ASSERT_TRUE(viewtest::runUntil([&] { return view.appSetupCalled; }));
    view.openGLContext()->makeCurrentContext();
    // Both matrices are kept from the 640 x 480 set-up, to be compared exactly after the resize.
    const auto projection = viewtest::glMatrix(GL_PROJECTION_MATRIX);
    const auto modelView = viewtest::glMatrix(GL_MODELVIEW_MATRIX);
    const int drawRectsBefore = view.count("drawRect");

    shown.window->setContentSize(appkit::Size{1024, 768});
    // Waits for the new frame and for a further drawRect, since either alone could be seen before
    // the other.
    ASSERT_TRUE(viewtest::runUntil([&] {
        return view.frame().size.width == 1024 && view.count("drawRect") > drawRectsBefore;
    }));
    EXPECT_EQ(view.frame().size.height, 768);
    // GL queries answer for the current context, so the view's own is made current again after the
    // event loop has run.
    view.openGLContext()->makeCurrentContext();
    EXPECT_EQ(viewtest::glViewportNow(), (std::array<int, 4>{0, 0, 1024, 768}));
    // The projection still belongs to 640 x 480 although the viewport and the reported sizes are
    // now 1024 x 768, because a resize does not run setup again.
    EXPECT_EQ(viewtest::glMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(viewtest::glMatrix(GL_MODELVIEW_MATRIX), modelView);
    EXPECT_EQ(view.count("setup"), 1);
    EXPECT_EQ(view.getWindowWidth(), 1024);
    EXPECT_EQ(view.getWindowHeight(), 768);
}

}  // namespace
