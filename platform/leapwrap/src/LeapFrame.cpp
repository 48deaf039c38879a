// A fetched frame: its hands (and their fingers) become objects here, once.
#include "LeapFrame.h"

#include <vector>

LeapFrame::LeapFrame(const Leap::Frame& frame) : id_(frame.id()), timestamp_(frame.timestamp()) {
    Leap::HandList hands = frame.hands();
    std::vector<std::shared_ptr<LeapHand>> items;
    items.reserve(static_cast<std::size_t>(hands.count()));
    for (int i = 0; i < hands.count(); ++i) items.push_back(std::make_shared<LeapHand>(hands[i]));
    hands_ = std::make_shared<LeapList<LeapHand>>(std::move(items));
}
