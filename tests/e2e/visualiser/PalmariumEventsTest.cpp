// Proves Palmarium's device connection through the real wrapper and device library
// against the simulator: "Initialized" then "Connected", each of the four gesture kinds on
// at every connection, "Disconnected" when the device goes with the last frame still
// drawn, and "Connected" again when it comes back or the service returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LeapController.h"
#include "Simulator.h"
#include "TestFrames.h"
#include "VisualiserWindow.h"
#include "appkit/Log.h"
#include "appkit/RunLoop.h"

using namespace visualiser_test;

namespace {

// The program's log lines, as the system log receives them.
class LogLines {
public:
    LogLines() {
        appkit::setLogSink([this](const std::string& text) {
            std::lock_guard lock(mutex_);
            lines_.push_back(text);
        });
    }
    ~LogLines() { appkit::setLogSink(nullptr); }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    size_t count(const std::string& text) const {
        const auto all = lines();
        return size_t(std::count(all.begin(), all.end(), text));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Runs the main run loop (timers, posted events, display) until the condition holds.
bool runUntil(const std::function<bool()>& condition, double seconds = 10) {
    return appkit::RunLoop::main().runUntil(condition, seconds);
}

void runFor(double seconds) {
    appkit::RunLoop::main().runUntil([] { return false; }, seconds);
}

const Leap::Gesture::Type kGestureKinds[] = {
    Leap::Gesture::TYPE_CIRCLE, Leap::Gesture::TYPE_KEY_TAP, Leap::Gesture::TYPE_SCREEN_TAP,
    Leap::Gesture::TYPE_SWIPE};

int hands(const TestPalmarium& view) {
    return view.storedFrame() ? view.storedFrame()->hands()->count() : 0;
}

TEST(PalmariumEventsTest, FollowsTheDeviceThroughDetachAndServiceLoss) {
    Simulator sim({"--hands", "1", "--tool", "--log-client-messages", "-"});
    ::setenv("LEAP_SERVICE_ADDRESS", sim.address().c_str(), 1);
    LogLines log;

    VisualiserWindow w(800, 600);
    TestPalmarium& view = w.view();
    view.awakeFromNib();  // the frame timer: setup at the first display, then draws

    ASSERT_TRUE(runUntil([&] { return log.count("Connected") == 1; })) << "never connected";
    {
        const auto lines = log.lines();
        const auto init = std::find(lines.begin(), lines.end(), "Initialized");
        const auto connect = std::find(lines.begin(), lines.end(), "Connected");
        ASSERT_NE(init, lines.end());
        EXPECT_LT(init - lines.begin(), connect - lines.begin());
    }
    const std::shared_ptr<LeapController> controller = view.ownController();
    ASSERT_TRUE(controller);
    auto allKindsOn = [&] {
        for (const Leap::Gesture::Type kind : kGestureKinds)
            if (!controller->isGestureEnabled(kind)) return false;
        return true;
    };
    EXPECT_TRUE(allKindsOn());
    // The library sends its switches at every connection (none on yet), then the view's
    // switching turns recognition on.
    const auto on = sim.process().waitForLine("says {\"enableGestures\":true}", 5);
    ASSERT_TRUE(on);

    // Frames arrive and are kept; while they come, the picture changes with the pose.
    ASSERT_TRUE(runUntil([&] { return hands(view) == 1; }));
    const Image live1 = w.drawAndRead();
    runFor(0.2);
    const Image live2 = w.drawAndRead();
    EXPECT_FALSE(live1 == live2);

    // Switch gestures off behind the view's back: only its own switching at the next
    // connection can turn recognition on again.
    for (const Leap::Gesture::Type kind : kGestureKinds) controller->enableGesture(kind, false);
    const auto off = sim.process().waitForLine("says {\"enableGestures\":false}", 5, *on + 1);
    ASSERT_TRUE(off);
    ASSERT_FALSE(allKindsOn());

    // The device goes: "Disconnected", and the last frame stays and is drawn as it was.
    sim.command("detach");
    ASSERT_TRUE(runUntil([&] { return log.count("Disconnected") == 1; }));
    const std::shared_ptr<LeapFrame> last = view.storedFrame();
    ASSERT_TRUE(last);
    const Image after1 = w.drawAndRead();
    runFor(0.3);
    EXPECT_EQ(view.storedFrame(), last);
    const Image after2 = w.drawAndRead();
    EXPECT_TRUE(after1 == after2);
    EXPECT_GT(countPixels(after1, [](int, int, Rgb c) { return c == kToolRed; }), 10);

    // It comes back: "Connected" again, and the four kinds are switched on again.
    sim.command("attach");
    ASSERT_TRUE(runUntil([&] { return log.count("Connected") == 2; }));
    EXPECT_TRUE(allKindsOn());
    EXPECT_TRUE(sim.process().waitForLine("says {\"enableGestures\":true}", 5, *off + 1));
    EXPECT_TRUE(runUntil([&] { return view.storedFrame() != last; }));

    // The service drops the connection: the library reconnects by itself.
    sim.command("drop");
    ASSERT_TRUE(runUntil([&] { return log.count("Disconnected") == 2; }));
    ASSERT_TRUE(runUntil([&] { return log.count("Connected") == 3; }, 20));
    EXPECT_EQ(log.count("Initialized"), 1u);
    EXPECT_EQ(log.count("Exited"), 0u);
}

}  // namespace
