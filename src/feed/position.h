// Whether a point has a position on the map.
#pragma once
#include <string>

#include "core/runtime.h"

namespace vm {

// A stop or a park-and-ride lot has no position while a coordinate is 0: a latitude or longitude
// left empty in its file loads as 0, is drawn nowhere and stays out of the extent and of box
// selections (but for the pick lists of Edit Stop and Edit PNR, where a box that holds 0,0 lists
// it); distances are measured across a stop without one.
inline bool HASPOSITION(double lat, double lon) { return lat != 0.0 && lon != 0.0; }

// A coordinate as the listings show it: six decimals in w columns, and blanks for a coordinate
// of 0, which stands for none (a cell its file left empty loads as 0).
inline std::string COORDINATETEXT(double v, int w) {
  return v == 0.0 ? fmt::X(w) : fmt::F(v, w, 6);
}

}  // namespace vm
