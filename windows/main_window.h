// frmMain, the start-up window: the world as four quarter pictures, the title,
// the version, the home page and the credits. Each quarter picture opens its quarter window.
#pragma once

#include "windows/actions.h"
#include "windows/layout.h"

namespace pel {

inline void imgNW_Click() { Show(Win::frmNW); }
inline void imgNE_Click() { Show(Win::frmNE); }
inline void imgSW_Click() { Show(Win::frmSW); }
inline void imgSE_Click() { Show(Win::frmSE); }

inline constexpr Font kHomePageFont{"MS Sans Serif", 13.5};
inline constexpr Font kTitleFont{"Times New Roman", 24};

// Label6 lies on top of the title's last 9 px and the credits' first pixel row;
// Label2 and Label5 reach 75 twips below the client area and are cut there.
inline constexpr Control frmMain_controls[] = {
/*        name      left   top  width height  caption                                        tab  font           alignment */
    label("Label6", 1800, 6240, 3135,  375, "pelidrome.example.org",                        5, kHomePageFont, Align::Centre),
    label("Label5", 4200, 6600, 1695,  855, "Map images © Tessaly Games",                   4, kDefaultFont,  Align::Centre),
    label("Label4", 6120, 6840,  615,  255, "v 1.1.1",                                      3),
    label("Label3",    0, 5760, 6735,  615, "Pelidrome",                                    2, kTitleFont),
    label("Label2", 2280, 6600, 1695,  855, "Map pictures supplied by the players' guild",  1, kDefaultFont,  Align::Centre),
    label("Label1",    0, 6600, 2055,  615, "Program by Quenvary Software",                 0, kDefaultFont,  Align::Centre),
/*          name     left   top  width height  mode       picture             on click */
    picture("imgSE", 3480, 2880, 3285, 2760, Stretched, Pic::frmMain_imgSE, imgSE_Click),
    picture("imgSW",  120, 2880, 3285, 2760, Stretched, Pic::frmMain_imgSW, imgSW_Click),
    picture("imgNE", 3480,  120, 3285, 2760, Stretched, Pic::frmMain_imgNE, imgNE_Click),
    picture("imgNW",  120,  120, 3285, 2760, Stretched, Pic::frmMain_imgNW, imgNW_Click),
};

inline constexpr Layout frmMain_layout{
    .name = Win::frmMain,
    .caption = "Quenvary Pelidrome (v 1.1.1)",
    .client_width = 6825,
    .client_height = 7380,
    .controls = frmMain_controls,
};

}  // namespace pel
