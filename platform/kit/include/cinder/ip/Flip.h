// In-place image operations on surfaces.
#pragma once

#include "cinder/Surface.h"

namespace cinder::ip {

// Swaps row i with row height - 1 - i for every i below half the height (a middle
// row stays). The pixels are shared, so every copy of the surface sees the flip.
void flipVertical(Surface8u* surface);
void flipVertical(Surface8u& surface);

}  // namespace cinder::ip
