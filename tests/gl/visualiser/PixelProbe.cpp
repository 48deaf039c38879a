// Pixel probes for the visualiser's pictures.
#include "PixelProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace visualiser_test {

// Does no bounds check, so callers test contains() first. In an image 800 wide, pixel (2, 1)
// starts at byte (1 * 800 + 2) * 3 = 2406.
Rgb Image::at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Binary mode keeps pixel bytes that equal a newline from being translated on some platforms. The
// rows go out as stored, because the format also wants the top row first.
void Image::writePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

// The channels are ints, so a difference can go negative before abs. kBodyGrey against kBlack
// gives 77.
int colourDistance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int nearestDistance(const Image& image, PixelPoint p, int radius, Rgb want) {
    // Floor, not a plain cast, which would round -0.5 to 0 and pull a point just outside the left
    // edge into the image.
    const int cx = int(std::floor(p.x));
    const int cy = int(std::floor(p.y));
    // Larger than 255, the greatest distance two 8-bit colours can have, so a square with no pixel
    // in the image fails a tolerance such as the default 6.
    int best = 1000;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.contains(x, y)) best = std::min(best, colourDistance(image.at(x, y), want));
        }
    }
    return best;
}

int farthestDistance(const Image& image, PixelPoint p, int radius, Rgb want) {
    const int cx = int(std::floor(p.x));
    const int cy = int(std::floor(p.y));
    // Pixels outside the image are skipped, so a square wholly outside also gives 0, the same
    // result as a full match.
    int worst = 0;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.contains(x, y)) worst = std::max(worst, colourDistance(image.at(x, y), want));
        }
    }
    return worst;
}

bool hasColourNear(const Image& image, PixelPoint p, int radius, Rgb want, int tolerance) {
    return nearestDistance(image, p, radius, want) <= tolerance;
}

int countNear(const Image& image, PixelPoint p, int radius, Rgb want, int tolerance) {
    const int cx = int(std::floor(p.x));
    const int cy = int(std::floor(p.y));
    int n = 0;
    // The square has 2 * radius + 1 pixels a side, so radius 3 gives a count of at most 49, and
    // less where it crosses the image's edge.
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.contains(x, y) && colourDistance(image.at(x, y), want) <= tolerance) ++n;
        }
    }
    return n;
}

int countPixels(const Image& image, const std::function<bool(int x, int y, Rgb c)>& test) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (test(x, y, image.at(x, y))) ++n;
        }
    }
    return n;
}

}  // namespace visualiser_test
