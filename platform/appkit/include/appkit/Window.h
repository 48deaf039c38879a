// An X11 top-level window holding one content view. It turns the window system's
// input, resize, close and drag messages into calls on its views: key events go to
// the first responder, mouse and scroll events and drags to the content view.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appkit/Event.h"
#include "appkit/Geometry.h"
#include "appkit/Object.h"

namespace appkit {

class View;

class Window : public Object {
public:
    Window(const Rect& contentRect, std::string title);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& title() const { return title_; }

    // The view fills the window's content; it becomes the first responder when it
    // accepts that.
    void setContentView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    void setAcceptsMouseMovedEvents(bool flag) { acceptsMouseMovedEvents_ = flag; }
    bool acceptsMouseMovedEvents() const { return acceptsMouseMovedEvents_; }

    View* firstResponder() const { return firstResponder_; }
    // Asks the view (null: the window itself); false when the view does not accept.
    bool makeFirstResponder(View* view);

    // Creates the X window if need be, maps it and makes it the key window.
    void makeKeyAndOrderFront();
    bool isVisible() const;
    // Closes the window; the application ends when its last window closes.
    void close();

    // Resizes the content through the window system; the view hears of it when the
    // server confirms the new size.
    void setContentSize(const Size& size);

    // The one dispatch point for input: calls the handler of the event's type on the
    // first responder (key events) or the content view (mouse and scroll events).
    // Mouse-moved events reach the view only while acceptsMouseMovedEvents is set.
    void sendEvent(const Event& event);

    // The X window id (0 before it exists); for tests that drive the real server.
    uint64_t windowNumber() const;

    struct Native;
    Native& native() { return *native_; }

private:
    friend struct WindowEvents;  // the X event handling, in the X11 side
    // Makes the X window (with the content view's visual) if there is none yet.
    void realize();
    // Destroys the X window; the Window itself stays usable.
    void unrealize();

    std::string title_;
    Rect contentRect_;
    std::shared_ptr<View> contentView_;
    View* firstResponder_ = nullptr;
    bool acceptsMouseMovedEvents_ = false;
    std::unique_ptr<Native> native_;
};

}  // namespace appkit
