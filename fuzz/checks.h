// What every fuzz input must satisfy, shared by the libFuzzer targets and the corpus replay.
// Each check returns an empty string when the input passes, or what went wrong.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pel::fuzz {

// decode_bmp either fails with a message or gives a consistent image that
// encodes and decodes back to the same pixels, and that resample_area stretches
// to a size taken from the file's reserved words without inventing colours.
std::string check_bmp(std::span<const std::uint8_t> data);

// decode_ico either fails with a message or gives images whose sizes, pixel
// counts and alpha values agree with their headers.
std::string check_ico(std::span<const std::uint8_t> data);

}  // namespace pel::fuzz
