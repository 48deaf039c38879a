// A hand's fingers: pointers into the shared frame, which the list keeps alive.
#include "Leap/FingerList.h"

#include <utility>

#include "FrameData.h"

namespace Leap {

FingerList::FingerList(std::shared_ptr<const internal::FrameData> frame,
                       std::vector<const internal::PointableData*> members)
    : frame_(std::move(frame)), members_(std::move(members)) {}

int FingerList::count() const { return static_cast<int>(members_.size()); }
bool FingerList::isEmpty() const { return members_.empty(); }

Finger FingerList::operator[](int index) const {
    if (index < 0 || index >= count()) return Finger();
    return Finger(frame_, members_[static_cast<std::size_t>(index)]);
}

}  // namespace Leap
