// Where a point of the device's space lands in the visualiser's window, worked out
// here from the camera's stated values (field of view 60, eye (0, 93.75, 250), target
// (0, 250, 0), world up +y) with textbook look-at and perspective math, not the kit's.
#pragma once

namespace visualiser_test {

// Window pixels: x to the right from the left edge, y down from the top edge.
struct PixelPoint {
    double x = 0;
    double y = 0;
};

class SceneProjection {
public:
    SceneProjection(int width, int height) : width_(width), height_(height) {}

    PixelPoint project(double x, double y, double z) const;
    // Whether the point lies in front of the eye and inside the window, with a margin.
    bool visible(double x, double y, double z, double margin = 0) const;

private:
    int width_;
    int height_;
};

}  // namespace visualiser_test
