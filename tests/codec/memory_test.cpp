// How much memory the ICO decoder holds while it rejects a hostile file. This program
// replaces the global operator new and delete to count live bytes, so it stands apart
// from codec_tests; start at the test at the bottom.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "codec/ico.h"
#include "helpers.h"

namespace {

// Each block carries its size in front, so that every form of delete can count it off.
// Over-aligned new and delete are left to the library: they pair with each other, and the
// codec makes no over-aligned objects. Under ASan this replaces ASan's own operator new,
// which then no longer reports new/delete mismatches here but still guards the heap
// through malloc and free.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> live{0}, peak{0};

void* allocate(std::size_t n) {
    void* block = std::malloc(n + kHeader);
    if (!block) return nullptr;
    *static_cast<std::size_t*>(block) = n;
    const std::size_t now = live.fetch_add(n) + n;
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {}
    return static_cast<std::byte*>(block) + kHeader;
}

void release(void* p) noexcept {
    if (!p) return;
    std::byte* block = static_cast<std::byte*>(p) - kHeader;
    live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

using codec_test::Bytes;
using codec_test::poke16;
using codec_test::poke32;

// The most bytes live at once while `f` runs, beyond those live when it starts.
template <class F> std::size_t peak_while(F f) {
    const std::size_t before = live.load();
    peak.store(before);
    f();
    return peak.load() - before;
}

// An icon of `count` 256 x 256 two-colour images, the form that decodes to the most
// bytes per byte of file: each image's 16,432 bytes become 262,144 bytes of pixels.
constexpr std::size_t kSide = 256, kRow = kSide / 8, kImageBytes = 40 + 8 + 2 * kRow * kSide;

Bytes one_bit_icon(std::size_t count) {
    const std::size_t directory_end = 6 + 16 * count;
    Bytes b(directory_end + count * kImageBytes, 0);
    poke16(b, 2, 1);
    poke16(b, 4, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i, at = directory_end + i * kImageBytes;
        b[entry + 2] = 2;  // width and height bytes stay 0: 256
        poke32(b, entry + 8, kImageBytes);
        poke32(b, entry + 12, static_cast<std::uint32_t>(at));
        poke32(b, at, 40);
        poke32(b, at + 4, kSide);
        poke32(b, at + 8, 2 * kSide);
        poke16(b, at + 12, 1);
        poke16(b, at + 14, 1);
        poke32(b, at + 44, 0xFFFFFF);  // colour 1 white, after colour 0 black
        for (std::size_t k = 0; k < kRow * kSide; ++k) b[at + 48 + k] = static_cast<std::uint8_t>(i + k);
    }
    return b;
}

TEST(IcoMemory, AFileWhoseLastHeaderIsBadIsRejectedBeforeAnyImageIsDecoded) {
    const std::size_t count = 64;
    const Bytes good = one_bit_icon(count);
    Bytes bad = good;
    poke32(bad, bad.size() - kImageBytes + 8, kSide);  // the last height field not doubled

    // The count sees what decoding holds: the good file's pictures, 16 times its length.
    const std::size_t decoded = peak_while([&] {
        const auto r = codec::decode_ico(good);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.value->size(), count);
    });
    EXPECT_GE(decoded, count * kSide * kSide * 4);

    std::string error;
    const std::size_t rejected = peak_while([&] { error = codec::decode_ico(bad).error; });
    EXPECT_EQ(error, "ICO image 64: height field 256, want 512");
    // The order of the offsets and the message: nothing near a single picture.
    EXPECT_LT(rejected, bad.size());
    EXPECT_LT(rejected, kSide * kSide * 4);
}

} // namespace
