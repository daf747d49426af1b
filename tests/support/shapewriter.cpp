// The test shapefile writer.
#include "shapewriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace vmtest {
namespace {
void putBE(std::string& s, std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int k = 3; k >= 0; --k) s += static_cast<char>((u >> (8 * k)) & 0xFF);
}
void putLE(std::string& s, std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) s += static_cast<char>((u >> (8 * k)) & 0xFF);
}
void putLE16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void putD(std::string& s, double d) {
  char b[8];
  std::memcpy(b, &d, 8);
  s.append(b, 8);
}
bool hasZ(std::int32_t t) { return t == 13 || t == 15; }
bool hasM(std::int32_t t) { return t == 13 || t == 15 || t == 23 || t == 25; }
bool isPoly(std::int32_t t) { return t == 3 || t == 5 || t == 13 || t == 15 || t == 23 || t == 25; }

std::string content(const ShapeRec& r) {
  std::string s;
  putLE(s, r.type);
  if (r.type == 1) {
    putD(s, r.points.empty() ? 0 : r.points[0].x);
    putD(s, r.points.empty() ? 0 : r.points[0].y);
  } else if (isPoly(r.type)) {
    double b[4] = {0, 0, 0, 0};
    if (!r.points.empty()) {
      b[0] = b[2] = r.points[0].x;
      b[1] = b[3] = r.points[0].y;
      for (const ShapeXY& p : r.points) {
        b[0] = std::min(b[0], p.x); b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x); b[3] = std::max(b[3], p.y);
      }
    }
    for (double v : b) putD(s, v);
    putLE(s, static_cast<std::int32_t>(r.parts.size()));
    putLE(s, static_cast<std::int32_t>(r.points.size()));
    for (std::int32_t p : r.parts) putLE(s, p);
    for (const ShapeXY& p : r.points) { putD(s, p.x); putD(s, p.y); }
    const std::size_t n = r.points.size();
    if (hasZ(r.type)) {
      putD(s, 0); putD(s, 10);
      for (std::size_t i = 0; i < n; ++i) putD(s, 5.0);
    }
    if (hasM(r.type)) {
      putD(s, 0); putD(s, 1);
      for (std::size_t i = 0; i < n; ++i) putD(s, 0.5);
    }
  }
  return s;
}

std::string header(std::int32_t type, std::int32_t words) {
  std::string h;
  putBE(h, 9994);
  for (int k = 0; k < 5; ++k) putBE(h, 0);
  putBE(h, words);
  putLE(h, 1000);
  putLE(h, type);
  for (int k = 0; k < 8; ++k) putD(h, 0);
  return h;
}
}  // namespace

ShapeRec& ShapeWriter::add(const std::vector<std::vector<ShapeXY>>& parts, std::vector<std::string> attrs,
                           std::int32_t type) {
  ShapeRec r;
  r.type = type >= 0 ? type : shapeType;
  for (const auto& part : parts) {
    r.parts.push_back(static_cast<std::int32_t>(r.points.size()));
    r.points.insert(r.points.end(), part.begin(), part.end());
  }
  r.attrs = std::move(attrs);
  records.push_back(std::move(r));
  return records.back();
}

ShapeRec& ShapeWriter::addNull(std::vector<std::string> attrs) {
  ShapeRec r;
  r.type = 0;
  r.attrs = std::move(attrs);
  records.push_back(std::move(r));
  return records.back();
}

ShapeRec& ShapeWriter::addPoint(ShapeXY p, std::vector<std::string> attrs) {
  ShapeRec r;
  r.type = 1;
  r.points = {p};
  r.attrs = std::move(attrs);
  records.push_back(std::move(r));
  return records.back();
}

std::string ShapeWriter::shp() const {
  std::string body;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string c = content(records[i]);
    putBE(body, static_cast<std::int32_t>(i + 1));
    putBE(body, static_cast<std::int32_t>(c.size() / 2));
    body += c;
    body.append(static_cast<std::size_t>(gapBytes), '\0');
  }
  return header(shapeType, static_cast<std::int32_t>((100 + body.size()) / 2)) + body;
}

std::string ShapeWriter::shx() const {
  std::string idx;
  std::int64_t at = 100;
  for (const ShapeRec& r : records) {
    const std::size_t len = content(r).size();
    putBE(idx, static_cast<std::int32_t>(at / 2));
    putBE(idx, static_cast<std::int32_t>(len / 2));
    at += 8 + static_cast<std::int64_t>(len) + gapBytes;
  }
  return header(shapeType, static_cast<std::int32_t>((100 + idx.size()) / 2)) + idx;
}

std::string ShapeWriter::dbf() const {
  int recl = 1;
  for (const DbfFieldDef& f : fields) recl += f.length;
  const int hdrlen = 32 + 32 * static_cast<int>(fields.size()) + 1 + dbfExtraHeaderBytes;
  std::string s;
  s += '\x03';
  s += static_cast<char>(126);
  s += '\x0C';
  s += '\x0C';
  putLE(s, static_cast<std::int32_t>(records.size()));
  putLE16(s, hdrlen);
  putLE16(s, recl);
  s.append(20, '\0');
  for (const DbfFieldDef& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 11));
    if (f.name.size() < 10 && !nameJunk.empty())
      std::memcpy(d.data() + f.name.size() + 1, nameJunk.data(), std::min(nameJunk.size(), 10 - f.name.size()));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    s += d;
  }
  s += '\x0D';
  s.append(static_cast<std::size_t>(dbfExtraHeaderBytes), '\0');
  for (const ShapeRec& r : records) {
    s += r.deleted ? '*' : ' ';
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const DbfFieldDef& f = fields[j];
      std::string v = j < r.attrs.size() ? r.attrs[j] : std::string();
      if (static_cast<int>(v.size()) > f.length) v.resize(f.length);
      const std::string pad(f.length - v.size(), ' ');
      s += (f.type == 'N' || f.type == 'F') ? pad + v : v + pad;
    }
  }
  s += '\x1A';
  return s;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void ShapeWriter::write(const std::string& base) const {
  writeBytes(base + ".shp", shp());
  writeBytes(base + ".shx", shx());
  if (writeDbf) writeBytes(base + ".dbf", dbf());
}

}  // namespace vmtest
