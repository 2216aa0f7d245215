// What a stretched picture must look like on screen: the asset decoded and scaled by the
// codec, as the program does it, written as raw RGB rows.  stretched_reference BMP W H OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "codec/bmp.h"
#include "codec/resample.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: stretched_reference BMP WIDTH HEIGHT OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto bmp = codec::decode_bmp(file);
    if (!bmp) {
        std::fprintf(stderr, "stretched_reference: %s: %s\n", argv[1], bmp.error.c_str());
        return 1;
    }
    const codec::Image img = codec::resample_area(*bmp.value, std::atoi(argv[2]), std::atoi(argv[3]));
    std::vector<char> rgb;
    rgb.reserve(img.px.size() * 3);
    for (std::uint32_t p : img.px)
        rgb.insert(rgb.end(), {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)});
    std::ofstream out(argv[4], std::ios::binary);
    out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
    return out ? 0 : 1;
}
