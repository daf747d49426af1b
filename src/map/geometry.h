// Distances on the sphere in statute miles, moving a point by a distance, and line clipping.
#pragma once
#include <cstdint>

namespace vm {

// Great-circle distance in miles between two points given in degrees; 0 when LLSAME holds.
double LL2D(const float& lat1, const float& lon1, const float& lat2, const float& lon2);
// The same from double-precision input (the same-point test is made on single-precision copies).
double LL2D8(const double& lat1, const double& lon1, const double& lat2, const double& lon2);
// True when the two points count as the same point, or either has no position (a coordinate of 0).
bool LLSAME(const float& lat1, const float& lon1, const float& lat2, const float& lon2);
// The latitude the given miles north of lat (south when negative).
double DISTTOLAT(const float& lat, const float& lon, const float& miles);
// The longitude on lat's parallel at the given great-circle distance east (west when negative).
double DISTTOLONG(const float& lat, const float& lon, const float& miles);
float AVERAGE(const std::int32_t& i, const std::int32_t& j);

// The cosine sum of LL2D from the sines and cosines of both latitudes, and its distance; lets a
// caller that projects many points about one centre keep the centre's sine and cosine.
double LL2DFROMTRIG(double sinLat1, double cosLat1, double sinLat2, double cosLat2, double dLonDeg);
double SINDEG(double deg);
double COSDEG(double deg);

// Cuts the segment (start x, end x, start y, end y) to the rectangle (x min, x max, y min, y max).
// result: clipped start x, start y, end x, end y and the code: 0 nothing visible, 1 the piece ends
// at the segment's own end, 2 the end lies outside and the piece ends on the rectangle's boundary.
void CLIPLINE(std::int32_t result[5], const std::int32_t segment[4], const std::int32_t rect[4]);

}  // namespace vm
