// Cameras: Camera (eye, view direction, world up, lens values, the two GL matrices)
// and its perspective form CameraPersp. Plain values; they touch no GL state.
// Conventions (degrees for the field of view, right-handed, column-major matrices)
// are those of cinder/CinderMath.h.
#pragma once

#include "cinder/Matrix.h"
#include "cinder/Vector.h"

namespace cinder {

// What every camera has: where it is, where it looks, which way is up, and the lens
// values its projection is made from. The matrices are computed on every request,
// so a change shows at the next use.
class Camera {
public:
    virtual ~Camera() = default;

    const Vec3f& getEyePoint() const { return eye_; }
    // Unit length.
    const Vec3f& getViewDirection() const { return viewDirection_; }
    const Vec3f& getWorldUp() const { return worldUp_; }
    // Vertical field of view, in degrees.
    float getFov() const { return fov_; }
    float getAspectRatio() const { return aspectRatio_; }
    float getNearClip() const { return nearClip_; }
    float getFarClip() const { return farClip_; }

    // Puts the eye at `eye` looking at `target`; the world up stays as it is. A target
    // on the eye point gives no direction, so the view direction is then kept. A view
    // straight along the world up has no defined orientation (the matrix is not finite).
    void lookAt(const Vec3f& eye, const Vec3f& target);
    // Changes the aspect ratio only; the value is taken as given (also infinity or NaN).
    void setAspectRatio(float aspectRatio) { aspectRatio_ = aspectRatio; }

    virtual Matrix44f getProjectionMatrix() const = 0;
    // The world-to-eye transform made from eye, view direction and world up.
    Matrix44f getModelViewMatrix() const;

protected:
    Camera(const Vec3f& eye, const Vec3f& target, float fov, float aspectRatio, float nearClip,
           float farClip);

private:
    Vec3f eye_;
    Vec3f viewDirection_{0, 0, -1};
    Vec3f worldUp_{0, 1, 0};
    float fov_;
    float aspectRatio_;
    float nearClip_;
    float farClip_;
};

// A perspective camera with a symmetric frustum (no lens shift).
class CameraPersp : public Camera {
public:
    // The default camera: 640 x 480 (aspect 1.3333334), 35 degrees, near 0.1, far
    // 1000, eye (0, 0, 5) looking at the origin, world up (0, 1, 0).
    CameraPersp();
    // Placed so that the plane z = 0 exactly fills a w x h view: eye (w/2, h/2, d) with
    // d = (h/2) / tan(fov/2), looking at (w/2, h/2, 0); aspect w/h in single
    // precision; near d/10, far 10 d; world up (0, 1, 0). A height of 0 gives d = 0:
    // the matrices are then not finite, as nothing can be seen in such a view.
    CameraPersp(int pixelWidth, int pixelHeight, float fovDegrees);
    // Aspect w/h in single precision, the given lens values, world up (0, 1, 0); the
    // eye at the origin looking down -z (callers place it with lookAt).
    CameraPersp(int pixelWidth, int pixelHeight, float fovDegrees, float nearClip, float farClip);

    Matrix44f getProjectionMatrix() const override;
};

}  // namespace cinder
