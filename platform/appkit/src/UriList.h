// A text/uri-list (the drag-and-drop list of URIs) turned into the local file paths it
// names. Portable and pure: no X, no file system access, nothing is resolved or checked
// on disk. Throws nothing but std::bad_alloc.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "appkit/Dragging.h"

namespace appkit {

struct UriList {
    // The local file paths, in list order, each percent-decoded exactly once.
    PathList paths;
    // Entries that are not local file names: other schemes, other hosts, relative or
    // malformed URIs. Comment and empty lines are not entries.
    std::size_t otherEntries = 0;

    // Lines end in CRLF or LF; lines starting with '#' are comments.
    static UriList parse(std::string_view text);

    // The path of one file URI: file:///p, file://localhost/p or file:/p. Empty for any
    // other URI, for a malformed escape and for an escape that decodes to a NUL byte.
    static std::optional<std::string> filePath(std::string_view uri);
};

}  // namespace appkit
