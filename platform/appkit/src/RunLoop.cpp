// The main run loop: ppoll over the window-system connection, an eventfd for work
// posted from other threads and the nearest timer deadline. Each pass runs due timers,
// posted work, window-system events and then the display pass, in that order.
#include "appkit/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "MonotonicClock.h"
#include "appkit/Log.h"
#include "appkit/Timer.h"
#include "appkit/View.h"

namespace appkit {

struct RunLoop::State {
    int wakeFd = -1;
    std::mutex mutex;
    std::deque<std::function<void()>> posted;  // guarded by mutex

    std::vector<std::shared_ptr<Timer>> timers;
    std::vector<View*> displayQueue;  // views that asked, each once, in asking order
    std::vector<View*> displaying;    // the pass in progress; forgotten views become null

    int eventFd = -1;
    std::function<void()> eventHandler;
    std::function<bool()> eventsPending;
    bool stopped = false;
    int runs = 0;  // run() calls in progress

    void wake() {
        uint64_t one = 1;
        // A full counter (never in practice) still leaves the fd readable: nothing lost.
        ssize_t ignored = ::write(wakeFd, &one, sizeof one);
        (void)ignored;
    }
    void drainWake() {
        uint64_t count;
        ssize_t ignored = ::read(wakeFd, &count, sizeof count);
        (void)ignored;
    }
    bool hasPosted() {
        std::lock_guard lock(mutex);
        return !posted.empty();
    }
    void runTimers();
    void runPosted();
    void runDisplayPass();
};

RunLoop& RunLoop::main() {
    // NOTE: never destroyed, so that threads still posting while the process exits, and
    // timers holding views, meet no destroyed loop.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : state_(std::make_unique<State>()) {
    state_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->wakeFd < 0) log("RunLoop: eventfd failed (errno %d)", errno);
}

RunLoop::~RunLoop() {
    if (state_->wakeFd >= 0) ::close(state_->wakeFd);
}

void RunLoop::performOnMainThread(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        state_->posted.push_back(std::move(work));
    }
    state_->wake();
}

void performOnMainThread(std::function<void()> work) {
    RunLoop::main().performOnMainThread(std::move(work));
}

void RunLoop::run() {
    ++state_->runs;
    while (runOnce(INFINITY)) {
    }
    --state_->runs;
    state_->stopped = false;
}

void RunLoop::stop() {
    // Outside run() there is nothing to end: a stale stop must not cut short a later wait.
    if (state_->runs == 0) return;
    state_->stopped = true;
    state_->wake();
}

bool RunLoop::runOnce(double timeoutSeconds) {
    State& s = *state_;
    if (s.stopped) return false;  // a run() is ending: nested waits return to it

    double now = monotonicSeconds();
    double wait = std::isnan(timeoutSeconds) ? 0 : std::max(0.0, timeoutSeconds);
    if (s.hasPosted() || !s.displayQueue.empty() || (s.eventsPending && s.eventsPending()))
        wait = 0;
    for (const auto& timer : s.timers)
        if (timer->isValid()) wait = std::min(wait, std::max(0.0, timer->deadline_ - now));

    pollfd fds[2] = {{s.wakeFd, POLLIN, 0}, {s.eventFd, POLLIN, 0}};
    nfds_t count = s.eventFd >= 0 ? 2 : 1;
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (std::isfinite(wait)) {
        // Rounded up: waking a little early would only spin until the deadline.
        double whole = std::floor(wait);
        timeout.tv_sec = static_cast<time_t>(whole);
        timeout.tv_nsec = static_cast<long>(std::ceil((wait - whole) * 1e9));
        if (timeout.tv_nsec >= 1000000000L) {
            timeout.tv_sec += 1;
            timeout.tv_nsec -= 1000000000L;
        }
        timeoutPointer = &timeout;
    }
    int ready = ppoll(fds, count, timeoutPointer, nullptr);
    if (ready < 0 && errno != EINTR) log("RunLoop: poll failed (errno %d)", errno);
    if (ready > 0 && (fds[0].revents & POLLIN)) s.drainWake();

    s.runTimers();
    s.runPosted();
    // Also when the fd was not readable: events may already sit in the client's queue.
    if (s.eventHandler) {
        auto handler = s.eventHandler;
        handler();
    }
    s.runDisplayPass();
    return !s.stopped;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
    double deadline = monotonicSeconds() + timeoutSeconds;
    while (!predicate()) {
        double remaining = deadline - monotonicSeconds();
        if (remaining <= 0) return predicate();
        if (!runOnce(remaining)) return predicate();
    }
    return true;
}

void RunLoop::State::runTimers() {
    double now = monotonicSeconds();
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& timer : timers)
        if (timer->isValid() && timer->deadline_ <= now) due.push_back(timer);
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->deadline_ < b->deadline_; });
    for (const auto& timer : due) {
        // An earlier timer's action may have invalidated or rescheduled this one.
        if (!timer->isValid() || timer->deadline_ > now) continue;
        if (timer->repeats_) {
            // From the previous deadline, so the rate does not drift; beats missed while
            // the loop was busy are skipped rather than fired in a burst.
            double missed = std::floor((now - timer->deadline_) / timer->interval_);
            timer->deadline_ += (missed + 1) * timer->interval_;
        } else {
            // Not due again while its own action runs (a nested wait runs passes too).
            timer->deadline_ = INFINITY;
        }
        timer->fire();
    }
}

void RunLoop::State::runPosted() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(mutex);
        work.swap(posted);
    }
    // Work posted while this runs waits for the next pass.
    for (auto& item : work) item();
}

void RunLoop::State::runDisplayPass() {
    displaying.swap(displayQueue);
    // A view that asks again while the pass runs is drawn at the next pass.
    for (size_t i = 0; i < displaying.size(); ++i) {
        View* view = displaying[i];
        if (view && view->needsDisplay()) view->display();
    }
    displaying.clear();
}

void RunLoop::addTimer(std::shared_ptr<Timer> timer) {
    if (!timer || !timer->isValid()) return;
    if (std::find(state_->timers.begin(), state_->timers.end(), timer) == state_->timers.end())
        state_->timers.push_back(std::move(timer));
}

void RunLoop::removeTimer(const Timer* timer) {
    auto& timers = state_->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [timer](const auto& held) { return held.get() == timer; }),
                 timers.end());
}

void RunLoop::requestDisplay(View* view) {
    auto& queue = state_->displayQueue;
    if (std::find(queue.begin(), queue.end(), view) == queue.end()) queue.push_back(view);
}

void RunLoop::forgetView(View* view) {
    auto& queue = state_->displayQueue;
    queue.erase(std::remove(queue.begin(), queue.end(), view), queue.end());
    std::replace(state_->displaying.begin(), state_->displaying.end(), view,
                 static_cast<View*>(nullptr));
}

void RunLoop::setEventSource(int fd, std::function<void()> handler, std::function<bool()> pending) {
    state_->eventFd = fd;
    state_->eventHandler = std::move(handler);
    state_->eventsPending = std::move(pending);
}

}  // namespace appkit
