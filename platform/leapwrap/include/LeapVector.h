// The wrapper's vector object: one library vector as three 32-bit floats, in the units
// and axes the device library delivers (millimetres, mm/s, unit directions). Immutable;
// any thread may read it.
#pragma once

#include <Leap.h>

class LeapVector {
public:
    explicit LeapVector(const Leap::Vector& v) : v_(v) {}

    float x() const { return v_.x; }
    float y() const { return v_.y; }
    float z() const { return v_.z; }

private:
    Leap::Vector v_;
};
