// An integer rectangle (x1, y1)-(x2, y2) with ordered corners: x1 <= x2 and y1 <= y2
// always hold. How y is oriented is the caller's.
#pragma once

namespace cinder {

class Area {
public:
    constexpr Area() = default;
    // The corners in either order: of each pair the smaller becomes the first.
    Area(int x1, int y1, int x2, int y2);

    int getX1() const { return x1_; }
    int getY1() const { return y1_; }
    int getX2() const { return x2_; }
    int getY2() const { return y2_; }
    int getWidth() const { return x2_ - x1_; }
    int getHeight() const { return y2_ - y1_; }

    // A new area whose x edges are each clamped into [clip.x1, clip.x2] and whose y
    // edges into [clip.y1, clip.y2]. An area wholly outside gives zero width or height.
    Area getClipBy(const Area& clip) const;

    bool operator==(const Area&) const = default;

private:
    int x1_ = 0;
    int y1_ = 0;
    int x2_ = 0;
    int y2_ = 0;
};

}  // namespace cinder
