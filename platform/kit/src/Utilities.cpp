// Splitting path text at its last separator.
#include "cinder/Utilities.h"

namespace cinder {

// Both functions cut just after the last separator, so directory plus file name rebuilds the path:
// "a/b.txt" gives "a/" and "b.txt".
std::string getPathDirectory(const std::string& path) {
    const std::string::size_type last = path.rfind(getPathSeparator());
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string getPathFileName(const std::string& path) {
    const std::string::size_type last = path.rfind(getPathSeparator());
    // A trailing separator leaves an empty name.
    return last == std::string::npos ? path : path.substr(last + 1);
}

char getPathSeparator() { return '/'; }

}  // namespace cinder
