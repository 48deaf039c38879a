// Points on the visualiser's figures.
#include "SceneGeometry.h"

#include <cmath>

namespace visualiser_test {

std::vector<Vec> circlePoints(Vec centre, Vec e1, Vec e2, double radius, int count) {
    std::vector<Vec> points;
    for (int i = 0; i < count; ++i) {
        // i stops before count, so the starting point is not repeated: a count of 4 gives the
        // directions e1, e2, -e1 and -e2.
        const double a = 2 * M_PI * i / count;
        points.push_back(centre + e1 * (radius * std::cos(a)) + e2 * (radius * std::sin(a)));
    }
    return points;
}

std::vector<Vec> segmentPoints(Vec a, Vec b, int count) {
    std::vector<Vec> points;
    // Dividing by count + 1 keeps both ends out: a count of 3 gives the points at 1/4, 1/2 and 3/4
    // of the way.
    for (int i = 1; i <= count; ++i) points.push_back(a + (b - a) * (double(i) / (count + 1)));
    return points;
}

PixelPoint projectPoint(const SceneProjection& projection, Vec p) {
    return projection.project(p.x, p.y, p.z);
}

double shareNear(const Image& image, const SceneProjection& projection,
                 const std::vector<Vec>& points, Rgb colour, int radius, int* onScreen,
                 int tolerance) {
    int on = 0;
    int hits = 0;
    for (const Vec& p : points) {
        // The margin keeps the whole probed square inside the window: with radius 3, x is at least
        // 4, so the leftmost pixel read is 1. The image must have the size the projection was made
        // with.
        if (!projection.visible(p.x, p.y, p.z, radius + 1)) continue;
        ++on;
        if (hasColourNear(image, projectPoint(projection, p), radius, colour, tolerance)) ++hits;
    }
    if (onScreen) *onScreen = on;
    // With no point on screen the share is 0 instead of a division by zero; onScreen tells that
    // case from a real miss.
    return on == 0 ? 0.0 : double(hits) / on;
}

}  // namespace visualiser_test
