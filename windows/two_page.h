// Sub-quarter SWNE, whose maps fill two pages: page 1 has the "&More..." button
// that hides it and shows page 2; page 2 has no way back but its close button.
#pragma once

#include "windows/actions.h"
#include "windows/templates.h"

namespace pel {

inline void cmdNext_Click() {
    Hide(Win::frmSWNE1);
    Show(Win::frmSWNE2);
}

inline constexpr Control frmSWNE1_controls[] = {
/*          name       left   top  width height  caption     tab  on click */
    button("cmdNext",  6720, 3120, 1455,  975, "&More...",    0, cmdNext_Click),
/*          name       left   top  width height  mode       picture */
    picture("Image1",     0,    0, 6615, 7005, Stretched, Pic::frmSWNE1_Image1),
};

inline constexpr Control frmSWNE2_controls[] = {
    picture("Image2",  4680,  120, 4245, 4275, Stretched, Pic::frmSWNE2_Image2),
    picture("Image1",   120,  120, 4515, 4290, Stretched, Pic::frmSWNE2_Image1),
};

inline constexpr Layout frmSWNE1_layout = map_page(Win::frmSWNE1, "SW, NE (page 1)", 8325, 7095, frmSWNE1_controls);
inline constexpr Layout frmSWNE2_layout = map_page(Win::frmSWNE2, "SW, NE (page 2)", 9045, 4470, frmSWNE2_controls);

}  // namespace pel
