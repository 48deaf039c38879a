// Feeds any bytes, as one message of the tracking service, to the frame decoder, then
// reads every value of a decoded frame through the library's public classes. The same
// message decoded again by the same decoder must mean the same: nothing of one message
// may stay behind in the decoder for the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "FrameDecoder.h"
#include "Leap.h"

namespace {

using Leap::internal::FrameDecoder;

// A digest of everything a frame lets its reader see.
std::uint64_t digest(const Leap::Frame& frame) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto mixVector = [&](const Leap::Vector& v) {
        mix(&v.x, sizeof v.x);
        mix(&v.y, sizeof v.y);
        mix(&v.z, sizeof v.z);
    };
    std::int64_t id = frame.id(), timestamp = frame.timestamp();
    mix(&id, sizeof id);
    mix(&timestamp, sizeof timestamp);
    Leap::HandList hands = frame.hands();
    for (int i = 0; i < hands.count(); ++i) {
        Leap::Hand hand = hands[i];
        std::int32_t handId = hand.id();
        float radius = hand.sphereRadius();
        mix(&handId, sizeof handId);
        mix(&radius, sizeof radius);
        mixVector(hand.sphereCenter());
        mixVector(hand.direction());
        mixVector(hand.palmNormal());
        mixVector(hand.palmPosition());
        mixVector(hand.palmVelocity());
        Leap::FingerList fingers = hand.fingers();
        for (int j = 0; j < fingers.count(); ++j) {
            Leap::Finger finger = fingers[j];
            std::int32_t fingerId = finger.id();
            bool tool = finger.isTool();
            float length = finger.length(), width = finger.width();
            mix(&fingerId, sizeof fingerId);
            mix(&tool, sizeof tool);
            mix(&length, sizeof length);
            mix(&width, sizeof width);
            mixVector(finger.direction());
            mixVector(finger.tipPosition());
            mixVector(finger.tipVelocity());
        }
        // Past the end is an invalid finger, never a read out of bounds.
        if (fingers[fingers.count()].isValid()) std::abort();
    }
    if (hands[hands.count()].isValid()) std::abort();
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FrameDecoder decoder;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    FrameDecoder::Message first = decoder.decode(text);
    std::uint64_t firstDigest = digest(first.frame);
    if (first.kind != FrameDecoder::Kind::Frame && first.frame.isValid()) std::abort();

    FrameDecoder::Message again = decoder.decode(text);
    if (again.kind != first.kind || again.attached != first.attached ||
        again.streaming != first.streaming || again.version != first.version ||
        digest(again.frame) != firstDigest)
        std::abort();
    // The first frame is the reader's own: decoding the second must not have changed it.
    if (digest(first.frame) != firstDigest) std::abort();
    return 0;
}
