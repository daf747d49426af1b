// The map window's view: switches of the map layers, the stop, park-and-ride and transfer found
// with the find tools, the view history, the map position of a place, and the computations that
// turn an extent or a centre and scale into the view that the next paint shows.
#pragma once
#include <cstdint>

#include "map/view.h"

namespace vm {

// Layer switches of the "Change View Parameters" dialog (scales in map pixels per mile; a layer is
// drawn while its switch is on and MILES2XY exceeds its scale).
extern bool PNRLAYERON, STOPLAYERON, STOPLABELON, RULERLAYERON;
extern float PNRLAYERSCALE, STOPLAYERSCALE, STOPLABELSCALE, RULERLAYERSCALE;

// Records chosen with "Find Stop", "Find PNR" and "Find Transfer" (0 = none); the paint marks them.
extern std::int32_t FINDSTOPNO, FINDPNRNO, FINDXFERNO;
// The transfer whose end the transfer editor is pointing to (its arrowhead is drawn while
// XFERPICKSTATE is 2).
extern std::int32_t ICODEDTRANSFER_MARK;

// The map area's width and height in pixels, set by every paint.
extern std::int16_t MAPSIZEXY[2];
// 1 while the user sizes or moves the window: the paint then draws the grid only.
extern std::int16_t INSIZEMOVE;

// The view history: a ring of 1,000 views (centre and scale), entries 1..1000; IVIEWHISTORY is the
// view shown (0 before the first paint), NVIEWHISTORY the highest entry ever filled.
inline constexpr std::int32_t MAXVIEWHISTORY = 1000;
extern float STREETCENTERHISTORY[MAXVIEWHISTORY + 1][2];
extern float MILES2XYHISTORY[MAXVIEWHISTORY + 1];
extern std::int32_t IVIEWHISTORY, NVIEWHISTORY;

// The map area of a client rectangle: left..right by top..bottom - 185.
inline std::int32_t MAPBOTTOM(const ClientRect& r) { return r.bottom - CONTROLBARHEIGHT; }
// A point inside the map area with margin m.
bool INSIDEMARGIN(const ClientRect& r, std::int32_t x, std::int32_t y, std::int32_t m);
// A rectangle strictly inside the map area.
bool STRICTLYINSIDE(const ClientRect& r, std::int32_t l, std::int32_t t, std::int32_t rt, std::int32_t b);

// The map pixel of a position (degrees) in the current view; far-off places are held far off the
// map, and a place that has no finite position is put far off it.
struct MapPixel {
  std::int32_t x, y;
};
MapPixel MAPPOSITION(double lat, double lon);

// The view of the stops' extent with a 5% margin (the view of the first paint).
void DEFAULTVIEW();
// STREETCENTER and VIEWMILES from MAPEXTENT (west, east, then the two latitudes); false, and the
// view unchanged, when the result is not finite.
bool VIEWFROMEXTENT(const float extent[4]);
// MAPCENTERXY, MAPSIZEXY and MILES2XY for the map area of the client rectangle; false (and nothing
// changed) when the map area is empty.
bool FITSCALE(const ClientRect& r);
// Records the view shown in the history when it differs from the current entry.
void RECORDVIEW();
// Centres the view on (lon, lat) at s pixels per mile in the map area of the client rectangle and
// asks for a repaint; false, with the view unchanged, when the result is not finite.
bool CENTREVIEW(float lon, float lat, double s, const ClientRect& r);
// The main window's current client rectangle.
ClientRect CURRENTCLIENTRECT();

}  // namespace vm
