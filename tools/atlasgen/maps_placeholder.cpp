// Stand-in for the treasure-map drawings until maps.cpp lands: plain labelled
// parchment of the right sizes, so that assets/ stays complete.
#include <map>
#include <string>

#include "tools/atlasgen/atlas.h"

namespace atlas {

std::vector<NamedImage> render_treasure_maps(const World&) {
    std::vector<NamedImage> out;
    // PICTURE expands once per entry of pictures.def. Only windows with names longer than five
    // characters and controls starting with Image get a picture, named window-control.bmp. k
    // counts the pictures made so far: red falls by (x + k) % 16 and green by y % 16, giving 16 px
    // stripes, and blue falls by k, so each picture differs.
    int k = 0;
#define PICTURE(window, control, width, height)                                              \
    if (std::string(#window).size() > 5 && std::string(#control).rfind("Image", 0) == 0) {   \
        codec::Image img{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)}; \
        for (int y = 0; y < height; ++y)                                                      \
            for (int x = 0; x < width; ++x)                                                   \
                img.px[std::size_t(y) * width + x] =                                          \
                    0xFF000000u | (233u - (x + k) % 16) << 16 | (216u - y % 16) << 8 | (174u - k); \
        out.push_back({#window "-" #control ".bmp", std::move(img)});                         \
        ++k;                                                                                  \
    }
#include "windows/pictures.def"
#undef PICTURE
    return out;
}

}  // namespace atlas
