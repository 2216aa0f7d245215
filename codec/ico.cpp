// ICO decoding and encoding (work in progress).
#include "codec/ico.h"
namespace codec {
Result<std::vector<IcoImage>> decode_ico(std::span<const std::uint8_t>) { return Result<std::vector<IcoImage>>::fail("ICO: not implemented yet"); }
std::size_t ico_image_bytes(const IcoSource&) { return 0; }
std::vector<std::uint8_t> encode_ico(std::span<const IcoSource>) { return {}; }
}
