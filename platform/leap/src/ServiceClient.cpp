// The WebSocket client of the tracking service, on Boost.Beast. One connection attempt
// at a time; each is an object that its pending operations keep alive, so that a
// connection can be dropped while its reads and writes are still unwinding.
#include "ServiceClient.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "FrameDecoder.h"

namespace Leap::internal {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;

namespace {

// Drives a WebSocket from a single thread running one io_context: resolve, connect, handshake,
// then a read loop that gathers chunks into messages for the delegate. Outgoing text passes
// through the connection's queue and is written one message at a time. Errors from these steps
// meet in fail(), which closes the socket and arms the retry timer, or ends the loop when a stop
// is under way. Connection state has no lock and relies on being used on that thread, which is why
// stop() posts beginStop() there and then joins.
constexpr auto firstRetryDelay = 100ms;
constexpr auto longestRetryDelay = 1000ms;
constexpr auto connectTimeout = 5s;
// How long a stop waits for the service to answer the closing handshake.
constexpr auto closeTimeout = 500ms;
constexpr std::size_t readChunk = 64 * 1024;

struct Connection {
    explicit Connection(net::io_context& ioc) : ws(ioc) {}

    websocket::stream<beast::tcp_stream> ws;
    // The front element is the buffer of the write in progress, so it stays queued until that
    // write completes; push_back on a deque leaves it in place.
    std::deque<std::string> outbox;
    bool writing = false;
    bool open = false;
    // Set once and not cleared. Handlers that complete later check it and return without telling
    // the delegate or starting new work.
    bool ended = false;
    bool closing = false;
    std::vector<char> chunk;
    std::string message;
    bool oversized = false;
};

}  // namespace

struct ServiceClient::Impl {
    Impl(Delegate& d, ServiceAddress a) : delegate(d), address(std::move(a)) {}

    Delegate& delegate;
    ServiceAddress address;
    // NOTE: declared first so that it goes last: the sockets below belong to it.
    net::io_context ioc{1};
    net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
    tcp::resolver resolver{ioc};
    net::steady_timer retryTimer{ioc};
    net::steady_timer closeDeadline{ioc};
    std::shared_ptr<Connection> current;
    std::chrono::milliseconds retryDelay{firstRetryDelay};
    bool stopping = false;
    std::thread thread;
    // Atomic because onClientThread() may read it from another thread. Until the thread stores its
    // id, the default value matches no running thread.
    std::atomic<std::thread::id> threadId{};

    // An IPv6 literal needs brackets to keep its colons apart from the port's: "::1" with port 80
    // gives "[::1]:80", while "localhost" gives "localhost:80".
    std::string hostHeader() const {
        std::string port = std::to_string(address.port);
        if (address.host.find(':') != std::string::npos) return "[" + address.host + "]:" + port;
        return address.host + ":" + port;
    }

    void connect() {
        auto c = std::make_shared<Connection>(ioc);
        current = c;
        // A numeric address skips the resolver; a parse error only means that the host is a name.
        error_code ec;
        net::ip::address ip = net::ip::make_address(address.host, ec);
        if (!ec) {
            connectTo(c, tcp::endpoint(ip, address.port));
            return;
        }
        resolver.async_resolve(address.host, std::to_string(address.port),
                               [this, c](error_code rec, tcp::resolver::results_type results) {
                                   if (c->ended) return;
                                   if (rec || results.empty()) return fail(c);
                                   connectTo(c, results.begin()->endpoint());
                               });
    }

    void connectTo(const std::shared_ptr<Connection>& c, const tcp::endpoint& endpoint) {
        beast::get_lowest_layer(c->ws).expires_after(connectTimeout);
        beast::get_lowest_layer(c->ws).async_connect(endpoint, [this, c](error_code ec) {
            if (c->ended) return;
            if (ec) return fail(c);
            auto& tcpStream = beast::get_lowest_layer(c->ws);
            // NOTE: without it Nagle and delayed ACKs stall small messages for ~40 ms.
            tcpStream.socket().set_option(tcp::no_delay(true), ec);
            // The TCP stream's timer would otherwise still run during the WebSocket phase, which
            // has its own timeouts. With no idle timeout, a silent service keeps its connection.
            tcpStream.expires_never();
            websocket::stream_base::timeout t{};
            t.handshake_timeout = connectTimeout;
            t.idle_timeout = websocket::stream_base::none();
            t.keep_alive_pings = false;
            c->ws.set_option(t);
            // The library applies its own limit so that an oversized message is dropped
            // while the connection stays; Beast's limit would fail the connection.
            c->ws.read_message_max(0);
            c->ws.async_handshake(hostHeader(), "/v6.json", [this, c](error_code hec) {
                if (c->ended) return;
                if (hec) return fail(c);
                // Set before serviceOpened(), because send() drops text while open is false and
                // the delegate may send from that call.
                c->open = true;
                retryDelay = firstRetryDelay;
                c->chunk.resize(readChunk);
                delegate.serviceOpened();
                read(c);
            });
        });
    }

    // Keeps one read pending: the next starts only after chunk has been used, since both share
    // that buffer. A message may span several chunks.
    void read(const std::shared_ptr<Connection>& c) {
        c->ws.async_read_some(net::buffer(c->chunk), [this, c](error_code ec, std::size_t n) {
            if (c->ended) return;
            if (ec) return fail(c);
            if (!c->oversized) {
                // Checked before appending, so message never grows past the limit. With a 1 MiB
                // limit, 1,000,000 bytes held plus a 65,536-byte chunk is too much; exactly
                // 1,048,576 passes.
                if (c->message.size() + n > FrameDecoder::maxMessageSize) {
                    c->oversized = true;
                    // Swapping releases the memory, which clear() would keep. The rest of the
                    // message is still read, but discarded, to reach its end.
                    std::string().swap(c->message);
                } else {
                    c->message.append(c->chunk.data(), n);
                }
            }
            if (c->ws.is_message_done()) {
                if (c->oversized || c->ws.got_binary()) {
                    delegate.serviceMessageDropped();
                } else {
                    delegate.serviceMessage(c->message);
                }
                c->message.clear();
                c->oversized = false;
            }
            if (!c->ended) read(c);
        });
    }

    void send(std::string text) {
        auto c = current;
        if (!c || !c->open || c->closing) return;
        c->outbox.push_back(std::move(text));
        if (!c->writing) write(c);
    }

    // Beast allows one write at a time, so send() calls this only when none is pending, and the
    // completion handler starts the next.
    void write(const std::shared_ptr<Connection>& c) {
        c->writing = true;
        c->ws.text(true);
        c->ws.async_write(net::buffer(c->outbox.front()), [this, c](error_code ec, std::size_t) {
            c->writing = false;
            if (c->ended) return;
            if (ec) return fail(c);
            c->outbox.pop_front();
            if (!c->closing && !c->outbox.empty()) write(c);
        });
    }

    // The connection (or the attempt) is over: tell, and try again later.
    void fail(const std::shared_ptr<Connection>& c) {
        // A broken connection can fail both its read and its write; only the first report counts,
        // so one retry is scheduled.
        if (c->ended || c != current) return;
        c->ended = true;
        bool wasOpen = c->open;
        error_code ec;
        beast::get_lowest_layer(c->ws).socket().close(ec);
        current.reset();
        if (stopping) return finish();
        if (wasOpen) delegate.serviceClosed();
        retryTimer.expires_after(retryDelay);
        // Waits grow 100, 200, 400, 800, then stay at 1000 ms, until a handshake succeeds and
        // resets them.
        retryDelay = std::min<std::chrono::milliseconds>(retryDelay * 2, longestRetryDelay);
        retryTimer.async_wait([this](error_code ec2) {
            // A timer that expired just before cancel() still completes without an error, hence
            // the second test.
            if (ec2 || stopping) return;
            connect();
        });
    }

    void beginStop() {
        stopping = true;
        delegate.clientStopping();
        retryTimer.cancel();
        resolver.cancel();
        auto c = current;
        if (!c) return finish();
        if (!c->open) {
            c->ended = true;
            error_code ec;
            beast::get_lowest_layer(c->ws).socket().close(ec);
            return finish();
        }
        // The pending read ends once the service answers the close; the deadline covers a
        // service that does not.
        c->closing = true;
        // Success needs no action here, as the pending read then fails and reaches finish()
        // through fail().
        c->ws.async_close(websocket::close_code::normal, [this, c](error_code ec) {
            if (ec) fail(c);
        });
        closeDeadline.expires_after(closeTimeout);
        closeDeadline.async_wait([this](error_code ec) {
            if (!ec) finish();
        });
    }

    // Stopping the context makes run() return, which lets the join in stop() complete. A second
    // call does no harm.
    void finish() {
        closeDeadline.cancel();
        work.reset();
        ioc.stop();
    }
};

ServiceClient::ServiceClient(Delegate& delegate, ServiceAddress address)
    : impl_(std::make_unique<Impl>(delegate, std::move(address))) {}

ServiceClient::~ServiceClient() { stop(); }

void ServiceClient::start() {
    Impl* impl = impl_.get();
    impl->thread = std::thread([impl] {
        impl->threadId.store(std::this_thread::get_id());
        // Runs before the loop, so a posted beginStop() finds the first attempt already begun.
        impl->connect();
        impl->ioc.run();
    });
}

void ServiceClient::post(std::function<void()> work) { net::post(impl_->ioc, std::move(work)); }

bool ServiceClient::onClientThread() const {
    return impl_->threadId.load() == std::this_thread::get_id();
}

void ServiceClient::send(std::string text) { impl_->send(std::move(text)); }

void ServiceClient::stop() {
    // Covers a client never started and a repeated stop, including the destructor's after an
    // explicit one.
    if (!impl_->thread.joinable()) return;
    Impl* impl = impl_.get();
    net::post(impl->ioc, [impl] { impl->beginStop(); });
    impl->thread.join();
}

}  // namespace Leap::internal
