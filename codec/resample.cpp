// Area-averaging resampler (work in progress).
#include "codec/resample.h"
namespace codec {
Image resample_area(const Image& src, int, int) { return src; }
}
