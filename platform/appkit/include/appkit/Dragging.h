// What a view is given during a drag: the dragging information and its pasteboard.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace appkit {

using DragOperation = uint64_t;
inline constexpr DragOperation DragOperationNone = 0;
inline constexpr DragOperation DragOperationCopy = 1;

// The pasteboard type of a list of file paths.
inline const std::string FilenamesPboardType = "NSFilenamesPboardType";

using PathList = std::vector<std::string>;

class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // The type names the pasteboard offers.
    virtual std::vector<std::string> types() const = 0;
    // For FilenamesPboardType: the dragged files' paths, or null when it has none.
    virtual std::shared_ptr<const PathList> propertyListForType(const std::string& type) = 0;
};

class DraggingInfo {
public:
    virtual ~DraggingInfo() = default;
    virtual std::shared_ptr<Pasteboard> draggingPasteboard() = 0;
};

}  // namespace appkit
