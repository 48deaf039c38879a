// Proves how the service address setting is read, defaults included.
#include <gtest/gtest.h>

#include "ServiceAddress.h"

using Leap::internal::ServiceAddress;

// A port that is no number or is out of range, such as 70000 or 0, falls back to 6437 while the
// host is kept. Brackets mark off an IPv6 host, whose own colons would otherwise look like the
// port separator, and are stripped from the result.
TEST(ServiceAddress, ReadsHostAndPortWithDefaults) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {nullptr, "127.0.0.1", 6437},
        {"", "127.0.0.1", 6437},
        {"127.0.0.1:6437", "127.0.0.1", 6437},
        {"10.1.2.3:7000", "10.1.2.3", 7000},
        {"tracker.local:6500", "tracker.local", 6500},
        {"tracker.local", "tracker.local", 6437},
        {"[::1]:6440", "::1", 6440},
        {"[::1]", "::1", 6437},
        {":6441", "127.0.0.1", 6441},
        {"host:notaport", "host", 6437},
        {"host:70000", "host", 6437},
        {"host:0", "host", 6437},
    };
    for (const Case& c : cases) {
        ServiceAddress a = ServiceAddress::parse(c.text);
        EXPECT_EQ(a.host, c.host) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(a.port, c.port) << (c.text ? c.text : "(unset)");
    }
}
