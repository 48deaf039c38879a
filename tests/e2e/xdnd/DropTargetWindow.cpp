// For now a plain X window with its own drop target, pumped by the main run loop.
#include "DropTargetWindow.h"

#include <X11/Xlib.h>

#include "appkit/RunLoop.h"
#include "x11/XdndTarget.h"

namespace xdndtest {

struct DropTargetWindow::State {
    std::shared_ptr<appkit::View> view;
    Display* display = nullptr;
    Window window = 0;
    std::unique_ptr<appkit::x11::XdndTarget> target;
};

DropTargetWindow::DropTargetWindow(std::shared_ptr<appkit::View> view) : state_(new State) {
    state_->view = std::move(view);
    state_->view->initWithFrame(appkit::makeRect(0, 0, 200, 150));
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    state_->display = d;
    state_->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 50, 200, 150, 0, 0, 0);
    XStoreName(d, state_->window, "xdnd-target");
    XMapWindow(d, state_->window);
    state_->target = std::make_unique<appkit::x11::XdndTarget>(
        d, state_->window, [v = state_->view.get()] { return v; });
    XSync(d, False);
    State* s = state_.get();
    appkit::RunLoop::main().setEventSource(
        ConnectionNumber(d),
        [s] {
            while (XPending(s->display)) {
                XEvent event;
                XNextEvent(s->display, &event);
                s->target->handleEvent(event);
            }
        },
        [s] { return XPending(s->display) > 0; });
}

DropTargetWindow::~DropTargetWindow() {
    if (!state_->display) return;
    appkit::RunLoop::main().setEventSource(-1, {}, {});
    state_->target.reset();
    XCloseDisplay(state_->display);
}

bool DropTargetWindow::ready() const { return state_->display != nullptr; }

e2e::XWindowId DropTargetWindow::windowId() const { return state_->window; }

bool DropTargetWindow::runUntil(const std::function<bool()>& done, double seconds) {
    return appkit::RunLoop::main().runUntil(done, seconds);
}

void DropTargetWindow::runFor(double seconds) {
    appkit::RunLoop::main().runUntil([] { return false; }, seconds);
}

}  // namespace xdndtest
