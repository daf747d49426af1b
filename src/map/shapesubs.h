// The shapefile and dBASE reader: up to ten open shapefiles in numbered slots, their records and
// attribute rows, and the point-in-polygon sampling of the current record.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

inline constexpr int MAXSHAPESLOT = 10;
inline constexpr std::int32_t MAXSHAPERECORDS = 1000000;
inline constexpr std::int32_t MAXSHAPEFIELDS = 1000;
inline constexpr std::int32_t MAXSHAPEPARTS = 100000;
inline constexpr std::int32_t MAXSHAPEPOLYPOINTS = 1000000;

// Set by the caller before SHAPEOPEN: the file unit of slot 1's main file, and each slot's base
// file name (a full path without extension; trailing blanks are ignored). Index 1..10.
extern std::int32_t ISHAPEUNIT1;
extern std::string SHAPEFILENAME[MAXSHAPESLOT + 1];

struct DbfField {
  char name[12];             // 11 characters, blank-filled, NUL-terminated for convenience
  char type;
  std::uint8_t length, decimals;
  std::int32_t colBeg, colEnd;  // 1-based columns in the record text (column 1: deletion flag)
};

// The state of one slot, valid from a successful SHAPEOPEN to the next SHAPEOPEN of the slot.
struct ShapeSlot {
  std::int32_t unit[3] = {0, 0, 0};   // SHAPEUNIT: .shp, .shx, .dbf (0 = closed)
  std::string header[2];               // SHAPEHEADER: the 100 header bytes of .shp and .shx
  std::int32_t type[2] = {0, 0};       // SHAPETYPE of .shp and .shx
  std::int32_t size[2] = {0, 0};       // SHAPESIZE: file length in 16-bit words, from each header
  std::int32_t nrec = 0;               // SHAPENREC
  std::vector<std::int64_t> offset;    // SHAPEINDEX(1, r): record header offset in words, plus 1
  std::vector<std::int32_t> length;    // SHAPEINDEX(2, r): content length in words
  bool dbfFound = false;               // false when the shapefile has no attribute table
  std::string dbfHeader;               // SHAPEDBFHEADER: the first 32 bytes of the .dbf
  std::int32_t dbfNRec = 0;            // SHAPEDBFNREC
  std::int32_t dbfRecl = 0;            // SHAPEDBFRECL: record length with the deletion flag
  std::int64_t dbfStart = 0;           // byte offset of the first record (the header length)
  std::vector<DbfField> fields;        // SHAPEDBFNFIELD = fields.size()
  std::int64_t fileBytes[3] = {0, 0, 0};
};
extern ShapeSlot SHAPESLOT[MAXSHAPESLOT + 1];

std::int32_t& SHAPENREC(int slot);
std::int32_t& SHAPETYPE(int k, int slot);  // k 1 .shp, 2 .shx
std::int32_t& SHAPEUNIT(int k, int slot);  // k 1 .shp, 2 .shx, 3 .dbf
std::int32_t SHAPEDBFNFIELD(int slot);

// The current shape record, overwritten by every GETSHAPEREC. Box: min X, min Y, max X, max Y.
// Part p (1-based) is SHAPERECPARTINDEX[p - 1], the 1-based number of its first point; point i
// (1-based) is SHAPERECPOINTS[i - 1].
struct ShapePoint {
  double x, y;
};
extern double SHAPERECBOX[4];
extern std::int32_t SHAPERECNPARTS, SHAPERECNPOINTS;
extern std::vector<std::int32_t> SHAPERECPARTINDEX;
extern std::vector<ShapePoint> SHAPERECPOINTS;

extern std::int32_t SHAPEOK;       // 1 when the last SHAPEOPEN or GETSHAPEREC succeeded
extern std::string SHAPEMESSAGE;   // the text SHAPEERROR shows
// How many more error boxes SHAPEERROR may show (-1 = no limit); a suppressed error still sets
// SHAPEOK to 0 and is counted in SHAPESUPPRESSED. The layer loader limits the boxes of one load.
extern std::int32_t SHAPEBOXESLEFT;
extern std::int32_t SHAPESUPPRESSED;

void SHAPEOPEN(const std::int32_t& slot);
void GETSHAPEREC(const std::int32_t& slot, const std::int32_t& record);
// The record's bytes (deletion flag in column 1, the fields from column 2), SHAPEDBFRECL long;
// blank when the slot has no attribute table.
std::string GETDBFRECORD(const std::int32_t& slot, const std::int32_t& record);
// The named field's columns of the record text as stored; blank when there is no such field.
std::string GETDBFFIELDC(std::string_view name, std::string_view record, const std::int32_t& slot);
std::int32_t GETDBFFIELDI(std::string_view name, std::string_view record, const std::int32_t& slot);
double GETDBFFIELDR(std::string_view name, std::string_view record, const std::int32_t& slot);
void SHAPEERROR();
// Closes the slot's files and sets their units to 0.
void SHAPECLOSE(int slot);
std::uint32_t REVORDER4(std::uint32_t v);
std::uint64_t REVORDER8(std::uint64_t v);

// Point-in-polygon sampling of the current record.
inline constexpr int NSAMP = 150;
extern double SAMPCOORD[2][NSAMP][NSAMP];  // [coordinate][column][row], 0-based
extern bool SAMPIN[NSAMP][NSAMP];
extern std::int32_t SAMPINCOUNT;
extern std::int32_t POINTINPOLYCOUNT[4];   // the crossing counters of the last POINTINPOLY
bool POINTINPOLY(const double& px, const double& py);
void GENERATESAMPLEPOINTS();

}  // namespace vm
