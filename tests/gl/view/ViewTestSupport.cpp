// The GL tests' shared pieces: display, run loop, the recording view, window captures
// and GL reads.
#include "ViewTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "appkit/Application.h"
#include "appkit/RunLoop.h"
#include "appkit/Timer.h"
#include "support/XSession.h"

namespace viewtest {

// ADD_FAILURE and EXPECT_TRUE record a failure but do not leave the calling test, so callers must
// check the result; the tests wrap the call in ASSERT_TRUE to stop before they make a window.
bool openDisplay() {
    if (!std::getenv("DISPLAY")) {
        ADD_FAILURE() << "these tests need an X display: run them through scripts/test";
        return false;
    }
    const bool open = appkit::Application::shared().openDisplay();
    EXPECT_TRUE(open) << "cannot open display " << std::getenv("DISPLAY");
    return open;
}

bool runUntil(const std::function<bool()>& predicate, double seconds) {
    return appkit::RunLoop::main().runUntil(predicate, seconds);
}

// Like the overrides below that record their names, this notes the call before running the base,
// so an override that the base reaches in turn is listed after its caller.
void ProbeView::drawRect(const appkit::Rect& dirtyRect) {
    calls.push_back("drawRect");
    CCGLView::drawRect(dirtyRect);
}

void ProbeView::setup() {
    calls.push_back("setup");
    CCGLView::setup();
}

void ProbeView::glView() {
    calls.push_back("glView");
    CCGLView::glView();
}

void ProbeView::glParams() {
    calls.push_back("glParams");
    CCGLView::glParams();
}

void ProbeView::draw() {
    calls.push_back("draw");
    CCGLView::draw();
    // Calling an empty std::function throws, and the hook is empty unless a test sets it.
    if (afterDraw) {
        afterDraw();
    }
}

void ProbeView::timer(appkit::Timer& firing) {
    // Firings are counted apart from the recorded calls, so they never appear in cycle().
    ++ticks;
    CCGLView::timer(firing);
}

void ProbeView::setNeedsDisplay(bool flag) {
    calls.push_back("setNeedsDisplay");
    CCGLView::setNeedsDisplay(flag);
}

int ProbeView::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Keeps the recorded order: setNeedsDisplay, drawRect, draw gives drawRect, draw.
std::vector<std::string> ProbeView::cycle() const {
    std::vector<std::string> result;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(result),
                 [](const std::string& call) { return call != "setNeedsDisplay"; });
    return result;
}

std::shared_ptr<appkit::Window> makeWindow(double width, double height) {
    return std::make_shared<appkit::Window>(appkit::makeRect(40, 40, width, height),
                                            "handscope view test");
}

void stopTimer(CCGLView& view) {
    // Peek returns its own shared_ptr, which keeps the timer alive through invalidate() even if
    // the view lets go of it. A view without a timer is left alone.
    if (const std::shared_ptr<appkit::Timer> timer = Peek::timerOf(view)) {
        timer->invalidate();
    }
}

// Timers stop before the windows close, so no frame timer is left running on a closed window. Both
// loops dereference their entries, so track() must not be given null.
Scene::~Scene() {
    for (const auto& view : views_) {
        stopTimer(*view);
        // A tracked view may be a plain CCGLView from an interface file, for which the cast gives
        // null.
        if (auto* probe = dynamic_cast<ProbeView*>(view.get())) {
            probe->afterDraw = nullptr;  // it may refer to the ended test's locals
        }
    }
    for (const auto& window : windows_) {
        window->close();
    }
}

e2e::RgbImage captureWindow(uint64_t windowNumber) {
    // Made at the first capture and then shared by all later ones.
    static e2e::XSession session;
    if (windowNumber == 0) {
        return e2e::RgbImage();
    }
    // A failed capture becomes an empty image, which uniform() rejects, so a test polling through
    // runUntil simply tries again.
    return session.capture(static_cast<e2e::XWindowId>(windowNumber)).value_or(e2e::RgbImage());
}

bool uniform(const e2e::RgbImage& image, e2e::Rgb colour, int tolerance) {
    // Without the empty check, zero matching pixels out of zero would pass as uniform.
    return !image.empty() &&
           image.countNear(colour, tolerance) ==
               static_cast<size_t>(image.width()) * static_cast<size_t>(image.height());
}

std::array<float, 16> glMatrix(unsigned pname) {
    // The call writes as many floats as pname has values, so pname must name a state of at most
    // 16, such as a matrix.
    std::array<float, 16> m{};
    glGetFloatv(pname, m.data());
    return m;
}

std::array<int, 4> glViewportNow() {
    std::array<int, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

}  // namespace viewtest
