// What the X server shows of a window, read through a connection of its own, so that
// the test sees the server's pixels and not the program's GL buffers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "ViewTestSupport.h"

namespace viewtest {

bool Capture::uniform(const Rgb& colour, int tolerance) const {
    // all_of is true for an empty range, so a failed capture would otherwise pass for any colour.
    if (pixels.empty()) {
        return false;
    }
    return std::all_of(pixels.begin(), pixels.end(), [&](const Rgb& p) {
        for (int c = 0; c < 3; ++c) {
            // The tolerance is inclusive and applies to each channel alone: for 128 with tolerance
            // 1, values 127 to 129 pass.
            if (std::abs(int(p[c]) - int(colour[c])) > tolerance) {
                return false;
            }
        }
        return true;
    });
}

namespace {

// The shift that brings a channel mask's top bit to bit 7.
int shiftFor(unsigned long mask) {
    // For mask 0xff0000 the top bit is 23 and the result 16; for the five-bit mask 0x1f it is 4
    // and the result -3, meaning a shift to the left.
    int top = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (mask & (1ul << bit)) {
            top = bit;
        }
    }
    return top - 7;
}

uint8_t channel(unsigned long pixel, unsigned long mask) {
    const int shift = shiftFor(mask);
    const unsigned long value = pixel & mask;
    // Shifting by a negative count is undefined, so the sign picks the direction. A narrow channel
    // is not stretched to the full range: 31 under mask 0x1f becomes 248, not 255.
    return static_cast<uint8_t>(shift >= 0 ? value >> shift : value << -shift);
}

}  // namespace

// Each call opens its own connection and closes it on every return path. A missing display, window
// number 0 or a failed read gives an empty capture.
Capture captureWindow(uint64_t windowNumber) {
    Capture capture;
    Display* display = XOpenDisplay(nullptr);
    if (!display || windowNumber == 0) {
        if (display) {
            XCloseDisplay(display);
        }
        return capture;
    }
    XWindowAttributes attributes;
    const Window window = static_cast<Window>(windowNumber);
    if (XGetWindowAttributes(display, window, &attributes)) {
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image) {
            capture.width = attributes.width;
            capture.height = attributes.height;
            capture.pixels.reserve(static_cast<size_t>(capture.width * capture.height));
            // Rows are read from the top, so pixel (x, y) lands at index y * width + x.
            for (int y = 0; y < capture.height; ++y) {
                for (int x = 0; x < capture.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    capture.pixels.push_back({channel(p, image->red_mask),
                                              channel(p, image->green_mask),
                                              channel(p, image->blue_mask)});
                }
            }
            // The image is memory on the client's side that closing the display does not free.
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return capture;
}

}  // namespace viewtest
