// The application bundle: bin/, Frameworks/, Resources/. Look-ups answer only files
// inside Resources/: a name or sub-directory that resolves outside it (a ".." part, an
// absolute path, a symbolic link out) finds nothing. Any thread.
#pragma once

#include <optional>
#include <string>

namespace appkit {

class Bundle {
public:
    // The bundle of the running executable (/proc/self/exe, then ".."), unless a test
    // has set another with setMainBundlePathForTesting.
    static Bundle& mainBundle();
    static void setMainBundlePathForTesting(const std::string& bundlePath);

    explicit Bundle(std::string bundlePath);

    const std::string& bundlePath() const { return bundlePath_; }
    std::string resourcePath() const;

    // The full path of Resources/[directory/]name[.type], or nothing when no such
    // regular file is there. directory "/" means Resources itself.
    std::optional<std::string> pathForResource(const std::string& name,
                                               const std::optional<std::string>& type,
                                               const std::optional<std::string>& directory) const;

private:
    std::string bundlePath_;
};

}  // namespace appkit
