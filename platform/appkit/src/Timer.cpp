// Timers of the main run loop. The loop decides when a timer is due and reschedules a
// repeating one; the timer itself only fires and invalidates.
#include "appkit/Timer.h"

#include <cmath>

#include "MonotonicClock.h"
#include "appkit/RunLoop.h"
#include "appkit/Time.h"

namespace appkit {

namespace {
// As the platform does: a non-positive interval means the shortest one.
constexpr double kShortestInterval = 0.0001;
}  // namespace

Timer::Timer(double interval, std::shared_ptr<void> target, Action action, bool repeats)
    : interval_(interval),
      target_(std::move(target)),
      action_(std::move(action)),
      repeats_(repeats) {
    if (std::isfinite(interval_) && interval_ <= 0) interval_ = kShortestInterval;
    // An infinite or NaN interval never comes due.
    deadline_ = std::isfinite(interval_) ? monotonicSeconds() + interval_ : INFINITY;
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, std::shared_ptr<void> target,
                                             Action action, bool repeats) {
    auto timer = std::make_shared<Timer>(interval, std::move(target), std::move(action), repeats);
    RunLoop::main().addTimer(timer);
    return timer;
}

double Timer::fireDate() const {
    if (!std::isfinite(deadline_)) return INFINITY;
    return absoluteTimeGetCurrent() + (deadline_ - monotonicSeconds());
}

void Timer::fire() {
    if (!valid_) return;
    // The action may invalidate this timer, which lets go of the action, the target and
    // (through the run loop) the timer itself: hold all three until it returns.
    auto self = weak_from_this().lock();
    Action action = action_;
    auto target = target_;
    if (action) action(*this);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    auto self = weak_from_this().lock();
    RunLoop::main().removeTimer(this);
    target_.reset();
    action_ = nullptr;
}

}  // namespace appkit
