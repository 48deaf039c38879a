// A modal panel that asks the user for a path to save under, backed by the desktop's
// file chooser. Without a display (or when the chooser cannot start) every run answers
// cancel, with one log line saying why. Main thread only; a run blocks the run loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appkit/Object.h"

namespace appkit {

// The answers of a modal run.
inline constexpr int PanelCancelButton = 0;
inline constexpr int PanelOKButton = 1;

class SavePanel : public Object {
public:
    // A new panel, from the factory a test installed if there is one.
    static std::shared_ptr<SavePanel> savePanel();
    // Installs a factory for savePanel() (null restores the real panel).
    static void setFactoryForTesting(std::function<std::shared_ptr<SavePanel>()> factory);

    SavePanel() = default;

    // Only files with these extensions are offered (compared as given, without a dot).
    virtual void setAllowedFileTypes(std::vector<std::string> types);
    const std::optional<std::vector<std::string>>& allowedFileTypes() const {
        return allowedFileTypes_;
    }

    // Runs the panel in the directory (null: where the chooser likes) with the proposed
    // file name (null: none) until the user answers. PanelOKButton when confirmed.
    virtual int runModalForDirectory(const std::optional<std::string>& directory,
                                     const std::optional<std::string>& file);

    // The chosen path after a confirmed run; empty otherwise.
    virtual std::string filename() const;

protected:
    std::optional<std::vector<std::string>> allowedFileTypes_;
    std::vector<std::string> chosen_;
};

}  // namespace appkit
