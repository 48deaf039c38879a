// What a Controller is made of: the service client, the decoder, the frame history, the
// gesture switches and the listeners. Turns the service's messages into listener events
// on the client's thread. No Boost header here: the client keeps Beast to itself.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "FrameDecoder.h"
#include "Leap/Controller.h"
#include "ServiceClient.h"

namespace Leap::internal {

class ControllerCore : private ServiceClient::Delegate {
public:
    static constexpr int historySize = 60;

    ControllerCore(Controller& owner, ServiceAddress address);
    ~ControllerCore() override;

    void start();
    void stop();

    bool addListener(Listener& listener);
    bool removeListener(Listener& listener);
    void enableGesture(Gesture::Type type, bool enable);
    bool isGestureEnabled(Gesture::Type type) const;
    Frame frame(int history) const;
    bool isConnected() const { return connected_.load(); }
    std::uint64_t droppedMessageCount() const { return dropped_.load(); }

private:
    using Callback = void (Listener::*)(const Controller&);

    // ServiceClient::Delegate, on the client's thread.
    void serviceOpened() override;
    void serviceMessage(std::string_view text) override;
    void serviceMessageDropped() override;
    void serviceClosed() override;
    void clientStopping() override;

    // Client thread only.
    void deviceStreaming(bool streaming);
    void sendGestureSwitch(bool any);
    void dispatch(Callback callback);
    void call(Listener* listener, Callback callback);
    void detach(Listener* listener);

    static int gestureBit(Gesture::Type type);

    Controller& owner_;
    ServiceClient client_;

    // Any thread.
    std::atomic<bool> connected_{false};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<unsigned> gestures_{0};
    mutable std::mutex historyMutex_;
    std::array<Frame, historySize> history_;
    std::size_t newest_ = 0;
    std::size_t historyCount_ = 0;
    std::mutex registeredMutex_;
    std::vector<Listener*> registered_;

    // Client thread only.
    FrameDecoder decoder_;
    std::vector<Listener*> active_;
    bool open_ = false;
    bool deviceEventSeen_ = false;
    bool stopped_ = false;
    // The gesture message last sent on this connection.
    std::optional<bool> sentGestures_;
};

}  // namespace Leap::internal
