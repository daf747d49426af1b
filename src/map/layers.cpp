// The street and zone layers: loading a shapefile into the layer of its kind, and the command
// that lets the user choose the file.
#include "map/layers.h"

#include <algorithm>
#include <utility>

#include "feed/tables.h"
#include "map/geometry.h"
#include "map/shapesubs.h"
#include "port/messages.h"
#include "port/ports.h"
#include "map/view.h"
#include "map/drawobjects.h"

namespace vm {

// Reads shapefiles into the street and zone layers and keeps their display switches and scales.
// OPENSTREET gets a file name and stores it in STREETFILE. READHWYSHAPE opens that file in slot 1,
// reads it once to count links and interior points, and sizes a separate layer from the counts.
// STORESHAPE then reads the records again to fill that layer, which is moved over the street or
// zone layer according to its shape type. Both passes work on the globals that GETSHAPEREC fills,
// so a record must be used up before the next is read.
ShapeLayer STREETLAYER;
ShapeLayer ZONELAYER;
bool STREETLAYERON[4];
float STREETLAYERSCALE[4];
bool STREETLABELON[4];
float STREETLABELSCALE[4];
bool INTERSECTIONLAYERON;
float INTERSECTIONLAYERSCALE;
bool TAZLAYERON;
float TAZLAYERSCALE;
bool CENTROIDLAYERON;
float CENTROIDLAYERSCALE;
bool CENTROIDLABELON;
float CENTROIDLABELSCALE;
std::int32_t NSHAPERECORDS;
std::int32_t MAXSHAPEPOINTS;
std::string STREETFILE;

namespace {
constexpr int LAYERSLOT = 1;
constexpr std::int32_t LAYERUNIT1 = 41;
// Record errors shown in boxes during one load; the rest are counted and summed up in one box.
constexpr std::int32_t RECORDBOXES = 3;

// The drawing code tests the map scale with a strict "greater than", so the 0 entries let street
// classes 1 and 2 show at any positive scale, while classes 3 and 4 need more than 50 pixels per
// mile.
void resetLayers() {
  STREETLAYER = ShapeLayer{};
  ZONELAYER = ShapeLayer{};
  const float layerScale[4] = {0, 0, 50, 50}, labelScale[4] = {50, 100, 150, 200};
  for (int k = 0; k < 4; ++k) {
    STREETLAYERON[k] = STREETLABELON[k] = false;
    STREETLAYERSCALE[k] = layerScale[k];
    STREETLABELSCALE[k] = labelScale[k];
  }
  INTERSECTIONLAYERON = false;
  INTERSECTIONLAYERSCALE = 100;
  TAZLAYERON = false;
  TAZLAYERSCALE = 50;
  CENTROIDLAYERON = false;
  CENTROIDLAYERSCALE = 100;
  CENTROIDLABELON = false;
  CENTROIDLABELSCALE = 200;
  NSHAPERECORDS = 0;
  MAXSHAPEPOINTS = 0;
  STREETFILE.clear();
}
ResetHook hook(resetLayers);

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only s is folded to upper case, so ext must be passed in capitals.
bool endsWithUpper(std::string_view s, std::string_view ext) {
  if (s.size() < ext.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i)
    if (upper(s[s.size() - ext.size() + i]) != ext[i]) return false;
  return true;
}

// Overwrites the extension with four blanks instead of erasing it, so the length stays the same:
// "A.shp" becomes "A" and four blanks. The fixed count of 4 means ext must have four characters.
void stripExt(std::string& name, std::string_view ext) {
  const std::size_t e = name.find_last_not_of(' ');
  const std::size_t n = e == std::string::npos ? 0 : e + 1;
  if (n >= 4 && endsWithUpper(std::string_view(name).substr(0, n), ext)) name.replace(n - 4, 4, "    ");
}

// First and last point (1-based) of part p (0-based) of the current record.
void partRange(std::int32_t p, std::int32_t& first, std::int32_t& last) {
  // With 10 points and part starts 1 and 6, part 0 gives 1..5 and part 1 gives 6..10. Two equal
  // starts give last = first - 1, which callers take as an empty part.
  first = SHAPERECPARTINDEX[p];
  last = p + 1 < SHAPERECNPARTS ? SHAPERECPARTINDEX[p + 1] - 1 : SHAPERECNPOINTS;
}

std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

bool hasText(const std::string& s) { return !TRIM(s).empty() && s[0] != '\0'; }

// The view from the layer's box widened by 5 % of its span on each side.
void setViewFromLayer(const ShapeLayer& layer) {
  // The box must not be empty, since its start values would give a negative span. For longitudes
  // -90 to -80 the span is 10, so the extent becomes -90.5 to -79.5 and the centre -85. The centre
  // has to be set before VIEWMILES, whose width and height are measured along the lines through
  // it.
  const LLBox& b = layer.LAYERBOUND;
  const double f = static_cast<double>(0.05f);
  const double dx = static_cast<double>(b.maxlon) - b.minlon;
  const double dy = static_cast<double>(b.maxlat) - b.minlat;
  MAPEXTENT[0] = static_cast<float>(b.minlon - f * dx);
  MAPEXTENT[1] = static_cast<float>(b.maxlon + f * dx);
  MAPEXTENT[2] = static_cast<float>(b.minlat - f * dy);
  MAPEXTENT[3] = static_cast<float>(b.maxlat + f * dy);
  STREETCENTER[0] = static_cast<float>((static_cast<double>(MAPEXTENT[0]) + MAPEXTENT[1]) * 0.5);
  STREETCENTER[1] = static_cast<float>((static_cast<double>(MAPEXTENT[2]) + MAPEXTENT[3]) * 0.5);
  VIEWMILES[0] = static_cast<float>(LL2D(STREETCENTER[1], MAPEXTENT[0], STREETCENTER[1], MAPEXTENT[1]));
  VIEWMILES[1] = static_cast<float>(LL2D(MAPEXTENT[2], STREETCENTER[0], MAPEXTENT[3], STREETCENTER[0]));
}

void capacityError(const char* what, std::int32_t n) {
  MESSAGE = std::string(what) + fmt::I(n, 10) + " exceeded. Reduce size of streetfile";
  SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
}
}  // namespace

void STRIPDOTSHP(std::string& name) { stripExt(name, ".SHP"); }
void STRIPDOTASC(std::string& name) { stripExt(name, ".ASC"); }

// The caller must have sized the link and point arrays to MAXLINK and MAXSHAPE and zeroed
// NSHAPELOC1 and NSHAPELOC2. A false return leaves L partly filled, so it should not be a layer in
// use.
bool STORESHAPE(ShapeLayer& L) {
  L.NLINK = 0;
  L.NSHAPE = 0;
  NSHAPERECORDS = SHAPENREC(LAYERSLOT);
  L.LAYERSHAPETYPE = SHAPETYPE(1, LAYERSLOT);
  L.NREC = SHAPENREC(LAYERSLOT);
  // The record arrays cover unreadable records too, which keep an empty box and name, so index r -
  // 1 still matches record r.
  L.LINKBOUND2.assign(L.NREC, LLBox{});
  L.RECNAME.resize(L.NREC);
  for (auto& t : L.RECNAME) t = "";
  int lastPct = 0;

  for (std::int32_t r = 1; r <= L.NREC; ++r) {
    GETSHAPEREC(LAYERSLOT, r);
    if (SHAPEOK == 0) continue;
    const std::string row = GETDBFRECORD(LAYERSLOT, r);
    // The display is updated only when the whole percentage rises: with 250 records, records 1 and
    // 2 give 0 and record 3 gives the first step, 1.
    const int pct = static_cast<int>(static_cast<float>(r) / static_cast<float>(L.NREC) * 100.0f);
    if (pct > lastPct) {
      PORTS().progress->set(pct);
      lastPct = pct;
    }
    LLBox& rbox = L.LINKBOUND2[r - 1];
    rbox = LLBox{};
    // The record's name: ST-CO-TAZ before LSAD_TRANS before NAME, passing over blank texts.
    const std::string name = cut(GETDBFFIELDC("NAME", row, LAYERSLOT), 20);
    {
      const std::string names[3] = {name, cut(GETDBFFIELDC("LSAD_TRANS", row, LAYERSLOT), 20),
                                    cut(GETDBFFIELDC("ST-CO-TAZ", row, LAYERSLOT), 20)};
      L.RECNAME[r - 1] = "";
      // The last entry with text wins, so the array runs from the lowest rank to the highest.
      for (const std::string& n : names)
        if (hasText(n)) L.RECNAME[r - 1] = n;
    }
    std::string cls = GETDBFFIELDC("CLASS", row, LAYERSLOT);
    // Leading blanks go before the cut to three characters, because the drawing code reads the
    // class from its first two characters.
    cls.erase(0, std::min(cls.find_first_not_of(' '), cls.size()));
    cls = cut(cls, 3);

    for (std::int32_t p = 0; p < SHAPERECNPARTS; ++p) {
      std::int32_t first, last;
      partRange(p, first, last);
      // Taken at the last part, before the empty-part test, so that a record whose last part is
      // empty still counts.
      if (p + 1 == SHAPERECNPARTS && SHAPERECNPOINTS > MAXSHAPEPOINTS) MAXSHAPEPOINTS = SHAPERECNPOINTS;
      if (first > last) continue;  // a part without points makes no link
      if (L.NLINK >= L.MAXLINK) {
        // Only a file that changed since it was counted gets here: the load stops.
        capacityError("Max number of links:", L.MAXLINK);
        return false;
      }
      const std::int32_t k = L.NLINK++;
      const ShapePoint& a = SHAPERECPOINTS[first - 1];
      const ShapePoint& b = SHAPERECPOINTS[last - 1];
      L.LINKSTART[k] = {static_cast<float>(a.x), static_cast<float>(a.y)};
      L.LINKEND[k] = {static_cast<float>(b.x), static_cast<float>(b.y)};
      LLBox lbox;
      lbox.add(L.LINKSTART[k].lon, L.LINKSTART[k].lat);
      lbox.add(L.LINKEND[k].lon, L.LINKEND[k].lat);
      rbox.add(L.LINKSTART[k].lon, L.LINKSTART[k].lat);
      rbox.add(L.LINKEND[k].lon, L.LINKEND[k].lat);
      // The end points are already stored, so a part with points 6..10 adds only 7, 8 and 9, and a
      // part of one or two points adds none.
      for (std::int32_t j = first + 1; j <= last - 1; ++j) {
        if (L.NSHAPE >= L.MAXSHAPE) {
          capacityError("Max number of shape points:", L.MAXSHAPE);
          return false;
        }
        const LLPoint q{static_cast<float>(SHAPERECPOINTS[j - 1].x), static_cast<float>(SHAPERECPOINTS[j - 1].y)};
        L.SHAPECOORDS[L.NSHAPE++] = q;
        // NSHAPE has already been raised, so the locations are 1-based: if 12 points were stored
        // before, three new ones give 13 and 15. The 0 set by the caller marks that no first point
        // is recorded yet.
        if (L.NSHAPELOC1[k] == 0) L.NSHAPELOC1[k] = L.NSHAPE;
        L.NSHAPELOC2[k] = L.NSHAPE;
        rbox.add(q.lon, q.lat);
        lbox.add(q.lon, q.lat);
      }
      L.LINKBOUND3[k] = lbox;
      L.LINKNAME[k] = name;
      L.LINKCLASS[k] = cls;
    }
  }

  L.LAYERBOUND = LLBox{};
  for (std::int32_t k = 0; k < L.NLINK; ++k) {
    L.LAYERBOUND.add(L.LINKSTART[k].lon, L.LINKSTART[k].lat);
    L.LAYERBOUND.add(L.LINKEND[k].lon, L.LINKEND[k].lat);
  }
  // A feed without stops, or without a view yet, takes its view from the layer; a layer without
  // links has no box, and the view stays.
  const bool noExtent = MAPEXTENT[0] == 0 && MAPEXTENT[1] == 0 && MAPEXTENT[2] == 0 && MAPEXTENT[3] == 0;
  if ((noExtent || NSTOP == 0) && L.NLINK > 0) setViewFromLayer(L);
  return true;
}

bool READHWYSHAPE() {
  MAXSHAPEPOINTS = 0;
  ISHAPEUNIT1 = LAYERUNIT1;
  // Only the copy for the slot loses its extension; STREETFILE keeps it.
  SHAPEFILENAME[LAYERSLOT] = STREETFILE;
  STRIPDOTSHP(SHAPEFILENAME[LAYERSLOT]);
  SHAPEOPEN(LAYERSLOT);
  if (SHAPEOK == 0) return false;

  const std::int32_t type = SHAPETYPE(1, LAYERSLOT);
  const bool zone = type == 5 || type == 15;

  // Counting pass: links and interior points, so the new layer is sized exactly.
  SHAPEBOXESLEFT = RECORDBOXES;
  SHAPESUPPRESSED = 0;
  std::int32_t badRecords = 0;
  std::int64_t links = 0, interior = 0;
  for (std::int32_t r = 1; r <= SHAPENREC(LAYERSLOT); ++r) {
    GETSHAPEREC(LAYERSLOT, r);
    if (SHAPEOK == 0) {
      ++badRecords;
      continue;
    }
    for (std::int32_t p = 0; p < SHAPERECNPARTS; ++p) {
      std::int32_t first, last;
      partRange(p, first, last);
      // This must skip the same parts as STORESHAPE, or the sizes would not fit what is stored. A
      // part 1..5 counts 3 interior points; for a single point the difference is -1, hence the max
      // with 0.
      if (first > last) continue;
      ++links;
      interior += std::max(0, last - first - 1);
    }
  }
  if (SHAPESUPPRESSED > 0) {
    SHOWBOX("Further shape records could not be read: " + std::to_string(SHAPESUPPRESSED) +
                ". They are left out.", "Error", MsgIcon::Error);
  }

  // The new layer is built aside and replaces the old one only when the load succeeds.
  ShapeLayer fresh;
  fresh.present = true;
  fresh.MAXLINK = static_cast<std::int32_t>(links);
  fresh.MAXSHAPE = static_cast<std::int32_t>(std::min<std::int64_t>(interior, INT32_MAX));
  fresh.LINKSTART.resize(fresh.MAXLINK);
  fresh.LINKEND.resize(fresh.MAXLINK);
  fresh.SHAPECOORDS.resize(fresh.MAXSHAPE);
  fresh.LINKBOUND3.resize(fresh.MAXLINK);
  fresh.NSHAPELOC1.assign(fresh.MAXLINK, 0);
  fresh.NSHAPELOC2.assign(fresh.MAXLINK, 0);
  fresh.LINKNAME.resize(fresh.MAXLINK);
  fresh.LINKCLASS.resize(fresh.MAXLINK);

  // Records that failed have been reported once; the store pass reads them quietly.
  SHAPEBOXESLEFT = 0;
  const bool stored = STORESHAPE(fresh);
  SHAPEBOXESLEFT = -1;
  SHAPECLOSE(LAYERSLOT);
  if (!stored) return false;
  // Nothing readable at all is a failed load, not an empty layer.
  if (fresh.NLINK == 0 && badRecords > 0) return false;

  ShapeLayer& layer = zone ? ZONELAYER : STREETLAYER;
  layer = std::move(fresh);
  // A file without links still replaces its layer but leaves the switches alone.
  if (layer.NLINK > 0) {
    if (zone) {
      TAZLAYERON = CENTROIDLAYERON = CENTROIDLABELON = true;
    } else {
      for (int k = 0; k < 4; ++k) STREETLAYERON[k] = STREETLABELON[k] = true;
      INTERSECTIONLAYERON = true;
    }
  }
  return true;
}

void OPENSTREET() {
  std::string chosen;
  if (!PORTS().shell->openFileDialog("", "Shape Files (*.shp)|*.shp|All files (*.*)|*.*||", "", chosen))
    chosen.clear();
  // NULs become blanks before the trim, so padding does not count as part of the name.
  std::replace(chosen.begin(), chosen.end(), '\0', ' ');
  if (chosen.size() > 260) chosen.resize(260);
  std::string name(TRIM(chosen));
  if (name.empty()) return;
  // "roads" becomes "roads.shp" and "roads.txt" becomes "roads.txt.shp"; a bare ".shp" has no base
  // name and also gets the extension added.
  if (name.size() <= 4 || !endsWithUpper(name, ".SHP")) name += ".shp";
  if (name.size() > 260) name.resize(260);
  STREETFILE = name;

  MESSAGE = "Reading file...";
  WRITEMESSAGE();
  PORTS().progress->open(100);
  bool ok = false;
  try {
    ok = READHWYSHAPE();
  } catch (...) {
    // The progress display must also be closed when the load throws; the exception then goes on to
    // the caller.
    PORTS().progress->close();
    throw;
  }
  PORTS().progress->close();
  if (ok) {
    // The record count is that of the file, including records that could not be read.
    MESSAGE = "Reading file...Done (#records= " + fmt::I(NSHAPERECORDS, 7) + "; max parts=" +
              fmt::I(MAXSHAPEPOINTS, 6) + ")";
  } else {
    MESSAGE = "Reading file...failed";
  }
  WRITEMESSAGE();
}


}  // namespace vm
