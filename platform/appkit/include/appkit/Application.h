// The application: owns the display connection, the run loop's window-system source
// and the windows of the main interface file. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appkit/Object.h"

namespace appkit {

class Window;

// Opens the display (none: one line "cannot open display" naming it, on standard
// error, and status 1), reads the bundle's Info.json, loads the main interface file it
// names (a fault: one log line naming the file and the fault, status 1), shows its
// windows and runs the loop. Returns 0 when the last window closes or terminate() is
// called.
int applicationMain(int argc, char** argv);

class Application {
public:
    static Application& shared();

    // Opens the display named by DISPLAY, once; false (with one line on standard
    // error) when it cannot be opened. Tests call it instead of applicationMain.
    bool openDisplay();
    bool hasDisplay() const;

    void setDelegate(std::shared_ptr<Object> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<Object>& delegate() const { return delegate_; }

    // Windows are kept here while they are open.
    void addWindow(std::shared_ptr<Window> window);
    void windowDidClose(Window* window);
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }

    // Runs the main run loop until terminate() or the last window closes.
    int run();
    // Ends run(); called before run(), run() returns at once.
    void terminate();

private:
    Application() = default;
    bool running_ = false;
    bool terminated_ = false;
    std::shared_ptr<Object> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
};

}  // namespace appkit
