// The south-west region: quarter window frmSW and the map pages of SWNW, SWSW
// and SWSE. SWNE's two pages are in two_page.h; imgSWNE only opens the first.
#pragma once

#include "windows/actions.h"
#include "windows/templates.h"

namespace pel {

inline void imgSWNW_Click() { Show(Win::frmSWNW); }
inline void imgSWNE_Click() { Show(Win::frmSWNE1); }
inline void imgSWSW_Click() { Show(Win::frmSWSW); }
inline void imgSWSE_Click() { Show(Win::frmSWSE); }

inline constexpr Control frmSW_controls[] = {
/*                  place      name       picture             on click */
    quarter_picture(Place::SE, "imgSWSE", Pic::frmSW_imgSWSE, imgSWSE_Click),
    quarter_picture(Place::SW, "imgSWSW", Pic::frmSW_imgSWSW, imgSWSW_Click),
    quarter_picture(Place::NE, "imgSWNE", Pic::frmSW_imgSWNE, imgSWNE_Click),
    quarter_picture(Place::NW, "imgSWNW", Pic::frmSW_imgSWNW, imgSWNW_Click),
};

inline constexpr Control frmSWNW_controls[] = {
/*          name      left   top  width height  mode       picture */
    picture("Image2",  240, 2400, 5295, 2805, Natural,   Pic::frmSWNW_Image2),
    picture("Image1", 1080,  120, 3705, 2175, Natural,   Pic::frmSWNW_Image1),
};

inline constexpr Control frmSWSW_controls[] = {
    picture("Image2", 3480,  120, 4005, 3375, Stretched, Pic::frmSWSW_Image2),
    picture("Image1",  120,  120, 3165, 3405, Stretched, Pic::frmSWSW_Image1),
};

// Image5 comes first so it lies over the bottom 120 twips of Image2, where
// Image2 is bare parchment and Image5 starts its first legend line.
inline constexpr Control frmSWSE_controls[] = {
    picture("Image5", 5160, 4920, 2445, 2715, Natural,   Pic::frmSWSE_Image5),
    picture("Image4", 2640, 4080, 2220, 3495, Natural,   Pic::frmSWSE_Image4),
    picture("Image3",  120, 4080, 2400, 3495, Natural,   Pic::frmSWSE_Image3),
    picture("Image2", 4920,  120, 2535, 4920, Natural,   Pic::frmSWSE_Image2),
    picture("Image1",  120,  120, 4065, 3945, Natural,   Pic::frmSWSE_Image1),
};

inline constexpr Layout frmSW_layout   = quarter_window(Win::frmSW, "Southwest", 7335, 6375, frmSW_controls);
inline constexpr Layout frmSWNW_layout = map_page(Win::frmSWNW, "SW, NW", 6165, 5325, frmSWNW_controls);
inline constexpr Layout frmSWSW_layout = map_page(Win::frmSWSW, "SW, SW", 7575, 3630, frmSWSW_controls);
inline constexpr Layout frmSWSE_layout = map_page(Win::frmSWSE, "SW, SE", 7860, 7695, frmSWSE_controls);

}  // namespace pel
