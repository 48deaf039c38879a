// Where the tracking service listens: the library's one setting, read from the
// environment variable LEAP_SERVICE_ADDRESS as host:port ([v6-address]:port for IPv6).
#pragma once

#include <cstdint>
#include <string>

#include "Leap/Export.h"

namespace Leap::internal {

struct ServiceAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = 6437;

    // Reads host:port; an empty or missing text gives the default, a missing or
    // unreadable port gives 6437.
    LEAP_EXPORT static ServiceAddress parse(const char* text);
    LEAP_EXPORT static ServiceAddress fromEnvironment();
};

}  // namespace Leap::internal
