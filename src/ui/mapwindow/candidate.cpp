// The candidate overlay of a stop time being added: its entries and its paint phase.
#include "ui/mapwindow/candidate.h"

#include "core/runtime.h"
#include "core/units.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "map/drawobjects.h"
#include "map/geometry.h"
#include "map/shapedraw.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/paint.h"

namespace vm {

RECNO ADDSTOPTMSTOPNOS[4];
std::string ADDSTOPTMSTOPIDS[4];
std::string ADDSTOPTMDESC[4];
std::int32_t TRIANGLEPTS[11][3];
std::int32_t NTRIANGLEPTS;
void (*STOPTIMEMODES)() = nullptr;

void CLEARCANDIDATES() {
  for (int k = 1; k <= 3; ++k) {
    ADDSTOPTMSTOPNOS[k] = 0;
    ADDSTOPTMSTOPIDS[k].clear();
    ADDSTOPTMDESC[k].clear();
  }
}

namespace {
ResetHook hook([] {
  CLEARCANDIDATES();
  NTRIANGLEPTS = 0;
  for (auto& e : TRIANGLEPTS) e[0] = e[1] = e[2] = 0;
});

constexpr int ROP_MERGEPENNOT = 14;  // pen OR the inverted screen: a second drawing takes the line away

void record(std::int32_t kind, std::int32_t x, std::int32_t y) {
  if (NTRIANGLEPTS >= 10) return;  // one pass records at most seven entries
  ++NTRIANGLEPTS;
  TRIANGLEPTS[NTRIANGLEPTS][0] = kind;
  TRIANGLEPTS[NTRIANGLEPTS][1] = x;
  TRIANGLEPTS[NTRIANGLEPTS][2] = y;
}
}  // namespace

void DRAWCANDIDATES(Canvas& dc) {
  USE(dc, CANDIDATEPEN);
  USE(dc, CANDIDATEBRUSH);
  for (int k = 1; k <= 3; ++k)
    WRITELINE(UNIT_REPORT, fmt::I(k, 3) + fmt::I(ADDSTOPTMSTOPNOS[k], 10) + "--" + ADDSTOPTMSTOPIDS[k] + "--" +
                               ADDSTOPTMDESC[k]);
  const MapProjection p = VIEWPROJECTION();
  const ClientRect& r = CLIENTRECT;
  const std::int32_t clip[4] = {r.left, r.right, r.top, MAPBOTTOM(r)};
  for (int pass = 1; pass <= 2; ++pass) {
    NTRIANGLEPTS = 0;
    for (auto& e : TRIANGLEPTS) e[0] = e[1] = e[2] = 0;
    bool havePrev = false;
    std::int32_t x2 = 0, y2 = 0;
    for (int k = 1; k <= 3; ++k) {
      const RECNO s = ADDSTOPTMSTOPNOS[k];
      // A stop without a position is left out: the line joins the entries beside it.
      if (s < 1 || s > NSTOP || !HASPOSITION(STOP[s].stop_lat, STOP[s].stop_lon)) continue;
      const std::int32_t x1 = p.x(static_cast<float>(STOP[s].stop_lon));
      const std::int32_t y1 = p.y(static_cast<float>(STOP[s].stop_lat));
      if (havePrev) {
        std::int32_t out[5];
        const std::int32_t seg[4] = {x2, x1, y2, y1};
        CLIPLINE(out, seg, clip);
        if (out[4] >= 1) {
          dc.moveTo(out[0], out[1]);
          record(1, out[0], out[1]);
          dc.setRop2(ROP_MERGEPENNOT);
          if (pass == 1) dc.lineTo(x1, y1);
          dc.setRop2(ROP_COPYPEN);
          record(2, out[2], out[3]);
        }
      }
      if (pass == 2 && INSIDEMARGIN(r, x1, y1, 4)) {
        dc.ellipse(x1 - 4, y1 - 4, x1 + 4, y1 + 4);
        record(3, x1, y1);
      }
      havePrev = true;
      x2 = x1;
      y2 = y1;
    }
  }
}

}  // namespace vm
