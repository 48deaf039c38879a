// Colours of the kit: ColorT (red, green, blue) and ColorAT (with alpha), channels
// of type T (floats from 0 to 1 for the float forms Color and ColorA).
#pragma once

#include "cinder/ChanTraits.h"

namespace cinder {

template <typename T>
class ColorT {
public:
    T r = 0;
    T g = 0;
    T b = 0;

    constexpr ColorT() = default;
    constexpr ColorT(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}

    static constexpr ColorT white() {
        return ColorT(CHANTRAIT<T>::max(), CHANTRAIT<T>::max(), CHANTRAIT<T>::max());
    }
    static constexpr ColorT black() { return ColorT(); }
    static constexpr ColorT gray(T v) { return ColorT(v, v, v); }

    constexpr bool operator==(const ColorT&) const = default;
};

template <typename T>
class ColorAT {
public:
    T r = 0;
    T g = 0;
    T b = 0;
    T a = 0;

    constexpr ColorAT() = default;
    constexpr ColorAT(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr ColorAT(const ColorT<T>& c, T a_) : r(c.r), g(c.g), b(c.b), a(a_) {}

    static constexpr ColorAT gray(T v, T a_) { return ColorAT(v, v, v, a_); }

    constexpr bool operator==(const ColorAT&) const = default;
};

using Color = ColorT<float>;
using ColorA = ColorAT<float>;

}  // namespace cinder
