// Paint phases of the selection: the stop pattern of the selected trip group as a line through
// its stops, and the selected trip's times next to them.
#include <string>

#include "core/runtime.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "map/drawobjects.h"
#include "map/geometry.h"
#include "map/labels.h"
#include "map/shapedraw.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/paint.h"

namespace vm {

namespace {
// Positions 2..n of TEMPGROUPISTOPS hold the pattern drawn in this paint.
std::int32_t patternLength = 0;
ResetHook hook([] { patternLength = 0; });

MapPixel stopPixel(const MapProjection& p, std::int32_t s) {
  if (s < 1 || s > NSTOP) return {-1073741824, -1073741824};  // no such stop: off the map
  const StopRec& st = STOP[s];
  return {p.x(static_cast<float>(st.stop_lon)), p.y(static_cast<float>(st.stop_lat))};
}

// A stop without a position has no place on the map: the path and the times leave it out.
bool unplaced(std::int32_t s) { return s >= 1 && s <= NSTOP && !HASPOSITION(STOP[s].stop_lat, STOP[s].stop_lon); }
}  // namespace

void DRAWTRIPPATH(Canvas& dc) {
  USE(dc, TRIPPEN);
  USE(dc, TRIPBRUSH);
  TRIPSTOPS.copyRow(SELGROUPTRIPNO, &TEMPGROUPISTOPS[1]);
  patternLength = 0;
  for (std::int32_t k = 2; k <= 1500 && TEMPGROUPISTOPS[k] != PATTERNFILL; ++k) patternLength = k;
  const MapProjection p = VIEWPROJECTION();
  const ClientRect& r = CLIENTRECT;
  const std::int32_t clip[4] = {r.left, r.right, r.top, MAPBOTTOM(r)};
  bool penAtPoint = false, havePrev = false;
  MapPixel prev{0, 0};
  for (std::int32_t k = 2; k <= patternLength; ++k) {
    if (unplaced(TEMPGROUPISTOPS[k])) continue;  // the line joins its neighbours
    const MapPixel P = stopPixel(p, TEMPGROUPISTOPS[k]);
    if (havePrev) {
      std::int32_t out[5];
      const std::int32_t seg[4] = {prev.x, P.x, prev.y, P.y};
      CLIPLINE(out, seg, clip);
      if (out[4] >= 1) {
        if (!penAtPoint) {
          dc.moveTo(out[0], out[1]);
          penAtPoint = true;
        }
        dc.lineTo(out[2], out[3]);
        if (out[4] == 2) penAtPoint = false;
      }
    }
    if (INSIDEMARGIN(r, P.x, P.y, 4)) dc.ellipse(P.x - 4, P.y - 4, P.x + 4, P.y + 4);
    prev = P;
    havePrev = true;
  }
}

// The time label of the trip at its visit number `visit` to stop s.
std::string TRIPTIMELABEL(std::int32_t trip, std::int32_t s, std::int32_t visit) {
  const RECNO rec = trip > 0 ? FINDSTOPVISIT(trip, s, visit) : 0;
  if (rec == 0) return trip == 0 ? "No trip" : "No stop";
  const StopTmRec& st = STOPTM[rec];
  if (st.STOPTM_TIMED == 1) return MIN2TIME(st.departure_time);
  return "  Seq#" + fmt::I(st.STOPTM_SEQ, 4, 4);
}

void DRAWTRIPTIMES(Canvas& dc) {
  USE(dc, TRIPPEN);
  USE(dc, TRIPBRUSH);
  if (TRIPSELPOS < 1) return;
  const std::int32_t trip = TRIPSELLISTNO[TRIPSELPOS];
  LABELANGLE = 0;
  REPLACELABELFONT(dc, -10, 0);
  const MapProjection p = VIEWPROJECTION();
  const ClientRect& r = CLIENTRECT;
  const std::int32_t n = patternLength;
  for (std::int32_t k = 2; k <= n; ++k) {
    if (MILES2XY < 50 && k != 2 && k != n) continue;
    const std::int32_t s = TEMPGROUPISTOPS[k];
    if (unplaced(s)) continue;
    std::int32_t visit = 0;
    for (std::int32_t j = 2; j <= k; ++j)
      if (TEMPGROUPISTOPS[j] == s) ++visit;
    const MapPixel P = stopPixel(p, s);
    const std::int32_t x0 = P.x + 8;
    if (!(r.left < x0 && r.top < P.y - 5 && P.y + 5 <= MAPBOTTOM(r))) continue;
    std::string text = TRIPTIMELABEL(trip, s, visit);
    const std::int32_t w = 5 * (static_cast<std::int32_t>(TRIM(text).size()) + 2);
    text = std::string(TRIMBOTH(text));
    const std::int32_t x1 = x0 + w + 1;
    if (!(x1 < r.right)) continue;
    LABELCORNERX[1] = LABELCORNERX[4] = static_cast<std::int16_t>(x0);
    LABELCORNERX[2] = LABELCORNERX[3] = static_cast<std::int16_t>(x1);
    LABELCORNERY[1] = LABELCORNERY[2] = static_cast<std::int16_t>(P.y + 5);
    LABELCORNERY[3] = LABELCORNERY[4] = static_cast<std::int16_t>(P.y - 5);
    OVERLAPANALYSIS(1, 1, r);
    if (OVERLAPFOUND[1]) continue;
    dc.moveTo(x0 + 3, P.y - 5);
    dc.lineTo(x1 - 3, P.y - 5);
    dc.lineTo(x1 - 3, P.y + 5);
    dc.lineTo(x0 + 3, P.y + 5);
    dc.lineTo(x0 + 3, P.y - 5);
    // The text rectangle top-down, so that every platform centres the text in it.
    dc.drawText(x0, P.y - 5, x1, P.y + 5, text, TEXT_CENTER | TEXT_VCENTER | TEXT_SINGLELINE);
    OVERLAPANALYSIS(2, 1, r);
  }
}

}  // namespace vm
