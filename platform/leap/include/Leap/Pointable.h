// One finger or tool of a tracking frame, as the service reported it. A value object:
// copies share the frame it came from, which stays alive while any of them does.
// An invalid pointable (out-of-range index, no id in the message) reads as zeros.
// Any thread may use it; it never changes.
#pragma once

#include <cstdint>
#include <memory>

#include "Leap/Export.h"
#include "Leap/Vector.h"

namespace Leap {

namespace internal {
struct FrameData;
struct PointableData;
}  // namespace internal

class LEAP_EXPORT Pointable {
public:
    Pointable() = default;

    std::int32_t id() const;
    // True for a tool (pen-like object), false for a finger.
    bool isTool() const;
    // Visible length and average width, millimetres.
    float length() const;
    float width() const;
    // Unit vector along which it points.
    Vector direction() const;
    // Millimetres and millimetres per second.
    Vector tipPosition() const;
    Vector tipVelocity() const;
    bool isValid() const;

protected:
    Pointable(std::shared_ptr<const internal::FrameData> frame,
              const internal::PointableData* data);

private:
    std::shared_ptr<const internal::FrameData> frame_;
    const internal::PointableData* data_ = nullptr;
};

}  // namespace Leap
