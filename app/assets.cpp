// Finds the embedded files by the symbols that the generated assets_blob.cpp defines:
// pel_asset_<window>_<control> and its _size word, and pel_asset_program_ico.
// The asm labels fix the symbol names, so i686 Windows adds no leading underscore.
#include "app/assets.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

// Ten megabytes of pictures would otherwise stay resident for the whole run after a
// single read. They live in read-only pages mapped privately from the program file and
// never written, so dropping them loses nothing: the next read faults them back in from
// the file. Only whole pages inside the picture go, never one it shares with a neighbour.
// Elsewhere they stay as they are: clean pages, which the system may still reclaim.
void release_asset_pages(Pic p) {
#if defined(__linux__)
    const std::span<const std::uint8_t> bytes = asset_bytes(p);
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + page - 1) / page * page, last = (begin + bytes.size()) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)p;
#endif
}

}  // namespace pel
