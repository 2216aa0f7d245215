// What each of the 26 treasure maps shows: one row a drawing, in the order of
// windows/pictures.def. Start at kMaps; every feature a row names gets drawn.
#pragma once

#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/atlasgen/maps.h"

namespace atlas::maps {

// Where the legend stands.
enum class Legend {
    TopLeft, Top, Bottom, BottomLeft, Left, Right, RightSide, UpperHalf, Below,
    TwoColBottomLeft, TwoColRight, RightTwoLine,
};

enum Feature : unsigned {
    kMountains = 1u << 0,   // a band of mountain glyphs where the ridges run
    kWoods = 1u << 1,       // trees wherever the World has forest
    kTown = 1u << 2,        // a town of the World should lie in the picture
    kSettlement = 1u << 3,  // 3-7 houses
    kBuilding = 1u << 4,    // one larger house, lower left
    kHatched = 1u << 5,     // land drawn as a hatched outline
    kDotted = 1u << 6,      // dotted coastline
    kCompass = 1u << 7,
    kWholeIsland = 1u << 8,  // one island seen whole
    kIslandPair = 1u << 9,   // an island and a small island beside it
    kTwoGroups = 1u << 10,   // spots fall in two clusters
    kMountainEnd = 1u << 11, // the one spot sits at the east end of the mountains
    kSpotsLow = 1u << 12,    // spots only in the lower half
    kBareFoot = 1u << 13,    // bottom rows from column 16 stay bare (the picture below overlaps them)
    kTightTop = 1u << 14,    // first legend line starts at row 6 (it shows in the overlap band)
    kPinned = 1u << 15,      // the hint is where the subject is: follow it closely
};

// Sizes are the bitmaps'; shown is the size the program shrinks a stretched picture
// to, so that text can be set large enough to survive the shrink.
struct Row {
    const char* window;
    const char* control;
    int w, h;            // bitmap
    int shown_w, shown_h;
    const char* region;
    int spots;
    Legend legend;
    unsigned features;
    double land_lo, land_hi;  // wanted land fraction of the whole picture
    double zoom_lo, zoom_hi;
    double hint_x, hint_y;    // preferred centre, 0..1 across the sub-quarter; <0: none
};

/*  window       control   bitmap    shown     region  N   legend                      features                                                land       zoom    hint */
inline constexpr Row kMaps[] = {
    {"frmNWNW",  "Image1", 282, 314, 282, 314, "NWNW",  2, Legend::TopLeft,            kCompass | kWoods,                                      .30, .60,  4,  7,  .75,  .80},
    {"frmNWNE",  "Image3", 267, 261, 227, 221, "NWNE",  4, Legend::TopLeft,            kMountains,                                             .45, .80,  5,  8,   -1,   -1},
    {"frmNWNE",  "Image2", 268, 395, 252, 371, "NWNE",  7, Legend::Top,                kMountains | kCompass,                                  .45, .80,  4,  6,   -1,   -1},
    {"frmNWNE",  "Image1", 214, 208, 214, 208, "NWNE",  3, Legend::Top,                kMountains,                                             .40, .80,  5,  8,   -1,   -1},
    {"frmNWSW",  "Image2", 301, 486, 269, 422, "NWSW", 14, Legend::TopLeft,            kMountains | kCompass,                                  .45, .85,  4,  5,   -1,   -1},
    {"frmNWSW",  "Image1", 296, 348, 272, 316, "NWSW",  6, Legend::BottomLeft,         kMountains,                                             .45, .85,  4,  6,   -1,   -1},
    {"frmNWSE",  "Image2", 600, 246, 536, 235, "NWSE", 17, Legend::TwoColRight,        kTwoGroups | kTown | kSettlement | kCompass,            .30, .60,  4,  5,  .35,  .45},
    {"frmNWSE",  "Image1", 268, 277, 236, 253, "NWSE",  4, Legend::Bottom,             kWoods,                                                 .40, .75,  5,  8,   -1,   -1},
    {"frmNENW",  "Image2", 537, 296, 505, 264, "NENW", 11, Legend::TwoColBottomLeft,   kHatched | kBuilding | kCompass,                        .40, .75,  4,  5,   -1,   -1},
    {"frmNENW",  "Image1", 257, 229, 225, 205, "NENW",  1, Legend::RightTwoLine,       kDotted | kMountains | kCompass | kMountainEnd | kPinned, .35, .75,  4,  7,  .14,  .22},
    {"frmSWNW",  "Image2", 353, 187, 353, 187, "SWNW",  3, Legend::BottomLeft,         kMountains,                                             .35, .70,  4,  6,   -1,   -1},
    {"frmSWNW",  "Image1", 247, 145, 247, 145, "SWNW",  5, Legend::Left,               kMountains,                                             .35, .75,  4,  6,   -1,   -1},
    {"frmSWNE1", "Image1", 482, 499, 441, 467, "SWNE", 27, Legend::RightSide,          kWoods | kTown | kSettlement | kCompass,                .45, .80,  4,  5,   -1,   -1},
    {"frmSWNE2", "Image2", 286, 293, 283, 285, "SWNE", 10, Legend::TopLeft,            kWoods,                                                 .45, .85,  4,  6,   -1,   -1},
    {"frmSWNE2", "Image1", 325, 310, 301, 286, "SWNE",  5, Legend::BottomLeft,         kWoods | kCompass,                                      .40, .80,  4,  6,   -1,   -1},
    {"frmSWSW",  "Image2", 315, 242, 267, 225, "SWSW",  4, Legend::TopLeft,            kWholeIsland,                                           .10, .50,  4, 10,   -1,   -1},
    {"frmSWSW",  "Image1", 251, 259, 211, 227, "SWSW",  6, Legend::TopLeft,            kWholeIsland | kCompass,                                .10, .50,  4, 10,   -1,   -1},
    {"frmSWSE",  "Image5", 163, 181, 163, 181, "SWSE",  4, Legend::Top,                kTightTop,                                              .25, .65,  5,  9,   -1,   -1},
    {"frmSWSE",  "Image4", 148, 233, 148, 233, "SWSE",  6, Legend::Top,                0,                                                      .25, .65,  4,  8,   -1,   -1},
    {"frmSWSE",  "Image3", 160, 233, 160, 233, "SWSE",  4, Legend::Top,                0,                                                      .25, .65,  5,  9,   -1,   -1},
    {"frmSWSE",  "Image2", 169, 328, 169, 328, "SWSE", 10, Legend::UpperHalf,          kSpotsLow | kBareFoot,                                  .15, .60,  4,  7,   -1,   -1},
    {"frmSWSE",  "Image1", 271, 263, 271, 263, "SWSE",  4, Legend::BottomLeft,         kTown | kSettlement | kCompass,                         .15, .55,  4,  8,  .10,  .50},
    {"frmSENW",  "Image2", 400, 313, 344, 289, "SENW", 10, Legend::Left,               kWholeIsland | kSettlement | kWoods,                    .12, .55,  4, 10,  .75,   -1},
    {"frmSENW",  "Image1", 298, 500, 265, 452, "SENW", 13, Legend::Below,              kIslandPair | kSettlement | kCompass,                   .10, .50,  4, 10,   -1,   -1},
    {"frmSESW",  "Image1", 300, 296, 300, 296, "SESW",  6, Legend::BottomLeft,         kWholeIsland | kSettlement | kWoods | kCompass,         .10, .55,  4, 10,  .25,  .25},
    {"frmSESE",  "Image1", 478, 308, 478, 308, "SESE", 14, Legend::Right,              kWoods | kCompass,                                      .35, .70,  4,  6,   -1,   -1},
};
static_assert(std::size(kMaps) == 26);

inline std::string file_of(const Row& r) { return std::string(r.window) + "-" + r.control + ".bmp"; }

inline const Row& row_of(const MapPlan& plan) {
    for (const Row& r : kMaps)
        if (plan.file == file_of(r)) return r;
    throw std::runtime_error("no treasure map named " + plan.file);
}

}  // namespace atlas::maps
