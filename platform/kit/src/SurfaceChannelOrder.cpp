// The channel orders a surface can hold and their byte layout.
#include "cinder/SurfaceChannelOrder.h"

#include <cassert>

namespace cinder {

SurfaceChannelOrder::SurfaceChannelOrder(int code) {
    switch (code) {
        case RGBA:
        case RGB:
        case UNSPECIFIED:
            code_ = static_cast<Code>(code);
            break;
        default:
            assert(!"unknown surface channel order code");
            code_ = UNSPECIFIED;
    }
}

int SurfaceChannelOrder::getPixelInc() const {
    switch (code_) {
        case RGBA:
            return 4;
        case RGB:
            return 3;
        case UNSPECIFIED:
            break;
    }
    return 0;
}

}  // namespace cinder
