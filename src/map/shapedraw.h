// Drawing the street and zone layers into the map, and the map projection they are drawn with.
#pragma once
#include <cstdint>

#include "core/runtime.h"
#include "map/layers.h"
#include "port/canvas.h"
#include "map/view.h"

namespace vm {

// The map projection about the view's centre: a position's distance from STREETCENTER along the
// centre's parallel (x, east to the right) and meridian (y, north up), times MILES2XY, from the
// centre pixel MAPCENTERXY; truncated toward zero and held within +-2^30 pixels.
struct MapProjection {
  float clon = 0, clat = 0;
  double sinc = 0, cosc = 0;  // of the centre latitude, kept for every point
  double cx = 0, cy = 0, scale = 0;
  std::int32_t x(float lon) const;
  std::int32_t y(float lat) const;
};
// The projection of the current view state.
MapProjection VIEWPROJECTION();

// The six pens of the layers, made once by the main window.
struct LayerPens {
  CanvasObject ZONEPEN, A1PEN, A2PEN, A3PEN, OTHERPEN, BLACKPEN;
};
LayerPens MAKELAYERPENS(Canvas& dc);

// Street-label candidates of the last layer drawn: 50 characters each (class 2, region digit 1,
// name 20, priority 7 with one decimal, x1 y1 x2 y2 5 each), entries 1..NDRAWNAME.
inline constexpr std::int32_t MAXDRAWNAME = 100000;
extern Text<50> DRAWNAMELIST[MAXDRAWNAME + 1];
extern std::int32_t NDRAWNAME;
extern Text<20> DRAWNAME;
extern Text<3> DRAWCLASS;

// Whether a link box projected to x0..x1, y0..y1 is drawn on the map (L, R, T, B): it lies on
// the map or crosses one of its edges on each axis.
bool LINKONMAP(const std::int32_t map[4], std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1);

// Whether SHAPEDRAW skips, before projecting them, the links whose box lies wholly beyond the
// longitudes and latitudes that project outside the map (on at start; the tests compare the
// drawing with it off).
extern bool SHAPEDRAWCULL;

// Draws one layer into the map area of the client rectangle; links linkRange[0]..linkRange[1].
void SHAPEDRAW(Canvas& dc, const ClientRect& rect, const LayerPens& pens,
               const std::int32_t linkRange[2], const ShapeLayer& layer);

// The layers of a full paint: the zone layer, then the street layer, each when it is present; the
// street-label candidates are then those of the street layer.
void DRAWLAYERS(Canvas& dc, const ClientRect& rect, const LayerPens& pens);

}  // namespace vm
