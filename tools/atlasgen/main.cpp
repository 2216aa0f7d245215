// atlasgen <outdir>: draws all 46 pictures and program.ico into <outdir>.
// The names and sizes must be exactly those of windows/pictures.def, or nothing is trusted.
#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "codec/bmp.h"
#include "tools/atlasgen/atlas.h"

namespace {

// Required pixel size of one picture, as listed in pictures.def.
struct Expected { int width, height; };

// Expands each PICTURE entry of windows/pictures.def into a map from "<window>-<control>.bmp", the
// same form as NamedImage::file, to its size; if a name appears twice in the def file, the later
// size replaces the earlier.
std::map<std::string, Expected> expected_pictures() {
    std::map<std::string, Expected> out;
#define PICTURE(window, control, width, height) out[#window "-" #control ".bmp"] = {width, height};
#include "windows/pictures.def"
#undef PICTURE
    return out;
}

// Creates or truncates the file and reports success from the stream state after the single write,
// so a failed open or a short write both give false.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace

// Renders and checks everything before writing anything: a failed check exits with 1 and leaves
// outdir as it was, while a write failure stops at once and may leave earlier files written. Usage
// errors exit with 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atlasgen <outdir>\n");
        return 2;
    }
    const std::string outdir = argv[1];
    // QPainter text needs a GUI application; run with QT_QPA_PLATFORM=offscreen.
    int qt_argc = 1;
    // qt_argc of 1 shows Qt only the program name, so outdir is never read as a Qt option.
    QGuiApplication app(qt_argc, argv);

    const atlas::World world;
    auto pictures = atlas::render_region_views(world);
    // Region views first, then treasure maps; together they must match pictures.def one to one.
    for (auto& m : atlas::render_treasure_maps(world)) pictures.push_back(std::move(m));

    auto want = expected_pictures();
    bool ok = true;
    std::set<std::string> seen;
    for (const auto& p : pictures) {
        const auto it = want.find(p.file);
        if (it == want.end()) {
            std::fprintf(stderr, "atlasgen: %s is not in pictures.def\n", p.file.c_str());
            ok = false;
        } else if (p.image.width != it->second.width || p.image.height != it->second.height ||
                   p.image.px.size() != static_cast<std::size_t>(p.image.width) * p.image.height) {
            std::fprintf(stderr, "atlasgen: %s is %d x %d, want %d x %d\n", p.file.c_str(), p.image.width,
                         p.image.height, it->second.width, it->second.height);
            ok = false;
        }
        // insert returns false for a name already seen, which catches a picture produced twice
        // even when its size is right.
        if (!seen.insert(p.file).second) {
            std::fprintf(stderr, "atlasgen: %s drawn twice\n", p.file.c_str());
            ok = false;
        }
    }
    // The reverse check: every name in pictures.def must have been drawn.
    for (const auto& [name, size] : want)
        if (!seen.count(name)) {
            std::fprintf(stderr, "atlasgen: %s (%d x %d) not drawn\n", name.c_str(), size.width, size.height);
            ok = false;
        }
    const auto icon = atlas::render_icon();
    // The icon is checked only by its exact byte count, 10134.
    if (icon.size() != 10134) {
        std::fprintf(stderr, "atlasgen: program.ico is %zu bytes, want 10134\n", icon.size());
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "atlasgen: nothing written\n");
        return 1;
    }

    for (const auto& p : pictures)
        if (!write_file(outdir + "/" + p.file, codec::encode_bmp(p.image))) {
            std::fprintf(stderr, "atlasgen: cannot write %s/%s\n", outdir.c_str(), p.file.c_str());
            return 1;
        }
    if (!write_file(outdir + "/program.ico", icon)) {
        std::fprintf(stderr, "atlasgen: cannot write %s/program.ico\n", outdir.c_str());
        return 1;
    }
    std::printf("atlasgen: %zu pictures and program.ico written to %s\n", pictures.size(), outdir.c_str());
    return 0;
}
