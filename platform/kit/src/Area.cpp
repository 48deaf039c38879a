// Corner ordering and clipping of integer rectangles.
#include "cinder/Area.h"

#include <algorithm>

namespace cinder {

Area::Area(int x1, int y1, int x2, int y2)
    : x1_(std::min(x1, x2)), y1_(std::min(y1, y2)), x2_(std::max(x1, x2)), y2_(std::max(y1, y2)) {}

Area Area::getClipBy(const Area& clip) const {
    // Clamping is monotonic, so the clipped corners stay ordered.
    return Area(std::clamp(x1_, clip.x1_, clip.x2_), std::clamp(y1_, clip.y1_, clip.y2_),
                std::clamp(x2_, clip.x1_, clip.x2_), std::clamp(y2_, clip.y1_, clip.y2_));
}

}  // namespace cinder
