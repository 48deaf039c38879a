// The application object and applicationMain: display, Info.json, the main interface
// file, then the run loop until the last window closes or terminate() is called.
#include "appkit/Application.h"

#include <algorithm>
#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "appkit/Bundle.h"
#include "appkit/InterfaceLoader.h"
#include "appkit/Log.h"
#include "appkit/RunLoop.h"
#include "appkit/Window.h"

namespace appkit {

Application& Application::shared() {
    // NOTE: never destroyed: its windows hold X resources of a connection that is not
    // closed before exit, and static destruction order would not respect that.
    static Application* application = new Application;
    return *application;
}

void Application::addWindow(std::shared_ptr<Window> window) {
    if (!window) return;
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(std::move(window));
}

void Application::windowDidClose(Window* window) {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [window](const auto& held) { return held.get() == window; });
    if (found == windows_.end()) return;
    windows_.erase(found);
    // Only a running application ends with its last window; one closed before the run
    // (or by a test that never runs) leaves nothing pending.
    if (windows_.empty() && running_) terminate();
}

int Application::run() {
    if (terminated_) {
        terminated_ = false;
        return 0;
    }
    running_ = true;
    RunLoop::main().run();
    running_ = false;
    return 0;
}

void Application::terminate() {
    // Before run() (an object of the interface file ends it while loading): run() sees it.
    if (!running_) {
        terminated_ = true;
        return;
    }
    RunLoop::main().stop();
}

namespace {

// The name of the main interface file from Info.json, or nothing (logged).
std::optional<std::string> mainInterfaceName(const std::string& infoPath) {
    std::ifstream in(infoPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        log("%s: cannot be read", infoPath.c_str());
        return std::nullopt;
    }
    boost::system::error_code error;
    boost::json::value info = boost::json::parse(text.str(), error);
    if (error) {
        log("%s: not valid JSON: %s", infoPath.c_str(), error.message().c_str());
        return std::nullopt;
    }
    const boost::json::object* object = info.if_object();
    const boost::json::value* name = object ? object->if_contains("mainInterfaceFile") : nullptr;
    if (!name || !name->is_string() || name->as_string().empty()) {
        log("%s: \"mainInterfaceFile\" is missing or not a string", infoPath.c_str());
        return std::nullopt;
    }
    return std::string(name->as_string());
}

}  // namespace

int applicationMain(int, char**) {
    Application& application = Application::shared();
    if (!application.openDisplay()) return 1;

    Bundle& bundle = Bundle::mainBundle();
    auto infoPath = bundle.pathForResource("Info", "json", "/");
    if (!infoPath) {
        log("%s/Info.json: not found", bundle.resourcePath().c_str());
        return 1;
    }
    auto interfaceName = mainInterfaceName(*infoPath);
    if (!interfaceName) return 1;
    auto interfacePath = bundle.pathForResource(*interfaceName, "json", "/");
    if (!interfacePath) {
        log("%s/%s.json: main interface file not found in the bundle's resources",
            bundle.resourcePath().c_str(), interfaceName->c_str());
        return 1;
    }

    LoadedInterface loaded;
    try {
        loaded = loadInterfaceFile(*interfacePath);
    } catch (const InterfaceLoadError& error) {
        log("%s", error.what());
        return 1;
    }
    // The file's objects live as long as the application runs.
    return application.run();
}

}  // namespace appkit
