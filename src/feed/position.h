// Whether a point has a position on the map.
#pragma once

namespace vm {

// A stop or a park-and-ride lot has no position while a coordinate is 0: a latitude or longitude
// left empty in its file loads as 0, is drawn nowhere and stays out of the extent and of box
// selections (but for the pick lists of Edit Stop and Edit PNR, where a box that holds 0,0 lists
// it); distances are measured across a stop without one.
inline bool HASPOSITION(double lat, double lon) { return lat != 0.0 && lon != 0.0; }

}  // namespace vm
