// The controller's state machine. Device state comes from device events, or, when the
// service has sent none on this connection, from the first frame (which means a device
// is streaming). A lost service counts as a device gone. Listener calls are made on the
// client's thread, each guarded so that a throwing listener cannot end that thread.
#include "ControllerCore.h"

#include <algorithm>
#include <future>
#include <utility>

namespace Leap::internal {

ControllerCore::ControllerCore(Controller& owner, ServiceAddress address)
    : owner_(owner), client_(*this, std::move(address)) {}

ControllerCore::~ControllerCore() { stop(); }

void ControllerCore::start() { client_.start(); }
void ControllerCore::stop() { client_.stop(); }

bool ControllerCore::addListener(Listener& listener) {
    Listener* l = &listener;
    {
        std::lock_guard lock(registeredMutex_);
        if (std::find(registered_.begin(), registered_.end(), l) != registered_.end()) return false;
        registered_.push_back(l);
    }
    client_.post([this, l] {
        {
            // Removed again before this ran: it gets no call at all.
            std::lock_guard lock(registeredMutex_);
            if (std::find(registered_.begin(), registered_.end(), l) == registered_.end()) return;
        }
        active_.push_back(l);
        call(l, &Listener::onInit);
        if (connected_.load() && std::find(active_.begin(), active_.end(), l) != active_.end())
            call(l, &Listener::onConnect);
    });
    return true;
}

bool ControllerCore::removeListener(Listener& listener) {
    Listener* l = &listener;
    {
        std::lock_guard lock(registeredMutex_);
        auto it = std::find(registered_.begin(), registered_.end(), l);
        if (it == registered_.end()) return false;
        registered_.erase(it);
    }
    if (client_.onClientThread()) {
        detach(l);
        return true;
    }
    // Wait for onExit, so that the caller may destroy the listener on return.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    client_.post([this, l, &done] {
        detach(l);
        done.set_value();
    });
    finished.wait();
    return true;
}

void ControllerCore::detach(Listener* listener) {
    auto it = std::find(active_.begin(), active_.end(), listener);
    if (it == active_.end()) return;
    active_.erase(it);
    call(listener, &Listener::onExit);
}

int ControllerCore::gestureBit(Gesture::Type type) {
    switch (type) {
        case Gesture::TYPE_SWIPE:
            return 0;
        case Gesture::TYPE_CIRCLE:
            return 1;
        case Gesture::TYPE_SCREEN_TAP:
            return 2;
        case Gesture::TYPE_KEY_TAP:
            return 3;
        default:
            return -1;
    }
}

void ControllerCore::enableGesture(Gesture::Type type, bool enable) {
    int bit = gestureBit(type);
    if (bit < 0) return;
    unsigned mask = 1u << bit;
    unsigned now =
        enable ? (gestures_.fetch_or(mask) | mask) : (gestures_.fetch_and(~mask) & ~mask);
    // Each change carries the state it made, so that every on/off transition reaches the
    // service in order, however quickly they follow each other.
    client_.post([this, any = now != 0] { sendGestureSwitch(any); });
}

bool ControllerCore::isGestureEnabled(Gesture::Type type) const {
    int bit = gestureBit(type);
    return bit >= 0 && (gestures_.load() & (1u << bit)) != 0;
}

Frame ControllerCore::frame(int history) const {
    std::lock_guard lock(historyMutex_);
    if (history < 0 || static_cast<std::size_t>(history) >= historyCount_) return Frame();
    return history_[(newest_ + historySize - static_cast<std::size_t>(history)) % historySize];
}

void ControllerCore::serviceOpened() {
    open_ = true;
    deviceEventSeen_ = false;
    sentGestures_.reset();
    // Frames go to clients that are focused or ask for them in the background.
    client_.send(R"({"background":true})");
    client_.send(R"({"focused":true})");
    sendGestureSwitch(gestures_.load() != 0);
}

void ControllerCore::sendGestureSwitch(bool any) {
    if (!open_) return;
    if (sentGestures_ == any) return;
    client_.send(any ? R"({"enableGestures":true})" : R"({"enableGestures":false})");
    sentGestures_ = any;
}

void ControllerCore::serviceMessage(std::string_view text) {
    FrameDecoder::Message m = decoder_.decode(text);
    switch (m.kind) {
        case FrameDecoder::Kind::Frame: {
            if (!deviceEventSeen_) deviceStreaming(true);
            Frame replaced;
            {
                std::lock_guard lock(historyMutex_);
                newest_ = (newest_ + 1) % historySize;
                replaced = std::exchange(history_[newest_], std::move(m.frame));
                historyCount_ = std::min<std::size_t>(historyCount_ + 1, historySize);
            }
            dispatch(&Listener::onFrame);
            break;
        }
        case FrameDecoder::Kind::DeviceEvent:
            deviceEventSeen_ = true;
            deviceStreaming(m.attached && m.streaming);
            break;
        case FrameDecoder::Kind::Version:
        case FrameDecoder::Kind::Ignored:
            break;
        case FrameDecoder::Kind::Dropped:
            dropped_.fetch_add(1);
            break;
    }
}

void ControllerCore::serviceMessageDropped() { dropped_.fetch_add(1); }

void ControllerCore::serviceClosed() {
    open_ = false;
    deviceStreaming(false);
}

void ControllerCore::clientStopping() {
    stopped_ = true;
    open_ = false;
    {
        std::lock_guard lock(registeredMutex_);
        registered_.clear();
    }
    std::vector<Listener*> leaving = std::move(active_);
    active_.clear();
    connected_.store(false);
    for (Listener* l : leaving) call(l, &Listener::onExit);
}

void ControllerCore::deviceStreaming(bool streaming) {
    if (connected_.load() == streaming) return;
    connected_.store(streaming);
    dispatch(streaming ? &Listener::onConnect : &Listener::onDisconnect);
}

void ControllerCore::dispatch(Callback callback) {
    // A callback may remove listeners (its own included): each is asked afresh.
    std::vector<Listener*> snapshot = active_;
    for (Listener* l : snapshot) {
        if (std::find(active_.begin(), active_.end(), l) != active_.end()) call(l, callback);
    }
}

void ControllerCore::call(Listener* listener, Callback callback) {
    try {
        (listener->*callback)(owner_);
    } catch (...) {
        // NOTE: an exception would end the library's thread and with it the process.
    }
}

}  // namespace Leap::internal
