// A modal panel that asks the user for existing files or folders, backed by the
// desktop's file chooser. Without a display (or when the chooser cannot start) every run
// answers cancel, with one log line saying why. Main thread only; a run blocks the run
// loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appkit/SavePanel.h"

namespace appkit {

class OpenPanel : public SavePanel {
public:
    // A new panel, from the factory a test installed if there is one.
    static std::shared_ptr<OpenPanel> openPanel();
    // Installs a factory for openPanel() (null restores the real panel).
    static void setFactoryForTesting(std::function<std::shared_ptr<OpenPanel>()> factory);

    OpenPanel() = default;

    // What the user may pick. The chooser picks either files or folders: a panel that
    // allows folders but not files chooses folders, any other choice chooses files.
    virtual void setCanChooseFiles(bool flag) { canChooseFiles_ = flag; }
    virtual void setCanChooseDirectories(bool flag) { canChooseDirectories_ = flag; }
    virtual void setAllowsMultipleSelection(bool flag) { allowsMultipleSelection_ = flag; }
    bool canChooseFiles() const { return canChooseFiles_; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }

    // Runs the panel in the directory (null: where the chooser likes), with the named
    // file of it selected (null: none), offering only the given extensions (null: the
    // panel's allowed types, if any). PanelOKButton when confirmed.
    virtual int runModalForDirectory(const std::optional<std::string>& directory,
                                     const std::optional<std::string>& file,
                                     const std::optional<std::vector<std::string>>& types);
    int runModalForDirectory(const std::optional<std::string>& directory,
                             const std::optional<std::string>& file) override;

    // The chosen paths after a confirmed run, at least one; empty otherwise.
    virtual std::vector<std::string> filenames() const;

private:
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
};

}  // namespace appkit
