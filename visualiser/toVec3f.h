// The conversion of the device wrapper's vector into the kit's vector: x, y and z as
// they are, no scaling and no change of axes. A missing vector reads as (0, 0, 0).
#pragma once

#include <memory>

#include "LeapVector.h"
#include "cinder/Vector.h"

cinder::Vec3<float> toVec3f(const LeapVector& vector);
cinder::Vec3<float> toVec3f(const std::shared_ptr<LeapVector>& vector);
