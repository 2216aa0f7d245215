// Feeds every file in the folders given on the command line through the fuzz
// targets' checks, BMP and ICO alike, and fails if any check fails or a folder is empty.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/checks.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int files = 0, failures = 0;
    for (int a = 1; a < argc; ++a) {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(argv[a]))
            if (entry.is_regular_file()) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        if (paths.empty()) {
            std::fprintf(stderr, "%s: no files\n", argv[a]);
            ++failures;
        }
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            ++files;
            for (const auto& [format, check] : {std::pair{"BMP", &pel::fuzz::check_bmp}, std::pair{"ICO", &pel::fuzz::check_ico}}) {
                const std::string bad = check(bytes);
                if (!bad.empty()) {
                    std::fprintf(stderr, "FAIL %s as %s: %s\n", path.filename().c_str(), format, bad.c_str());
                    ++failures;
                }
            }
        }
    }
    std::printf("%d files replayed, %d failures\n", files, failures);
    return failures == 0 && files > 0 ? 0 : 1;
}
