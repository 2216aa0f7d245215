// The two shapes that seventeen of the nineteen windows share: the quarter
// window (four sub-quarter pictures in a two-by-two grid) and the map page.
// A region file passes only what is its own; everything else comes from here.
#pragma once

#include <span>

#include "windows/layout.h"

namespace pel {

// A quarter window's pictures are all 235 x 200 px at natural size, 120 twips in
// from the left and top, 75 twips apart across and 120 down.
enum class Place { SE, SW, NE, NW };

constexpr Control quarter_picture(Place place, const char* name, Pic pic, Handler click) {
    const bool east = place == Place::SE || place == Place::NE;
    const bool south = place == Place::SE || place == Place::SW;
    return picture(name, east ? 3720 : 120, south ? 3240 : 120, 3525, 3000, Natural, pic, click);
}

constexpr Layout quarter_window(Win name, const char* caption, int client_width, int client_height,
                                std::span<const Control> controls, bool icon = true) {
    return Layout{.name = name,
                  .caption = caption,
                  .client_width = client_width,
                  .client_height = client_height,
                  .icon = icon,
                  .controls = controls};
}

// Caption "<quarter>, <sub-quarter>", e.g. "NW, SE"; only frmSESE goes without a minimise button.
constexpr Layout map_page(Win name, const char* caption, int client_width, int client_height,
                          std::span<const Control> controls, bool min_button = true) {
    return Layout{.name = name,
                  .caption = caption,
                  .client_width = client_width,
                  .client_height = client_height,
                  .min_button = min_button,
                  .controls = controls};
}

}  // namespace pel
