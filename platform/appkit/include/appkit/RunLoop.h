// The main thread's run loop. One pass: run due timers, run posted work in order,
// handle window-system events, then the display pass (every view that asked
// setNeedsDisplay gets exactly one drawRect). It sleeps in poll() on the window-system
// connection, an eventfd for work posted from other threads and the nearest timer
// deadline. Everything but performOnMainThread is for the main thread only.
#pragma once

#include <functional>
#include <memory>

namespace appkit {

class Timer;
class View;

class RunLoop {
public:
    static RunLoop& main();

    // Queues work for the main thread and returns at once, also when called on the
    // main thread. Safe from any thread.
    void performOnMainThread(std::function<void()> work);

    // Runs passes until stop() is called.
    void run();
    // Ends the run() in progress (once the current pass is done); outside run() it has
    // no effect.
    void stop();

    // Runs one pass, first waiting up to timeoutSeconds for something to do.
    // Returns false once stop() has been called during a run(), which is ending.
    bool runOnce(double timeoutSeconds);

    // Runs passes until predicate() holds or timeoutSeconds have gone by; returns
    // whether the predicate held. For tests and modal waits.
    bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);

    // Timers are held by the run loop until invalidated.
    void addTimer(std::shared_ptr<Timer> timer);
    void removeTimer(const Timer* timer);

    // The display pass draws each view that asked, once however often it asked.
    void requestDisplay(View* view);
    void forgetView(View* view);

    // The window-system connection: handler runs when fd is readable, and once per
    // pass before the display pass (events may already sit in the client's queue).
    // pending, when given, tells whether events already wait in the client's queue, so
    // that the loop does not sleep on them.
    void setEventSource(int fd, std::function<void()> handler, std::function<bool()> pending = {});

    ~RunLoop();

private:
    RunLoop();
    struct State;
    std::unique_ptr<State> state_;
};

// Shorthand for RunLoop::main().performOnMainThread(work).
void performOnMainThread(std::function<void()> work);

}  // namespace appkit
