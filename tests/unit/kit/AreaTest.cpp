// Proves Area's corner ordering and its clipping against a view's bounds.
#include <gtest/gtest.h>

#include <ostream>

#include "cinder/Area.h"

using cinder::Area;

namespace cinder {
// Checks how Area orders its corners and clips against a 640 x 480 view, using fixed rectangles
// with known answers. The parameterized clip test compares whole areas, and a later test reads
// only the width and height of two of those results. This printer sits in namespace cinder so that
// GoogleTest finds it by argument-dependent lookup and a failure message shows the corner
// coordinates.
void PrintTo(const Area& a, std::ostream* os) {
    *os << "(" << a.getX1() << ", " << a.getY1() << ", " << a.getX2() << ", " << a.getY2() << ")";
}
}  // namespace cinder

TEST(AreaTest, CornersAreOrdered) {
    const Area a(10, 20, 5, 2);
    EXPECT_EQ(a.getX1(), 5);
    EXPECT_EQ(a.getY1(), 2);
    EXPECT_EQ(a.getX2(), 10);
    EXPECT_EQ(a.getY2(), 20);
    EXPECT_EQ(a.getWidth(), 5);
    EXPECT_EQ(a.getHeight(), 18);
    EXPECT_EQ(Area(0, 480, 640, 0), Area(0, 0, 640, 480));
    EXPECT_EQ(Area().getWidth(), 0);
}

struct ClipCase {
    Area requested;
    Area clipped;
};

class AreaClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(AreaClipTest, EachEdgeIsClampedIntoTheBounds) {
    const Area bounds(0, 0, 640, 480);
    const Area requested = GetParam().requested;
    EXPECT_EQ(requested.getClipBy(bounds), GetParam().clipped);
    EXPECT_EQ(requested, GetParam().requested);  // the requested area is left as it was
}

// Each coordinate is clamped by itself, so an area wholly outside collapses onto the nearest edge:
// x from 700 to 800 becomes 640 to 640, while y stays 10 to 20.
INSTANTIATE_TEST_SUITE_P(Cases, AreaClipTest,
                         testing::Values(ClipCase{{0, 0, 640, 480}, {0, 0, 640, 480}},
                                         ClipCase{{10, 20, 110, 70}, {10, 20, 110, 70}},
                                         ClipCase{{600, 400, 700, 500}, {600, 400, 640, 480}},
                                         ClipCase{{700, 10, 800, 20}, {640, 10, 640, 20}},
                                         ClipCase{{-50, -60, 10, 10}, {0, 0, 10, 10}},
                                         ClipCase{{-10, 500, 700, 900}, {0, 480, 640, 480}}));

TEST(AreaTest, ClippedSizes) {
    const Area bounds(0, 0, 640, 480);
    EXPECT_EQ(Area(600, 400, 700, 500).getClipBy(bounds).getWidth(), 40);
    EXPECT_EQ(Area(600, 400, 700, 500).getClipBy(bounds).getHeight(), 80);
    EXPECT_EQ(Area(700, 10, 800, 20).getClipBy(bounds).getWidth(), 0);
    EXPECT_EQ(Area(700, 10, 800, 20).getClipBy(bounds).getHeight(), 10);
}
