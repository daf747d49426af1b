// The binary working copy, rewritten after every edit so that a crashed run can be restored.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "save/wclayout.h"

namespace vm {

// The files of the working copy by index: 0 to 9 the tables (by table code), WC_SERVICES the
// service list, WC_SIDEINDEX the side values; WCFILENAME gives each one's name ("stops.bin").
inline constexpr int WC_SIDEINDEX = WC_SERVICES + 1;
inline constexpr int WC_NFILES = WC_SIDEINDEX + 1;
std::string WCFILENAME(int index);
// A file's new version is written under its name with this ending ("stops.bin.tmp") and renamed
// over the file once its edit is part of the copy.
inline constexpr const char* WC_TEMP = ".tmp";

// Table codes: 0 agency, 1 calendar, 2 calendar dates, 3 routes, 4 trips, 5 frequencies,
// 6 transfers, 7 park-and-ride lots, 8 stops, 9 stop times, 99 all ten; 11 opens the stop-time
// working copy for appending, 10 appends one stop-time record, 12 closes it. Each call outside
// WCEDIT and outside the codes 11 to 12 is one edit of the copy; between 11 and 12 the appended
// records make one edit.
void SAVEGTFSBINARY(std::int32_t tableCode, std::int64_t recordNo);

// Runs `body`, whose writes of the working copy make one edit: a restore takes all of them or none.
// An exception out of `body` (the run ending) writes nothing of it.
void WCEDIT(const std::function<void()>& body);

// What an edit is, where its files do not tell the user: a Pop In writes the whole copy, and a
// restore that leaves one out names it as a Pop In rather than as a write of the whole copy.
enum class WcEditKind { Files, PopIn };
// The edit being gathered is of this kind (its marks carry it).
void WCEDITKIND(WcEditKind kind);

// The number of the last edit that wrote (or tried to write) the working copy.
std::uint64_t WCEDITCOUNT();

// The commit record commit.bin: the edit up to which the working copy holds every edit of its run,
// and per file the stamp of the edit that wrote the file whole (0: the copy holds no such file) and
// the bytes of it that belong to the copy.
inline constexpr const char* WC_COMMITFILE = "commit.bin";
struct WcCommit {
  std::uint64_t runMark = 0;
  std::uint64_t edit = 0;
  std::uint64_t stamp[WC_NFILES] = {};
  std::int64_t size[WC_NFILES] = {};
};
// Reads the folder's commit record (or the one kept aside with `ending`, ".K00"): "" when read, else
// why it cannot be used.
std::string READWCCOMMIT(const std::string& folder, WcCommit& commit, const std::string& ending = "");
// The run mark and the edit that wrote the file at `path`, read as a version of the copy's file
// `name` ("stops.bin", its new version "stops.bin.tmp", or the commit record's "commit.bin.tmp"):
// 1 where read, 0 where it is no such version (another file, or one cut short), -1 where a read
// failed.
int WCVERSIONOF(const std::string& path, const std::string& name, std::uint64_t& mark, std::uint64_t& edit);
// The path of the file that holds the version of file `index` that the commit names: the file
// itself, or its new version when the run ended (or the rename failed) before it was renamed.
// "" when neither carries its run mark and stamp; `why` then says what was found.
std::string WCLOCATE(const std::string& folder, const WcCommit& commit, int index, std::string& why);

// The marks beside the copy: one per file of an edit while it is written ("stops.bin.7.writing"),
// kept when its write failed ("stops.bin.7.missed") or when the run ended before the edit was part
// of the copy; and the marks of an earlier version, without an edit number ("stops.bin.missed").
// The marks of an edit of several files each name all of them, as a hexadecimal mask of their
// indexes after the edit's number ("trips.bin.7.e10.writing"), so that a run that ended between
// the marks of one edit still leaves the whole edit named.
// A restored run's first write, before it makes its copy part of the record, appends ".told" to the
// marks of the edits the restore left out ("trips.bin.3.e10.missed.told"): a restore after it names
// them again, whatever edit its copy then holds.
inline constexpr const char* WC_TOLD = ".told";
struct WcMark {
  int index;              // the file
  std::uint64_t edit;     // 0 for a mark of an earlier version
  bool failed;            // its write failed (else the run ended while it was written)
  std::string name;
  unsigned files = 0;     // the edit's files, one bit per index (at least this mark's own)
  bool told = false;      // left out by a restore, and named by it
  WcEditKind kind = WcEditKind::Files;
};
// The marks in `folder`; with `ending` (".K00"), those of the set kept aside with it.
std::vector<WcMark> WCMARKS(const std::string& folder, const std::string& ending = "");
// The set kept aside ("K00") that holds each told mark of `folder` as it was before it was told,
// with the commit record of the run that the folder's commit record is of: the record of the copy
// whose restore told them, whose marks name every edit that restore left out, also where the run
// after it ended while removing them. "" when there is none.
std::string WCTOLDSET(const std::string& folder);

// After a restore: the writer goes on with the copy it read. `inTemp`: the files found under their
// new version's name; `longer`: stop_times.bin holds bytes past the copy's, which no append may
// follow; `lastEdit`: the last edit the run began (the copy's, or one it lacks). `restored` false:
// the copy is the run's own, as its last commit left it (a test that puts a run back).
void WCADOPT(const WcCommit& commit, const bool (&inTemp)[WC_NFILES], bool longer, std::uint64_t lastEdit,
             bool restored = true);
// After the restore of a copy of an earlier version (no commit record): that copy stays the copy
// of record, untouched, until the first write of this run is part of a copy of its own, which
// then writes every file whole. `lastEdit`: the last edit a run that restored it before began.
void WCADOPTEARLIER(std::uint64_t lastEdit);
// After a start named the edits of a copy that never held a whole write (and kept its files aside
// as second names): those files and their marks stay where they lie, so that every start names the
// edits again, until this run's first write is part of a copy of its own; the run's edits are
// numbered after `lastEdit`, the last the marks name.
void WCKEEPLEFTOUT(std::uint64_t lastEdit);
// After the copy's files were moved away: the next write writes the whole copy.
void WCFORGET();
// A write of the whole copy (SAVEGTFSBINARY with code 99) that holds no edit of the user's, so it
// makes no marks and no restore names it as lost:
// - the first paint's after the load: what it writes is what the text files just read hold, or after
//   a restore what the copy of record already holds; a run that ends or a write that fails in it
//   leaves, after a restore, that copy to be restored again, and after a load of the text files
//   nothing of its own to restore;
// - the "Save" button's rewrite, after the save whether or not it went through: every edit was
//   written when it was made, and one whose write failed is named by its own marks until a write
//   goes through.
void WCWRITEUNMARKED();

// The mark of a copy that was ended (at a normal close, or when the user declined to restore it):
// its commit record renamed (an empty file for a copy without one), before the copy's files are
// removed; removed after them, and kept while one of them could not be removed. A start that finds
// it and no commit record takes whatever is left of the copy for what it is, and restores nothing.
inline constexpr const char* WC_ENDEDFILE = "commit.ended";
bool WCENDED(const std::string& folder);
// The ended mark renamed by a run that began a copy of its own beside files of the ended copy that
// it could not remove: until that run's copy holds a whole write, a start that finds it and no
// commit record names the edits its marks name, as of a copy that never held a whole write, and
// offers nothing of what is left. That run's first commit removes it.
inline constexpr const char* WC_LATERFILE = "commit.later";
// The mark of a normal close that could not end its copy (another program holds commit.bin, so
// the step cannot be taken): an empty file "commit.closed.<run mark>.<edit>" that names the copy's
// commit record. A start that finds it beside the copy it names asks nothing: it moves the copy
// aside as the close would have, and loads the text files. It goes with the copy's other files.
inline constexpr const char* WC_CLOSEDFILE = "commit.closed";
// Makes the mark for the copy in `folder`; false where it cannot (the commit record cannot be read,
// or the mark cannot be made).
bool WCMARKCLOSED(const std::string& folder);
// Whether a mark of a normal close names the copy whose commit record lies in `folder`.
bool WCCLOSED(const std::string& folder);
// Ends the copy in `folder`: takes the ended mark (the one step after which no start restores it,
// refuses it or calls it damaged), removes every file of the copy, then the mark, which stays where
// a file could not be removed. Where the mark cannot be taken, the copy stays whole. Returns
// whether every file went.
bool ENDWORKINGCOPY(const std::string& folder);

// Each file of the working copy in `folder` becomes its ".bkb" (the copy's version of each file):
// a second name or a copy while the copy is whole, else, once it is ended, the file itself renamed.
// The copy is ended whatever the .bkb files gave: a copy left behind would be offered at the next
// start as a run that ended unexpectedly. `keepUnwritten`: a file that cannot become its .bkb is
// renamed to a kept name that no later write replaces ("trips.bin.K00", the first ending no file
// of the folder has), and stays where it lies where it cannot be (else it goes with the copy, as at
// a close, where the run's edits were saved or dropped by the user). `notWritten`: the names of the
// ".bkb" files that do not hold the copy's version; with `keepUnwritten`, `keptAs` gives for each
// the name its file of the copy is kept under, "" where it could not be kept.
struct WcAside {
  std::vector<std::string> notWritten;
  std::vector<std::string> keptAs;
};
WcAside MOVEWORKINGCOPYASIDE(const std::string& folder, bool keepUnwritten = false);
// The error box's text that names the .bkb files a move aside could not write ("" for none): at a
// close, that they do not hold this run's working copy; where the copy's files were kept, where.
std::string WCASIDEBOX(const std::string& folder, const WcAside& aside);

// The names of the files of the working copy that lie in `folder`: the files and their new
// versions, the commit record and the marks (a close's mark too).
std::vector<std::string> WCFILESIN(const std::string& folder);

// Keeps every file of the working copy in `folder` (the files, their new versions, the commit
// record and the marks) under its name with the ending ".Knn", the first nn from 00 to 99 that no
// file of the folder ends with. `copies`: each gets the kept name as a second name of its bytes (a
// hard link, which takes no room; a copy where the file system has no such names, removed again
// where it fails; either made beside the kept name and renamed over it, so that a file kept before
// under that name stays as it was where it fails), so that the copy stays where it lies as the
// copy of record (a set already kept of the same copy is kept again under its ending, so that a
// restore run again keeps the same set: one whose commit record or agency.bin has the same bytes,
// or, for a copy without either, one whose every file lies in the folder with the same bytes, or
// the set that holds the marks a restore before told); else each is renamed, so that a new run
// never writes over it. `ending` is "Knn", or "" when nothing was kept (no file, or every nn taken);
// `left` names the files that could not be kept. Beside a set kept before, the new versions that
// edits of the user's the copy lacks wrote since (which the restored run's first write removes)
// are kept under second endings: `later` gives each such set, those kept before (which hold them as
// those edits wrote them) and the one kept now (as they are now); `changedLeft` names those that
// could not be kept, and those whose stamp could not be read.
struct WcKept {
  std::string ending;
  std::vector<std::string> left;
  struct Later {
    std::string ending;
    std::vector<std::string> files;
    bool asNow = true;  // every file of it holds the bytes its file of the folder holds now
  };
  std::vector<Later> later;
  std::vector<std::string> changedLeft;
};
WcKept KEEPWORKINGCOPYASIDE(const std::string& folder, bool copies);

}  // namespace vm
