// Shared pieces of the view host's GL tests: a view subclass that records the frame
// cycle, a window showing it on the test's X display, and what the X server shows of
// that window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCGLView.h"
#include "appkit/Window.h"
#include "support/RgbImage.h"

namespace viewtest {

// Opens the application's display once; fails the calling test when there is none.
bool openDisplay();

// Runs the main run loop until the predicate holds (true) or the time is up (false).
bool runUntil(const std::function<bool()>& predicate, double seconds = 5.0);

// Reads the protected state of any CCGLView (one made by an interface file, too).
struct Peek : CCGLView {
    static float frameRateOf(CCGLView& view) { return view.*(&Peek::frameRate); }
    static int32_t frameCountOf(CCGLView& view) { return view.*(&Peek::frameCount); }
    static bool setUpOf(CCGLView& view) { return view.*(&Peek::appSetupCalled); }
    static std::shared_ptr<appkit::Timer> timerOf(CCGLView& view) {
        return view.*(&Peek::drawTimer);
    }
};

// Records the frame cycle's calls in order; afterDraw runs after draw and before the
// buffer is flushed, while the back buffer holds the drawn frame.
class ProbeView : public CCGLView {
public:
    using CCGLView::appSetupCalled;
    using CCGLView::drawTimer;
    using CCGLView::frameCount;
    using CCGLView::frameRate;
    using CCGLView::startTime;

    void drawRect(const appkit::Rect& dirtyRect) override;
    void setup() override;
    void glView() override;
    void glParams() override;
    void draw() override;
    void timer(appkit::Timer& timer) override;
    void setNeedsDisplay(bool flag) override;

    int count(const std::string& call) const;
    // The calls of the frame cycle alone, without the display requests.
    std::vector<std::string> cycle() const;

    std::vector<std::string> calls;
    int ticks = 0;
    std::function<void()> afterDraw;
};

// A window on the test display holding one view.
template <class V = ProbeView>
struct Shown {
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<V> view;
};

std::shared_ptr<appkit::Window> makeWindow(double width, double height);

// Stops a view's frame timer, so that only the window and the test cause displays.
void stopTimer(CCGLView& view);

// The windows and views of one test. Its end closes the windows and stops the views'
// timers, so that nothing of one test draws during the next.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A view made with initWithFrame and no window.
    template <class V = ProbeView>
    std::shared_ptr<V> made(double width, double height) {
        auto view = std::make_shared<V>();
        view->initWithFrame(appkit::makeRect(0, 0, width, height));
        views_.push_back(view);
        return view;
    }

    // A window holding one view, made the way the interface-file loader makes it:
    // initWithFrame, placed in the window, awakeFromNib, then shown.
    template <class V = ProbeView>
    Shown<V> show(double width, double height, bool orderFront = true) {
        Shown<V> shown;
        shown.window = makeWindow(width, height);
        windows_.push_back(shown.window);
        shown.view = made<V>(width, height);
        shown.window->setContentView(shown.view);
        shown.view->awakeFromNib();
        if (orderFront) {
            shown.window->makeKeyAndOrderFront();
        }
        return shown;
    }

    void track(std::shared_ptr<CCGLView> view) { views_.push_back(std::move(view)); }
    void track(std::shared_ptr<appkit::Window> window) { windows_.push_back(std::move(window)); }

private:
    std::vector<std::shared_ptr<appkit::Window>> windows_;
    std::vector<std::shared_ptr<CCGLView>> views_;
};

// What the X server shows of a window now (through the test's own connection, so the
// server's pixels and not the program's buffers); an empty image when it cannot be read.
e2e::RgbImage captureWindow(uint64_t windowNumber);
// Asks the X server to expose the whole window, as uncovering it would.
void exposeWindow(uint64_t windowNumber);
// Whether the image is not empty and every pixel is within tolerance of the colour.
bool uniform(const e2e::RgbImage& image, e2e::Rgb colour, int tolerance);
inline constexpr e2e::Rgb kGrey{128, 128, 128};

// The 4x4 GL matrices of the current context, column-major.
std::array<float, 16> glMatrix(unsigned pname);
std::array<int, 4> glViewportNow();

}  // namespace viewtest
