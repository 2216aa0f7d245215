// The properties behind fuzz_bmp, fuzz_ico and the corpus replay.
#include "fuzz/checks.h"

#include "codec/bmp.h"
#include "codec/ico.h"

namespace pel::fuzz {
namespace {

std::string image_shape(const codec::Image& img, int max_side) {
    if (img.width < 1 || img.height < 1 || img.width > max_side || img.height > max_side)
        return "decoded size " + std::to_string(img.width) + " x " + std::to_string(img.height) + " out of range";
    if (img.px.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height))
        return "pixel count " + std::to_string(img.px.size()) + " does not match " + std::to_string(img.width) +
               " x " + std::to_string(img.height);
    return {};
}

}  // namespace

std::string check_bmp(std::span<const std::uint8_t> data) {
    const auto decoded = codec::decode_bmp(data);
    if (!decoded) return decoded.error.empty() ? "decode_bmp failed without a message" : std::string{};
    const codec::Image& img = *decoded.value;
    if (auto bad = image_shape(img, codec::kMaxBmpSide); !bad.empty()) return "BMP " + bad;
    for (std::uint32_t p : img.px)
        if ((p >> 24) != 0xFF) return "BMP pixel not opaque";

    const auto file = codec::encode_bmp(img);
    const std::size_t row = (static_cast<std::size_t>(img.width) * 3 + 3) / 4 * 4;
    if (file.size() != 54 + row * static_cast<std::size_t>(img.height))
        return "encode_bmp wrote " + std::to_string(file.size()) + " bytes";
    const auto again = codec::decode_bmp(file);
    if (!again) return "re-encoded BMP does not decode: " + again.error;
    if (!(*again.value == img)) return "re-encoded BMP decodes to other pixels";
    return {};
}

std::string check_ico(std::span<const std::uint8_t> data) {
    const auto decoded = codec::decode_ico(data);
    if (!decoded) return decoded.error.empty() ? "decode_ico failed without a message" : std::string{};
    if (decoded.value->empty()) return "decode_ico succeeded with no images";
    for (const codec::IcoImage& icon : *decoded.value) {
        if (icon.image.width != icon.width || icon.image.height != icon.height)
            return "ICO image size differs from its entry";
        if (auto bad = image_shape(icon.image, 256); !bad.empty()) return "ICO " + bad;
        for (std::uint32_t p : icon.image.px) {
            const std::uint32_t alpha = p >> 24;
            // Palette images get their transparency from the mask alone.
            if (icon.bits_per_pixel <= 8 && alpha != 0 && alpha != 0xFF) return "ICO palette pixel with partial alpha";
        }
    }
    return {};
}

}  // namespace pel::fuzz
