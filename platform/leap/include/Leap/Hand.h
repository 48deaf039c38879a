// One tracked hand of a frame. Positions in millimetres, velocities in millimetres per
// second, directions and normals of unit length, as the service sent them. An invalid
// hand (out-of-range index, no id in the message) reads as zeros and has no fingers.
// A value object; any thread may use it.
#pragma once

#include <cstdint>
#include <memory>

#include "Leap/Export.h"
#include "Leap/FingerList.h"
#include "Leap/Vector.h"

namespace Leap {

namespace internal {
struct HandData;
}

class LEAP_EXPORT Hand {
public:
    Hand() = default;

    std::int32_t id() const;
    // Sphere fitted to the hand's curvature: radius and centre, millimetres.
    float sphereRadius() const;
    Vector sphereCenter() const;
    // From the palm centre toward the fingers.
    Vector direction() const;
    // Out of the palm (down for a palm-down hand).
    Vector palmNormal() const;
    Vector palmPosition() const;
    Vector palmVelocity() const;
    // Every pointable of the frame whose hand is this one, tools included; a new list
    // on each call.
    FingerList fingers() const;
    bool isValid() const;

private:
    friend class HandList;
    Hand(std::shared_ptr<const internal::FrameData> frame, const internal::HandData* data);

    std::shared_ptr<const internal::FrameData> frame_;
    const internal::HandData* data_ = nullptr;
};

}  // namespace Leap
