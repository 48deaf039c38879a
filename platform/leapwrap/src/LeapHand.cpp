// A hand and its fingers, made into objects once, when the frame is fetched.
#include "LeapHand.h"

// Copies the library hand and wraps its fingers in library order; the vector getters then convert
// from that copy on demand, while fingers() hands out the objects built here.
LeapHand::LeapHand(const Leap::Hand& hand) : hand_(hand) {
    Leap::FingerList fingers = hand.fingers();
    fingers_.reserve(static_cast<std::size_t>(fingers.count()));
    for (int i = 0; i < fingers.count(); ++i) {
        fingers_.push_back(std::make_shared<LeapFinger>(fingers[i]));
    }
}

std::shared_ptr<LeapVector> LeapHand::direction() const {
    return std::make_shared<LeapVector>(hand_.direction());
}
std::shared_ptr<LeapVector> LeapHand::palmNormal() const {
    return std::make_shared<LeapVector>(hand_.palmNormal());
}
std::shared_ptr<LeapVector> LeapHand::palmPosition() const {
    return std::make_shared<LeapVector>(hand_.palmPosition());
}
std::shared_ptr<LeapVector> LeapHand::palmVelocity() const {
    return std::make_shared<LeapVector>(hand_.palmVelocity());
}
std::shared_ptr<LeapVector> LeapHand::sphereCenter() const {
    return std::make_shared<LeapVector>(hand_.sphereCenter());
}

// Copies the pointers, not the fingers: two calls give separate lists whose at(0) is the same
// object. A hand without fingers gives an empty list, not null.
std::shared_ptr<LeapList<LeapFinger>> LeapHand::fingers() const {
    return std::make_shared<LeapList<LeapFinger>>(fingers_);
}
