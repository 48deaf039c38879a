// Proves on a real GL context that the kit's shapes put pixels where their geometry
// says (probe pixels under a pixel-unit projection or a kit camera), and that drawing
// leaves the GL state as it found it.
#include <ostream>
#include <string>
#include <vector>

#include "KitGlTest.h"
#include "cinder/Camera.h"
#include "cinder/gl/gl.h"

namespace gl = cinder::gl;
using cinder::ColorA;
using cinder::Vec2f;
using cinder::Vec3f;

namespace {

// A pixel offset from a shape's centre; the probe looks at that pixel only.
struct Probe {
    int dx;
    int dy;
};

class KitGlDrawTest : public KitGlTest {
protected:
    void SetUp() override {
        KitGlTest::SetUp();
        if (HasFatalFailure()) return;
        pixelProjection();
        gl::clear(ColorA(0, 0, 0, 1), true);
        gl::color(1, 1, 1, 1);
    }

    bool lit(int x, int y) const { return pixel(x, y)[0] > 128; }

    // Whether any pixel of the 3 x 3 block around (x, y) is lit: a thin line lands on
    // one of two neighbouring pixels depending on the rasteriser's rounding.
    bool litNear(int x, int y) const {
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                if (lit(x + i, y + j)) return true;
            }
        }
        return false;
    }

    int litCount() const {
        int n = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) n += lit(x, y);
        }
        return n;
    }
};

}  // namespace

TEST_F(KitGlDrawTest, StrokedCircleIsOneClosedLoopStartingOnPlusX) {
    // Four segments give the square through (r, 0), (0, r), (-r, 0), (0, -r) around
    // (32, 32): the closing edge back to (r, 0) is there, the circle's 45-degree
    // point is not.
    gl::drawStrokedCircle(Vec2f(32, 32), 20, 4);
    for (const Probe p : {Probe{20, 0}, Probe{0, 20}, Probe{-20, 0}, Probe{0, -20}, Probe{10, 10},
                          Probe{-10, 10}, Probe{-10, -10}, Probe{10, -10}}) {
        EXPECT_TRUE(litNear(32 + p.dx, 32 + p.dy)) << p.dx << ", " << p.dy;
    }
    EXPECT_FALSE(litNear(32 + 14, 32 + 14));
    EXPECT_FALSE(litNear(32, 32));  // a loop, not a fan

    gl::clear(ColorA(0, 0, 0, 1), true);
    gl::drawStrokedCircle(Vec2f(32, 32), 20, 64);
    EXPECT_TRUE(litNear(32 + 14, 32 + 14));
    EXPECT_FALSE(litNear(32 + 10, 32 + 10));
    EXPECT_FALSE(litNear(32, 32));
}

TEST_F(KitGlDrawTest, StrokedCircleFollowsTheModelViewAndLiesInItsXYPlane) {
    glTranslatef(10, 5, 0);
    glRotatef(90, 1, 0, 0);  // the circle's x-y plane now stands edge-on to the view
    gl::drawStrokedCircle(Vec2f(0, 0), 8, 16);
    // Seen edge-on, the loop is a line along x through (10, 5).
    EXPECT_TRUE(litNear(10 + 7, 5));
    EXPECT_TRUE(litNear(10 - 7, 5));
    EXPECT_FALSE(litNear(10, 5 + 5));
    EXPECT_FALSE(litNear(10, 5 - 5));
}

struct SphereCase {
    int segments;
    std::vector<Probe> inside;
    std::vector<Probe> outside;
};

void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.segments << " segments"; }

class KitGlSphereTest : public KitGlDrawTest, public testing::WithParamInterface<SphereCase> {};

TEST_P(KitGlSphereTest, OutlineSeenFromPlusZIsThePoleToPoleProfile) {
    // Radius 20 around the centre of pixel (32, 32). Seen along z, a sphere with
    // poles on y shows the profile of its bands: with 6 segments a hexagon with
    // corners at the poles (0, +-20) and at (+-17.3, +-10).
    gl::drawSphere(Vec3f(32.5f, 32.5f, 0), 20, GetParam().segments);
    for (const Probe p : GetParam().inside) {
        EXPECT_TRUE(lit(32 + p.dx, 32 + p.dy)) << "inside " << p.dx << ", " << p.dy;
    }
    for (const Probe p : GetParam().outside) {
        EXPECT_FALSE(lit(32 + p.dx, 32 + p.dy)) << "outside " << p.dx << ", " << p.dy;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Segments, KitGlSphereTest,
    testing::Values(
        // Poles on y: pointed at top and bottom, flat at the sides.
        SphereCase{6, {{0, 0}, {0, 18}, {0, -18}, {16, 0}, {-16, 0}}, {{18, 0}, {-18, 0}, {0, 21}}},
        // 16 segments: slices and bands of 22.5 degrees, nearly round.
        SphereCase{16,
                   {{0, 0}, {19, 0}, {-19, 0}, {0, 19}, {0, -19}, {13, 13}, {-13, -13}},
                   {{21, 0}, {0, 21}, {15, 15}, {-15, 15}}}),
    [](const testing::TestParamInfo<SphereCase>& p) { return std::to_string(p.param.segments); });

TEST_F(KitGlDrawTest, VectorIsALineThenAConeReachingHeadLengthBeyondTheEnd) {
    // Along +x at the middle of row 32: line from x 8 to 40, base of radius 6 at 40,
    // apex at 52.
    gl::drawVector(Vec3f(8, 32.5f, 0), Vec3f(40, 32.5f, 0), 12, 6);
    EXPECT_TRUE(lit(12, 32));
    EXPECT_TRUE(lit(30, 32));
    EXPECT_FALSE(lit(30, 35));  // only the line before the head
    EXPECT_TRUE(lit(41, 36));   // cone: half-height 5.25 at x 41.5
    EXPECT_TRUE(lit(41, 28));
    EXPECT_TRUE(lit(50, 32));  // half-height 0.75 at x 50.5
    EXPECT_FALSE(lit(41, 38));
    EXPECT_FALSE(lit(48, 36));  // half-height 1.75 at x 48.5
    EXPECT_FALSE(lit(53, 32));  // beyond the apex
    EXPECT_FALSE(lit(6, 32));   // before the start
}

TEST_F(KitGlDrawTest, VectorHeadPointsAlongAnyDirection) {
    // Diagonal, down and to the left, head length 14 and radius 5: seen from +z the
    // head is the triangle from the base (square to the line, through the end) to the
    // apex 14 beyond the end.
    const Vec3f end(30.5f, 30.5f, 0);
    const Vec3f along = Vec3f(-1, -1, 0).normalized(), across = Vec3f(1, -1, 0).normalized();
    gl::drawVector(Vec3f(50.5f, 50.5f, 0), end, 14, 5);
    const auto litAt = [&](float a, float b) {
        const Vec3f p = end + along * a + across * b;
        return lit(int(std::floor(p.x)), int(std::floor(p.y)));
    };
    EXPECT_TRUE(litAt(1.5f, 4));  // half-width 4.46 there
    EXPECT_TRUE(litAt(1.5f, -4));
    EXPECT_TRUE(litAt(12, 0));
    EXPECT_FALSE(litAt(16, 0));  // beyond the apex
    EXPECT_FALSE(litAt(7, 4));   // half-width 2.5 there
    EXPECT_FALSE(litAt(-3, 4));  // behind the base only the line
    EXPECT_TRUE(litAt(-10, 0));
}

TEST_F(KitGlDrawTest, VectorConeAndBaseDiscFaceOutward) {
    // With back faces culled, an arrow pointing at the viewer shows its cone and one
    // pointing away shows its base disc: each is only there if it is wound outward.
    glEnable(GL_CULL_FACE);
    gl::drawVector(Vec3f(16.5f, 32.5f, -30), Vec3f(16.5f, 32.5f, 0), 12, 6);  // toward +z
    gl::drawVector(Vec3f(48.5f, 32.5f, 30), Vec3f(48.5f, 32.5f, 0), 12, 6);   // away
    for (const int cx : {16, 48}) {
        EXPECT_TRUE(lit(cx + 4, 32)) << cx;
        EXPECT_TRUE(lit(cx, 32 - 4)) << cx;
        EXPECT_FALSE(lit(cx + 7, 32)) << cx;
    }
    glDisable(GL_CULL_FACE);
}

TEST_F(KitGlDrawTest, ZeroLengthVectorDrawsNoHeadAndPutsNoNaNInTheState) {
    const GlState before = readGlState();
    gl::drawVector(Vec3f(32, 32, 0), Vec3f(32, 32, 0), 12, 6);
    EXPECT_EQ(litCount(), 0);
    const GlState after = readGlState();
    expectSameGlState(after, before);
    for (const float v : after.modelview) EXPECT_TRUE(std::isfinite(v));
    for (const float v : after.color) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(KitGlDrawTest, DrawingLeavesTheGlStateAsItFoundIt) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0.9f, 0.9f, 0.9f, 0.5f);
    glTranslatef(1, 2, 3);
    const GlState before = readGlState();
    gl::drawSphere(Vec3f(10, 10, 0), 5, 16);
    gl::drawStrokedCircle(Vec2f(20, 20), 5, 16);
    gl::drawLine(Vec3f(0, 0, 0), Vec3f(10, 30, 0));
    gl::drawVector(Vec3f(0, 0, 0), Vec3f(30, 10, 5), 6, 3);
    expectSameGlState(readGlState(), before);
}

TEST_F(KitGlDrawTest, LineJoinsItsTwoPoints) {
    gl::drawLine(Vec3f(4, 60.5f, 0), Vec3f(60, 60.5f, 0));
    EXPECT_TRUE(lit(5, 60));
    EXPECT_TRUE(lit(58, 60));
    EXPECT_FALSE(lit(62, 60));
    EXPECT_FALSE(lit(30, 58));
}

TEST_F(KitGlDrawTest, FillCameraMapsPlaneZeroOntoPixels) {
    // The (w, h, fov) camera turns the plane z = 0 into pixel units, y up in GL's
    // window coordinates.
    gl::setMatrices(cinder::CameraPersp(kSize, kSize, 60));
    gl::drawSphere(Vec3f(8.5f, 55.5f, 0), 3, 16);
    EXPECT_TRUE(lit(8, 55));
    EXPECT_TRUE(lit(10, 55));
    EXPECT_FALSE(lit(55, 8));
    EXPECT_FALSE(lit(8, 8));
    EXPECT_FALSE(lit(14, 55));
    gl::drawSphere(Vec3f(55.5f, 8.5f, 0), 3, 16);
    EXPECT_TRUE(lit(55, 8));
}
