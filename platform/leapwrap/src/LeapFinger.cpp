// Finger reads: each vector is a new object.
#include "LeapFinger.h"

std::shared_ptr<LeapVector> LeapFinger::direction() const {
    return std::make_shared<LeapVector>(finger_.direction());
}
std::shared_ptr<LeapVector> LeapFinger::tipPosition() const {
    return std::make_shared<LeapVector>(finger_.tipPosition());
}
std::shared_ptr<LeapVector> LeapFinger::tipVelocity() const {
    return std::make_shared<LeapVector>(finger_.tipVelocity());
}
