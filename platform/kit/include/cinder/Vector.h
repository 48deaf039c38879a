// Two- and three-component vectors of the kit (conventions in cinder/CinderMath.h).
// Plain values: componentwise arithmetic, scalar products, dot, cross and length.
#pragma once

#include <cmath>

#include "cinder/CinderMath.h"

namespace cinder {

// Components are public and start at zero, so a default-constructed vector is the zero vector that
// normalized() returns as its "no direction" answer. The arithmetic operators return new values;
// only the compound forms and direct writes change a vector.
template <typename T>
class Vec2 {
public:
    T x = 0;
    T y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return Vec2(); }

    constexpr Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    constexpr Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    constexpr Vec2 operator-() const { return Vec2(-x, -y); }
    constexpr Vec2 operator*(T s) const { return Vec2(x * s, y * s); }
    // Divides without a zero check: with float components a zero divisor gives infinities or NaN,
    // so normalized() tests the length before it divides.
    constexpr Vec2 operator/(T s) const { return Vec2(x / s, y / s); }
    // The right-hand sum is complete before the assignment, so adding a vector to itself works:
    // (1, 2) becomes (2, 4).
    constexpr Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    constexpr Vec2& operator-=(const Vec2& o) { return *this = *this - o; }
    constexpr Vec2& operator*=(T s) { return *this = *this * s; }
    constexpr Vec2& operator/=(T s) { return *this = *this / s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr T dot(const Vec2& o) const { return x * o.x + y * o.y; }
    constexpr T lengthSquared() const { return dot(*this); }
    T length() const { return std::sqrt(lengthSquared()); }
    // NOTE: the zero vector stays zero (there is no direction to keep), so no NaN
    // reaches a caller that normalises a degenerate difference.
    Vec2 normalized() const {
        const T len = length();
        // A NaN length also fails this comparison and yields the zero vector. For (3, 4) the
        // length is 5 and the result (0.6, 0.8).
        return len > T(0) ? *this / len : Vec2();
    }
};

template <typename T>
class Vec3 {
public:
    T x = 0;
    T y = 0;
    T z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return Vec3(); }

    constexpr Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    constexpr Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    constexpr Vec3 operator-() const { return Vec3(-x, -y, -z); }
    constexpr Vec3 operator*(T s) const { return Vec3(x * s, y * s, z * s); }
    constexpr Vec3 operator/(T s) const { return Vec3(x / s, y / s, z / s); }
    constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    constexpr Vec3& operator*=(T s) { return *this = *this * s; }
    constexpr Vec3& operator/=(T s) { return *this = *this / s; }
    // Exact comparison, with no tolerance. Camera and Quaternion compare a normalized() result
    // with Vec3() to detect a missing direction, which works because that case returns exact
    // zeros.
    constexpr bool operator==(const Vec3&) const = default;

    constexpr T dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters: x cross y is +z, y cross x is -z. Parallel or zero inputs give no usable
    // axis, which is why Quaternion picks a helper axis for opposite directions.
    constexpr Vec3 cross(const Vec3& o) const {
        return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    constexpr T lengthSquared() const { return dot(*this); }
    T length() const { return std::sqrt(lengthSquared()); }
    // The zero vector stays zero, as for Vec2.
    Vec3 normalized() const {
        const T len = length();
        return len > T(0) ? *this / len : Vec3();
    }
};

// T is deduced from both arguments, so the scalar must have exactly the component type: 2.0f *
// Vec2f compiles, 2.0 * Vec2f does not, though Vec2f * 2.0 converts.
template <typename T>
constexpr Vec2<T> operator*(T s, const Vec2<T>& v) {
    return v * s;
}

template <typename T>
constexpr Vec3<T> operator*(T s, const Vec3<T>& v) {
    return v * s;
}

using Vec2f = Vec2<float>;
using Vec2d = Vec2<double>;
using Vec3f = Vec3<float>;
using Vec3d = Vec3<double>;

}  // namespace cinder
