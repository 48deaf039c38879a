// Receives a controller's events. Every callback runs on the library's own thread,
// never on the caller's; a callback must return quickly and must not destroy the
// controller. The default implementations do nothing.
#pragma once

#include "Leap/Export.h"

namespace Leap {

class Controller;

class LEAP_EXPORT Listener {
public:
    virtual ~Listener();

    // Once, when the listener has been added.
    virtual void onInit(const Controller& controller);
    // The service reports a device attached and streaming (also when that was already
    // so as the listener was added).
    virtual void onConnect(const Controller& controller);
    // The device went, or the service was lost; once per connection.
    virtual void onDisconnect(const Controller& controller);
    // Last call: the listener was removed or the controller is being destroyed.
    virtual void onExit(const Controller& controller);
    // A new frame is in the history (Controller::frame(0)).
    virtual void onFrame(const Controller& controller);
};

}  // namespace Leap
