// The platform's absolute clock: seconds since 2001-01-01 00:00:00 UTC, as a double.
// Any thread may call it.
#pragma once

namespace appkit {

double absoluteTimeGetCurrent();

}  // namespace appkit
