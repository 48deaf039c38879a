// A holder of one current perspective camera. It copies the camera it is given and
// hands out a read-only reference; it takes no mouse input.
#pragma once

#include "cinder/Camera.h"

namespace cinder {

class MayaCamUI {
public:
    // Holds the default CameraPersp until a camera is set.
    MayaCamUI() = default;

    void setCurrentCam(const CameraPersp& camera) { camera_ = camera; }
    const CameraPersp& getCamera() const { return camera_; }

private:
    CameraPersp camera_;
};

}  // namespace cinder
