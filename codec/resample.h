// Scaling for pictures shown stretched to their rectangle.
#pragma once

#include "image.h"

namespace codec {

// Each output pixel is the average of the source area it covers, weighted by exact
// fractional coverage (a box filter), channel by channel, alpha included. Enlarging
// uses the same rule, which there reduces to blending the at most two source pixels
// that a destination pixel straddles per axis. The same size returns the image unchanged.
// A width or height below 1, or an empty source, gives an empty image.
Image resample_area(const Image& src, int width, int height);

} // namespace codec
