// The properties behind fuzz_bmp, fuzz_ico and the corpus replay.
#include "fuzz/checks.h"

#include <algorithm>
#include <array>

#include "codec/bmp.h"
#include "codec/ico.h"
#include "codec/resample.h"

namespace pel::fuzz {
namespace {

// Returns an empty string for an acceptable image. `max_side` bounds both width and height, which
// must also be at least 1.
std::string image_shape(const codec::Image& img, int max_side) {
    if (img.width < 1 || img.height < 1 || img.width > max_side || img.height > max_side)
        return "decoded size " + std::to_string(img.width) + " x " + std::to_string(img.height) + " out of range";
    if (img.px.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height))
        return "pixel count " + std::to_string(img.px.size()) + " does not match " + std::to_string(img.width) +
               " x " + std::to_string(img.height);
    return {};
}

// A box filter only averages: every channel of every scaled pixel lies between the
// smallest and the largest value of that channel in the source.
std::string check_resample(const codec::Image& img, int width, int height) {
    // The requested size must come back exactly. Callers pass sizes of at least 1, so an empty
    // result counts as a failure here.
    const codec::Image out = codec::resample_area(img, width, height);
    if (out.width != width || out.height != height ||
        out.px.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return "resample_area to " + std::to_string(width) + " x " + std::to_string(height) + " gave " +
               std::to_string(out.width) + " x " + std::to_string(out.height);
    // Relies on Image's defaulted ==, which compares width, height and every pixel.
    if (width == img.width && height == img.height && !(out == img)) return "resample_area to the same size changed pixels";
    // `lo` starts at 255 and `hi` at 0, so the first pixel sets both. Index c selects the byte at
    // shift 8c: 0 blue, 1 green, 2 red, 3 alpha.
    std::array<std::uint32_t, 4> lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
    for (std::uint32_t p : img.px)
        for (int c = 0; c < 4; ++c) {
            lo[c] = std::min(lo[c], (p >> (8 * c)) & 0xFF);
            hi[c] = std::max(hi[c], (p >> (8 * c)) & 0xFF);
        }
    for (std::uint32_t p : out.px)
        for (int c = 0; c < 4; ++c)
            if (((p >> (8 * c)) & 0xFF) < lo[c] || ((p >> (8 * c)) & 0xFF) > hi[c])
                return "resample_area made a channel value outside the source's range";
    return {};
}

}  // namespace

// A rejected input passes, as long as it comes with an error message.
std::string check_bmp(std::span<const std::uint8_t> data) {
    const auto decoded = codec::decode_bmp(data);
    if (!decoded) return decoded.error.empty() ? "decode_bmp failed without a message" : std::string{};
    const codec::Image& img = *decoded.value;
    if (auto bad = image_shape(img, codec::kMaxBmpSide); !bad.empty()) return "BMP " + bad;
    // BMP images carry no alpha, so every decoded pixel must have AA = 0xFF.
    for (std::uint32_t p : img.px)
        if ((p >> 24) != 0xFF) return "BMP pixel not opaque";

    const auto file = codec::encode_bmp(img);
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16. The 54 bytes
    // are the file and info headers.
    const std::size_t row = (static_cast<std::size_t>(img.width) * 3 + 3) / 4 * 4;
    if (file.size() != 54 + row * static_cast<std::size_t>(img.height))
        return "encode_bmp wrote " + std::to_string(file.size()) + " bytes";
    const auto again = codec::decode_bmp(file);
    if (!again) return "re-encoded BMP does not decode: " + again.error;
    if (!(*again.value == img)) return "re-encoded BMP decodes to other pixels";

    // The reserved words (bytes 6 to 9), which the decoder ignores, choose the size that
    // the picture is then stretched to, as a stretched picture control would.
    const int width = 1 + (data[6] | data[7] << 8) % std::min(2 * img.width, 640);
    const int height = 1 + (data[8] | data[9] << 8) % std::min(2 * img.height, 640);
    return check_resample(img, width, height);
}

std::string check_ico(std::span<const std::uint8_t> data) {
    const auto decoded = codec::decode_ico(data);
    if (!decoded) return decoded.error.empty() ? "decode_ico failed without a message" : std::string{};
    // A successful decode must hold at least one image.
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
