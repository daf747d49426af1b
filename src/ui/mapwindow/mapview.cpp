// The map window's view: layer switches, found records, view history and view computations.
#include "ui/mapwindow/mapview.h"

#include <cmath>
#include <cstring>

#include "core/runtime.h"
#include "feed/tables.h"
#include "map/geometry.h"
#include "map/shapedraw.h"
#include "port/ports.h"

namespace vm {

bool PNRLAYERON, STOPLAYERON, STOPLABELON, RULERLAYERON;
float PNRLAYERSCALE, STOPLAYERSCALE, STOPLABELSCALE, RULERLAYERSCALE;
std::int32_t FINDSTOPNO, FINDPNRNO, FINDXFERNO, ICODEDTRANSFER_MARK;
std::int16_t MAPSIZEXY[2];
std::int16_t INSIZEMOVE;
// Slot 0 is not used for a view, because an IVIEWHISTORY of 0 means that none is recorded; hence
// the extra element.
float STREETCENTERHISTORY[MAXVIEWHISTORY + 1][2];
float MILES2XYHISTORY[MAXVIEWHISTORY + 1];
std::int32_t IVIEWHISTORY, NVIEWHISTORY;

namespace {
void resetMapView() {
  PNRLAYERON = STOPLAYERON = STOPLABELON = RULERLAYERON = true;
  PNRLAYERSCALE = STOPLAYERSCALE = RULERLAYERSCALE = 0;
  // Labels need more than 1500 pixels per mile, while the other layers show at any positive scale.
  // The find tools' 2000 is enough to bring the labels up.
  STOPLABELSCALE = 1500;
  FINDSTOPNO = FINDPNRNO = FINDXFERNO = ICODEDTRANSFER_MARK = 0;
  MAPSIZEXY[0] = MAPSIZEXY[1] = 0;
  INSIZEMOVE = 0;
  std::memset(STREETCENTERHISTORY, 0, sizeof STREETCENTERHISTORY);
  std::memset(MILES2XYHISTORY, 0, sizeof MILES2XYHISTORY);
  IVIEWHISTORY = NVIEWHISTORY = 0;
}
// Runs the reset at program start too, because plain zero initialisation would leave the layer
// switches off.
struct Init {
  Init() { resetMapView(); }
} init;
ResetHook hook(resetMapView);

// Far outside any window, yet about half the 32-bit range, so adding or subtracting a margin does
// not overflow.
constexpr std::int32_t FAROFF = -1073741824;

// Clamps before the cast, as converting a value outside the 16-bit range is undefined: 40000
// becomes 32767. The negated first test also sends NaN to -32768.
std::int16_t to16(double v) {
  if (!(v > -32768.0)) return -32768;
  if (v > 32767.0) return 32767;
  return static_cast<std::int16_t>(v);
}
}  // namespace

// The edges count as inside: with left = 0 and m = 10, x = 10 passes and x = 9 does not.
bool INSIDEMARGIN(const ClientRect& r, std::int32_t x, std::int32_t y, std::int32_t m) {
  return x - m >= r.left && x + m <= r.right && y - m >= r.top && y + m <= MAPBOTTOM(r);
}

bool STRICTLYINSIDE(const ClientRect& r, std::int32_t l, std::int32_t t, std::int32_t rt, std::int32_t b) {
  return r.left < l && rt < r.right && r.top < t && b < MAPBOTTOM(r);
}

MapPixel MAPPOSITION(double lat, double lon) {
  // Caught before the projection, which yields whole pixels and has none for a NaN or infinite
  // coordinate.
  if (!std::isfinite(lat) || !std::isfinite(lon)) return {FAROFF, FAROFF};
  MapProjection p = VIEWPROJECTION();
  return {p.x(static_cast<float>(lon)), p.y(static_cast<float>(lat))};
}

void DEFAULTVIEW() {
  // The extent of the stops read: largest and smallest longitude, then latitude.
  const float lonmax = STOPLONMAX, lonmin = STOPLONMIN, latmax = STOPLATMAX, latmin = STOPLATMIN;
  const float lonspan = std::fabs(lonmax - lonmin), latspan = std::fabs(latmax - latmin);
  // Stops from -88 to -86 span 2 degrees, so the extent runs from -88.1 to -85.9 and stays centred
  // on -87.
  MAPEXTENT[0] = lonmin - 0.05f * lonspan;
  MAPEXTENT[1] = lonmax + 0.05f * lonspan;
  MAPEXTENT[2] = latmin - 0.05f * latspan;
  MAPEXTENT[3] = latmax + 0.05f * latspan;
  STREETCENTER[0] = (lonmin + lonmax) * 0.5f;
  STREETCENTER[1] = (latmin + latmax) * 0.5f;
  const float clat = STREETCENTER[1], clon = STREETCENTER[0];
  // Width is measured along the centre latitude and height along the centre longitude, because a
  // degree of longitude changes length with latitude.
  VIEWMILES[0] = static_cast<float>(LL2D(clat, MAPEXTENT[0], clat, MAPEXTENT[1]));
  VIEWMILES[1] = static_cast<float>(LL2D(MAPEXTENT[2], clon, MAPEXTENT[3], clon));
}

bool VIEWFROMEXTENT(const float extent[4]) {
  const float clon = (extent[0] + extent[1]) * 0.5f, clat = (extent[2] + extent[3]) * 0.5f;
  const float ew = static_cast<float>(LL2D(clat, extent[0], clat, extent[1]));
  const float ns = static_cast<float>(LL2D(extent[2], clon, extent[3], clon));
  // Everything is worked out in locals and tested first, so a refused extent leaves the shared
  // view whole.
  if (!std::isfinite(clon) || !std::isfinite(clat) || !std::isfinite(ew) || !std::isfinite(ns)) return false;
  for (int k = 0; k < 4; ++k) MAPEXTENT[k] = extent[k];
  STREETCENTER[0] = clon;
  STREETCENTER[1] = clat;
  VIEWMILES[0] = ew;
  VIEWMILES[1] = ns;
  return true;
}

bool FITSCALE(const ClientRect& r) {
  const std::int32_t w = r.right - r.left, h = MAPBOTTOM(r) - r.top;
  // Tested before anything is written, so a minimised window keeps the last scale and centre.
  if (w <= 0 || h <= 0) return false;  // minimised, or no room below the control bar
  MAPCENTERXY[0] = to16(static_cast<float>(r.left + r.right) * 0.5f);
  MAPCENTERXY[1] = to16(static_cast<float>(MAPBOTTOM(r) + r.top) * 0.5f);
  MAPSIZEXY[0] = to16(w);
  MAPSIZEXY[1] = to16(h);
  float s = 999999.0f;
  // The smaller pixels-per-mile ratio wins so that the whole extent fits: 1000 by 800 pixels for 5
  // by 2 miles gives 200 and 400, so 200 is used. A side of zero miles is skipped.
  for (int k = 0; k < 2; ++k)
    if (VIEWMILES[k] > 0 && static_cast<float>(MAPSIZEXY[k]) / VIEWMILES[k] < s)
      s = static_cast<float>(MAPSIZEXY[k]) / VIEWMILES[k];
  MILES2XY = s;
  return true;
}

void RECORDVIEW() {
  if (IVIEWHISTORY == 0) {
    IVIEWHISTORY = 1;
  } else {
    const float* c = STREETCENTERHISTORY[IVIEWHISTORY];
    // The small tolerances keep repaints of the same view, with slight float differences, from
    // filling the history.
    const bool moved = std::fabs(STREETCENTER[0] - c[0]) > 0.00001f ||
                       std::fabs(STREETCENTER[1] - c[1]) > 0.00001f ||
                       std::fabs(MILES2XY - MILES2XYHISTORY[IVIEWHISTORY]) > 0.01f;
    if (!moved) return;
    // After the last entry the ring goes back to 1 and overwrites the oldest views.
    IVIEWHISTORY = IVIEWHISTORY >= MAXVIEWHISTORY ? 1 : IVIEWHISTORY + 1;
  }
  STREETCENTERHISTORY[IVIEWHISTORY][0] = STREETCENTER[0];
  STREETCENTERHISTORY[IVIEWHISTORY][1] = STREETCENTER[1];
  MILES2XYHISTORY[IVIEWHISTORY] = MILES2XY;
  // Only ever raised here, so it stays at the maximum once the ring has wrapped.
  if (IVIEWHISTORY > NVIEWHISTORY) NVIEWHISTORY = IVIEWHISTORY;
}

bool CENTREVIEW(float lon, float lat, double s, const ClientRect& r) {
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(lon) || !std::isfinite(lat)) return false;
  // The 92 is half the control bar's height in whole pixels: in a client area 985 high, cy is 492
  // - 92 = 400, the middle of the 800-pixel map area.
  const std::int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 92;
  // Edges in miles from the centre: with cx = 500, right = 1000 and s = 2000, the east edge is
  // 0.25 mile away.
  const float west = static_cast<float>((r.left - cx) / s), east = static_cast<float>((r.right - cx) / s);
  const float north = static_cast<float>(-(r.top - cy) / s);
  const float south = static_cast<float>(-(MAPBOTTOM(r) - cy) / s);
  const float extent[4] = {static_cast<float>(DISTTOLONG(lat, lon, west)),
                           static_cast<float>(DISTTOLONG(lat, lon, east)),
                           static_cast<float>(DISTTOLAT(lat, lon, north)),
                           static_cast<float>(DISTTOLAT(lat, lon, south))};
  if (!VIEWFROMEXTENT(extent)) return false;
  // Set only after the extent is accepted. MILES2XY is not written here; FITSCALE derives it from
  // the new VIEWMILES.
  MAPCENTERXY[0] = to16(cx);
  MAPCENTERXY[1] = to16(cy);
  return true;
}

ClientRect CURRENTCLIENTRECT() {
  int w = 0, h = 0;
  PORTS().main->clientSize(w, h);
  return {0, 0, w, h};
}

}  // namespace vm
