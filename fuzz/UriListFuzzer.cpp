// Feeds any bytes to the dropped uri-list parser. Beyond not crashing, every path it
// gives back must be an absolute path with no NUL byte in it, and every entry must be
// counted once: as a path or as another entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "UriList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    appkit::UriList list = appkit::UriList::parse(text);
    for (const std::string& path : list.paths) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
            std::abort();
    }
    // Lines are at most one more than the line feeds (the last may lack one).
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (list.paths.size() + list.otherEntries > lines) std::abort();

    // A single URI on its own agrees with the same URI as a one-line list.
    if (text.find_first_of("\r\n") == std::string_view::npos && !text.empty() &&
        text.front() != '#') {
        auto path = appkit::UriList::filePath(text);
        bool listed = list.paths.size() == 1;
        if (path.has_value() != listed || (path && *path != list.paths.front())) std::abort();
    }
    return 0;
}
