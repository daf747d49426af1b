// Whether a point has a position on the map.
#pragma once

namespace vm {

// A stop has no position while a coordinate is 0: a stop_lat or stop_lon left empty in its file
// loads as 0, is drawn nowhere and stays out of the extent and of box selections (but for the
// stop pick lists, where a box that holds 0,0 lists it); distances are measured across it.
inline bool HASPOSITION(double lat, double lon) { return lat != 0.0 && lon != 0.0; }

}  // namespace vm
