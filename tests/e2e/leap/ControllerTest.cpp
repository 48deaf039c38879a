// Proves the device library against the real simulator over a real socket: greeting and
// gesture messages on every connection, events and their order, exact frame values and
// the history, and each robustness case (service absent, lost, device detached,
// unreadable messages, destruction while connected or while the service hangs).
#include <Leap.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "HandsimProcess.h"
#include "LeapRecorder.h"

using namespace std::chrono_literals;

namespace {

// These texts are compared character for character with what the simulator logged, so a change of
// spacing or key order in a message the library sends fails the tests even if the JSON means the
// same.
const std::string background = R"({"background":true})";
const std::string focused = R"({"focused":true})";
const std::string gesturesOn = R"({"enableGestures":true})";
const std::string gesturesOff = R"({"enableGestures":false})";

// The address lives in the environment of the whole test process, and the final 1 makes setenv
// replace what an earlier test left there. Each test calls this before it constructs its
// Controller.
void useService(const std::string& address) { setenv("LEAP_SERVICE_ADDRESS", address.c_str(), 1); }

// Both numbers are totals since the recorder was made, not increases. After a reconnect a caller
// therefore passes 2 connects and its earlier frame count plus 3. The wait ends with false after
// waitUntil's default of 10 seconds.
bool connectedWithFrames(const LeapRecorder& r, int connects = 1, int frames = 3) {
    return LeapRecorder::waitUntil(
        [&] { return r.count("connect") >= connects && r.frames() >= frames; });
}

using Events = std::vector<std::string>;

}  // namespace

TEST(LeapController, GreetsEveryConnectionAndSendsGestureSwitchesOnChange) {
    HandsimProcess sim({"--log-client-messages", "-"});
    // The constructor has already waited for a "listening" line, but waitForLine searches from the
    // first collected line, so it can be matched again here, this time with the address.
    EXPECT_TRUE(sim.waitForLine(
        [](const std::string& l) { return l.rfind("listening 127.0.0.1 ", 0) == 0; }, 1));
    useService(sim.address());
    // The recorder is declared before the controller so that it is destroyed after it. Callbacks
    // come from another thread and may use the recorder until the controller is gone.
    LeapRecorder r;
    Leap::Controller controller;
    ASSERT_TRUE(controller.addListener(r));
    ASSERT_TRUE(connectedWithFrames(r));
    EXPECT_TRUE(sim.waitForLine(
        [](const std::string& l) { return l == "client 1 connected /v6.json"; }, 1));
    // Frames can reach the listener before the simulator's log has been read from the pipe, so the
    // test waits for three messages before it compares their content and order.
    EXPECT_TRUE(LeapRecorder::waitUntil([&] { return sim.messagesOf(1).size() == 3; }));
    EXPECT_EQ(sim.messagesOf(1), (Events{background, focused, gesturesOff}));
    EXPECT_TRUE(controller.isConnected());
    // The recorder was made on the test's thread, so false here means that no recorded callback
    // has run on it.
    EXPECT_FALSE(r.calledOnOwnerThread());

    // One message when the first kind goes on, none for a second, one when all are off.
    controller.enableGesture(Leap::Gesture::TYPE_CIRCLE, true);
    controller.enableGesture(Leap::Gesture::TYPE_KEY_TAP, true);
    EXPECT_TRUE(controller.isGestureEnabled(Leap::Gesture::TYPE_CIRCLE));
    EXPECT_TRUE(controller.isGestureEnabled(Leap::Gesture::TYPE_KEY_TAP));
    EXPECT_FALSE(controller.isGestureEnabled(Leap::Gesture::TYPE_SWIPE));
    // An invalid kind must neither become enabled nor cause a message; the exact list compared
    // below would show an extra one.
    controller.enableGesture(Leap::Gesture::TYPE_INVALID, true);
    EXPECT_FALSE(controller.isGestureEnabled(Leap::Gesture::TYPE_INVALID));
    // Two kinds are on at this point. Switching the circle off leaves one and sends nothing,
    // switching the key tap off leaves none and sends gesturesOff, and the swipe then turns the
    // first kind on again and sends gesturesOn. With the greeting's three and the first
    // gesturesOn, that makes six messages.
    controller.enableGesture(Leap::Gesture::TYPE_CIRCLE, false);
    controller.enableGesture(Leap::Gesture::TYPE_KEY_TAP, false);
    controller.enableGesture(Leap::Gesture::TYPE_SWIPE);
    // The test is for at least six, so a surplus message that has already arrived fails the
    // comparison below instead of running out the wait.
    EXPECT_TRUE(LeapRecorder::waitUntil([&] { return sim.messagesOf(1).size() >= 6; }));
    EXPECT_EQ(sim.messagesOf(1),
              (Events{background, focused, gesturesOff, gesturesOn, gesturesOff, gesturesOn}));

    // A new connection is greeted again, with the switches as they stand.
    sim.command("drop");
    // The frame target is computed once, before the wait starts, so it asks for three frames
    // beyond those counted at this moment.
    ASSERT_TRUE(connectedWithFrames(r, 2, r.frames() + 3));
    EXPECT_TRUE(LeapRecorder::waitUntil([&] { return sim.messagesOf(2).size() == 3; }));
    // The swipe is still enabled from before the drop, so this greeting ends with gesturesOn where
    // the first one ended with gesturesOff.
    EXPECT_EQ(sim.messagesOf(2), (Events{background, focused, gesturesOn}));
    EXPECT_EQ(r.events(), (Events{"init", "connect", "disconnect", "connect"}));
}

// The simulator prints each frame it sends, and the test picks one received frame, finds the
// printed line with the same id and compares the two field by field. Both sides are compared as
// float without a tolerance.
TEST(LeapController, FramesCarryExactlyWhatTheServiceSent) {
    HandsimProcess sim({"--hands", "2", "--tool", "--static", "--echo-frames"});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    // The filter is set before the listener is added, so the first frame is kept too.
    r.keepFramesWhere([](const Leap::Frame&) { return true; });
    controller.addListener(r);
    // Indexes 0 to 60 need 61 frames. With that many received, an invalid frame(60) below shows
    // the limit of the history and not merely a lack of frames.
    ASSERT_TRUE(connectedWithFrames(r, 1, 61));

    Leap::Frame f = r.kept().at(5);
    std::string echoed;
    // The trailing comma keeps a short id from matching the start of a longer one: the text for 12
    // does not match 123.
    std::string wanted = "\"id\":" + std::to_string(f.id()) + ",";
    ASSERT_TRUE(sim.waitForLine(
        [&](const std::string& l) {
            return l.rfind("frame ", 0) == 0 && l.find(wanted) != std::string::npos;
        },
        1, &echoed));
    // The first 6 characters are the "frame " prefix; the rest of the line is the JSON.
    boost::json::object sent = boost::json::parse(echoed.substr(6)).as_object();
    // Going through double to float gives values that can be compared exactly with the library's
    // floats. to_number also takes a number that was parsed as an integer, such as 70, where
    // as_double would throw.
    auto num = [](const boost::json::value& v) {
        return static_cast<float>(v.to_number<double>());
    };
    auto vec = [&](const boost::json::value& v) {
        const auto& a = v.as_array();
        return Leap::Vector(num(a[0]), num(a[1]), num(a[2]));
    };

    EXPECT_EQ(f.timestamp(), sent["timestamp"].as_int64());
    const auto& hands = sent["hands"].as_array();
    const auto& pointables = sent["pointables"].as_array();
    ASSERT_EQ(f.hands().count(), 2);
    for (int h = 0; h < 2; ++h) {
        const auto& sh = hands[static_cast<std::size_t>(h)].as_object();
        Leap::Hand hand = f.hands()[h];
        EXPECT_TRUE(hand.isValid());
        EXPECT_EQ(hand.id(), sh.at("id").as_int64());
        EXPECT_EQ(hand.palmPosition(), vec(sh.at("palmPosition")));
        EXPECT_EQ(hand.palmVelocity(), vec(sh.at("palmVelocity")));
        EXPECT_EQ(hand.palmNormal(), vec(sh.at("palmNormal")));
        EXPECT_EQ(hand.direction(), vec(sh.at("direction")));
        EXPECT_EQ(hand.sphereCenter(), vec(sh.at("sphereCenter")));
        EXPECT_EQ(hand.sphereRadius(), num(sh.at("sphereRadius")));
        // The list holds five entries for each hand even though one of them is a tool, so
        // fingers() is expected to include tools.
        Leap::FingerList fingers = hand.fingers();
        ASSERT_EQ(fingers.count(), 5);
        for (int i = 0; i < 5; ++i) {
            Leap::Finger finger = fingers[i];
            const boost::json::object* sp = nullptr;
            // The message has one flat list of pointables for both hands, so the matching entry is
            // searched by id. The handId check that follows proves that the library gave the
            // finger to the right hand.
            for (const auto& p : pointables) {
                if (p.as_object().at("id").as_int64() == finger.id()) sp = &p.as_object();
            }
            ASSERT_NE(sp, nullptr);
            EXPECT_EQ(sp->at("handId").as_int64(), hand.id());
            EXPECT_EQ(finger.isTool(), sp->at("tool").as_bool());
            // With --tool, one pointable is expected to be a tool: the second of the first hand.
            // This also catches a flag that is wrong on both sides of the previous comparison.
            EXPECT_EQ(finger.isTool(), h == 0 && i == 1);
            EXPECT_EQ(finger.length(), num(sp->at("length")));
            EXPECT_EQ(finger.width(), num(sp->at("width")));
            EXPECT_EQ(finger.direction(), vec(sp->at("direction")));
            EXPECT_EQ(finger.tipPosition(), vec(sp->at("tipPosition")));
            EXPECT_EQ(finger.tipVelocity(), vec(sp->at("tipVelocity")));
        }
    }

    // History: newest first, 60 deep.
    Leap::Frame newest = controller.frame(0);
    EXPECT_TRUE(newest.isValid());
    EXPECT_GT(newest.id(), controller.frame(1).id());
    EXPECT_TRUE(controller.frame(59).isValid());
    // An index outside the history, too large or negative, gives an invalid frame and not an
    // error, and such a frame can still be asked for its hands, which are none.
    EXPECT_FALSE(controller.frame(60).isValid());
    EXPECT_FALSE(controller.frame(-1).isValid());
    EXPECT_EQ(controller.frame(60).hands().count(), 0);
}

TEST(LeapController, WaitsQuietlyForAnAbsentServiceAndConnectsWhenItAppears) {
    // The port is held by a socket that is bound but does not listen, so connection attempts are
    // refused and no other program can take the port meanwhile.
    int port = HandsimProcess::reservePort();
    useService("127.0.0.1:" + std::to_string(port));
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    // This leaves time for failed attempts. They must show up neither as a connect nor as a
    // disconnect, because there was no connection to lose.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(r.events(), (Events{"init"}));
    EXPECT_FALSE(controller.isConnected());
    EXPECT_FALSE(controller.frame(0).isValid());

    // The reservation has to end before the simulator starts, since it must bind the same port.
    HandsimProcess::releaseReservedPort();
    HandsimProcess sim({"--port", std::to_string(port)});
    ASSERT_TRUE(connectedWithFrames(r));
    EXPECT_EQ(r.events(), (Events{"init", "connect"}));
}

TEST(LeapController, ReportsALostServiceOnceAndResumesWhenItReturns) {
    // A pointer lets the test destroy this simulator and start another one while the controller
    // lives on.
    auto sim = std::make_unique<HandsimProcess>(std::vector<std::string>{});
    int port = sim->port();
    useService(sim->address());
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    ASSERT_TRUE(connectedWithFrames(r));

    // SIGKILL cannot be handled, so the simulator has no chance to say goodbye and the library
    // must notice the broken connection itself. The reset then reaps the process.
    sim->signal(SIGKILL);
    sim.reset();
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.count("disconnect") == 1; }));
    EXPECT_FALSE(controller.isConnected());
    std::this_thread::sleep_for(400ms);  // retries meanwhile must report nothing
    EXPECT_EQ(r.events(), (Events{"init", "connect", "disconnect"}));

    // The count is taken while no service runs, so the three further frames awaited below must
    // come from the new simulator.
    int framesBefore = r.frames();
    sim =
        std::make_unique<HandsimProcess>(std::vector<std::string>{"--port", std::to_string(port)});
    ASSERT_TRUE(connectedWithFrames(r, 2, framesBefore + 3));
    EXPECT_EQ(r.events(), (Events{"init", "connect", "disconnect", "connect"}));
}

TEST(LeapController, FollowsTheDeviceBeingDetachedAndAttached) {
    HandsimProcess sim({});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    ASSERT_TRUE(connectedWithFrames(r));

    sim.command("detach");
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.count("disconnect") == 1; }));
    EXPECT_FALSE(controller.isConnected());
    // The count is taken after the disconnect was reported; from then on it must stand still until
    // the device is attached again.
    int frames = r.frames();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(r.frames(), frames);

    sim.command("attach");
    ASSERT_TRUE(connectedWithFrames(r, 2, frames + 3));
    EXPECT_EQ(r.events(), (Events{"init", "connect", "disconnect", "connect"}));
}

// Without device events the library has nothing but the arriving frames to tell it that a device
// is there, and it must still report a connect, once.
TEST(LeapController, TakesAFrameWithNoDeviceEventForAStreamingDevice) {
    HandsimProcess sim({"--no-device-events"});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    ASSERT_TRUE(connectedWithFrames(r));
    EXPECT_EQ(r.events(), (Events{"init", "connect"}));
}

TEST(LeapController, DropsUnreadableMessagesReadsSparseOnesAndKeepsTheConnection) {
    HandsimProcess sim({"--log-client-messages", "-"});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    // The handmade frames below use ids from 900000 up, which separates them from the simulator's
    // own stream, which keeps running.
    r.keepFramesWhere([](const Leap::Frame& f) { return f.id() >= 900000; });
    controller.addListener(r);
    ASSERT_TRUE(connectedWithFrames(r));

    struct Case {
        const char* what;
        std::string command;
    };
    // Four of these carry ids from 900100 to 900103. Should one be accepted as a frame, it would
    // pass the filter and upset the count of three kept frames further down.
    const Case dropped[] = {
        {"not JSON", "malformed"},
        {"over 1 MiB", "oversized"},
        {"plain text", "send hello"},
        {"a JSON array", "send [1,2,3]"},
        {"hands of the wrong type", R"(send {"id":900100,"hands":{}})"},
        {"a vector given as text", R"(send {"id":900101,"hands":[{"id":1,"palmPosition":"up"}]})"},
        {"a vector of two", R"(send {"id":900102,"hands":[{"id":1,"direction":[0,1]}]})"},
        {"a number for a flag", R"(send {"id":900103,"pointables":[{"id":1,"tool":1}]})"},
        {"a frame without an id", R"(send {"timestamp":5,"hands":[]})"},
        {"an event state of the wrong type", R"(send {"event":{"type":"deviceEvent","state":7}})"},
    };
    std::uint64_t expected = 0;
    // The messages go out one at a time, and the counter must reach the exact number after each: 1
    // after the first, 10 after the last. A message dropped without being counted is thus reported
    // under its own description.
    for (const Case& c : dropped) {
        sim.command(c.command);
        ++expected;
        EXPECT_TRUE(LeapRecorder::waitUntil(
            [&] { return controller.droppedMessageCount() == expected; }, 5))
            << c.what;
    }

    // Sparse frames are read with defaults; a thousand hands are read whole.
    sim.command(R"(send {"id":900001})");
    // The id written as 900002.0 must be read as the integer 900002. The hand has no palmPosition
    // and the pointable no tool flag, so these take their defaults: a zero vector and a finger.
    sim.command(
        R"(send {"id":900002.0,"timestamp":12,"hands":[{"id":3,"sphereRadius":70}],"pointables":[{"id":31,"handId":3}]})");
    std::string many = R"(send {"id":900003,"hands":[)";
    for (int i = 0; i < 1000; ++i) {
        // The comma goes before each hand except the first. A hand takes fewer than 60 characters,
        // so the message stays far below 1 MiB and must not be dropped for its size.
        many += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                R"(,"palmPosition":[1,200,3],"sphereRadius":80.5})";
    }
    many += "]}";
    sim.command(many);
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.kept().size() == 3; }, 5));
    auto kept = r.kept();
    EXPECT_EQ(kept[0].id(), 900001);
    EXPECT_EQ(kept[0].hands().count(), 0);
    EXPECT_EQ(kept[1].id(), 900002);
    EXPECT_EQ(kept[1].timestamp(), 12);
    ASSERT_EQ(kept[1].hands().count(), 1);
    EXPECT_EQ(kept[1].hands()[0].sphereRadius(), 70.0f);
    EXPECT_EQ(kept[1].hands()[0].palmPosition(), Leap::Vector());
    EXPECT_EQ(kept[1].hands()[0].fingers().count(), 1);
    EXPECT_EQ(kept[2].hands().count(), 1000);
    // Ids count up from 0, so index 999 having id 999 shows that the list arrived complete and in
    // order.
    EXPECT_EQ(kept[2].hands()[999].id(), 999);
    EXPECT_EQ(kept[2].hands()[999].palmPosition(), Leap::Vector(1, 200, 3));

    // Still the first connection, still streaming, nothing more dropped.
    int frames = r.frames();
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.frames() > frames + 5; }));
    EXPECT_EQ(r.events(), (Events{"init", "connect"}));
    EXPECT_EQ(controller.droppedMessageCount(), expected);
    // A reconnect would have been logged as client 2. With zero seconds the call searches the
    // lines collected so far and does not wait for new ones.
    EXPECT_FALSE(
        sim.waitForLine([](const std::string& l) { return l.rfind("client 2 ", 0) == 0; }, 0));
}

TEST(LeapController, DestructionWhileConnectedCallsOnExitAndJoins) {
    HandsimProcess sim({"--log-client-messages", "-"});
    useService(sim.address());
    LeapRecorder r;
    {
        Leap::Controller controller;
        controller.addListener(r);
        ASSERT_TRUE(connectedWithFrames(r));
    }
    // A deliberate end reports "exit" with no "disconnect" before it; the latter stands for a lost
    // service or device.
    EXPECT_EQ(r.events(), (Events{"init", "connect", "exit"}));
    int frames = r.frames();
    // Frames would still be counted during this pause if the controller's thread had outlived its
    // destructor.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(r.frames(), frames);
    // The service saw a closing handshake, not a broken connection.
    EXPECT_TRUE(sim.waitForLine([](const std::string& l) { return l == "client 1 closed"; }, 2));
}

TEST(LeapController, DestructionDoesNotWaitForAServiceThatHangs) {
    HandsimProcess sim({});
    useService(sim.address());
    LeapRecorder r;
    auto controller = std::make_unique<Leap::Controller>();
    controller->addListener(r);
    ASSERT_TRUE(connectedWithFrames(r));

    // A stopped process keeps its sockets open but answers nothing, so the library sees a live
    // connection whose closing handshake is not answered.
    sim.signal(SIGSTOP);
    auto start = std::chrono::steady_clock::now();
    controller.reset();
    auto took = std::chrono::steady_clock::now() - start;
    // The simulator is resumed before the checks so that it can react to the SIGTERM of its
    // destructor.
    sim.signal(SIGCONT);
    // The close gives the service half a second; anything near the stream's own
    // handshake timeout (5 s) would mean the close waited on the peer.
    EXPECT_LT(took, 3s);
    EXPECT_EQ(r.events(), (Events{"init", "connect", "exit"}));
}

TEST(LeapController, RegistersListenersOnceAndStopsCallingThemOnRemoval) {
    HandsimProcess sim({});
    useService(sim.address());
    LeapRecorder first;
    LeapRecorder second;
    struct Throwing : Leap::Listener {
        void onFrame(const Leap::Controller&) override {
            throw std::runtime_error("listener fault");
        }
    } throwing;
    // Listeners go after the controller that calls them.
    Leap::Controller controller;
    ASSERT_TRUE(controller.addListener(first));
    // Adding the same listener again is refused, and the events checked later show a single
    // "init".
    EXPECT_FALSE(controller.addListener(first));
    ASSERT_TRUE(connectedWithFrames(first));

    // A listener added while a device streams hears of it at once.
    ASSERT_TRUE(controller.addListener(second));
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return second.frames() > 0; }));
    EXPECT_EQ(second.events(), (Events{"init", "connect"}));

    // A listener that throws does not stop the others.
    controller.addListener(throwing);

    // "exit" is checked right after the call, so removeListener must have delivered onExit by the
    // time it returns.
    ASSERT_TRUE(controller.removeListener(first));
    EXPECT_EQ(first.events(), (Events{"init", "connect", "exit"}));
    int frames = first.frames();
    EXPECT_FALSE(controller.removeListener(first));
    int secondFrames = second.frames();
    // Five more frames for the second listener prove that the stream went on while another
    // listener threw on each frame, and that the removed one heard none of them.
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return second.frames() > secondFrames + 5; }));
    EXPECT_EQ(first.frames(), frames);
    controller.removeListener(throwing);
}

TEST(LeapController, AListenerMayRemoveItselfFromItsOwnCallback) {
    HandsimProcess sim({});
    useService(sim.address());
    struct Leaving : LeapRecorder {
        // The callback receives a const controller, so removal goes through this pointer. It is
        // set before the listener is added, because callbacks may start at once.
        Leap::Controller* controller = nullptr;
        std::atomic<bool> removed{false};
        void onFrame(const Leap::Controller& c) override {
            // The base method takes and releases the recorder's mutex before the removal. That
            // matters because frames() and the onExit caused by the removal lock the same mutex,
            // which is not recursive.
            LeapRecorder::onFrame(c);
            if (frames() == 3) removed = controller->removeListener(*this);
        }
    } leaving;
    LeapRecorder staying;
    Leap::Controller controller;
    leaving.controller = &controller;
    controller.addListener(leaving);
    controller.addListener(staying);
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return leaving.removed.load(); }));
    // Counting starts after the removal, so the frames that reach the other listener from here on
    // are ones the removed listener must not see.
    int frames = staying.frames();
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return staying.frames() > frames + 5; }));
    EXPECT_EQ(leaving.frames(), 3);
    EXPECT_EQ(leaving.events(), (Events{"init", "connect", "exit"}));
}

TEST(LeapController, SeveralControllersShareOneService) {
    HandsimProcess sim({"--log-client-messages", "-"});
    useService(sim.address());
    LeapRecorder ra, rb;
    Leap::Controller a, b;
    a.addListener(ra);
    b.addListener(rb);
    ASSERT_TRUE(connectedWithFrames(ra));
    ASSERT_TRUE(connectedWithFrames(rb));
    // Either controller may have become client 1, so the check asks for a full greeting from both
    // and does not tie a number to a controller.
    EXPECT_TRUE(LeapRecorder::waitUntil(
        [&] { return sim.messagesOf(1).size() == 3 && sim.messagesOf(2).size() == 3; }));
}
