// The public controller: a thin front over its core.
#include "Leap/Controller.h"

#include "ControllerCore.h"

namespace Leap {

// Forwards each call to one core, which keeps a reference to this controller to hand to listeners.
Controller::Controller()
    : core_(std::make_unique<internal::ControllerCore>(
          *this, internal::ServiceAddress::fromEnvironment())) {
    // Starts only once core_ is set, since callbacks reach the core through it.
    core_->start();
}

// Stops while core_ is still intact, so onExit can query the controller.
Controller::~Controller() { core_->stop(); }

bool Controller::addListener(Listener& listener) { return core_->addListener(listener); }
bool Controller::removeListener(Listener& listener) { return core_->removeListener(listener); }

// Const stops at the pointer, so listeners holding a const Controller can switch gestures.
void Controller::enableGesture(Gesture::Type type, bool enable) const {
    core_->enableGesture(type, enable);
}

bool Controller::isGestureEnabled(Gesture::Type type) const {
    return core_->isGestureEnabled(type);
}

Frame Controller::frame(int history) const { return core_->frame(history); }
bool Controller::isConnected() const { return core_->isConnected(); }
std::uint64_t Controller::droppedMessageCount() const { return core_->droppedMessageCount(); }

}  // namespace Leap
