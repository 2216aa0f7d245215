// ICO: a decoder for icons of 1, 4, 8, 24 and 32-bit images with their AND masks, and an
// encoder for the program icon's layout. Errors name the image (counted from 1) and the field.
#include "codec/ico.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "codec/bytes.h"

namespace codec {
namespace {

using detail::get_u16;
using detail::get_u32;
using detail::row_bytes;

constexpr std::size_t kHeader = 6;
constexpr std::size_t kEntry = 16;
constexpr std::size_t kInfoHeader = 40;
constexpr int kMaxSide = 256; // a directory byte holds 1..255, with 0 for 256

using IcoResult = Result<std::vector<IcoImage>>;

template <class T> std::string num(T v) { return std::to_string(v); }

// An image's directory entry.
struct Entry {
    int width, height, colour_count; // a byte 0 stands for 256 in all three
    std::uint32_t length, offset;
};

Entry read_entry(std::span<const std::uint8_t> file, std::size_t i) {
    const std::size_t at = kHeader + kEntry * i;
    // Reserved, planes and bit count are not read: this icon's directory has planes and
    // bit count 0, and each image's own header gives its depth.
    return {file[at] == 0 ? kMaxSide : file[at], file[at + 1] == 0 ? kMaxSide : file[at + 1],
            file[at + 2] == 0 ? 256 : file[at + 2], get_u32(file, at + 8), get_u32(file, at + 12)};
}

// Where an image's parts lie, as its header and entry say: the colour table at byte 40,
// then the colour bitmap, then the mask. Sound once check_image has passed the header.
struct Layout {
    unsigned bpp;
    std::uint64_t width, height, colours, xor_row, and_row, xor_at, and_at, end;
};

Layout layout_of(std::span<const std::uint8_t> img, const Entry& e) {
    Layout l;
    l.bpp = get_u16(img, 14);
    l.width = static_cast<std::uint64_t>(e.width);
    l.height = static_cast<std::uint64_t>(e.height);
    const std::uint32_t colours_used = get_u32(img, 32);
    l.colours = l.bpp > 8 ? 0 : colours_used != 0 ? colours_used : std::uint64_t{1} << l.bpp;
    l.xor_row = row_bytes(l.width, l.bpp);
    l.and_row = row_bytes(l.width, 1);
    l.xor_at = kInfoHeader + l.colours * 4;
    l.and_at = l.xor_at + l.xor_row * l.height;
    l.end = l.and_at + l.and_row * l.height;
    return l;
}

// Icons may hold PNG images instead of bitmaps, and PNG files get saved as .ico;
// both are named as such rather than as a bad field.
bool is_png(std::span<const std::uint8_t> b) {
    return b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
}

// Palette index of pixel x in a row of 1, 4 or 8 bits per pixel, leftmost pixel in the high bits.
unsigned palette_index(const std::uint8_t* row, std::uint64_t x, unsigned bpp) {
    const unsigned per_byte = 8 / bpp;
    const unsigned shift = 8 - bpp * (1 + static_cast<unsigned>(x % per_byte));
    return (row[x / per_byte] >> shift) & ((1u << bpp) - 1);
}

// Checks one image of `length` bytes, already known to lie inside the file: its header
// against its entry, its parts against its length, and its colour indices against a short
// table. Returns an empty string if it can be decoded, otherwise the reason without the
// image prefix.
std::string check_image(std::span<const std::uint8_t> img, const Entry& e) {
    if (is_png(img)) return "PNG-compressed image not supported";
    if (img.size() < kInfoHeader)
        return "length " + num(img.size()) + ", shorter than the 40-byte info header";

    const auto [info_size, width, height_field, planes, bpp, compression, image_size, colours_used] =
        detail::get_info_header(img, 0);

    if (info_size != kInfoHeader) return "info header size " + num(info_size) + ", want 40";
    if (width != e.width) return "width " + num(width) + ", want " + num(e.width);
    // Colour bitmap and mask are stacked, so the header counts the height twice.
    if (height_field != 2 * e.height)
        return "height field " + num(height_field) + ", want " + num(2 * e.height);
    if (planes != 1) return "planes " + num(planes) + ", want 1";
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return "bits per pixel " + num(bpp) + ", want 1, 4, 8, 24 or 32";
    if (compression != 0) return "compression " + num(compression) + ", want 0 (none)";

    const std::uint64_t max_colours = bpp <= 8 ? (std::uint64_t{1} << bpp) : 0;
    if (colours_used > max_colours)
        return "colours used " + num(colours_used) + ", want at most " + num(max_colours);

    const Layout l = layout_of(img, e);
    const std::uint64_t xor_bytes = l.and_at - l.xor_at, and_bytes = l.end - l.and_at;
    // Writers disagree on whether the image size counts the mask, and many leave it 0.
    if (image_size != 0 && image_size != xor_bytes && image_size != xor_bytes + and_bytes)
        return "image size field " + num(image_size) + ", want " + num(xor_bytes) + " or " +
               num(xor_bytes + and_bytes);

    if (l.xor_at > img.size()) return "colour table ends at byte " + num(l.xor_at) + ", image length " + num(img.size());
    if (l.and_at > img.size()) return "colour bitmap ends at byte " + num(l.and_at) + ", image length " + num(img.size());
    if (l.end > img.size()) return "mask ends at byte " + num(l.end) + ", image length " + num(img.size());

    // A table shorter than the depth allows leaves indices with no colour.
    if (l.colours < max_colours)
        for (std::uint64_t y = 0; y < l.height; ++y) {
            const std::uint8_t* row = img.data() + l.xor_at + l.xor_row * (l.height - 1 - y);
            for (std::uint64_t x = 0; x < l.width; ++x)
                if (const unsigned index = palette_index(row, x, bpp); index >= l.colours)
                    return "pixel (" + num(x) + ", " + num(y) + ") uses colour " + num(index) + " of a " +
                           num(l.colours) + "-entry table";
        }
    return {};
}

// Decodes one image that check_image has passed.
IcoImage decode_image(std::span<const std::uint8_t> img, const Entry& e) {
    const Layout l = layout_of(img, e);
    const std::uint8_t* table = img.data() + kInfoHeader;

    // A 32-bit image whose alpha bytes are all zero was written without alpha: the mask
    // alone says which pixels show, as in the older depths. Once any alpha byte is set,
    // alpha alone decides and the mask is ignored, as Windows draws such icons; the mask
    // of an anti-aliased edge is often set where alpha still shows the pixel in part.
    bool use_mask = true;
    if (l.bpp == 32)
        for (std::uint64_t i = l.xor_at + 3; i < l.and_at; i += 4)
            if (img[i] != 0) {
                use_mask = false;
                break;
            }

    IcoImage out;
    out.width = e.width;
    out.height = e.height;
    out.bits_per_pixel = static_cast<int>(l.bpp);
    out.colour_count = e.colour_count;
    out.image.width = e.width;
    out.image.height = e.height;
    out.image.px.assign(static_cast<std::size_t>(l.width * l.height), 0);

    for (std::uint64_t y = 0; y < l.height; ++y) {
        // Both bitmaps are stored bottom row first.
        const std::uint8_t* row = img.data() + l.xor_at + l.xor_row * (l.height - 1 - y);
        const std::uint8_t* mask = img.data() + l.and_at + l.and_row * (l.height - 1 - y);
        std::uint32_t* dst = out.image.px.data() + y * l.width;
        for (std::uint64_t x = 0; x < l.width; ++x) {
            std::uint32_t argb;
            if (l.bpp <= 8) {
                const std::uint8_t* c = table + palette_index(row, x, l.bpp) * 4;
                argb = 0xFF000000u | (std::uint32_t{c[2]} << 16) | (std::uint32_t{c[1]} << 8) | c[0];
            } else {
                const std::uint8_t* c = row + x * (l.bpp / 8);
                const std::uint32_t alpha = use_mask ? 0xFF : c[3];
                argb = (alpha << 24) | (std::uint32_t{c[2]} << 16) | (std::uint32_t{c[1]} << 8) | c[0];
            }
            // Only bits within the width count: mask rows may end in filler that is not zero.
            if (use_mask && ((mask[x / 8] >> (7 - x % 8)) & 1)) argb &= 0x00FFFFFFu;
            dst[x] = argb;
        }
    }
    return out;
}

} // namespace

Result<std::vector<IcoImage>> decode_ico(std::span<const std::uint8_t> file) {
    const std::uint64_t length = file.size();
    if (is_png(file)) return IcoResult::fail("ICO: file is a PNG image, not an icon");
    if (length < kHeader) return IcoResult::fail("ICO: file length " + num(length) + ", shorter than the 6-byte header");
    const std::uint16_t reserved = get_u16(file, 0), type = get_u16(file, 2), count = get_u16(file, 4);
    if (reserved != 0) return IcoResult::fail("ICO: reserved field " + num(reserved) + ", want 0");
    if (type != 1) return IcoResult::fail("ICO: type " + num(type) + ", want 1 (icon)");
    if (count == 0) return IcoResult::fail("ICO: image count 0, want at least 1");
    const std::uint64_t directory_end = kHeader + kEntry * count;
    if (directory_end > length)
        return IcoResult::fail("ICO: directory of " + num(count) + " entries ends at byte " +
                               num(directory_end) + ", file length " + num(length));

    auto prefix = [](std::size_t i) { return "ICO image " + num(i + 1) + ": "; };
    // Twenty bytes an entry against sixteen in the file: checking holds little more than
    // the directory's own length.
    std::vector<Entry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i] = read_entry(file, i);
        if (e.offset < directory_end)
            return IcoResult::fail(prefix(i) + "offset " + num(e.offset) +
                                   " points into the header and directory, want at least " + num(directory_end));
        if (e.offset > length || e.length > length - e.offset)
            return IcoResult::fail(prefix(i) + num(e.length) + " bytes at offset " +
                                   num(e.offset) + " run past the end of the file, length " + num(length));
    }

    // Images that share bytes would let a small file ask for many large decoded pictures.
    std::vector<std::size_t> by_offset(count);
    for (std::size_t i = 0; i < count; ++i) by_offset[i] = i;
    std::stable_sort(by_offset.begin(), by_offset.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].offset < entries[b].offset; });
    for (std::size_t k = 1; k < count; ++k) {
        const Entry& before = entries[by_offset[k - 1]];
        const Entry& e = entries[by_offset[k]];
        if (e.offset < std::uint64_t{before.offset} + before.length)
            return IcoResult::fail(prefix(by_offset[k]) + "offset " + num(e.offset) + " lies inside image " +
                                   num(by_offset[k - 1] + 1) + " (" + num(before.length) +
                                   " bytes at offset " + num(before.offset) + ")");
    }

    // Every image is checked before any is decoded: a file whose last image is broken
    // must not first have the decoded pictures of all the others allocated.
    auto bytes_of = [&](const Entry& e) { return file.subspan(e.offset, e.length); };
    for (std::size_t i = 0; i < count; ++i)
        if (const std::string why = check_image(bytes_of(entries[i]), entries[i]); !why.empty())
            return IcoResult::fail(prefix(i) + why);
    std::vector<IcoImage> images;
    images.reserve(count);
    for (const Entry& e : entries) images.push_back(decode_image(bytes_of(e), e));
    return IcoResult::ok(std::move(images));
}

namespace {

// Checks one source against the rules in ico.h; returns the complaint or "".
std::string source_problem(const IcoSource& s) {
    if (s.size < 1 || s.size > kMaxSide) return "size " + num(s.size) + ", want 1 to 256";
    if (s.bits != 8 && s.bits != 4) return "bits " + num(s.bits) + ", want 8 or 4";
    const std::size_t colours = std::size_t{1} << s.bits;
    const std::size_t n = static_cast<std::size_t>(s.size) * static_cast<std::size_t>(s.size);
    if (s.palette.size() != colours)
        return "palette of " + num(s.palette.size()) + " entries, want " + num(colours);
    if (s.index.size() != n) return "index of " + num(s.index.size()) + " pixels, want " + num(n);
    if (s.transparent.size() != n)
        return "transparent of " + num(s.transparent.size()) + " pixels, want " + num(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (s.index[i] >= colours)
            return "pixel " + num(i) + " uses colour " + num(s.index[i]) + " of " + num(colours);
        // Readers that ignore the mask show what lies under it; the icon keeps colour 0 (black) there.
        if (s.transparent[i] && s.index[i] != 0)
            return "transparent pixel " + num(i) + " on colour " + num(s.index[i]) + ", want 0";
    }
    return {};
}

// The shipped icon's 16-pixel images end their mask rows in set filler bits, while the
// larger ones have zero filler. Readers ignore bits beyond the width, so this changes
// nothing on screen, but keeping it lets the file match the shipped icon byte for byte
// and keeps a reader that wrongly honours the filler from passing our tests.
bool mask_filler_set(const IcoSource& s) { return s.size == 16; }

} // namespace

std::size_t ico_image_bytes(const IcoSource& s) {
    const std::uint64_t w = static_cast<std::uint64_t>(s.size);
    return static_cast<std::size_t>(kInfoHeader + (std::uint64_t{4} << s.bits) + (row_bytes(w, s.bits) + row_bytes(w, 1)) * w);
}

std::vector<std::uint8_t> encode_ico(std::span<const IcoSource> images) {
    if (images.empty() || images.size() > 0xFFFF)
        throw std::invalid_argument("encode_ico: " + num(images.size()) + " images, want 1 to 65535");
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string why = source_problem(images[i]);
        if (!why.empty()) throw std::invalid_argument("encode_ico: image " + num(i + 1) + ": " + why);
    }

    using detail::put_u16;
    using detail::put_u32;
    using detail::put_u8;
    std::vector<std::uint8_t> out;
    put_u16(out, 0);                                   // reserved
    put_u16(out, 1);                                   // type: icon
    put_u16(out, static_cast<std::uint32_t>(images.size()));

    std::size_t offset = kHeader + kEntry * images.size();
    for (const IcoSource& s : images) {
        const std::size_t bytes = ico_image_bytes(s);
        put_u8(out, s.size == kMaxSide ? 0 : s.size);   // width
        put_u8(out, s.size == kMaxSide ? 0 : s.size);   // height
        put_u8(out, s.bits == 8 ? 0 : 16);              // colour count: 0 stands for 256
        put_u8(out, 0);                                 // reserved
        put_u16(out, 0);                                // planes and bit count: 0 in our file;
        put_u16(out, 0);                                // readers take them from the image header
        put_u32(out, static_cast<std::uint32_t>(bytes));
        put_u32(out, static_cast<std::uint32_t>(offset));
        offset += bytes;
    }

    for (const IcoSource& s : images) {
        const std::size_t size = static_cast<std::size_t>(s.size);
        const std::size_t xor_row = static_cast<std::size_t>(row_bytes(size, s.bits));
        const std::size_t and_row = static_cast<std::size_t>(row_bytes(size, 1));
        put_u32(out, kInfoHeader);
        put_u32(out, static_cast<std::uint32_t>(size));
        put_u32(out, static_cast<std::uint32_t>(2 * size)); // colour bitmap and mask stacked
        put_u16(out, 1);                                    // planes
        put_u16(out, static_cast<std::uint32_t>(s.bits));
        put_u32(out, 0);                                    // compression: none
        put_u32(out, static_cast<std::uint32_t>(xor_row * size)); // the colour bitmap alone
        for (int i = 0; i < 4; ++i) put_u32(out, 0);        // resolutions, colours used, important

        for (std::uint32_t c : s.palette) {
            put_u8(out, c);        // blue
            put_u8(out, c >> 8);   // green
            put_u8(out, c >> 16);  // red
            put_u8(out, 0);
        }

        for (std::size_t y = size; y-- > 0;) {
            std::vector<std::uint8_t> row(xor_row, 0);
            for (std::size_t x = 0; x < size; ++x) {
                const std::uint8_t index = s.index[y * size + x];
                if (s.bits == 8)
                    row[x] = index;
                else
                    row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
            }
            out.insert(out.end(), row.begin(), row.end());
        }

        const bool filler = mask_filler_set(s);
        for (std::size_t y = size; y-- > 0;) {
            std::vector<std::uint8_t> row(and_row, 0);
            for (std::size_t x = 0; x < and_row * 8; ++x) {
                const bool set = x < size ? bool(s.transparent[y * size + x]) : filler;
                if (set) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

} // namespace codec
