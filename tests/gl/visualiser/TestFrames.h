// Frame objects of the device wrapper made from a described pose, without a device or
// a controller: the pose goes through the library's own reading of the service's
// message, so the frame holds exactly what a live one with those values would.
#pragma once

#include <memory>

#include "HandPose.h"
#include "LeapFrame.h"

namespace visualiser_test {

std::shared_ptr<LeapFrame> makeFrame(const FramePose& pose);

}  // namespace visualiser_test
