// A drag's pasteboard, as the drop target fills it.
#include "DragPasteboard.h"

#include <algorithm>

namespace appkit {

// Source types are translated once, here, so later queries compare against kit names. For example,
// text/uri-list, text/plain, text/uri-list becomes FilenamesPboardType, text/plain: repeats are
// dropped and first-seen order stays.
DragPasteboard::DragPasteboard(const std::vector<std::string>& mimeTypes) {
    for (const std::string& mime : mimeTypes) {
        std::string type = mime == "text/uri-list" ? FilenamesPboardType : mime;
        if (std::find(types_.begin(), types_.end(), type) == types_.end()) types_.push_back(type);
    }
}

std::shared_ptr<const PathList> DragPasteboard::propertyListForType(const std::string& type) {
    return type == FilenamesPboardType ? filenames_ : nullptr;
}

bool DragPasteboard::offersFilenames() const { return offersAnyOf({FilenamesPboardType}); }

// An empty list matches nothing and gives false.
bool DragPasteboard::offersAnyOf(const std::vector<std::string>& types) const {
    return std::any_of(types.begin(), types.end(), [&](const std::string& type) {
        return std::find(types_.begin(), types_.end(), type) != types_.end();
    });
}

// A further call installs a new list; holders of the earlier pointer keep theirs unchanged.
void DragPasteboard::setFilenames(PathList paths) {
    filenames_ = std::make_shared<const PathList>(std::move(paths));
}

}  // namespace appkit
