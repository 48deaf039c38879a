// Proves toVec3f: the device vector's x, y and z land in the kit vector's x, y and z
// unchanged (no scaling, no change of axes), and a missing vector reads as zero.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "toVec3f.h"

TEST(ToVec3fTest, CopiesEachComponentToItsOwnAxis) {
    const Leap::Vector cases[] = {
        {12.35f, 204.8f, -18.62f},
        {std::numeric_limits<float>::denorm_min(), -1e30f, 0.1f},
    };
    for (const Leap::Vector& in : cases) {
        const auto vector = std::make_shared<LeapVector>(in);
        const cinder::Vec3f out = toVec3f(vector);
        EXPECT_EQ(out, cinder::Vec3f(in.x, in.y, in.z));
        EXPECT_EQ(toVec3f(*vector), out);
    }
}

TEST(ToVec3fTest, MissingVectorReadsAsZero) {
    EXPECT_EQ(toVec3f(std::shared_ptr<LeapVector>()), cinder::Vec3f(0, 0, 0));
}
