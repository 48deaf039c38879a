// The device wrapper's vector as the kit's vector.
#include "toVec3f.h"

cinder::Vec3<float> toVec3f(const LeapVector& vector) {
    return cinder::Vec3<float>(vector.x(), vector.y(), vector.z());
}

cinder::Vec3<float> toVec3f(const std::shared_ptr<LeapVector>& vector) {
    return vector ? toVec3f(*vector) : cinder::Vec3<float>();
}
