// The controller object. Library events cross to the main thread in one place: the
// bridge, which queues each one with performOnMainThread (never waiting, whatever thread
// it is on) and posts it there to the default notification centre. The queued work holds
// the controller weakly, so an event still in the queue when the controller goes is
// dropped rather than keeping it alive.
#include "LeapController.h"

#include <appkit/NotificationCenter.h>
#include <appkit/RunLoop.h>

#include <algorithm>

class LeapController::Bridge : public Leap::Listener {
public:
    explicit Bridge(std::weak_ptr<appkit::Object> owner) : owner_(std::move(owner)) {}

    void onInit(const Leap::Controller&) override { forward(initNotification); }
    void onConnect(const Leap::Controller&) override { forward(connectNotification); }
    void onDisconnect(const Leap::Controller&) override { forward(disconnectNotification); }
    void onExit(const Leap::Controller&) override { forward(exitNotification); }
    void onFrame(const Leap::Controller&) override { forward(frameNotification); }

private:
    void forward(const char* name) {
        appkit::performOnMainThread([owner = owner_, name] {
            if (std::shared_ptr<appkit::Object> o = owner.lock())
                appkit::NotificationCenter::defaultCenter().post(name, o);
        });
    }

    std::weak_ptr<appkit::Object> owner_;
};

// One listener's subscription to one controller. Its address is the observer key in
// the notification centre, so that ending it leaves the listener's other subscriptions.
struct LeapController::Subscription {
    const LeapListener* key = nullptr;
    std::weak_ptr<LeapListener> weak;
    LeapListener* raw = nullptr;

    // Calls op on the listener, if it is still there.
    void deliver(void (LeapListener::*op)(const appkit::Notification&),
                 const appkit::Notification& n) const {
        if (raw) return (raw->*op)(n);
        if (std::shared_ptr<LeapListener> l = weak.lock()) ((*l).*op)(n);
    }
};

std::shared_ptr<LeapController> LeapController::create() {
    return std::shared_ptr<LeapController>(new LeapController());
}

LeapController::LeapController() = default;

LeapController::~LeapController() {
    for (const auto& s : subscriptions_)
        appkit::NotificationCenter::defaultCenter().removeObserver(s.get());
}

bool LeapController::addListener(const std::shared_ptr<LeapListener>& listener) {
    if (!listener) return true;
    auto s = std::make_shared<Subscription>();
    s->key = listener.get();
    s->weak = listener;
    return subscribe(listener.get(), std::move(s));
}

bool LeapController::addListener(LeapListener& listener) {
    auto s = std::make_shared<Subscription>();
    s->key = &listener;
    s->raw = &listener;
    return subscribe(&listener, std::move(s));
}

bool LeapController::subscribe(const LeapListener* key, std::shared_ptr<Subscription> s) {
    bool known = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                             [key](const auto& e) { return e->key == key; });
    if (known) return true;

    struct Route {
        unsigned event;
        const char* name;
        void (LeapListener::*op)(const appkit::Notification&);
    };
    static const Route routes[] = {
        {LeapEventInit, initNotification, &LeapListener::onInit},
        {LeapEventConnect, connectNotification, &LeapListener::onConnect},
        {LeapEventDisconnect, disconnectNotification, &LeapListener::onDisconnect},
        {LeapEventExit, exitNotification, &LeapListener::onExit},
        {LeapEventFrame, frameNotification, &LeapListener::onFrame},
    };
    unsigned events = key->implementedLeapEvents();
    Subscription* raw = s.get();
    for (const Route& r : routes) {
        if ((events & r.event) == 0) continue;
        appkit::NotificationCenter::defaultCenter().addObserver(
            raw, r.name, this,
            [raw, op = r.op](const appkit::Notification& n) { raw->deliver(op, n); });
    }
    subscriptions_.push_back(std::move(s));

    if (!bridge_) {
        bridge_ = std::make_unique<Bridge>(weak_from_this());
        controller_.addListener(*bridge_);
    }
    return true;
}

bool LeapController::removeListener(const LeapListener& listener) {
    auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                           [&](const auto& e) { return e->key == &listener; });
    if (it == subscriptions_.end()) return false;
    appkit::NotificationCenter::defaultCenter().removeObserver(it->get());
    subscriptions_.erase(it);
    return true;
}

void LeapController::enableGesture(Leap::Gesture::Type type, bool enable) const {
    controller_.enableGesture(type, enable);
}

bool LeapController::isGestureEnabled(Leap::Gesture::Type type) const {
    return controller_.isGestureEnabled(type);
}

std::shared_ptr<LeapFrame> LeapController::frame(int history) const {
    return std::make_shared<LeapFrame>(controller_.frame(history));
}
