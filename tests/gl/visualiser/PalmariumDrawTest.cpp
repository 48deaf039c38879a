// Proves what Palmarium's draw shows for known frames, read back from a real GL context:
// the white clear alone without hands, each figure of a hand and its fingers where the
// camera puts it and in its colour, hands in list order, the four palm rings in their
// plane, and the same picture for the same frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "SceneGeometry.h"
#include "TestFrames.h"
#include "VisualiserWindow.h"

using namespace visualiser_test;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The tip circle of a finger: radius the finger's width, parallel to the x-y plane.
std::vector<Vec> tipCircle(const FingerPose& finger) {
    return circlePoints(finger.tipPosition, {1, 0, 0}, {0, 1, 0}, finger.width, 48);
}

bool isNeutralGrey(Rgb c, int low, int high) {
    return colourDistance(c, {c.r, c.r, c.r}) <= 2 && c.r >= low && c.r <= high;
}

class PalmariumDrawTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        noService_ = new NoService;
        window_ = new VisualiserWindow(kWidth, kHeight);
        window_->display();  // the first display runs setup
        ASSERT_TRUE(window_->view().setupHasRun());
    }
    static void TearDownTestSuite() {
        delete window_;
        delete noService_;
    }

    void TearDown() override {
        if (HasFailure() && last_.width > 0) {
            const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
            last_.writePpm(std::string(HANDSCOPE_BINARY_DIR) + "/visualiser-" + name + ".ppm");
        }
    }

    // Fills the back buffer with another colour first, so that a draw that leaves it
    // alone cannot pass for a white clear.
    Image draw(const std::optional<FramePose>& pose) {
        window_->view().setFrame(pose ? makeFrame(*pose) : nullptr);
        window_->view().openGLContext()->makeCurrentContext();
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        last_ = window_->drawAndRead();
        return last_;
    }

    const SceneProjection projection_{kWidth, kHeight};
    Image last_;
    static NoService* noService_;
    static VisualiserWindow* window_;
};

NoService* PalmariumDrawTest::noService_ = nullptr;
VisualiserWindow* PalmariumDrawTest::window_ = nullptr;

TEST_F(PalmariumDrawTest, WithoutHandsOnlyTheWhiteClearIsShown) {
    const FramePose noHands;
    for (const std::optional<FramePose>& pose :
         {std::optional<FramePose>(), std::optional(noHands)}) {
        const Image image = draw(pose);
        EXPECT_EQ(countPixels(image, [](int, int, Rgb c) { return c != kWhite; }), 0)
            << (pose ? "frame without hands" : "no frame");
    }
}

TEST_F(PalmariumDrawTest, OneHandsFiguresLandWhereTheCameraPutsThem) {
    const HandPose hand = sampleHand();
    const Image image = draw(FramePose{.hands = {hand}});
    const FingerPose& tool = hand.fingers[0];
    const FingerPose& finger = hand.fingers[1];

    // The tip circles: opaque red for the tool, opaque black for the finger, of radius
    // the finger's width.
    EXPECT_GE(shareNear(image, projection_, tipCircle(tool), kToolRed), 0.9);
    EXPECT_GE(shareNear(image, projection_, tipCircle(finger), kBlack), 0.9);
    // A circle of half the radius would not be there.
    FingerPose halfTool = tool;
    halfTool.width /= 2;
    EXPECT_LE(shareNear(image, projection_, tipCircle(halfTool), kToolRed, 1), 0.1);

    // Red and black appear nowhere but on those circles.
    auto within = [&](const FingerPose& f, int x, int y) {
        const PixelPoint c = projectPoint(projection_, f.tipPosition);
        const PixelPoint edge = projectPoint(projection_, f.tipPosition + Vec{f.width, 0, 0});
        const double r = edge.x - c.x + 4;
        return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r;
    };
    EXPECT_EQ(countPixels(image,
                          [&](int x, int y, Rgb c) {
                              return colourDistance(c, kToolRed) <= 8 && !within(tool, x, y);
                          }),
              0);
    EXPECT_EQ(countPixels(image,
                          [&](int x, int y, Rgb c) {
                              return colourDistance(c, kBlack) <= 8 && !within(finger, x, y);
                          }),
              0);

    // The body lines run from the tip back along the direction, the finger's length.
    for (const FingerPose& f : hand.fingers) {
        const Vec base = f.tipPosition - f.direction * f.length;
        // The part inside the tip circle is covered by the circle's own arrow and line.
        EXPECT_GE(shareNear(image, projection_, segmentPoints(base, base + f.direction * 25, 8),
                            kBodyGrey, 2),
                  0.9);
    }

    // The sphere's translucent wire mesh lies within its outline and nowhere else.
    const PixelPoint centre = projectPoint(projection_, hand.sphereCenter);
    const double outline =
        projectPoint(projection_, hand.sphereCenter + Vec{hand.sphereRadius, 0, 0}).x - centre.x;
    auto inSphere = [&](int x, int y, double slack) {
        return (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) <=
               (outline + slack) * (outline + slack);
    };
    const int meshInside = countPixels(image, [&](int x, int y, Rgb c) {
        return inSphere(x, y, 0) && colourDistance(c, kSphereOverWhite) <= 3;
    });
    EXPECT_GT(meshInside, 200);
    // A mesh, not a surface: most of the outline's inside is still white, and the palm
    // rings within the sphere show through (the largest lies on its equator, which
    // hides it where the two coincide).
    const int whiteInside =
        countPixels(image, [&](int x, int y, Rgb c) { return inSphere(x, y, 0) && c == kWhite; });
    EXPECT_GT(whiteInside, int(0.3 * M_PI * outline * outline));
    EXPECT_GE(
        shareNear(image, projection_,
                  circlePoints(hand.palmPosition, {1, 0, 0}, {0, 0, 1}, hand.sphereRadius / 2, 32),
                  kRingOverWhite),
        0.5);
    EXPECT_EQ(
        countPixels(image, [&](int x, int y,
                               Rgb c) { return !inSphere(x, y, 6) && isNeutralGrey(c, 200, 250); }),
        0);

    // Between the figures the background stays white.
    for (const Vec p : {Vec{-50, 320, 0}, Vec{50, 320, 0}, Vec{170, 200, 0}, Vec{-170, 200, 0}}) {
        EXPECT_EQ(farthestDistance(image, projectPoint(projection_, p), 3, kWhite), 0)
            << p.x << " " << p.y << " " << p.z;
    }
}

// Arrows across the view, where their lengths are not foreshortened: the hand's
// direction and palm normal 30 long, the palm velocity 0.05 of its value, each with a
// head 6 long beyond its end; and a finger of length 0 still gets its tip circle and
// velocity arrow.
TEST_F(PalmariumDrawTest, ArrowsHaveTheirLengthsAndHeads) {
    HandPose hand;
    hand.sphereRadius = 5;  // small rings about the palm, in the x-y plane
    hand.direction = {1, 0, 0};
    hand.palmNormal = {-1, 0, 0};
    hand.palmPosition = {0, 250, 0};
    hand.palmVelocity = {0, 400, 0};  // 20 long
    hand.sphereCenter = {0, -5000, 0};
    hand.fingers.push_back({.tool = false,
                            .length = 0,
                            .width = 8,
                            .direction = {0, 1, 0},
                            .tipPosition = {-100, 200, 0},
                            .tipVelocity = {400, 0, 0}});
    const Image image = draw(FramePose{.hands = {hand}});
    const Vec palm = hand.palmPosition;
    const Vec tip = hand.fingers[0].tipPosition;
    auto at = [&](Vec p) { return projectPoint(projection_, p); };

    struct Arrow {
        const char* name;
        Vec start;
        Vec unit;       // along the arrow
        double length;  // of its line
        Rgb colour;
    };
    const Arrow arrows[] = {
        {"direction", palm, {1, 0, 0}, 30, kDirectionOverWhite},
        {"normal", palm, {-1, 0, 0}, 30, kNormalOverWhite},
        {"palm velocity", palm, {0, 1, 0}, 20, kVelocityOverWhite},
        {"tip velocity", tip, {1, 0, 0}, 20, kVelocityOverWhite},
    };
    for (const Arrow& a : arrows) {
        // The line runs to the end; the solid head fills its 6 beyond (more pixels than
        // a line through the probe's 7 x 7 square has), and nothing of the arrow's colour
        // lies further out.
        EXPECT_TRUE(hasColourNear(image, at(a.start + a.unit * (a.length * 0.6)), 2, a.colour))
            << a.name;
        EXPECT_GE(countNear(image, at(a.start + a.unit * (a.length + 2.5)), 3, a.colour), 11)
            << a.name;
        EXPECT_EQ(countNear(image, at(a.start + a.unit * (a.length + 11)), 3, a.colour), 0)
            << a.name;
    }
    EXPECT_GE(shareNear(image, projection_, tipCircle(hand.fingers[0]), kBlack), 0.9);
}

// Two hands whose first fingers coincide: the figure drawn first keeps its pixels,
// since the second fails the depth test there. Only the first hand's finger is a tool;
// the second hand also has a finger of its own elsewhere.
TEST_F(PalmariumDrawTest, HandsAreDrawnInListOrder) {
    HandPose first = sampleHand();
    first.fingers.resize(1);  // the tool
    HandPose second = first;
    second.fingers[0].tool = false;
    FingerPose own = second.fingers[0];
    own.tipPosition = {100, 250, 0};
    second.fingers.push_back(own);

    const Image inOrder = draw(FramePose{.hands = {first, second}});
    EXPECT_GE(shareNear(inOrder, projection_, tipCircle(first.fingers[0]), kToolRed), 0.9);
    EXPECT_GE(shareNear(inOrder, projection_, tipCircle(own), kBlack), 0.9);

    const Image reversed = draw(FramePose{.hands = {second, first}});
    EXPECT_GE(shareNear(reversed, projection_, tipCircle(first.fingers[0]), kBlack), 0.9);
    EXPECT_LE(shareNear(reversed, projection_, tipCircle(first.fingers[0]), kToolRed), 0.1);
    EXPECT_GE(shareNear(reversed, projection_, tipCircle(own), kBlack), 0.9);
}

TEST_F(PalmariumDrawTest, SameFrameDrawnTwiceGivesTheSamePicture) {
    const FramePose pose{.hands = {sampleHand()}};
    const Image once = draw(pose);
    const Image again = draw(pose);
    EXPECT_GT(countPixels(once, [](int, int, Rgb c) { return c != kWhite; }), 1000);
    EXPECT_TRUE(once == again);
}

// The four palm rings of a hand without fingers, in the plane that the turn from the
// palm position onto the hand direction gives the x-y plane.
struct RingCase {
    const char* name;
    Vec palmPosition;
    Vec direction;
    Vec palmNormal;
    Vec palmVelocity;
    double sphereRadius;
    // Points of a ring of radius 1 about the palm, in the rings' plane.
    std::vector<Vec> inPlane;
    // Offsets from the palm where a ring in another plane would show, and this one
    // does not (none: not asked).
    std::vector<Vec> offPlane;
    int minimumOnScreen;  // of the in-plane points of each ring
};

// Points along the edges of the 16-sided loop that a stroked circle of radius 1 is,
// with its corners at 2 pi i / 16 from e1 toward e2 (the turned x and y axes).
std::vector<Vec> loop(Vec e1, Vec e2) {
    std::vector<Vec> points;
    const std::vector<Vec> corners = circlePoints({0, 0, 0}, e1, e2, 1, 16);
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec a = corners[i], b = corners[(i + 1) % corners.size()];
        points.push_back(a);
        for (const Vec& p : segmentPoints(a, b, 3)) points.push_back(p);
    }
    return points;
}

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class PalmariumRingTest : public PalmariumDrawTest, public testing::WithParamInterface<RingCase> {};

TEST_P(PalmariumRingTest, FourRingsOfTheSphereRadiusInTheirPlane) {
    const RingCase& c = GetParam();
    HandPose hand;
    hand.sphereRadius = c.sphereRadius;
    hand.direction = c.direction;
    hand.palmNormal = c.palmNormal;
    hand.palmPosition = c.palmPosition;
    hand.palmVelocity = c.palmVelocity;
    hand.sphereCenter = {0, -5000, 0};  // out of sight, so that only rings and arrows show
    const Image image = draw(FramePose{.hands = {hand}});

    auto at = [&](const std::vector<Vec>& directions, double radius) {
        std::vector<Vec> points;
        for (const Vec& d : directions) points.push_back(c.palmPosition + d * radius);
        return points;
    };
    for (const double r : {0.25, 0.5, 0.75, 1.0}) {
        int onScreen = 0;
        EXPECT_GE(shareNear(image, projection_, at(c.inPlane, c.sphereRadius * r), kRingOverWhite,
                            3, &onScreen),
                  0.85)
            << "ring " << r;
        EXPECT_GE(onScreen, c.minimumOnScreen) << "ring " << r;
        // Half-way to the next ring (and beyond the largest) there is none.
        EXPECT_LE(shareNear(image, projection_, at(c.inPlane, c.sphereRadius * (r + 0.125)),
                            kRingOverWhite, 1),
                  0.1)
            << "between " << r;
    }
    for (const Vec& offset : c.offPlane) {
        EXPECT_FALSE(hasColourNear(image, projectPoint(projection_, c.palmPosition + offset), 1,
                                   kRingOverWhite))
            << "off the plane " << offset.x << " " << offset.y << " " << offset.z;
    }
    // A hand without fingers gets no finger figure.
    EXPECT_EQ(countPixels(image,
                          [](int, int, Rgb px) {
                              return colourDistance(px, kBlack) <= 8 ||
                                     colourDistance(px, kToolRed) <= 8 ||
                                     colourDistance(px, kBodyGrey) <= 8;
                          }),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PalmariumRingTest,
    testing::Values(
        // Straight above the device, pointing away from the user: a quarter turn about
        // -x, into the horizontal plane y = 200 about the palm (not the upright plane an
        // unturned ring would have).
        RingCase{"horizontal",
                 {0, 200, 0},
                 {0, 0, -1},
                 {0, -1, 0},
                 {0, 0, -400},
                 60,
                 loop({1, 0, 0}, {0, 0, -1}),
                 {{0, 45, 0}, {0, 60, 0}, {36, 48, 0}, {-36, 48, 0}},
                 60},
        // Palm at the device's origin: no turn, the x-y plane (only the rings' upper
        // arcs are in view of the camera, which looks up from y = 93.75).
        RingCase{"unturned",
                 {0, 0, 0},
                 {0, 0, -1},
                 {0, -1, 0},
                 {0, 0, -400},
                 480,
                 loop({1, 0, 0}, {0, 1, 0}),
                 {},
                 5},
        // Tilted up and away: the turn about -x from straight up onto the direction
        // tilts the plane the same way, its turned y axis along the direction itself.
        RingCase{"tilted",
                 {0, 200, 0},
                 {0, 0.6, -0.8},
                 {0, -1, 0},
                 {0, 0, -400},
                 60,
                 loop({1, 0, 0}, {0, 0.6, -0.8}),
                 {{0, 36, 48}, {0, -36, -48}},
                 60},
        // Direction opposite to the palm position: a half turn about an axis square to
        // it, which keeps an upright plane through the palm, so the rings cross the
        // vertical above it. A failed turn would draw no rings at all.
        RingCase{
            "halfTurn", {0, 200, 0}, {0, -1, 0}, {1, 0, 0}, {-400, 0, 0}, 60, {{0, 1, 0}}, {}, 1}),
    [](const testing::TestParamInfo<RingCase>& param) { return std::string(param.param.name); });

}  // namespace
