// The simulator's WebSocket server on Boost.Beast: sessions, the frame clock, device
// events, faults and the control commands. Everything runs on the one io_context thread,
// so no state here needs a lock.
#include "SimServer.h"

#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "HandModel.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Frames wait behind at most this many messages for a slow client; the rest are skipped.
constexpr std::size_t frameBacklog = 8;

// Allows fractions of a second, cutting off below a nanosecond: a period of 1/110 s becomes
// 9,090,909 ns.
std::chrono::nanoseconds seconds(double s) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
}

}  // namespace

// Session refers to the server and the server holds sessions, so the Session methods that call the
// server are defined after both classes.
class SimServerState;

namespace {

// One client connection. start reads the upgrade request and accepts it, then a chain of reads and
// a chain of writes run side by side until one of them fails and calls ended. Each handler holds a
// shared pointer to the session, so the object lives until its last handler has run, even after
// the server has dropped it from its list.
class Session : public std::enable_shared_from_this<Session> {
public:
    using Message = std::shared_ptr<const std::string>;

    Session(tcp::socket socket, int number, SimServerState& server)
        : ws_(std::move(socket)), number_(number), server_(server) {}

    int number() const { return number_; }
    bool isOpen() const { return open_; }
    // Set by the client's own message; such a client gets frames without holding the focus.
    bool background = false;

    void start();
    // droppable marks messages that may be skipped when the client is slow. Frames are droppable;
    // the greeting, device events and scripted messages are not.
    void send(Message message, bool droppable);
    // Ends the connection at once, with no closing handshake, as a crashed service would.
    void drop() {
        error_code ec;
        // Operations still pending on the socket then complete with an error, and their handlers
        // lead to ended. The error code is ignored, so a second call does no harm.
        beast::get_lowest_layer(ws_).socket().close(ec);
    }
    void close() {
        // Before the handshake is done there is no WebSocket to close politely, and a second
        // request to close should not wait again; both cases cut the connection.
        if (!open_ || closing_) return drop();
        closing_ = true;
        auto self = shared_from_this();
        // The handler only keeps the session alive. The pending read fails once the connection is
        // closed, and that is what calls ended.
        ws_.async_close(websocket::close_code::going_away, [self](error_code) {});
    }

private:
    void read();
    void write();
    void ended();

    websocket::stream<beast::tcp_stream> ws_;
    int number_;
    SimServerState& server_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    // The front message is the one being written. It must stay here until the write completes,
    // because the write refers to its text without copying it.
    std::deque<Message> queue_;
    bool writing_ = false;
    bool open_ = false;
    bool closing_ = false;
    // Set on the first call of ended, as the read and the write can both fail for the same
    // connection.
    bool ended_ = false;
};

}  // namespace

// Holds all that the running simulator shares. run opens the port and starts chains of handlers
// for accepting, frames, faults and input, each of which re-arms itself after it has run. stop
// sets the stopping flag and cancels them, and finish ends the event loop, which lets run return.
class SimServerState {
public:
    // The model reads options and not o, which has been moved from. This depends on options being
    // declared before model, since members are built in that order.
    explicit SimServerState(SimOptions o)
        : options(std::move(o)), model(options.hands, options.tool) {}

    SimOptions options;
    HandModel model;
    // Declared before the acceptor, timers and input, which are built on it and must be destroyed
    // before it.
    net::io_context ioc{1};
    tcp::acceptor acceptor{ioc};
    net::signal_set signals{ioc, SIGINT, SIGTERM};
    net::steady_timer frameTimer{ioc};
    net::steady_timer stopDeadline{ioc};
    // Held by pointer so that a timer keeps its address when the vector grows; every holds on to
    // that address.
    std::vector<std::unique_ptr<net::steady_timer>> faultTimers;
    net::posix::stream_descriptor input{ioc};
    net::streambuf inputBuffer;
    // Includes connections whose handshake is not finished, hence the isOpen checks before
    // sending.
    std::vector<std::shared_ptr<Session>> sessions;
    int nextClient = 1;
    // At most one client has the focus; the last one to claim it wins.
    std::shared_ptr<Session> focused;
    FILE* log = nullptr;
    // True only for a file opened by run, so that stdout is not closed at the end.
    bool ownLog = false;
    bool attached = true;
    bool stopping = false;
    std::int64_t frameId = 1000;
    std::size_t replayIndex = 0;
    Clock::time_point startTime = Clock::now();
    Clock::time_point nextFrame;

    // --- output -------------------------------------------------------------------

    void out(const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line, so that a program reading through a pipe sees each line at once.
        std::fflush(stdout);
    }

    void logLine(const std::string& line) {
        if (!log) return;
        std::fwrite(line.data(), 1, line.size(), log);
        std::fputc('\n', log);
        std::fflush(log);
    }

    // --- sessions -----------------------------------------------------------------

    void accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            // Closing the acceptor also completes this handler, and without this check it would go
            // on to accept again.
            if (stopping) return;
            if (!ec) {
                // Sends small messages straight away instead of waiting to gather more, which
                // would delay frames.
                socket.set_option(tcp::no_delay(true), ec);
                // The number is given out before the handshake, so a connection that fails it
                // still uses one up and the numbers in the log can have gaps.
                auto s = std::make_shared<Session>(std::move(socket), nextClient++, *this);
                sessions.push_back(s);
                s->start();
            }
            accept();
        });
    }

    void clientOpened(const std::shared_ptr<Session>& s, const std::string& target) {
        logLine("client " + std::to_string(s->number()) + " connected " + target);
        // The version message is queued first and the device state after it; the session's queue
        // keeps that order.
        s->send(std::make_shared<std::string>(R"({"serviceVersion":"2.3.1+33747","version":6})"),
                false);
        if (options.deviceEvents) s->send(deviceEvent(), false);
    }

    void clientSaid(const std::shared_ptr<Session>& s, const std::string& text) {
        // Logged before parsing, so messages that are not valid JSON appear in the log too.
        logLine("client " + std::to_string(s->number()) + " says " + text);
        error_code ec;
        boost::json::value v = boost::json::parse(text, ec);
        // Anything but a JSON object is ignored and the connection stays open. Members of the
        // wrong type are skipped in the same way below.
        if (ec || !v.is_object()) return;
        const boost::json::object& o = v.get_object();
        if (auto* b = o.if_contains("background"); b && b->is_bool()) s->background = b->get_bool();
        if (auto* f = o.if_contains("focused"); f && f->is_bool()) {
            if (f->get_bool()) {
                // Takes the focus from whoever has it. If client 1 held it and client 2 claims it,
                // a later "focused": false from client 1 changes nothing, because only the holder
                // can give it up.
                focused = s;
            } else if (focused == s) {
                focused.reset();
            }
        }
    }

    void clientEnded(const std::shared_ptr<Session>& s, bool wasOpen) {
        if (wasOpen) logLine("client " + std::to_string(s->number()) + " closed");
        if (focused == s) focused.reset();
        // The caller passes a shared pointer of its own and not the list's element, so the session
        // outlives its removal here.
        std::erase(sessions, s);
        // During a stop, the last client to go ends the event loop without waiting for the
        // deadline.
        if (stopping && sessions.empty()) finish();
    }

    bool wantsFrames(const std::shared_ptr<Session>& s) const {
        return s->isOpen() && (s->background || focused == s);
    }

    void broadcast(const std::string& text, bool droppable) {
        // One copy of the text is shared by all the queues that hold it.
        auto m = std::make_shared<const std::string>(text);
        for (auto& s : sessions) {
            if (s->isOpen()) s->send(m, droppable);
        }
    }

    // --- the device ---------------------------------------------------------------

    Session::Message deviceEvent() const {
        std::string state = attached ? "true" : "false";
        return std::make_shared<const std::string>(
            R"({"event":{"state":{"attached":)" + state + R"(,"id":"SIM00000001","streaming":)" +
            state + R"(,"type":"peripheral"},"type":"deviceEvent"}})");
    }

    void setAttached(bool value) {
        // Repeating the current state sends nothing, so clients get an event only when the state
        // changes.
        if (attached == value) return;
        attached = value;
        if (options.deviceEvents) {
            auto m = deviceEvent();
            for (auto& s : sessions) {
                if (s->isOpen()) s->send(m, false);
            }
        }
    }

    void detachForAWhile() {
        setAttached(false);
        auto t = std::make_shared<net::steady_timer>(ioc, seconds(options.detachFor));
        // The handler holds the timer's only lasting reference; without it the timer would be
        // destroyed on return and the wait cancelled.
        t->async_wait([this, t](error_code ec) {
            if (!ec && !stopping) setAttached(true);
        });
    }

    // --- frames -------------------------------------------------------------------

    void scheduleFrame() {
        auto period = seconds(1.0 / options.rate);
        // Counts from the previous due time and not from now, so small delays do not add up and
        // the average rate holds.
        nextFrame += std::chrono::duration_cast<Clock::duration>(period);
        auto now = Clock::now();
        // After a stall, carry on from now rather than sending a burst.
        if (nextFrame < now) nextFrame = now;
        frameTimer.expires_at(nextFrame);
        frameTimer.async_wait([this](error_code ec) {
            if (ec || stopping) return;
            tick();
            scheduleFrame();
        });
    }

    void tick() {
        // While detached, neither the frame id nor the replay position moves on, so both carry on
        // where they were.
        if (!attached) return;
        std::string text;
        if (!options.replay.empty()) {
            text = options.replay[replayIndex];
            // With three lines the order is 0, 1, 2, 0. The position advances even when no client
            // wants the frame.
            replayIndex = (replayIndex + 1) % options.replay.size();
        } else {
            auto elapsed = std::chrono::duration<double>(Clock::now() - startTime).count();
            double t = options.frozenTime ? *options.frozenTime : elapsed;
            // The service's clock: microseconds of CLOCK_MONOTONIC, which a client on the
            // same machine can compare with its own (the latency benchmark does).
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                Clock::now().time_since_epoch());
            text = model.frameMessage(t, frameId++, micros.count(), options.rate);
        }
        auto m = std::make_shared<const std::string>(std::move(text));
        bool sent = false;
        for (auto& s : sessions) {
            if (wantsFrames(s)) {
                s->send(m, true);
                // Means that some client wanted the frame, even if its full queue made send skip
                // it. The echo below depends on it.
                sent = true;
            }
        }
        if (sent && options.echoFrames) out("frame " + *m);
    }

    // --- faults and control -------------------------------------------------------

    void malformed() { broadcast(R"({"id":1,"hands":[{"id":57,"palmPosition":[1.0,2.)", false); }

    void oversized() {
        // 1 MiB plus 64 KiB, 1,114,112 characters of padding. The message is valid JSON; only its
        // size is out of the ordinary.
        std::string padding((std::size_t{1} << 20) + 64 * 1024, 'x');
        broadcast(R"({"id":)" + std::to_string(frameId++) +
                      R"(,"timestamp":0,"hands":[],"pointables":[],"padding":")" + padding + "\"}",
                  false);
    }

    void dropAll() {
        // Loops over a copy, whose pointers keep the sessions alive and which does not change if
        // the list does.
        auto all = sessions;
        for (auto& s : all) s->drop();
    }

    void every(double period, std::function<void()> action) {
        // A period of zero or less means that the fault is switched off.
        if (period <= 0) return;
        faultTimers.push_back(std::make_unique<net::steady_timer>(ioc));
        net::steady_timer* t = faultTimers.back().get();
        // Held by shared pointer so that the timer's handler can call the same function again to
        // arm the next round.
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, t, period, action, step] {
            // The first action comes one full period after the start, and each later wait begins
            // when the action before it has returned.
            t->expires_after(seconds(period));
            t->async_wait([this, action, step](error_code ec) {
                if (ec || stopping) return;
                action();
                (*step)();
            });
        };
        (*step)();
    }

    void command(const std::string& line) {
        if (line == "detach") return setAttached(false);
        if (line == "attach") return setAttached(true);
        if (line == "drop") return dropAll();
        if (line == "malformed") return malformed();
        if (line == "oversized") return oversized();
        if (line == "quit") return stop();
        // Tests for the prefix and sends the rest as it stands, without checking it: "send {}"
        // gives each open client the message {}.
        if (line.rfind("send ", 0) == 0) return broadcast(line.substr(5), false);
        if (!line.empty()) std::fprintf(stderr, "handsim: unknown command: %s\n", line.c_str());
    }

    void readInput() {
        // A read can bring in more than one line. The surplus stays in inputBuffer, where the next
        // call finds it before reading again, so each round takes exactly one line.
        net::async_read_until(input, inputBuffer, '\n', [this](error_code ec, std::size_t) {
            if (stopping) return;
            if (ec) {
                // End of input: whoever controlled the simulator has gone, so it stops too.
                if (inputBuffer.size() > 0) {
                    std::istream in(&inputBuffer);
                    std::string line;
                    std::getline(in, line);
                    command(line);
                }
                return stop();
            }
            std::istream in(&inputBuffer);
            std::string line;
            std::getline(in, line);
            command(line);
            readInput();
        });
    }

    // --- life ---------------------------------------------------------------------

    void stop() {
        if (stopping) return;
        // Set before anything is cancelled, so the handlers that complete as a result see it and
        // do not re-arm.
        stopping = true;
        error_code ec;
        acceptor.close(ec);
        signals.cancel(ec);
        frameTimer.cancel();
        for (auto& t : faultTimers) t->cancel();
        input.close(ec);
        if (sessions.empty()) return finish();
        // A copy, as in dropAll, since clientEnded removes sessions from the list.
        auto all = sessions;
        for (auto& s : all) s->close();
        // Clients get half a second to answer the closing handshake; after that the loop ends
        // without them.
        stopDeadline.expires_after(500ms);
        stopDeadline.async_wait([this](error_code e) {
            if (!e) finish();
        });
    }

    void finish() {
        stopDeadline.cancel();
        // Makes run return even though some operations may still be pending. Calling finish a
        // second time changes nothing.
        ioc.stop();
    }

    // Returns 1 if the log, the address or the port cannot be used, and 0 after an ordinary stop.
    // It blocks in between.
    int run() {
        if (!options.logFile.empty()) {
            if (options.logFile == "-") {
                log = stdout;
            } else {
                log = std::fopen(options.logFile.c_str(), "w");
                if (!log) {
                    std::fprintf(stderr, "handsim: cannot write %s\n", options.logFile.c_str());
                    return 1;
                }
                ownLog = true;
            }
        }
        error_code ec;
        net::ip::address address = net::ip::make_address(options.bind, ec);
        if (ec) {
            std::fprintf(stderr, "handsim: not an address: %s\n", options.bind.c_str());
            return 1;
        }
        tcp::endpoint endpoint(address, options.port);
        acceptor.open(endpoint.protocol(), ec);
        // Lets a restarted simulator bind while connections of the previous run are still winding
        // down. Each step runs only if the one before succeeded, so ec keeps the first error.
        if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
        if (ec) {
            std::fprintf(stderr, "handsim: cannot listen on %s port %u: %s\n", options.bind.c_str(),
                         unsigned(options.port), ec.message().c_str());
            return 1;
        }
        // Printed once the port is listening, so whoever waits for this line can connect at once.
        // It asks the acceptor for the port, because with port 0 the system picks one.
        out("listening " + options.bind + " " + std::to_string(acceptor.local_endpoint().port()));

        signals.async_wait([this](error_code e, int) {
            if (!e) stop();
        });
        accept();
        // scheduleFrame adds a period to this, so the first frame is due one period after the
        // start.
        nextFrame = Clock::now();
        scheduleFrame();
        if (options.detachEvery > 0) every(options.detachEvery, [this] { detachForAWhile(); });
        every(options.dropEvery, [this] { dropAll(); });
        every(options.malformedEvery, [this] { malformed(); });
        every(options.oversizedEvery, [this] { oversized(); });
        if (options.controlStdin) {
            // The stream closes the descriptor it is given, so it gets a duplicate and standard
            // input itself stays open. Some kinds of input, such as a regular file on Linux,
            // cannot be watched; the simulator then runs on without commands.
            input.assign(::dup(0), ec);
            if (ec) {
                std::fprintf(stderr, "handsim: standard input cannot be watched (%s)\n",
                             ec.message().c_str());
            } else {
                readInput();
            }
        }
        ioc.run();
        if (ownLog) std::fclose(log);
        return 0;
    }
};

namespace {

void Session::start() {
    auto self = shared_from_this();
    // The HTTP upgrade request is read first so that the asked-for path can be logged.
    http::async_read(ws_.next_layer(), buffer_, request_, [self](error_code ec, std::size_t) {
        // A request that is not a WebSocket upgrade gets no reply; the connection is simply
        // closed.
        if (ec || !websocket::is_upgrade(self->request_)) return self->ended();
        // Set before async_accept so that the handshake limit applies to it. The pings keep a
        // client that is silent but alive from reaching the 30-second idle limit.
        websocket::stream_base::timeout t{};
        t.handshake_timeout = 5s;
        t.idle_timeout = 30s;
        t.keep_alive_pings = true;
        self->ws_.set_option(t);
        // Limits what a client may send; a longer message fails the read and ends the session.
        self->ws_.read_message_max(64 * 1024);
        self->ws_.async_accept(self->request_, [self](error_code aec) {
            if (aec) return self->ended();
            // Must come before clientOpened, because send discards messages while the session is
            // not open.
            self->open_ = true;
            self->server_.clientOpened(self, std::string(self->request_.target()));
            self->read();
        });
    });
}

void Session::read() {
    auto self = shared_from_this();
    ws_.async_read(buffer_, [self](error_code ec, std::size_t) {
        if (ec) return self->ended();
        std::string text = beast::buffers_to_string(self->buffer_.data());
        // Empties the buffer; otherwise the next message would be appended to this one.
        self->buffer_.consume(self->buffer_.size());
        self->server_.clientSaid(self, text);
        self->read();
    });
}

void Session::send(Message message, bool droppable) {
    if (!open_ || closing_) return;
    // The queue length includes the message being written. With 8 queued, a frame is discarded
    // while a device event is still added.
    if (droppable && queue_.size() >= frameBacklog) return;
    queue_.push_back(std::move(message));
    // Beast allows one write at a time on a stream, so a new message starts a write only when none
    // is running; otherwise the running one's handler picks it up.
    if (!writing_) write();
}

void Session::write() {
    writing_ = true;
    auto self = shared_from_this();
    ws_.text(true);
    ws_.async_write(net::buffer(*queue_.front()), [self](error_code ec, std::size_t) {
        self->writing_ = false;
        if (ec) return self->ended();
        // Removed only now that the write no longer needs its text.
        self->queue_.pop_front();
        if (!self->closing_ && !self->queue_.empty()) self->write();
    });
}

void Session::ended() {
    if (ended_) return;
    ended_ = true;
    // Saved before open_ is cleared, so that the log reports as closed only clients it had
    // reported as connected.
    bool wasOpen = open_;
    open_ = false;
    // Closing the socket makes the other pending operation fail as well, which releases its hold
    // on the session.
    drop();
    server_.clientEnded(shared_from_this(), wasOpen);
}

}  // namespace

SimServer::SimServer(SimOptions options)
    : impl_(std::make_unique<SimServerState>(std::move(options))) {}
// Defined here because destroying the unique_ptr needs the complete SimServerState, which is known
// only in this file.
SimServer::~SimServer() = default;
int SimServer::run() { return impl_->run(); }
