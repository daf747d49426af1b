// The side values' file sidevalues.bin. The same in both builds, little-endian, without gaps:
//
//  1. the mark "VMSIDE04" (8 bytes), then the run mark of the working copy it belongs to
//     (WCRUNMARK, u64) and the stamp of the edit that wrote it (WCEDITSTAMP, u64). Earlier
//     versions wrote "VMSIDE03" (the same without the stamp), "VMSIDE02" (as "VMSIDE03", but no
//     extra cell is kept by the bytes the file wrote it as: see SideTable) and "VMSIDE01" (as
//     "VMSIDE02", without the run mark); all are read as they are;
//  2. for each of the ten tables, in the order of the working-copy table codes:
//     a. the number of extra columns (u32), then each column's name: its length (u32) and bytes;
//     b. the number of record ends (u64: 0, or the records held + 1), then each end (u32: the
//        end of the record's values in the text, top bit set when it holds cut values);
//     c. the length of the text (u64), then the text;
//  3. the mark "VMSIDEND" (8 bytes), the last bytes of the file.
//
// The reader checks every length against what is left of the file before it allocates, the ends
// against the text, and the record counts against the restored tables; the restore checks the
// run mark with those of the table files.
#include "save/sidefile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/runtime.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "save/fileio.h"
#include "save/wclayout.h"

namespace vm {

std::int16_t SIDEFILEPENDING;

namespace {
ResetHook hook([] { SIDEFILEPENDING = 0; });

constexpr char HEAD[8] = {'V', 'M', 'S', 'I', 'D', 'E', '0', '4'};
constexpr char HEAD03[8] = {'V', 'M', 'S', 'I', 'D', 'E', '0', '3'};  // no stamp
constexpr char HEAD02[8] = {'V', 'M', 'S', 'I', 'D', 'E', '0', '2'};  // no cell kept as written
constexpr char HEAD01[8] = {'V', 'M', 'S', 'I', 'D', 'E', '0', '1'};  // without a run mark either
constexpr char TAIL[8] = {'V', 'M', 'S', 'I', 'D', 'E', 'N', 'D'};

// The record count of each table, in the order of the side tables.
std::int64_t tableCount(int t) {
  switch (t) {
    case SIDE_AGENCY: return NAGENCY;
    case SIDE_CALENDAR: return NCALENDAR;
    case SIDE_CALENDAR_DATES: return NCALENDAR_DATES;
    case SIDE_ROUTES: return NROUTES;
    case SIDE_TRIPS: return NTRIPS;
    case SIDE_FREQUENCIES: return NFREQ;
    case SIDE_TRANSFERS: return NCODEDTRANSFER;
    case SIDE_PNR: return NPNR;
    case SIDE_STOPS: return NSTOP;
    default: return NSTOPTM;
  }
}

// Reads exactly n bytes, never more than the file has left.
struct In {
  fio::Reader r;
  std::int64_t left = 0;
  bool ok = true;
  bool bytes(void* p, std::uint64_t n) {
    if (!ok || n > static_cast<std::uint64_t>(left) || r.read(p, n) != n) return ok = false;
    left -= static_cast<std::int64_t>(n);
    return true;
  }
  template <class T>
  bool get(T& v) { return bytes(&v, sizeof v); }
};

// Opens the side file and reads its head; "" or why it cannot be used.
std::string readHead(In& in, const std::string& path, SideFileHead& head) {
  head = SideFileHead{};
  in.left = fio::FILESIZE(path);
  if (!in.r.open(path)) return "cannot be opened";
  char magic[8];
  if (!in.bytes(magic, 8)) return in.r.failed() ? "cannot be read" : "does not begin with its mark";
  if (std::memcmp(magic, HEAD01, 8) == 0) return {};
  const bool stamped = std::memcmp(magic, HEAD, 8) == 0;
  if (!stamped && std::memcmp(magic, HEAD03, 8) != 0 && std::memcmp(magic, HEAD02, 8) != 0)
    return "does not begin with its mark";
  std::uint64_t m = 0, e = 0;
  if (!in.get(m) || (stamped && !in.get(e))) return in.r.failed() ? "cannot be read" : "is cut short";
  head.mark = m;
  if (stamped) head.stamp = e;
  return {};
}

}  // namespace

bool SIDEVALUESHELD() {
  for (const SideTable& t : SIDEVALUES)
    if (!t.empty()) return true;
  return false;
}

std::string READSIDEFILEMARK(const std::string& path, bool& found, SideFileHead& head) {
  head = SideFileHead{};
  found = fio::EXISTS(path);
  if (!found) return {};
  In in;
  return readHead(in, path, head);
}

bool WRITESIDEFILE(const std::string& path) {
  fio::Writer out;
  // Large arrays go out in pieces, so that the write buffer never holds a copy of them.
  auto chunked = [&out](const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    for (std::size_t at = 0; at < n; at += std::size_t{1} << 20)
      out.write(p + at, std::min(n - at, std::size_t{1} << 20));
  };
  if (!out.open(path)) return false;
  out.write(HEAD, sizeof HEAD);
  out.put(WCRUNMARK);
  out.put(WCEDITSTAMP);
  for (const SideTable& t : SIDEVALUES) {
    out.put(static_cast<std::uint32_t>(t.columns().size()));
    for (auto& name : t.columns()) {
      out.put(static_cast<std::uint32_t>(name.size()));
      out.write(name.data(), name.size());
    }
    out.put(static_cast<std::uint64_t>(t.ends().size()));
    chunked(t.ends().data(), t.ends().size() * sizeof(std::uint32_t));
    out.put(static_cast<std::uint64_t>(t.text().size()));
    chunked(t.text().data(), t.text().size());
  }
  out.write(TAIL, sizeof TAIL);
  return out.close();
}

std::string READSIDEFILE(const std::string& path, bool& found) {
  found = fio::EXISTS(path);
  if (!found) return {};
  In in;
  SideFileHead head;
  if (auto e = readHead(in, path, head); !e.empty()) return e;
  char mark[8];
  std::vector<SideTable> read(NSIDETABLES);
  for (int t = 0; t < NSIDETABLES; ++t) {
    std::uint32_t ncols = 0;
    std::vector<std::string> names;
    if (!in.get(ncols)) break;
    for (std::uint32_t c = 0; c < ncols && in.ok; ++c) {
      std::uint32_t len = 0;
      if (!in.get(len) || len > static_cast<std::uint64_t>(in.left)) in.ok = false;
      else {
        std::string name(len, '\0');
        in.bytes(name.data(), len);
        names.push_back(std::move(name));
      }
    }
    std::uint64_t nends = 0, ntext = 0;
    if (!in.get(nends) || nends > static_cast<std::uint64_t>(in.left) / 4) return "is cut short";
    std::vector<std::uint32_t> ends(nends);
    if (!in.bytes(ends.data(), nends * 4) || !in.get(ntext) || ntext > static_cast<std::uint64_t>(in.left))
      return "is cut short";
    std::string text(ntext, '\0');
    if (!in.bytes(text.data(), ntext)) return "is cut short";
    if (!read[t].assign(std::move(names), std::move(ends), std::move(text)))
      return "holds values that do not fit together in table " + std::to_string(t);
    if (read[t].records() > tableCount(t))
      return "holds values of " + std::to_string(read[t].records()) + " records where table " + std::to_string(t) +
             " has " + std::to_string(tableCount(t));
  }
  if (!in.ok || !in.bytes(mark, 8) || std::memcmp(mark, TAIL, 8) != 0 || in.left != 0) return "is cut short";
  for (int t = 0; t < NSIDETABLES; ++t) std::swap(SIDEVALUES[t], read[t]);
  return {};
}

}  // namespace vm
