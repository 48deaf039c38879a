// Reads of one hand; its finger list is gathered from the frame's pointables on each
// call, by the hand id that each pointable names.
#include "Leap/Hand.h"

#include <utility>

#include "FrameData.h"

namespace Leap {

Hand::Hand(std::shared_ptr<const internal::FrameData> frame, const internal::HandData* data)
    : frame_(std::move(frame)), data_(data) {}

std::int32_t Hand::id() const { return data_ ? data_->id : 0; }
float Hand::sphereRadius() const { return data_ ? data_->sphereRadius : 0.0f; }
Vector Hand::sphereCenter() const { return data_ ? data_->sphereCenter : Vector(); }
Vector Hand::direction() const { return data_ ? data_->direction : Vector(); }
Vector Hand::palmNormal() const { return data_ ? data_->palmNormal : Vector(); }
Vector Hand::palmPosition() const { return data_ ? data_->palmPosition : Vector(); }
Vector Hand::palmVelocity() const { return data_ ? data_->palmVelocity : Vector(); }
bool Hand::isValid() const { return data_ && data_->hasId; }

FingerList Hand::fingers() const {
    // NOTE: a hand without an id names no pointable, even those whose handId is 0.
    if (!isValid()) return FingerList();
    std::vector<const internal::PointableData*> members;
    for (const internal::PointableData& p : frame_->pointables) {
        if (p.handId == data_->id) members.push_back(&p);
    }
    return FingerList(frame_, std::move(members));
}

}  // namespace Leap
