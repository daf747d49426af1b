// Distances, moving a point by a distance, and line clipping.
#include <gtest/gtest.h>

#include <cmath>

#include "map/geometry.h"

using namespace vm;

// Checks the map geometry against worked values: the distance between two points, the latitude or
// longitude reached by moving a distance, and the part of a segment inside a rectangle. The
// distance tests also cover points that count as the same and arguments that could yield NaN. The
// clipping tests compare both end points and a status code, then repeat with coordinates near the
// 32-bit limits.
TEST(Distances, SamePointAndNoPositionGiveZero) {
  struct { float lat1, lon1, lat2, lon2; bool same; } cases[] = {
      {40, -74, 40, -74, true},
      {40, -74, 40.0000005f, -74.0000005f, true},   // within 1e-6 degree
      {40, -74, 40.00001f, -74, false},
      {0, -74, 41, -74, true},                       // latitude 0: no position
      {40, 0, 41, -120, true},                       // longitude 0: no position
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LLSAME(c.lat1, c.lon1, c.lat2, c.lon2), c.same) << c.lat1 << " " << c.lon2;
    if (c.same) {
      // Zero is exact here and also stands for a missing position, so a caller can't tell the two
      // apart by the distance.
      EXPECT_EQ(LL2D(c.lat1, c.lon1, c.lat2, c.lon2), 0.0);
    }
  }
}

TEST(Distances, KnownDistancesAndMoves) {
  float a = 40, b = -74, c = 41;
  EXPECT_NEAR(LL2D(a, b, c, b), 69.0934, 1e-4);
  EXPECT_NEAR(LL2D8(40.0, -74.0, 41.0, -74.0), 69.0934, 1e-3);
  float zero = 0, ten = 10, minus10 = -10, lat = 40, lon = -74;
  EXPECT_EQ(DISTTOLAT(lat, lon, zero), 40.0);
  EXPECT_LT(DISTTOLAT(lat, lon, minus10), 40.0);
  // One degree of latitude is 69.0934 miles, so 10 miles move the point about 0.1447 degree.
  EXPECT_NEAR(DISTTOLAT(lat, lon, ten) - 40.0, 10 / 69.0934, 1e-6);
  EXPECT_EQ(DISTTOLONG(lat, lon, zero), -74.0);
  const double east = DISTTOLONG(lat, lon, ten), west = DISTTOLONG(lat, lon, minus10);
  // A degree of longitude shrinks with the cosine of the latitude: at 40 it is about 52.93 miles,
  // so 10 miles are 0.1889 degree.
  EXPECT_NEAR(east, -73.8111, 1e-4);
  EXPECT_NEAR(west, -74.1889, 1e-4);
  float e = static_cast<float>(east);
  EXPECT_NEAR(LL2D(lat, lon, lat, e), 10.0, 1e-3);
  EXPECT_EQ(AVERAGE(3, 4), 3.5f);
}

TEST(Distances, NoNaNAtPolesOrForArgumentsPastOne) {
  // Points a hair beyond the same-point tolerance: the cosine sum may round past 1.
  for (float d = 1.1e-6f; d < 1e-5f; d *= 1.3f) {
    float lat = 45.123456f, lon = -93.2f, lat2 = lat + d;
    double r = LL2D(lat, lon, lat2, lon);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GE(r, 0.0);
  }
  // At the pole the cosine is practically zero, so dividing by it would blow up.
  float pole = 90, lon = 10, miles = 5, far = 20000;
  EXPECT_TRUE(std::isfinite(DISTTOLONG(pole, lon, miles)));
  float lat = 60;
  EXPECT_TRUE(std::isfinite(DISTTOLONG(lat, lon, far)));  // longer than half the parallel
}

TEST(Clipping, TableOfSegments) {
  const std::int32_t rect[4] = {0, 100, 0, 100};
  // The fifth wanted value is the status: 0 when nothing lies inside, 1 when the second end is
  // kept, 2 when the second end was cut. Edges count as inside, and cut points round to the
  // nearest integer: from (-20,30) to (120,70), y is 35.71 at x = 0 and becomes 36.
  struct { std::int32_t x0, y0, x1, y1; std::int32_t want[5]; } cases[] = {
      {10, 10, 90, 90, {10, 10, 90, 90, 1}},
      {0, 0, 100, 100, {0, 0, 100, 100, 1}},
      {50, 50, 150, 50, {50, 50, 100, 50, 2}},
      {150, 50, 50, 50, {100, 50, 50, 50, 1}},
      {-50, 50, 150, 50, {0, 50, 100, 50, 2}},
      {-20, 30, 120, 70, {0, 36, 100, 64, 2}},
      {50, -30, 50, 130, {50, 0, 50, 100, 2}},
      {-10, 0, 110, 0, {0, 0, 100, 0, 2}},
      {-10, 10, 10, -10, {0, 0, 0, 0, 2}},
      {150, 150, 200, 200, {0, 0, 0, 0, 0}},
      {150, 50, 150, 50, {0, 0, 0, 0, 0}},
      {50, 50, 50, 50, {50, 50, 50, 50, 1}},
  };
  for (const auto& c : cases) {
    // Input groups both x values before both y values, while the result comes back as x, y pairs.
    const std::int32_t seg[4] = {c.x0, c.x1, c.y0, c.y1};
    std::int32_t res[5];
    CLIPLINE(res, seg, rect);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(res[k], c.want[k]) << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ") value " << k;
  }
}

TEST(Clipping, FarEndsStaySane) {
  const std::int32_t rect[4] = {0, 900, 0, 600};
  const std::int32_t seg[4] = {450, 1073741824, 300, 300};
  std::int32_t res[5];
  CLIPLINE(res, seg, rect);
  EXPECT_EQ(res[0], 450);
  EXPECT_EQ(res[2], 900);
  EXPECT_EQ(res[4], 2);
  // The x span here is 4294967295, too large for a 32-bit difference.
  const std::int32_t extreme[4] = {INT32_MIN, INT32_MAX, 300, 300};
  CLIPLINE(res, extreme, rect);
  EXPECT_EQ(res[4], 2);
}
