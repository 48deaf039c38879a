// Parsing of text/uri-list into local paths. The bytes of a decoded path are kept as they
// are (file names are bytes; UTF-8 passes through unchanged).
#include "UriList.h"

namespace appkit {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// NOTE: decoding happens once only, so "%2525" becomes "%25" and never "%".
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') return std::nullopt;
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;  // truncated escape
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') return std::nullopt;
        out.push_back(byte);
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> UriList::filePath(std::string_view uri) {
    if (!startsWithNoCase(uri, "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        // An authority: only an empty one or localhost names this machine.
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost"))) {
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    } else if (rest.empty() || rest.front() != '/') {
        return std::nullopt;  // relative: names no file of its own
    }
    return percentDecode(rest);
}

UriList UriList::parse(std::string_view text) {
    UriList list;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (auto path = filePath(line)) {
            list.paths.push_back(std::move(*path));
        } else {
            ++list.otherEntries;
        }
    }
    return list;
}

}  // namespace appkit
