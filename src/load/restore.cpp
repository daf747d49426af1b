// The working-copy restore: every file is checked against its layout before its records are
// used, so a truncated file, a file of the other build or a damaged record is refused with a
// clear load error instead of being read as garbage.
#include "load/restore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/errors.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "index/keys.h"
#include "index/listings.h"
#include "index/services.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "save/fileio.h"
#include "save/sidefile.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"
#include "port/messages.h"

namespace vm {
namespace {

constexpr int STOPTIMES = 9;

std::string restoredFrom;  // the folder of the working copy being restored
bool haveSavedServices = false;
// The stop_sequence read from the feed and the load sequence of each restored stop time, put back
// once the loader's sequence step has run: the load sequences order the restored trips, and a save
// still knows which trips keep the stop_sequence values of their file.
struct LoadedSequence {
  std::int32_t value;
  std::int16_t loadSeq;
};
std::vector<LoadedSequence> loadedSequences;
bool sideFileFound = false;
// Why the side file was left aside unread ("" when it was not): a copy whose run kept no side
// values loses nothing without it.
std::string sideLeftAside;
std::string refusal;  // the error that refused the copy
bool byOtherBuild = false;  // the copy was refused as one the other build wrote
// The files of the copy whose last write failed and that their run did not write again before it
// ended (the writer's mark lies beside each), in the order of the table codes, the side file last.
std::vector<std::string> lacking;
// The run mark of each file read, with the file's name, in the order they were read; a side file
// of an earlier version has none.
std::vector<std::pair<std::string, std::optional<std::uint64_t>>> runMarks;
// Where the copy's files lie. A copy with a commit record holds exactly what the record names: per
// file the version it names (under the file's name, or its new version's when the run ended before
// the rename) and its bytes up to the size it names. A copy of an earlier version has none.
struct Source {
  bool committed = false;
  WcCommit commit;
  std::string path[WC_NFILES];
  bool inTemp[WC_NFILES] = {};
};
Source source;
// The edits that a copy with a commit record lacks: those its run began after the last edit the
// copy holds, each with its files and whether its write failed (else the run ended during it).
struct LeftOut {
  std::uint64_t edit;
  std::vector<int> files;
  bool failed;
  WcEditKind kind = WcEditKind::Files;
};
std::vector<LeftOut> leftOut;
std::vector<std::uint64_t> named;  // the edits the last restore named as left out
ResetHook hook([] {
  named.clear();
  runMarks.clear();
  source = Source{};
  leftOut.clear();
  refusal.clear();
  byOtherBuild = false;
  lacking.clear();
  sideFileFound = false;
  sideLeftAside.clear();
  restoredFrom.clear();
  haveSavedServices = false;
  std::vector<LoadedSequence>().swap(loadedSequences);
});

std::string missing(const std::string& path) {
  return "GTFS binary backup file: " + path + " does not exist. Previous GTFS run NOT restored.";
}
// Two lines of the error list: the file, then what is wrong with it.
std::string damaged(const std::string& path, const std::string& why) {
  return "GTFS binary backup file: " + path + " is damaged. Previous GTFS run NOT restored.\n  It " + why + ".";
}

void findLacking(const std::string& folder) {
  lacking.clear();
  for (int index = 0; index < WC_NFILES; ++index) {
    const std::string mark = JOINPATH(folder, WCFILENAME(index) + WC_MISSED);
    if (fio::EXISTS(mark) || fio::EXISTS(mark + WC_TOLD)) lacking.push_back(WCFILENAME(index));
  }
}
bool lacks(const std::string& name) { return std::find(lacking.begin(), lacking.end(), name) != lacking.end(); }
// What the copy lacks: "GTFS binary backup file: <path> lacks an edit", or the files in the folder
// that lack edits.
std::string lackHead() {
  if (lacking.size() == 1) return "GTFS binary backup file: " + JOINPATH(restoredFrom, lacking[0]) + " lacks an edit";
  return "GTFS binary backup files in " + restoredFrom + " lack edits of " + LISTED(lacking);
}
std::string lackCause() {
  return lacking.size() == 1 ? "writing it failed, and the run ended before it was written again"
                             : "writing them failed, and the run ended before they were written again";
}
std::string thoseEdits() { return lacking.size() == 1 ? "that edit" : "those edits"; }
// A refusal that the edits the copy lacks explain: the copy is not damaged, its files do not fit
// together without them, as `what` says.
std::string lackRefusal(const std::string& what) {
  std::string cause = lackCause();
  cause[0] = 'W';
  return lackHead() + ". Previous GTFS run NOT restored.\n  " + cause + ".\n  Without " + thoseEdits() + ", " + what +
         ".";
}
// A check across files that failed: when files lack an edit it is what they lack, else `name` is
// damaged as `why` says.
std::string unfit(const std::string& name, const std::string& why) {
  if (lacking.empty()) return damaged(JOINPATH(restoredFrom, name), why);
  return lackRefusal(name + " " + why);
}

std::int32_t recordNumber(const std::vector<char>& image) { return static_cast<std::int32_t>(WCINT(image.data(), 4)); }
bool trailerOk(const WcTable& t, const std::vector<char>& image) {
  return WCINT(image.data() + 4 + t.body, 2) == WC_TRAILER;
}

// Why a file of a copy with a commit record is not the version the record names: "" when it is.
std::string notNamed(int index, std::uint64_t mark, std::uint64_t stamp) {
  if (mark != source.commit.runMark) return "was written by another run than its commit record";
  if (stamp != source.commit.stamp[index])
    return "holds edit " + std::to_string(stamp) + " where the commit record names edit " +
           std::to_string(source.commit.stamp[index]);
  return {};
}

// The path of file `index` of the copy in `folder`.
std::string pathOf(int index, const std::string& folder) {
  return source.committed ? source.path[index] : JOINPATH(folder, WCFILENAME(index));
}

// The program of the other build. Its record numbers and counts have the other width, so its
// working copy has other layouts (only the commit record is the same in both).
constexpr const char* OTHERBUILD = sizeof(RECNO) == 8 ? "Velomark32.exe" : "Velomark.exe";

// Whether file `index` of a copy with a commit record, at `path`, has the header the other build
// writes: the record's run mark and stamp where that build puts them. The tables whose count is a
// record number have another header there (routes.bin is the first the restore reads); the others
// differ in their records only.
bool ofOtherBuild(int index, const std::string& path) {
  static constexpr int recordCounted[] = {3, 4, 5, 8, 9, WC_SERVICES};
  if (std::find(std::begin(recordCounted), std::end(recordCounted), index) == std::end(recordCounted)) return false;
  const std::size_t other = sizeof(RECNO) == 8 ? 4 : 8, at = WCTABLE(index).runMarkAt() - sizeof(RECNO) + other;
  std::vector<char> hdr(at + 16);
  fio::Reader in;
  if (!in.open(path) || in.read(hdr.data(), hdr.size()) != hdr.size()) return false;
  return static_cast<std::uint64_t>(WCINT(hdr.data() + at, 8)) == source.commit.runMark &&
         static_cast<std::uint64_t>(WCINT(hdr.data() + at + 8, 8)) == source.commit.stamp[index];
}

std::string readHeader(int index, const std::string& folder, fio::Reader& in, std::vector<char>& hdr,
                       std::int64_t& count, int& gen);

// Opens table `index` of `folder` and reads its header into `hdr`, checking its count; "" or the error.
// `gen`: the generation of the header. A copy with a commit record has this version's; in one of
// an earlier version the size of agency.bin shows whether it has the item added to it: it fits
// the count of records after the first generation's header only. A file that the other build
// wrote is refused as such: that program restores it.
std::string openTable(int index, const std::string& folder, fio::Reader& in, std::vector<char>& hdr,
                      std::int64_t& count, int& gen) {
  std::string e = readHeader(index, folder, in, hdr, count, gen);
  if (!e.empty() && source.committed && ofOtherBuild(index, pathOf(index, folder))) {
    byOtherBuild = true;
    e = "GTFS binary backup file: " + pathOf(index, folder) + " was written by " + OTHERBUILD +
        ", the other build of Velomark. Previous GTFS run NOT restored.";
  }
  return e;
}

std::string readHeader(int index, const std::string& folder, fio::Reader& in, std::vector<char>& hdr,
                       std::int64_t& count, int& gen) {
  const WcTable& t = WCTABLE(index);
  const std::string name = std::string(t.name) + ".bin", path = pathOf(index, folder);
  if (!in.open(path)) return lacks(name) ? lackRefusal("the working copy holds no " + name) : missing(path);
  const std::size_t countSize = t.header[0].n;
  hdr.assign(countSize, 0);
  if (in.read(hdr.data(), countSize) != countSize) return damaged(path, "ends inside its header");
  count = WCINT(hdr.data(), countSize);
  gen = source.committed ? WC_GEN
        : t.headerSize(WC_GEN_FIRST) != t.headerSize(WC_GEN_SIDE) &&
                fio::FILESIZE(path) == static_cast<std::int64_t>(t.headerSize(WC_GEN_FIRST)) +
                                           count * static_cast<std::int64_t>(t.recordSize())
            ? WC_GEN_FIRST
            : WC_GEN_SIDE;
  hdr.resize(t.headerSize(gen));
  if (in.read(hdr.data() + countSize, hdr.size() - countSize) != hdr.size() - countSize)
    return damaged(path, "ends inside its header");
  const auto mark = static_cast<std::uint64_t>(WCINT(hdr.data() + t.runMarkAt(gen), sizeof WCRUNMARK));
  runMarks.emplace_back(std::string(t.name) + ".bin", mark);
  if (source.committed) {
    if (auto e = notNamed(index, mark, static_cast<std::uint64_t>(WCINT(hdr.data() + t.runMarkAt(gen) + 8, 8)));
        !e.empty())
      return damaged(path, e);
  }
  if (count < 0 || count > t.capacity)
    return damaged(path, "holds the count " + std::to_string(count) + ", outside 0 to " + std::to_string(t.capacity) +
                             "; it may have been written by the other build");
  return {};
}

// An item that an older header lacks reads as -1 (every bit set).
void storeHeader(const WcTable& t, const std::vector<char>& hdr, int gen) {
  std::size_t at = 0;
  for (auto& it : t.header) {
    if (it.since > gen) {
      std::memset(it.p, 0xFF, it.n);
      continue;
    }
    std::memcpy(it.p, hdr.data() + at, it.n);
    at += it.n;
  }
}

void afterRecord(int index, std::int32_t recno, std::int64_t k) {
  if (index == 3) {
    WRITELINE(UNIT_REPORT, "route" + fmt::I(recno, 10) + fmt::I(k, 10) + "  " + fmt::L(ROUTES[k].route_id.view(), 100));
  } else if (index == 4) {
    const TripRec& t = TRIPS[k];
    WRITELINE(UNIT_REPORT, "trip" + fmt::I(recno, 10) + fmt::I(k, 10) + fmt::I(t.TRIP_ROUTENO, 10) + "  " +
                               fmt::L(t.trip_id.view(), 100) + "  " + fmt::I(t.TRIP_DELETED, 2));
  } else if (index == 8 && HASPOSITION(STOP[k].stop_lat, STOP[k].stop_lon)) {
    float lat = static_cast<float>(STOP[k].stop_lat), lon = static_cast<float>(STOP[k].stop_lon);
    if (lat < STOPLATMIN) STOPLATMIN = lat;
    if (lat > STOPLATMAX) STOPLATMAX = lat;
    if (lon < STOPLONMIN) STOPLONMIN = lon;
    if (lon > STOPLONMAX) STOPLONMAX = lon;
  }
}

// A counted file: the header, then exactly `count` records numbered 1 to count.
std::string readCounted(int index, const std::string& folder) {
  const WcTable& t = WCTABLE(index);
  fio::Reader in;
  std::vector<char> hdr;
  std::int64_t count = 0;
  int gen = WC_GEN;
  if (auto e = openTable(index, folder, in, hdr, count, gen); !e.empty()) return e;
  const std::string& path = in.path();
  std::int64_t want = static_cast<std::int64_t>(hdr.size()) + count * static_cast<std::int64_t>(t.recordSize());
  std::int64_t size = fio::FILESIZE(path);
  if (size != want)
    return damaged(path, "holds " + std::to_string(size) + " bytes where its count of " + std::to_string(count) +
                             " records needs " + std::to_string(want) +
                             "; it may be cut short or written by the other build");
  if (source.committed && size != source.commit.size[index])
    return damaged(path, "holds " + std::to_string(size) + " bytes where the commit record names " +
                             std::to_string(source.commit.size[index]));
  storeHeader(t, hdr, gen);
  std::vector<char> image(t.recordSize());
  for (std::int64_t k = 1; k <= count; ++k) {
    if (in.read(image.data(), image.size()) != image.size()) return damaged(path, "cannot be read");
    if (recordNumber(image) != k || !trailerOk(t, image))
      return damaged(path, "has no valid record number or end mark in record " + std::to_string(k));
    t.get(k, image.data() + 4);
    afterRecord(index, recordNumber(image), k);
  }
  return {};
}

// stop_times.bin: the whole table, then single records appended since, each stored at its number.
std::string readStopTimes(const std::string& folder) {
  const WcTable& t = WCTABLE(STOPTIMES);
  fio::Reader in;
  std::vector<char> hdr;
  std::int64_t count = 0;
  int gen = WC_GEN;
  if (auto e = openTable(STOPTIMES, folder, in, hdr, count, gen); !e.empty()) return e;
  const std::string& path = in.path();
  storeHeader(t, hdr, gen);
  // A copy with a commit record holds the file's bytes up to the size the record names: records
  // past them were appended by an edit that is not part of the copy.
  std::int64_t left = -1;
  if (source.committed) {
    const std::int64_t size = source.commit.size[STOPTIMES], have = fio::FILESIZE(path);
    if (have < size)
      return damaged(path, "holds " + std::to_string(have) + " bytes where the commit record names " + std::to_string(size));
    left = size - static_cast<std::int64_t>(hdr.size());
    if (left < count * static_cast<std::int64_t>(t.recordSize()) || left % static_cast<std::int64_t>(t.recordSize()) != 0)
      return damaged(path, "holds " + std::to_string(count) + " records that do not fit the " + std::to_string(size) +
                               " bytes the commit record names");
  }
  loadedSequences.assign(static_cast<std::size_t>(count) + 1, LoadedSequence{0, 0});
  std::vector<char> image(t.recordSize());
  std::int64_t read = 0;
  RECNO zeros = 0, firstZero = 0;
  for (;;) {
    if (left == 0) break;
    if (left > 0) left -= static_cast<std::int64_t>(image.size());
    std::size_t got = in.read(image.data(), image.size());
    if (in.failed()) return damaged(path, "cannot be read");
    if (got < image.size()) {
      // A record cut short at the end: the last append of a run that ended while writing it.
      if (got > 0) WRITELINE(UNIT_REPORT, "Restore: an incomplete last record of stop_times.bin was ignored");
      break;
    }
    std::int32_t n = recordNumber(image);
    ++read;
    if (!trailerOk(t, image) || n < 1 || n > t.capacity || (read <= count && n != read))
      return damaged(path, "has no valid record number or end mark in record " + std::to_string(read));
    // An appended record replaces a record or adds the next one; a number beyond that would
    // make a table of empty records up to it.
    if (n > NSTOPTM + 1)
      return damaged(path, "has record " + std::to_string(read) + " numbered " + std::to_string(n) +
                               ", which is more than one past the " + std::to_string(NSTOPTM) + " records before it");
    t.get(n, image.data() + 4);
    StopTmRec& r = STOPTM[n];
    if (n > NSTOPTM) NSTOPTM = n;
    if (loadedSequences.size() <= static_cast<std::size_t>(n)) loadedSequences.resize(static_cast<std::size_t>(n) + 1);
    loadedSequences[static_cast<std::size_t>(n)] = {r.stop_sequence, r.STOPTM_LOADSEQ};
    r.stop_sequence = r.STOPTM_SEQ;
    r.STOPTM_SEQ = r.STOPTM_LOADSEQ = 0;
    if (r.stop_sequence > MAXSTOPSEQUENCE) MAXSTOPSEQUENCE = r.stop_sequence;
    if (r.STOPTM_TRIPNO == 0 && zeros++ == 0) firstZero = n;
  }
  if (read < count)
    return damaged(path, "holds " + std::to_string(read) + " of its " + std::to_string(count) + " records");
  if (zeros > 0) {
    LONGMESSAGE = "Reading a stoptm record with 0 trip no" + fmt::I(firstZero, 7);
    if (zeros > 1) LONGMESSAGE += " (" + std::to_string(zeros) + " such records)";
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
  }
  return {};
}

// The service table as it was: trips name their service by its number, and the calendars alone
// may give another numbering (a service first named by a calendar record added after calendar
// dates of other services). The service index then adds only services that are new.
std::string readServices(const std::string& folder) {
  const std::string name = std::string(WCTABLE(WC_SERVICES).name) + ".bin";
  // Without it the trips' service numbers would be read against a numbering of the calendars.
  if (!source.committed && !fio::EXISTS(JOINPATH(folder, name)))
    return lacks(name) ? lackRefusal("the working copy holds no " + name + ", which numbers the trips' services") : "";
  if (auto e = readCounted(WC_SERVICES, folder); !e.empty()) return e;
  haveSavedServices = true;
  return {};
}

// All files carry the mark of one run; a write that failed part way can leave files of two runs,
// whose records do not belong together (stop times of one run over the trips of another). The
// files are named by run, the run of agency.bin first.
std::string checkRunMarks(const std::string& folder) {
  std::vector<std::optional<std::uint64_t>> marks;
  std::vector<std::string> groups;
  for (auto& [name, mark] : runMarks) {
    std::size_t g = 0;
    while (g < marks.size() && marks[g] != mark) ++g;
    if (g == marks.size()) {
      marks.push_back(mark);
      groups.emplace_back();
    }
    groups[g] += (groups[g].empty() ? "" : ", ") + name;
  }
  if (groups.size() < 2) return {};
  std::string runs = "One run wrote " + groups[0];
  for (std::size_t g = 1; g < groups.size(); ++g) runs += ";\n  another run wrote " + groups[g];
  if (!lacking.empty()) return lackRefusal("the files come from different runs.\n  " + runs);
  return "GTFS binary backup files in " + folder + " were written by different runs. Previous GTFS run NOT restored.\n  " +
         runs + ".";
}

// Record numbers that records hold must name records of the restored tables, and dates be dates.
std::string checkReferences(const std::string& folder) {
  auto bad = [&](int index, std::int64_t k, const char* what) {
    return unfit(std::string(WCTABLE(index).name) + ".bin",
                 "names " + std::string(what) + " that does not exist in record " + std::to_string(k));
  };
  for (RECNO k = 1; k <= NTRIPS; ++k)
    if (TRIPS[k].TRIP_ROUTENO < 1 || TRIPS[k].TRIP_ROUTENO > NROUTES) return bad(4, k, "a route");
  for (RECNO k = 1; k <= NFREQ; ++k)
    if (FREQ[k].FREQ_TRIPNO < 1 || FREQ[k].FREQ_TRIPNO > NTRIPS) return bad(5, k, "a trip");
  for (std::int64_t k = 1; k <= NCODEDTRANSFER; ++k) {
    const XferRec& x = CODEDTRANSFER[k];
    if (x.XFER_FROMSTOPNO < 1 || x.XFER_FROMSTOPNO > NSTOP || x.XFER_TOSTOPNO < 1 || x.XFER_TOSTOPNO > NSTOP)
      return bad(6, k, "a stop");
  }
  for (RECNO k = 1; k <= NSTOPTM; ++k) {
    const StopTmRec& s = STOPTM[k];
    if (s.STOPTM_TRIPNO < 0 || s.STOPTM_TRIPNO > NTRIPS) return bad(STOPTIMES, k, "a trip");
    if (s.STOPTM_TRIPNO != 0 && (s.STOPTM_STOPNO < 1 || s.STOPTM_STOPNO > NSTOP)) return bad(STOPTIMES, k, "a stop");
  }
  // Dates lie in the years that a date text can give (0 to 9999, with months and days up to 99 a
  // little beyond); any other value is damage, and the date arithmetic after the load would
  // overflow on it.
  const std::int64_t first = PACKDATE(-1, 1, 1), last = PACKDATE(10100, 1, 1);
  auto outside = [&](std::int64_t d) { return d < first || d > last; };
  auto badDate = [&](int index, std::int64_t k) {
    return damaged(JOINPATH(folder, std::string(WCTABLE(index).name) + ".bin"),
                   "holds a date that no date text can give in record " + std::to_string(k));
  };
  for (RECNO k = 1; k <= NCALENDAR; ++k)
    if (outside(CALENDAR[k].start_date) || outside(CALENDAR[k].end_date)) return badDate(1, k);
  for (RECNO k = 1; k <= NCALENDAR_DATES; ++k)
    if (outside(CALENDAR_DATES[k].date) || outside(CALENDAR_DATES[k].CALENDARDATE_END)) return badDate(2, k);
  return {};
}

}  // namespace

namespace {
// A copy with a commit record: every file it names was found with its run mark and stamp, so the
// files are of one run and fit together; the side file is part of it where the record names one.
std::string readCommittedCopy(const std::string& folder) {
  for (int index = 0; index < STOPTIMES; ++index)
    if (auto e = readCounted(index, folder); !e.empty()) return e;
  if (auto e = readStopTimes(folder); !e.empty()) return e;
  if (auto e = readServices(folder); !e.empty()) return e;
  const bool hasSide = source.commit.stamp[WC_SIDEINDEX] != 0;
  if (!hasSide && WCSIDEVALUES > 0)
    return missing(JOINPATH(folder, WC_SIDEFILE)) +
           "\n  The tables hold values that only this file keeps: columns that Velomark does not hold, or the full "
           "text of shortened values.";
  if (auto e = checkReferences(folder); !e.empty()) return e;
  sideFileFound = false;
  if (!hasSide) return {};
  const std::string& side = source.path[WC_SIDEINDEX];
  SideFileHead head;
  if (auto e = READSIDEFILEMARK(side, sideFileFound, head); !e.empty()) return damaged(side, e);
  if (auto e = notNamed(WC_SIDEINDEX, head.mark.value_or(0), head.stamp.value_or(0)); !e.empty())
    return damaged(side, e);
  if (auto e = READSIDEFILE(side, sideFileFound); !e.empty()) return damaged(side, e);
  return {};
}

std::string readWorkingCopy(const std::string& folder) {
  if (source.committed) return readCommittedCopy(folder);
  for (int index = 0; index < STOPTIMES; ++index)
    if (auto e = readCounted(index, folder); !e.empty()) return e;
  // A run that kept no side values loses nothing with its side file (agency.bin, read, tells).
  if (WCSIDEVALUES == 0) std::erase(lacking, std::string(WC_SIDEFILE));
  if (auto e = readStopTimes(folder); !e.empty()) return e;
  if (auto e = readServices(folder); !e.empty()) return e;
  // The side file belongs to the copy like the tables: its run mark is checked with theirs. A copy
  // whose agency.bin predates WCSIDEVALUES (-1) was written by an earlier version, whose side file
  // carries no mark: it is taken as that version took it.
  const std::string side = JOINPATH(folder, WC_SIDEFILE);
  SideFileHead sideHead;
  const std::string sideError = READSIDEFILEMARK(side, sideFileFound, sideHead);
  const std::optional<std::uint64_t> sideMark = sideHead.mark;
  // A run that kept no side values (WCSIDEVALUES 0) loses nothing without its side file: one that
  // is not its own (another run's, an earlier version's, or one whose mark cannot be read) is left
  // aside unread, and the restore goes on.
  const bool keptNone = WCSIDEVALUES == 0;
  auto leaveAside = [](const std::string& why) {
    sideLeftAside = why;
    sideFileFound = false;
  };
  if (sideFileFound && keptNone && (!sideError.empty() || sideMark != runMarks.front().second))
    leaveAside(sideError.empty() ? "was written by another run" : "is damaged (it " + sideError + ")");
  if (!sideError.empty() && sideFileFound) return damaged(side, sideError);
  if (sideFileFound && (sideMark || WCSIDEVALUES >= 0)) runMarks.emplace_back(WC_SIDEFILE, sideMark);
  if (auto e = checkRunMarks(folder); !e.empty()) return e;
  // Without its side file a copy whose run kept side values would be saved without them.
  if (!sideFileFound && WCSIDEVALUES > 0 && lacks(WC_SIDEFILE))
    return lackRefusal("the working copy holds no " + std::string(WC_SIDEFILE) + ", which keeps values the tables hold");
  if (!sideFileFound && WCSIDEVALUES > 0)
    return missing(side) +
           "\n  The tables hold values that only this file keeps: columns that Velomark does not hold, or the full "
           "text of shortened values.";
  if (auto e = checkReferences(folder); !e.empty()) return e;
  if (!sideFileFound) return {};
  if (auto e = READSIDEFILE(side, sideFileFound); !e.empty()) {
    if (!keptNone) return damaged(side, e);
    leaveAside("is damaged (it " + e + ")");
  }
  return {};
}
}  // namespace

namespace {
// The edits that `marks` name after edit `after`, or as told by a restore before, in order, each
// with all its files; an earlier version's told marks (of a copy a run restored, then made part of
// its own copy) each as an edit of its own, after `after` 0 (then they are its lacking files).
std::vector<LeftOut> editsAfter(const std::vector<WcMark>& marks, std::uint64_t after) {
  std::vector<LeftOut> edits;
  std::vector<unsigned> files;
  for (const WcMark& m : marks) {
    if (m.edit == 0 ? !m.told || after == 0 : m.edit <= after && !m.told) continue;
    auto at = std::find_if(edits.begin(), edits.end(), [&](const LeftOut& l) {
      return l.edit == m.edit && (m.edit != 0 || files[static_cast<std::size_t>(&l - edits.data())] == m.files);
    });
    if (at == edits.end()) {
      at = edits.insert(edits.end(), LeftOut{m.edit, {}, false});
      files.push_back(0);
    }
    files[static_cast<std::size_t>(at - edits.begin())] |= m.files;
    at->failed = at->failed || m.failed;
    if (m.kind != WcEditKind::Files) at->kind = m.kind;
  }
  for (std::size_t k = 0; k < edits.size(); ++k)
    for (int index = 0; index < WC_NFILES; ++index)
      if (files[k] >> index & 1) edits[k].files.push_back(index);
  std::stable_sort(edits.begin(), edits.end(), [](const LeftOut& a, const LeftOut& b) { return a.edit < b.edit; });
  return edits;
}

// The edits the committed copy in `folder` lacks after its edit `after`: those its marks name,
// and where a restore before told some (the run after it ended while it removed them), every edit
// that restore named, from the marks kept aside with the copy it restored.
std::vector<LeftOut> leftOutOf(const std::string& folder, std::uint64_t after) {
  std::vector<WcMark> marks = WCMARKS(folder);
  if (const std::string set = WCTOLDSET(folder); !set.empty()) {
    WcCommit kept;
    const std::uint64_t keptAfter = READWCCOMMIT(folder, kept, "." + set).empty() ? kept.edit : 0;
    for (WcMark m : WCMARKS(folder, "." + set))
      if (m.edit == 0 || m.edit > keptAfter) {
        m.told = true;
        marks.push_back(m);
      }
  }
  return editsAfter(marks, after);
}

// Finds the version of each file that the folder's commit record names, and the edits it lacks.
std::string locateCommitted(const std::string& folder) {
  source.committed = true;
  const std::string record = JOINPATH(folder, WC_COMMITFILE);
  if (auto e = READWCCOMMIT(folder, source.commit); !e.empty()) return damaged(record, e);
  for (int index = 0; index < WC_NFILES; ++index) {
    const std::string path = JOINPATH(folder, WCFILENAME(index));
    if (source.commit.stamp[index] == 0) {
      if (index != WC_SIDEINDEX) return damaged(record, "names no " + WCFILENAME(index));
      continue;
    }
    std::string why;
    source.path[index] = WCLOCATE(folder, source.commit, index, why);
    if (source.path[index].empty()) {
      if (!fio::EXISTS(path) && !fio::EXISTS(path + WC_TEMP)) return missing(path);
      // Read as it is, the file shows what is wrong with it (cut short, of another run or edit).
      if (!fio::EXISTS(path)) return damaged(path + WC_TEMP, "is not the version that the commit record names: " + why);
      source.path[index] = path;
    }
    source.inTemp[index] = source.path[index] != path;
  }
  // The marks of edits after the last one the copy holds name what it lacks, edit by edit.
  leftOut = leftOutOf(folder, source.commit.edit);
  return {};
}
}  // namespace

std::string READWORKINGCOPY(const std::string& folder) {
  named.clear();
  byOtherBuild = false;
  restoredFrom = folder;
  source = Source{};
  leftOut.clear();
  lacking.clear();
  haveSavedServices = false;
  loadedSequences.clear();
  runMarks.clear();
  sideLeftAside.clear();
  // Reading a header takes its mark; a restored copy's mark becomes this run's, so that the run
  // goes on writing that copy. A refused copy leaves the run its own.
  const std::uint64_t ownMark = WCRUNMARK;
  std::string e;
  if (fio::EXISTS(JOINPATH(folder, WC_COMMITFILE))) {
    e = locateCommitted(folder);
  } else {
    findLacking(folder);
    // The edits of a run that restored this copy before and ended before its first write was part
    // of a copy of its own.
    leftOut = editsAfter(WCMARKS(folder), 0);
  }
  if (e.empty()) e = readWorkingCopy(folder);
  if (!e.empty()) {
    WCRUNMARK = ownMark;
    return e;
  }
  // The run goes on writing the copy it read, which stays the copy of record until the run's first
  // write is part of the copy: a copy with a commit record as it lies, one of an earlier version
  // whole with the next write. The run's edits are numbered after every edit the marks name.
  std::uint64_t last = source.commit.edit;
  for (const LeftOut& l : leftOut) last = std::max(last, l.edit);
  if (source.committed) {
    WCRUNMARK = source.commit.runMark;
    WCADOPT(source.commit, source.inTemp,
            fio::FILESIZE(source.path[STOPTIMES]) > source.commit.size[STOPTIMES], last);
  } else {
    WCADOPTEARLIER(last);
  }
  return e;
}

std::string KEEPTRIPSERVICES() {
  for (RECNO k = 1; k <= NTRIPS; ++k) {
    RECNO s = TRIPS[k].TRIP_SERVICENO;
    if (s < 1 || s > NSERVICE || SERVICE[s].service_id.blank())
      return unfit("trips.bin", "names a service that does not exist in record " + std::to_string(k));
  }
  return {};
}

namespace {
// What the edits left out were, and why: "GTFS binary backup file: <path> lacks an edit: writing it
// failed, and the run ended before it was written again", or, where they were of several files,
// "GTFS binary backup files in <folder> lack an edit of stop_times.bin and sidevalues.bin and 2
// edits of stops.bin: ...". A Pop In is named as one; another edit of every table is the write of
// the whole copy.
std::string leftOutText(const std::string& folder, const std::vector<LeftOut>& edits) {
  struct Group {
    std::vector<int> files;  // the files of an edit
    WcEditKind kind;
    int count;               // how many such edits
  };
  std::vector<Group> groups;
  int failedCount = 0;
  for (const LeftOut& l : edits) {
    auto at = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.files == l.files && g.kind == l.kind; });
    if (at == groups.end()) groups.push_back({l.files, l.kind, 1});
    else ++at->count;
    failedCount += l.failed ? 1 : 0;
  }
  const int n = static_cast<int>(edits.size());
  auto count = [](int c, const char* one, const char* many) { return c == 1 ? std::string(one) : std::to_string(c) + many; };
  std::string head;
  if (groups.size() == 1 && groups[0].files.size() == 1 && groups[0].kind == WcEditKind::Files) {
    head = "GTFS binary backup file: " + JOINPATH(folder, WCFILENAME(groups[0].files[0])) + " lacks " +
           count(n, "an edit", " edits");
  } else {
    std::vector<std::string> items;
    for (const auto& [files, kind, c] : groups) {
      if (kind == WcEditKind::PopIn) {
        items.push_back(count(c, "a Pop In", " Pop Ins"));
        continue;
      }
      if (files.size() >= static_cast<std::size_t>(WC_SERVICES + 1)) {
        items.push_back(count(c, "the write of the whole copy", " writes of the whole copy"));
        continue;
      }
      std::vector<std::string> names;
      for (int k : files) names.push_back(WCFILENAME(k));
      items.push_back(count(c, "an edit of ", " edits of ") + LISTED(names));
    }
    head = "GTFS binary backup files in " + folder + " lack " + LISTED(items);
  }
  // A run ends in one edit at most: edits cut off by the end of a run beyond one are of several
  // runs (a copy that never held a whole write, or one restored before, names the edits of each).
  const int cut = n - failedCount;
  std::string cause;
  if (cut == 0)
    cause = n == 1 ? "writing it failed, and the run ended before it was written again"
                   : "writing them failed, and the run ended before they were written again";
  else if (failedCount == 0)
    cause = n == 1 ? "the run ended while it was being written" : "the runs ended while they were being written";
  else if (cut == 1 && !edits.back().failed)
    cause = std::string("writing ") + (failedCount == 1 ? "the first" : "the first " + std::to_string(failedCount)) +
            " failed, and the run ended while the last was being written";
  else
    cause = "writing " + (failedCount == 1 ? std::string("one") : std::to_string(failedCount)) + " of them failed, and " +
            (cut == 1 ? std::string("the run ended while the other was being written")
                      : "the runs ended while the other " + std::to_string(cut) + " were being written");
  return head + ": " + cause;
}

// What became of the copy's files when they were kept aside.
std::string keptText(const std::string& folder, const WcKept& kept) {
  if (kept.ending.empty()) return " Its files could not be kept aside.";
  std::string text = " Its files are kept in " + folder + " with the ending ." + kept.ending;
  // New versions that edits it lacks wrote since the set was kept: as they are now, or as those
  // edits wrote them where a restore before kept them so.
  const auto asNow = [](const std::vector<std::string>& names) {
    return LISTED(names) + (names.size() == 1 ? " as it is now" : " as they are now");
  };
  for (const WcKept::Later& set : kept.later)
    text += ", and " +
            (set.asNow ? asNow(set.files)
                       : LISTED(set.files) + (set.files.size() == 1 ? " as an edit left out wrote it"
                                                                    : " as edits left out wrote them")) +
            " with the ending ." + set.ending;
  if (!kept.left.empty())
    text += ", except " + LISTED(kept.left) + ", which could not be kept aside";
  if (!kept.changedLeft.empty()) text += "; " + asNow(kept.changedLeft) + " could not be kept aside";
  return text + ".";
}

// Tells the user what became of the previous run's copy, in a box and in the report.
void warnOfCopy(const std::string& text) {
  WRITELINE(UNIT_REPORT, "Restore: " + text);
  SHOWBOX(text, "Warning", MsgIcon::Warning);
}

// A copy that cannot be restored: its files are kept aside (`inPlace`: as second names, the files
// staying where they lie; else renamed), the user is told `why` (a sentence that ends with its full
// stop), and the text files are read.
RestoreOutcome keepAsideAndReadText(const std::string& folder, const std::string& why, bool inPlace) {
  warnOfCopy("Previous run of Velomark was unexpectedly ended, but " + why + keptText(folder, KEEPWORKINGCOPYASIDE(folder, inPlace)) +
             " The GTFS text files are read as they currently exist.");
  return RestoreOutcome::TextLoad;
}
}  // namespace

const std::vector<std::uint64_t>& RESTORELEFTOUTEDITS() { return named; }

std::string RESTORELACKS() {
  // An earlier version's marks name its files that lack an edit; this version's marks name each
  // edit (of a copy of an earlier version: of a run that restored it before).
  std::string what;
  if (!source.committed && !lacking.empty()) what = lackHead() + ": " + lackCause();
  if (!leftOut.empty()) what += (what.empty() ? "" : ". ") + leftOutText(restoredFrom, leftOut);
  if (what.empty()) return {};
  const std::size_t n = leftOut.size() + (source.committed ? 0 : lacking.size());
  return what + ". The previous run was restored without " +
         (n == 1 ? "that edit; make it again." : "those edits; make them again.");
}

namespace {
// Each line of an error text becomes one entry of the error list.
RestoreOutcome failed(const std::string& error) {
  refusal = error;
  std::size_t at = 0;
  while (at <= error.size()) {
    std::size_t end = error.find('\n', at);
    if (end == std::string::npos) end = error.size();
    ADDERRORMESSAGE(std::string_view(error).substr(at, end - at));
    at = end + 1;
  }
  return RestoreOutcome::Failed;
}
}  // namespace

const std::string& RESTOREREFUSAL() { return refusal; }

std::string RESTOREOTHERBUILD() { return byOtherBuild ? OTHERBUILD : ""; }

RestoreOutcome RESTOREWORKINGCOPY() {
  named.clear();
  FULL_FILE_NAME = FEEDPATH("agency.bin");
  const std::string folder = std::string(TRIM(GTFSDIR.view()));
  // A copy that never held a whole write (its first write failed, or the run ended during it)
  // holds nothing to restore: its marks say which edits of the user's it lacks (the first paint's
  // write of the whole copy holds none, and makes none). Where they name any it is never passed
  // over in silence: every start names its edits until the new run's first write is part of a
  // copy of its own, beside which its marks and files wait where they lie (kept aside as well). A
  // copy of an earlier version (its agency.bin and no commit record) beside such marks is
  // restored: the run that made them restored it, and it stays the copy of record until a run's
  // write is part of a copy.
  const bool committed = fio::EXISTS(JOINPATH(folder, WC_COMMITFILE));
  // A copy that a normal close ended (or the user declined): what is left of it is not restored,
  // refused nor named. A commit record beside the mark is of a run after it; so are the marks
  // beside it once a run after it began a copy of its own there (the mark is then commit.later).
  const bool later = !committed && fio::EXISTS(JOINPATH(folder, WC_LATERFILE));
  // A copy whose normal close could not end it (another program held its commit record) is marked
  // as closed: it is no run that ended unexpectedly. It goes aside now as that close would have
  // put it, and the text files are read, with no question.
  if (committed && WCCLOSED(folder)) {
    LONGMESSAGE = WCASIDEBOX(folder, MOVEWORKINGCOPYASIDE(folder));
    if (!LONGMESSAGE.empty()) {
      WRITELINE(UNIT_REPORT, "Restore: " + LONGMESSAGE);
      SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    }
    return RestoreOutcome::TextLoad;
  }
  if (!committed && WCENDED(folder) && !later) return RestoreOutcome::TextLoad;
  if (!committed && (later || !fio::EXISTS(FULL_FILE_NAME.view()))) {
    // Its files stay where they lie, kept aside as second names, and its edits are named by every
    // start until the next run's first write is part of a copy.
    if (const std::vector<LeftOut> edits = editsAfter(WCMARKS(folder), 0); !edits.empty()) {
      for (const LeftOut& l : edits) named.push_back(l.edit);
      const RestoreOutcome text = keepAsideAndReadText(
          folder, "it never wrote a whole backup that could be restored. " + leftOutText(folder, edits) + ".", true);
      WCKEEPLEFTOUT(edits.back().edit);
      return text;
    }
    if (later) return RestoreOutcome::TextLoad;
    // New versions alone (a first paint's write of the whole copy cut part way, in a run that
    // began no edit of the user's) hold nothing that the text files do not: there is nothing to
    // name, and the run's first write ends them. So does a close's mark that outlived its copy.
    const std::vector<std::string> files = WCFILESIN(folder);
    if (std::all_of(files.begin(), files.end(), [](const std::string& n) {
          return n.ends_with(WC_TEMP) || n.starts_with(std::string(WC_CLOSEDFILE) + ".");
        }))
      return RestoreOutcome::TextLoad;
    // A copy of an earlier version whose agency.bin was never written holds no table it can be
    // restored from: it is said so, and kept aside.
    const std::string agency = JOINPATH(folder, WCFILENAME(0));
    const bool failed = fio::EXISTS(agency + WC_MISSED);
    return keepAsideAndReadText(folder, "its backup cannot be restored: " + agency + " does not exist" +
                                            (failed ? ": writing it failed." : "."), false);
  }
  if (SHOWBOX("Previous run of Velomark was unexpectedly ended. Do you want to restore the backup from the "
              "previous run? Click Yes to restore the backup or No to re-read the GTFS text files as they "
              "currently exist",
              "Question", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) {
    // The old copy goes aside as at a normal close, so that this run's copy never mixes with it. It
    // holds the previous run's edits: a file that cannot become its .bkb is renamed to a kept name
    // (trips.bin.K00) that no later write replaces, or stays where it lies where that fails too;
    // the box names each.
    LONGMESSAGE = WCASIDEBOX(folder, MOVEWORKINGCOPYASIDE(folder, true));
    if (!LONGMESSAGE.empty()) {
      WRITELINE(UNIT_REPORT, "Restore: " + LONGMESSAGE);
      SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    }
    return RestoreOutcome::TextLoad;
  }
  if (auto e = READWORKINGCOPY(folder); !e.empty()) return failed(e);
  if (!sideFileFound && WCSIDEVALUES < 0)
    WRITELINE(UNIT_REPORT, "Restore: the working copy holds no " + std::string(WC_SIDEFILE) +
                               "; columns the tables do not hold and the full text of shortened values are not restored");
  if (!sideLeftAside.empty())
    WRITELINE(UNIT_REPORT, "Restore: " + JOINPATH(folder, WC_SIDEFILE) + " " + sideLeftAside +
                               " and was left aside unread: the restored run kept no values in it.");
  CHOOSEOPERATINGDAY();
  if (!INDEXSERVICE()) return RestoreOutcome::Failed;
  if (auto e = KEEPTRIPSERVICES(); !e.empty()) return failed(e);
  UPDATESERVICE();
  PRINTSERVICE(UNIT_REPORT, 1);
  INDEXROUTE();
  INDEXTRIP();
  INDEXSTOP();
  FIXSTOPTMSEQ();
  // Each trip is ordered by the load sequences its stop times had, as every re-index of the
  // crashed run ordered it, whatever working sequences the copy holds (a copy written by an
  // earlier version kept stale ones for the stop times behind a deleted one).
  for (RECNO k = 1; k <= NSTOPTM && static_cast<std::size_t>(k) < loadedSequences.size(); ++k) {
    STOPTM[k].stop_sequence = loadedSequences[static_cast<std::size_t>(k)].value;
    STOPTM[k].STOPTM_LOADSEQ = loadedSequences[static_cast<std::size_t>(k)].loadSeq;
  }
  std::vector<LoadedSequence>().swap(loadedSequences);
  STOPTMINDEX();
  MESSAGE = "Building Trip Groups...";
  WRITEMESSAGE();
  BUILDTRIPGROUPS();
  // A copy restored without edits it lacks is restored as it is, and the user is told which. Its
  // files, the only trace of those edits, are kept aside as copies: the copy itself stays the
  // copy of record, which a restore after a second crash reads again, until the run's first write
  // is part of the copy.
  if (std::string lack = RESTORELACKS(); !lack.empty()) {
    for (const LeftOut& l : leftOut) named.push_back(l.edit);
    lack += keptText(folder, KEEPWORKINGCOPYASIDE(folder, true));
    warnOfCopy(lack);
  }
  return RestoreOutcome::Restored;
}

}  // namespace vm
