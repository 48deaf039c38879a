// The wrapper's frame object: one library frame with its hands and fingers made into
// objects when it is fetched. It never changes afterwards; hands() is the same list
// every time. Any thread may read it.
#pragma once

#include <Leap.h>

#include <cstdint>
#include <memory>

#include "LeapHand.h"
#include "LeapList.h"

class LeapFrame {
public:
    explicit LeapFrame(const Leap::Frame& frame);

    const std::shared_ptr<LeapList<LeapHand>>& hands() const { return hands_; }
    // The service's frame number; 0 for a frame fetched past the history.
    std::int64_t id() const { return id_; }
    // Capture time in microseconds of the service's clock; 0 past the history.
    std::int64_t timestamp() const { return timestamp_; }

private:
    std::int64_t id_;
    std::int64_t timestamp_;
    std::shared_ptr<LeapList<LeapHand>> hands_;
};
