// Distances in miles on a sphere, moving a point by a distance, and clipping a segment to the map.
#include "map/geometry.h"

#include <algorithm>
#include <cmath>

namespace vm {
namespace {
// The constants are single-precision literals whose values are widened wherever they are used.
constexpr double EARTHRADIUS = static_cast<double>(3958.762f);
constexpr double PI_LL2D = static_cast<double>(3.14159f);
constexpr double PI_LL2D8 = static_cast<double>(3.1415925f);
constexpr double DEGPERRAD = static_cast<double>(57.295784f);
constexpr double RAD = 3.14159265358979323846 / 180.0;

// The arc-cosine in degrees of a value clamped to [-1, 1]: rounding can push a cosine sum a hair
// past 1 for points just beyond the same-point tolerance, and that must not become NaN.
double acosDeg(double x) {
  if (!(x >= -1.0)) x = -1.0;  // also catches NaN
  if (x > 1.0) x = 1.0;
  return std::acos(x) / RAD;
}

// Truncation toward zero that saturates instead of overflowing (segments may come from callers
// whose coordinates lie near the ends of the integer range).
std::int32_t truncSat(float v) {
  if (!(v > -2147483520.0f)) return v != v ? 0 : -2147483520;
  if (v >= 2147483520.0f) return 2147483520;
  return static_cast<std::int32_t>(v);
}
}  // namespace

double SINDEG(double deg) { return std::sin(deg * RAD); }
double COSDEG(double deg) { return std::cos(deg * RAD); }

bool LLSAME(const float& lat1, const float& lon1, const float& lat2, const float& lon2) {
  float d = std::fabs(lat1 - lat2) + std::fabs(lon1 - lon2);
  if (d <= 1e-6f) return true;
  float p = lat1 * lat2;
  p = p * lon1;
  p = p * lon2;
  return std::fabs(p) <= 0.0f;
}

double LL2DFROMTRIG(double sinLat1, double cosLat1, double sinLat2, double cosLat2, double dLonDeg) {
  double x = sinLat1 * sinLat2 + cosLat1 * cosLat2 * COSDEG(dLonDeg);
  double g = acosDeg(x);
  return g / 360.0 * 2.0 * PI_LL2D * EARTHRADIUS;
}

double LL2D(const float& lat1, const float& lon1, const float& lat2, const float& lon2) {
  if (LLSAME(lat1, lon1, lat2, lon2)) return 0.0;
  double a1 = lat1, a2 = lat2;
  return LL2DFROMTRIG(SINDEG(a1), COSDEG(a1), SINDEG(a2), COSDEG(a2),
                      static_cast<double>(lon2) - static_cast<double>(lon1));
}

double LL2D8(const double& lat1, const double& lon1, const double& lat2, const double& lon2) {
  float f1 = static_cast<float>(lat1), g1 = static_cast<float>(lon1);
  float f2 = static_cast<float>(lat2), g2 = static_cast<float>(lon2);
  if (LLSAME(f1, g1, f2, g2)) return 0.0;
  double x = SINDEG(lat1) * SINDEG(lat2) + COSDEG(lat1) * COSDEG(lat2) * COSDEG(lon2 - lon1);
  return acosDeg(x) / 360.0 * 2.0 * PI_LL2D8 * EARTHRADIUS;
}

double DISTTOLAT(const float& lat, const float& /*lon*/, const float& miles) {
  return static_cast<double>(lat) + static_cast<double>(miles) / EARTHRADIUS * DEGPERRAD;
}

double DISTTOLONG(const float& lat, const float& lon, const float& miles) {
  int sign = miles < 0 ? -1 : (miles > 0 ? 1 : 0);
  if (sign == 0) return lon;
  double la = lat;
  double c = COSDEG(static_cast<double>(miles) / EARTHRADIUS * DEGPERRAD);
  double cos2 = COSDEG(la) * COSDEG(la);
  // At a pole every longitude is the same point: the longitude stays.
  if (cos2 < 1e-12) return lon;
  return static_cast<double>(lon) + sign * acosDeg((c - SINDEG(la) * SINDEG(la)) / cos2);
}

float AVERAGE(const std::int32_t& i, const std::int32_t& j) {
  return (static_cast<float>(i) + static_cast<float>(j)) * 0.5f;
}

void CLIPLINE(std::int32_t result[5], const std::int32_t segment[4], const std::int32_t rect[4]) {
  for (int k = 0; k < 5; ++k) result[k] = 0;
  const std::int32_t p0x = segment[0], p1x = segment[1], p0y = segment[2], p1y = segment[3];
  const std::int32_t xmin = rect[0], xmax = rect[1], ymin = rect[2], ymax = rect[3];
  auto inside = [&](std::int32_t x, std::int32_t y) {
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
  };
  bool in0 = inside(p0x, p0y), in1 = inside(p1x, p1y);
  if (in0 && in1) {
    result[0] = p0x; result[1] = p0y; result[2] = p1x; result[3] = p1y; result[4] = 1;
    return;
  }
  // The edges top, right, bottom, left, each from its first corner to its second.
  const std::int32_t edges[4][4] = {{xmin, ymin, xmax, ymin},
                                    {xmax, ymin, xmax, ymax},
                                    {xmax, ymax, xmin, ymax},
                                    {xmin, ymax, xmin, ymin}};
  float nearest = 0.0f, farthest = -1.0f;
  bool any = false;
  const float dx = static_cast<float>(p1x) - static_cast<float>(p0x);
  const float dy = static_cast<float>(p1y) - static_cast<float>(p0y);
  for (const auto& e : edges) {
    const float ex = static_cast<float>(e[2]) - static_cast<float>(e[0]);
    const float ey = static_cast<float>(e[3]) - static_cast<float>(e[1]);
    const float den = dx * ey - ex * dy;
    if (den == 0.0f) continue;
    const float oy = static_cast<float>(p0y) - static_cast<float>(e[1]);
    const float ox = static_cast<float>(p0x) - static_cast<float>(e[0]);
    const float s = (dx * oy - dy * ox) / den;
    const float t = (ex * oy - ey * ox) / den;
    if (!(s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)) continue;
    const float fx = static_cast<float>(p0x) + t * dx + 0.5f;
    const float fy = static_cast<float>(p0y) + t * dy + 0.5f;
    const std::int32_t ix = truncSat(fx), iy = truncSat(fy);
    if (ix < std::min(p0x, p1x) || ix > std::max(p0x, p1x) || iy < std::min(p0y, p1y) ||
        iy > std::max(p0y, p1y))
      continue;
    if (ix < std::min(e[0], e[2]) || ix > std::max(e[0], e[2]) || iy < std::min(e[1], e[3]) ||
        iy > std::max(e[1], e[3]))
      continue;
    const float ddx = static_cast<float>(p0x) - static_cast<float>(ix);
    const float ddy = static_cast<float>(p0y) - static_cast<float>(iy);
    const float d = ddx * ddx + ddy * ddy;
    if (d < nearest || !any) {
      result[0] = ix; result[1] = iy; nearest = d;
    }
    if (d > farthest) {
      result[2] = ix; result[3] = iy; farthest = d;
    }
    result[4] = 1;
    any = true;
  }
  if (!any) return;
  if (in0) { result[0] = p0x; result[1] = p0y; }
  if (in1) {
    result[2] = p1x; result[3] = p1y;
  } else {
    result[4] = 2;
  }
}

}  // namespace vm
