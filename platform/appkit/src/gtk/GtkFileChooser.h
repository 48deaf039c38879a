// Runs GTK 3's file chooser dialog modally for the open and save panels. GTK is started
// on first use; when it cannot start the run answers "not accepted" after one log line.
// Main thread only. Private to the kit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace appkit::gtk {

struct FileChooserRequest {
    enum class Action { Open, SelectFolder, Save };
    Action action = Action::Open;
    std::string title;
    bool selectMultiple = false;
    std::optional<std::string> directory;
    std::optional<std::string> file;
    // One filter matching these extensions; none: every file.
    std::optional<std::vector<std::string>> extensions;
};

struct FileChooserAnswer {
    bool accepted = false;
    std::vector<std::string> paths;
};

FileChooserAnswer runFileChooser(const FileChooserRequest& request);

}  // namespace appkit::gtk
