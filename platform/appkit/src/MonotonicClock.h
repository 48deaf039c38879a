// The clock the run loop's deadlines live on: monotonic seconds, not touched by
// changes of the system time. Private to appkit.
#pragma once

#include <ctime>

namespace appkit {

inline double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace appkit
