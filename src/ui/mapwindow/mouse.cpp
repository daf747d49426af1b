// The left mouse button over the map: tracking the rubber box, and the view modes run on its
// release (zoom in to a box, zoom out by a box, drag the view).
#include "ui/mapwindow/mouse.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/runtime.h"
#include "core/units.h"
#include "map/geometry.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/mapwindow/candidate.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mapview.h"

namespace vm {

MousePoint DOWNPOINT, UPPOINT;
std::int32_t IBOX[4], IOLDBOX[4];

namespace {
ResetHook hook([] {
  DOWNPOINT = UPPOINT = MousePoint{0, 0};
  for (int k = 0; k < 4; ++k) IBOX[k] = IOLDBOX[k] = 0;
});

// An extent (west, east, north, south) from edges in miles about a centre (lon, lat).
void extentAbout(float lon, float lat, double west, double east, double north, double south, float out[4]) {
  out[0] = static_cast<float>(DISTTOLONG(lat, lon, static_cast<float>(west)));
  out[1] = static_cast<float>(DISTTOLONG(lat, lon, static_cast<float>(east)));
  out[2] = static_cast<float>(DISTTOLAT(lat, lon, static_cast<float>(north)));
  out[3] = static_cast<float>(DISTTOLAT(lat, lon, static_cast<float>(south)));
}

// The view of an extent, computed without touching the view state: centre (lon, lat) and miles.
struct View {
  float extent[4], centre[2], miles[2];
  bool finite() const {
    for (float v : extent)
      if (!std::isfinite(v)) return false;
    return std::isfinite(centre[0]) && std::isfinite(centre[1]) && std::isfinite(miles[0]) && std::isfinite(miles[1]);
  }
};
View viewOf(const float e[4]) {
  View v{};
  for (int k = 0; k < 4; ++k) v.extent[k] = e[k];
  v.centre[0] = (e[0] + e[1]) * 0.5f;
  v.centre[1] = (e[2] + e[3]) * 0.5f;
  v.miles[0] = static_cast<float>(LL2D(v.centre[1], e[0], v.centre[1], e[1]));
  v.miles[1] = static_cast<float>(LL2D(e[2], v.centre[0], e[3], v.centre[0]));
  return v;
}

// Makes a computed view the map's view and asks for a repaint; a view that is not finite is
// ignored, so a failed computation can never poison the map.
bool commit(const View& v) {
  if (!v.finite()) return false;
  if (!VIEWFROMEXTENT(v.extent)) return false;
  BOXDRAWN = 0;
  LINEDRAWN = 0;
  PORTS().main->invalidate();
  return true;
}

// A view mode used while a stop's new location is awaited works once, then gives the click back.
void disarmWhileMoving(std::int16_t& mode) {
  if (STOPMOVESTATE == 1) {
    mode = 0;
    PORTS().main->setCursor(IDCUR_MOVESTOP);
  }
}

// Moves an extent so that the place ax, ay miles from the centre goes to bx, by miles from it.
void shiftExtent(float e[4], const View& v, float ax, float ay, float bx, float by) {
  const float clon = v.centre[0], clat = v.centre[1];
  const float dlat = static_cast<float>(DISTTOLAT(clat, clon, ay) - DISTTOLAT(clat, clon, by));
  const float dlon = static_cast<float>(DISTTOLONG(clat, clon, ax) - DISTTOLONG(clat, clon, bx));
  e[2] += dlat;
  e[3] += dlat;
  e[0] += dlon;
  e[1] += dlon;
}

// Appended in place: "text" + std::string&& trips MinGW's false -Wrestrict.
std::string pair(double a, double b) {
  std::string s = "(";
  s += fmt::F(a, 10, 0);
  s += ", ";
  s += fmt::F(b, 10, 0);
  s += ") ";
  return s;
}

void reportCentre(const char* what) {
  WRITELINE(UNIT_REPORT, what + fmt::F(STREETCENTER[0], 15, 6) + fmt::F(STREETCENTER[1], 15, 6) +
                             fmt::F(VIEWMILES[0], 8, 3) + fmt::F(VIEWMILES[1], 8, 3));
}

// The edges of the map area in miles from its centre (east and north positive).
void mapEdges(double M, double e[4]) {
  const ClientRect& r = CLIENTRECT;
  const double cx = MAPCENTERXY[0], cy = MAPCENTERXY[1];
  e[0] = (r.left - cx) / M;
  e[1] = (r.right - cx) / M;
  e[2] = -(r.top - cy) / M;
  e[3] = -(MAPBOTTOM(r) - cy) / M;
}
}  // namespace

void MAPBUTTONDOWN(std::int16_t x, std::int16_t y) {
  DOWNPOINT = {x, y};
  MOUSEDOWN = 1;
  IBOX[0] = x;
  IBOX[2] = y;
}

void MAPMOUSEMOVE(std::int16_t x, std::int16_t y) {
  if (MOUSEDOWN != 1) return;
  IBOX[1] = x;
  IBOX[3] = y;
  PORTS().main->invalidateNoErase();
}

bool MAPBUTTONUP(std::int16_t x, std::int16_t y) {
  if (MOUSEDOWN != 1) return false;
  UPPOINT = {x, y};
  MOUSEDOWN = 0;
  if (STOPMOVESTATE == 1 && ZOOMINMODE != 1 && ZOOMOUTMODE != 1 && DRAGMODE != 1) {
    PORTS().main->setCursor(IDCUR_STOP);
    STOPMOVESTATE = 2;
  }
  // Each test is made in turn, so a handler that changes the flags can let a later one run.
  if (ZOOMINMODE == 1) ZOOMIN();
  if (ZOOMOUTMODE == 1) ZOOMOUT();
  if (DRAGMODE == 1) DRAGVIEW();
  if ((ADDSTOPTMMODE == 1 || EDITSTOPTMMODE == 1 || DELETESTOPTMMODE == 1) && STOPTIMEMODES) STOPTIMEMODES();
  // The editing modes of stops, park-and-rides and transfers; a full table ends the handling.
  if ((EDITSTOPMODE == 1 || STOPMOVESTATE == 2) && !STOPMODES()) return false;
  if ((EDITPNRMODE == 1 || PNRMOVESTATE == 2) && !PNRMODES()) return false;
  if (EDITXFERMODE == 1 || XFERPICKSTATE == 2) XFERMODES();
  return false;
}

void MAPENTERSIZEMOVE() { INSIZEMOVE = 1; }

void MAPEXITSIZEMOVE() {
  INSIZEMOVE = 0;
  BOXDRAWN = 0;
  LINEDRAWN = 0;
  PORTS().main->invalidate();
}

void ZOOMIN() {
  if (!(MILES2XY > 0)) return;
  const double M = MILES2XY, cx = MAPCENTERXY[0], cy = MAPCENTERXY[1];
  const std::int32_t x0 = std::min(DOWNPOINT.x, UPPOINT.x), x1 = std::max(DOWNPOINT.x, UPPOINT.x);
  const std::int32_t y0 = std::min(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT;
  const std::int32_t y1 = std::max(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT;
  float bounds[4];  // west, east, north, south of the box
  extentAbout(STREETCENTER[0], STREETCENTER[1], (x0 - cx) / M, (x1 - cx) / M, -(y0 - cy) / M, -(y1 - cy) / M, bounds);
  const float bclon = (bounds[0] + bounds[1]) * 0.5f, bclat = (bounds[2] + bounds[3]) * 0.5f;
  const double span[2] = {LL2D(bclat, bounds[0], bclat, bounds[1]), LL2D(bounds[2], bclon, bounds[3], bclon)};
  double scale = 999999.0;
  for (int k = 0; k < 2; ++k)
    if (span[k] > 0) scale = std::min(scale, MAPSIZEXY[k] / span[k]);
  WRITELINE(UNIT_REPORT, "zoom in new coords & span" + pair(DOWNPOINT.x, DOWNPOINT.y) + pair(UPPOINT.x, UPPOINT.y) +
                             pair(cx, cy) + fmt::F(bounds[0], 13, 6) + fmt::F(bounds[2], 13, 6) +
                             fmt::F(bounds[1], 13, 6) + fmt::F(bounds[3], 13, 6) + fmt::F(span[0], 15, 3) +
                             fmt::F(span[1], 15, 3) + fmt::F(scale, 15, 3));
  if (!(scale > 1.0 && scale <= 50000.0)) return;  // a click, or too far in: the view stays
  const ClientRect& r = CLIENTRECT;
  float e[4];
  extentAbout(bclon, bclat, (r.left - cx) / scale, (r.right - cx) / scale, -(r.top - cy) / scale,
              -(MAPBOTTOM(r) - cy) / scale, e);
  if (!commit(viewOf(e))) return;
  reportCentre("zoom in new center/span ");
  disarmWhileMoving(ZOOMINMODE);
}

void ZOOMOUT() {
  if (!(MILES2XY > 0)) return;
  const double M = MILES2XY, cx = MAPCENTERXY[0], cy = MAPCENTERXY[1];
  double edges[4];
  mapEdges(M, edges);
  MESSAGE = " Updating corner coordinates " + fmt::F(edges[0], 10, 3) + fmt::F(edges[1], 10, 3) +
            fmt::F(edges[2], 10, 3) + fmt::F(edges[3], 10, 3);
  WRITEMESSAGE();
  float e[4];
  extentAbout(STREETCENTER[0], STREETCENTER[1], edges[0], edges[1], edges[2], edges[3], e);
  View v = viewOf(e);
  WRITELINE(UNIT_REPORT, "Zoom out--old long/lat: " + fmt::F(e[2], 13, 6) + fmt::F(e[0], 13, 6) +
                             fmt::F(e[3], 13, 6) + fmt::F(e[1], 13, 6));
  const std::int32_t x0 = std::min(DOWNPOINT.x, UPPOINT.x), x1 = std::max(DOWNPOINT.x, UPPOINT.x);
  const std::int32_t y0 = std::min(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT;
  const std::int32_t y1 = std::max(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT;
  // Shift the view away from the box by the box centre's distance from the map centre.
  const float bx = static_cast<float>(((x0 + x1) * 0.5 - cx) / M);
  const float by = static_cast<float>(-((y0 + y1) * 0.5 - cy) / M);
  shiftExtent(e, v, 0.0f, 0.0f, bx, by);
  v = viewOf(e);
  // A side of no length (a click, a flat box) gives a zero scale, which the range test refuses.
  double across = M, down = M;
  if (MAPSIZEXY[0] >= 1) across = M * (x1 - x0) / MAPSIZEXY[0];
  if (MAPSIZEXY[1] >= 1) down = M * (y1 - y0) / MAPSIZEXY[1];
  const double scale = std::min(across, down);
  WRITELINE(UNIT_REPORT, "Zoom Out New scale: " + fmt::F(across, 15, 7) + fmt::F(down, 15, 7));
  // A refused scale changes nothing: the view does not move by the shift alone.
  if (!(scale > 1.0 && scale <= 5000.0)) return;
  float n[4];
  extentAbout(v.centre[0], v.centre[1], (0 - cx) / scale, (MAPSIZEXY[0] - cx) / scale, -(0 - cy) / scale,
              -(MAPSIZEXY[1] - cy) / scale, n);
  if (!commit(viewOf(n))) return;
  reportCentre("Zoom out new center/span ");
  disarmWhileMoving(ZOOMOUTMODE);
}

void DRAGVIEW() {
  if (!(MILES2XY > 0)) return;
  const double M = MILES2XY, cx = MAPCENTERXY[0], cy = MAPCENTERXY[1];
  double edges[4];
  mapEdges(M, edges);
  WRITELINE(UNIT_REPORT, "Pan Updating corner coordinates " + fmt::F(edges[0], 10, 3) + fmt::F(edges[1], 10, 3) +
                             fmt::F(edges[2], 10, 3) + fmt::F(edges[3], 10, 3));
  float e[4];
  extentAbout(STREETCENTER[0], STREETCENTER[1], edges[0], edges[1], edges[2], edges[3], e);
  const View v = viewOf(e);
  const float ax = static_cast<float>((DOWNPOINT.x - cx) / M), bx = static_cast<float>((UPPOINT.x - cx) / M);
  const float ay = static_cast<float>(-(DOWNPOINT.y - CONTROLBARHEIGHT - cy) / M);
  const float by = static_cast<float>(-(UPPOINT.y - CONTROLBARHEIGHT - cy) / M);
  shiftExtent(e, v, ax, ay, bx, by);
  if (!commit(viewOf(e))) return;
  disarmWhileMoving(DRAGMODE);
}

}  // namespace vm
