// One tracking frame as the service sent it. A default-made frame, or one fetched past
// the history, is invalid: id 0, timestamp 0, no hands. A value object that never
// changes; copies are cheap and any thread may use them.
#pragma once

#include <cstdint>
#include <memory>

#include "Leap/Export.h"
#include "Leap/HandList.h"

namespace Leap {

namespace internal {
class FrameDecoder;
}

class LEAP_EXPORT Frame {
public:
    Frame() = default;

    // Increasing frame number given by the service.
    std::int64_t id() const;
    // Capture time, microseconds on the service's own clock (not wall-clock time).
    std::int64_t timestamp() const;
    HandList hands() const;
    bool isValid() const;

private:
    friend class internal::FrameDecoder;
    explicit Frame(std::shared_ptr<const internal::FrameData> data);

    std::shared_ptr<const internal::FrameData> data_;
};

}  // namespace Leap
