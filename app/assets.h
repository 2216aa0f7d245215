// The 46 pictures and the program icon, built into the program at compile time
// (CMakeLists.txt here generates the .incbin object). Nothing is read from disk.
#pragma once

#include <cstdint>
#include <span>

#include "windows/layout.h"

namespace pel {

std::span<const std::uint8_t> asset_bytes(Pic p);  // the whole BMP file
std::span<const std::uint8_t> asset_icon_bytes();  // the whole ICO file

// Lets the system reclaim the memory that holds a picture's file once it has been
// decoded; the bytes stay readable and come back from the program file when read again.
void release_asset_pages(Pic p);

}  // namespace pel
