// Proves that the simulator's synthetic hands stay plausible (sizes in millimetres as a
// real device reports them, unit directions) at every moment, and that the pose is a
// pure function of time.
#include <Leap.h>
#include <gtest/gtest.h>

#include <cmath>

#include "FrameDecoder.h"
#include "HandModel.h"

namespace {

float length(const Leap::Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

TEST(HandModel, StaysWithinPlausibleSizesAtAllTimes) {
    HandModel model(2, true);
    Leap::internal::FrameDecoder decoder;
    for (double t = 0; t < 2000; t += 0.731) {
        auto m = decoder.decode(model.frameMessage(t, 1, 0, 110));
        ASSERT_EQ(m.kind, Leap::internal::FrameDecoder::Kind::Frame) << t;
        Leap::HandList hands = m.frame.hands();
        ASSERT_EQ(hands.count(), 2);
        for (int h = 0; h < 2; ++h) {
            Leap::Hand hand = hands[h];
            EXPECT_GE(hand.palmPosition().y, 150) << t;
            EXPECT_LE(hand.palmPosition().y, 250) << t;
            EXPECT_GE(hand.sphereRadius(), 40) << t;
            EXPECT_LE(hand.sphereRadius(), 120) << t;
            EXPECT_NEAR(length(hand.direction()), 1, 1e-3) << t;
            EXPECT_NEAR(length(hand.palmNormal()), 1, 1e-3) << t;
            // The normal points out of a roughly palm-down hand.
            EXPECT_LT(hand.palmNormal().y, -0.5) << t;
            Leap::FingerList fingers = hand.fingers();
            ASSERT_EQ(fingers.count(), 5);
            for (int i = 0; i < 5; ++i) {
                Leap::Finger f = fingers[i];
                EXPECT_GE(f.length(), 40) << t;
                EXPECT_LE(f.length(), 80) << t;
                EXPECT_GE(f.width(), 15) << t;
                EXPECT_LE(f.width(), 20) << t;
                EXPECT_NEAR(length(f.direction()), 1, 1e-3) << t;
                EXPECT_EQ(f.isTool(), h == 0 && i == 1);
            }
        }
    }
}

TEST(HandModel, PoseIsAPureFunctionOfTime) {
    HandModel a(1, false), b(1, false);
    EXPECT_EQ(a.frameMessage(3.25, 10, 20, 110), b.frameMessage(3.25, 10, 20, 110));
    EXPECT_NE(a.frameMessage(3.25, 10, 20, 110), a.frameMessage(3.5, 10, 20, 110));
    // Velocities are those of the motion: the palm moves by about v * dt.
    Leap::internal::FrameDecoder d;
    Leap::Hand now = d.decode(a.frameMessage(5.0, 1, 0, 110)).frame.hands()[0];
    Leap::Hand later = d.decode(a.frameMessage(5.01, 2, 0, 110)).frame.hands()[0];
    EXPECT_NEAR(later.palmPosition().x - now.palmPosition().x, now.palmVelocity().x * 0.01, 0.01);
    EXPECT_NEAR(later.palmPosition().y - now.palmPosition().y, now.palmVelocity().y * 0.01, 0.01);
    EXPECT_EQ(d.decode(a.frameMessage(5.0, 1, 0, 110)).frame.hands().count(), 1);
}
