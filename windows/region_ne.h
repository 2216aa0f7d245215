// The north-east region: quarter window frmNE and its one map page frmNENW.
// Three of its sub-quarters are empty; only their handlers say so, by showing the notice.
#pragma once

#include "windows/actions.h"
#include "windows/templates.h"

namespace pel {

inline void imgNENW_Click() { Show(Win::frmNENW); }
inline void imgNENE_Click() { Show(Win::frmNoMap); }
inline void imgNESW_Click() { Show(Win::frmNoMap); }
inline void imgNESE_Click() { Show(Win::frmNoMap); }

inline constexpr Control frmNE_controls[] = {
/*                  place      name       picture             on click */
    quarter_picture(Place::SE, "imgNESE", Pic::frmNE_imgNESE, imgNESE_Click),
    quarter_picture(Place::SW, "imgNESW", Pic::frmNE_imgNESW, imgNESW_Click),
    quarter_picture(Place::NE, "imgNENE", Pic::frmNE_imgNENE, imgNENE_Click),
    quarter_picture(Place::NW, "imgNENW", Pic::frmNE_imgNENW, imgNENW_Click),
};

// Image1 sits flush against the top edge; both are shrunk, or their legends would be cut.
inline constexpr Control frmNENW_controls[] = {
/*          name      left   top  width height  mode       picture */
    picture("Image2",  120, 3120, 7575, 3960, Stretched, Pic::frmNENW_Image2),
    picture("Image1", 2040,    0, 3375, 3075, Stretched, Pic::frmNENW_Image1),
};

inline constexpr Layout frmNE_layout   = quarter_window(Win::frmNE, "Northeast", 7335, 6390, frmNE_controls);
inline constexpr Layout frmNENW_layout = map_page(Win::frmNENW, "NE, NW", 7785, 7140, frmNENW_controls);

}  // namespace pel
