// The library's thread and its WebSocket connection to the tracking service: connects,
// reconnects with a bounded back-off for ever, hands every whole text message to its
// delegate and sends what it is given. Everything the delegate is told, it is told on
// the client's own thread. Holds the only Boost.Beast code of the library.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ServiceAddress.h"

namespace Leap::internal {

class ServiceClient {
public:
    // Called on the client's thread only.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The WebSocket is open: the place to send the greeting messages.
        virtual void serviceOpened() = 0;
        // One whole text message of at most 1 MiB.
        virtual void serviceMessage(std::string_view text) = 0;
        // A message dropped unread: over 1 MiB, or binary.
        virtual void serviceMessageDropped() = 0;
        // An open connection has ended (the service went or broke the protocol).
        virtual void serviceClosed() = 0;
        // The client is stopping; nothing is told after this.
        virtual void clientStopping() = 0;
    };

    ServiceClient(Delegate& delegate, ServiceAddress address);
    // Stops, if stop() was not called.
    ~ServiceClient();

    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Starts the thread, which starts connecting.
    void start();
    // Runs work on the client's thread, after what was posted before. Any thread.
    void post(std::function<void()> work);
    // True on the client's own thread.
    bool onClientThread() const;
    // Queues a text message; dropped when no connection is open. Client thread only.
    void send(std::string text);
    // Tells the delegate clientStopping, closes the connection (waiting at most half a
    // second for the service) and joins the thread. Not on the client's thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Leap::internal
