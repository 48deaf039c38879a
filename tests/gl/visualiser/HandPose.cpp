// Tracking frames written out in the service's protocol.
#include "HandPose.h"

#include <boost/json.hpp>

namespace visualiser_test {

namespace {

boost::json::array vec(const Vec& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The order of the fingers matters: the draw tests take the tool from index 0 and the finger from
// index 1, and keep only the tool by resizing to one. With length 40 and tips at y = 250, the
// bodies reach down to y = 210, while the sphere spans y = 160 to 240.
HandPose sampleHand() {
    HandPose hand;
    hand.sphereRadius = 40;
    hand.direction = {0, 0, -1};
    hand.palmNormal = {0, -1, 0};
    hand.palmPosition = {0, 200, 0};
    hand.palmVelocity = {0, 0, -400};
    hand.sphereCenter = {0, 200, 0};
    hand.fingers.push_back({.tool = true,
                            .length = 40,
                            .width = 10,
                            .direction = {0, 1, 0},
                            .tipPosition = {-100, 250, 0},
                            .tipVelocity = {0, 0, -100}});
    hand.fingers.push_back({.tool = false,
                            .length = 40,
                            .width = 8,
                            .direction = {0, 1, 0},
                            .tipPosition = {100, 250, 0},
                            .tipVelocity = {0, 0, -100}});
    return hand;
}

std::string toServiceJson(const FramePose& frame) {
    boost::json::array hands;
    boost::json::array pointables;
    // Ids follow position and restart with each call, so the same pose gives the same text, and a
    // hand keeps its id across frames as long as its place in the list stays the same.
    int handId = 10;
    int pointableId = 100;
    for (const HandPose& hand : frame.hands) {
        // HandPose has no left or right and no smoothed position, so every hand is sent as a right
        // one and the stabilized values repeat the plain ones.
        hands.push_back(boost::json::object{
            {"id", handId},
            {"type", "right"},
            {"direction", vec(hand.direction)},
            {"palmNormal", vec(hand.palmNormal)},
            {"palmPosition", vec(hand.palmPosition)},
            {"stabilizedPalmPosition", vec(hand.palmPosition)},
            {"palmVelocity", vec(hand.palmVelocity)},
            {"sphereCenter", vec(hand.sphereCenter)},
            {"sphereRadius", hand.sphereRadius},
        });
        // Pointables form one flat list for the whole frame, tied to their hands by handId alone.
        // Two hands with one and two fingers give pointable 100 for hand 10, and 101 and 102 for
        // hand 11.
        for (const FingerPose& finger : hand.fingers) {
            pointables.push_back(boost::json::object{
                {"id", pointableId++},
                {"handId", handId},
                {"tool", finger.tool},
                {"direction", vec(finger.direction)},
                {"tipPosition", vec(finger.tipPosition)},
                {"stabilizedTipPosition", vec(finger.tipPosition)},
                {"tipVelocity", vec(finger.tipVelocity)},
                {"length", finger.length},
                {"width", finger.width},
            });
        }
        ++handId;
    }
    // serialize() adds no line breaks, which keeps the message on one line. A frame without hands
    // still carries empty hands and pointables arrays.
    return boost::json::serialize(boost::json::object{
        {"id", frame.id},
        {"timestamp", frame.timestamp},
        {"currentFrameRate", 110.0},
        {"hands", std::move(hands)},
        {"pointables", std::move(pointables)},
        {"gestures", boost::json::array{}},
        {"devices", boost::json::array{}},
    });
}

}  // namespace visualiser_test
