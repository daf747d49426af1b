// A small writer of shapefiles (.shp, .shx, .dbf) for test and benchmark files, with switches for
// the oddities real files show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vmtest {

struct ShapeXY {
  double x, y;
};

struct ShapeRec {
  std::int32_t type = 3;                // 0 null, 1 point, 3 polyline, 5 polygon, 13/15 with Z, 23/25 with M
  std::vector<std::int32_t> parts;      // 0-based first point of each part
  std::vector<ShapeXY> points;
  std::vector<std::string> attrs;       // one text per field, formatted by the field's type
  bool deleted = false;                 // dBASE deletion flag '*'
};

struct DbfFieldDef {
  std::string name;  // up to 11 characters
  char type = 'C';   // C, N, F, L, D
  int length = 20;
  int decimals = 0;
};

struct ShapeWriter {
  std::int32_t shapeType = 3;
  std::vector<DbfFieldDef> fields;
  std::vector<ShapeRec> records;
  bool writeDbf = true;
  int dbfExtraHeaderBytes = 0;  // bytes between the descriptor terminator and the first record
  int gapBytes = 0;             // bytes left between consecutive .shp records
  std::string nameJunk;         // bytes written after the NUL that ends each field name

  // A polyline or polygon record of the given parts, each a list of points.
  ShapeRec& add(const std::vector<std::vector<ShapeXY>>& parts, std::vector<std::string> attrs = {},
                std::int32_t type = -1);
  ShapeRec& addNull(std::vector<std::string> attrs = {});
  ShapeRec& addPoint(ShapeXY p, std::vector<std::string> attrs = {});

  std::string shp() const;
  std::string shx() const;
  std::string dbf() const;
  // Writes base + ".shp", ".shx" and (when writeDbf) ".dbf".
  void write(const std::string& base) const;
};

// Writes bytes to a file.
void writeBytes(const std::string& path, const std::string& bytes);

}  // namespace vmtest
