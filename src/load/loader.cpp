// The feed loader: the frame of a load, the report file's opening and header, and the fatal end.
#include "load/loader.h"

#include <algorithm>

#include "core/units.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/restore.h"
#include "feed/tables.h"
#include "save/savegtfs.h"
#include "save/sidefile.h"
#include "port/messages.h"

namespace vm {

std::int16_t GTFSLOADED;
Text<400> REPORTFILENAME;
std::int16_t NEWGTFSFILES;
std::string CURRENTYEARTEXT;

namespace {

void resetLoader() {
  GTFSLOADED = 0;
  REPORTFILENAME.clear();
  NEWGTFSFILES = 0;
  CURRENTYEARTEXT.clear();
}
ResetHook hook(resetLoader);


// Without a report file the error log can only go into the box itself.
[[noreturn]] void fatalWithoutReport() {
  std::string text;
  for (i32 i = 1; i <= NERRMESS; ++i) text += std::string(TRIMBOTH(ERRMESS[i].view())) + "\n";
  SHOWBOX(text, "Errors found in GTFS", MsgIcon::Error);
  ENDRUN(1, "Errors found in GTFS");
}

// The feed folder ends in a separator; GTFSDIR is its drive and folder.
void feedFolder() {
  std::string_view name = TRIM(GTFSFILENAME.view());
  std::size_t n = name.size();
  if (n >= 1 && name.back() != '\\' && name.back() != '/') {
    if (n >= GTFSFILENAME.size()) {
      // The name fills its field: a separator cannot be added, and reading the folder above it
      // would load another feed.
      ADDERRORMESSAGE(" GTFS folder name is too long (" + std::to_string(n) +
                      " characters): " + std::string(name.substr(0, 120)));
      fatalWithoutReport();
    }
    GTFSFILENAME = std::string(name) + "\\";
  }
  if (GTFSFILENAME.blank()) {
    ADDERRORMESSAGE(" No initial GTFS input file specified");
    fatalWithoutReport();
  }
  std::string_view full = TRIMBOTH(GTFSFILENAME.view());
  std::size_t sep = full.find_last_of("\\/");
  GTFSDIR = TRIMBOTH(full.substr(0, sep + 1));
}

void openReport() {
  FULL_FILE_NAME = FEEDPATH("report.prn");
  REPORTFILENAME = FULL_FILE_NAME.view();
  while (!OPENUNIT(UNIT_REPORT, FULL_FILE_NAME.view(), "wb")) {
    LONGMESSAGE = "Unable to open output print File (" + FULL_FILE_NAME.str() +
                  "). Usually this occurs because the print file is currently opened in another "
                  "application. Do you want to close the other application and try again? Click "
                  "Yes to try again or No to end this run of Velomark";
    if (SHOWBOX(LONGMESSAGE, "Question", MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
      ENDRUN(0);
    SHOWBOX("Click OK when the other application is closed and you are ready for Velomark to try "
            "to open the print",
            "Click OK to continue", MsgIcon::Warning);
  }
}

void reportHeader() {
  LocalTime t = PORTS().shell->now();
  CURRENTYEAR = static_cast<i16>(t.year);
  CURRENTYEARTEXT = fmt::I(t.year, 4, 4);
  WRITELINE(UNIT_REPORT, "VOVE Reva Log");
  WRITELINE(UNIT_REPORT, "GTFS Name: " + std::string(TRIMBOTH(GTFSDIR.view())));
  WRITELINE(UNIT_REPORT, "Date Processed:    " + fmt::I(t.month, 2, 2) + "/" + fmt::I(t.day, 2, 2) +
                             "/" + fmt::I(t.year, 4, 4));
  WRITELINE(UNIT_REPORT, "Time Processed:    " + fmt::I(t.hour, 2, 2) + ":" + fmt::I(t.minute, 2, 2) +
                             ":" + fmt::I(t.second, 2, 2));
}

// A refused working copy: the box itself says why (the error list's first lines when the indexes
// refused the restored tables), and how the next start goes on from the text files.
std::string refusedRestoreBox() {
  std::string text = RESTOREREFUSAL();
  if (text.empty()) {
    const i32 shown = NERRMESS < 10 ? NERRMESS : 10;
    for (i32 i = 1; i <= shown; ++i) {
      if (i > 1) text += '\n';
      text += TRIMBOTH(ERRMESS[i].view());
    }
    if (NERRMESS > shown) text += "\n(" + std::to_string(NERRMESS - shown) + " more errors in the report file)";
  }
  // A copy of the other build holds the edits it made: that program restores it.
  if (const std::string other = RESTOREOTHERBUILD(); !other.empty())
    return text + "\n\nStart " + other + " on this folder and click Yes to restore this working copy; clicking No "
                  "at a start drops its edits. Hit OK to open report file.";
  return text +
         "\n\nAt the next start, click No to re-read the GTFS text files; the working copy is then kept aside as "
         ".bkb files. Hit OK to open report file.";
}

// The values over a line break that the report names, as the first entry of the error list: a lost
// quote makes them, and the errors after it are often its consequences (a row taken in leaves an
// identifier or a number that is no longer there).
void tellLineBreaks() {
  const std::int64_t n = LINEBREAKVALUES();
  if (n == 0) return;
  for (i32 i = std::min<i32>(NERRMESS + 1, MAXERRMESS); i > 1; --i) ERRMESS[i] = ERRMESS[i - 1];
  NERRMESS = std::min<i32>(NERRMESS + 1, MAXERRMESS);
  ERRMESS[1] = std::to_string(n) + (n == 1 ? " value of the feed holds" : " values of the feed hold") +
               " a line break, which no GTFS value holds: a quote whose closing quote was lost joins rows this way. "
               "The report file lists each one with its table, column and lines.";
}

// A save that the end of the previous run cut in its renames, finished before any file of the
// folder is read (the restore's question included): every file the start reads or offers is then
// that of the last whole save. The report and a box say so once the report is open; a save that
// cannot be finished ends the run, its record kept for the next start.
struct SaveFinished {
  SaveFinish outcome = SaveFinish::None;
  std::string unfinished;
};
SaveFinished finishSave() {
  SaveFinished f;
  f.outcome = FINISHSAVE(std::string(TRIMBOTH(GTFSDIR.view())), f.unfinished);
  return f;
}
void tellSaveFinished(const SaveFinished& f) {
  if (f.outcome == SaveFinish::None) return;
  if (f.outcome == SaveFinish::Finished) {
    const char* text = "The previous run ended while saving; the save was finished";
    WRITELINE(UNIT_REPORT, text);
    SHOWBOX(text, "Information", MsgIcon::Information);
    return;
  }
  LONGMESSAGE = "Error: The previous run ended while saving, and the save could not be finished: " + f.unfinished +
                " could not be replaced or removed. Make sure that the file is not open in another program, then "
                "start Velomark again.";
  WRITELINE(UNIT_REPORT, LONGMESSAGE);
  FLUSHUNITS();
  SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
  ENDRUN(1, "The previous run's save could not be finished");
}

}  // namespace

void LOADFATAL(const std::string& boxText) {
  if (!UNITOPEN(UNIT_REPORT) || UNITFAILED(UNIT_REPORT)) fatalWithoutReport();
  // The count of values over a line break opens the list as a note; the log counts the errors.
  const i32 errors = NERRMESS;
  tellLineBreaks();
  std::string rule(80, '=');
  WRITELINE(UNIT_REPORT, " ");
  WRITELINE(UNIT_REPORT, rule);
  WRITELINE(UNIT_REPORT, "  Error log: " + fmt::I(errors, 6) + " errors detected in input GTFS");
  WRITELINE(UNIT_REPORT, rule);
  for (i32 i = 1; i <= NERRMESS; ++i)
    WRITELINE(UNIT_REPORT, fmt::I(i, 6) + ": " + std::string(TRIMBOTH(ERRMESS[i].view())));
  // A report that cannot be written cannot show the errors: the box lists them instead.
  if (UNITFAILED(UNIT_REPORT)) fatalWithoutReport();
  LONGMESSAGE = !boxText.empty() ? boxText
                                  : " Data errors found in input GTFS that must be manually corrected before "
                                    "proceeding. Hit OK to open report file. Errors are found at bottom of report";
  SHOWBOX(LONGMESSAGE, "Errors found in GTFS", MsgIcon::Error);
  FLUSHUNITS();
  PORTS().shell->showInEditor(std::string(TRIMBOTH(REPORTFILENAME.view())));
  ENDRUN(1, "Errors found in GTFS");
}

void ENDOFLOADCHECK() {
  REPORTCUTVALUES();
  if (NERRMESS > 0) LOADFATAL();
  if (UNITFAILED(UNIT_REPORT))
    SHOWBOX("Error: Could not write the report file: " + std::string(TRIMBOTH(REPORTFILENAME.view())) +
                ". The report is incomplete. Make sure that the disk is not full.",
            "Error", MsgIcon::Error);
  if (const std::int64_t n = LINEBREAKVALUES(); n > 0)
    SHOWBOX(std::to_string(n) + (n == 1 ? " value of the feed holds" : " values of the feed hold") +
                " a line break. A GTFS value holds none, and a quote whose closing quote was lost joins the rows "
                "after it into one value this way. They are loaded and saved as written; the report file lists "
                "each one with its table, column and lines.",
            "Warning", MsgIcon::Warning);
  if (ANYCUTVALUES())
    SHOWBOX("Some text values of the feed are longer than their fields and were shortened; the "
            "report file lists them. Their full values are kept: saving the feed writes them in full "
            "unless they are edited.",
            "Warning", MsgIcon::Warning);
}

// One load per run: the report file is opened and headed, then the ten tables are read from the
// feed's text files, each step building what the next one looks up.
void READGTFS() {
  UnitBatch batch;  // the report's lines are written out at the end of the load, not one by one
  GTFSLOADED = 1;
  feedFolder();
  const SaveFinished saveFinished = finishSave();
  openReport();
  reportHeader();
  tellSaveFinished(saveFinished);
  NEWGTFSFILES = 0;

  // A working copy left by a run that ended abnormally is offered here; when restored, its own
  // chain runs and ends with ENDOFLOADCHECK instead of the text load below.
  switch (RESTOREWORKINGCOPY()) {
    case RestoreOutcome::Restored:
      // The restored tables hold edits the feed's text files may lack: the close offers the save.
      UNSAVEDEDITS = 1;
      ENDOFLOADCHECK();
      SIDEFILEPENDING = 1;
      return;
    case RestoreOutcome::Failed:
      LOADFATAL(refusedRestoreBox());
    case RestoreOutcome::TextLoad:
      break;
  }

  LOADAGENCY();
  LOADCALENDAR();
  LOADCALENDARDATES();
  DEFAULTCALENDAR();
  OPERATINGDAYSTEP();
  LOADROUTES();
  LOADTRIPS();
  LOADFREQUENCIES();
  LOADSTOPS();
  LOADTRANSFERS();
  LOADPNR();
  LOADSTOPTIMES();
  ENDOFLOADCHECK();
  SIDEFILEPENDING = 1;  // the side values go into the working copy with its first whole write
}

}  // namespace vm
