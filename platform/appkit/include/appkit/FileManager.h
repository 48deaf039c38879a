// Questions about the file system, asked of one shared manager. Any thread; a manager
// installed for testing must outlive its use.
#pragma once

#include <string>

namespace appkit {

class FileManager {
public:
    // The shared manager, unless a test has installed another.
    static FileManager& defaultManager();
    // Installs a manager in place of the shared one (null restores the shared one).
    static void setDefaultManagerForTesting(FileManager* manager);

    virtual ~FileManager() = default;

    // True when something exists at the path, following symbolic links. isDirectory
    // (may be null) then tells whether it is a directory; it is false when nothing is
    // there.
    virtual bool fileExistsAtPath(const std::string& path, bool* isDirectory) const;
};

}  // namespace appkit
