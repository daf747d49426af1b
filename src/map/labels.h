// Label boxes and the label overlap grid: a label's rotated box, and a coarse occupancy grid over
// the map in which placed labels are marked so that later labels avoid them.
#pragma once
#include <cstdint>

#include "map/view.h"

namespace vm {

// The label-box state. Inputs set by the caller before each label; corners 1..4 (index 0 unused)
// in order around the box: 1 the start of the top edge, 2 its end, 3 below 2, 4 below 1.
extern std::int32_t LABELLEFT, LABELRIGHT, LABELY1, LABELY2;
extern std::int16_t LABELNCHAR;   // characters of the label text
extern std::int16_t LABELANGLE;   // tenths of a degree, counter-clockwise positive
extern std::int16_t LABELCORNERX[5], LABELCORNERY[5];
extern std::int16_t LABELOFFMAP;  // 1 when a corner lies outside the map
extern bool OVERLAPFOUND[3];      // results of tests, [1] and [2]

// The occupancy grid: 301 cells across by 201 down, 0 free and 1 taken.
inline constexpr int OVERLAPNX = 300, OVERLAPNY = 200;
extern std::uint8_t OVERLAPMATRIX[OVERLAPNX + 1][OVERLAPNY + 1];
extern float OVERLAPSCALEX, OVERLAPSCALEY;    // cells per pixel
extern float OVERLAPMARGINX, OVERLAPMARGINY;  // scan margins in cells

// Corners of a rotated label box from LABELLEFT, LABELY1/LABELY2, LABELNCHAR and LABELANGLE.
void SETRECTRFROMANGLE_STARTXY(const ClientRect& rect);
// Mode 1 tests the box of the four corners into OVERLAPFOUND(which); mode 2 marks it.
void OVERLAPANALYSIS(std::int16_t mode, std::int16_t which, const ClientRect& rect);
// Sets the scales and margins for the map area of the client rectangle and clears every cell; the
// main window calls it in every full paint after the layers.
void PREPAREOVERLAP(const ClientRect& rect);

// Whether the pixel lies in the polygon, by the winding rule; pixels on a left or top edge are
// in, those on a right or bottom edge out (the rule of the platform's polygon regions).
bool POINTINREGION(const std::int32_t* xs, const std::int32_t* ys, int n, std::int32_t px,
                   std::int32_t py);

}  // namespace vm
