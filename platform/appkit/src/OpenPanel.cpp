// The open panel: keeps its settings and hands each run to the desktop's file chooser.
#include "appkit/OpenPanel.h"

#include "gtk/GtkFileChooser.h"

namespace appkit {
namespace {

// Callers take a panel from openPanel, run it modally, then read the result with filenames. Each
// run builds a fresh request from the panel's settings and replaces chosen_ with the answer. The
// static in factory holds an optional replacement maker that openPanel tries first; while it is
// empty, openPanel makes a plain panel.
std::function<std::shared_ptr<OpenPanel>()>& factory() {
    static std::function<std::shared_ptr<OpenPanel>()> instance;
    return instance;
}

}  // namespace

std::shared_ptr<OpenPanel> OpenPanel::openPanel() {
    if (factory()) return factory()();
    return std::make_shared<OpenPanel>();
}

void OpenPanel::setFactoryForTesting(std::function<std::shared_ptr<OpenPanel>()> newFactory) {
    factory() = std::move(newFactory);
}

int OpenPanel::runModalForDirectory(const std::optional<std::string>& directory,
                                    const std::optional<std::string>& file,
                                    const std::optional<std::vector<std::string>>& types) {
    gtk::FileChooserRequest request;
    // Folder mode needs directories allowed and files disallowed; with both flags set the request
    // is Open.
    const bool folders = canChooseDirectories_ && !canChooseFiles_;
    request.action = folders ? gtk::FileChooserRequest::Action::SelectFolder
                             : gtk::FileChooserRequest::Action::Open;
    request.title = folders ? "Choose Folder" : "Open";
    request.selectMultiple = allowsMultipleSelection_;
    request.directory = directory;
    request.file = file;
    // A list given for this run wins even when empty; only nullopt falls back to the stored types.
    request.extensions = types ? types : allowedFileTypes_;
    gtk::FileChooserAnswer answer = gtk::runFileChooser(request);
    chosen_ = std::move(answer.paths);
    // Cancelling also drops the choice of an earlier run.
    if (!answer.accepted) chosen_.clear();
    return answer.accepted ? PanelOKButton : PanelCancelButton;
}

int OpenPanel::runModalForDirectory(const std::optional<std::string>& directory,
                                    const std::optional<std::string>& file) {
    return runModalForDirectory(directory, file, std::nullopt);
}

std::vector<std::string> OpenPanel::filenames() const { return chosen_; }

}  // namespace appkit
