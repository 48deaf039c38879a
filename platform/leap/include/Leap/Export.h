// Marks the device library's public classes and functions as exported from libLeap.so;
// everything else in the library (the WebSocket client, Boost) stays hidden inside it.
#pragma once

#define LEAP_EXPORT __attribute__((visibility("default")))
