// The device listener interface: five optional operations, each given a notification
// whose object is the LeapController that raised the event. A listener names the ones it
// implements in implementedLeapEvents(); it is subscribed to those only. All are called
// on the main thread.
#pragma once

#include <appkit/NotificationCenter.h>

enum LeapEvent : unsigned {
    LeapEventInit = 1u << 0,
    LeapEventConnect = 1u << 1,
    LeapEventDisconnect = 1u << 2,
    LeapEventExit = 1u << 3,
    LeapEventFrame = 1u << 4,
    LeapEventAll = (1u << 5) - 1,
};

class LeapListener {
public:
    virtual ~LeapListener() = default;

    // The LeapEvent bits of the operations below that this listener implements.
    virtual unsigned implementedLeapEvents() const = 0;

    virtual void onInit(const appkit::Notification&) {}
    virtual void onConnect(const appkit::Notification&) {}
    virtual void onDisconnect(const appkit::Notification&) {}
    virtual void onExit(const appkit::Notification&) {}
    virtual void onFrame(const appkit::Notification&) {}
};
