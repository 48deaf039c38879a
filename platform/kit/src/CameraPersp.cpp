// The perspective camera: its placements and its projection matrix.
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>

#include "cinder/Camera.h"
#include "cinder/CinderMath.h"

namespace cinder {

namespace {

// Distance from the plane z = 0 at which a vertical field of view spans `height`.
float fillDistance(int height, float fovDegrees) {
    // Half the height over the tangent of half the angle: 480 at 60 degrees gives 240 / 0.57735,
    // about 415.69. Dividing by 2.0 keeps the half of an odd height.
    return static_cast<float>((height / 2.0) / std::tan(toRadians(double(fovDegrees)) / 2.0));
}

}  // namespace

CameraPersp::CameraPersp()
    : Camera(Vec3f(0, 0, 5), Vec3f(0, 0, 0), 35.0f, 640.0f / 480.0f, 0.1f, 1000.0f) {}

// For 640 x 480 at 60 degrees the eye is (320, 240, 415.69), near about 41.57 and far about
// 4156.9. The casts keep the aspect from being an integer division, which would give 1 here.
CameraPersp::CameraPersp(int pixelWidth, int pixelHeight, float fovDegrees)
    : Camera(Vec3f(pixelWidth / 2.0f, pixelHeight / 2.0f, fillDistance(pixelHeight, fovDegrees)),
             Vec3f(pixelWidth / 2.0f, pixelHeight / 2.0f, 0.0f), fovDegrees,
             static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight),
             fillDistance(pixelHeight, fovDegrees) / 10.0f,
             fillDistance(pixelHeight, fovDegrees) * 10.0f) {}

// The target one unit down -z only supplies the direction; a later lookAt replaces it and leaves
// the lens values alone.
CameraPersp::CameraPersp(int pixelWidth, int pixelHeight, float fovDegrees, float nearClip,
                         float farClip)
    : Camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), fovDegrees,
             static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight), nearClip, farClip) {}

Matrix44f CameraPersp::getProjectionMatrix() const {
    // glm::perspective takes radians while the camera stores degrees, so the angle is converted
    // here.
    const glm::dmat4 p = glm::perspective(toRadians(double(getFov())), double(getAspectRatio()),
                                          double(getNearClip()), double(getFarClip()));
    Matrix44f out;
    for (int c = 0; c < 4; ++c) {
        // GLM indexes column first and at() takes the row first, so the indices swap places
        // without transposing the matrix.
        for (int r = 0; r < 4; ++r) out.at(r, c) = static_cast<float>(p[c][r]);
    }
    return out;
}

}  // namespace cinder
