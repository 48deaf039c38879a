// Reads of one frame; a frame without data is the invalid frame.
#include "Leap/Frame.h"

#include <utility>

#include "FrameData.h"

namespace Leap {

Frame::Frame(std::shared_ptr<const internal::FrameData> data) : data_(std::move(data)) {}

std::int64_t Frame::id() const { return data_ ? data_->id : 0; }
std::int64_t Frame::timestamp() const { return data_ ? data_->timestamp : 0; }
HandList Frame::hands() const { return data_ ? HandList(data_) : HandList(); }
bool Frame::isValid() const { return data_ != nullptr; }

}  // namespace Leap
