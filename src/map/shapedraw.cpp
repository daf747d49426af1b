// Drawing a street or zone layer: links by class with clipped lines, intersection dots, street
// label candidates, zone centre markers and zone labels.
#include "map/shapedraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "map/geometry.h"
#include "map/labels.h"
#include "port/messages.h"
#include "map/drawobjects.h"
#include "map/view.h"

namespace vm {

Text<50> DRAWNAMELIST[MAXDRAWNAME + 1];
std::int32_t NDRAWNAME;
Text<20> DRAWNAME;
Text<3> DRAWCLASS;
bool SHAPEDRAWCULL = true;

namespace {
void resetDraw() {
  SHAPEDRAWCULL = true;
  // Only entries 1..NDRAWNAME are ever read, so only those are cleared (the whole list is 5 MB).
  const std::int32_t used = std::clamp(NDRAWNAME, std::int32_t{0}, MAXDRAWNAME);
  std::memset(static_cast<void*>(DRAWNAMELIST), 0, sizeof DRAWNAMELIST[0] * static_cast<std::size_t>(used + 1));
  NDRAWNAME = 0;
  DRAWNAME.clear();
  DRAWCLASS.clear();
}
ResetHook hook(resetDraw);

// Far-off points are held within +-2^30 pixels, where the clipping arithmetic stays sound.
std::int32_t toPixel(double v) {
  constexpr double LIMIT = 1073741824.0;
  if (!(v > -LIMIT)) return v != v ? 0 : -1073741824;
  if (v >= LIMIT) return 1073741824;
  return static_cast<std::int32_t>(v);
}

// The street class 1..4 of a link class: "A1", "A2", "A3", anything else.
int streetClass(const Text<3>& cls) {
  if (cls.c[0] == 'A') {
    if (cls.c[1] == '1') return 1;
    if (cls.c[1] == '2') return 2;
    if (cls.c[1] == '3') return 3;
  }
  return 4;
}

// Text up to its first NUL, blank-filled to the field's width.
template <std::size_t N>
void cutAtNul(Text<N>& out, const char* src, std::size_t n) {
  std::size_t k = 0;
  while (k < n && k < N && src[k] != '\0') ++k;
  out = std::string_view(src, k);
}

}  // namespace

bool LINKONMAP(const std::int32_t map[4], std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
  const std::int32_t a = std::min(x0, x1), b = std::max(x0, x1);
  const std::int32_t c = std::min(y0, y1), d = std::max(y0, y1);
  const std::int32_t L = map[0], R = map[1], T = map[2], B = map[3];
  const bool xs = (L <= a && b <= R) || (a < R && R <= b) || (a <= L && L < b);
  const bool ys = (T <= c && d <= B) || (c < T && T <= d) || (c <= B && B < d);
  return xs && ys;
}

std::int32_t MapProjection::x(float lon) const {
  const double d = LLSAME(clat, clon, clat, lon)
                       ? 0.0
                       : LL2DFROMTRIG(sinc, cosc, sinc, cosc, static_cast<double>(lon) - static_cast<double>(clon));
  return toPixel(lon > clon ? cx + d * scale : cx - d * scale);
}

std::int32_t MapProjection::y(float lat) const {
  const double a = lat;
  const double d = LLSAME(clat, clon, lat, clon) ? 0.0 : LL2DFROMTRIG(sinc, cosc, SINDEG(a), COSDEG(a), 0.0);
  return toPixel(lat > clat ? cy - d * scale : cy + d * scale);
}

MapProjection VIEWPROJECTION() {
  MapProjection p;
  p.clon = STREETCENTER[0];
  p.clat = STREETCENTER[1];
  p.sinc = SINDEG(p.clat);
  p.cosc = COSDEG(p.clat);
  p.cx = MAPCENTERXY[0];
  p.cy = MAPCENTERXY[1];
  p.scale = MILES2XY;
  return p;
}

LayerPens MAKELAYERPENS(Canvas& dc) {
  return {dc.createPen(PEN_SOLID, 4, {255, 255, 0}), dc.createPen(PEN_SOLID, 4, {255, 0, 0}),
          dc.createPen(PEN_SOLID, 3, {255, 192, 0}), dc.createPen(PEN_SOLID, 2, {0, 255, 0}),
          dc.createPen(PEN_SOLID, 1, {110, 110, 110}), dc.createPen(PEN_SOLID, 1, {0, 0, 0})};
}

namespace {

// The longitudes and latitudes beyond which a link box cannot be on the map. x(lon) rises with
// the longitude within 90 degrees of the centre and y(lat) falls with the latitude, except at
// exactly 0 (and within 1e-6 degrees of the centre), where the distance is taken as 0: there the
// projection gives the centre pixel. Values that small are neither probed nor culled. The bounds
// are sought a few pixels outside the map, so that rounding can never move a culled box onto it;
// beyond 100,000 pixels a mile (a view a few yards wide) the distances near the centre are too
// coarse for that, and every link is projected.
class ViewCull {
 public:
  ViewCull(const MapProjection& p, const std::int32_t map[4]) {
    const float clon = p.clon, clat = p.clat;
    if (!SHAPEDRAWCULL || !std::isfinite(clon) || !std::isfinite(clat) || clon == 0.0f || clat == 0.0f ||
        !(std::fabs(clat) < 90.0f) || !(map[0] < map[1]) || !(map[2] < map[3]) || !(p.scale > 0) || !(p.scale <= 1e5))
      return;
    lonA_ = clon - 90.0f;
    lonB_ = clon + 90.0f;
    auto fx = [&](float lon) { return static_cast<std::int64_t>(p.x(awayFromZero(lon))); };
    auto gy = [&](float lat) { return -static_cast<std::int64_t>(p.y(awayFromZero(lat))); };
    west_ = lowCut(fx, lonA_, lonB_, std::int64_t{map[0]} - MARGIN);
    east_ = highCut(fx, lonA_, lonB_, std::int64_t{map[1]} + MARGIN);
    south_ = lowCut(gy, -90.0f, 90.0f, -(std::int64_t{map[3]} + MARGIN));
    north_ = highCut(gy, -90.0f, 90.0f, -(std::int64_t{map[2]} - MARGIN));
    on_ = true;
  }
  // True only when LINKONMAP would answer false for the box.
  bool skip(const LLBox& b) const {
    if (!on_) return false;
    auto lonOk = [&](float v) { return v >= lonA_ && v <= lonB_ && !tiny(v); };
    auto latOk = [](float v) { return v >= -90.0f && v <= 90.0f && !tiny(v); };
    if (!(lonOk(b.minlon) && lonOk(b.maxlon) && latOk(b.minlat) && latOk(b.maxlat))) return false;
    if (!(b.minlon <= b.maxlon && b.minlat <= b.maxlat)) return false;
    return b.maxlon <= west_ || b.minlon >= east_ || b.maxlat <= south_ || b.minlat >= north_;
  }

 private:
  static constexpr std::int64_t MARGIN = 4;
  static constexpr float TINY = 1e-30f;
  static bool tiny(float v) { return std::fabs(v) < TINY; }
  static float awayFromZero(float v) { return !tiny(v) ? v : v > 0.0f ? TINY : -TINY; }
  // The largest probed value p of [a, b] with f(p) < t for a rising f (-infinity when none).
  template <class F>
  static float lowCut(F f, float a, float b, std::int64_t t) {
    if (!(f(a) < t)) return -std::numeric_limits<float>::infinity();
    if (f(b) < t) return b;
    for (int i = 0; i < 64; ++i) {
      const float mid = a + (b - a) * 0.5f;
      if (!(mid > a && mid < b)) break;
      (f(mid) < t ? a : b) = mid;
    }
    return a;
  }
  // The smallest probed value q of [a, b] with f(q) > t for a rising f (+infinity when none).
  template <class F>
  static float highCut(F f, float a, float b, std::int64_t t) {
    if (!(f(b) > t)) return std::numeric_limits<float>::infinity();
    if (f(a) > t) return a;
    for (int i = 0; i < 64; ++i) {
      const float mid = a + (b - a) * 0.5f;
      if (!(mid > a && mid < b)) break;
      (f(mid) > t ? b : a) = mid;
    }
    return b;
  }

  bool on_ = false;
  float lonA_ = 0, lonB_ = 0;
  float west_ = 0, east_ = 0, south_ = 0, north_ = 0;
};

// The pixels of the longitudes and latitudes met in one drawing, kept by their bits: neighbouring
// links share their ends, and a projection costs several trigonometric functions.
class PixelMemo {
 public:
  template <class F>
  std::int32_t get(float v, F project) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Slot& s = slots_[(bits * 2654435761u) >> (32 - BITS)];
    if (!s.used || s.bits != bits) s = {bits, project(v), true};
    return s.px;
  }

 private:
  static constexpr int BITS = 13;
  struct Slot {
    std::uint32_t bits = 0;
    std::int32_t px = 0;
    bool used = false;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << BITS);
};

struct Drawer {
  Canvas& dc;
  const ClientRect& rect;
  const LayerPens& pens;
  const ShapeLayer& layer;
  MapProjection proj;
  std::int32_t map[4];  // L, R, T, B
  ViewCull cull{proj, map};
  PixelMemo xs{}, ys{};
  std::int32_t X(float lon) { return xs.get(lon, [this](float v) { return proj.x(v); }); }
  std::int32_t Y(float lat) { return ys.get(lat, [this](float v) { return proj.y(v); }); }
  CanvasObject pen = 0;  // the pen this call last selected
  std::int32_t penX = -999, penY = -999;
  bool pointMessageShown = false;

  void usePen(CanvasObject p) {
    if (p != pen) {
      dc.select(p);
      pen = p;
    }
  }

  // One segment of a link, clipped; returns the clip code and the clipped piece in res.
  int segment(std::int32_t px, std::int32_t py, std::int32_t qx, std::int32_t qy, std::int32_t res[5]) {
    const std::int32_t seg[4] = {px, qx, py, qy};
    CLIPLINE(res, seg, map);
    if (res[4] == 1 || res[4] == 2) {
      if (penX != res[0] || penY != res[1]) {
        dc.moveTo(res[0], res[1]);
        penX = res[0];
        penY = res[1];
      }
      if (penX != res[2] || penY != res[3]) {
        dc.lineTo(res[2], res[3]);
        penX = res[2];
        penY = res[3];
      }
    }
    return res[4];
  }

  void addCandidate(std::int32_t k, const std::int32_t cand[4], float straight, float visible) {
    ++NDRAWNAME;
    cutAtNul(DRAWNAME, layer.LINKNAME[k].c, 20);
    cutAtNul(DRAWCLASS, layer.LINKCLASS[k].c, 3);
    const float priority = 99999.0f - std::max(straight, visible);
    std::string e = std::string(DRAWCLASS.raw()) + std::string(DRAWNAME.raw()) + fmt::F(priority, 7, 1) +
                    fmt::I(cand[0], 5) + fmt::I(cand[1], 5) + fmt::I(cand[2], 5) + fmt::I(cand[3], 5);
    // The region digit: the map in thirds across and down, "1" to "9" row by row.
    const std::int32_t sx = map[0] + map[1], sy = map[2] + map[3];
    const int col = cand[0] < sx / 3 ? 0 : (cand[0] < 2 * sx / 3 ? 1 : 2);
    const int row = cand[1] < sy / 3 ? 0 : (cand[1] < 2 * sy / 3 ? 1 : 2);
    e[2] = static_cast<char>('1' + row * 3 + col);
    DRAWNAMELIST[NDRAWNAME] = e;
  }

  CanvasObject passPen(int cls) const {
    return layer.zone() ? pens.ZONEPEN
                        : (cls == 1 ? pens.A1PEN : cls == 2 ? pens.A2PEN : cls == 3 ? pens.A3PEN : pens.OTHERPEN);
  }

  void link(std::int32_t k, int pass) {
    const bool zone = layer.zone();
    const int cls = pass;  // street class of a street pass
    usePen(passPen(pass));
    const float layerScale = zone ? TAZLAYERSCALE : STREETLAYERSCALE[cls - 1];
    if (!(MILES2XY > layerScale)) return;
    const LLBox& box = layer.LINKBOUND3[k];
    if (cull.skip(box)) return;
    const std::int32_t xmin = X(box.minlon), xmax = X(box.maxlon);
    const std::int32_t ymin = Y(box.minlat), ymax = Y(box.maxlat);
    if (!LINKONMAP(map, xmin, xmax, ymin, ymax)) return;

    // The ends usually are the box's bounds: their pixels are known already.
    const LLPoint& s = layer.LINKSTART[k];
    const LLPoint& t = layer.LINKEND[k];
    auto px = [&](float lon) { return lon == box.minlon ? xmin : lon == box.maxlon ? xmax : X(lon); };
    auto py = [&](float lat) { return lat == box.minlat ? ymin : lat == box.maxlat ? ymax : Y(lat); };
    const std::int32_t X1 = px(s.lon), Y1 = py(s.lat), X2 = px(t.lon), Y2 = py(t.lat);

    const bool measure = !zone && NDRAWNAME < MAXDRAWNAME && MILES2XY > STREETLABELSCALE[cls - 1];
    float straight = 0, visible = 0, longest = 0;
    std::int32_t cand[4] = {X1, Y1, X2, Y2};
    if (measure) straight = static_cast<float>(LL2D(s.lat, s.lon, t.lat, t.lon) * MILES2XY);

    const std::int32_t first = layer.NSHAPELOC1[k], last = layer.NSHAPELOC2[k];
    const bool interior = first != 0;
    std::int32_t res[5];
    std::int32_t ax = X1, ay = Y1;
    LLPoint a = s;
    auto step = [&](const LLPoint& q, std::int32_t qx, std::int32_t qy) {
      const int code = segment(ax, ay, qx, qy, res);
      if (measure && interior && (code == 1 || code == 2)) {
        const float m = static_cast<float>(LL2D(a.lat, a.lon, q.lat, q.lon) * MILES2XY);
        if (m > longest) {
          std::copy(res, res + 4, cand);
          longest = m;
        }
        visible += m;
      }
      ax = qx;
      ay = qy;
      a = q;
    };
    if (interior) {
      for (std::int32_t i = first; i <= last; ++i) {
        if (i < 1 || i > layer.MAXSHAPE || i > static_cast<std::int32_t>(layer.SHAPECOORDS.size())) {
          if (!pointMessageShown) {
            MESSAGE = "Shape point limit exceeded: " + fmt::I(i, 7) + fmt::I(layer.MAXSHAPE, 7);
            SHOWBOX(MESSAGE, "Information", MsgIcon::Information);
            pointMessageShown = true;
          }
          continue;
        }
        const LLPoint& q = layer.SHAPECOORDS[i - 1];
        step(q, X(q.lon), Y(q.lat));
      }
    }
    step(t, X2, Y2);

    if (zone) return;
    if (MILES2XY > INTERSECTIONLAYERSCALE && INTERSECTIONLAYERON) {
      static constexpr std::int32_t DOTSIZE[4] = {0, 3, 3, 2};
      const std::int32_t r = DOTSIZE[pass - 1];
      dc.ellipse(X1 - r, Y1 - r, X1 + r, Y1 + r);
      dc.ellipse(X2 - r, Y2 - r, X2 + r, Y2 + r);
      dc.moveTo(X2, Y2);
      penX = X2;
      penY = Y2;
    }
    auto inClient = [&](std::int32_t x, std::int32_t y) {
      return rect.left < x && x < rect.right && rect.top < y && y < rect.bottom;
    };
    if (NDRAWNAME < MAXDRAWNAME && MILES2XY > STREETLABELSCALE[cls - 1] && STREETLABELON[cls - 1] &&
        STREETLAYERON[cls - 1] && inClient(cand[0], cand[1]) && inClient(cand[2], cand[3]))
      addCandidate(k, cand, straight, visible);
  }

  void zoneRecords() {
    if (!(CENTROIDLAYERON && MILES2XY > CENTROIDLAYERSCALE)) return;
    bool fontMade = false;
    for (std::int32_t r = 0; r < layer.NREC && r < static_cast<std::int32_t>(layer.LINKBOUND2.size()); ++r) {
      const LLBox& box = layer.LINKBOUND2[r];
      if (box.empty()) continue;  // a record without points has no place on the map
      const float xll = (box.minlon + box.maxlon) * 0.5f;
      const float yll = (box.minlat + box.maxlat) * 0.5f;
      const std::int32_t XC = proj.x(xll), YC = proj.y(yll);
      if (map[0] <= XC && XC <= map[1] && map[2] <= YC && YC <= map[3]) {
        for (CanvasObject p : {pens.ZONEPEN, pens.BLACKPEN}) {
          usePen(p);
          dc.moveTo(XC - 3, YC - 3);
          dc.lineTo(XC + 3, YC + 3);
          dc.moveTo(XC - 3, YC + 3);
          dc.lineTo(XC + 3, YC - 3);
        }
        usePen(pens.ZONEPEN);
      }
      if (!(MILES2XY > CENTROIDLABELSCALE && CENTROIDLABELON)) continue;
      usePen(pens.BLACKPEN);
      LABELANGLE = 0;
      if (!fontMade) {
        FontSpec f = LABELFONTTEMPLATE;
        f.height = -10;
        f.escapement = f.orientation = LABELANGLE;
        const CanvasObject font = dc.createFont(f);
        dc.select(font);
        if (LABELFONT != 0) dc.deleteObject(LABELFONT);
        LABELFONT = font;
        fontMade = true;
      }
      const std::string_view full = TRIM(layer.RECNAME[r].raw());
      const std::int32_t n = static_cast<std::int32_t>(full.size());
      std::string text(full.substr(std::min(full.find_first_not_of(' '), full.size())));
      if (text.size() > 29) text.resize(29);
      LABELLEFT = XC - 3 * n - 2;
      LABELY1 = YC + 8;
      LABELRIGHT = LABELLEFT + 6 * n + 2;
      LABELY2 = LABELY1 + LABELHEIGHT + 3;
      if (!(rect.left < LABELLEFT && LABELRIGHT < rect.right && rect.top < LABELY1 && LABELY2 < rect.bottom))
        continue;
      auto c16 = [](std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); };
      LABELCORNERX[1] = c16(LABELLEFT);  LABELCORNERY[1] = c16(LABELY2);
      LABELCORNERX[2] = c16(LABELRIGHT); LABELCORNERY[2] = c16(LABELY2);
      LABELCORNERX[3] = c16(LABELRIGHT); LABELCORNERY[3] = c16(LABELY1);
      LABELCORNERX[4] = c16(LABELLEFT);  LABELCORNERY[4] = c16(LABELY1);
      OVERLAPANALYSIS(1, 1, rect);
      if (OVERLAPFOUND[1]) continue;
      usePen(pens.BLACKPEN);
      dc.moveTo(LABELLEFT, LABELY2);
      dc.lineTo(LABELRIGHT, LABELY2);
      dc.lineTo(LABELRIGHT, LABELY1);
      dc.lineTo(LABELLEFT, LABELY1);
      dc.lineTo(LABELLEFT, LABELY2);
      dc.drawText(LABELLEFT, LABELY2, LABELRIGHT, LABELY1, text, TEXT_SINGLELINE | TEXT_VCENTER | TEXT_CENTER);
      OVERLAPANALYSIS(2, 1, rect);
      usePen(pens.ZONEPEN);
    }
  }
};
}  // namespace

void SHAPEDRAW(Canvas& dc, const ClientRect& rect, const LayerPens& pens, const std::int32_t linkRange[2],
               const ShapeLayer& layer) {
  NDRAWNAME = 0;
  Drawer d{dc, rect, pens, layer, VIEWPROJECTION(), {rect.left, rect.right, rect.top, rect.bottom - CONTROLBARHEIGHT}};
  const bool zone = layer.zone();
  const std::int32_t first = std::max(linkRange[0], 1);
  const std::int32_t last = std::min({linkRange[1], layer.NLINK, static_cast<std::int32_t>(layer.LINKSTART.size())});
  const int passes = zone ? 1 : 4;
  // One scan sorts the links into their passes (street class, or the one pass of a zone layer),
  // leaving out those the view cannot show; each pass then draws its links in link order. A pass
  // selects its pen at its first link, drawn or not.
  static std::vector<std::int32_t> shown[4];
  bool any[4] = {false, false, false, false};
  for (auto& v : shown) v.clear();
  for (std::int32_t k = first; k <= last; ++k) {
    const int p = zone ? 0 : streetClass(layer.LINKCLASS[k - 1]) - 1;
    any[p] = true;
    if (!d.cull.skip(layer.LINKBOUND3[k - 1])) shown[p].push_back(k - 1);
  }
  for (int pass = 1; pass <= passes; ++pass) {
    if (zone ? !TAZLAYERON : !STREETLAYERON[pass - 1]) continue;
    d.penX = d.penY = -999;
    if (any[pass - 1]) d.usePen(d.passPen(pass));
    for (std::int32_t k : shown[pass - 1]) d.link(k, pass);
  }
  if (zone) d.zoneRecords();
}

void DRAWLAYERS(Canvas& dc, const ClientRect& rect, const LayerPens& pens) {
  const std::int32_t all[2] = {-1, 1000000000};  // every link
  if (ZONELAYER.present) SHAPEDRAW(dc, rect, pens, all, ZONELAYER);
  if (STREETLAYER.present) SHAPEDRAW(dc, rect, pens, all, STREETLAYER);
}

}  // namespace vm
