// The wrapper's controller object: owns one Leap::Controller and re-delivers its events
// on the main thread as notifications (object: this controller) to the listeners
// subscribed here. Must be owned by a std::shared_ptr (see create()).
// addListener, removeListener and destruction: main thread only. enableGesture and
// frame: any thread.
#pragma once

#include <Leap.h>
#include <appkit/Object.h>

#include <memory>
#include <vector>

#include "LeapFrame.h"
#include "LeapListener.h"

class LeapController : public appkit::Object {
public:
    // Notification names, one per event.
    static constexpr const char* initNotification = "LeapControllerInit";
    static constexpr const char* connectNotification = "LeapControllerConnect";
    static constexpr const char* disconnectNotification = "LeapControllerDisconnect";
    static constexpr const char* exitNotification = "LeapControllerExit";
    static constexpr const char* frameNotification = "LeapControllerFrame";

    static std::shared_ptr<LeapController> create();
    ~LeapController() override;

    // Subscribes the listener, for this controller, to the events it implements. The
    // subscription holds no strong reference: a listener given by shared_ptr that has
    // gone is skipped; one given by reference must be removed before it goes. The first
    // registration adds the controller's one library listener. Always true.
    bool addListener(const std::shared_ptr<LeapListener>& listener);
    bool addListener(LeapListener& listener);
    // Ends the listener's subscription. False when it had none.
    bool removeListener(const LeapListener& listener);

    // Passed to the library unchanged.
    void enableGesture(Leap::Gesture::Type type, bool enable) const;
    bool isGestureEnabled(Leap::Gesture::Type type) const;
    // A new frame object holding a copy of the library frame at that history index.
    std::shared_ptr<LeapFrame> frame(int history) const;

    LeapController(const LeapController&) = delete;
    LeapController& operator=(const LeapController&) = delete;

private:
    class Bridge;
    struct Subscription;

    LeapController();
    bool subscribe(const LeapListener* key, std::shared_ptr<Subscription> subscription);

    // NOTE: declared before the library controller so that it outlives it: the library
    // controller's destruction still calls it.
    std::unique_ptr<Bridge> bridge_;
    Leap::Controller controller_;
    std::vector<std::shared_ptr<Subscription>> subscriptions_;
};
