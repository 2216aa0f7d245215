// The south-east region: quarter window frmSE and the map pages of SENW, SESW
// and SESE. SENE is open sea: its handler shows the notice.
#pragma once

#include "windows/actions.h"
#include "windows/templates.h"

namespace pel {

inline void imgSENW_Click() { Show(Win::frmSENW); }
inline void imgSENE_Click() { Show(Win::frmNoMap); }
inline void imgSESW_Click() { Show(Win::frmSESW); }
inline void imgSESE_Click() { Show(Win::frmSESE); }

inline constexpr Control frmSE_controls[] = {
/*                  place      name       picture             on click */
    quarter_picture(Place::SE, "imgSESE", Pic::frmSE_imgSESE, imgSESE_Click),
    quarter_picture(Place::SW, "imgSESW", Pic::frmSE_imgSESW, imgSESW_Click),
    quarter_picture(Place::NE, "imgSENE", Pic::frmSE_imgSENE, imgSENE_Click),
    quarter_picture(Place::NW, "imgSENW", Pic::frmSE_imgSENW, imgSENW_Click),
};

inline constexpr Control frmSENW_controls[] = {
/*          name      left   top  width height  mode       picture */
    picture("Image2", 4200, 1680, 5160, 4335, Stretched, Pic::frmSENW_Image2),
    picture("Image1",  120,  120, 3975, 6780, Stretched, Pic::frmSENW_Image1),
};

inline constexpr Control frmSESW_controls[] = {
    picture("Image1",  360,  240, 4500, 4440, Natural,   Pic::frmSESW_Image1),
};

inline constexpr Control frmSESE_controls[] = {
    picture("Image1",  360,  240, 7170, 4620, Natural,   Pic::frmSESE_Image1),
};

inline constexpr Layout frmSE_layout   = quarter_window(Win::frmSE, "Southeast", 7440, 6375, frmSE_controls);
inline constexpr Layout frmSENW_layout = map_page(Win::frmSENW, "SE, NW", 9450, 6945, frmSENW_controls);
inline constexpr Layout frmSESW_layout = map_page(Win::frmSESW, "SE, SW", 5265, 4920, frmSESW_controls);
// The one window without a minimise button.
inline constexpr Layout frmSESE_layout = map_page(Win::frmSESE, "SE, SE", 7905, 5085, frmSESE_controls, false);

}  // namespace pel
