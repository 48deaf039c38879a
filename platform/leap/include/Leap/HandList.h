// The hands of one frame, in the order the service listed them. An index out of range
// gives an invalid Hand. A value object; any thread may use it.
#pragma once

#include <memory>

#include "Leap/Export.h"
#include "Leap/Hand.h"

namespace Leap {

class LEAP_EXPORT HandList {
public:
    HandList() = default;

    int count() const;
    bool isEmpty() const;
    Hand operator[](int index) const;

private:
    friend class Frame;
    explicit HandList(std::shared_ptr<const internal::FrameData> frame);

    std::shared_ptr<const internal::FrameData> frame_;
};

}  // namespace Leap
