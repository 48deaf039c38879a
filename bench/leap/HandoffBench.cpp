// Hand-off latency at 120 frames a second from handsim: (1) from the library's thread to
// an observer on the main thread, through performOnMainThread and the notification
// centre, the path the wrapper's bridge takes; (2) the whole path from handsim's send to
// the wrapper's listener operation (socket, decode, hand-off, frame fetch). Prints the
// median and 99th percentile of each.
#include <LeapController.h>
#include <appkit/NotificationCenter.h>
#include <appkit/RunLoop.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "HandsimProcess.h"

namespace {

constexpr int samples = 1200;  // ten seconds of frames

double nowMicros() {
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double median = us[us.size() / 2];
    double p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    std::printf("%-58s n=%zu  median %.3f ms  p99 %.3f ms  max %.3f ms\n", what, us.size(),
                median / 1000, p99 / 1000, us.back() / 1000);
}

// The bridge's path, timed: stamp on the library's thread, post from the main thread.
class Tap : public Leap::Listener {
public:
    explicit Tap(std::shared_ptr<appkit::Object> object) : object_(std::move(object)) {}
    void onFrame(const Leap::Controller&) override {
        {
            std::lock_guard lock(mutex);
            sent.push_back(nowMicros());
        }
        appkit::performOnMainThread([object = object_] {
            appkit::NotificationCenter::defaultCenter().post("HandoffBenchFrame", object);
        });
    }
    std::mutex mutex;
    std::deque<double> sent;

private:
    std::shared_ptr<appkit::Object> object_;
};

class Listener : public LeapListener {
public:
    unsigned implementedLeapEvents() const override { return LeapEventFrame; }
    void onFrame(const appkit::Notification& n) override {
        auto frame = std::static_pointer_cast<LeapController>(n.object())->frame(0);
        latencies.push_back(nowMicros() - static_cast<double>(frame->timestamp()));
    }
    std::vector<double> latencies;
};

}  // namespace

int main() {
    HandsimProcess sim({"--hands", "2", "--tool", "--rate", "120"});
    setenv("LEAP_SERVICE_ADDRESS", sim.address().c_str(), 1);
    auto& loop = appkit::RunLoop::main();

    {
        auto object = std::make_shared<appkit::Object>();
        std::vector<double> handoff;
        Tap tap(object);
        appkit::NotificationCenter::defaultCenter().addObserver(
            &handoff, "HandoffBenchFrame", object.get(), [&](const appkit::Notification&) {
                double now = nowMicros();
                std::lock_guard lock(tap.mutex);
                handoff.push_back(now - tap.sent.front());
                tap.sent.pop_front();
            });
        Leap::Controller controller;
        controller.addListener(tap);
        loop.runUntil([&] { return handoff.size() >= samples; }, 60);
        controller.removeListener(tap);
        appkit::NotificationCenter::defaultCenter().removeObserver(&handoff);
        report("library thread -> main-thread observer (hand-off)", handoff);
    }
    {
        auto listener = std::make_shared<Listener>();
        auto controller = LeapController::create();
        controller->addListener(listener);
        loop.runUntil([&] { return listener->latencies.size() >= samples; }, 60);
        report("handsim send -> wrapper listener (socket+decode+hand-off)", listener->latencies);
    }
    return 0;
}
