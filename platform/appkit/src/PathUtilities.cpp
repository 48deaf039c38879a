// Path helpers on UTF-8 strings, with the home directory from HOME or the user database.
#include "appkit/PathUtilities.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace appkit {
namespace {

// Removes trailing slashes; a path made only of slashes becomes "/".
std::string withoutTrailingSlashes(std::string path) {
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return path.empty() ? path : std::string("/");
    // For "/a/b//" end is 3, so erasing from index 4 leaves "/a/b".
    path.erase(end + 1);
    return path;
}

// A user's home directory from the user database; the current user when name is empty.
std::optional<std::string> homeFromUserDatabase(const std::string& name) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size. The strings in
    // entry point into this buffer, so pw_dir is copied out before the function returns.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    const int error = name.empty()
                          ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
                          : getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user is reported as error 0 with found null, so the error code alone is not
    // enough.
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    return std::string(found->pw_dir);
}

// HOME applies only to the current user, and an unset or empty HOME falls through to the database.
std::optional<std::string> homeDirectory(const std::string& user) {
    if (user.empty()) {
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] != '\0') return std::string(home);
    }
    return homeFromUserDatabase(user);
}

}  // namespace

std::string stringByExpandingTildeInPath(const std::string& path) {
    if (path.empty() || path[0] != '~') return withoutTrailingSlashes(path);
    const std::size_t slash = path.find('/');
    // In "~bob/x" the slash is at 4, so substr(1, 3) gives "bob"; "~/x" gives an empty name,
    // meaning the current user.
    const std::string user =
        path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::optional<std::string> home = homeDirectory(user);
    // With no home found the path goes back unchanged, trailing slashes included.
    if (!home) return path;
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);
    std::string base = withoutTrailingSlashes(*home);
    if (base == "/") base.clear();  // "/" + "/x" must give "/x", not "//x"
    std::string expanded = withoutTrailingSlashes(base + rest);
    // With home "/" and path "~", base and rest are both empty, and the result is the root.
    return expanded.empty() ? std::string("/") : expanded;
}

std::string lastPathComponent(const std::string& path) {
    const std::string trimmed = withoutTrailingSlashes(path);
    if (trimmed == "/") return trimmed;
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string stringByDeletingLastPathComponent(const std::string& path) {
    const std::string trimmed = withoutTrailingSlashes(path);
    if (trimmed == "/") return trimmed;
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) return std::string();
    // The slash is kept in the substring so that the parent of "/a" is "/" and not empty; for
    // "a/b", "a/" is trimmed to "a".
    const std::string parent = withoutTrailingSlashes(trimmed.substr(0, slash + 1));
    return parent;
}

}  // namespace appkit
