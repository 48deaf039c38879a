// An application-kit window on the real X server whose content view is the test's, with
// drag and drop handled as in the program, and the main run loop to run until a condition.
#pragma once

#include <functional>
#include <memory>

#include "appkit/View.h"
#include "support/XSession.h"

namespace xdndtest {

class DropTargetWindow {
public:
    explicit DropTargetWindow(std::shared_ptr<appkit::View> view);
    ~DropTargetWindow();

    bool ready() const;
    e2e::XWindowId windowId() const;
    // Runs the main run loop until done() holds or the time is up; returns done().
    bool runUntil(const std::function<bool()>& done, double seconds);
    void runFor(double seconds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace xdndtest
