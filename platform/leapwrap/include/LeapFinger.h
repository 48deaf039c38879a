// The wrapper's finger object: one finger or tool of a fetched frame, copied from the
// library when the frame was fetched. Each vector read makes a new vector object.
#pragma once

#include <Leap.h>

#include <memory>

#include "LeapVector.h"

class LeapFinger {
public:
    explicit LeapFinger(const Leap::Finger& finger) : finger_(finger) {}

    bool isTool() const { return finger_.isTool(); }
    float length() const { return finger_.length(); }
    float width() const { return finger_.width(); }
    std::shared_ptr<LeapVector> direction() const;
    std::shared_ptr<LeapVector> tipPosition() const;
    std::shared_ptr<LeapVector> tipVelocity() const;

private:
    Leap::Finger finger_;
};
