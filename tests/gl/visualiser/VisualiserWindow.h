// A real window on the test's X display holding one Palmarium, with the few handles a
// test needs on the view's state, and a read-back of what the view draws.
#pragma once

#include <memory>

#include "Palmarium.h"
#include "PixelProbe.h"
#include "appkit/Window.h"

namespace visualiser_test {

// Palmarium with its protected state in reach of the tests.
class TestPalmarium : public Palmarium {
public:
    void setFrame(std::shared_ptr<LeapFrame> frame) { mFrame = std::move(frame); }
    const std::shared_ptr<LeapFrame>& storedFrame() const { return mFrame; }
    const cinder::CameraPersp& currentCamera() const { return mMayaCam.getCamera(); }
    const std::shared_ptr<LeapController>& ownController() const { return controller; }
    bool setupHasRun() const { return appSetupCalled; }
};

// Points the device library at a loopback port that refuses connections for as long
// as this lives, so that a view's controller finds no service (and no stray one).
class NoService {
public:
    NoService();
    ~NoService();
    NoService(const NoService&) = delete;
    NoService& operator=(const NoService&) = delete;

private:
    int socket_ = -1;
};

class VisualiserWindow {
public:
    // Opens the display (once), makes a window of that content size with a Palmarium
    // filling it and shows it. Nothing is displayed yet.
    VisualiserWindow(int width, int height);
    ~VisualiserWindow();

    TestPalmarium& view() { return *view_; }

    // One display of the view through the platform (the first one runs setup).
    void display();
    // Makes the view's context current, runs draw and reads the back buffer before
    // any swap: the drawn picture, sample 0 of each pixel.
    Image drawAndRead();

private:
    std::shared_ptr<appkit::Window> window_;
    std::shared_ptr<TestPalmarium> view_;
};

// The back buffer of the current context, top row first.
Image readBackBuffer(int width, int height);

}  // namespace visualiser_test
