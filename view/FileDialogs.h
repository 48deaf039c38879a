// The view host's file dialogs: each runs a modal panel and returns the chosen path as
// UTF-8, or an empty string when the user does not confirm. Main thread only.
#pragma once

#include <string>
#include <vector>

// One existing file; extensions (empty: any file) limit what is offered. A non-empty
// initial path is where the panel opens, whether it names a folder, a file or nothing.
std::string getOpenFilePath(const std::string& initialPath, std::vector<std::string> extensions);

// One folder; a non-empty initial path is where the panel opens.
std::string getFolderPath(const std::string& initialPath);

// A path to save under; extensions (empty: left as the panel has them) limit what is
// offered. An initial path naming an existing folder is where the panel opens; any
// other is split into the folder to open in and the proposed file name.
std::string getSaveFilePath(const std::string& initialPath, std::vector<std::string> extensions);
