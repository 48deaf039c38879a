// The connection to the tracking service. A controller connects at construction to
// ws://LEAP_SERVICE_ADDRESS/v6.json (host:port, default 127.0.0.1:6437) on a thread of
// its own, retries quietly for ever while the service is absent, keeps the newest 60
// frames and calls its listeners on that thread. Every operation may be called from any
// thread other than where noted.
#pragma once

#include <cstdint>
#include <memory>

#include "Leap/Export.h"
#include "Leap/Frame.h"
#include "Leap/Gesture.h"
#include "Leap/Listener.h"

namespace Leap {

namespace internal {
class ControllerCore;
}

class LEAP_EXPORT Controller {
public:
    Controller();
    // Calls onExit on every listener still added, closes the connection (waiting at most
    // a fraction of a second for the service) and joins the library's thread. Must not
    // be called from a listener callback.
    ~Controller();

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Adds a listener, which gets onInit (and onConnect when a device is streaming) on
    // the library's thread. False when it was already added. The listener must outlive
    // its registration.
    bool addListener(Listener& listener);
    // Removes a listener after calling its onExit; once this returns, the listener gets
    // no further call. False when it was not added.
    bool removeListener(Listener& listener);

    // Per-kind gesture switches. The service is asked for gesture recognition while
    // any kind is on; TYPE_INVALID and unknown values are ignored.
    void enableGesture(Gesture::Type type, bool enable = true) const;
    bool isGestureEnabled(Gesture::Type type) const;

    // history 0 is the newest frame, up to 59 back; further back (or before any frame)
    // gives an invalid frame.
    Frame frame(int history = 0) const;

    // True between onConnect and onDisconnect.
    bool isConnected() const;

    // Messages from the service dropped whole: not JSON, a member of the wrong type,
    // over 1 MiB, binary, or a frame without an id. For diagnostics and tests.
    std::uint64_t droppedMessageCount() const;

private:
    std::unique_ptr<internal::ControllerCore> core_;
};

}  // namespace Leap
