// The visualiser camera's projection, independent of the kit.
#include "SceneProjection.h"

#include <cmath>

namespace visualiser_test {

namespace {

struct V {
    double x, y, z;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector must not have zero length, or the division gives NaN.
V unit(V a) {
    const double n = std::sqrt(dot(a, a));
    return {a.x / n, a.y / n, a.z / n};
}

const V kEye{0, 93.75, 250};
const V kTarget{0, 250, 0};
const V kUp{0, 1, 0};

// Eye-space coordinates: s to the right, u up, depth along the view direction.
void toEye(V p, double& right, double& up, double& depth) {
    const V f = unit(sub(kTarget, kEye));
    // f leans upward, about (0, 0.53, -0.848), so its cross product with kUp is only 0.848 long
    // and needs scaling to (1, 0, 0). u needs none, since s and f are perpendicular unit vectors.
    const V s = unit(cross(f, kUp));
    const V u = cross(s, f);
    const V d = sub(p, kEye);
    right = dot(s, d);
    up = dot(u, d);
    depth = dot(f, d);
}

}  // namespace

PixelPoint SceneProjection::project(double x, double y, double z) const {
    double right, up, depth;
    toEye({x, y, z}, right, up, depth);
    // 30 degrees is half the vertical field of view. The aspect ratio then scales only x, so a
    // wider window shows more at the sides and the same height.
    const double g = 1.0 / std::tan(30.0 * M_PI / 180.0);
    const double aspect = double(width_) / double(height_);
    const double ndcX = g / aspect * right / depth;
    const double ndcY = g * up / depth;
    // Maps -1..1 to pixels and flips y, since ndcY = 1 is the top edge. The target lands at the
    // centre, (400, 300) in an 800 by 600 window.
    return {(ndcX + 1) / 2 * width_, height_ - (ndcY + 1) / 2 * height_};
}

bool SceneProjection::visible(double x, double y, double z, double margin) const {
    double right, up, depth;
    toEye({x, y, z}, right, up, depth);
    // This must come before project(), which divides by depth: a point behind the eye would come
    // out mirrored and could seem to be inside the window. 0.01 is also the camera's near clip
    // distance.
    if (depth <= 0.01) return false;
    const PixelPoint p = project(x, y, z);
    return p.x >= margin && p.y >= margin && p.x < width_ - margin && p.y < height_ - margin;
}

}  // namespace visualiser_test
