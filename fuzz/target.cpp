// The libFuzzer entry point, built once per format: fuzz_bmp and fuzz_ico compile this
// file with FUZZ_CHECK set to check_bmp or check_ico (the properties are in checks.cpp).
#include <cstdio>
#include <cstdlib>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bad = pel::fuzz::FUZZ_CHECK({data, size});
    if (!bad.empty()) {
        std::fprintf(stderr, "%s: %s\n", FUZZ_NAME, bad.c_str());
        std::abort();
    }
    return 0;
}
