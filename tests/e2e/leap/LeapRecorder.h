// A listener for tests: records a controller's events in order, counts frames, keeps the
// frames a filter picks, and notes whether any callback ran on the thread that made it.
#pragma once

#include <Leap.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Callbacks on the controller's thread write the records, and the test's thread reads them through
// accessors that return copies, with one mutex guarding both sides. Tests usually set a filter
// first, add the recorder to a controller, and then poll with waitUntil until the counts they need
// are reached. The recorder must outlive the controller it is added to or be removed from it
// first.
class LeapRecorder : public Leap::Listener {
public:
    LeapRecorder() : owner_(std::this_thread::get_id()) {}

    void onInit(const Leap::Controller&) override { add("init"); }
    void onConnect(const Leap::Controller&) override { add("connect"); }
    void onDisconnect(const Leap::Controller&) override { add("disconnect"); }
    void onExit(const Leap::Controller&) override { add("exit"); }
    void onFrame(const Leap::Controller& c) override {
        Leap::Frame f = c.frame(0);
        std::lock_guard lock(mutex_);
        noteThread();
        ++frames_;
        last_ = f;
        // The filter runs with the mutex held, so it must not call this recorder's own accessors.
        if (keep_ && keep_(f)) kept_.push_back(f);
    }

    void keepFramesWhere(std::function<bool(const Leap::Frame&)> keep) {
        std::lock_guard lock(mutex_);
        keep_ = std::move(keep);
    }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int count(const std::string& event) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : events_) n += e == event;
        return n;
    }
    int frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    Leap::Frame lastFrame() const {
        std::lock_guard lock(mutex_);
        return last_;
    }
    std::vector<Leap::Frame> kept() const {
        std::lock_guard lock(mutex_);
        return kept_;
    }
    bool calledOnOwnerThread() const {
        std::lock_guard lock(mutex_);
        return onOwnerThread_;
    }

    // Polls the condition until it holds or the time is up.
    static bool waitUntil(const std::function<bool()>& condition, double seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds succeeds whatever
        // the time limit. No lock is held, so it may call the accessors.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    void add(const char* event) {
        std::lock_guard lock(mutex_);
        noteThread();
        events_.push_back(event);
    }
    // Callers hold mutex_ already. Once set, the flag stays set.
    void noteThread() {
        if (std::this_thread::get_id() == owner_) onOwnerThread_ = true;
    }

    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    int frames_ = 0;
    Leap::Frame last_;
    std::function<bool(const Leap::Frame&)> keep_;
    std::vector<Leap::Frame> kept_;
    bool onOwnerThread_ = false;
};
