// Proves the cameras' placement and matrices: the (w, h, fov) camera fills the plane
// z = 0 exactly, lookAt keeps the world up, the aspect ratio changes alone, and the
// holder keeps a copy of its current camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cinder/Camera.h"
#include "cinder/MayaCamUI.h"

using cinder::CameraPersp;
using cinder::Vec3f;

namespace {

// Builds cameras from known sizes and angles and compares their placement, clip distances and
// matrices with values worked out by hand. The geometric tests send world points through
// projection and model-view into window pixels, so an error in either matrix shows up as a shifted
// point. Float results that go through trigonometry or a square root get a tolerance, while values
// that should pass through untouched are mostly compared exactly. The last test changes a camera
// after handing it to the holder, to show that the two are independent.
void expectNear(const Vec3f& actual, const Vec3f& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Where a world point lands in a w x h viewport, in GL window coordinates (y up);
// z is the window depth in [0, 1].
Vec3f toWindow(const cinder::Camera& cam, const Vec3f& p, float w, float h) {
    // The model-view matrix stands on the right because the right-hand factor acts first: world to
    // eye space, then eye to clip space. transformPoint also divides by w, so the result is
    // already in normalized device coordinates.
    const Vec3f ndc = (cam.getProjectionMatrix() * cam.getModelViewMatrix()).transformPoint(p);
    // Maps -1..1 onto 0..w, 0..h and 0..1; an x of 0 in a 640 wide view gives 320.
    return Vec3f((ndc.x + 1) / 2 * w, (ndc.y + 1) / 2 * h, (ndc.z + 1) / 2);
}

}  // namespace

struct FillCase {
    int w;
    int h;
    float fov;
    // Half the height over the tangent of half the vertical angle: for h = 480 and fov = 60 that
    // is 240 / tan(30 degrees) = 415.6922.
    float distance;  // expected eye distance from z = 0
};

class CameraFillTest : public testing::TestWithParam<FillCase> {};

TEST_P(CameraFillTest, PlaneZeroFillsTheView) {
    const FillCase c = GetParam();
    const CameraPersp cam(c.w, c.h, c.fov);
    const float w = float(c.w), h = float(c.h);
    expectNear(cam.getEyePoint(), Vec3f(w / 2, h / 2, c.distance), 1e-2f);
    expectNear(cam.getViewDirection(), Vec3f(0, 0, -1), 1e-7f);
    EXPECT_EQ(cam.getWorldUp(), Vec3f(0, 1, 0));
    EXPECT_EQ(cam.getFov(), c.fov);
    EXPECT_EQ(cam.getAspectRatio(), w / h);  // the single-precision quotient
    EXPECT_NEAR(cam.getNearClip(), c.distance / 10, 1e-3f);
    EXPECT_NEAR(cam.getFarClip(), c.distance * 10, 1e-1f);
    // When the plane z = 0 fills the view, a world x and y on it equal the window x and y, so each
    // point serves as its own expected value. The four corners catch a wrong scale and the centre
    // a wrong offset.
    for (const Vec3f corner :
         {Vec3f(0, 0, 0), Vec3f(w, h, 0), Vec3f(w / 2, h / 2, 0), Vec3f(w, 0, 0), Vec3f(0, h, 0)}) {
        const Vec3f win = toWindow(cam, corner, w, h);
        EXPECT_NEAR(win.x, corner.x, 2e-3f);
        EXPECT_NEAR(win.y, corner.y, 2e-3f);
        // A depth strictly inside 0..1 shows that the plane lies between the near and far clips
        // and would not be cut away.
        EXPECT_GT(win.z, 0.0f);
        EXPECT_LT(win.z, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraFillTest,
                         testing::Values(FillCase{640, 480, 60, 415.6922f},
                                         FillCase{800, 600, 60, 519.6152f},
                                         FillCase{300, 900, 35, 1427.2177f}));

TEST(CameraTest, FillCameraOfSpecimenSize) {
    const CameraPersp cam(640, 480, 60);
    EXPECT_NEAR(cam.getEyePoint().z, 415.69f, 0.01f);
    EXPECT_NEAR(cam.getNearClip(), 41.57f, 0.01f);
    EXPECT_NEAR(cam.getFarClip(), 4156.9f, 0.1f);
    EXPECT_EQ(cam.getAspectRatio(), 1.3333334f);
}

TEST(CameraTest, ProjectionIsTheSymmetricFrustumInColumnOrder) {
    const CameraPersp cam(640, 480, 60, 0.01f, 1000);
    EXPECT_EQ(cam.getAspectRatio(), 640.0f / 480.0f);
    EXPECT_EQ(cam.getNearClip(), 0.01f);
    EXPECT_EQ(cam.getFarClip(), 1000.0f);
    // The reference is worked out in double, apart from the camera's floats. f is the cotangent of
    // half the fov, about 1.73205; the fov is vertical, so m[5] is f itself and m[0] is f divided
    // by the aspect, about 1.29904. With an index of column * 4 + row, m[14] is row 2 of column 3.
    const double f = 1 / std::tan(30 * M_PI / 180), n = 0.01, fa = 1000;
    const cinder::Matrix44f projection = cam.getProjectionMatrix();
    const float* m = projection.data();
    EXPECT_NEAR(m[0], f / (640.0 / 480.0), 1e-5);
    EXPECT_NEAR(m[5], f, 1e-5);
    EXPECT_NEAR(m[10], (fa + n) / (n - fa), 1e-6);
    EXPECT_EQ(m[11], -1.0f);  // row 3 of column 2: the perspective divide by -z
    EXPECT_NEAR(m[14], 2 * fa * n / (n - fa), 1e-6);
    EXPECT_EQ(m[15], 0.0f);
    EXPECT_EQ(m[8], 0.0f);  // no lens shift
    EXPECT_EQ(m[9], 0.0f);
}

TEST(CameraTest, LookAtKeepsWorldUp) {
    CameraPersp cam(640, 480, 60, 0.01f, 1000);
    const Vec3f eye(0, 93.75f, 250), target(0, 250, 0);
    cam.lookAt(eye, target);
    EXPECT_EQ(cam.getEyePoint(), eye);
    // target - eye is (0, 156.25, -250) with length about 294.8, which gives 0.530 and -0.848
    // after division.
    expectNear(cam.getViewDirection(), Vec3f(0, 0.530f, -0.848f), 1e-3f);
    expectNear(cam.getViewDirection(), (target - eye).normalized(), 1e-7f);
    EXPECT_EQ(cam.getWorldUp(), Vec3f(0, 1, 0));
    // Eye space: the eye at the origin, the target straight down -z, world up in the
    // y-z plane leaning toward +y.
    const cinder::Matrix44f mv = cam.getModelViewMatrix();
    expectNear(mv.transformPoint(eye), Vec3f(0, 0, 0), 1e-4f);
    expectNear(mv.transformPoint(target), Vec3f(0, 0, -(target - eye).length()), 1e-3f);
    const Vec3f up = mv.transformVec(Vec3f(0, 1, 0));
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    // The camera is pitched up, so only the cosine of the pitch, about 0.848, is left of world up
    // along the eye's y axis.
    EXPECT_GT(up.y, 0.8f);
    // The target lies on the viewing axis, so it must land in the middle of the window whatever
    // its distance.
    const Vec3f win = toWindow(cam, target, 640, 480);
    EXPECT_NEAR(win.x, 320.0f, 1e-3f);
    EXPECT_NEAR(win.y, 240.0f, 1e-3f);
}

TEST(CameraTest, LookAtItsOwnEyeKeepsTheViewDirection) {
    CameraPersp cam(640, 480, 60, 0.01f, 1000);
    // Turns the camera to +x first, away from the default -z, so that the check below can tell a
    // kept direction from a reset one.
    cam.lookAt(Vec3f(0, 0, 10), Vec3f(10, 0, 10));
    // Eye and target coincide, so their difference is zero and gives no direction to normalize;
    // the earlier one has to survive.
    cam.lookAt(Vec3f(1, 2, 3), Vec3f(1, 2, 3));
    EXPECT_EQ(cam.getEyePoint(), Vec3f(1, 2, 3));
    EXPECT_EQ(cam.getViewDirection(), Vec3f(1, 0, 0));
}

TEST(CameraTest, SetAspectRatioChangesOnlyTheAspect) {
    CameraPersp cam(640, 480, 60, 0.01f, 1000);
    cam.lookAt(Vec3f(0, 93.75f, 250), Vec3f(0, 250, 0));
    CameraPersp resized = cam;
    resized.setAspectRatio(2.0f);
    EXPECT_EQ(resized.getAspectRatio(), 2.0f);
    EXPECT_EQ(resized.getEyePoint(), cam.getEyePoint());
    EXPECT_EQ(resized.getViewDirection(), cam.getViewDirection());
    EXPECT_EQ(resized.getWorldUp(), cam.getWorldUp());
    EXPECT_EQ(resized.getFov(), cam.getFov());
    EXPECT_EQ(resized.getNearClip(), cam.getNearClip());
    EXPECT_EQ(resized.getFarClip(), cam.getFarClip());
    EXPECT_EQ(resized.getModelViewMatrix(), cam.getModelViewMatrix());
    // Only the horizontal scale depends on the aspect: going from 4/3 to 2 multiplies m[0] by 2/3,
    // from about 1.299 to 0.866. m[5] holds the vertical scale and must stay bit for bit the same.
    EXPECT_NEAR(resized.getProjectionMatrix().data()[0],
                cam.getProjectionMatrix().data()[0] * (640.0f / 480.0f) / 2.0f, 1e-6f);
    EXPECT_EQ(resized.getProjectionMatrix().data()[5], cam.getProjectionMatrix().data()[5]);
}

TEST(CameraTest, ZeroHeightGivesAnInfiniteOrNaNAspectUnchanged) {
    EXPECT_EQ(CameraPersp(640, 0, 60, 0.01f, 1000).getAspectRatio(),
              std::numeric_limits<float>::infinity());
    // 0 / 0 is NaN, which compares unequal even to itself, so this needs isnan rather than
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(CameraPersp(0, 0, 60, 0.01f, 1000).getAspectRatio()));
    EXPECT_EQ(CameraPersp(640, 0, 60).getAspectRatio(), std::numeric_limits<float>::infinity());
    CameraPersp cam;
    cam.setAspectRatio(std::numeric_limits<float>::infinity());
    EXPECT_EQ(cam.getAspectRatio(), std::numeric_limits<float>::infinity());
}

TEST(CameraTest, DefaultCameraLooksAtTheOriginFromPlusZ) {
    const CameraPersp cam;
    EXPECT_EQ(cam.getEyePoint(), Vec3f(0, 0, 5));
    EXPECT_EQ(cam.getViewDirection(), Vec3f(0, 0, -1));
    EXPECT_EQ(cam.getWorldUp(), Vec3f(0, 1, 0));
    EXPECT_EQ(cam.getFov(), 35.0f);
    EXPECT_EQ(cam.getAspectRatio(), 640.0f / 480.0f);
    EXPECT_EQ(cam.getNearClip(), 0.1f);
    EXPECT_EQ(cam.getFarClip(), 1000.0f);
    const Vec3f win = toWindow(cam, Vec3f(0, 0, 0), 640, 480);
    EXPECT_NEAR(win.x, 320.0f, 1e-3f);
    EXPECT_NEAR(win.y, 240.0f, 1e-3f);
}

TEST(MayaCamUITest, HoldsACopyOfTheCurrentCamera) {
    cinder::MayaCamUI holder;
    EXPECT_EQ(holder.getCamera().getEyePoint(), CameraPersp().getEyePoint());
    CameraPersp cam(640, 480, 60, 0.01f, 1000);
    cam.lookAt(Vec3f(0, 93.75f, 250), Vec3f(0, 250, 0));
    holder.setCurrentCam(cam);
    // Changes the caller's camera after the hand-over; a holder that kept a reference would now
    // report 9 instead of 4/3.
    cam.setAspectRatio(9.0f);
    EXPECT_EQ(holder.getCamera().getAspectRatio(), 640.0f / 480.0f);
    EXPECT_EQ(holder.getCamera().getEyePoint(), Vec3f(0, 93.75f, 250));
    // Rebuilds the camera from the same inputs and demands an exactly equal matrix, so the holder
    // must carry over the orientation as well as the eye point.
    EXPECT_EQ(holder.getCamera().getModelViewMatrix(), [&] {
        CameraPersp fresh(640, 480, 60, 0.01f, 1000);
        fresh.lookAt(Vec3f(0, 93.75f, 250), Vec3f(0, 250, 0));
        return fresh.getModelViewMatrix();
    }());
}
