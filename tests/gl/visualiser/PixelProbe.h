// Pixel probes for the visualiser's pictures: an RGB image (top row first) and the
// questions the tests ask of it (is this colour near that point, how many pixels of a
// region look like that).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SceneProjection.h"

namespace visualiser_test {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// Colours the drawing gives over the white background, as 8-bit values.
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kToolRed{255, 0, 0};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kBodyGrey{77, 77, 77};               // (0.3, 0.3, 0.3) opaque
inline constexpr Rgb kRingOverWhite{239, 191, 239};       // (0.75, 0, 0.75) at alpha 0.25
inline constexpr Rgb kSphereOverWhite{242, 242, 242};     // grey 0.9 at alpha 0.5
inline constexpr Rgb kDirectionOverWhite{255, 128, 255};  // (1, 0, 1) at alpha 0.5
inline constexpr Rgb kNormalOverWhite{128, 128, 255};     // (0, 0, 1) at alpha 0.5
inline constexpr Rgb kVelocityOverWhite{128, 255, 128};   // (0, 1, 0) at alpha 0.5

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, three bytes a pixel

    Rgb at(int x, int y) const;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool operator==(const Image&) const = default;
    // A binary PPM, for looking at a failure.
    void writePpm(const std::string& path) const;
};

// The largest of the three channel differences.
int colourDistance(Rgb a, Rgb b);

// The smallest colour distance to `want` among the pixels within `radius` (a square)
// of p; a large number when the square lies outside the image.
int nearestDistance(const Image& image, PixelPoint p, int radius, Rgb want);
// The largest colour distance to `want` in that square: 0 when all of it is `want`.
int farthestDistance(const Image& image, PixelPoint p, int radius, Rgb want);
bool hasColourNear(const Image& image, PixelPoint p, int radius, Rgb want, int tolerance = 6);

// How many pixels within `radius` (a square) of p have `want`.
int countNear(const Image& image, PixelPoint p, int radius, Rgb want, int tolerance = 6);

// Pixels of the whole image that satisfy `test`.
int countPixels(const Image& image, const std::function<bool(int x, int y, Rgb c)>& test);

}  // namespace visualiser_test
