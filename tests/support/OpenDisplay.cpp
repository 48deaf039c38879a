/*
 * Opens an X display in up to eight tries, sleeping 20, 40 and finally 140 ms between them; null
 * if all fail.
 */
#include "support/OpenDisplay.h"

#include <chrono>
#include <thread>

namespace e2e {

Display* openDisplayRetrying(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    for (int attempt = 1; !display && attempt < 8; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
        display = XOpenDisplay(displayName);
    }
    return display;
}

}  // namespace e2e
