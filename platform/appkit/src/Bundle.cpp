// The application bundle and its resource look-ups. A look-up resolves every symbolic
// link and answers only a regular file whose real path lies inside the real Resources
// folder, so no name, directory or link can reach a file outside it.
#include "appkit/Bundle.h"

#include <filesystem>
#include <system_error>

namespace appkit {

namespace fs = std::filesystem;

namespace {

std::string bundlePathOfExecutable() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    // bundle/bin/handscope -> bundle
    return exe.parent_path().parent_path().string();
}

bool hasDotDot(const fs::path& path) {
    for (const auto& part : path)
        if (part == "..") return true;
    return false;
}

// Whether path (canonical) is root (canonical) or inside it, part by part.
bool isInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

Bundle::Bundle(std::string bundlePath) : bundlePath_(std::move(bundlePath)) {}

Bundle& Bundle::mainBundle() {
    static Bundle bundle(bundlePathOfExecutable());
    return bundle;
}

void Bundle::setMainBundlePathForTesting(const std::string& bundlePath) {
    mainBundle().bundlePath_ = bundlePath;
}

std::string Bundle::resourcePath() const { return (fs::path(bundlePath_) / "Resources").string(); }

std::optional<std::string> Bundle::pathForResource(
    const std::string& name, const std::optional<std::string>& type,
    const std::optional<std::string>& directory) const {
    if (name.empty()) return std::nullopt;
    std::string fileName = name;
    if (type && !type->empty()) fileName += "." + *type;

    fs::path relative;
    if (directory && !directory->empty() && *directory != "/") {
        fs::path dir(*directory);
        if (dir.is_absolute()) return std::nullopt;
        relative = dir;
    }
    fs::path namePath(fileName);
    if (namePath.is_absolute() || hasDotDot(namePath) || hasDotDot(relative)) return std::nullopt;
    relative /= namePath;

    std::error_code error;
    fs::path resources = fs::canonical(resourcePath(), error);
    if (error) return std::nullopt;
    fs::path found = fs::canonical(resources / relative, error);
    if (error) return std::nullopt;
    if (!isInside(found, resources) || found == resources) return std::nullopt;
    if (!fs::is_regular_file(found, error)) return std::nullopt;
    return found.string();
}

}  // namespace appkit
