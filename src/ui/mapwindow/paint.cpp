// The frame of the map paint: first load, rubber box and drag line, view and history, grid, the
// order of the drawing phases, and the scale bar.
#include "ui/mapwindow/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/runtime.h"
#include "core/config.h"
#include "index/sellists.h"
#include "map/drawobjects.h"
#include "map/labels.h"
#include "map/layers.h"
#include "map/shapedraw.h"
#include "port/messages.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mainwindow.h"
#include "ui/mapwindow/candidate.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/mouse.h"

namespace vm {

void USE(Canvas& dc, int drawObject) { dc.select(MAPOBJ[drawObject]); }

std::int32_t TRUNCPX(float v) {
  if (!(v > -1.0e9f)) return -1000000000;
  if (v > 1.0e9f) return 1000000000;
  return static_cast<std::int32_t>(v);
}

LabelRect LABELLINE(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t angle,
                    std::int32_t dx, std::int32_t dy, std::int32_t ox, std::int32_t oy) {
  const auto fifth = [](std::int32_t a, std::int32_t b) { return 0.2f * static_cast<float>(std::abs(a - b)); };
  LABELLEFT = TRUNCPX(static_cast<float>(std::min(ax, bx)) + fifth(ax, bx) + static_cast<float>(ox - dx / 2));
  LABELRIGHT = LABELLEFT + dx;
  if (angle <= 0) {
    LABELY1 = TRUNCPX(static_cast<float>(std::min(ay, by)) + fifth(ay, by) + static_cast<float>(-oy + dy / 2));
    LABELY2 = LABELY1 - dy;
    return {LABELLEFT, LABELY1, LABELRIGHT, LABELY2};
  }
  LABELY1 = TRUNCPX(static_cast<float>(std::max(ay, by)) - fifth(ay, by) + static_cast<float>(oy - dy / 2));
  LABELY2 = LABELY1 + dy;
  return {LABELLEFT, LABELY2, LABELRIGHT, LABELY1};
}

bool REPLACELABELFONT(Canvas& dc, std::int32_t height, std::int32_t angle) {
  FontSpec f = LABELFONTTEMPLATE;
  f.height = height;
  f.escapement = f.orientation = angle;
  const CanvasObject font = dc.createFont(f);
  if (font == 0) return false;
  dc.select(font);
  if (LABELFONT != 0) dc.deleteObject(LABELFONT);
  LABELFONT = font;
  return true;
}

namespace {

// A corner of the rubber box (client pixels) inside the map area, its edges included.
bool cornerInMap(std::int32_t x, std::int32_t y) {
  const ClientRect& r = CLIENTRECT;
  return x >= r.left && x <= r.right && y >= r.top + CONTROLBARHEIGHT && y <= r.bottom;
}

std::string corners(const std::int32_t b[4]) {
  std::string s = "(";  // appended in place: "text" + std::string&& trips MinGW's false -Wrestrict
  s += fmt::I(b[0], 10);
  s += ", ";
  s += fmt::I(b[2], 10);
  s += ")(";
  s += fmt::I(b[1], 10);
  s += ", ";
  s += fmt::I(b[3], 10);
  s += ")";
  return s;
}

// Draws (or, drawn a second time, erases) the box or line of b with the inverting pen; a corner
// outside the map area leaves it undrawn and says so in the status line.
bool invertFigure(Canvas& dc, const std::int32_t b[4], bool line, const char* problem) {
  if (!cornerInMap(b[0], b[2]) || !cornerInMap(b[1], b[3])) {
    MESSAGE = problem + corners(b);
    WRITEMESSAGE();
    return false;
  }
  const std::int32_t x1 = b[0], x2 = b[1], y1 = b[2] - CONTROLBARHEIGHT, y2 = b[3] - CONTROLBARHEIGHT;
  USE(dc, BOXPEN);
  dc.setRop2(ROP_NOT);
  dc.moveTo(x1, y1);
  if (line) {
    dc.lineTo(x2, y2);
  } else {
    dc.lineTo(x1, y2);
    dc.lineTo(x2, y2);
    dc.lineTo(x2, y1);
    dc.lineTo(x1, y1);
  }
  return true;
}

bool boxModeArmed() {
  return ZOOMINMODE == 1 || ZOOMOUTMODE == 1 || EDITSTOPMODE == 1 || ADDSTOPTMMODE == 1 ||
         EDITSTOPTMMODE == 1 || DELETESTOPTMMODE == 1 || EDITPNRMODE == 1 || EDITXFERMODE == 1 ||
         STOPMOVESTATE == 1 || PNRMOVESTATE == 2 || XFERPICKSTATE == 2;
}

// While the button is held only the box or line moves: the old one is inverted back, the new one
// inverted on. Only what was drawn is marked drawn, so the next paint never inverts a box that is
// not on the screen.
void paintRubber(Canvas& dc, bool line) {
  std::int32_t& drawn = line ? LINEDRAWN : BOXDRAWN;
  if (line) {
    MESSAGE = " Mouse Move Paint (Pan) " + corners(IBOX);
    WRITEMESSAGE();
  }
  if (drawn == 1)
    invertFigure(dc, IOLDBOX, line,
                 line ? " Problem with Mouse Move Paint ioldBox2 " : " Problem with Mouse Move Paint ioldBox 1 ");
  const bool shown =
      invertFigure(dc, IBOX, line, line ? " Problem with Mouse Move Paint iBox 2 " : " Problem with Mouse Move Paint iBox1 ");
  dc.setRop2(ROP_COPYPEN);
  for (int k = 0; k < 4; ++k) IOLDBOX[k] = IBOX[k];
  drawn = shown ? 1 : 0;
}

void scaleLabel(Canvas& dc, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                const std::string& text) {
  dc.setBkMode(BK_TRANSPARENT);
  dc.setTextColor({0, 0, 0});
  REPLACELABELFONT(dc, -11, 0);
  if (STRICTLYINSIDE(CLIENTRECT, l, t, r, b)) dc.drawText(l, t, r, b, text, TEXT_SINGLELINE | TEXT_NOCLIP);
}

}  // namespace

void DRAWGRID(Canvas& dc) {
  USE(dc, GRIDPEN);
  if (STREETLAYER.present && STREETLAYER.NLINK > 0) return;
  const ClientRect& r = CLIENTRECT;
  for (std::int32_t x = 0; x <= r.right; x += 20) {
    dc.moveTo(x, r.top);
    dc.lineTo(x, r.bottom);
  }
  dc.moveTo(1, r.top);
  dc.lineTo(1, r.bottom);
  for (std::int32_t y = 0; y <= r.bottom; y += 20) {
    dc.moveTo(r.left, y);
    dc.lineTo(r.right, y);
  }
  dc.moveTo(r.left, 1);
  dc.lineTo(r.right, 1);
}

void DRAWSCALEBAR(Canvas& dc) {
  const ClientRect& r = CLIENTRECT;
  if (!(r.right - r.left > 200 && MAPBOTTOM(r) - r.top > 100 && RULERLAYERON && MILES2XY > RULERLAYERSCALE)) return;
  const std::int32_t x0 = (r.left + r.right) / 2;
  // Round lengths: 1,000, 900, ... 200, 100, 90, ... 10, 9, ... 1, 0.9, ... 0.1 miles (N tenths).
  std::int32_t n = 0;
  for (std::int32_t k = 10000; k >= 1; --k) {
    if (k > 1000 && k % 1000 != 0) continue;
    if (k > 100 && k <= 1000 && k % 100 != 0) continue;
    if (k > 10 && k <= 100 && k % 10 != 0) continue;
    if (static_cast<float>(x0) + static_cast<float>(k) / 10.0f * MILES2XY < static_cast<float>(r.right - 50)) {
      n = k;
      break;
    }
  }
  if (n == 0) return;
  const std::int32_t y0 = r.bottom - 210, y1 = r.bottom - 205;
  const std::int32_t nseg = n > 1000 ? n / 1000 : n > 100 ? n / 100 : n > 10 ? n / 10 : n;
  const float miles = static_cast<float>(n) / 10.0f;
  for (std::int32_t i = 1; i <= nseg; ++i) {
    const std::int32_t xa = TRUNCPX(static_cast<float>(x0) + static_cast<float>(i - 1) / nseg * miles * MILES2XY);
    const std::int32_t xb = TRUNCPX(static_cast<float>(x0) + static_cast<float>(i) / nseg * miles * MILES2XY);
    USE(dc, SCALEBARPEN);
    USE(dc, i % 2 == 0 ? SCALEBARWHITEBRUSH : SCALEBARGREYBRUSH);
    dc.rectangle(xa, y0, xb + 5, y1);
    if (i == 1) scaleLabel(dc, xa - 15, y0 + 7, xa + 10, y0 + 20, fmt::F(0.0, 6, 1));
    const std::string value = fmt::F(miles * static_cast<float>(i) / static_cast<float>(nseg), 6, 1);
    if (i == nseg)
      scaleLabel(dc, xb - 15, y0 + 7, xb + 40, y0 + 20, value + " Miles ");
    else
      scaleLabel(dc, xb - 15, y0 + 7, xb + 10, y0 + 20, value);
  }
}

void MAPPAINT(Canvas& dc, const ClientRect& client, bool controlBar) {
  dc.setViewportOrg(0, CONTROLBARHEIGHT);
  CLIENTRECT = client;
  FIRSTPAINT();
  if (MOUSEDOWN == 1 && boxModeArmed()) {
    paintRubber(dc, false);
    return;
  }
  if (MOUSEDOWN == 1 && DRAGMODE == 1) {
    paintRubber(dc, true);
    return;
  }
  if (VIEWMILES[0] == 0 || VIEWMILES[1] == 0) DEFAULTVIEW();
  // An empty map area (a minimised window) keeps the scale and the history as they are.
  if (!FITSCALE(CLIENTRECT)) {
    DRAWGRID(dc);
    return;
  }
  RECORDVIEW();
  DRAWGRID(dc);
  if (!controlBar) return;
  USE(dc, LAYERPEN);
  if (INSIZEMOVE == 1) return;

  const LayerPens pens{MAPOBJ[ZONEPEN],     MAPOBJ[STREETA1PEN],    MAPOBJ[STREETA2PEN],
                       MAPOBJ[STREETA3PEN], MAPOBJ[STREETOTHERPEN], MAPOBJ[CENTROIDPEN]};
  DRAWLAYERS(dc, CLIENTRECT, pens);
  PREPAREOVERLAP(CLIENTRECT);
  DRAWHIGHLIGHTS(dc);
  DRAWPNRS(dc);
  DRAWTRANSFERS(dc);
  DRAWSTOPS(dc);
  DRAWSTREETNAMES(dc);
  DRAWSTOPNAMES(dc);
  if (SELGROUPTRIPNO >= 1 && SELGROUPTRIPNO <= MAXTRIPS) {
    DRAWTRIPPATH(dc);
    DRAWCANDIDATES(dc);
    DRAWTRIPTIMES(dc);
  }
  DRAWSCALEBAR(dc);
}

}  // namespace vm
