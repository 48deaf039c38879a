// The visualiser view: an OpenGL view host that connects to the hand-tracking
// controller, logs the device's events, keeps the newest tracking frame and draws its
// hands and fingers through a fixed perspective camera. Main thread only.
#pragma once

#include <memory>

#include "CCGLView.h"
#include "LeapController.h"
#include "LeapFrame.h"
#include "LeapListener.h"
#include "cinder/MayaCamUI.h"

class Palmarium : public CCGLView, public LeapListener {
public:
    Palmarium() = default;

    // The host's set-up, then the controller, the listener registration, the camera
    // and line and polygon smoothing.
    void setup() override;
    // The camera's matrices, a white clear, then every hand of the stored frame.
    void draw() override;
    // The host's resize handling, then only the camera's aspect ratio follows.
    void reshape() override;

    // All five device events.
    unsigned implementedLeapEvents() const override;
    void onInit(const appkit::Notification& notification) override;
    // Logs, then switches the four gesture kinds on, on every connection.
    void onConnect(const appkit::Notification& notification) override;
    void onDisconnect(const appkit::Notification& notification) override;
    void onExit(const appkit::Notification& notification) override;
    // Fetches the controller's newest frame and keeps it for the next draw.
    void onFrame(const appkit::Notification& notification) override;

protected:
    cinder::MayaCamUI mMayaCam;
    std::shared_ptr<LeapController> controller;
    std::shared_ptr<LeapFrame> mFrame;
};
