// A timer on the main run loop. A scheduled timer is held by the run loop until it is
// invalidated, and it holds its target. An infinite or NaN interval never fires.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

namespace appkit {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Action = std::function<void(Timer&)>;

    // Makes a timer that calls action(timer) every interval seconds (or once when
    // repeats is false) and schedules it on the main run loop.
    static std::shared_ptr<Timer> scheduledTimer(double interval, std::shared_ptr<void> target,
                                                 Action action, bool repeats);

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    bool isValid() const { return valid_; }
    // Absolute time of the next firing (infinity when it never fires).
    double fireDate() const;

    // Calls the action now; a one-shot timer is invalidated afterwards.
    void fire();
    // Stops the timer for good and lets the run loop drop it.
    void invalidate();

    Timer(double interval, std::shared_ptr<void> target, Action action, bool repeats);

private:
    friend class RunLoop;
    double interval_;
    std::shared_ptr<void> target_;
    Action action_;
    bool repeats_;
    bool valid_ = true;
    // NOTE: deadlines are kept on the monotonic clock, so that a change of the system
    // time neither stalls nor bursts the timers; fireDate() converts.
    double deadline_;
};

}  // namespace appkit
