// The camera's placement and its model-view matrix (glm does the arithmetic).
#include "cinder/Camera.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace cinder {

namespace {

glm::dvec3 toGlm(const Vec3f& v) { return glm::dvec3(v.x, v.y, v.z); }

}  // namespace

Camera::Camera(const Vec3f& eye, const Vec3f& target, float fov, float aspectRatio, float nearClip,
               float farClip)
    : fov_(fov), aspectRatio_(aspectRatio), nearClip_(nearClip), farClip_(farClip) {
    // Runs after the default member initialisers, so if target equals eye the direction stays (0,
    // 0, -1).
    lookAt(eye, target);
}

void Camera::lookAt(const Vec3f& eye, const Vec3f& target) {
    eye_ = eye;
    const Vec3f direction = (target - eye).normalized();
    if (!(direction == Vec3f())) viewDirection_ = direction;
}

Matrix44f Camera::getModelViewMatrix() const {
    const glm::dvec3 eye = toGlm(eye_);
    // glm::lookAt wants a point to look at, not a direction, hence the sum. In double the unit
    // step survives even for an eye far from the origin, where a float sum could round it away.
    const glm::dmat4 mv = glm::lookAt(eye, eye + toGlm(viewDirection_), toGlm(worldUp_));
    Matrix44f out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) out.at(r, c) = static_cast<float>(mv[c][r]);
    }
    return out;
}

}  // namespace cinder
