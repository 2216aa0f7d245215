// frmNoMap, the notice that the four empty sub-quarters share. Its text is fixed;
// nobody tells it which sub-quarter asked. "OK" only hides it.
#pragma once

#include "windows/actions.h"
#include "windows/layout.h"

namespace pel {

inline void cmdOK_Click() { Hide(Win::frmNoMap); }

inline constexpr Font kNoticeFont{"Times New Roman", 20.25};

// The label is transparent over the dark grey, in the scheme's highlighted-text colour.
inline constexpr Control frmNoMap_controls[] = {
/*         name     left   top  width height  caption  tab  on click */
    button("cmdOK", 1680, 1200, 1215,  615, "OK",       1, cmdOK_Click),
    label("Label1",  240,  120, 4095,  975, "There are no maps in this area.", 0, kNoticeFont,
          Align::Centre, Colour::sys(14), BackStyle::Transparent),
};

inline constexpr Layout frmNoMap_layout{
    .name = Win::frmNoMap,
    .caption = "No maps here!",
    .client_width = 4680,
    .client_height = 2190,
    .back = Colour::rgb(64, 64, 64),
    .controls = frmNoMap_controls,
};

}  // namespace pel
