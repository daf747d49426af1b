// The shapefile and dBASE reader, and the point-in-polygon sampling of the current record.
//
// Layouts as read (byte offsets from 0; LE/BE little/big-endian; integers 4 bytes, reals 8):
//  1. .shp and .shx header, 100 bytes: file code 9994 BE at 0, file length in 16-bit words BE at
//     24, shape type LE at 32.
//  2. .shx index from byte 100: per record the offset of its header in the .shp and its content
//     length, both BE in 16-bit words.
//  3. .shp record: 8-byte header, then the shape type LE; type 1 X, Y; types 3 and 5 (and their
//     Z and M forms 13, 15, 23, 25, whose extra arrays follow and are not read) the box (4 reals),
//     part count and point count at 36 and 40, the 0-based first point of each part from 44, then
//     X and Y of each point.
//  4. .dbf: record count LE at 4, header length (u16) at 8, record length (u16) at 10; 32-byte
//     field descriptors from byte 32 up to the 0x0D terminator: name 11 bytes NUL-padded, type
//     at 11, length (u8) at 16, decimals at 17. Records start at the header length; each begins
//     with its deletion flag, then the fields at full width in descriptor order.
#include "map/shapesubs.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/runtime.h"
#include "core/units.h"
#include "port/messages.h"
#include "save/fileio.h"

static_assert(std::endian::native == std::endian::little, "the reader decodes little-endian values in place");

namespace vm {

std::int32_t ISHAPEUNIT1;
std::string SHAPEFILENAME[MAXSHAPESLOT + 1];
ShapeSlot SHAPESLOT[MAXSHAPESLOT + 1];
double SHAPERECBOX[4];
std::int32_t SHAPERECNPARTS, SHAPERECNPOINTS;
std::vector<std::int32_t> SHAPERECPARTINDEX;
std::vector<ShapePoint> SHAPERECPOINTS;
std::int32_t SHAPEOK;
std::string SHAPEMESSAGE;
std::int32_t SHAPEBOXESLEFT;
std::int32_t SHAPESUPPRESSED;
double SAMPCOORD[2][NSAMP][NSAMP];
bool SAMPIN[NSAMP][NSAMP];
std::int32_t SAMPINCOUNT;
std::int32_t POINTINPOLYCOUNT[4];

namespace {
const char* const EXTENSION[3] = {".shp", ".shx", ".dbf"};

// Positioned reads through one window per open file: records are mostly read in file order, so
// one window read serves many records.
constexpr std::size_t WINDOW = 256 * 1024;
struct Window {
  std::vector<char> buf;
  std::int64_t start = 0;
  std::size_t len = 0;
};
Window windows[MAXSHAPESLOT + 1][3];

bool seekTo(std::FILE* f, std::int64_t off) {
#ifdef _WIN32
  return _fseeki64(f, off, SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(off), SEEK_SET) == 0;
#endif
}

std::int64_t fileBytes(std::FILE* f) {
#ifdef _WIN32
  if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
  return _ftelli64(f);
#else
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  return static_cast<std::int64_t>(ftello(f));
#endif
}

// Reads n bytes at off of file k of the slot; false when the file is closed or too short.
bool readAt(int slot, int k, std::int64_t off, std::size_t n, void* dst) {
  std::FILE* f = UNITFILE(SHAPESLOT[slot].unit[k]);
  if (!f || off < 0) return false;
  if (n == 0) return true;
  Window& w = windows[slot][k];
  if (off >= w.start && off + static_cast<std::int64_t>(n) <= w.start + static_cast<std::int64_t>(w.len)) {
    std::memcpy(dst, w.buf.data() + (off - w.start), n);
    return true;
  }
  if (n > WINDOW / 2) {
    w.len = 0;
    return seekTo(f, off) && std::fread(dst, 1, n, f) == n;
  }
  if (w.buf.size() != WINDOW) w.buf.resize(WINDOW);
  w.len = 0;
  if (!seekTo(f, off)) return false;
  w.start = off;
  w.len = std::fread(w.buf.data(), 1, WINDOW, f);
  if (w.len < n) return false;
  std::memcpy(dst, w.buf.data(), n);
  return true;
}

std::int32_t le32(const char* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::int32_t be32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<std::int32_t>(REVORDER4(v));
}
std::uint16_t le16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

std::string baseName(int slot) { return std::string(TRIM(SHAPEFILENAME[slot])); }

void report(const std::string& text) {
  SHAPEMESSAGE = text;
  SHAPEERROR();
}
void reportOpen(int slot, int k) {
  report("Error opening: " + baseName(slot) + EXTENSION[k] +
         ". Make sure this file is not open in another application and try again.");
}
void reportFile(int slot, int k, const std::string& why) {
  report("Error reading: " + baseName(slot) + EXTENSION[k] + ". " + why);
}
void reportRecord(int slot, std::int32_t record, const std::string& why) {
  report("Error reading: " + baseName(slot) + EXTENSION[0] + ", record " + std::to_string(record) +
         ". " + why);
}
// "Its number of <what> (n) exceeds the limit of <limit>." after the file (and record) named.
std::string exceeds(const char* what, std::int64_t n, std::int64_t limit) {
  return std::string("Its number of ") + what + " (" + std::to_string(n) + ") exceeds the limit of " +
         std::to_string(limit) + ".";
}

bool slotValid(int slot) { return slot >= 1 && slot <= MAXSHAPESLOT; }

bool knownType(std::int32_t t) {
  switch (t) {
    case 0: case 1: case 3: case 5: case 8: case 11: case 13: case 15: case 18: case 21: case 23:
    case 25: case 28: case 31:
      return true;
    default:
      return false;
  }
}

bool isPolyType(std::int32_t t) {
  return t == 3 || t == 5 || t == 13 || t == 15 || t == 23 || t == 25;
}

void resetReader() {
  for (int s = 1; s <= MAXSHAPESLOT; ++s) {
    SHAPECLOSE(s);
    SHAPESLOT[s] = ShapeSlot{};
    SHAPEFILENAME[s].clear();
    for (auto& w : windows[s]) w = Window{};
  }
  ISHAPEUNIT1 = 0;
  for (double& v : SHAPERECBOX) v = 0;
  SHAPERECNPARTS = SHAPERECNPOINTS = 0;
  SHAPERECPARTINDEX.clear();
  SHAPERECPARTINDEX.shrink_to_fit();
  SHAPERECPOINTS.clear();
  SHAPERECPOINTS.shrink_to_fit();
  SHAPEOK = 0;
  SHAPEMESSAGE.clear();
  SHAPEBOXESLEFT = -1;
  SHAPESUPPRESSED = 0;
  std::memset(SAMPCOORD, 0, sizeof SAMPCOORD);
  std::memset(SAMPIN, 0, sizeof SAMPIN);
  SAMPINCOUNT = 0;
  std::memset(POINTINPOLYCOUNT, 0, sizeof POINTINPOLYCOUNT);
}
ResetHook hook(resetReader);

// Opens the slot's attribute table and reads its descriptors; a shapefile without one reads with
// blank attributes. False after a reported failure.
bool openDbf(int slot) {
  ShapeSlot& sl = SHAPESLOT[slot];
  const std::string path = baseName(slot) + EXTENSION[2];
  if (!fio::EXISTS(path)) return true;
  sl.unit[2] = ISHAPEUNIT1 + slot + 19;
  if (!OPENUNIT(sl.unit[2], path, "rb")) {
    sl.unit[2] = 0;
    reportOpen(slot, 2);
    return false;
  }
  sl.dbfFound = true;
  sl.fileBytes[2] = fileBytes(UNITFILE(sl.unit[2]));
  char h[32];
  if (!readAt(slot, 2, 0, 32, h)) {
    reportFile(slot, 2, "The attribute table header is damaged.");
    return false;
  }
  sl.dbfHeader.assign(h, 32);
  sl.dbfNRec = le32(h + 4);
  const std::uint16_t hdrlen = le16(h + 8);
  sl.dbfRecl = le16(h + 10);
  sl.dbfStart = hdrlen;
  std::string hdr(hdrlen, '\0');
  if (hdrlen < 33 || sl.dbfNRec < 0 || sl.dbfRecl < 1 || !readAt(slot, 2, 0, hdrlen, hdr.data())) {
    reportFile(slot, 2, "The attribute table header is damaged.");
    return false;
  }
  // Descriptors run up to the terminator; some writers leave further bytes before the records.
  std::int32_t nfield = 0;
  for (std::int64_t off = 32; off + 32 <= hdrlen && hdr[off] != '\x0D'; off += 32) ++nfield;
  if (nfield > MAXSHAPEFIELDS) {
    reportFile(slot, 2, exceeds("fields", nfield, MAXSHAPEFIELDS));
    return false;
  }
  std::int32_t c = 1;
  sl.fields.resize(nfield);
  for (std::int32_t j = 0; j < nfield; ++j) {
    const char* d = hdr.data() + 32 + 32 * j;
    DbfField& f = sl.fields[j];
    // The name ends at its first NUL; some writers leave stray bytes after it.
    std::size_t n = 0;
    while (n < 11 && d[n] != '\0') ++n;
    std::memcpy(f.name, d, n);
    std::memset(f.name + n, ' ', 11 - n);
    f.name[11] = '\0';
    f.type = d[11];
    f.length = static_cast<std::uint8_t>(d[16]);
    f.decimals = static_cast<std::uint8_t>(d[17]);
    f.colBeg = c + 1;
    f.colEnd = c + f.length;
    c = f.colEnd;
  }
  if (c > sl.dbfRecl) {
    reportFile(slot, 2, "Its fields are wider than its records.");
    return false;
  }
  if (sl.fileBytes[2] < sl.dbfStart + static_cast<std::int64_t>(sl.dbfNRec) * sl.dbfRecl) {
    reportFile(slot, 2, "The attribute table is shorter than its header says.");
    return false;
  }
  if (sl.dbfNRec != sl.nrec) {
    report("Record count mismatch: " + baseName(slot) + EXTENSION[0] + " has " +
           std::to_string(sl.nrec) + " records, " + baseName(slot) + EXTENSION[2] + " has " +
           std::to_string(sl.dbfNRec) + ".");
    return false;
  }
  return true;
}
}  // namespace

std::int32_t& SHAPENREC(int slot) { return SHAPESLOT[slotValid(slot) ? slot : 0].nrec; }
std::int32_t& SHAPETYPE(int k, int slot) { return SHAPESLOT[slotValid(slot) ? slot : 0].type[k == 2 ? 1 : 0]; }
std::int32_t& SHAPEUNIT(int k, int slot) {
  return SHAPESLOT[slotValid(slot) ? slot : 0].unit[std::clamp(k, 1, 3) - 1];
}
std::int32_t SHAPEDBFNFIELD(int slot) {
  return slotValid(slot) ? static_cast<std::int32_t>(SHAPESLOT[slot].fields.size()) : 0;
}

std::uint32_t REVORDER4(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
std::uint64_t REVORDER8(std::uint64_t v) {
  return (static_cast<std::uint64_t>(REVORDER4(static_cast<std::uint32_t>(v))) << 32) |
         REVORDER4(static_cast<std::uint32_t>(v >> 32));
}

void SHAPEERROR() {
  if (SHAPEBOXESLEFT != 0) {
    SHOWBOX(std::string(TRIM(SHAPEMESSAGE)), "Error", MsgIcon::Error);
    if (SHAPEBOXESLEFT > 0) --SHAPEBOXESLEFT;
  } else {
    ++SHAPESUPPRESSED;
  }
  SHAPEOK = 0;
}

void SHAPECLOSE(int slot) {
  if (!slotValid(slot)) return;
  for (int k = 0; k < 3; ++k) {
    if (SHAPESLOT[slot].unit[k] != 0) CLOSEUNIT(SHAPESLOT[slot].unit[k]);
    SHAPESLOT[slot].unit[k] = 0;
    windows[slot][k].len = 0;
  }
}

void SHAPEOPEN(const std::int32_t& slot) {
  SHAPEOK = 1;
  if (!slotValid(slot)) report("illegal unit number");
  if (ISHAPEUNIT1 < 1) report("ishapeunit1 not defined");
  if (SHAPEOK == 0) return;

  // A new open of the slot first closes what an earlier open left.
  SHAPECLOSE(slot);
  SHAPESLOT[slot] = ShapeSlot{};
  ShapeSlot& sl = SHAPESLOT[slot];
  auto fail = [&] { SHAPECLOSE(slot); };

  for (int k = 0; k < 2; ++k) {
    sl.unit[k] = ISHAPEUNIT1 + slot + 10 * (k + 1) - 11;
    if (!OPENUNIT(sl.unit[k], baseName(slot) + EXTENSION[k], "rb")) {
      sl.unit[k] = 0;
      reportOpen(slot, k);
      return fail();
    }
    sl.fileBytes[k] = fileBytes(UNITFILE(sl.unit[k]));
    char h[100];
    if (!readAt(slot, k, 0, 100, h) || be32(h) != 9994) {
      reportFile(slot, k, "This is not a shapefile.");
      return fail();
    }
    sl.header[k].assign(h, 100);
    sl.type[k] = le32(h + 32);
    sl.size[k] = be32(h + 24);
  }
  // The index holds 8 bytes per record after its 100-byte header; its length in words may be
  // any 4-byte value, so the count is worked out in 8 bytes and checked before it is kept.
  const std::int64_t nrec = (static_cast<std::int64_t>(sl.size[1]) - 50) / 4;
  if (sl.type[0] != sl.type[1])
    report("Shapetype mismatch: " + baseName(slot) + EXTENSION[0] + " holds shape type " + std::to_string(sl.type[0]) +
           ", " + baseName(slot) + EXTENSION[1] + " shape type " + std::to_string(sl.type[1]) + ".");
  if (nrec > MAXSHAPERECORDS) reportFile(slot, 1, exceeds("records", nrec, MAXSHAPERECORDS));
  if (SHAPEOK == 0) return fail();
  if (nrec < 0) {
    reportFile(slot, 1, "Its header gives a length shorter than the header.");
    return fail();
  }
  sl.nrec = static_cast<std::int32_t>(nrec);
  if (sl.fileBytes[1] < 100 + 8 * nrec) {
    reportFile(slot, 1, "The index is shorter than its header says.");
    return fail();
  }

  std::string idx(8 * static_cast<std::size_t>(sl.nrec), '\0');
  if (!readAt(slot, 1, 100, idx.size(), idx.data())) {
    reportFile(slot, 1, "The index is shorter than its header says.");
    return fail();
  }
  sl.offset.resize(sl.nrec);
  sl.length.resize(sl.nrec);
  for (std::int32_t r = 0; r < sl.nrec; ++r) {
    sl.offset[r] = static_cast<std::int64_t>(be32(idx.data() + 8 * r)) + 1;
    sl.length[r] = be32(idx.data() + 8 * r + 4);
  }
  if (!openDbf(slot)) return fail();
}

void GETSHAPEREC(const std::int32_t& slot, const std::int32_t& record) {
  SHAPEOK = 1;
  SHAPERECNPARTS = SHAPERECNPOINTS = 0;
  if (!slotValid(slot) || SHAPESLOT[slot].unit[0] == 0) {
    report("Error reading: no shapefile is open in slot " + std::to_string(slot) + ".");
    return;
  }
  ShapeSlot& sl = SHAPESLOT[slot];
  if (record < 1 || record > sl.nrec) {
    reportRecord(slot, record, "There is no such record.");
    return;
  }
  // Offsets are in 16-bit words from the start of the file.
  const std::int64_t at = 2 * (sl.offset[record - 1] - 1) + 8;
  const std::int64_t room = std::min<std::int64_t>(2 * static_cast<std::int64_t>(sl.length[record - 1]),
                                                   sl.fileBytes[0] - at);
  char head[44];
  if (at < 108 || room < 4 || !readAt(slot, 0, at - 8, 12, head)) {
    reportRecord(slot, record, "The record lies outside the file.");
    return;
  }
  // The record header must agree with the index, and the type must be one of the format's: a
  // file shifted by inserted or lost bytes fails here instead of reading as some other shape.
  const std::int32_t type = le32(head + 8);
  if (be32(head + 4) != sl.length[record - 1] || !knownType(type)) {
    reportRecord(slot, record, "The record does not match the index.");
    return;
  }
  if (type == 1) {
    if (room < 20 || !readAt(slot, 0, at, 20, head)) {
      reportRecord(slot, record, "The record is shorter than its shape.");
      return;
    }
    double xy[2];
    std::memcpy(xy, head + 4, 16);
    SHAPERECBOX[0] = SHAPERECBOX[2] = xy[0];
    SHAPERECBOX[1] = SHAPERECBOX[3] = xy[1];
    return;
  }
  if (!isPolyType(type)) return;  // null shapes and other types add nothing

  if (room < 44 || !readAt(slot, 0, at, 44, head)) {
    reportRecord(slot, record, "The record is shorter than its shape.");
    return;
  }
  std::memcpy(SHAPERECBOX, head + 4, 32);
  const std::int32_t nparts = le32(head + 36), npoints = le32(head + 40);
  if (nparts > MAXSHAPEPARTS) {
    reportRecord(slot, record, exceeds("parts", nparts, MAXSHAPEPARTS));
    return;
  }
  if (npoints > MAXSHAPEPOLYPOINTS) {
    reportRecord(slot, record, exceeds("points", npoints, MAXSHAPEPOLYPOINTS));
    return;
  }
  if (nparts < 0 || npoints < 0) {
    reportRecord(slot, record, "Its part or point count is negative.");
    return;
  }
  const std::int64_t need = 4 * static_cast<std::int64_t>(nparts) + 16 * static_cast<std::int64_t>(npoints);
  if (44 + need > room) {
    reportRecord(slot, record, "Its parts and points do not fit the record.");
    return;
  }
  SHAPERECPARTINDEX.resize(nparts);
  SHAPERECPOINTS.resize(npoints);
  if (need > 0) {
    static std::vector<char> body;
    body.resize(static_cast<std::size_t>(need));
    if (!readAt(slot, 0, at + 44, body.size(), body.data())) {
      reportRecord(slot, record, "The record lies outside the file.");
      return;
    }
    // A record may have points and no parts, or parts and no points: an empty array has no
    // storage to copy into.
    if (nparts > 0) std::memcpy(SHAPERECPARTINDEX.data(), body.data(), 4 * static_cast<std::size_t>(nparts));
    if (npoints > 0)
      std::memcpy(SHAPERECPOINTS.data(), body.data() + 4 * static_cast<std::size_t>(nparts),
                  16 * static_cast<std::size_t>(npoints));
  }
  // Parts start at the first point and follow one another in order.
  for (std::int32_t p = 0; p < nparts; ++p) {
    const std::int32_t s = SHAPERECPARTINDEX[p];
    if ((p == 0 && s != 0) || s < 0 || s > npoints || (p > 0 && s < SHAPERECPARTINDEX[p - 1] - 1)) {
      reportRecord(slot, record, "Its parts are out of order.");
      return;
    }
    SHAPERECPARTINDEX[p] = s + 1;
  }
  SHAPERECNPARTS = nparts;
  SHAPERECNPOINTS = npoints;
}

std::string GETDBFRECORD(const std::int32_t& slot, const std::int32_t& record) {
  if (!slotValid(slot)) return {};
  ShapeSlot& sl = SHAPESLOT[slot];
  if (!sl.dbfFound || sl.unit[2] == 0) return {};
  std::string row(static_cast<std::size_t>(sl.dbfRecl), ' ');
  if (record < 1 || record > sl.dbfNRec) return row;
  const std::int64_t at = sl.dbfStart + static_cast<std::int64_t>(record - 1) * sl.dbfRecl;
  if (!readAt(slot, 2, at, row.size(), row.data())) row.assign(row.size(), ' ');
  return row;
}

namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string GETDBFFIELDC(std::string_view name, std::string_view record, const std::int32_t& slot) {
  // The requested name as 11 characters, cut at a NUL and compared without regard to case.
  char want[11];
  std::size_t n = 0;
  while (n < 11 && n < name.size() && name[n] != '\0') {
    want[n] = upper(name[n]);
    ++n;
  }
  std::memset(want + n, ' ', 11 - n);
  if (!slotValid(slot)) return {};
  for (const DbfField& f : SHAPESLOT[slot].fields) {
    bool same = true;
    for (int i = 0; i < 11 && same; ++i) same = upper(f.name[i]) == want[i];
    if (!same) continue;
    std::string out(static_cast<std::size_t>(f.colEnd - f.colBeg + 1), ' ');
    for (std::int32_t c = f.colBeg; c <= f.colEnd; ++c)
      if (static_cast<std::size_t>(c) <= record.size()) out[c - f.colBeg] = record[c - 1];
    return out;
  }
  return {};
}

namespace {
// The first 20 characters of the field without any blanks (blanks in a number are ignored).
std::string numberText(std::string_view name, std::string_view record, std::int32_t slot) {
  std::string t = GETDBFFIELDC(name.substr(0, std::min<std::size_t>(name.size(), 11)), record, slot);
  t.resize(std::min<std::size_t>(t.size(), 20));
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}
}  // namespace

std::int32_t GETDBFFIELDI(std::string_view name, std::string_view record, const std::int32_t& slot) {
  std::string t = numberText(name, record, slot);
  if (t.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (end != t.c_str() + t.size() || errno != 0 || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<std::int32_t>(v);
}

double GETDBFFIELDR(std::string_view name, std::string_view record, const std::int32_t& slot) {
  std::string t = numberText(name, record, slot);
  if (t.empty()) return 0.0;
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  if (t.find_first_not_of("0123456789+-.Ee") != std::string::npos) return 0.0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return 0.0;
  return v;
}

bool POINTINPOLY(const double& px, const double& py) {
  std::int32_t* cnt = POINTINPOLYCOUNT;
  cnt[0] = cnt[1] = cnt[2] = cnt[3] = 0;
  if (SHAPERECNPOINTS < 3) return false;
  const auto& pts = SHAPERECPOINTS;
  // Edges join consecutive points within a part; the step from one part's last point to the
  // next part's first point is no edge.
  for (std::int32_t p = 0; p < SHAPERECNPARTS; ++p) {
    const std::int32_t first = SHAPERECPARTINDEX[p];
    const std::int32_t last = p + 1 < SHAPERECNPARTS ? SHAPERECPARTINDEX[p + 1] - 1 : SHAPERECNPOINTS;
    for (std::int32_t i = first + 1; i <= last; ++i) {
      const ShapePoint& a = pts[i - 2];
      const ShapePoint& b = pts[i - 1];
      const double dx = b.x - a.x, dy = b.y - a.y;
      if (dy == 0) continue;
      if (b.x < px && a.x < px) continue;
      if (py < std::min(a.y, b.y) || py > std::max(a.y, b.y)) continue;
      const double xi = a.x + (py - a.y) * dx / dy;
      if (!(xi > px)) continue;
      if (b.y != py && a.y != py) {
        ++cnt[0];
      } else if (b.y > py || a.y > py) {
        ++cnt[1];
      } else {
        ++cnt[2];
      }
    }
  }
  cnt[3] = cnt[0] + cnt[1];
  return cnt[3] % 2 == 1;
}

void GENERATESAMPLEPOINTS() {
  std::memset(SAMPCOORD, 0, sizeof SAMPCOORD);
  std::memset(SAMPIN, 0, sizeof SAMPIN);
  // The count always describes the flags: nothing inside when there is nothing to sample.
  SAMPINCOUNT = 0;
  if (SHAPERECNPOINTS < 2) return;
  if (SHAPERECBOX[0] == SHAPERECBOX[2] || SHAPERECBOX[1] == SHAPERECBOX[3]) return;
  const double dx = (SHAPERECBOX[2] - SHAPERECBOX[0]) / NSAMP;
  const double dy = (SHAPERECBOX[3] - SHAPERECBOX[1]) / NSAMP;
  for (int ix = 0; ix < NSAMP; ++ix) {
    for (int iy = 0; iy < NSAMP; ++iy) {
      SAMPCOORD[0][ix][iy] = SHAPERECBOX[0] + ix * dx + 0.5 * dx;
      SAMPCOORD[1][ix][iy] = SHAPERECBOX[1] + iy * dy + 0.5 * dy;
      SAMPIN[ix][iy] = POINTINPOLY(SAMPCOORD[0][ix][iy], SAMPCOORD[1][ix][iy]);
      if (SAMPIN[ix][iy]) ++SAMPINCOUNT;
    }
  }
}

}  // namespace vm
