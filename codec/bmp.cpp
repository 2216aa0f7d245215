// 24-bit BMP decoding and encoding (work in progress).
#include "codec/bmp.h"
namespace codec {
Result<Image> decode_bmp(std::span<const std::uint8_t>) { return Result<Image>::fail("BMP: not implemented yet"); }
std::vector<std::uint8_t> encode_bmp(const Image&) { return {}; }
}
