// Points on the figures that the visualiser draws, in the device's space, for probing
// where they land on screen.
#pragma once

#include <vector>

#include "HandPose.h"
#include "PixelProbe.h"
#include "SceneProjection.h"

namespace visualiser_test {

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// `count` points on the circle of that radius about `centre` in the plane spanned by
// the unit vectors e1 and e2.
std::vector<Vec> circlePoints(Vec centre, Vec e1, Vec e2, double radius, int count);

// Points along the segment from a to b, ends excluded.
std::vector<Vec> segmentPoints(Vec a, Vec b, int count);

// Of the points that are on screen, the share that has `colour` within `radius` pixels.
// Points off screen are left out; `onScreen` (when given) receives how many were on.
double shareNear(const Image& image, const SceneProjection& projection,
                 const std::vector<Vec>& points, Rgb colour, int radius = 3,
                 int* onScreen = nullptr, int tolerance = 8);

PixelPoint projectPoint(const SceneProjection& projection, Vec p);

}  // namespace visualiser_test
