// The north-west region: quarter window frmNW (the one window without the
// program icon) and its four map pages. Every sub-quarter here has maps.
#pragma once

#include "windows/actions.h"
#include "windows/templates.h"

namespace pel {

inline void imgNWNW_Click() { Show(Win::frmNWNW); }
inline void imgNWNE_Click() { Show(Win::frmNWNE); }
inline void imgNWSW_Click() { Show(Win::frmNWSW); }
inline void imgNWSE_Click() { Show(Win::frmNWSE); }

inline constexpr Control frmNW_controls[] = {
/*                  place      name       picture             on click */
    quarter_picture(Place::SE, "imgNWSE", Pic::frmNW_imgNWSE, imgNWSE_Click),
    quarter_picture(Place::SW, "imgNWSW", Pic::frmNW_imgNWSW, imgNWSW_Click),
    quarter_picture(Place::NE, "imgNWNE", Pic::frmNW_imgNWNE, imgNWNE_Click),
    quarter_picture(Place::NW, "imgNWNW", Pic::frmNW_imgNWNW, imgNWNW_Click),
};

inline constexpr Control frmNWNW_controls[] = {
/*          name      left   top  width height  mode       picture */
    picture("Image1",  240,  120, 4230, 4710, Natural,   Pic::frmNWNW_Image1),
};

inline constexpr Control frmNWNE_controls[] = {
    picture("Image3",  120, 3360, 3405, 3315, Stretched, Pic::frmNWNE_Image3),
    picture("Image2", 3720,  240, 3780, 5565, Stretched, Pic::frmNWNE_Image2),
    picture("Image1",  120,  120, 3210, 3120, Natural,   Pic::frmNWNE_Image1),
};

inline constexpr Control frmNWSW_controls[] = {
    picture("Image2", 4320,  360, 4035, 6330, Stretched, Pic::frmNWSW_Image2),
    picture("Image1",  120, 1080, 4080, 4740, Stretched, Pic::frmNWSW_Image1),
};

inline constexpr Control frmNWSE_controls[] = {
    picture("Image2",  120, 3960, 8040, 3525, Stretched, Pic::frmNWSE_Image2),
    picture("Image1", 2160,  120, 3540, 3795, Stretched, Pic::frmNWSE_Image1),
};

// frmNW alone sets Icon to none: its title bar shows the platform's default icon.
inline constexpr Layout frmNW_layout   = quarter_window(Win::frmNW, "Northwest", 7365, 6450, frmNW_controls, false);
inline constexpr Layout frmNWNW_layout = map_page(Win::frmNWNW, "NW, NW", 4755, 5160, frmNWNW_controls);
inline constexpr Layout frmNWNE_layout = map_page(Win::frmNWNE, "NW, NE", 7590, 6780, frmNWNE_controls);
inline constexpr Layout frmNWSW_layout = map_page(Win::frmNWSW, "NW, SW", 8445, 6855, frmNWSW_controls);
inline constexpr Layout frmNWSE_layout = map_page(Win::frmNWSE, "NW, SE", 8250, 7530, frmNWSE_controls);

}  // namespace pel
