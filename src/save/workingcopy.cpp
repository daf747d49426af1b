// The binary working copy: each table's file is written whole to a temporary file and renamed
// over the old one, so a crash during a write leaves the previous copy intact; stop-time edits are
// appended to stop_times.bin between the codes 11 and 12. A file that a write could not write is
// left behind: it is marked on disk and written whole at the next write, so that the copy again
// holds what the tables hold.
#include "save/workingcopy.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/sidefile.h"
#include "save/wclayout.h"
#include "port/messages.h"

namespace vm {
namespace {

constexpr int CODE_STOPTIMES = 9;
constexpr int CODE_ALL = 99;
constexpr int SIDE = WC_SIDEINDEX;  // the side file, after the ten tables and the service list
constexpr int NFILES = WC_NFILES;
// The order in which one call writes its files: the stop times after the service list, as their
// whole write closes an open append, and the side values last, after the records they belong to.
constexpr int ORDER[NFILES] = {0, 1, 2, 3, 4, 5, 6, 7, 8, WC_SERVICES, CODE_STOPTIMES, SIDE};

// The open stop-time append of the codes 11, 10 and 12.
struct Append {
  fio::Writer out;
  bool failed = false;    // code 11 could not open the file: 10 and 12 then write nothing
  RECNO zeroTrips = 0;    // appended records with trip number 0
  RECNO firstZero = 0;
} append;

// The files that a write could not write: each is written whole at the next write. `marked`: its
// mark lies on disk, for a restore after a crash that came before that write.
struct Behind {
  bool file[NFILES] = {};
  bool marked[NFILES] = {};
} behind;

// One box per call: the first of the call's own files that failed. A file written only because an
// earlier write left it behind fails again without a box; its box was shown then.
bool told = false;

void resetWorkingCopy() {
  append.out.abandon();
  append.failed = false;
  append.zeroTrips = append.firstZero = 0;
  behind = Behind{};
  told = false;
}
ResetHook hook(resetWorkingCopy);

std::string filePath(int index) { return JOINPATH(OUTPUTDIR, WCFILENAME(index)); }
std::string markPath(int index) { return filePath(index) + WC_MISSED; }

void errorBox(const std::string& text) {
  LONGMESSAGE = text;
  SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
}
// Right after a completed save, the box says that the feed's files were saved and only the
// working copy failed; at any other time (the load, an edit, a save that did not complete) only
// the working copy was being written, and the feed's files are as they were.
std::string notSaved() {
  return FEEDJUSTSAVED == 1 ? " The GTFS feed was saved; only its working copy (used to restore after a crash) was "
                              "not written."
                            : " The feed's working copy (used to restore after a crash) was not written; the GTFS "
                              "files themselves are not changed.";
}
enum class Fail { None, Open, Write };
void failBox(int index, Fail how) {
  if (how == Fail::Open)
    errorBox("Error: Could not create output GTFS binary backup file: " + std::string(TRIM(OUTPUTDIR)) +
             WCFILENAME(index) + notSaved() +
             " Make sure that the directory exists and the file is not open in another program.");
  else
    errorBox("Error: Could not write output GTFS binary backup file: " + filePath(index) + notSaved() +
             " Make sure that the disk is not full and the file is not open in another program.");
}

// A file that could not be written: written whole at the next write, and marked on disk (an empty
// file, which a full disk still takes). `own`: the file is this call's to write, and the call has
// shown no box yet: the box tells it.
void leaveBehind(int index, Fail how, bool own) {
  if (own && !told) {
    told = true;
    failBox(index, how);
  }
  behind.file[index] = true;
  if (behind.marked[index]) return;
  fio::Writer mark;
  if (mark.open(markPath(index))) mark.close();
  behind.marked[index] = fio::EXISTS(markPath(index));
}
// A file written whole: its mark goes. `stale`: a mark that an earlier run left may lie there.
void caughtUp(int index, bool stale) {
  behind.file[index] = false;
  if (!behind.marked[index] && !(stale && fio::EXISTS(markPath(index)))) return;
  behind.marked[index] = !fio::REMOVEFILE(markPath(index));
}
bool tablesBehind() {
  for (int k = 0; k <= CODE_STOPTIMES; ++k)
    if (behind.file[k]) return true;
  return false;
}

// One box for every stop-time record with trip number 0 written in one go, with their count.
void zeroTripBox(int code, RECNO first, RECNO count) {
  if (count < 1) return;
  std::string text = "Writing a type " + std::to_string(code) + " stoptm record with 0 trip no" +
                     fmt::I(first, 7);
  if (count > 1) text += " (" + std::to_string(count) + " such records, all written)";
  errorBox(text);
}

// `frame` holds t.recordSize() bytes: the record number, the image and the trailer go out in one write.
void putRecord(fio::Writer& out, const WcTable& t, std::int64_t k, std::vector<char>& frame) {
  std::int32_t no = static_cast<std::int32_t>(k);
  std::memcpy(frame.data(), &no, sizeof no);
  t.put(k, frame.data() + sizeof no);
  std::memcpy(frame.data() + sizeof no + t.body, &WC_TRAILER, sizeof WC_TRAILER);
  out.write(frame.data(), frame.size());
}

// Writes one whole table file. Once a write has failed the records are no longer framed: a file
// left behind on a full disk is tried again at every write.
Fail writeTable(int index) {
  const WcTable& t = WCTABLE(index);
  std::string path = filePath(index), temp = path + ".tmp";
  fio::Writer out;
  if (!out.open(temp)) return Fail::Open;
  for (auto& it : t.header) out.write(it.p, it.n);
  std::vector<char> image(t.recordSize());
  RECNO zeros = 0, firstZero = 0;
  for (std::int64_t k = 1, n = t.count(); k <= n; ++k) {
    if (index == CODE_STOPTIMES && STOPTM[k].STOPTM_TRIPNO == 0 && zeros++ == 0) firstZero = k;
    if (out.ok()) putRecord(out, t, k, image);
  }
  bool ok = out.close() && fio::REPLACEFILE(temp, path);
  if (!ok) fio::REMOVEFILE(temp);
  zeroTripBox(9, firstZero, zeros);
  return ok ? Fail::None : Fail::Write;
}

// Closes the open append; records that did not reach the disk leave the stop-time file behind.
void closeAppend() {
  if (!append.out.isOpen()) return;
  if (!append.out.close()) leaveBehind(CODE_STOPTIMES, Fail::Write, true);
  zeroTripBox(10, append.firstZero, append.zeroTrips);
  append.zeroTrips = append.firstZero = 0;
}

// Opens stop_times.bin for appending; false (the file left behind) when it cannot be opened.
bool openAppend() {
  if (append.out.open(filePath(CODE_STOPTIMES), true)) return true;
  leaveBehind(CODE_STOPTIMES, Fail::Open, true);
  return false;
}

void putAppended(std::int64_t n) {
  if (STOPTM[n].STOPTM_TRIPNO == 0 && append.zeroTrips++ == 0) append.firstZero = n;
  std::vector<char> image(WCTABLE(CODE_STOPTIMES).recordSize());
  putRecord(append.out, WCTABLE(CODE_STOPTIMES), n, image);
}

// Writes one file whole; a file that fails is left behind.
void writeWhole(int index, bool own, bool all) {
  Fail how = Fail::None;
  if (index == SIDE) {
    if (!WRITESIDEFILE(OUTPUTDIR)) how = Fail::Write;
    else SIDEFILEPENDING = 0;
  } else {
    if (index == CODE_STOPTIMES) closeAppend();
    how = writeTable(index);
  }
  if (how == Fail::None) caughtUp(index, all);
  else leaveBehind(index, how, own);
}

}  // namespace

std::string WCFILENAME(int index) {
  return index == WC_SIDEINDEX ? WC_SIDEFILE : std::string(WCTABLE(index).name) + ".bin";
}

void MOVEWORKINGCOPYASIDE(const std::string& folder) {
  // Every file of the working copy: the ten tables, the service list and the side values.
  for (int index = 0; index < WC_NFILES; ++index) {
    const std::string name = WCFILENAME(index);
    const std::string bin = JOINPATH(folder, name);
    const std::string bkb = JOINPATH(folder, name.substr(0, name.size() - 4) + ".bkb");
    const std::string mark = bin + WC_MISSED;
    fio::REMOVEFILE(bkb);
    // The working copy is the only copy of the session: it goes only once the copy is made. A
    // file's mark stays as long as the file does.
    if (fio::EXISTS(bin) && !(fio::COPYFILE(bin, bkb) && fio::REMOVEFILE(bin))) continue;
    if (fio::EXISTS(mark)) fio::REMOVEFILE(mark);
  }
}

void SAVEGTFSBINARY(std::int32_t tableCode, std::int64_t recordNo) {
  struct Told {  // a completed save is told by this write's boxes only
    ~Told() { FEEDJUSTSAVED = 0; }
  } saveTold;
  OUTPUTDIR = GTFSFILENAME.str();
  WCSIDEVALUES = SIDEVALUESHELD() ? 1 : 0;  // agency.bin tells the restore whether a side file must come
  // Between the codes 11 and 12 each record goes onto the open file (or nowhere, when the open
  // failed); the files left behind wait for the 12.
  if (tableCode == 10 && (append.out.isOpen() || append.failed)) {
    if (append.out.isOpen()) putAppended(recordNo);
    return;
  }
  told = false;
  const bool all = tableCode == CODE_ALL;
  // The files this call writes whole: its own, and those an earlier write left behind. The service
  // list goes with every write that can change what a trip's service number means; the side values
  // go with the first whole write after the load, and after a copy (code 12).
  const Behind before = behind;
  if (tableCode == 11 || tableCode == 12) closeAppend();
  auto own = [&](int index) {
    if (index == SIDE) return (all || tableCode == 12) && SIDEFILEPENDING != 0;
    if (index == WC_SERVICES) return all || tableCode == 1 || tableCode == 2 || tableCode == 4;
    return all || tableCode == index;
  };
  for (int index : ORDER) {
    if (!own(index) && !before.file[index]) continue;
    // Side values never go ahead of a table file left behind: a restore would find values of
    // records that the table's file does not hold.
    if (index == SIDE && tablesBehind()) {
      leaveBehind(SIDE, Fail::Write, false);
      continue;
    }
    // A stop-time edit whose file was left behind has it written whole in place of its append.
    writeWhole(index, own(index) || (index == CODE_STOPTIMES && (tableCode == 10 || tableCode == 11)), all);
  }
  switch (tableCode) {
    case 10:  // one record on its own, appended unless the whole file was just written (or failed)
      if (!before.file[CODE_STOPTIMES] && !behind.file[CODE_STOPTIMES] && openAppend()) {
        putAppended(recordNo);
        closeAppend();
      }
      break;
    case 11:
      // Records never go onto a file left behind: they would stand over a table they do not fit.
      append.failed = behind.file[CODE_STOPTIMES] || !openAppend();
      break;
    case 12:
      append.failed = false;
      break;
    default:
      break;
  }
}

}  // namespace vm
