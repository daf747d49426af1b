// Paint phases of the feed's places: the stop and park-and-ride found with the find tools, the
// park-and-ride layer, the coded transfers with their labels, and the stop layer.
#include <cmath>
#include <string>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "map/drawobjects.h"
#include "map/geometry.h"
#include "map/labels.h"
#include "map/shapedraw.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/paint.h"

namespace vm {

namespace {
constexpr unsigned kLabelFlags = TEXT_SINGLELINE | TEXT_NOCLIP;
constexpr Rgb kRed{255, 0, 0};

// The red "X" of a deleted park-and-ride or transfer, at (x, y).
void deletedMark(Canvas& dc, std::int32_t x, std::int32_t y) {
  dc.setTextColor(kRed);
  REPLACELABELFONT(dc, -13, 0);
  if (STRICTLYINSIDE(CLIENTRECT, x - 4, y - 8, x + 5, y + 4)) dc.drawText(x - 4, y - 8, x + 5, y + 4, "X", kLabelFlags);
}

bool stopKnown(RECNO s) { return s >= 1 && s <= NSTOP; }
// A stop of the table with a position on the map.
bool stopPlaced(RECNO s) { return stopKnown(s) && HASPOSITION(STOP[s].stop_lat, STOP[s].stop_lon); }
// A park-and-ride of the table with a position on the map.
bool pnrPlaced(std::int32_t p) { return p >= 1 && p <= NPNR && HASPOSITION(PNR[p].latitude, PNR[p].longitude); }
}  // namespace

void DRAWHIGHLIGHTS(Canvas& dc) {
  const MapProjection p = VIEWPROJECTION();
  // The found stop gets a circle, the found park-and-ride a square.
  for (int kind = 0; kind < 2; ++kind) {
    const bool stop = kind == 0;
    const std::int32_t n = stop ? FINDSTOPNO : FINDPNRNO;
    if (stop ? !stopPlaced(n) : !pnrPlaced(n)) continue;
    USE(dc, HIGHLIGHTPEN);
    USE(dc, HIGHLIGHTBRUSH);
    const double lon = stop ? STOP[n].stop_lon : PNR[n].longitude, lat = stop ? STOP[n].stop_lat : PNR[n].latitude;
    const std::int32_t x = p.x(static_cast<float>(lon)), y = p.y(static_cast<float>(lat));
    if (stop && INSIDEMARGIN(CLIENTRECT, x, y, 6)) dc.ellipse(x - 6, y - 6, x + 6, y + 6);
    if (!stop && INSIDEMARGIN(CLIENTRECT, x, y, 3)) dc.rectangle(x - 9, y - 9, x + 9, y + 9);
  }
}

void DRAWPNRS(Canvas& dc) {
  if (!(NPNR >= 1 && PNRLAYERON && MILES2XY > PNRLAYERSCALE)) return;
  const MapProjection p = VIEWPROJECTION();
  USE(dc, PNRBRUSH);
  for (std::int32_t i = 1; i <= NPNR; ++i) {
    const PnrRec& s = PNR[i];
    if (!pnrPlaced(i)) continue;  // no square, "P" or red X at the map centre
    USE(dc, PNRPEN);
    const std::int32_t x = p.x(static_cast<float>(s.longitude)), y = p.y(static_cast<float>(s.latitude));
    if (INSIDEMARGIN(CLIENTRECT, x, y, 3)) dc.rectangle(x - 7, y - 7, x + 7, y + 7);
    USE(dc, LABELPEN);
    dc.setBkMode(BK_TRANSPARENT);
    dc.setTextColor({0, 0, 0});
    if (STRICTLYINSIDE(CLIENTRECT, x - 3, y - 7, x + 5, y + 5)) {
      REPLACELABELFONT(dc, -11, 0);
      dc.drawText(x - 3, y - 7, x + 5, y + 5, "P", kLabelFlags);
    }
    if (s.PNR_DELETED == 1) deletedMark(dc, x, y);
  }
}

// The label of transfer i: "<<< XFR0012:   120. sec <<<" (27 characters).
std::string TRANSFERLABEL(std::int32_t i, float seconds, bool left) {
  const std::string arrows = left ? "<<<" : ">>>";
  std::string secs = fmt::F(std::nearbyint(seconds), 6, 0);
  secs = secs.find('*') != std::string::npos ? std::string(7, '*') : secs + ".";
  return arrows + " XFR" + fmt::I(i, 4, 4) + ":" + secs + " sec " + arrows;
}

void DRAWTRANSFERS(Canvas& dc) {
  if (NCODEDTRANSFER < 1) return;
  const MapProjection p = VIEWPROJECTION();
  const ClientRect& r = CLIENTRECT;
  const std::int32_t clip[4] = {r.left, r.right, r.top, MAPBOTTOM(r)};
  // Transfer labels have their own background mode, whatever the phases before left.
  dc.setBkMode(BK_TRANSPARENT);
  USE(dc, XFERBRUSH);
  for (std::int32_t i = 1; i <= NCODEDTRANSFER; ++i) {
    const XferRec& t = CODEDTRANSFER[i];
    // A transfer to or from a stop without a position has no line on the map.
    if (!stopPlaced(t.XFER_FROMSTOPNO) || !stopPlaced(t.XFER_TOSTOPNO)) continue;
    const StopRec& fs = STOP[t.XFER_FROMSTOPNO];
    const StopRec& ts = STOP[t.XFER_TOSTOPNO];
    const std::int32_t px = p.x(static_cast<float>(fs.stop_lon)), py = p.y(static_cast<float>(fs.stop_lat));
    const std::int32_t qx = p.x(static_cast<float>(ts.stop_lon)), qy = p.y(static_cast<float>(ts.stop_lat));
    std::int32_t out[5];
    const std::int32_t seg[4] = {qx, px, qy, py};
    CLIPLINE(out, seg, clip);
    if (out[4] != 1) continue;  // the from-stop lies off the map
    const std::int32_t tx = out[0], ty = out[1], fx = out[2], fy = out[3];
    if (static_cast<std::int32_t>(i) == FINDXFERNO) {
      USE(dc, XFERHIGHLIGHTPEN);
      dc.moveTo(fx, fy);
      dc.lineTo(tx, ty);
    }
    USE(dc, XFERPEN);
    dc.moveTo(fx, fy);
    dc.lineTo(tx, ty);
    const float distxy = std::sqrt(static_cast<float>((tx - fx) * (tx - fx) + (ty - fy) * (ty - fy)));
    // No arrowhead on a line under one pixel: it would have no direction.
    if (static_cast<std::int32_t>(i) == ICODEDTRANSFER_MARK && XFERPICKSTATE == 2 && distxy >= 1.0f) {
      const std::int32_t bx = TRUNCPX(static_cast<float>(tx) + static_cast<float>(fx - tx) * 20.0f / distxy);
      const std::int32_t by = TRUNCPX(static_cast<float>(ty) + static_cast<float>(fy - ty) * 20.0f / distxy);
      dc.moveTo(tx, ty);
      dc.lineTo(TRUNCPX(bx - 0.4f * (by - ty)), TRUNCPX(by + 0.4f * (bx - tx)));
      dc.moveTo(tx, ty);
      dc.lineTo(TRUNCPX(bx + 0.4f * (by - ty)), TRUNCPX(by - 0.4f * (bx - tx)));
    }
    USE(dc, XFERCENTERPEN);
    dc.moveTo(fx, fy);
    dc.lineTo(tx, ty);

    USE(dc, LABELPEN);
    const bool left = fx > tx || (fx == tx && fy >= ty);
    const std::string label = TRANSFERLABEL(i, t.min_transfer_time, left);
    std::int32_t angle;
    if (fx == tx) {
      angle = -900;
    } else if (fy == ty) {
      angle = 0;
    } else {
      angle = TRUNCPX(std::atan(static_cast<float>(fy - ty) / static_cast<float>(fx - tx)) * 180.0f / 3.1415927f * -10.0f);
      if (angle > 900) angle = -900;
    }
    LABELANGLE = static_cast<std::int16_t>(angle);
    const std::int32_t L = static_cast<std::int32_t>(TRIM(label).size());
    const float off = left ? -23.0f : 5.0f;
    const float a = static_cast<float>(angle) / 1800.0f * 3.1415927f;
    const float b = static_cast<float>(angle - 900) / 1800.0f * 3.1415927f;
    const std::int32_t cxL = TRUNCPX(L * std::cos(a)), syL = TRUNCPX(L * std::sin(a));
    const std::int32_t cxO = TRUNCPX(off * std::cos(b)), syO = TRUNCPX(off * std::sin(b));
    const LabelRect rect = LABELLINE(fx, fy, tx, ty, angle, cxL, syL, cxO, syO);
    const std::int32_t x0 = LABELLEFT, x1 = LABELRIGHT, y0 = LABELY1, y1 = LABELY2;
    if (!REPLACELABELFONT(dc, -14, angle))
      WRITELINE(UNIT_REPORT, "Transfer Font Creation Error" + fmt::I(angle, 10) + fmt::I(-14, 10));
    dc.setTextColor({70, 70, 70});
    LABELNCHAR = static_cast<std::int16_t>(L);
    bool place = r.left < x0 && x0 < r.right && r.left < x1 && x1 < r.right && r.top < y0 &&
                 y0 < MAPBOTTOM(r) && r.top < y1 && y1 < MAPBOTTOM(r);
    if (place) {
      SETRECTRFROMANGLE_STARTXY(r);
      place = LABELOFFMAP != 1 && distxy > 150.0f;
    }
    if (place) {
      if (STRICTLYINSIDE(r, rect.l, rect.t, rect.r, rect.b)) dc.drawText(rect.l, rect.t, rect.r, rect.b, label, kLabelFlags);
      OVERLAPANALYSIS(2, 1, r);
    }
    if (t.XFER_DELETED == 1) deletedMark(dc, fx, fy);
  }
}

void DRAWSTOPS(Canvas& dc) {
  if (!(NSTOP >= 1 && STOPLAYERON && MILES2XY > STOPLAYERSCALE)) return;
  const MapProjection p = VIEWPROJECTION();
  USE(dc, STOPDOTPEN);
  USE(dc, STOPDOTBRUSH);
  for (RECNO i = 1; i <= NSTOP; ++i) {
    const StopRec& s = STOP[i];
    if (!HASPOSITION(s.stop_lat, s.stop_lon)) continue;
    const std::int32_t x = p.x(static_cast<float>(s.stop_lon)), y = p.y(static_cast<float>(s.stop_lat));
    if (INSIDEMARGIN(CLIENTRECT, x, y, 3)) dc.ellipse(x - 3, y - 3, x + 3, y + 3);
  }
}

}  // namespace vm
