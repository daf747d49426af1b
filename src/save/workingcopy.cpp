// The binary working copy. Each edit is one unit of the copy: its files are written whole to their
// temporary files and its stop-time records appended past the bytes the copy holds, then the
// commit record makes the edit part of the copy, and the temporary files are renamed into place.
// A restore reads the copy that the commit record names, so an edit cut off by a failed write or by
// the end of the run is left out whole. Before it writes, an edit marks each of its files; a write
// that fails keeps the marks and leaves its files behind, to be written whole with the next edit
// (which then holds both); a commit removes them. The restore names from them what it left out.
//
// commit.bin, the same in both builds, little-endian and without gaps:
//  1. "VMCOPY01" (8 bytes), the run mark (u64), the last edit the copy holds (u64);
//  2. per file by index (WCFILENAME: the ten tables, services.bin, sidevalues.bin): the stamp of
//     the edit that wrote it whole (u64, 0 when the copy holds no such file), and the bytes of it
//     that the copy holds (i64; stop_times.bin holds its appended records up to there);
//  3. the FNV-1a sum of the bytes before it (u64) and "VMCOPYND" (8 bytes).
// It is written as commit.bin.tmp and renamed over commit.bin: that rename is the commit.
//
// The marks are empty files, which a full disk still takes: "stops.bin.7.writing" while edit 7
// writes stops.bin, renamed "stops.bin.7.missed" when the write failed. The marks of an edit of
// several files carry the mask of all its files ("trips.bin.7.e10.writing"), so that each names
// the whole edit. The first paint's write of the whole copy makes none: it holds no edit of the
// user's (what it writes is what the text files just read hold, or after a restore the copy that
// the restore read, which stays the copy of record until that write is part of the copy).
//
// A copy is ended (at a normal close) by its commit record renamed commit.ended (an empty file of
// that name for a copy without one), before the copy's files are removed; the mark goes after them,
// and stays while a file of the copy could not be removed. A start that finds the mark and no
// commit record restores nothing. A run that begins its own copy beside files of an ended copy it
// cannot remove renames the mark commit.later: a start that finds it and no commit record takes the
// marks for that run's, whose edits its copy never held, and what else is left for nothing.
#include "save/workingcopy.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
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
// The order in which an edit writes its files: the side values last, after the records they
// belong to (the order matters only to the boxes: nothing is part of the copy before the commit).
constexpr int ORDER[NFILES] = {0, 1, 2, 3, 4, 5, 6, 7, 8, WC_SERVICES, CODE_STOPTIMES, SIDE};

constexpr char HEAD[8] = {'V', 'M', 'C', 'O', 'P', 'Y', '0', '1'};
constexpr char TAIL[8] = {'V', 'M', 'C', 'O', 'P', 'Y', 'N', 'D'};
constexpr std::size_t COMMITSIZE = 8 + 8 + 8 + NFILES * 16 + 8 + 8;

// The edit being gathered: what its calls asked to write.
struct Unit {
  int scopes = 0;        // open WCEDIT calls
  bool bracket = false;  // code 11 seen, 12 not yet
  bool called = false;   // a call asked for a write: an edit that asked for none writes nothing
  bool whole[NFILES] = {};
  std::vector<RECNO> appended;  // stop-time records to append, as the table holds them at the commit
  WcEditKind kind = WcEditKind::Files;
};
Unit unit;

// What the copy on disk holds, and what this run still owes it.
struct Copy {
  bool held = false;         // a commit of this run (or of the copy it restored) lies on disk
  WcCommit commit;           // the last one
  bool inTemp[NFILES] = {};  // the file's version in the copy lies in its temporary file
  bool behind[NFILES] = {};  // written whole with the next edit: never written, or a failed edit left it out
  bool failed[NFILES] = {};  // left out by a failed edit, whose box told it
  std::uint64_t edits = 0;   // the last edit begun
  std::vector<std::string> marks;  // of edits left out since the last commit
  bool swept = false;        // the marks of earlier runs removed (at the first commit)
  bool cleared = false;      // another run's copy ended (before the first write), or the copy adopted
  bool restored = false;     // the copy was restored: the run's first write restates it
  std::uint64_t leftOutTo = 0;  // a restored copy: the last edit its restore may have left out
};
Copy copy;

// The write under way is a write of the whole copy that holds no edit of the user's
// (WCWRITEUNMARKED: the first paint's, the Save button's), so it makes no marks.
bool unmarkedWrite = false;

void resetWorkingCopy() {
  unit = Unit{};
  copy = Copy{};
  for (bool& b : copy.behind) b = true;  // nothing written yet: the first edit writes the whole copy
  unmarkedWrite = false;
}
ResetHook hook(resetWorkingCopy);
const bool started = (resetWorkingCopy(), true);

std::string filePath(int index) { return JOINPATH(OUTPUTDIR, WCFILENAME(index)); }
std::string tempPath(int index) { return filePath(index) + WC_TEMP; }
std::string livePath(int index) { return copy.inTemp[index] ? tempPath(index) : filePath(index); }
std::string commitPath() { return JOINPATH(OUTPUTDIR, WC_COMMITFILE); }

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
void failBox(const std::string& name, Fail how) {
  if (how == Fail::Open)
    errorBox("Error: Could not create output GTFS binary backup file: " + std::string(TRIM(OUTPUTDIR)) + name +
             notSaved() + " Make sure that the directory exists and the file is not open in another program.");
  else
    errorBox("Error: Could not write output GTFS binary backup file: " + JOINPATH(OUTPUTDIR, name) + notSaved() +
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

// Writes one whole table file at `path`. Once a write has failed the records are no longer framed.
Fail writeTable(int index, const std::string& path) {
  const WcTable& t = WCTABLE(index);
  fio::Writer out;
  if (!out.open(path)) return Fail::Open;
  for (auto& it : t.header) out.write(it.p, it.n);
  std::vector<char> image(t.recordSize());
  RECNO zeros = 0, firstZero = 0;
  for (std::int64_t k = 1, n = t.count(); k <= n; ++k) {
    if (index == CODE_STOPTIMES && STOPTM[k].STOPTM_TRIPNO == 0 && zeros++ == 0) firstZero = k;
    if (out.ok()) putRecord(out, t, k, image);
  }
  const bool ok = out.close();
  zeroTripBox(9, firstZero, zeros);
  return ok ? Fail::None : Fail::Write;
}

// Writes file `index` whole into its temporary file. Where that file still holds the copy's version
// (its rename failed), the rename is tried first: the copy's version is never written over. An
// older temporary file is removed first, so that the version is a new file: a set kept aside keeps
// its files as second names of the same bytes, which a write in place would change.
Fail writeWhole(int index) {
  if (copy.inTemp[index]) {
    if (!fio::REPLACEFILE(tempPath(index), filePath(index))) return Fail::Write;
    copy.inTemp[index] = false;
  }
  // Where it cannot be removed (another program holds it) the write fails: it would write into it.
  if (fio::EXISTS(tempPath(index)) && !fio::REMOVEFILE(tempPath(index))) return Fail::Open;
  if (index != SIDE) return writeTable(index, tempPath(index));
  return WRITESIDEFILE(tempPath(index)) ? Fail::None : Fail::Write;
}

// Appends the records to the copy's stop-time file; the file must then end exactly after them.
Fail appendRecords(const std::vector<RECNO>& records, std::int64_t& size) {
  const WcTable& t = WCTABLE(CODE_STOPTIMES);
  fio::Writer out;
  if (!out.open(livePath(CODE_STOPTIMES), true)) return Fail::Open;
  std::vector<char> image(t.recordSize());
  RECNO zeros = 0, firstZero = 0;
  for (RECNO n : records) {
    if (STOPTM[n].STOPTM_TRIPNO == 0 && zeros++ == 0) firstZero = n;
    putRecord(out, t, n, image);
  }
  const bool ok = out.close();
  zeroTripBox(10, firstZero, zeros);
  size = copy.commit.size[CODE_STOPTIMES] + static_cast<std::int64_t>(records.size() * t.recordSize());
  return ok && fio::FILESIZE(livePath(CODE_STOPTIMES)) == size ? Fail::None : Fail::Write;
}

std::uint64_t fnv(const char* p, std::size_t n) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (std::size_t k = 0; k < n; ++k) h = (h ^ static_cast<unsigned char>(p[k])) * 0x100000001B3ULL;
  return h;
}

std::string commitImage(const WcCommit& c) {
  std::string b(HEAD, 8);
  auto put = [&b](const auto& v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(c.runMark);
  put(c.edit);
  for (int k = 0; k < NFILES; ++k) {
    put(c.stamp[k]);
    put(c.size[k]);
  }
  put(fnv(b.data(), b.size()));
  b.append(TAIL, 8);
  return b;
}

Fail writeCommit(const WcCommit& c) {
  const std::string temp = commitPath() + WC_TEMP, image = commitImage(c);
  if (fio::EXISTS(temp) && !fio::REMOVEFILE(temp)) return Fail::Open;  // a new file, as in writeWhole
  fio::Writer out;
  if (!out.open(temp)) return Fail::Open;
  out.write(image.data(), image.size());
  if (out.close() && fio::REPLACEFILE(temp, commitPath())) return Fail::None;
  fio::REMOVEFILE(temp);
  return Fail::Write;
}

// The word a mark carries for an edit of a kind its files do not tell ("" for none): no hex digit.
constexpr const char* POPINWORD = ".popin";

// The mark of file `index` of edit `edit`, whose files are `files` (one bit per index).
std::string markName(int index, std::uint64_t edit, unsigned files, WcEditKind kind) {
  std::string name = WCFILENAME(index) + "." + std::to_string(edit);
  if (files != (1u << index)) {
    char mask[16];
    std::snprintf(mask, sizeof mask, ".%x", files);
    name += mask;
  }
  if (kind == WcEditKind::PopIn) name += POPINWORD;
  return name + ".writing";
}
void makeEmpty(const std::string& path) {
  fio::Writer mark;
  if (mark.open(path)) mark.close();
}
void makeMark(const std::string& name) { makeEmpty(JOINPATH(OUTPUTDIR, name)); }
std::string endedPath(const std::string& folder) { return JOINPATH(folder, WC_ENDEDFILE); }
std::string laterPath(const std::string& folder) { return JOINPATH(folder, WC_LATERFILE); }

// Writes the edit gathered in `unit`, with every file an earlier edit left behind; the edit becomes
// part of the copy only when all of it reached the disk.
void commitUnit() {
  Unit u = std::move(unit);
  unit = Unit{};
  OUTPUTDIR = GTFSFILENAME.str();  // the working copy always lies in the feed folder
  if (!u.called) return;
  // Appended records go in the order of their numbers, each once as the table holds it now: a
  // record added to the table is never appended before the one it follows.
  std::sort(u.appended.begin(), u.appended.end());
  u.appended.erase(std::unique(u.appended.begin(), u.appended.end()), u.appended.end());
  bool whole[NFILES], own[NFILES];
  for (int k = 0; k < NFILES; ++k) {
    own[k] = u.whole[k];
    whole[k] = u.whole[k] || copy.behind[k];
  }
  // The side values go with the first whole write after the load and after a copy of records that
  // have them; a run that holds none has no side file. Side values still waiting after a failed
  // write are that edit's, not this one's.
  const bool sideHeld = SIDEVALUESHELD();
  own[SIDE] = sideHeld && SIDEFILEPENDING != 0 && !copy.failed[SIDE];
  whole[SIDE] = sideHeld && (SIDEFILEPENDING != 0 || copy.behind[SIDE]);
  const bool appends = !u.appended.empty() && !whole[CODE_STOPTIMES];
  own[CODE_STOPTIMES] = own[CODE_STOPTIMES] || !u.appended.empty();
  if (std::none_of(std::begin(whole), std::end(whole), [](bool b) { return b; }) && !appends) return;

  // A run that holds no copy yet writes a copy of its own: a copy another run left (one the user
  // declined, or what a close left of one) is ended first, so that a restore never takes that copy
  // for this run's, nor this run's marks for that copy's. Where a file of it is left (another
  // program holds it), its ended mark stays, as commit.later: until this run's copy holds a whole
  // write, a start takes the marks for this run's and never offers what is left of that copy.
  if (!copy.held && !copy.cleared) {
    copy.cleared = true;
    if (!ENDWORKINGCOPY(OUTPUTDIR)) fio::REPLACEFILE(endedPath(OUTPUTDIR), laterPath(OUTPUTDIR));
  }
  const std::uint64_t edit = ++copy.edits;
  WCEDITSTAMP = edit;
  WCSIDEVALUES = SIDEVALUESHELD() ? 1 : 0;  // agency.bin tells the restore whether a side file must come
  std::vector<std::string> marks;
  unsigned files = 0;
  for (int k = 0; k < NFILES; ++k)
    if (own[k]) files |= 1u << k;
  if (!unmarkedWrite)
    for (int k : ORDER)
      if (own[k]) makeMark(marks.emplace_back(markName(k, edit, files, u.kind)));

  WcCommit next = copy.commit;
  next.runMark = WCRUNMARK;
  next.edit = edit;
  // Every edit that the copy does not take shows one box, at that edit: the first of its own files
  // that failed, else the first file that failed (one an earlier failed edit left behind, written
  // with it). Either way the edit is not part of the copy, and the user learns it when it is made.
  bool failed = false, told = false;
  std::string firstName;
  Fail firstHow = Fail::None;
  auto fail = [&](const std::string& name, Fail how, bool ownFile) {
    failed = true;
    if (told) return;
    if (ownFile) {
      told = true;
      failBox(name, how);
    } else if (firstHow == Fail::None) {
      firstName = name;
      firstHow = how;
    }
  };
  for (int k : ORDER) {
    if (!whole[k]) continue;
    if (Fail how = writeWhole(k); how != Fail::None) fail(WCFILENAME(k), how, own[k]);
    else {
      next.stamp[k] = edit;
      next.size[k] = fio::FILESIZE(tempPath(k));
    }
  }
  if (!sideHeld) next.stamp[SIDE] = next.size[SIDE] = 0;  // no side file needed
  if (appends && !failed)
    if (Fail how = appendRecords(u.appended, next.size[CODE_STOPTIMES]); how != Fail::None)
      fail(WCFILENAME(CODE_STOPTIMES), how, true);
  // The restored run's first commit: the marks of the edits the restore left out are marked told
  // before the write is part of the copy, so that a restore after it (before they are swept) names
  // them still. The marks of this run's own edits are not: its commit holds them.
  if (!failed && copy.restored && !copy.swept)
    for (const WcMark& m : WCMARKS(OUTPUTDIR))
      if (!m.told && (m.edit == 0 || (m.edit > copy.commit.edit && m.edit <= copy.leftOutTo)))
        fio::REPLACEFILE(JOINPATH(OUTPUTDIR, m.name), JOINPATH(OUTPUTDIR, m.name + WC_TOLD));
  if (!failed)
    if (Fail how = writeCommit(next); how != Fail::None) fail(WC_COMMITFILE, how, true);

  if (failed) {
    // Nothing of the edit is part of the copy: its new versions go, its files wait for the next
    // edit, and its marks say that it failed.
    for (int k = 0; k < NFILES; ++k) {
      if (whole[k] && !copy.inTemp[k]) fio::REMOVEFILE(tempPath(k));
      if (whole[k]) copy.behind[k] = copy.failed[k] = true;
    }
    if (appends) copy.behind[CODE_STOPTIMES] = copy.failed[CODE_STOPTIMES] = true;  // records may lie past the copy's bytes
    for (const std::string& m : marks) {
      const std::string missed = m.substr(0, m.size() - 8) + ".missed";
      if (fio::REPLACEFILE(JOINPATH(OUTPUTDIR, m), JOINPATH(OUTPUTDIR, missed))) copy.marks.push_back(missed);
      else copy.marks.push_back(m);
    }
    if (!told) failBox(firstName, firstHow);
    return;
  }

  copy.commit = next;
  copy.held = true;
  for (int k = 0; k < NFILES; ++k) {
    if (!whole[k]) continue;
    copy.inTemp[k] = !fio::REPLACEFILE(tempPath(k), filePath(k));  // else the restore reads the temporary file
    copy.behind[k] = copy.failed[k] = false;
  }
  copy.behind[SIDE] = copy.failed[SIDE] = false;
  SIDEFILEPENDING = 0;
  // Every edit up to this one is part of the copy: the marks go (those of earlier runs too, once).
  for (const std::string& m : marks) fio::REMOVEFILE(JOINPATH(OUTPUTDIR, m));
  for (const std::string& m : copy.marks) fio::REMOVEFILE(JOINPATH(OUTPUTDIR, m));
  copy.marks.clear();
  if (!copy.swept) {
    copy.swept = true;
    for (const WcMark& m : WCMARKS(OUTPUTDIR)) fio::REMOVEFILE(JOINPATH(OUTPUTDIR, m.name));
    for (const std::string& mark : {laterPath(OUTPUTDIR), endedPath(OUTPUTDIR)})
      if (fio::EXISTS(mark)) fio::REMOVEFILE(mark);
  }
}

// The end of a call or a scope: the edit is written once nothing holds it open.
void endUnit() {
  if (unit.scopes == 0 && !unit.bracket) commitUnit();
}

// The file of the copy named `n` (-1 when none).
int fileIndex(std::string_view n) {
  for (int k = 0; k < NFILES; ++k)
    if (n == WCFILENAME(k)) return k;
  return -1;
}
// The number after the last dot of `n` (in `base`), with what stands before that dot; false when
// the text after it is not such a number.
bool lastNumber(std::string_view n, int base, std::uint64_t& value, std::string_view& before) {
  const std::size_t dot = n.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view digits = n.substr(dot + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
  before = n.substr(0, dot);
  return true;
}

// "stops.bin.7.writing", "trips.bin.7.e10.writing" (an edit of several files), "stops.bin.7.missed",
// "agency.bin.7.7ff.popin.writing" (an edit of a kind), or an earlier version's "stops.bin.missed".
bool parseMark(const std::string& name, WcMark& mark) {
  std::string_view n(name);
  const bool told = n.ends_with(WC_TOLD);
  if (told) n.remove_suffix(std::strlen(WC_TOLD));
  const bool failed = n.ends_with(".missed");
  if (!failed && !n.ends_with(".writing")) return false;
  n.remove_suffix(failed ? 7 : 8);
  mark = WcMark{-1, 0, failed, name, 0, told};
  if (n.ends_with(POPINWORD)) {
    n.remove_suffix(std::strlen(POPINWORD));
    mark.kind = WcEditKind::PopIn;
  }
  std::uint64_t edit = 0, files = 0;
  std::string_view file, rest;
  if (lastNumber(n, 10, edit, file) && edit > 0 && fileIndex(file) >= 0) {
    mark.edit = edit;  // one file's edit
  } else if (lastNumber(n, 16, files, rest) && lastNumber(rest, 10, edit, file) && edit > 0 && fileIndex(file) >= 0 &&
             files < (1u << NFILES) && (files >> fileIndex(file) & 1) != 0) {
    mark.edit = edit;  // an edit of several files
    mark.files = static_cast<unsigned>(files);
  } else {
    file = n;
    if (!failed) return false;  // an earlier version marked only a failed write
  }
  mark.index = fileIndex(file);
  mark.files |= mark.index >= 0 ? 1u << mark.index : 0u;
  return mark.index >= 0;
}

// ".K00" to ".K99".
std::string keptEnding(int nn) {
  return std::string(".K") + static_cast<char>('0' + nn / 10) + static_cast<char>('0' + nn % 10);
}
// Whether a file of `all` (the names in a folder) has the ending `ending`.
bool endingTaken(const std::vector<std::string>& all, const std::string& ending) {
  return std::any_of(all.begin(), all.end(), [&](const std::string& n) { return n.ends_with(ending); });
}
// The first nn whose ending ".Knn" no file of `all` has, but for `but`; -1 when every one is taken.
int freeKeptEnding(const std::vector<std::string>& all, int but = -1) {
  for (int nn = 0; nn <= 99; ++nn)
    if (nn != but && !endingTaken(all, keptEnding(nn))) return nn;
  return -1;
}

// Whether files `a` and `b` hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b) {
  const std::int64_t n = fio::FILESIZE(a);
  if (n < 0 || n != fio::FILESIZE(b)) return false;
  fio::Reader ra, rb;
  if (!ra.open(a) || !rb.open(b)) return false;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  for (;;) {
    const std::size_t ga = ra.read(ba.data(), ba.size()), gb = rb.read(bb.data(), bb.size());
    if (ga != gb || ra.failed() || rb.failed() || std::memcmp(ba.data(), bb.data(), ga) != 0) return false;
    if (ga < ba.size()) return true;
  }
}

// Whether every file of `all` with the ending `ending` is the kept name of a file of `folder` that
// `of` takes, with the same bytes.
bool keptAsTheyAre(const std::string& folder, const std::vector<std::string>& all, const std::string& ending,
                   const std::function<bool(const std::string&)>& of) {
  for (const std::string& n : all) {
    if (!n.ends_with(ending)) continue;
    const std::string name = n.substr(0, n.size() - ending.size());
    if (!of(name) || !sameBytes(JOINPATH(folder, name), JOINPATH(folder, n))) return false;
  }
  return true;
}

// Gives the file `from` the kept name `to` without taking the room the run needs: a second name
// of its bytes, or, where the file system has none, a copy (made whole or not at all). Either is
// made beside the kept name and renamed over it, so that a file kept before under that name stays
// as it was until then, and where neither can be made (a full disk on a file system without
// second names): a set kept before is never lost to a keep of it again. A file kept before under
// the name with the same bytes stays as it is.
bool keepBeside(const std::string& from, const std::string& to) {
  return fio::LINKFILE(from, to) || sameBytes(from, to) || fio::REPLACEWITHCOPY(from, to);
}

// Every file of the working copy that lies in `folder`.
std::vector<std::string> copyFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& n : fio::FILESIN(folder)) {
    WcMark m;
    bool ours = n == WC_COMMITFILE || n == std::string(WC_COMMITFILE) + WC_TEMP || n == WC_LATERFILE ||
                n.starts_with(std::string(WC_CLOSEDFILE) + ".") || parseMark(n, m);
    for (int k = 0; k < NFILES && !ours; ++k) ours = n == WCFILENAME(k) || n == WCFILENAME(k) + WC_TEMP;
    if (ours) names.push_back(n);
  }
  return names;
}

}  // namespace

std::string WCFILENAME(int index) {
  return index == WC_SIDEINDEX ? WC_SIDEFILE : std::string(WCTABLE(index).name) + ".bin";
}

std::uint64_t WCEDITCOUNT() { return copy.edits; }

std::vector<WcMark> WCMARKS(const std::string& folder, const std::string& ending) {
  std::vector<WcMark> marks;
  for (const std::string& n : fio::FILESIN(folder)) {
    if (!n.ends_with(ending)) continue;
    if (WcMark m; parseMark(n.substr(0, n.size() - ending.size()), m)) {
      m.name = n;
      marks.push_back(m);
    }
  }
  return marks;
}

std::string WCTOLDSET(const std::string& folder) {
  std::vector<std::string> told;
  for (const WcMark& m : WCMARKS(folder))
    if (m.told) told.push_back(m.name.substr(0, m.name.size() - std::strlen(WC_TOLD)));
  // The set is of the copy the folder's commit record restates: the same run (edits are numbered
  // anew in every run, so names alone may match a set of another).
  WcCommit now, kept;
  if (told.empty() || !READWCCOMMIT(folder, now).empty()) return {};
  for (int nn = 0; nn <= 99; ++nn) {
    const std::string ending = keptEnding(nn);
    if (READWCCOMMIT(folder, kept, ending).empty() && kept.runMark == now.runMark &&
        std::all_of(told.begin(), told.end(), [&](const std::string& n) { return fio::EXISTS(JOINPATH(folder, n + ending)); }))
      return ending.substr(1);
  }
  return {};
}

namespace {
// The commit record at `path`: "" when read, else why it cannot be used ("cannot be read" where a
// read failed).
std::string readCommit(const std::string& path, WcCommit& c) {
  c = WcCommit{};
  if (fio::FILESIZE(path) != static_cast<std::int64_t>(COMMITSIZE))
    return "holds " + std::to_string(fio::FILESIZE(path)) + " bytes where a commit record holds " +
           std::to_string(COMMITSIZE);
  fio::Reader in;
  std::string b(COMMITSIZE, '\0');
  if (!in.open(path) || in.read(b.data(), b.size()) != b.size()) return "cannot be read";
  std::uint64_t sum = 0;
  std::memcpy(&sum, b.data() + COMMITSIZE - 16, 8);
  if (std::memcmp(b.data(), HEAD, 8) != 0 || std::memcmp(b.data() + COMMITSIZE - 8, TAIL, 8) != 0 ||
      sum != fnv(b.data(), COMMITSIZE - 16))
    return "does not hold a whole commit record";
  const char* p = b.data() + 8;
  auto get = [&p](auto& v) {
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
  };
  get(c.runMark);
  get(c.edit);
  for (int k = 0; k < NFILES; ++k) {
    get(c.stamp[k]);
    get(c.size[k]);
    if (c.stamp[k] > c.edit || c.size[k] < 0 || (c.stamp[k] == 0) != (c.size[k] == 0))
      return "names " + WCFILENAME(k) + " in a way no write gives";
  }
  return {};
}

// The run mark and the stamp (the edit that wrote it) in the header of `p`, a version of file
// `index` of the copy: 1 where read, 0 where it holds none (a file cut short, or another kind), -1
// where it cannot be read.
int stampAt(const std::string& p, int index, std::uint64_t& mark, std::uint64_t& stamp) {
  if (index == SIDE) {
    bool found = false;
    SideFileHead head;
    const std::string e = READSIDEFILEMARK(p, found, head);
    if (e == "cannot be opened" || e == "cannot be read") return -1;
    if (!e.empty() || !head.mark || !head.stamp) return 0;
    mark = *head.mark, stamp = *head.stamp;
    return 1;
  }
  const WcTable& t = WCTABLE(index);
  std::vector<char> hdr(t.headerSize());
  fio::Reader in;
  if (!in.open(p)) return -1;
  const std::size_t got = in.read(hdr.data(), hdr.size());
  if (in.failed()) return -1;
  if (got != hdr.size()) return 0;
  mark = static_cast<std::uint64_t>(WCINT(hdr.data() + t.runMarkAt(), 8));
  stamp = static_cast<std::uint64_t>(WCINT(hdr.data() + t.runMarkAt() + 8, 8));
  return 1;
}
bool readStamp(const std::string& p, int index, std::uint64_t& mark, std::uint64_t& stamp) {
  return stampAt(p, index, mark, stamp) > 0;
}
}  // namespace

std::string READWCCOMMIT(const std::string& folder, WcCommit& c, const std::string& ending) {
  return readCommit(JOINPATH(folder, WC_COMMITFILE) + ending, c);
}

int WCVERSIONOF(const std::string& path, const std::string& name, std::uint64_t& mark, std::uint64_t& edit) {
  mark = edit = 0;
  if (name == std::string(WC_COMMITFILE) + WC_TEMP) {
    WcCommit c;
    const std::string e = readCommit(path, c);
    if (e == "cannot be read") return -1;
    if (!e.empty()) return 0;
    mark = c.runMark, edit = c.edit;
    return 1;
  }
  const std::string file = name.ends_with(WC_TEMP) ? name.substr(0, name.size() - std::strlen(WC_TEMP)) : name;
  const int k = fileIndex(file);
  return k < 0 ? 0 : stampAt(path, k, mark, edit);
}

std::string WCLOCATE(const std::string& folder, const WcCommit& c, int index, std::string& why) {
  const std::string path = JOINPATH(folder, WCFILENAME(index));
  why.clear();
  for (const std::string& p : {path, path + WC_TEMP}) {
    if (!fio::EXISTS(p)) continue;
    std::uint64_t mark = 0, stamp = 0;
    const bool read = readStamp(p, index, mark, stamp);
    if (read && mark == c.runMark && stamp == c.stamp[index]) return p;
    if (why.empty())
      why = !read ? "its header cannot be read"
                  : mark != c.runMark ? "it was written by another run"
                                      : "it holds edit " + std::to_string(stamp) + " where the copy holds edit " +
                                            std::to_string(c.stamp[index]);
  }
  if (why.empty()) why = "it does not exist";
  return {};
}

void WCADOPT(const WcCommit& c, const bool (&inTemp)[WC_NFILES], bool longer, std::uint64_t lastEdit, bool restored) {
  copy = Copy{};
  copy.held = copy.cleared = true;
  copy.restored = restored;
  copy.swept = !restored;
  copy.commit = c;
  copy.edits = copy.leftOutTo = std::max(c.edit, lastEdit);
  for (int k = 0; k < NFILES; ++k) copy.inTemp[k] = inTemp[k];
  copy.behind[CODE_STOPTIMES] = longer;
  unit = Unit{};
}

void WCADOPTEARLIER(std::uint64_t lastEdit) {
  resetWorkingCopy();
  copy.cleared = copy.restored = true;  // its files, commit-less, are the copy: nothing of it goes before a commit
  copy.edits = copy.leftOutTo = lastEdit;
}

void WCWRITEUNMARKED() {
  unmarkedWrite = true;
  struct Done {
    ~Done() { unmarkedWrite = false; }
  } done;
  SAVEGTFSBINARY(99, 0);
}

void WCKEEPLEFTOUT(std::uint64_t lastEdit) {
  resetWorkingCopy();
  copy.cleared = true;  // the marks stay until the run's first commit sweeps them
  copy.edits = lastEdit;
}

void WCFORGET() {
  const std::uint64_t edits = copy.edits;
  resetWorkingCopy();
  copy.edits = edits;
}

bool WCENDED(const std::string& folder) { return fio::EXISTS(endedPath(folder)); }

namespace {
// The mark of a close that could not end the copy whose commit record is `c`:
// "commit.closed.<run mark in hexadecimal>.<edit>".
std::string closedName(const WcCommit& c) {
  char mark[32];
  std::snprintf(mark, sizeof mark, ".%016llx.", static_cast<unsigned long long>(c.runMark));
  return WC_CLOSEDFILE + std::string(mark) + std::to_string(c.edit);
}
}  // namespace

bool WCMARKCLOSED(const std::string& folder) {
  WcCommit c;
  if (!READWCCOMMIT(folder, c).empty()) return false;
  const std::string mark = JOINPATH(folder, closedName(c));
  makeEmpty(mark);
  return fio::EXISTS(mark);
}

bool WCCLOSED(const std::string& folder) {
  WcCommit c;
  return READWCCOMMIT(folder, c).empty() && fio::EXISTS(JOINPATH(folder, closedName(c)));
}

namespace {
// A file of the copy to be renamed once the copy is ended.
struct Move {
  std::string from, to;
  std::string keptAs = {};  // where it is not renamed: the name it is kept under instead ("" for none)
};
// The name of the file at `path`.
std::string nameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Ends the copy in `folder` as ENDWORKINGCOPY does; after its step, and before the copy's other
// files are removed, each file of `moves` is renamed (a rename takes no room). Where `keepUnmoved`,
// one that is not renamed is renamed instead to a kept name that no later write replaces (its name
// with the first ending ".Knn" that no file of the folder has), else it goes with the rest; one
// that cannot be renamed either stays where it lies. `unmoved` gets the moves not made (all of them
// where the step could not be taken: the copy then stays whole).
bool endCopy(const std::string& folder, const std::vector<Move>& moves, bool keepUnmoved, std::vector<Move>& unmoved) {
  const std::string ended = endedPath(folder), record = JOINPATH(folder, WC_COMMITFILE);
  unmoved = moves;
  if (copyFiles(folder).empty()) return fio::REMOVEFILE(ended);
  // The step: the commit record becomes the ended mark (one rename: no start after it finds a copy
  // to restore); a copy without one gets an empty mark. Where it cannot be taken the copy stays
  // whole, to be offered again, rather than cut into a copy that a start would refuse.
  if (fio::EXISTS(record)) {
    if (!fio::REPLACEFILE(record, ended)) return false;
  } else {
    if (!fio::EXISTS(ended)) makeEmpty(ended);
    if (!fio::EXISTS(ended)) return false;
  }
  std::erase_if(unmoved, [](const Move& m) { return fio::REPLACEFILE(m.from, m.to); });
  if (const int nn = keepUnmoved && !unmoved.empty() ? freeKeptEnding(fio::FILESIN(folder)) : -1; nn >= 0)
    for (Move& m : unmoved)
      if (fio::REPLACEFILE(m.from, m.from + keptEnding(nn))) m.keptAs = nameOf(m.from) + keptEnding(nn);
  bool all = true;
  for (const std::string& n : copyFiles(folder)) {
    const std::string path = JOINPATH(folder, n);
    const bool stays =
        keepUnmoved && std::any_of(unmoved.begin(), unmoved.end(), [&](const Move& m) { return m.from == path; });
    all = !stays && fio::REMOVEFILE(path) && all;
  }
  if (all) fio::REMOVEFILE(ended);
  return all;
}
}  // namespace

bool ENDWORKINGCOPY(const std::string& folder) {
  std::vector<Move> unmoved;
  return endCopy(folder, {}, false, unmoved);
}

WcAside MOVEWORKINGCOPYASIDE(const std::string& folder, bool keepUnwritten) {
  std::vector<Move> moves;
  // The version of each file that the copy holds: the one its commit record names (an earlier
  // version's copy has none, and holds its files under their names).
  WcCommit c;
  const bool committed = fio::EXISTS(JOINPATH(folder, WC_COMMITFILE)) && READWCCOMMIT(folder, c).empty();
  for (int index = 0; index < WC_NFILES; ++index) {
    const std::string name = WCFILENAME(index);
    std::string why, from = JOINPATH(folder, name);
    if (committed) {
      // A file the record names none of has no copy to make; one that is not the version the
      // record names (a damaged one) is kept as it lies.
      if (c.stamp[index] == 0) from.clear();
      else if (std::string located = WCLOCATE(folder, c, index, why); !located.empty()) from = located;
    }
    // The .bkb is a second name of the file where it can be (the close then takes no room), else a
    // copy, made whole or not at all; it replaces the old one, which stays until then. Where none
    // is made, the old one goes: a .bkb holds the version of the copy that closed last. Where the
    // room beside the old one is missing (a full disk that keeps no second names), the new one is
    // copied into the old one's room; where that room is missing too, the file itself becomes its
    // .bkb once the copy is ended (a rename takes no room; before that step it would cut the copy).
    const std::string bkb = JOINPATH(folder, name.substr(0, name.size() - 4) + ".bkb");
    if (from.empty() || !fio::EXISTS(from)) {
      fio::REMOVEFILE(bkb);
      continue;
    }
    if (keepBeside(from, bkb)) continue;
    if (fio::EXISTS(bkb) && fio::REMOVEFILE(bkb) && fio::REPLACEWITHCOPY(from, bkb)) continue;
    moves.push_back({from, bkb});
  }
  WcAside aside;
  std::vector<Move> unmoved;
  endCopy(folder, moves, keepUnwritten, unmoved);
  for (const Move& m : unmoved) {
    aside.notWritten.push_back(nameOf(m.to));
    if (keepUnwritten) aside.keptAs.push_back(m.keptAs);
  }
  return aside;
}

std::string WCASIDEBOX(const std::string& folder, const WcAside& aside) {
  const std::vector<std::string>& names = aside.notWritten;
  if (names.empty()) return {};
  const bool one = names.size() == 1;
  std::string text = one ? "Error: Could not write GTFS binary backup file: " + JOINPATH(folder, names[0]) + ". "
                         : "Error: Could not write GTFS binary backup files in " + folder + ": " + LISTED(names) + ". ";
  if (!aside.keptAs.empty()) {
    // Where the previous run's copy of each file is kept, or that it could not be.
    std::vector<std::string> keptOf, keptIn, lostOf;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (aside.keptAs[k].empty()) {
        lostOf.push_back(names[k]);
        continue;
      }
      keptOf.push_back(names[k]);
      keptIn.push_back(aside.keptAs[k]);
    }
    text += "The previous run's working copy of ";
    if (lostOf.empty())
      text += std::string(one ? "it" : "them") + " is kept in " + (one ? JOINPATH(folder, keptIn[0]) : LISTED(keptIn)) + ". ";
    else if (keptIn.empty())
      text += std::string(one ? "it" : "them") + " could not be kept. ";
    else
      text += LISTED(keptOf) + " is kept in " + LISTED(keptIn) + "; that of " + LISTED(lostOf) + " could not be kept. ";
  } else {
    text += one ? "It does not hold this run's working copy. " : "They do not hold this run's working copy. ";
  }
  return text + "Make sure that the disk is not full and the " + (one ? "file is" : "files are") +
         " not open in another program.";
}

std::vector<std::string> WCFILESIN(const std::string& folder) { return copyFiles(folder); }

WcKept KEEPWORKINGCOPYASIDE(const std::string& folder, bool copies) {
  std::vector<std::string> files = copyFiles(folder);
  if (files.empty()) return {};
  // The file that tells one copy from another: its commit record, or an earlier version's agency.bin.
  std::string head = fio::EXISTS(JOINPATH(folder, WC_COMMITFILE)) ? WC_COMMITFILE : WCFILENAME(0);
  if (!fio::EXISTS(JOINPATH(folder, head))) head.clear();
  // It is copied first: a set whose head matches was kept of this copy, whole or in part, and is
  // kept again. Else marks told by a restore before were kept with that restore's copy: that set
  // is the record of the copy this one restates. Else the first free ending.
  std::stable_partition(files.begin(), files.end(), [&](const std::string& n) { return n == head; });
  const std::vector<std::string> all = fio::FILESIN(folder);
  auto taken = [&](const std::string& ending) { return endingTaken(all, ending); };
  int use = -1;
  for (int nn = 0; nn <= 99 && use < 0 && copies && !head.empty(); ++nn)
    if (taken(keptEnding(nn)) && sameBytes(JOINPATH(folder, head), JOINPATH(folder, head + keptEnding(nn)))) use = nn;
  // A copy without either (one that never held a whole write): a set each of whose files lies in
  // the folder with the same bytes (its marks stay in place until a write is part of a copy).
  for (int nn = 0; nn <= 99 && use < 0 && copies && head.empty(); ++nn)
    if (taken(keptEnding(nn)) && keptAsTheyAre(folder, all, keptEnding(nn), [](const std::string& name) {
          return name != WC_COMMITFILE && name != WCFILENAME(0);
        }))
      use = nn;
  // The set that holds the marks a restore before told is the record of the copy this one restates
  // (that restore's first write went through, and its told marks stay): its files stay as they
  // were kept, and the new versions of later edits are kept beside it.
  bool toldSet = false;
  if (use < 0 && copies)
    if (const std::string told = WCTOLDSET(folder); !told.empty()) {
      use = (told[1] - '0') * 10 + (told[2] - '0');
      toldSet = true;
    }
  // A file of a set kept before stays as it was kept: the restored run may since have written its
  // own version under that name (a new version of a file, which it removes and writes anew).
  const bool keptBefore = use >= 0;
  if (!keptBefore) use = freeKeptEnding(all);
  if (use < 0) return {};
  const std::string ending = keptEnding(use);
  // A version written by an edit of the user's that the copy lacks: one whose stamp a mark in the
  // folder names, of the copy's run (the first paint's write of the whole copy makes none, and holds
  // nothing the copy of record lacks).
  std::vector<std::uint64_t> marked;
  if (keptBefore)
    for (const WcMark& m : WCMARKS(folder))
      if (m.edit > 0) marked.push_back(m.edit);
  WcCommit record;
  const bool ofRun = keptBefore && head == WC_COMMITFILE && READWCCOMMIT(folder, record).empty();
  enum class Of { Marked, Other, Unread };
  auto versionOf = [&](const std::string& n, const std::string& at) {
    std::uint64_t mark = 0, stamp = 0;
    const int read = WCVERSIONOF(JOINPATH(folder, n + at), n, mark, stamp);
    if (read < 0) return Of::Unread;
    const bool ours = read > 0 && (!ofRun || mark == record.runMark);
    return ours && std::find(marked.begin(), marked.end(), stamp) != marked.end() ? Of::Marked : Of::Other;
  };
  WcKept kept;
  std::vector<std::string> changed;
  for (const std::string& n : files) {
    const std::string from = JOINPATH(folder, n), to = from + ending;
    const bool there = keptBefore && fio::EXISTS(to);
    // Beside a set whose restore's first write went through, a file it lacks is new since.
    if (there || toldSet) {
      if (there && sameBytes(from, to)) continue;
      const Of of = versionOf(n, "");
      if (of == Of::Marked) changed.push_back(n);
      if (of == Of::Unread) kept.changedLeft.push_back(n);  // a read that fails is never nothing to keep
      continue;
    }
    if (!(copies ? keepBeside(from, to) : fio::REPLACEFILE(from, to))) kept.left.push_back(n);
  }
  if (kept.left.size() < files.size()) kept.ending = ending.substr(1);
  if (!keptBefore) return kept;
  // The sets of new versions kept before under a second ending (by a restore before, whole or in
  // part): each of whose files is a version that an edit the marks name wrote.
  std::vector<WcKept::Later> later;
  for (int nn = 0; nn <= 99; ++nn) {
    const std::string second = keptEnding(nn);
    if (nn == use || !taken(second)) continue;
    WcKept::Later set{second.substr(1), {}};
    bool versions = true;
    for (const std::string& n : all)
      if (n.ends_with(second)) {
        set.files.push_back(n.substr(0, n.size() - second.size()));
        versions = versions && versionOf(set.files.back(), second) == Of::Marked;
      }
    if (versions) later.push_back(std::move(set));
  }
  // A changed file that such a set holds with its bytes now is kept there; the others go together
  // into the first such set that holds none of them (one that a restore cut while it kept them
  // began), else under the first free ending.
  const auto holds = [&](const WcKept::Later& set, const std::string& n) {
    return std::find(set.files.begin(), set.files.end(), n) != set.files.end();
  };
  std::vector<std::string> unheld;
  for (const std::string& n : changed)
    if (std::none_of(later.begin(), later.end(), [&](const WcKept::Later& set) {
          return holds(set, n) && sameBytes(JOINPATH(folder, n), JOINPATH(folder, n + "." + set.ending));
        }))
      unheld.push_back(n);
  if (!unheld.empty()) {
    auto into = std::find_if(later.begin(), later.end(), [&](const WcKept::Later& set) {
      return std::none_of(unheld.begin(), unheld.end(), [&](const std::string& n) { return holds(set, n); });
    });
    if (const int nn = into == later.end() ? freeKeptEnding(all, use) : -1; nn >= 0) {
      WcKept::Later set{keptEnding(nn).substr(1), {}};
      into = later.insert(std::upper_bound(later.begin(), later.end(), set,
                                           [](const auto& a, const auto& b) { return a.ending < b.ending; }),
                          std::move(set));
    }
    for (const std::string& n : unheld) {
      const std::string from = JOINPATH(folder, n);
      if (into != later.end() && keepBeside(from, from + "." + into->ending)) into->files.push_back(n);
      else kept.changedLeft.push_back(n);
    }
  }
  for (WcKept::Later& set : later) {
    if (set.files.empty()) continue;
    std::sort(set.files.begin(), set.files.end());
    set.asNow = std::all_of(set.files.begin(), set.files.end(), [&](const std::string& n) {
      return sameBytes(JOINPATH(folder, n), JOINPATH(folder, n + "." + set.ending));
    });
    kept.later.push_back(std::move(set));
  }
  return kept;
}

void WCEDIT(const std::function<void()>& body) {
  ++unit.scopes;
  try {
    body();
  } catch (...) {
    unit = Unit{};  // the run ends: nothing of the edit is written
    throw;
  }
  --unit.scopes;
  endUnit();
}

void WCEDITKIND(WcEditKind kind) { unit.kind = kind; }

void SAVEGTFSBINARY(std::int32_t tableCode, std::int64_t recordNo) {
  struct Told {  // a completed save is told by this write's boxes only
    ~Told() { FEEDJUSTSAVED = 0; }
  } saveTold;
  OUTPUTDIR = GTFSFILENAME.str();
  if (tableCode == CODE_ALL) {
    for (int k = 0; k < SIDE; ++k) unit.whole[k] = true;
  } else if (tableCode >= 0 && tableCode <= CODE_STOPTIMES) {
    unit.whole[tableCode] = true;
    // The service list goes with every write that can change what a trip's service number means.
    if (tableCode == 1 || tableCode == 2 || tableCode == 4) unit.whole[WC_SERVICES] = true;
  } else if (tableCode == 10) {
    unit.appended.push_back(recordNo);
  } else if (tableCode == 11) {
    unit.bracket = true;
    return;
  } else if (tableCode == 12) {
    unit.bracket = false;
  } else {
    return;
  }
  unit.called = true;
  endUnit();
}

}  // namespace vm
