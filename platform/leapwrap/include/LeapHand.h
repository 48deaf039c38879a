// The wrapper's hand object: one hand of a fetched frame with its fingers, copied from
// the library when the frame was fetched. Each vector read makes a new vector object;
// each fingers() call a new list (of the finger objects made at the fetch).
#pragma once

#include <Leap.h>

#include <memory>
#include <vector>

#include "LeapFinger.h"
#include "LeapList.h"
#include "LeapVector.h"

class LeapHand {
public:
    explicit LeapHand(const Leap::Hand& hand);

    float sphereRadius() const { return hand_.sphereRadius(); }
    std::shared_ptr<LeapVector> direction() const;
    std::shared_ptr<LeapVector> palmNormal() const;
    std::shared_ptr<LeapVector> palmPosition() const;
    std::shared_ptr<LeapVector> palmVelocity() const;
    std::shared_ptr<LeapVector> sphereCenter() const;
    std::shared_ptr<LeapList<LeapFinger>> fingers() const;

private:
    Leap::Hand hand_;
    std::vector<std::shared_ptr<LeapFinger>> fingers_;
};
