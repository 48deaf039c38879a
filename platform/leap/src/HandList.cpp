// The hands of a frame, read in place from the shared frame.
#include "Leap/HandList.h"

#include <utility>

#include "FrameData.h"

namespace Leap {

HandList::HandList(std::shared_ptr<const internal::FrameData> frame) : frame_(std::move(frame)) {}

int HandList::count() const { return frame_ ? static_cast<int>(frame_->hands.size()) : 0; }
bool HandList::isEmpty() const { return count() == 0; }

Hand HandList::operator[](int index) const {
    if (index < 0 || index >= count()) return Hand();
    return Hand(frame_, &frame_->hands[static_cast<std::size_t>(index)]);
}

}  // namespace Leap
