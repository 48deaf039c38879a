// Loads a main interface file: a JSON document of objects (by registered class name,
// windows with frame and title, views with their frame and window), outlet connections
// and the application's delegate. Views are made with initWithFrame and placed in their
// window, connections are made, then every object gets awakeFromNib, then the windows
// are shown. Main thread only.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appkit/Object.h"

namespace appkit {

class Window;

struct LoadedInterface {
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<std::shared_ptr<Window>> windows;
    std::shared_ptr<Object> delegate;
};

// Throws InterfaceLoadError (what(): the file and the fault) on a missing file,
// invalid JSON, an unknown class or a missing or malformed field.
LoadedInterface loadInterfaceFile(const std::string& path);

class InterfaceLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace appkit
