// Label boxes and the label overlap grid.
#include "map/labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/runtime.h"
#include "map/drawobjects.h"

namespace vm {

std::int32_t LABELLEFT, LABELRIGHT, LABELY1, LABELY2;
std::int16_t LABELNCHAR, LABELANGLE;
std::int16_t LABELCORNERX[5], LABELCORNERY[5];
std::int16_t LABELOFFMAP;
bool OVERLAPFOUND[3];
std::uint8_t OVERLAPMATRIX[OVERLAPNX + 1][OVERLAPNY + 1];
float OVERLAPSCALEX, OVERLAPSCALEY, OVERLAPMARGINX, OVERLAPMARGINY;

namespace {
void resetLabels() {
  LABELLEFT = LABELRIGHT = LABELY1 = LABELY2 = 0;
  LABELNCHAR = LABELANGLE = 0;
  std::memset(LABELCORNERX, 0, sizeof LABELCORNERX);
  std::memset(LABELCORNERY, 0, sizeof LABELCORNERY);
  LABELOFFMAP = 0;
  OVERLAPFOUND[0] = OVERLAPFOUND[1] = OVERLAPFOUND[2] = false;
  std::memset(OVERLAPMATRIX, 0, sizeof OVERLAPMATRIX);
  OVERLAPSCALEX = OVERLAPSCALEY = OVERLAPMARGINX = OVERLAPMARGINY = 0;
}
ResetHook hook(resetLabels);

// Truncation toward zero into a corner coordinate; a box computed far off the map saturates
// (and so stays off the map) instead of wrapping round onto it.
std::int16_t corner(float v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(v));
}

std::int32_t truncInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 1e9f) return 1000000000;
  if (v <= -1e9f) return -1000000000;
  return static_cast<std::int32_t>(v);
}

std::int16_t offMap(const ClientRect& rect) {
  for (int k = 1; k <= 4; ++k) {
    if (LABELCORNERX[k] <= rect.left || LABELCORNERX[k] >= rect.right) return 1;
    if (LABELCORNERY[k] < rect.top || LABELCORNERY[k] > rect.bottom - CONTROLBARHEIGHT) return 1;
  }
  return 0;
}

bool whichValid(std::int16_t which) { return which == 1 || which == 2; }
}  // namespace

void SETRECTRFROMANGLE_STARTXY(const ClientRect& rect) {
  const float w = static_cast<float>(LABELNCHAR * 6);
  const float a = static_cast<float>(std::abs(static_cast<int>(LABELANGLE))) / 1800.0f * 3.1415927f;
  const float c = std::cos(a), s = std::sin(a);
  const float x = static_cast<float>(LABELLEFT);
  auto& cx = LABELCORNERX;
  auto& cy = LABELCORNERY;
  if (LABELANGLE >= 0) {
    const float y = static_cast<float>(LABELY2);
    cx[1] = corner(x - 6.0f * c);
    cy[1] = corner(y + 6.0f * s);
    cx[2] = corner(cx[1] + w * c);
    cy[2] = corner(cy[1] - w * s);
    cx[3] = corner(cx[2] + 20.0f * s);
    cy[3] = corner(cy[2] + 20.0f * c);
    cx[4] = corner(cx[1] + 20.0f * s);
    cy[4] = corner(cy[1] + 20.0f * c);
  } else {
    const float y = static_cast<float>(LABELY1);
    cx[1] = corner(x - 6.0f * c);
    cy[1] = corner(y - 6.0f * s);
    cx[2] = corner(cx[1] + w * c);
    cy[2] = corner(cy[1] + w * s);
    cx[3] = corner(cx[2] - 20.0f * s);
    cy[3] = corner(cy[2] + 20.0f * c);
    cx[4] = corner(cx[1] - 20.0f * s);
    cy[4] = corner(cy[1] + 20.0f * c);
  }
  LABELOFFMAP = offMap(rect);
}

bool POINTINREGION(const std::int32_t* xs, const std::int32_t* ys, int n, std::int32_t px,
                   std::int32_t py) {
  // Winding number of the ray to the right; each edge covers the rows from its upper end up to,
  // not including, its lower end, and a crossing counts only strictly right of the pixel.
  int winding = 0;
  for (int i = 0; i < n; ++i) {
    const std::int64_t x0 = xs[i], y0 = ys[i];
    const std::int64_t x1 = xs[(i + 1) % n], y1 = ys[(i + 1) % n];
    if (y0 == y1) continue;
    const bool down = y0 < y1;
    const std::int64_t ylo = down ? y0 : y1, yhi = down ? y1 : y0;
    if (py < ylo || py >= yhi) continue;
    // The edge's x at row py is right of px when (xi - px) > 0, with xi = x0 + (py - y0)(x1 - x0)/(y1 - y0).
    const std::int64_t num = (x0 - px) * (y1 - y0) + (py - y0) * (x1 - x0);
    const bool right = (y1 - y0) > 0 ? num > 0 : num < 0;
    if (right) winding += down ? 1 : -1;
  }
  return winding != 0;
}

void OVERLAPANALYSIS(std::int16_t mode, std::int16_t which, const ClientRect& rect) {
  const bool flag = mode == 1 && whichValid(which);
  if (flag) OVERLAPFOUND[which] = true;
  LABELOFFMAP = offMap(rect);
  if (mode == 1 && LABELOFFMAP == 1) return;  // a box that leaves the map counts as overlapping

  const std::int32_t bottom = rect.bottom - CONTROLBARHEIGHT;
  std::int32_t xs[4], ys[4];
  for (int k = 0; k < 4; ++k) {
    xs[k] = std::clamp<std::int32_t>(LABELCORNERX[k + 1], rect.left, std::max(rect.left, rect.right));
    ys[k] = std::clamp<std::int32_t>(LABELCORNERY[k + 1], rect.top, std::max(rect.top, bottom));
  }
  if (flag) OVERLAPFOUND[which] = false;
  // Without a prepared grid (no paint yet) there is nothing to test or mark.
  if (!(OVERLAPSCALEX > 0) || !(OVERLAPSCALEY > 0)) return;

  // A test that cannot raise the flag, or another mode, changes nothing.
  if (mode == 1 ? !flag : mode != 2) return;
  // Outside the corners' bounds no cell is in the region: no edge covers a row below the lowest
  // corner or from the highest one on, nothing lies right of the rightmost corner, and left of the
  // leftmost one the crossings of the closed outline cancel.
  const std::int32_t xlo = std::min({xs[0], xs[1], xs[2], xs[3]}), xhi = std::max({xs[0], xs[1], xs[2], xs[3]});
  const std::int32_t ylo = std::min({ys[0], ys[1], ys[2], ys[3]}), yhi = std::max({ys[0], ys[1], ys[2], ys[3]});

  const float x1 = LABELCORNERX[1], x2 = LABELCORNERX[2];
  const float y1 = LABELCORNERY[1], y2 = LABELCORNERY[2];
  const int col0 = std::max(0, truncInt(std::min(x1, x2) * OVERLAPSCALEX - OVERLAPMARGINX));
  const int col1 = std::min(OVERLAPNX, truncInt(std::max(x1, x2) * OVERLAPSCALEX + OVERLAPMARGINX));
  const int row0 = std::max(0, truncInt(std::min(y1, y2) * OVERLAPSCALEY - OVERLAPMARGINY));
  const int row1 = std::min(OVERLAPNY, truncInt(std::max(y1, y2) * OVERLAPSCALEY + OVERLAPMARGINY));
  // A cell's pixel rises with its column and row, so the scan stops past the bounds.
  for (int i = col0; i <= col1; ++i) {
    const std::int32_t px = truncInt(static_cast<float>(i) / OVERLAPSCALEX);
    if (px < xlo) continue;
    if (px >= xhi) break;
    for (int j = row0; j <= row1; ++j) {
      const std::int32_t py = truncInt(static_cast<float>(j) / OVERLAPSCALEY);
      if (py < ylo) continue;
      if (py >= yhi) break;
      if (!POINTINREGION(xs, ys, 4, px, py)) continue;
      if (mode == 2) {
        OVERLAPMATRIX[i][j] = 1;
      } else if (OVERLAPMATRIX[i][j] == 1) {
        OVERLAPFOUND[which] = true;  // found: the rest cannot change the answer
        return;
      }
    }
  }
}

void PREPAREOVERLAP(const ClientRect& rect) {
  OVERLAPSCALEX = 300.0f / static_cast<float>(std::max(rect.right - rect.left, 1));
  OVERLAPSCALEY = 200.0f / static_cast<float>(std::max(rect.bottom - CONTROLBARHEIGHT - rect.top, 1));
  OVERLAPMARGINX = 1.0f / OVERLAPSCALEX + 1.0f;
  OVERLAPMARGINY = 1.0f / OVERLAPSCALEY + 1.0f;
  std::memset(OVERLAPMATRIX, 0, sizeof OVERLAPMATRIX);
}

}  // namespace vm
