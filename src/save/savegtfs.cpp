// The save procedure: questions, the backup set, then the ten text files. Nothing is half-saved:
// every check runs first, the backup copies are made before any file is replaced, and each table
// is written to a temporary file; only when all ten are written are they renamed over the old ones.
// Before the first rename the save records in its folder what it replaces and removes, so that a
// run that ends in the renames leaves a save that the next start finishes (FINISHSAVE); a run that
// ends before the record leaves the old files whole, and the next start removes its new ones.
#include "save/savegtfs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "feed/fields.h"
#include "feed/tables.h"
#include "save/fileio.h"
#include "save/savetables.h"
#include "port/messages.h"

namespace vm {

std::int16_t SAVEMODE;
std::string OUTPUTDIR;
Text<400> RESTRUCTDIR;
std::int16_t UNSAVEDEDITS;
std::int16_t FEEDJUSTSAVED;

namespace {
ResetHook hook([] {
  SAVEMODE = 0;
  OUTPUTDIR.clear();
  RESTRUCTDIR.clear();
  UNSAVEDEDITS = 0;
  FEEDJUSTSAVED = 0;
});

// The files copied into a backup set, in this order.
const char* const backupNames[] = {"agency", "calendar", "calendar_dates", "routes", "trips",
                                   "frequencies", "transfers", "pnr", "stops", "stop_times",
                                   "shapes", "editlist"};

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(TRIM(s));
}

bool question(const std::string& text) {
  return SHOWBOX(text, "Question", MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}
void warning(const std::string& text) { SHOWBOX(text, "Warning", MsgIcon::Warning); }
void error(const std::string& text) { SHOWBOX(text, "Error", MsgIcon::Error); }

// The first backup slot whose stops.Tnn does not exist: ".T00" ... ".T99", or "" when all exist.
std::string freeBackupSlot(const std::string& folder) {
  for (int n = 0; n <= 99; ++n) {
    char ext[16];
    std::snprintf(ext, sizeof ext, ".T%02d", n);
    if (!fio::EXISTS(JOINPATH(folder, std::string("stops") + ext))) return ext;
  }
  return {};
}

// Copies the current text files into the backup set; a file that exists but cannot be copied
// stops the save, since it would otherwise be overwritten without a copy. Each file is copied
// under a temporary name (stops.T03.tmp) and renamed once all are copied, stops.Tnn last: it
// numbers the sets, so a set that the end of a run cut never looks whole, and the next save takes
// the same number. A set that could not be made whole is removed again (also a part-written copy).
bool copyBackupSet(const std::string& folder, const std::string& ext) {
  auto failed = [&](const std::string& from, const std::string& to) {
    std::string left;
    for (const char* n : backupNames)
      for (const std::string& part : {JOINPATH(folder, n + ext + ".tmp"), JOINPATH(folder, n + ext)})
        if (fio::EXISTS(part) && !fio::REMOVEFILE(part)) left += (left.empty() ? "" : ", ") + part;
    LONGMESSAGE = "Error: Could not copy " + from + " to the backup file " + to +
                  " GTFS file **NOT** saved. The backup set " + ext + " was not made";
    LONGMESSAGE += left.empty() ? std::string(". ")
                                : "; these of its files could not be removed and are not a whole backup: " + left + ". ";
    LONGMESSAGE += "Make sure that the disk is not full and the file is not open in another program.";
    error(LONGMESSAGE);
    return false;
  };
  std::vector<const char*> copied;
  for (const char* name : backupNames) {
    std::string from = JOINPATH(folder, std::string(name) + ".txt");
    if (!fio::EXISTS(from)) continue;
    std::string to = JOINPATH(folder, name + ext);
    if (!fio::COPYFILE(from, to + ".tmp")) return failed(from, to);
    copied.push_back(name);
  }
  std::stable_partition(copied.begin(), copied.end(), [](const char* n) { return std::strcmp(n, "stops") != 0; });
  for (const char* name : copied) {
    std::string to = JOINPATH(folder, name + ext);
    if (!fio::REPLACEFILE(to + ".tmp", to)) return failed(JOINPATH(folder, std::string(name) + ".txt"), to);
  }
  return true;
}

struct Pending {
  std::string temp, target;
  bool keep;
  bool existed = false;  // the output folder had the file before the save
};

void discard(const std::vector<Pending>& files) {
  for (auto& f : files) fio::REMOVEFILE(f.temp);
}

// The tables a restructured save takes whole from the feed folder: they name nothing that the
// restructure renames or drops, and the stops' level_id names the levels.
const char* const wholeTables[] = {"feed_info.txt", "levels.txt"};

// The files a restructured save takes from the feed folder besides the ten tables, so that its
// trips' shapes and its stops' levels resolve: shapes.txt with the rows of the shapes its trips
// use, and the whole tables as they are. Each goes to a temporary file like a table; one the feed
// lacks leaves none behind.
bool takeFromFeed(const std::string& folder, std::vector<Pending>& files) {
  std::string feed = trimmed(GTFSFILENAME.view());
  auto unreadable = [&](const std::string& from) {
    LONGMESSAGE = "Error: Could not read GTFS file: " + from +
                  " Restructured GTFS file **NOT** saved. Make sure that the file is not open in another program.";
    error(LONGMESSAGE);
    discard(files);
    return false;
  };
  Pending shapes{JOINPATH(folder, "shapes.txt.tmp"), JOINPATH(folder, "shapes.txt"), false};
  std::string from = JOINPATH(feed, "shapes.txt");
  fio::Writer out;
  if (!out.open(shapes.temp)) {
    LONGMESSAGE = "Error: Could not create output GTFS file: " + folder + "shapes.txt" +
                  " GTFS file **NOT** saved. Make sure that the directory exists and the file is "
                  "not open in another program.";
    error(LONGMESSAGE);
    discard(files);
    return false;
  }
  files.push_back(shapes);
  std::string lost;
  save::Taken taken = save::WRITEUSEDSHAPES(out, from, lost);
  if (taken == save::Taken::ReadFailed) {
    out.abandon();
    return unreadable(from);
  }
  if (taken == save::Taken::QuoteLost || taken == save::Taken::LineBreak) {
    out.abandon();
    // A value over a line break may be well-formed: the box says what is wrong with it.
    LONGMESSAGE = "Error: " + lost + ": " + from + " Restructured GTFS file **NOT** saved. " +
                  (taken == save::Taken::LineBreak ? "A GTFS value holds no line break: correct the file and save again."
                                                   : "Correct the quote in the file and save again.");
    error(LONGMESSAGE);
    discard(files);
    return false;
  }
  files.back().keep = taken == save::Taken::Written;
  if (!out.close()) {
    LONGMESSAGE = "Error: Could not write output GTFS file: " + folder + "shapes.txt" +
                  " GTFS file **NOT** saved. Make sure that the disk is not full.";
    error(LONGMESSAGE);
    discard(files);
    return false;
  }
  for (const char* name : wholeTables) {
    Pending whole{JOINPATH(folder, std::string(name) + ".tmp"), JOINPATH(folder, name), false};
    from = JOINPATH(feed, name);
    files.push_back(whole);
    if (!fio::EXISTS(from)) continue;
    if (!fio::COPYFILE(from, whole.temp)) {
      LONGMESSAGE = "Error: Could not copy " + from + " to " + whole.temp +
                    " GTFS file **NOT** saved. Make sure that the disk is not full and the file is not open in "
                    "another program.";
      error(LONGMESSAGE);
      discard(files);
      return false;
    }
    files.back().keep = true;
  }
  return true;
}

// Writes the ten files to temporary files in the output folder; false after the error box.
bool writeTemporaries(bool restructured, std::vector<Pending>& files) {
  const save::TableWriter* writers = save::TABLEWRITERS();
  std::string folder = trimmed(OUTPUTDIR);
  for (int i = 0; i < save::NTABLEWRITERS; ++i) {
    std::string file = std::string(writers[i].name) + ".txt";
    Pending p{JOINPATH(folder, file + ".tmp"), JOINPATH(folder, file), true};
    fio::Writer out;
    if (!out.open(p.temp)) {
      LONGMESSAGE = "Error: Could not create output GTFS file: " + folder + file +
                    " GTFS file **NOT** saved. Make sure that the directory exists and the file is "
                    "not open in another program.";
      error(LONGMESSAGE);
      discard(files);
      return false;
    }
    files.push_back(p);
    files.back().keep = writers[i].write(out, restructured);
    if (!out.close()) {
      LONGMESSAGE = "Error: Could not write output GTFS file: " + folder + file +
                    " GTFS file **NOT** saved. Make sure that the disk is not full.";
      error(LONGMESSAGE);
      discard(files);
      return false;
    }
  }
  return !restructured || takeFromFeed(folder, files);
}

// Where the old version of an output file is kept while the files are replaced: its copy in the
// backup set just written (extension `ext`), or, for a restructured save, a copy made for the
// replacement beside it.
std::string oldCopy(const Pending& f, const std::string& ext) {
  return ext.empty() ? f.target + ".old.tmp" : f.target.substr(0, f.target.size() - 4) + ext;  // stops.T03
}

// Puts the old version of an output file back, or removes the file when the folder had none.
bool putBack(const Pending& f, const std::string& ext) {
  return f.existed ? fio::COPYFILE(oldCopy(f, ext), f.target) : fio::REMOVEFILE(f.target);
}

// The record of a save under way, in the folder it saves into: "VMSAVE01", then per file of the
// save in the order it takes them "R name" (its new version, name.tmp, is renamed over it) or
// "D name" (it is removed with its new version: a table without records), then "END". It is
// written as save.pending.tmp and renamed into place once every new version is written whole:
// from that rename on, the renames and removals it names are one unit across the end of the run.
constexpr const char* RECORDHEAD = "VMSAVE01";
constexpr const char* RECORDEND = "END";

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

bool writeRecord(const std::string& record, const std::vector<Pending>& files) {
  const std::string temp = record + ".tmp";
  fio::Writer out;
  if (!out.open(temp)) return false;
  out.line(RECORDHEAD);
  for (auto& f : files) out.line(std::string(f.keep ? "R " : "D ") + nameOf(f.target));
  out.line(RECORDEND);
  if (out.close() && fio::REPLACEFILE(temp, record)) return true;
  fio::REMOVEFILE(temp);
  return false;
}

// The steps a whole record names (true: a rename), false for a record that is not whole.
bool readRecord(const std::string& record, std::vector<std::pair<bool, std::string>>& steps) {
  fio::Reader in;
  if (!in.open(record)) return false;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = in.read(buf, sizeof buf)) > 0;) text.append(buf, n);
  if (in.failed()) return false;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;  // every line ends: one that does not was cut
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() < 2 || lines.front() != RECORDHEAD || lines.back() != RECORDEND) return false;
  for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
    const std::string& l = lines[k];
    // A name of a file in the record's own folder.
    if (l.size() < 3 || (l[0] != 'R' && l[0] != 'D') || l[1] != ' ' || l.find_first_of("/\\", 2) != std::string::npos ||
        l.compare(2, std::string::npos, "..") == 0 || l.compare(2, std::string::npos, ".") == 0)
      return false;
    steps.emplace_back(l[0] == 'R', l.substr(2));
  }
  return true;
}

// Puts the written files in place of the old ones (an empty table's file is removed), all or
// nothing: when one cannot be replaced, the ones replaced before it are put back from their old
// versions. A restructured save has no backup set: the old files of its folder are copied first
// and the copies removed afterwards. From its first rename until its last, the save's record
// lies beside the files, so that a run that ends in between leaves a save the next start finishes.
bool commit(std::vector<Pending>& files, const std::string& ext) {
  const std::string record = JOINPATH(trimmed(OUTPUTDIR), SAVE_RECORDFILE);
  for (auto& f : files) f.existed = fio::EXISTS(f.target);
  auto dropCopies = [&] {
    for (auto& f : files)
      if (ext.empty() && f.existed) fio::REMOVEFILE(oldCopy(f, ext));
  };
  for (auto& f : files) {
    if (!ext.empty() || !f.existed || fio::COPYFILE(f.target, oldCopy(f, ext))) continue;
    LONGMESSAGE = "Error: Could not copy " + f.target + " to " + oldCopy(f, ext) +
                  " GTFS file **NOT** saved. Make sure that the disk is not full and the file is not open in "
                  "another program.";
    error(LONGMESSAGE);
    discard(files);
    dropCopies();
    return false;
  }
  if (!writeRecord(record, files)) {
    LONGMESSAGE = "Error: Could not write output GTFS file: " + record + " GTFS file **NOT** saved. Make sure that "
                  "the disk is not full.";
    error(LONGMESSAGE);
    discard(files);
    dropCopies();
    return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Pending& f = files[i];
    bool ok = f.keep ? fio::REPLACEFILE(f.temp, f.target)
                     : fio::REMOVEFILE(f.temp) && fio::REMOVEFILE(f.target);
    if (ok) continue;
    // The save is given up: it puts back what it replaced, and its box says what the files are.
    fio::REMOVEFILE(record);
    discard(std::vector<Pending>(files.begin() + static_cast<std::ptrdiff_t>(i), files.end()));
    std::string notBack;
    for (std::size_t j = 0; j < i; ++j)
      if (!putBack(files[j], ext)) notBack += (notBack.empty() ? "" : ", ") + files[j].target;
    LONGMESSAGE = "Error: Could not replace GTFS file: " + f.target + " GTFS file **NOT** saved. ";
    if (notBack.empty()) {
      LONGMESSAGE += "The feed's files are as they were before the save. ";
      dropCopies();
    } else {
      LONGMESSAGE += "These files could not be put back and are the new ones: " + notBack +
                     "; their previous versions are the files with the extension " +
                     (ext.empty() ? std::string(".old.tmp") : ext) + ". ";
    }
    LONGMESSAGE += "Make sure that the file is not open in another program.";
    error(LONGMESSAGE);
    return false;
  }
  dropCopies();
  fio::REMOVEFILE(record);
  return true;
}

// Whether a file named `name` is one that a save cut before its record left: a new version
// ("stops.txt.tmp"), a restructured save's copy of an old file ("stops.txt.old.tmp"), a copy of
// a backup set not yet given its name ("stops.T03.tmp"), or the record not yet renamed.
bool leftBySave(std::string_view name) {
  if (!name.ends_with(".tmp")) return false;
  name.remove_suffix(4);
  if (name == SAVE_RECORDFILE) return true;
  // The files a save writes in its folder: a restructured save writes them all.
  if (RESTRUCTUREDHOLDS(name) || (name.ends_with(".old") && RESTRUCTUREDHOLDS(name.substr(0, name.size() - 4))))
    return true;
  for (const char* b : backupNames) {
    const std::string_view base(b);
    if (name.size() == base.size() + 4 && name.starts_with(base) && name[base.size()] == '.' &&
        name[base.size() + 1] == 'T' && std::isdigit(static_cast<unsigned char>(name[base.size() + 2])) &&
        std::isdigit(static_cast<unsigned char>(name[base.size() + 3])))
      return true;
  }
  return false;
}

}  // namespace

bool RESTRUCTUREDHOLDS(std::string_view fileName) {
  const std::string name = UPPER(fileName);
  if (name == "SHAPES.TXT") return true;
  for (const char* whole : wholeTables)
    if (name == UPPER(whole)) return true;
  const save::TableWriter* writers = save::TABLEWRITERS();
  for (int i = 0; i < save::NTABLEWRITERS; ++i)
    if (name == UPPER(std::string(writers[i].name) + ".txt")) return true;
  return false;
}

std::string QUOTEFIELD(std::string_view value, bool always) {
  // A line break is quoted too: a quoted value may span lines, an unquoted one may not.
  if (!always && value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string q = "\"";
  for (char ch : value) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + '"';
}

std::string OPTIONQUOTEFIELD(char* c, std::size_t n) {
  std::size_t lead = 0;
  while (lead < n && c[lead] == ' ') ++lead;
  if (lead > 0 && lead < n) {
    std::memmove(c, c + lead, n - lead);
    std::memset(c + n - lead, ' ', lead);
  }
  return QUOTEFIELD(TRIM(std::string_view(c, n)));
}

SaveFinish FINISHSAVE(const std::string& folder, std::string& unfinished) {
  unfinished.clear();
  const std::string record = JOINPATH(folder, SAVE_RECORDFILE);
  SaveFinish done = SaveFinish::None;
  if (fio::EXISTS(record)) {
    // A record that is not whole was never renamed into place whole: no rename of its save began.
    std::vector<std::pair<bool, std::string>> steps;
    if (readRecord(record, steps)) {
      for (const auto& [rename, name] : steps) {
        const std::string target = JOINPATH(folder, name), temp = target + ".tmp";
        // A new version already renamed is gone; a removal already made leaves nothing to remove.
        const bool ok = rename ? !fio::EXISTS(temp) || fio::REPLACEFILE(temp, target)
                               : (!fio::EXISTS(temp) || fio::REMOVEFILE(temp)) &&
                                     (!fio::EXISTS(target) || fio::REMOVEFILE(target));
        if (!ok) {
          unfinished = target;
          return SaveFinish::Failed;
        }
      }
      done = SaveFinish::Finished;
    }
    if (!fio::REMOVEFILE(record)) {
      unfinished = record;
      return SaveFinish::Failed;
    }
  }
  for (const std::string& n : fio::FILESIN(folder))
    if (leftBySave(n)) fio::REMOVEFILE(JOINPATH(folder, n));
  return done;
}

void SAVEGTFS() {
  bool restructured = SAVEMODE == 2;
  FEEDJUSTSAVED = 0;
  std::string feed = trimmed(GTFSFILENAME.view());
  if (restructured) {
    OUTPUTDIR = RESTRUCTDIR.str();
    LONGMESSAGE = "Restructured file to be saved to directory: " + RESTRUCTDIR.str() +
                  ". Full details at end of report.prn file in original GTFS directory.  Click Yes "
                  "to proceed or no to cancel.";
  } else {
    OUTPUTDIR = GTFSFILENAME.str();
    LONGMESSAGE = " OK to save edited GTFS in " + feed + "?";
  }
  if (!question(LONGMESSAGE)) {
    MESSAGE = restructured ? "Restructured GTFS save stopped by user. Save of restructured file not done"
                           : "GTFS save stopped by user. Save of edited file not done";
    warning(MESSAGE);
    return;
  }
  std::string ext;
  if (!restructured) {
    ext = freeBackupSlot(feed);
    if (ext.empty()) {
      LONGMESSAGE = "Backups limited to *.T00 to *.T99. All backup slots filled. Use Windows Explorer "
                    "to delete one or more backup sets. Then click on the Save button again.";
      error(LONGMESSAGE);
      return;
    }
    MESSAGE = " OK to save existing GTFS to backup with extension: " + ext + "? (No will skip the save process)";
    if (!question(MESSAGE)) {
      MESSAGE = "Backup creation stopped by user. Save of edit file not done";
      warning(MESSAGE);
      return;
    }
  }
  save::SaveProblem problem = save::CHECKSAVE(restructured);
  if (problem.found()) {
    (problem.longMessage ? LONGMESSAGE : MESSAGE) = problem.text;
    error(problem.text);
    return;
  }
  PORTS().progress->open(100);
  std::vector<Pending> files;
  bool done = (restructured || copyBackupSet(feed, ext)) && writeTemporaries(restructured, files) &&
              commit(files, ext);
  PORTS().progress->close();
  // A restructured save writes another folder: the feed's own edits are still unsaved.
  if (done && !restructured) UNSAVEDEDITS = 0;
  if (done) FEEDJUSTSAVED = 1;
}

}  // namespace vm
