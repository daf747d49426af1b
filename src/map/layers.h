// The street and zone layers read from shapefiles, their switches and minimum scales, the loader
// and the opening of a layer file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/runtime.h"

namespace vm {

// A box of positions: minimum and maximum longitude, then latitude. An empty box holds the start
// values, its minimums above its maximums.
struct LLBox {
  float minlon = 9999.0f, maxlon = -9999.0f, minlat = 9999.0f, maxlat = -9999.0f;
  void add(float lon, float lat) {
    if (lon < minlon) minlon = lon;
    if (lon > maxlon) maxlon = lon;
    if (lat < minlat) minlat = lat;
    if (lat > maxlat) maxlat = lat;
  }
  bool empty() const { return minlon > maxlon || minlat > maxlat; }
};

struct LLPoint {
  float lon, lat;
};

// One layer. A link is one part of a shapefile record; links and records are numbered from 1 and
// link L, record r are stored at index L - 1, r - 1.
struct ShapeLayer {
  bool present = false;                  // arrays allocated: the layer is drawn
  std::int32_t NLINK = 0;                // links stored
  std::int32_t MAXLINK = 0;              // links counted
  std::int32_t MAXSHAPE = 0;             // interior points counted
  std::vector<LLPoint> LINKSTART, LINKEND;      // link end points
  std::vector<LLPoint> SHAPECOORDS;             // interior points
  LLBox LAYERBOUND;                             // box of all link end points
  std::vector<LLBox> LINKBOUND2;                // box of each record
  std::vector<LLBox> LINKBOUND3;                // box of each link
  std::vector<std::int32_t> NSHAPELOC1, NSHAPELOC2;  // first and last interior point (1-based), 0 = none
  std::int32_t NSHAPE = 0;               // interior points stored
  std::vector<Text<20>> LINKNAME;        // the record's NAME, per link
  std::vector<Text<3>> LINKCLASS;        // the record's CLASS, left-adjusted, per link
  std::int32_t LAYERSHAPETYPE = 0;       // shape type of the main file
  std::int32_t NREC = 0;                 // records of the file
  std::vector<Text<20>> RECNAME;         // the name of each record (a zone's label)
  bool zone() const { return LAYERSHAPETYPE == 5 || LAYERSHAPETYPE == 15; }
};

extern ShapeLayer STREETLAYER;  // lines: any shape type but 5 and 15
extern ShapeLayer ZONELAYER;    // polygons: shape types 5 and 15

// Layer switches and minimum scales in map pixels per mile ([0..3]: street classes 1 to 4).
extern bool STREETLAYERON[4];
extern float STREETLAYERSCALE[4];
extern bool STREETLABELON[4];
extern float STREETLABELSCALE[4];
extern bool INTERSECTIONLAYERON;
extern float INTERSECTIONLAYERSCALE;
extern bool TAZLAYERON;
extern float TAZLAYERSCALE;
extern bool CENTROIDLAYERON;
extern float CENTROIDLAYERSCALE;
extern bool CENTROIDLABELON;
extern float CENTROIDLABELSCALE;

extern std::int32_t NSHAPERECORDS;   // records of the shapefile last stored
extern std::int32_t MAXSHAPEPOINTS;  // most points of one record of the shapefile last read
extern std::string STREETFILE;       // the chosen shapefile, with its extension

// Removes a trailing ".shp" (".asc"), in any case, from the name (trailing blanks ignored).
void STRIPDOTSHP(std::string& name);
void STRIPDOTASC(std::string& name);
// Loads STREETFILE into the layer of its kind. True when the layer was replaced; after a failure
// (reported in its own boxes) both layers and the view are as they were.
bool READHWYSHAPE();
// Fills the layer from the shapefile open in slot 1; false when the load had to stop.
bool STORESHAPE(ShapeLayer& layer);
// The control bar's "Open Street or Zone Shape File": choose, load and report in the status line.
void OPENSTREET();

}  // namespace vm
