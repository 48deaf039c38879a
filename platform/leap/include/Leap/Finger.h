// An element of a finger list: a pointable, finger or tool (see Pointable::isTool).
#pragma once

#include <memory>
#include <utility>

#include "Leap/Pointable.h"

namespace Leap {

class LEAP_EXPORT Finger : public Pointable {
public:
    Finger() = default;

private:
    friend class FingerList;
    Finger(std::shared_ptr<const internal::FrameData> frame, const internal::PointableData* data)
        : Pointable(std::move(frame), data) {}
};

}  // namespace Leap
