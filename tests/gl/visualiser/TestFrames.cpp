// Frame objects from described poses, read by the device library's own decoder.
#include "TestFrames.h"

#include <stdexcept>

#include "FrameDecoder.h"

namespace visualiser_test {

std::shared_ptr<LeapFrame> makeFrame(const FramePose& pose) {
    Leap::internal::FrameDecoder decoder;
    const Leap::internal::FrameDecoder::Message message = decoder.decode(toServiceJson(pose));
    if (message.kind != Leap::internal::FrameDecoder::Kind::Frame) {
        throw std::runtime_error("the device library did not read the pose as a frame");
    }
    return std::make_shared<LeapFrame>(message.frame);
}

}  // namespace visualiser_test
