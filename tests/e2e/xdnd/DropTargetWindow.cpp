// The application kit's own window on the real display: drags reach the view through the
// window's event handling exactly as in the program.
#include "DropTargetWindow.h"

#include "appkit/Application.h"
#include "appkit/RunLoop.h"
#include "appkit/Window.h"

namespace xdndtest {

struct DropTargetWindow::State {
    // Stays null when the display cannot be opened, so windowId() may be called only after ready()
    // has returned true.
    std::shared_ptr<appkit::Window> window;
};

DropTargetWindow::DropTargetWindow(std::shared_ptr<appkit::View> view) : state_(new State) {
    view->initWithFrame(appkit::makeRect(0, 0, 200, 150));
    if (!appkit::Application::shared().openDisplay()) return;
    state_->window =
        std::make_shared<appkit::Window>(appkit::makeRect(60, 60, 200, 150), "xdnd-target");
    // Gives up this constructor's reference to the view, so initWithFrame has to come earlier.
    state_->window->setContentView(std::move(view));
    state_->window->makeKeyAndOrderFront();
    // Ends as soon as the window is visible, or after five seconds; a time-out is not reported,
    // and ready() looks only at the window number.
    runUntil([this] { return state_->window->isVisible(); }, 5.0);
}

DropTargetWindow::~DropTargetWindow() {
    if (state_->window) state_->window->close();
}

bool DropTargetWindow::ready() const {
    return state_->window && state_->window->windowNumber() != 0;
}

e2e::XWindowId DropTargetWindow::windowId() const { return state_->window->windowNumber(); }

bool DropTargetWindow::runUntil(const std::function<bool()>& done, double seconds) {
    return appkit::RunLoop::main().runUntil(done, seconds);
}

void DropTargetWindow::runFor(double seconds) {
    // The condition never holds, so the loop keeps handling events until the time is up.
    appkit::RunLoop::main().runUntil([] { return false; }, seconds);
}

}  // namespace xdndtest
