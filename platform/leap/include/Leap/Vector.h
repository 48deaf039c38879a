// A three-component vector of 32-bit floats as the tracking service reports it:
// millimetres for positions, millimetres per second for velocities, unit length for
// directions and normals. Device axes: origin at the centre of the device's top, y up,
// z toward the user, x to the user's right.
#pragma once

namespace Leap {

struct Vector {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector() = default;
    constexpr Vector(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    constexpr bool operator==(const Vector&) const = default;
};

}  // namespace Leap
