// Finds the embedded files by the symbols that the generated assets_blob.cpp defines:
// pel_asset_<window>_<control> and its _size word, and pel_asset_program_ico.
// The asm labels fix the symbol names, so i686 Windows adds no leading underscore.
#include "app/assets.h"

namespace pel {

// Declared outside the unnamed namespace: they are defined in another object.
#define PICTURE(window, control, width, height)                                                       \
    extern const std::uint8_t pel_asset_##window##_##control[] asm("pel_asset_" #window "_" #control); \
    extern const std::uint32_t pel_asset_##window##_##control##_size asm("pel_asset_" #window "_" #control "_size");
#include "windows/pictures.def"
#undef PICTURE

extern const std::uint8_t pel_asset_program_ico[] asm("pel_asset_program_ico");
extern const std::uint32_t pel_asset_program_ico_size asm("pel_asset_program_ico_size");

namespace {

struct Blob {
    const std::uint8_t* data;
    const std::uint32_t* size;
};

constexpr Blob kBlobs[] = {
#define PICTURE(window, control, width, height) {pel_asset_##window##_##control, &pel_asset_##window##_##control##_size},
#include "windows/pictures.def"
#undef PICTURE
};
static_assert(std::size(kBlobs) == kPictureCount);

}  // namespace

std::span<const std::uint8_t> asset_bytes(Pic p) {
    const Blob& b = kBlobs[static_cast<std::size_t>(p)];
    return {b.data, *b.size};
}

std::span<const std::uint8_t> asset_icon_bytes() { return {pel_asset_program_ico, pel_asset_program_ico_size}; }

}  // namespace pel
