// An image in memory: width x height pixels in one channel order, rows stored top
// first and tightly packed (row bytes = width x bytes a pixel). The pixel store is
// shared: copies of a surface share its pixels, which live while any copy does.
#pragma once

#include <cstdint>
#include <memory>

#include "cinder/SurfaceChannelOrder.h"

namespace cinder {

template <typename T>
class SurfaceT {
public:
    // An empty surface: 0 x 0, no pixels.
    SurfaceT() = default;
    // Allocates width x height pixels (contents undefined); the allocation failure, if
    // any, is thrown from here. An unspecified order becomes RGBA with alpha and RGB
    // without; a given order must agree with `alpha`.
    SurfaceT(int width, int height, bool alpha,
             SurfaceChannelOrder channelOrder = SurfaceChannelOrder::UNSPECIFIED);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool hasAlpha() const { return channelOrder_.hasAlpha(); }
    const SurfaceChannelOrder& getChannelOrder() const { return channelOrder_; }
    // Channels a pixel, each a T.
    int getPixelInc() const { return channelOrder_.getPixelInc(); }
    // Bytes from the start of one row to the start of the next.
    int getRowBytes() const { return width_ * getPixelInc() * int(sizeof(T)); }

    // The first channel of the first (top) row.
    T* getData() { return data_.get(); }
    const T* getData() const { return data_.get(); }

private:
    int width_ = 0;
    int height_ = 0;
    SurfaceChannelOrder channelOrder_;
    std::shared_ptr<T[]> data_;
};

using Surface8u = SurfaceT<std::uint8_t>;
using Surface = Surface8u;

extern template class SurfaceT<std::uint8_t>;

}  // namespace cinder
