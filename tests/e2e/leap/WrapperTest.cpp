// Proves the object wrapper against the real simulator: library events reach listeners
// only through the main thread's run loop, as notifications whose object is the
// controller, only for the events a listener implements; fetched frames copy the
// library's values into objects, with the list identities the visualiser relies on.
#include <LeapController.h>
#include <appkit/RunLoop.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HandsimProcess.h"

using namespace std::chrono_literals;

namespace {

// The handlers only write to public fields, which the tests read after pumping the run loop. No
// lock guards them, so this relies on delivery happening on the thread that reads them;
// offMainThread records any breach.
class Recorder : public LeapListener {
public:
    // The mask is reported to the wrapper but not applied here. A masked-out event that was
    // delivered anyway would still be recorded, which is how a test can notice it.
    explicit Recorder(unsigned implemented = LeapEventAll) : events_(implemented) {}

    unsigned implementedLeapEvents() const override { return events_; }
    void onInit(const appkit::Notification& n) override { note("init", n); }
    void onConnect(const appkit::Notification& n) override {
        note("connect", n);
        // As the visualiser does on every connection.
        auto c = std::static_pointer_cast<LeapController>(n.object());
        c->enableGesture(Leap::Gesture::TYPE_CIRCLE, true);
        c->enableGesture(Leap::Gesture::TYPE_KEY_TAP, true);
        c->enableGesture(Leap::Gesture::TYPE_SCREEN_TAP, true);
        c->enableGesture(Leap::Gesture::TYPE_SWIPE, true);
    }
    void onDisconnect(const appkit::Notification& n) override { note("disconnect", n); }
    void onExit(const appkit::Notification& n) override { note("exit", n); }
    // Frames are counted and kept out of the list of names, so that a test can compare that list
    // exactly however many frames have come in.
    void onFrame(const appkit::Notification& n) override {
        note(nullptr, n);
        ++frames;
        last = std::static_pointer_cast<LeapController>(n.object())->frame(0);
    }

    std::vector<std::string> events;
    int frames = 0;
    std::shared_ptr<LeapFrame> last;
    // Senders in order, with repeats in a row stored once: A, A, A leaves one entry, while A, B, A
    // leaves three. A list of one entry therefore proves that a single controller sent everything.
    // The pointers are for comparing identity and own nothing.
    std::vector<const appkit::Object*> objects;
    bool offMainThread = false;

private:
    // A null event, as onFrame passes, adds no name but still has its thread and sender checked.
    void note(const char* event, const appkit::Notification& n) {
        if (event) events.push_back(event);
        if (std::this_thread::get_id() != mainThread_) offMainThread = true;
        if (objects.empty() || objects.back() != n.object().get())
            objects.push_back(n.object().get());
    }

    unsigned events_;
    // Taken when the recorder is constructed, so a recorder has to be made on the thread that runs
    // the main loop.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

using Events = std::vector<std::string>;

bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
    return appkit::RunLoop::main().runUntil(done, seconds);
}

// The condition never holds, so the loop runs for the whole time. This suits a test that expects
// nothing to arrive and so has no event to wait for.
void pumpFor(double seconds) {
    appkit::RunLoop::main().runUntil([] { return false; }, seconds);
}

// The last argument makes setenv replace the address an earlier test left in this process. Each
// test calls this before it creates its controller.
void useService(const std::string& address) { setenv("LEAP_SERVICE_ADDRESS", address.c_str(), 1); }

}  // namespace

TEST(LeapWrapper, DeliversEventsOnTheMainThreadWithTheControllerAsObject) {
    HandsimProcess sim({"--log-client-messages", "-"});
    useService(sim.address());
    auto rec = std::make_shared<Recorder>();
    auto controller = LeapController::create();
    EXPECT_TRUE(controller->addListener(rec));
    EXPECT_TRUE(controller->addListener(rec));  // once is enough; still success
    ASSERT_TRUE(pumpUntil([&] { return rec->frames >= 3; }));
    // If the repeated addListener had subscribed the recorder twice, each name would appear twice
    // here.
    EXPECT_EQ(rec->events, (Events{"init", "connect"}));
    EXPECT_FALSE(rec->offMainThread);
    EXPECT_EQ(rec->objects, (std::vector<const appkit::Object*>{controller.get()}));
    // The gestures switched on in onConnect reached the service.
    EXPECT_TRUE(sim.waitForLine(
        [](const std::string& l) { return l == R"(client 1 says {"enableGestures":true})"; }, 5));

    sim.command("detach");
    // The third event is awaited before the device is attached again, so the two changes cannot
    // blur into one and the final list fixes their order.
    ASSERT_TRUE(pumpUntil([&] { return rec->events.size() == 3; }));
    sim.command("attach");
    ASSERT_TRUE(pumpUntil([&] { return rec->events.size() == 4; }));
    EXPECT_EQ(rec->events, (Events{"init", "connect", "disconnect", "connect"}));
    EXPECT_FALSE(rec->offMainThread);
}

TEST(LeapWrapper, EventsWaitInTheRunLoopUntilItRuns) {
    HandsimProcess sim({});
    useService(sim.address());
    auto rec = std::make_shared<Recorder>();
    auto controller = LeapController::create();
    controller->addListener(rec);
    // The library has connected and streamed meanwhile; nothing was called directly.
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(rec->events.empty());
    EXPECT_EQ(rec->frames, 0);
    // One pass without waiting has to deliver the whole backlog: both device events and the frames
    // that piled up during the sleep.
    appkit::RunLoop::main().runOnce(0);
    EXPECT_EQ(rec->events, (Events{"init", "connect"}));
    // More than five frames from one pass shows that queued frame events are delivered one by one
    // and not merged into a single one.
    EXPECT_GT(rec->frames, 5);
}

TEST(LeapWrapper, SubscribesListenersOnlyToTheEventsTheyImplement) {
    HandsimProcess sim({});
    useService(sim.address());
    auto framesOnly = std::make_shared<Recorder>(LeapEventFrame);
    auto noFrames = std::make_shared<Recorder>(LeapEventAll & ~LeapEventFrame);
    // Registered by reference, with no shared pointer that could tell when it is gone. It is
    // declared before the controller and so is destroyed after it.
    Recorder byReference(LeapEventInit | LeapEventConnect);
    auto controller = LeapController::create();
    controller->addListener(framesOnly);
    controller->addListener(noFrames);
    controller->addListener(byReference);
    // Waits for both listeners to receive what they asked for, so that the checks for nothing
    // received below are not passed merely by looking too early.
    ASSERT_TRUE(pumpUntil([&] { return framesOnly->frames >= 3 && noFrames->events.size() == 2; }));
    EXPECT_TRUE(framesOnly->events.empty());
    EXPECT_EQ(noFrames->frames, 0);
    EXPECT_EQ(byReference.events, (Events{"init", "connect"}));

    // An ended subscription hears nothing more; a listener gone meanwhile is skipped.
    EXPECT_TRUE(controller->removeListener(byReference));
    // The first call ended the subscription, so the second finds none to end and reports false.
    EXPECT_FALSE(controller->removeListener(byReference));
    std::weak_ptr<Recorder> gone = framesOnly;
    // Drops the test's only owning pointer while the subscription still stands. The expired weak
    // pointer below then proves that the controller does not keep its listeners alive.
    framesOnly.reset();
    sim.command("detach");
    // noFrames does hear the disconnection, so its third event shows that the detach was delivered
    // before byReference is checked for having missed it.
    ASSERT_TRUE(pumpUntil([&] { return noFrames->events.size() == 3; }));
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(byReference.events, (Events{"init", "connect"}));
}

TEST(LeapWrapper, ListenersHearOnlyTheControllerTheyRegisteredWith) {
    HandsimProcess sim({});
    useService(sim.address());
    auto a = LeapController::create();
    auto b = LeapController::create();
    auto ra = std::make_shared<Recorder>();
    auto rb = std::make_shared<Recorder>();
    a->addListener(ra);
    b->addListener(rb);
    // Both controllers stream at once and are served by the same main run loop. An event crossing
    // over would put a second pointer in a recorder's list.
    ASSERT_TRUE(pumpUntil([&] { return ra->frames >= 5 && rb->frames >= 5; }));
    EXPECT_EQ(ra->objects, (std::vector<const appkit::Object*>{a.get()}));
    EXPECT_EQ(rb->objects, (std::vector<const appkit::Object*>{b.get()}));
}

TEST(LeapWrapper, FetchedFramesCopyTheLibraryFrameIntoObjects) {
    HandsimProcess sim({"--hands", "2", "--tool", "--static", "--echo-frames"});
    useService(sim.address());
    auto rec = std::make_shared<Recorder>(LeapEventFrame);
    auto controller = LeapController::create();
    controller->addListener(rec);
    ASSERT_TRUE(pumpUntil([&] { return rec->frames >= 3; }));
    std::shared_ptr<LeapFrame> frame = controller->frame(0);

    std::string echoed;
    // The comma ends the number: for frame 12 the text sought does not match a frame whose id is
    // 123.
    std::string wanted = "\"id\":" + std::to_string(frame->id()) + ",";
    ASSERT_TRUE(sim.waitForLine(
        [&](const std::string& l) {
            return l.rfind("frame ", 0) == 0 && l.find(wanted) != std::string::npos;
        },
        2, &echoed));
    // Skips the six characters of "frame " to reach the JSON.
    boost::json::object sent = boost::json::parse(echoed.substr(6)).as_object();
    // The wrapper returns floats, so the JSON number is narrowed the same way before an exact
    // comparison. Left as a double, 0.1 would not equal the float 0.1. to_number also accepts a
    // value written as an integer.
    auto num = [](const boost::json::value& v) {
        return static_cast<float>(v.to_number<double>());
    };
    // A null vector counts as a mismatch, so it fails the expectation instead of crashing the
    // test.
    auto same = [&](const std::shared_ptr<LeapVector>& v, const boost::json::value& j) {
        const auto& a = j.as_array();
        return v && v->x() == num(a[0]) && v->y() == num(a[1]) && v->z() == num(a[2]);
    };

    // The same hand list on every request; a new finger list and new vectors each time.
    ASSERT_EQ(frame->hands().get(), frame->hands().get());
    ASSERT_EQ(frame->hands()->count(), 2);
    // With two hands the valid indexes are 0 and 1. An index past either end gives null and does
    // not throw.
    EXPECT_EQ(frame->hands()->at(2), nullptr);
    EXPECT_EQ(frame->hands()->at(-1), nullptr);
    for (int h = 0; h < 2; ++h) {
        std::shared_ptr<LeapHand> hand = (*frame->hands())[h];
        const auto& sh = sent["hands"].as_array()[static_cast<std::size_t>(h)];
        EXPECT_EQ(hand->sphereRadius(), num(sh.at("sphereRadius")));
        EXPECT_TRUE(same(hand->direction(), sh.at("direction")));
        EXPECT_TRUE(same(hand->palmNormal(), sh.at("palmNormal")));
        EXPECT_TRUE(same(hand->palmPosition(), sh.at("palmPosition")));
        EXPECT_TRUE(same(hand->palmVelocity(), sh.at("palmVelocity")));
        EXPECT_TRUE(same(hand->sphereCenter(), sh.at("sphereCenter")));
        // Both temporaries live until the comparison is done, so differing addresses do mean two
        // objects; freed memory cannot be reused in between.
        EXPECT_NE(hand->palmPosition().get(), hand->palmPosition().get());

        auto fingers = hand->fingers();
        EXPECT_NE(fingers.get(), hand->fingers().get());
        ASSERT_EQ(fingers->count(), 5);
        EXPECT_EQ(fingers->at(5), nullptr);
        for (int i = 0; i < 5; ++i) {
            std::shared_ptr<LeapFinger> f = fingers->at(i);
            // The message lists the pointables of all hands in one array, five to a hand: finger 2
            // of hand 1 is at 1 * 5 + 2 = 7.
            const boost::json::object& sp =
                sent["pointables"].as_array()[static_cast<std::size_t>(h * 5 + i)].as_object();
            // The tool's place is fixed here as well as compared with the message below, so the
            // test also fails if the simulator sends no tool at all.
            EXPECT_EQ(f->isTool(), h == 0 && i == 1);
            EXPECT_EQ(f->isTool(), sp.at("tool").as_bool());
            EXPECT_EQ(f->length(), num(sp.at("length")));
            EXPECT_EQ(f->width(), num(sp.at("width")));
            EXPECT_TRUE(same(f->direction(), sp.at("direction")));
            EXPECT_TRUE(same(f->tipPosition(), sp.at("tipPosition")));
            EXPECT_TRUE(same(f->tipVelocity(), sp.at("tipVelocity")));
        }
    }
    // Past the history: a frame object with no hands.
    EXPECT_EQ(controller->frame(60)->hands()->count(), 0);
}

TEST(LeapWrapper, AFetchedFrameStaysAsFetchedWhileNewFramesArrive) {
    // Runs without --static, because the hand has to move for the last check to hold.
    HandsimProcess sim({});
    useService(sim.address());
    auto rec = std::make_shared<Recorder>(LeapEventFrame);
    auto controller = LeapController::create();
    controller->addListener(rec);
    ASSERT_TRUE(pumpUntil([&] { return rec->frames >= 3; }));
    std::shared_ptr<LeapFrame> early = controller->frame(0);
    auto palm = early->hands()->at(0)->palmPosition();
    int frames = rec->frames;
    ASSERT_TRUE(pumpUntil([&] { return rec->frames >= frames + 20; }));
    std::shared_ptr<LeapFrame> late = controller->frame(0);
    EXPECT_GT(late->id(), early->id());
    // Asked of the early frame again, not read from the vector already held, so a frame that
    // looked up live data would give itself away.
    auto again = early->hands()->at(0)->palmPosition();
    EXPECT_EQ(again->x(), palm->x());
    EXPECT_EQ(again->y(), palm->y());
    // Shows that the hand really moved in between; with a still hand the equalities above would
    // prove nothing.
    EXPECT_NE(late->hands()->at(0)->palmPosition()->x(), palm->x());
}

TEST(LeapWrapper, DestroyingTheControllerDropsEventsStillQueued) {
    HandsimProcess sim({});
    useService(sim.address());
    auto rec = std::make_shared<Recorder>();
    {
        auto controller = LeapController::create();
        controller->addListener(rec);
        std::this_thread::sleep_for(300ms);  // frames queue up, unpumped
    }
    // Gives a leftover notification time to arrive. Even init and connect must be missing, though
    // the sleep left them time to queue up.
    pumpFor(0.2);
    EXPECT_TRUE(rec->events.empty());
    EXPECT_EQ(rec->frames, 0);
}
