// The save panel: keeps its settings and hands each run to the desktop's file chooser.
#include "appkit/SavePanel.h"

#include "gtk/GtkFileChooser.h"

namespace appkit {
namespace {

// savePanel returns what the installed factory makes, or a plain panel when none is set. A run
// copies the panel's settings into a request, blocks in the chooser and stores the answer in
// chosen_, which filename reads afterwards. The factory is shared by the whole process, so
// replacing it affects each later savePanel call.
std::function<std::shared_ptr<SavePanel>()>& factory() {
    static std::function<std::shared_ptr<SavePanel>()> instance;
    return instance;
}

}  // namespace

std::shared_ptr<SavePanel> SavePanel::savePanel() {
    if (factory()) return factory()();
    return std::make_shared<SavePanel>();
}

void SavePanel::setFactoryForTesting(std::function<std::shared_ptr<SavePanel>()> newFactory) {
    factory() = std::move(newFactory);
}

void SavePanel::setAllowedFileTypes(std::vector<std::string> types) {
    allowedFileTypes_ = std::move(types);
}

int SavePanel::runModalForDirectory(const std::optional<std::string>& directory,
                                    const std::optional<std::string>& file) {
    gtk::FileChooserRequest request;
    request.action = gtk::FileChooserRequest::Action::Save;
    request.title = "Save";
    request.directory = directory;
    request.file = file;
    request.extensions = allowedFileTypes_;
    gtk::FileChooserAnswer answer = gtk::runFileChooser(request);
    chosen_ = std::move(answer.paths);
    // A cancelled run leaves no name from an earlier one.
    if (!answer.accepted) chosen_.clear();
    return answer.accepted ? PanelOKButton : PanelCancelButton;
}

// Before a run, or after a cancelled one, this is an empty string.
std::string SavePanel::filename() const { return chosen_.empty() ? std::string() : chosen_[0]; }

}  // namespace appkit
