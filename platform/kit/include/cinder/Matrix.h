// 4x4 matrices, column-major as glLoadMatrixf takes them (conventions in
// cinder/CinderMath.h). A value type: product, point transform, element access.
#pragma once

#include <array>

#include "cinder/CinderMath.h"
#include "cinder/Vector.h"

namespace cinder {

template <typename T>
class Matrix44 {
public:
    // m[c * 4 + r] is row r of column c; m.data() can go straight to glLoadMatrixf.
    std::array<T, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The identity.
    constexpr Matrix44() = default;
    // Sixteen values in column-major order.
    constexpr explicit Matrix44(const std::array<T, 16>& columnMajor) : m(columnMajor) {}

    static constexpr Matrix44 identity() { return Matrix44(); }

    constexpr T& at(int row, int col) { return m[col * 4 + row]; }
    constexpr T at(int row, int col) const { return m[col * 4 + row]; }
    constexpr const T* data() const { return m.data(); }

    constexpr Matrix44 operator*(const Matrix44& o) const {
        Matrix44 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                T sum = 0;
                for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, c);
                r.at(row, c) = sum;
            }
        }
        return r;
    }

    constexpr bool operator==(const Matrix44&) const = default;

    // M * (p, 1), divided by the resulting w: the projected point.
    constexpr Vec3<T> transformPoint(const Vec3<T>& p) const {
        const T x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        const T y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        const T z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        const T w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return Vec3<T>(x / w, y / w, z / w);
    }

    // M * (v, 0): a direction, without the translation.
    constexpr Vec3<T> transformVec(const Vec3<T>& v) const {
        return Vec3<T>(at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                       at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                       at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z);
    }
};

using Matrix44f = Matrix44<float>;
using Matrix44d = Matrix44<double>;

}  // namespace cinder
