// The fingers and tools of one hand, in the order the service listed them. An index out
// of range gives an invalid Finger. A value object; any thread may use it.
#pragma once

#include <memory>
#include <vector>

#include "Leap/Export.h"
#include "Leap/Finger.h"

namespace Leap {

class LEAP_EXPORT FingerList {
public:
    FingerList() = default;

    int count() const;
    bool isEmpty() const;
    Finger operator[](int index) const;

private:
    friend class Hand;
    FingerList(std::shared_ptr<const internal::FrameData> frame,
               std::vector<const internal::PointableData*> members);

    std::shared_ptr<const internal::FrameData> frame_;
    std::vector<const internal::PointableData*> members_;
};

}  // namespace Leap
