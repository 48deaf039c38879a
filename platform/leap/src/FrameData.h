// The decoded content of one tracking frame, shared read-only by every Frame, Hand,
// Pointable and list made from it. Written only by the decoder, before it is shared.
#pragma once

#include <cstdint>
#include <vector>

#include "Leap/Vector.h"

namespace Leap::internal {

struct HandData {
    std::int32_t id = 0;
    bool hasId = false;
    float sphereRadius = 0;
    Vector sphereCenter;
    Vector direction;
    Vector palmNormal;
    Vector palmPosition;
    Vector palmVelocity;
};

struct PointableData {
    std::int32_t id = 0;
    // -1: attached to no hand.
    std::int32_t handId = -1;
    bool hasId = false;
    bool tool = false;
    float length = 0;
    float width = 0;
    Vector direction;
    Vector tipPosition;
    Vector tipVelocity;
};

struct FrameData {
    std::int64_t id = 0;
    std::int64_t timestamp = 0;
    std::vector<HandData> hands;
    // Every finger and tool of the frame, those of no hand included.
    std::vector<PointableData> pointables;
};

}  // namespace Leap::internal
