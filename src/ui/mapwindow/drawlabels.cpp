// Paint phases of the names: street names and route shields along the street layer, then the
// stop labels; both avoid the labels already placed in the overlap grid.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "map/drawobjects.h"
#include "map/labels.h"
#include "map/shapedraw.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/paint.h"

namespace vm {

// Count of street names accepted in the current pass of DRAWSTREETNAMES, which sets it back to 0
// at its start. It is raised before the limit is tested, so it reads 501 when the limit ended the
// pass.
std::int32_t NDRAWNAME2;

namespace {
ResetHook hook([] { NDRAWNAME2 = 0; });

constexpr Rgb kDark{1, 1, 1};  // the colour value 0x01010101, drawn as black
constexpr float kPi = 3.1415927f;

std::int32_t half(std::int32_t v) { return v / 2; }

// A whole number read from a fixed field with blanks ignored; a field that is not one reads as 0
// (an all-blank field as well), and the value is taken without its sign and up to 999.
std::int32_t routeNumber(std::string_view field) {
  // Blanks and NULs are dropped wherever they stand, so digits split by a blank join up: "-95"
  // gives 95 and " 10 1" gives 101.
  std::string t;
  for (char ch : field)
    if (ch != ' ' && ch != '\0') t += ch;
  std::size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  // At most six digits go on to the conversion, which keeps std::stoi within range; a sign alone
  // also ends here.
  if (k == t.size() || t.size() - k > 6) return 0;
  for (std::size_t j = k; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return 0;
  std::int32_t v = std::abs(std::stoi(t));
  return v > 999 ? 0 : v;
}

std::int32_t field5(const char* c) {
  // Reads exactly five characters, since the fields of a list entry adjoin without a terminator: "
  // 412" gives 412. A field with any unreadable character counts as 0.
  std::string_view f(c, 5);
  std::string t;
  for (char ch : f)
    if (ch != ' ') t += ch;
  if (t.empty()) return 0;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  return *end == '\0' ? static_cast<std::int32_t>(v) : 0;
}

struct ShieldShape {
  int n;
  const std::int8_t (*pts)[2];
};
// The outlines are points on a grid 22 units wide with y growing downward. The interstate crown
// lies above y = 0 and the body below it, so the two polygons meet along that line.
constexpr std::int8_t kIBody[21][2] = {{1, 0}, {21, 0}, {22, 2}, {22, 5}, {21, 8}, {20, 10}, {19, 12},
                                       {18, 13}, {17, 14}, {16, 15}, {14, 16}, {11, 17}, {8, 16}, {6, 15},
                                       {5, 14}, {4, 13}, {3, 12}, {2, 10}, {1, 8}, {0, 5}, {0, 2}};
constexpr std::int8_t kICrown[13][2] = {{1, 0}, {21, 0}, {21, -1}, {20, -3}, {19, -5}, {17, -4}, {13, -4},
                                        {11, -5}, {9, -4}, {5, -4}, {3, -5}, {2, -3}, {1, -1}};
constexpr std::int8_t kUS[34][2] = {{0, 0}, {5, -5}, {6, -4}, {8, -3}, {10, -4}, {11, -5}, {12, -4},
                                    {14, -3}, {16, -2}, {17, -5}, {22, 0}, {21, 1}, {20, 3}, {20, 5},
                                    {21, 7}, {22, 9}, {22, 10}, {21, 12}, {20, 14}, {18, 15}, {15, 15},
                                    {13, 16}, {11, 18}, {9, 16}, {7, 15}, {4, 15}, {2, 14}, {1, 12},
                                    {0, 10}, {0, 9}, {1, 7}, {2, 5}, {2, 4}, {1, 1}};
constexpr std::int8_t kState[16][2] = {{0, 6}, {1, 1}, {4, -2}, {7, -4}, {11, -5}, {16, -4}, {19, -2}, {21, 1},
                                       {22, 6}, {21, 11}, {19, 14}, {16, 16}, {11, 17}, {7, 16}, {4, 14}, {1, 11}};

enum class Shield { I, US, State };

struct Placement {
  std::int32_t x, y;
  float sx, sy;
  CanvasPoint at(int kx, int ky) const {
    // The offset is scaled and made whole before the position is added, so a shield keeps the same
    // pixel shape wherever it lies. At scale 1.1 the right edge, 22, lands 24 pixels from x.
    return {x + TRUNCPX(sx * static_cast<float>(kx)), y + TRUNCPX(sy * static_cast<float>(ky))};
  }
};

void drawShape(Canvas& dc, const Placement& pl, const std::int8_t (*pts)[2], int n) {
  // Holds the largest outline, the 34 points of kUS; a table of more than 40 points needs a larger
  // array.
  CanvasPoint v[40];
  for (int k = 0; k < n; ++k) v[k] = pl.at(pts[k][0], pts[k][1]);
  dc.polygon(v, n);
}

// One street-label candidate being placed.
struct Candidate {
  std::int32_t X1, Y1, X2, Y2;
  char name[21];      // DRAWNAME, 20 characters
  bool shieldDrawn = false;
  std::int16_t boxX[5], boxY[5];  // SHIELDBOX
};

// Draws the shield of route number n on the candidate's footprint when its box is free.
void shield(Canvas& dc, Candidate& c, Shield kind, std::int32_t n) {
  std::string digits = std::to_string(n);
  // The route number replaces the street name, ended by a NUL inside the 20 characters. This
  // happens even when no shield gets drawn, so the caller must not draw the text in that case.
  std::memset(c.name, ' ', 20);
  std::memcpy(c.name, digits.data(), digits.size());
  c.name[digits.size()] = '\0';
  const std::int32_t w = n < 100 ? 22 : 30;
  // The footprint shrinks to a level strip about the middle of the segment: X 100 to 160 with a
  // two-digit number becomes 119 to 141. Equal Y values make the caller's angle come out as 0.
  c.X1 = half(c.X1 + c.X2) - half(w);
  c.X2 = c.X1 + w;
  c.Y1 = c.Y2 = half(c.Y1 + c.Y2);
  const bool wide = n >= 100;
  int dx = 0, dy = 0;
  switch (kind) {
    case Shield::I: dx = wide ? -2 : -3; break;
    case Shield::US: dx = wide ? -1 : -2; break;
    case Shield::State: dx = wide ? -2 : -4; dy = 1; break;
  }
  const Placement pl{c.X1 + dx, c.Y1 + dy, wide ? 1.4f : 1.1f, 1.1f};
  const CanvasPoint p1 = pl.at(0, -5), p2 = pl.at(0, 17), p3 = pl.at(22, 17), p4 = pl.at(22, -5);
  const CanvasPoint box[4] = {p1, p2, p3, p4};
  for (int k = 0; k < 4; ++k) {
    // The corners go to the shared label corners for the overlap test and to the candidate as a
    // copy, because the shared ones are used again for the number's own label before the shield's
    // place is entered.
    c.boxX[k + 1] = LABELCORNERX[k + 1] = static_cast<std::int16_t>(std::clamp(box[k].x, -32768, 32767));
    c.boxY[k + 1] = LABELCORNERY[k + 1] = static_cast<std::int16_t>(std::clamp(box[k].y, -32768, 32767));
  }
  OVERLAPANALYSIS(1, 2, CLIENTRECT);
  // Leaving here keeps shieldDrawn false, which makes the caller drop the number as well.
  if (OVERLAPFOUND[2] || LABELOFFMAP == 1) return;
  if (kind == Shield::I) {
    USE(dc, SHIELDWHITEPEN);
    USE(dc, SHIELDBLUEBRUSH);
    drawShape(dc, pl, kIBody, 21);
    USE(dc, SHIELDWHITEPEN);
    USE(dc, SHIELDREDBRUSH);
    drawShape(dc, pl, kICrown, 13);
  } else {
    USE(dc, SHIELDBLACKPEN);
    USE(dc, SHIELDWHITEBRUSH);
    if (kind == Shield::US)
      drawShape(dc, pl, kUS, 34);
    else
      drawShape(dc, pl, kState, 16);
  }
  c.shieldDrawn = true;
}

std::string_view leftAdjusted(const char* name) {
  std::string_view v(name, 20);
  std::size_t k = 0;
  while (k < v.size() && v[k] == ' ') ++k;
  return v.substr(k);
}

}  // namespace

// Works through the sorted name list, turning each entry into a candidate, trying a shield, then
// placing the text. A name or shield that is drawn is entered in the overlap grid at once, so
// earlier entries take precedence over later ones.
void DRAWSTREETNAMES(Canvas& dc) {
  const ClientRect& r = CLIENTRECT;
  dc.setBkMode(BK_TRANSPARENT);
  dc.setTextColor(kDark);
  USE(dc, STREETNAMEPEN);
  // Sorting on all 50 characters brings entries with the same leading characters and name
  // together, which the comparison with the last drawn name relies on.
  if (NDRAWNAME >= 1 && NDRAWNAME <= MAXDRAWNAME)
    std::sort(&DRAWNAMELIST[1], &DRAWNAMELIST[1] + NDRAWNAME,
              [](const Text<50>& a, const Text<50>& b) { return std::memcmp(a.c, b.c, 50) < 0; });
  char last[20];
  std::memset(last, ' ', 20);
  NDRAWNAME2 = 0;
  const std::int32_t count = NDRAWNAME;
  for (std::int32_t k = 1; k <= count; ++k) {
    const char* e = DRAWNAMELIST[k].c;
    // Only a name that was accepted is stored in last, so when one segment of a street has no
    // room, the next segment of the same name still gets its try.
    if (k > 1 && std::memcmp(e + 3, last, 20) == 0) continue;
    Candidate c;
    c.X1 = field5(e + 30);
    c.Y1 = field5(e + 35);
    c.X2 = field5(e + 40);
    c.Y2 = field5(e + 45);
    // A segment under 6 pixels in both directions is too short to carry a name.
    if (std::abs(c.X2 - c.X1) < 6 && std::abs(c.Y2 - c.Y1) < 6) continue;
    char asRead[20];
    std::memcpy(asRead, e + 3, 20);
    OVERLAPFOUND[2] = false;
    // This value marks that no shield box has been stored for the candidate.
    c.boxX[1] = c.boxX[2] = -767;
    std::memset(c.name, ' ', 20);
    c.name[20] = '\0';
    // These names keep all 20 characters: after five blanks only two characters would remain
    // behind the 13 of "STATE HIGHWAY", too few for a longer route number.
    if (std::memcmp(asRead, "STATE HIGHWAY", 13) == 0) {
      std::memcpy(c.name, asRead, 20);
    } else {
      std::memcpy(c.name + 5, asRead, 15);  // five blanks in front: the name keeps 15 characters
    }
    const char cls1 = e[1];

    std::int32_t ishield = 0, usshield = 0;
    std::string temp(leftAdjusted(c.name));
    temp.resize(20, ' ');
    // Both the letter and the class are needed, and the rest must be a number: "I-95" gives 95,
    // while a name such as "INDIANA AVE" gives 0 and stays plain text.
    if (temp[0] == 'I' && cls1 == '1') ishield = routeNumber(std::string_view(temp).substr(1, 19));
    if (ishield >= 1) shield(dc, c, Shield::I, ishield);
    // The name is read again because an interstate shield has replaced it with digits; it then
    // matches neither prefix below, so a candidate gets one kind of shield at most.
    temp = std::string(leftAdjusted(c.name));
    temp.resize(20, ' ');
    Shield kind = Shield::US;
    if (temp.compare(0, 10, "US HIGHWAY") == 0) {
      usshield = routeNumber(std::string_view(temp).substr(10, 10));
    } else if (temp.compare(0, 13, "STATE HIGHWAY") == 0) {
      usshield = routeNumber(std::string_view(temp).substr(13, 7));
      kind = Shield::State;
    }
    if (usshield >= 1) shield(dc, c, kind, usshield);

    std::int32_t angle;
    // The angle is in tenths of a degree, negated because y grows downward: a segment falling to
    // the right by 100 in 100 pixels gives about -450. Vertical segments are taken first, as their
    // slope would divide by zero.
    if (c.X1 == c.X2)
      angle = -900;
    else if (c.Y1 == c.Y2)
      angle = 0;
    else
      angle = TRUNCPX(std::atan(static_cast<float>(c.Y1 - c.Y2) / static_cast<float>(c.X1 - c.X2)) * 180.0f / kPi * -10.0f);
    LABELANGLE = static_cast<std::int16_t>(angle);
    const float a = static_cast<float>(angle) / 1800.0f * kPi;
    // For a route number the count stops at the NUL and includes it, so "95" gives 3; the NUL is
    // cut from the drawn text further down.
    std::int32_t L = 20;
    while (L > 0 && c.name[L - 1] == ' ') --L;
    const std::int32_t dxL = TRUNCPX(L * std::cos(a)), dyL = TRUNCPX(L * std::sin(a));
    const std::int32_t px = TRUNCPX(std::cos(a - kPi / 2)), py = TRUNCPX(std::sin(a - kPi / 2));
    const LabelRect rect = LABELLINE(c.X1, c.Y1, c.X2, c.Y2, angle, dxL, dyL, px, py);
    const std::int32_t lx1 = LABELLEFT, lx2 = LABELRIGHT, ly1 = LABELY1, ly2 = LABELY2, rt = rect.t, rb = rect.b;
    std::int32_t height = -11;
    if (ishield >= 1) {
      dc.setTextColor({255, 255, 255});
      height = -12;
    } else if (usshield >= 1) {
      dc.setTextColor(kDark);
      height = -12;
    } else {
      dc.setTextColor({70, 70, 70});
    }
    LABELNCHAR = static_cast<std::int16_t>(L);
    std::string text(TRIMBOTH(std::string_view(c.name, 20)));
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    const std::int32_t route = ishield >= 1 ? ishield : usshield;
    // A leading blank moves a single digit toward the middle of the shield, which is as wide as
    // for two digits.
    if (route >= 1 && route < 10) text = " " + text;

    if (!(lx1 > r.left && lx2 > r.left && lx1 < r.right && lx2 < r.right && ly2 > r.top && ly1 < MAPBOTTOM(r))) continue;
    SETRECTRFROMANGLE_STARTXY(r);
    // A candidate whose shield is already on the canvas goes on, so that its number can follow.
    if (LABELOFFMAP == 1 && !c.shieldDrawn) continue;
    OVERLAPANALYSIS(1, 1, r);
    // A route number is never drawn without its shield.
    const bool blocked = OVERLAPFOUND[1] || (route >= 1 && !c.shieldDrawn);
    // A drawn shield overrides the overlap result for the text, since its own box was tested
    // before it was drawn.
    if (c.shieldDrawn || !blocked) {
      if (++NDRAWNAME2 > 500) break;  // the phase ends, still leaving the colour below
      std::string shown(c.name, 20);
      for (char& ch : shown)
        if (ch == '\0') ch = ' ';
      WRITELINE(UNIT_REPORT, " ndrawname2=" + fmt::I(NDRAWNAME2, 6) + ">" + shown + "<");
      if (!REPLACELABELFONT(dc, height, angle))
        WRITELINE(UNIT_REPORT, "Street Font Creation Error" + fmt::I(angle, 10) + fmt::I(height, 10));
      if (lx1 > r.left && lx2 < r.right && rt > r.top && rb < MAPBOTTOM(r))
        dc.drawText(lx1, rt, lx2, rb, text, TEXT_SINGLELINE | TEXT_NOCLIP);
      // The name as read from the list is kept, not c.name, which may be shifted by five blanks or
      // replaced by a route number.
      std::memcpy(last, asRead, 20);
      OVERLAPANALYSIS(2, 1, r);
    }
    if (c.shieldDrawn) {
      // The shield's corners are put back so that its whole box, not just the number's, is entered
      // in the grid.
      for (int q = 1; q <= 4; ++q) {
        LABELCORNERX[q] = c.boxX[q];
        LABELCORNERY[q] = c.boxY[q];
      }
      if (c.boxX[1] != -767) OVERLAPANALYSIS(2, 1, r);
    }
  }
  dc.setTextColor(kDark);
}

// The label of a stop: "id : name", cut to 30 characters.
std::string STOPLABELTEXT(const StopRec& s) {
  std::string t = std::string(TRIMBOTH(s.stop_id.raw())) + " : " + std::string(TRIMBOTH(s.stop_name.raw()));
  // The cut can fall just after a blank, so the result is trimmed again; the box width is computed
  // from the final length.
  if (t.size() > 30) t.resize(30);
  return std::string(TRIM(t));
}

// Must run after the street names, whose places it avoids, because it empties the overlap grid at
// its end.
void DRAWSTOPNAMES(Canvas& dc) {
  const ClientRect& r = CLIENTRECT;
  if (MILES2XY > STOPLABELSCALE && STOPLABELON && STOPLAYERON) {
    USE(dc, STOPNAMEPEN);
    LABELANGLE = 0;
    REPLACELABELFONT(dc, -10, 0);
    const MapProjection p = VIEWPROJECTION();
    const RECNO n = NSTOP;
    for (RECNO i = 1; i <= n; ++i) {
      const StopRec& s = STOP[i];
      if (!HASPOSITION(s.stop_lat, s.stop_lon)) continue;
      const std::int32_t x = p.x(static_cast<float>(s.stop_lon)), y = p.y(static_cast<float>(s.stop_lat));
      // Cheap rejection first: the box starts 5 pixels right of the stop and is 10 high.
      if (x + 5 <= r.left || x + 5 >= r.right || y - 5 <= r.top || y + 5 >= r.bottom) continue;
      const std::string label = STOPLABELTEXT(s);
      const std::int32_t nch = static_cast<std::int32_t>(label.size());
      // Six pixels are allowed per character: a stop at x = 200 with a 12-character label gets a
      // box from 205 to 277. Stops near the right edge whose box would cross it get no label.
      const std::int32_t left = x + 5, right = x + 5 + 6 * nch;
      if (!(right > r.left && right < r.right)) continue;
      LABELCORNERX[1] = LABELCORNERX[4] = static_cast<std::int16_t>(left);
      LABELCORNERX[2] = LABELCORNERX[3] = static_cast<std::int16_t>(right);
      LABELCORNERY[1] = LABELCORNERY[2] = static_cast<std::int16_t>(y + 5);
      LABELCORNERY[3] = LABELCORNERY[4] = static_cast<std::int16_t>(y - 5);
      OVERLAPANALYSIS(1, 1, r);
      if (OVERLAPFOUND[1]) continue;
      // The earlier check used the bottom of the client area; this one drops boxes that begin at
      // or below the bottom of the map.
      if (!(y - 5 < MAPBOTTOM(r))) continue;
      dc.moveTo(left, y + 5);
      dc.lineTo(right, y + 5);
      dc.lineTo(right, y - 5);
      dc.lineTo(left, y - 5);
      dc.lineTo(left, y + 5);
      dc.drawText(left, y - 5, right, y + 5, label, TEXT_CENTER | TEXT_VCENTER | TEXT_SINGLELINE);
      OVERLAPANALYSIS(2, 1, r);
    }
  }
  // These two steps run even when stop labels are switched off, so the background mode is restored
  // and the next paint does not meet places taken in this one.
  dc.setBkMode(BK_OPAQUE);
  std::memset(OVERLAPMATRIX, 0, sizeof OVERLAPMATRIX);
}

}  // namespace vm
