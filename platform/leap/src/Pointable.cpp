// Reads of one pointable; an invalid one (no data) reads as zeros.
#include "Leap/Pointable.h"

#include <utility>

#include "FrameData.h"

namespace Leap {

// Reads its values in place from one entry of the shared frame, whose shared pointer it keeps so
// that data_ stays valid. An entry decoded without an id is invalid too, yet its other values
// still read as they were sent.
Pointable::Pointable(std::shared_ptr<const internal::FrameData> frame,
                     const internal::PointableData* data)
    : frame_(std::move(frame)), data_(data) {}

std::int32_t Pointable::id() const { return data_ ? data_->id : 0; }
bool Pointable::isTool() const { return data_ && data_->tool; }
float Pointable::length() const { return data_ ? data_->length : 0.0f; }
float Pointable::width() const { return data_ ? data_->width : 0.0f; }
Vector Pointable::direction() const { return data_ ? data_->direction : Vector(); }
Vector Pointable::tipPosition() const { return data_ ? data_->tipPosition : Vector(); }
Vector Pointable::tipVelocity() const { return data_ ? data_->tipVelocity : Vector(); }
bool Pointable::isValid() const { return data_ && data_->hasId; }

}  // namespace Leap
