// Hands and fingers of a tracking frame described as plain values, and the frame as
// the tracking service sends it (one JSON text message), so that a test can draw a
// known pose and an end-to-end test can have the simulator replay the same one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace visualiser_test {

struct Vec {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct FingerPose {
    bool tool = false;
    double length = 0;
    double width = 0;
    Vec direction;
    Vec tipPosition;
    Vec tipVelocity;
};

struct HandPose {
    double sphereRadius = 0;
    Vec direction;
    Vec palmNormal;
    Vec palmPosition;
    Vec palmVelocity;
    Vec sphereCenter;
    std::vector<FingerPose> fingers;
};

struct FramePose {
    int64_t id = 1;
    int64_t timestamp = 1000;
    std::vector<HandPose> hands;
};

// A hand above the device, palm down, its sphere about the palm, with a tool on its
// left and a finger on its right, both pointing up, their tips at the camera's centre
// height. Velocities point away from the viewer so that the arrows stay clear of the
// rings and tip circles.
HandPose sampleHand();

// The frame as one line of the service's protocol (hands in order; every finger a
// pointable naming its hand).
std::string toServiceJson(const FramePose& frame);

}  // namespace visualiser_test
