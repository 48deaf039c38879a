// The shared file manager over stat(2).
#include "appkit/FileManager.h"

#include <sys/stat.h>

#include <atomic>

namespace appkit {
namespace {

// An installed manager takes precedence over the built-in one, and null restores the built-in; the
// pointer is not owned, so it must outlive its use.
std::atomic<FileManager*> installed{nullptr};

}  // namespace

FileManager& FileManager::defaultManager() {
    static FileManager shared;
    FileManager* manager = installed.load();
    return manager != nullptr ? *manager : shared;
}

void FileManager::setDefaultManagerForTesting(FileManager* manager) { installed.store(manager); }

bool FileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    // stat() follows links, so a dangling link counts as absent. Zeroed info is read only after
    // success.
    struct stat info {};
    const bool exists = !path.empty() && ::stat(path.c_str(), &info) == 0;
    if (isDirectory != nullptr) *isDirectory = exists && S_ISDIR(info.st_mode);
    return exists;
}

}  // namespace appkit
