// The file dialogs over the kit's open and save panels.
#include "FileDialogs.h"

#include <optional>

#include "appkit/FileManager.h"
#include "appkit/OpenPanel.h"
#include "appkit/PathUtilities.h"
#include "appkit/SavePanel.h"

namespace {

// The platform strings are zero-terminated: text after an embedded zero is not part of
// them.
std::string upToZero(const std::string& text) { return std::string(text.c_str()); }

// An empty list becomes nullopt, not a list of no types, so the callers can tell "no restriction"
// from a restriction. Otherwise the order is kept and each entry ends at its first zero: {"png",
// "jpg"} gives the same two strings.
std::optional<std::vector<std::string>> typeList(const std::vector<std::string>& extensions) {
    if (extensions.empty()) return std::nullopt;
    std::vector<std::string> types;
    types.reserve(extensions.size());
    for (const std::string& extension : extensions) types.push_back(upToZero(extension));
    return types;
}

// The path is not checked for existence here; only the tilde is expanded. An empty path gives
// nullopt, so the panel is handed no starting folder.
std::optional<std::string> expandedDirectory(const std::string& initialPath) {
    if (initialPath.empty()) return std::nullopt;
    return appkit::stringByExpandingTildeInPath(upToZero(initialPath));
}

// The panel must be fully configured by the caller, since the modal run returns only once the user
// has answered.
std::string runOpenPanel(const std::shared_ptr<appkit::OpenPanel>& panel,
                         const std::string& initialPath,
                         const std::optional<std::vector<std::string>>& types) {
    const int answer =
        panel->runModalForDirectory(expandedDirectory(initialPath), std::nullopt, types);
    // The file names are read only after OK; any other answer ends here as the empty string.
    if (answer != appkit::PanelOKButton) return std::string();
    // A confirmed run has at least one path; at() throws if a panel breaks that promise.
    return upToZero(panel->filenames().at(0));
}

}  // namespace

std::string getOpenFilePath(const std::string& initialPath, std::vector<std::string> extensions) {
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    // Single selection matches runOpenPanel, which returns just the first path.
    panel->setAllowsMultipleSelection(false);
    return runOpenPanel(panel, initialPath, typeList(extensions));
}

std::string getFolderPath(const std::string& initialPath) {
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->setAllowsMultipleSelection(false);
    return runOpenPanel(panel, initialPath, std::nullopt);
}

std::string getSaveFilePath(const std::string& initialPath, std::vector<std::string> extensions) {
    std::shared_ptr<appkit::SavePanel> panel = appkit::SavePanel::savePanel();
    // With no extensions the setter is never called, so the panel keeps its own setting.
    if (std::optional<std::vector<std::string>> types = typeList(extensions)) {
        panel->setAllowedFileTypes(std::move(*types));
    }

    std::optional<std::string> directory;
    std::optional<std::string> file;
    if (!initialPath.empty()) {
        directory = appkit::stringByExpandingTildeInPath(upToZero(initialPath));
        bool isDirectory = false;
        const bool exists =
            appkit::FileManager::defaultManager().fileExistsAtPath(*directory, &isDirectory);
        // Only an existing folder is used whole. "/tmp/out/a.png", whether it is a file or names
        // nothing yet, opens "/tmp/out" and proposes "a.png". The name must be taken before the
        // directory is shortened, as both come from the same string.
        if (!exists || !isDirectory) {
            file = appkit::lastPathComponent(*directory);
            directory = appkit::stringByDeletingLastPathComponent(*directory);
        }
    }

    if (panel->runModalForDirectory(directory, file) != appkit::PanelOKButton) {
        return std::string();
    }
    return upToZero(panel->filename());
}
