// Unit quaternions for rotations (conventions in cinder/CinderMath.h: radians,
// counter-clockwise about the axis). Built from an axis and angle or from two vectors.
#pragma once

#include <cmath>
#include <type_traits>

#include "cinder/CinderMath.h"
#include "cinder/Vector.h"

namespace cinder {

template <typename T>
class Quaternion {
public:
    // w is the scalar part, v the vector part; the identity is (1, 0, 0, 0).
    T w = 1;
    Vec3<T> v;

    constexpr Quaternion() = default;
    constexpr Quaternion(T w_, T x, T y, T z) : w(w_), v(x, y, z) {}

    // A rotation by `radians` about `axis` (any length). A zero axis gives no rotation.
    Quaternion(const Vec3<T>& axis, T radians) {
        const Vec3<T> unit = axis.normalized();
        if (unit == Vec3<T>()) return;
        w = std::cos(radians / T(2));
        v = unit * std::sin(radians / T(2));
    }

    // The shortest rotation that turns the direction of `from` onto the direction of
    // `to`; neither needs unit length. Either one zero: no rotation. Opposite
    // directions: a half turn about an axis square to `from`.
    Quaternion(const Vec3<T>& from, const Vec3<T>& to) {
        // NOTE: worked in double so that nearly opposite float inputs keep their axis.
        using R = std::common_type_t<T, double>;
        const Vec3<R> f = Vec3<R>(from.x, from.y, from.z).normalized();
        const Vec3<R> t = Vec3<R>(to.x, to.y, to.z).normalized();
        if (f == Vec3<R>() || t == Vec3<R>()) return;
        const R d = f.dot(t);
        if (R(1) + d < R(1e-12)) {
            // Opposite: any axis square to `from` will do; cross with the world axis
            // that `from` leans on least, so the cross product is never tiny.
            const R ax = std::abs(f.x), ay = std::abs(f.y), az = std::abs(f.z);
            const Vec3<R> helper = (ax <= ay && ax <= az) ? Vec3<R>(1, 0, 0)
                                   : (ay <= az)           ? Vec3<R>(0, 1, 0)
                                                          : Vec3<R>(0, 0, 1);
            const Vec3<R> axis = f.cross(helper).normalized();
            w = T(0);
            v = Vec3<T>(T(axis.x), T(axis.y), T(axis.z));
            return;
        }
        // The half-way rotation: w = cos(a/2), v = (f x t) / (2 cos(a/2)).
        const R s = std::sqrt(R(2) * (R(1) + d));
        const Vec3<R> c = f.cross(t) / s;
        w = T(s / R(2));
        v = Vec3<T>(T(c.x), T(c.y), T(c.z));
    }

    // The rotation angle in radians, in [0, 2 pi); 0 for the identity.
    T getAngle() const { return T(2) * std::atan2(v.length(), w); }

    // The unit rotation axis; +x for a rotation by zero (any axis would do).
    Vec3<T> getAxis() const {
        const Vec3<T> unit = v.normalized();
        return unit == Vec3<T>() ? Vec3<T>(1, 0, 0) : unit;
    }
};

using Quatf = Quaternion<float>;
using Quatd = Quaternion<double>;

}  // namespace cinder
