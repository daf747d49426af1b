// Shared map view state: centre, extent, scale, the client rectangle, the label font and height.
#pragma once
#include <cstdint>

#include "port/canvas.h"
#include "map/drawobjects.h"

namespace vm {

struct ClientRect {
  std::int32_t left, top, right, bottom;
};
// Indexes: [0] longitude, [1] latitude (STREETCENTER); [0] east-west, [1] north-south
// (VIEWMILES); [0] west, [1] east, [2] and [3] the two latitudes (MAPEXTENT).
extern float STREETCENTER[2];
extern float VIEWMILES[2];
extern float MAPEXTENT[4];
extern float MILES2XY;                // map pixels per mile, set by every paint
extern std::int16_t MAPCENTERXY[2];   // centre pixel of the map area, x and y
extern ClientRect CLIENTRECT;         // the main window's client rectangle, taken by every paint
extern std::int16_t LABELHEIGHT;      // label height in pixels
extern CanvasObject LABELFONT;        // the current label font, 0 = none

// The font description every map label font is made from (the fields of a Windows LOGFONT).
extern FontSpec LABELFONTTEMPLATE;
void FILLLABELFONTTEMPLATE();  // bold 168-unit Arial, antialiased


}  // namespace vm
