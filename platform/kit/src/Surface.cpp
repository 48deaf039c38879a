// Surface allocation; the kit's surfaces are of 8-bit channels.
#include "cinder/Surface.h"

#include <cassert>
#include <cstddef>

namespace cinder {

// Settles the channel order before allocating, because the order determines how many elements each
// pixel takes.
template <typename T>
SurfaceT<T>::SurfaceT(int width, int height, bool alpha, SurfaceChannelOrder channelOrder)
    : width_(width), height_(height), channelOrder_(channelOrder) {
    assert(width >= 0 && height >= 0);
    if (channelOrder_.getCode() == SurfaceChannelOrder::UNSPECIFIED) {
        channelOrder_ = alpha ? SurfaceChannelOrder::RGBA : SurfaceChannelOrder::RGB;
    }
    assert(channelOrder_.hasAlpha() == alpha && "channel order disagrees with the alpha flag");
    // Widening each factor first keeps the product out of int: 640 by 480 in RGBA gives 1228800.
    const std::size_t count =
        std::size_t(width) * std::size_t(height) * std::size_t(channelOrder_.getPixelInc());
    // The elements start uninitialised, so write pixels before reading them.
    data_ = std::shared_ptr<T[]>(new T[count]);
}

template class SurfaceT<std::uint8_t>;

}  // namespace cinder
