// Channel traits: the range of one colour channel of a given type. Floating-point
// channels run from 0 to 1.
#pragma once

namespace cinder {

template <typename T>
struct CHANTRAIT;

template <>
struct CHANTRAIT<float> {
    // The channel value for full intensity.
    static constexpr float max() { return 1.0f; }
    // A value given on the float scale, as a float channel: unchanged.
    static constexpr float convert(float v) { return v; }
};

}  // namespace cinder
