// The drawing kit's math conventions and the few scalar helpers its types share.
// Every math type of the kit (Vector, Quaternion, Matrix, Camera) follows these.
//
// Conventions:
//   - Matrices are column-major: element (row r, column c) is m[c * 4 + r], the order
//     glLoadMatrixf takes; a translation sits in m[12], m[13], m[14].
//   - Vectors are columns, transformed as M * v; M1 * M2 applies M2 first.
//   - Coordinates are right-handed: x right, y up, z toward the viewer; a camera looks
//     down its own -z axis, as fixed-function OpenGL does.
//   - Fields of view are in degrees (vertical). Rotations (quaternions, axis-angle)
//     are in radians and turn counter-clockwise about their axis.
//   - Scalars are 32-bit floats unless a type's parameter says otherwise.
#pragma once

#include <numbers>

namespace cinder {

template <typename T>
constexpr T toRadians(T degrees) {
    return degrees * (std::numbers::pi_v<T> / T(180));
}

template <typename T>
constexpr T toDegrees(T radians) {
    return radians * (T(180) / std::numbers::pi_v<T>);
}

}  // namespace cinder
