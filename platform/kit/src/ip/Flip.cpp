// Vertical flip by swapping whole rows in place; no row buffer is needed.
#include "cinder/ip/Flip.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace cinder::ip {

void flipVertical(Surface8u& surface) {
    const std::size_t rowBytes = std::size_t(surface.getRowBytes());
    std::uint8_t* data = surface.getData();
    const int height = surface.getHeight();
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* topRow = data + std::size_t(top) * rowBytes;
        std::swap_ranges(topRow, topRow + rowBytes, data + std::size_t(bottom) * rowBytes);
    }
}

void flipVertical(Surface8u* surface) {
    assert(surface);
    flipVertical(*surface);
}

}  // namespace cinder::ip
