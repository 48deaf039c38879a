// The absolute clock: the system's real-time clock moved to the 2001-01-01 UTC epoch.
#include "appkit/Time.h"

#include <ctime>

namespace appkit {

namespace {
// Seconds from 1970-01-01 to 2001-01-01 00:00:00 UTC.
constexpr double kUnixToReferenceDate = 978307200.0;
}  // namespace

double absoluteTimeGetCurrent() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) - kUnixToReferenceDate +
           static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace appkit
