// The simulator's synthetic hands: a pose that is a pure function of time (palm 170 to
// 230 mm above the device, sphere radius 50 to 110, five fingers 40 to 80 mm long and
// 15 to 20 wide), written as a full version-6 frame message, bones, joints and arm
// included, as a real service sends it.
#pragma once

#include <cstdint>
#include <string>

class HandModel {
public:
    // hands: 1 or 2. tool: the first hand's index finger is reported as a tool, attached
    // to that hand.
    HandModel(int hands, bool tool);

    // The frame message for pose time t (seconds); id, timestamp (microseconds) and the
    // reported frame rate as given.
    std::string frameMessage(double t, std::int64_t id, std::int64_t timestampUs,
                             double frameRate) const;

    static constexpr std::int32_t firstHandId = 57;
    static constexpr std::int32_t secondHandId = 84;

private:
    int hands_;
    bool tool_;
};
