// The 46 pictures and the program icon, built into the program at compile time
// (CMakeLists.txt here generates the .incbin object). Nothing is read from disk.
#pragma once

#include <cstdint>
#include <span>

#include "windows/layout.h"

namespace pel {

std::span<const std::uint8_t> asset_bytes(Pic p);  // the whole BMP file
std::span<const std::uint8_t> asset_icon_bytes();  // the whole ICO file

}  // namespace pel
