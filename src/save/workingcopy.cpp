// The binary working copy: each table's file is written whole to a temporary file and renamed
// over the old one, so a crash during a write leaves the previous copy intact; stop-time edits are
// appended to stop_times.bin between the codes 11 and 12.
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

// The open stop-time append of the codes 11, 10 and 12.
struct Append {
  fio::Writer out;
  bool failed = false;    // code 11 could not open the file: 10 and 12 then write nothing
  RECNO zeroTrips = 0;    // appended records with trip number 0
  RECNO firstZero = 0;
} append;

void resetAppend() {
  append.out.abandon();
  append.failed = false;
  append.zeroTrips = append.firstZero = 0;
}
ResetHook hook(resetAppend);

std::string fileName(int index) { return index < 0 ? WC_SIDEFILE : std::string(WCTABLE(index).name) + ".bin"; }
std::string filePath(int index) { return JOINPATH(OUTPUTDIR, fileName(index)); }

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
void openFailed(int index) {
  errorBox("Error: Could not create output GTFS binary backup file: " + std::string(TRIM(OUTPUTDIR)) +
           fileName(index) + notSaved() +
           " Make sure that the directory exists and the file is not open in another program.");
}
void writeFailed(const std::string& path) {
  errorBox("Error: Could not write output GTFS binary backup file: " + path + notSaved() +
           " Make sure that the disk is not full and the file is not open in another program.");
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

// Writes one whole file; false (after its box) when it could not be written.
bool writeTable(int index) {
  const WcTable& t = WCTABLE(index);
  std::string path = filePath(index), temp = path + ".tmp";
  fio::Writer out;
  if (!out.open(temp)) {
    openFailed(index);
    return false;
  }
  for (auto& it : t.header) out.write(it.p, it.n);
  std::vector<char> image(t.recordSize());
  RECNO zeros = 0, firstZero = 0;
  for (std::int64_t k = 1, n = t.count(); k <= n; ++k) {
    if (index == CODE_STOPTIMES && STOPTM[k].STOPTM_TRIPNO == 0 && zeros++ == 0) firstZero = k;
    putRecord(out, t, k, image);
  }
  bool ok = out.close() && fio::REPLACEFILE(temp, path);
  if (!ok) {
    fio::REMOVEFILE(temp);
    writeFailed(path);
  }
  zeroTripBox(9, firstZero, zeros);
  return ok;
}

void closeAppend() {
  if (!append.out.isOpen()) return;
  std::string path = append.out.path();
  if (!append.out.close()) writeFailed(path);
  zeroTripBox(10, append.firstZero, append.zeroTrips);
  append.zeroTrips = append.firstZero = 0;
}

void appendRecord(std::int64_t n) {
  const WcTable& t = WCTABLE(CODE_STOPTIMES);
  bool single = !append.out.isOpen();  // no code 11 before: append this record on its own
  if (single && append.failed) return;
  if (single && !append.out.open(filePath(CODE_STOPTIMES), true)) {
    openFailed(CODE_STOPTIMES);
    return;
  }
  if (STOPTM[n].STOPTM_TRIPNO == 0 && append.zeroTrips++ == 0) append.firstZero = n;
  std::vector<char> image(t.recordSize());
  putRecord(append.out, t, n, image);
  if (single) closeAppend();
}

}  // namespace

void MOVEWORKINGCOPYASIDE(const std::string& folder) {
  // Every file of the working copy: the ten tables, the service list and the side values.
  std::vector<std::string> names;
  for (int k = 0; k <= WC_SERVICES; ++k) names.push_back(WCTABLE(k).name);
  std::string side = WC_SIDEFILE;
  names.push_back(side.substr(0, side.size() - 4));
  for (const std::string& t : names) {
    const std::string bin = JOINPATH(folder, t + ".bin");
    const std::string bkb = JOINPATH(folder, t + ".bkb");
    fio::REMOVEFILE(bkb);
    if (!fio::EXISTS(bin)) continue;
    // The working copy is the only copy of the session: it goes only once the copy is made.
    if (fio::COPYFILE(bin, bkb)) fio::REMOVEFILE(bin);
  }
}

void SAVEGTFSBINARY(std::int32_t tableCode, std::int64_t recordNo) {
  struct Told {  // a completed save is told by this write's boxes only
    ~Told() { FEEDJUSTSAVED = 0; }
  } told;
  OUTPUTDIR = GTFSFILENAME.str();
  WCSIDEVALUES = SIDEVALUESHELD() ? 1 : 0;  // agency.bin tells the restore whether a side file must come
  bool all = tableCode == CODE_ALL;
  for (int c = 0; c <= 8; ++c)
    if ((tableCode == c || all) && !writeTable(c)) return;
  // The service list goes with every write that can change what a trip's service number means.
  if ((all || tableCode == 1 || tableCode == 2 || tableCode == 4) && !writeTable(WC_SERVICES)) return;
  if (tableCode == CODE_STOPTIMES || all) {
    closeAppend();
    if (!writeTable(CODE_STOPTIMES)) return;
  }
  // The side values go with the first whole write after the load, and after a copy (code 12).
  if (all && SIDEFILEPENDING) {
    if (WRITESIDEFILE(OUTPUTDIR)) SIDEFILEPENDING = 0;
    else writeFailed(filePath(-1));
  }
  switch (tableCode) {
    case 10:
      appendRecord(recordNo);
      break;
    case 11:
      closeAppend();
      append.failed = !append.out.open(filePath(CODE_STOPTIMES), true);
      if (append.failed) openFailed(CODE_STOPTIMES);
      break;
    case 12:
      closeAppend();
      append.failed = false;
      // Side values of appended records (a copied trip's stop times) follow the records, so that
      // a restore never finds side values of a record that the stop-time file does not hold.
      if (SIDEFILEPENDING) {
        if (WRITESIDEFILE(OUTPUTDIR)) SIDEFILEPENDING = 0;
        else writeFailed(filePath(-1));
      }
      break;
    default:
      break;
  }
}

}  // namespace vm
