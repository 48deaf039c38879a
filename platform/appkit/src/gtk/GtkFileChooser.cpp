// The GTK side of the file panels: start GTK once (putting the kit's Xlib error handler
// back in front of GDK's), build a GtkFileChooserDialog from a request, run it modally
// and read back what the user chose.
#include "gtk/GtkFileChooser.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "appkit/Log.h"
#include "x11/X11Display.h"

namespace appkit::gtk {
namespace {

// GTK's widgets need text in UTF-8; a name that is not is shown with replacements
// rather than refused (the chooser's own warning would be the only other outcome).
std::string validUtf8(const std::string& text) {
    if (g_utf8_validate(text.c_str(), -1, nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.c_str(), -1);
    std::string result(valid);
    g_free(valid);
    return result;
}

bool startGtk() {
    static bool started = false;
    if (started) return true;
    // NOTE: without these, GTK looks for an accessibility bus and a dconf service that a
    // bare X server does not have, and writes dozens of warnings. A caller's own choice
    // is kept.
    setenv("NO_AT_BRIDGE", "1", 0);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    if (gtk_init_check(nullptr, nullptr)) {
        // NOTE: starting GTK replaces the process-wide Xlib error handler with GDK's, which
        // drops the errors of other connections without a word; ours goes back in front
        // and passes GDK's display on to GDK's.
        x11::installErrorHandler();
        started = true;
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        log("File panel unavailable: no display (DISPLAY is not set); answering cancel");
    } else {
        log("File panel unavailable: GTK cannot open display %s; answering cancel", display);
    }
    return false;
}

GtkFileChooserAction chooserAction(FileChooserRequest::Action action) {
    switch (action) {
        case FileChooserRequest::Action::SelectFolder:
            return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        case FileChooserRequest::Action::Save:
            return GTK_FILE_CHOOSER_ACTION_SAVE;
        case FileChooserRequest::Action::Open:
            break;
    }
    return GTK_FILE_CHOOSER_ACTION_OPEN;
}

void addFilter(GtkFileChooser* chooser, const std::vector<std::string>& extensions) {
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name;
    for (const std::string& extension : extensions) {
        std::string pattern = "*." + validUtf8(extension);
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        name += (name.empty() ? "" : ", ") + pattern;
    }
    gtk_file_filter_set_name(filter, name.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    gtk_file_chooser_set_filter(chooser, filter);
}

void placeIn(GtkFileChooser* chooser, const FileChooserRequest& request) {
    if (request.directory) gtk_file_chooser_set_current_folder(chooser, request.directory->c_str());
    if (!request.file) return;
    if (request.action == FileChooserRequest::Action::Save) {
        gtk_file_chooser_set_current_name(chooser, validUtf8(*request.file).c_str());
        return;
    }
    std::string path = *request.file;
    if (request.directory && !path.empty() && path[0] != '/') {
        path = *request.directory + "/" + path;
    }
    gtk_file_chooser_select_filename(chooser, path.c_str());
}

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
        paths.emplace_back(static_cast<char*>(item->data));
    }
    g_slist_free_full(names, g_free);
    return paths;
}

// Lets GTK unmap and destroy the dialog before control goes back to the caller, so that
// it does not linger on screen while the caller works.
void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

FileChooserAnswer runFileChooser(const FileChooserRequest& request) {
    FileChooserAnswer answer;
    if (!startGtk()) return answer;

    const bool save = request.action == FileChooserRequest::Action::Save;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        request.title.c_str(), nullptr, chooserAction(request.action), "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.selectMultiple && !save);
    // Replacing a file loses its contents: ask first, as the platform's save panel does.
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // A filter by extension would hide the folders a folder chooser is there to pick.
    if (request.extensions && request.action != FileChooserRequest::Action::SelectFolder) {
        addFilter(chooser, *request.extensions);
    }
    placeIn(chooser, request);

    // NOTE: Escape and closing the window answer GTK_RESPONSE_DELETE_EVENT, the Cancel
    // button GTK_RESPONSE_CANCEL; only ACCEPT confirms.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        answer.paths = chosenPaths(chooser);
        answer.accepted = !answer.paths.empty();
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    return answer;
}

}  // namespace appkit::gtk
