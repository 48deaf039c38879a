// Parses the service address setting.
#include "ServiceAddress.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace Leap::internal {

// Splits the text at its last colon, or after the closing bracket if it starts with one, and
// replaces a default only by a part it can read. A bad port thus leaves the given host in use.
ServiceAddress ServiceAddress::parse(const char* text) {
    ServiceAddress a;
    if (!text || !*text) return a;
    std::string_view s(text);
    std::string_view host = s;
    std::string_view port;
    if (s.front() == '[') {
        std::size_t close = s.find(']');
        if (close == std::string_view::npos) return a;
        host = s.substr(1, close - 1);
        if (close + 1 < s.size() && s[close + 1] == ':') port = s.substr(close + 2);
    } else if (std::size_t colon = s.rfind(':'); colon != std::string_view::npos) {
        host = s.substr(0, colon);
        port = s.substr(colon + 1);
    }
    if (!host.empty()) a.host = std::string(host);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole port text must be a number from 1 to 65535, so 70x, 0 and 65536 keep the default.
    if (ec == std::errc() && end == port.data() + port.size() && value > 0 && value <= 65535)
        a.port = static_cast<std::uint16_t>(value);
    return a;
}

ServiceAddress ServiceAddress::fromEnvironment() {
    return parse(std::getenv("LEAP_SERVICE_ADDRESS"));
}

}  // namespace Leap::internal
