// The pasteboard of a drag coming from another program: the type names its source
// offers, and the dropped file names once they have been fetched. Portable.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appkit/Dragging.h"

namespace appkit {

class DragPasteboard : public Pasteboard {
public:
    // The MIME types the source offers, in its order. A source that offers
    // text/uri-list offers file names (FilenamesPboardType); other types keep their
    // MIME names.
    explicit DragPasteboard(const std::vector<std::string>& mimeTypes);

    std::vector<std::string> types() const override { return types_; }
    // For FilenamesPboardType: the dropped paths, or null until they have been fetched
    // (they are fetched when the drag is dropped) and for every other type.
    std::shared_ptr<const PathList> propertyListForType(const std::string& type) override;

    bool offersFilenames() const;
    // Whether any of types (a view's registered types) is offered.
    bool offersAnyOf(const std::vector<std::string>& types) const;
    void setFilenames(PathList paths);

private:
    std::vector<std::string> types_;
    std::shared_ptr<const PathList> filenames_;
};

}  // namespace appkit
