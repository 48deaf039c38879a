// Proves the kit's vectors and quaternions: vector arithmetic, and that a quaternion
// from two vectors is the shortest rotation, with the zero, opposite and parallel cases.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cinder/Quaternion.h"
#include "cinder/Vector.h"

using cinder::Quatf;
using cinder::Vec2f;
using cinder::Vec3f;

namespace {

// Checks vector arithmetic against hand-worked numbers, then quaternions built from an axis and
// angle or from two vectors. For the two-vector form, the axis and angle read back from the
// quaternion are fed to a separate rotation formula, which must carry the first direction onto the
// second. That formula uses the kit's own dot and cross products, which the vector tests cover.
constexpr float kPi = std::numbers::pi_v<float>;

// Rotates v by `angle` about the unit `axis` (Rodrigues), independently of the kit.
Vec3f rotateAbout(const Vec3f& v, const Vec3f& axis, float angle) {
    // The part of v along the axis stays as it is while the part square to it turns; this holds
    // only for an axis of length 1.
    return v * std::cos(angle) + axis.cross(v) * std::sin(angle) +
           axis * (axis.dot(v) * (1 - std::cos(angle)));
}

void expectNear(const Vec3f& actual, const Vec3f& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(VectorTest, ArithmeticDotCrossAndLength) {
    const Vec3f a(1, 2, 3), b(-4, 5, 0.5f);
    EXPECT_EQ(a + b, Vec3f(-3, 7, 3.5f));
    EXPECT_EQ(a - b, Vec3f(5, -3, 2.5f));
    EXPECT_EQ(a * 2.0f, Vec3f(2, 4, 6));
    EXPECT_EQ(2.0f * a, Vec3f(2, 4, 6));
    EXPECT_EQ(a / 2.0f, Vec3f(0.5f, 1, 1.5f));
    EXPECT_EQ(-a, Vec3f(-1, -2, -3));
    EXPECT_FLOAT_EQ(a.dot(b), 7.5f);
    EXPECT_EQ(Vec3f(1, 0, 0).cross(Vec3f(0, 1, 0)), Vec3f(0, 0, 1));  // right-handed
    // Works out to (-14, -12.5, 13).
    EXPECT_EQ(a.cross(b), Vec3f(2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4));
    EXPECT_FLOAT_EQ(Vec3f(3, 4, 12).length(), 13.0f);
    expectNear(Vec3f(3, 4, 12).normalized(), Vec3f(3 / 13.0f, 4 / 13.0f, 12 / 13.0f), 1e-7f);
    EXPECT_FLOAT_EQ(Vec2f(3, 4).length(), 5.0f);
    EXPECT_EQ(Vec2f::zero(), Vec2f(0, 0));
    EXPECT_EQ(Vec3f::zero(), Vec3f(0, 0, 0));
}

TEST(VectorTest, NormalizingZeroGivesZeroNotNaN) {
    // Dividing by a length of zero would give NaN, so the zero vector has to come back unchanged.
    EXPECT_EQ(Vec3f().normalized(), Vec3f());
    EXPECT_EQ(Vec2f().normalized(), Vec2f());
}

TEST(QuaternionTest, AxisAngleRoundTrips) {
    // The axis has length 2 on purpose: it must be normalized without altering the angle.
    const Quatf q(Vec3f(0, 0, 2), kPi / 3);
    EXPECT_NEAR(q.getAngle(), kPi / 3, 1e-6f);
    expectNear(q.getAxis(), Vec3f(0, 0, 1), 1e-6f);
    EXPECT_FLOAT_EQ(Quatf().getAngle(), 0.0f);
}

struct FromToCase {
    const char* name;
    Vec3f from;
    Vec3f to;
    float angle;  // expected angle in radians
};

class QuaternionFromToTest : public testing::TestWithParam<FromToCase> {};

TEST_P(QuaternionFromToTest, TurnsFromOntoToByTheAngleBetween) {
    const FromToCase& c = GetParam();
    const Quatf q(c.from, c.to);
    EXPECT_NEAR(q.getAngle(), c.angle, 2e-6f);
    // Checked before the branch below, so even a quaternion without rotation must report an axis
    // of length 1, not zero.
    EXPECT_NEAR(q.getAxis().length(), 1.0f, 1e-6f);
    if (c.angle == 0) {  // no rotation: zero inputs, or already parallel
        EXPECT_EQ(q.w, 1.0f);
        EXPECT_EQ(q.v, Vec3f());
        // Without a rotation the axis is arbitrary and need not be square to the inputs, so the
        // checks below do not apply.
        return;
    }
    // The shortest rotation turns about an axis square to both vectors.
    EXPECT_NEAR(q.getAxis().dot(c.from.normalized()), 0.0f, 1e-6f);
    EXPECT_NEAR(q.getAxis().dot(c.to.normalized()), 0.0f, 1e-6f);
    // Both vectors are normalized because a rotation keeps length, and the inputs may differ in
    // it, as (3, 0, 0) and (0, 0, -2) do.
    expectNear(rotateAbout(c.from.normalized(), q.getAxis(), q.getAngle()), c.to.normalized(),
               2e-6f);
}

// Zero inputs expect no rotation. For exactly opposite vectors the cross product is zero and gives
// no axis, though any axis square to them will do, so the test checks squareness rather than one
// fixed axis. The nearly opposite pair is 0.001 radians short of a half turn, where the cross
// product is tiny but still usable.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuaternionFromToTest,
    testing::Values(
        FromToCase{"xToY", {1, 0, 0}, {0, 1, 0}, kPi / 2},
        FromToCase{"nonUnitLengths", {3, 0, 0}, {0, 0, -2}, kPi / 2},
        FromToCase{"palmAboveDeviceToForward", {0, 200, 0}, {0, 0, -1}, kPi / 2},
        FromToCase{"general",
                   {1, 2, 3},
                   {-2, 0.5f, 1},
                   std::acos(Vec3f(1, 2, 3).normalized().dot(Vec3f(-2, 0.5f, 1).normalized()))},
        FromToCase{"zeroFrom", {0, 0, 0}, {1, 0, 0}, 0},
        FromToCase{"zeroTo", {0, 4, 0}, {0, 0, 0}, 0},
        FromToCase{"bothZero", {0, 0, 0}, {0, 0, 0}, 0},
        FromToCase{"parallel", {1, 2, 3}, {2, 4, 6}, 0},
        FromToCase{"oppositeX", {1, 0, 0}, {-1, 0, 0}, kPi},
        FromToCase{"oppositeZ", {0, 0, 5}, {0, 0, -1}, kPi},
        FromToCase{"oppositeGeneral", {1, 2, 3}, {-2, -4, -6}, kPi},
        FromToCase{"nearlyOpposite", {1, 0, 0}, {-1, 1e-3f, 0}, kPi - 1e-3f}),
    [](const testing::TestParamInfo<FromToCase>& p) { return std::string(p.param.name); });

TEST(QuaternionTest, OppositeOfPalmPositionIsAHalfTurnSquareToIt) {
    const Vec3f palm(0, 200, 0);
    const Quatf q(palm, -palm);
    EXPECT_NEAR(q.getAngle(), kPi, 1e-6f);
    // Any axis in the x-z plane passes, since a half turn about each of them reverses the y
    // direction.
    EXPECT_NEAR(q.getAxis().dot(Vec3f(0, 1, 0)), 0.0f, 1e-7f);
}
