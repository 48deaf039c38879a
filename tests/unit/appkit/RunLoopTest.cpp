// Proves the run loop without a display: timers fire in deadline order at their
// interval, NaN and infinite intervals never fire, work posted from other threads runs
// on the main thread in order, and the display pass draws each asking view once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "appkit/RunLoop.h"
#include "appkit/Time.h"
#include "appkit/Timer.h"
#include "appkit/View.h"

using namespace appkit;

namespace {

// Drives the main run loop by hand from the test thread, one pass at a time with runOnce or up to
// a condition with runUntil, and observes timers, posted closures and view drawing. Tests share
// this one loop, so whatever is scheduled has to be invalidated or used up before the next test.
// Time checks leave slack: lower bounds allow a millisecond, and upper bounds are wide enough for
// a slow machine. The last tests cover stop(), alone and from a nested wait.
double now() { return absoluteTimeGetCurrent(); }

TEST(RunLoopTimers, FireInDeadlineOrderAtTheirInterval) {
    std::vector<std::string> order;
    std::vector<double> fastTimes;
    auto slow = Timer::scheduledTimer(
        0.09, nullptr, [&](Timer&) { order.push_back("slow"); }, false);
    auto fast = Timer::scheduledTimer(
        0.02, nullptr,
        [&](Timer&) {
            order.push_back("fast");
            fastTimes.push_back(now());
        },
        true);
    auto once = Timer::scheduledTimer(
        0.05, nullptr, [&](Timer&) { order.push_back("once"); }, false);
    // Taken after scheduling, so the deadlines lie slightly less than a full interval from start.
    // The 0.001 subtracted in the checks below absorbs that gap.
    double start = now();
    RunLoop::main().runUntil([&] { return !slow->isValid(); }, 2.0);
    // The repeating callback refers to locals of this test, so it must not outlive them in the
    // shared loop.
    fast->invalidate();

    double elapsed = now() - start;

    ASSERT_FALSE(slow->isValid());
    EXPECT_FALSE(once->isValid()) << "a one-shot timer is invalidated after it fires";
    // Due timers of one pass run sorted by deadline, so the first firings keep their
    // order even when the machine stalls.
    auto position = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_LT(position("fast"), position("once"));
    EXPECT_LT(position("once"), position("slow"));
    EXPECT_GE(elapsed, 0.09 - 0.001);
    // The k-th beat never comes before k intervals, and beats never pile up.
    ASSERT_GE(fastTimes.size(), 1u);
    // Beat i is due after i + 1 intervals: the first not before 0.019 s, the second not before
    // 0.039 s.
    for (size_t i = 0; i < fastTimes.size(); ++i)
        EXPECT_GE(fastTimes[i] - start, 0.02 * static_cast<double>(i + 1) - 0.001) << i;
    // With 0.09 s elapsed the quotient is about 4, so at most 5 beats pass; a burst after a stall
    // would exceed the limit.
    EXPECT_LE(fastTimes.size(), static_cast<size_t>(elapsed / 0.02) + 1);
}

TEST(RunLoopTimers, SameIntervalTimersFireInTheOrderTheyAreDue) {
    std::vector<int> order;
    std::vector<std::shared_ptr<Timer>> timers;
    for (int i = 0; i < 5; ++i) {
        // Intervals shrink from 30 ms for i = 0 to 10 ms for i = 4, so the order of deadlines is
        // the reverse of the order of creation.
        timers.push_back(Timer::scheduledTimer(
            0.03 - i * 0.005, nullptr, [&order, i](Timer&) { order.push_back(i); }, false));
    }
    // Let every deadline pass before one pass runs them all.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST(RunLoopTimers, RepeatingTimerSkipsMissedBeatsAndKeepsItsPhase) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(
        0.01, nullptr, [&](Timer&) { ++fired; }, true);
    double first = timer->fireDate();
    std::this_thread::sleep_for(std::chrono::milliseconds(55));  // five beats missed
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 1) << "missed beats are skipped, not fired in a burst";
    // The next deadline stays on the original grid, after now.
    double next = timer->fireDate();
    EXPECT_GT(next, now() - 0.001);
    double beats = (next - first) / 0.01;
    // Say the timer starts at 0, so first is 10 ms. After waking at 55 ms the next date is 60 ms,
    // and (60 - 10) / 10 = 5, a whole number. Counting anew from the late firing would give 65 ms
    // and 5.5.
    EXPECT_NEAR(beats, std::round(beats), 0.2);
    timer->invalidate();
}

TEST(RunLoopTimers, NaNAndInfiniteIntervalsNeverFire) {
    int fired = 0;
    auto nan = Timer::scheduledTimer(
        NAN, nullptr, [&](Timer&) { ++fired; }, true);
    auto inf = Timer::scheduledTimer(
        INFINITY, nullptr, [&](Timer&) { ++fired; }, false);
    auto marker = Timer::scheduledTimer(
        0.05, nullptr, [](Timer&) {}, false);
    // The marker shows that the loop really ran and fired timers meanwhile; a count of 0 would
    // otherwise prove little.
    RunLoop::main().runUntil([&] { return !marker->isValid(); }, 2.0);
    RunLoop::main().runOnce(0.02);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(nan->isValid());
    EXPECT_TRUE(inf->isValid());
    // A NaN interval is turned into an infinite fire date. NaN itself compares false with
    // everything, which would upset sorting by deadline.
    EXPECT_TRUE(std::isinf(nan->fireDate()));
    EXPECT_TRUE(std::isinf(inf->fireDate()));
    nan->invalidate();
    inf->invalidate();
}

TEST(RunLoopTimers, TimerHoldsItsTargetUntilInvalidated) {
    auto target = std::make_shared<int>(7);
    std::weak_ptr<int> watch = target;
    int seen = 0;
    // The callback holds only a weak reference, so the dereference works only as long as the timer
    // keeps the target alive.
    auto timer = Timer::scheduledTimer(
        0.01, target, [&](Timer&) { seen = *watch.lock(); }, true);
    target.reset();
    std::weak_ptr<Timer> watchTimer = timer;
    timer.reset();  // only the run loop holds it now
    RunLoop::main().runUntil([&] { return seen == 7; }, 2.0);
    EXPECT_EQ(seen, 7);
    ASSERT_FALSE(watch.expired());
    ASSERT_FALSE(watchTimer.expired()) << "the run loop holds a scheduled timer";
    // lock() makes a temporary owner that lasts to the end of this statement. By the next line it
    // is gone, so an expired pointer means the loop has let go as well.
    watchTimer.lock()->invalidate();
    EXPECT_TRUE(watch.expired()) << "an invalidated timer lets go of its target";
    EXPECT_TRUE(watchTimer.expired()) << "and the run loop lets go of the timer";
}

TEST(RunLoopTimers, ActionMayInvalidateItsOwnTimer) {
    int fired = 0;
    auto target = std::make_shared<std::string>("held");
    std::weak_ptr<Timer> weak = Timer::scheduledTimer(
        0.005, target,
        [&fired, target](Timer& t) {
            ++fired;
            t.invalidate();
            EXPECT_EQ(*target, "held");  // captures still alive while the action runs
        },
        true);
    RunLoop::main().runUntil([&] { return fired > 0; }, 2.0);
    // Waits four more intervals, so that a timer still scheduled would have the time to fire
    // again.
    RunLoop::main().runOnce(0.02);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST(RunLoopPostedWork, FromOtherThreadsRunsOnTheMainThreadInOrder) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<bool> offMain{false};
    constexpr int kCount = 500;
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i) {
            // i is captured by value because the closure runs later, when the loop variable has
            // moved on.
            performOnMainThread([&, i] {
                if (std::this_thread::get_id() != mainThread) offMain = true;
                // No lock is needed, since the vector is touched only on the main thread: here and
                // in the wait condition.
                order.push_back(i);
            });
        }
    });
    // The loop sleeps in poll until the eventfd wakes it: no timer is needed.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return order.size() == kCount; }, 5.0));
    // The join comes before the checks, which may return early; destroying a thread that is still
    // joinable ends the process.
    poster.join();
    EXPECT_FALSE(offMain);
    for (int i = 0; i < kCount && i < static_cast<int>(order.size()); ++i) ASSERT_EQ(order[i], i);
}

// The outer closure is queued, so "after post" comes first. Work posted by a closure waits one
// more pass, which also keeps a closure that reposts itself from holding a single pass forever.
TEST(RunLoopPostedWork, PostingOnTheMainThreadQueuesAndNeverRunsInline) {
    std::vector<std::string> order;
    performOnMainThread([&] {
        order.push_back("first");
        performOnMainThread([&] { order.push_back("posted by first"); });
    });
    order.push_back("after post");
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"after post", "first"}))
        << "work posted while a pass runs waits for the next pass";
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order.back(), "posted by first");
}

TEST(RunLoopPostedWork, WakesASleepingLoopAtOnce) {
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        performOnMainThread([] {});
    });
    double start = now();
    // The wait may last 10 s, but the post arrives after about 50 ms. Returning within 5 s can
    // therefore only come from the wake-up, not from the timeout.
    RunLoop::main().runOnce(10.0);
    EXPECT_LT(now() - start, 5.0);
    poster.join();
}

// Counts display() and drawRect() apart: the first forwards to View::display(), which leads to the
// second, so a test can tell a missing pass from a pass that drew nothing.
class CountingView : public View {
public:
    int displays = 0;
    int draws = 0;
    View* other = nullptr;
    void display() override {
        ++displays;
        View::display();
    }
    void drawRect(const Rect&) override { ++draws; }
};

// Ten requests per view collapse into one display, so a request is a flag and not a counter.
// Drawing clears it, and setting it to false before the pass withdraws it.
TEST(RunLoopDisplay, ManyRequestsBeforeOnePassGiveOneDisplay) {
    CountingView a, b;
    for (int i = 0; i < 10; ++i) {
        a.setNeedsDisplay(true);
        b.setNeedsDisplay(true);
    }
    RunLoop::main().runOnce(0);
    EXPECT_EQ(a.displays, 1);
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(b.displays, 1);
    EXPECT_FALSE(a.needsDisplay());
    RunLoop::main().runOnce(0);
    EXPECT_EQ(a.displays, 1) << "no request, no display";
    a.setNeedsDisplay(true);
    a.setNeedsDisplay(false);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(a.displays, 1) << "a withdrawn request draws nothing";
}

TEST(RunLoopDisplay, DestroyedViewsAreForgotten) {
    auto doomed = std::make_unique<CountingView>();
    doomed->setNeedsDisplay(true);
    doomed.reset();
    RunLoop::main().runOnce(0);  // would touch freed memory if the view were remembered

    // A view destroyed by another view's drawing, in the same pass.
    struct Killer : CountingView {
        std::unique_ptr<CountingView>* victim = nullptr;
        // Resetting the pointer destroys the other view while the display pass is under way and
        // leaves the pointer null, which the final check uses as the sign that this drawing ran.
        void drawRect(const Rect&) override { victim->reset(); }
    };
    Killer killer;
    auto victim = std::make_unique<CountingView>();
    killer.victim = &victim;
    // The killer asks before the victim, so the victim's own request is still pending if views are
    // drawn in the order of asking.
    killer.setNeedsDisplay(true);
    victim->setNeedsDisplay(true);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(victim, nullptr);
}

TEST(RunLoopDisplay, AskingAgainWhileDrawingDrawsAtTheNextPass) {
    struct Again : CountingView {
        void drawRect(const Rect&) override {
            ++draws;
            // The first and second drawing ask again and the third does not. Of the four passes in
            // all, three draw and the last has nothing to do.
            if (draws < 3) setNeedsDisplay(true);
        }
    };
    Again view;
    view.setNeedsDisplay(true);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(view.draws, 1);
    RunLoop::main().runOnce(0);
    RunLoop::main().runOnce(0);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(view.draws, 3);
}

TEST(RunLoopControl, StopEndsRun) {
    auto timer = Timer::scheduledTimer(
        0.01, nullptr, [](Timer&) { RunLoop::main().stop(); }, false);
    RunLoop::main().run();  // returns only through stop()
    // The one-shot timer that called stop() has still been invalidated, so stopping does not skip
    // the tidying after its action.
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(RunLoop::main().runOnce(0)) << "a later run starts afresh";

    // Outside run() a stop has nothing to end and does not cut short a later wait.
    RunLoop::main().stop();
    int fired = 0;
    auto later = Timer::scheduledTimer(
        0.01, nullptr, [&](Timer&) { ++fired; }, false);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired == 1; }, 2.0));
}

TEST(RunLoopControl, StopInsideANestedWaitEndsTheOuterRun) {
    bool nestedReturned = false;
    auto timer = Timer::scheduledTimer(
        0.01, nullptr,
        [&](Timer&) {
            // A modal wait inside the run: stopping from within ends both.
            performOnMainThread([] { RunLoop::main().stop(); });
            // The condition stays false, so only stop() or the 5 s limit can end this wait. The
            // check for less than 4 s below rules out the limit.
            RunLoop::main().runUntil([] { return false; }, 5.0);
            nestedReturned = true;
        },
        false);
    double start = absoluteTimeGetCurrent();
    RunLoop::main().run();
    EXPECT_TRUE(nestedReturned);
    EXPECT_LT(absoluteTimeGetCurrent() - start, 4.0);
}

}  // namespace
