// The registry of classes an interface file may name. Built during static
// initialisation, so the instance is made on first use rather than at a fixed time.
#include "appkit/ClassRegistry.h"

namespace appkit {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(const std::string& className, Entry entry) {
    entries_[className] = std::move(entry);
}

const ClassRegistry::Entry* ClassRegistry::find(const std::string& className) const {
    auto found = entries_.find(className);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace appkit
