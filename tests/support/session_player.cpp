// The session player: byte-driven ports, the flows, the model of what each flow may change and
// the six checks after every flow.
#include "support/session_player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "core/memfiles.h"
#include "core/runtime.h"
#include "core/units.h"
#include "feed/columns.h"
#include "feed/errors.h"
#include "feed/fields.h"
#include "feed/position.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/services.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "load/load_steps.h"
#include "load/loader.h"
#include "load/restore.h"
#include "map/view.h"
#include "port/commands.h"
#include "port/dialog.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/savetables.h"
#include "save/sidefile.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"
#include "support/rc_templates.h"
#include "ui/controlbar/controlbar.h"
#include "ui/controlbar/restructure.h"
#include "ui/shared/clickmodes.h"
#include "ui/shared/currentrecords.h"
#include "ui/mapwindow/closeexit.h"
#include "ui/mapwindow/mouse.h"
#include "ui/shared/selection.h"

namespace vmsession {
namespace {

// ---------------------------------------------------------------------------------------------
// What the player counts, in the order of COUNTED(): each fault it plays (played, and changed the
// folder) and each check it makes (ran, and compared something).
enum Counted : int {
  F_DISKFILLS,         // the disk fills part way through a write
  F_FILLSAFTER,        // the disk fills just after a file of the flow's writes, or its first commit
  F_FILLSINEDIT,       // the same, between the files of one edit (its commit record included)
  F_FILLSINADDTRIP,    // the same, between the files of Add Trip's copy (before its commit record)
  F_NOTOPENED,         // a file of the copy cannot be opened
  F_RUNENDS,           // the run ends at the open of a later file of an edit
  F_RESTORECUT,        // a restore is cut at a step
  F_WRITECUT,          // the restored run's first write is cut at a step
  F_STILLFULL,         // the disk stays full for the restored run
  F_ROOMAGAIN,         // room again after the restored run's first write failed, and the run ends in an edit
  F_CLOSECUT,          // a close is cut at a step
  F_SAVECUT,           // a save is cut at a step of its own files
  F_CLOSEHELD,         // another program holds commit.bin at a close
  C_UNCHANGED,
  C_RENUMBERED,
  C_TRIPLENGTHS,
  C_REFUSAL,
  C_DELAYQUESTION,
  C_TIMES,
  C_DAYMOVES,
  C_POPINTIMES,
  C_SAVE,
  C_WRITTENFORMS,
  C_CLOSE,
  C_RESTRUCTURE,
  C_TIMESASSAVED,
  C_RESTORE,
  C_RESTORESAVE,
  C_EPISODE,
  C_NAMED,
  C_KEPTASIDE,
  C_KEPTASNOW,
  C_LOSTKEPT,
  C_AGAIN,
  C_CLOSECUTBEFORE,
  C_CLOSECUTAFTER,
  C_SAVECUT,
  C_SAVEFINISHED,
  C_CLOSEHELD,
  C_BOXES,
  C_FAILBOX,
  C_POPINSLIP,
  C_TIMESLIP,
  C_CODESLIP,
  C_WHOLEBUILD,
  N_COUNTED
};
const char* const COUNTEDNAMES[N_COUNTED] = {
    "fault: the disk fills part way through a write",
    "fault: the disk fills just after a file of the flow's writes or its first commit",
    "fault: the disk fills between the files of an edit",
    "fault: the disk fills between the files of Add Trip's copy",
    "fault: a file of the copy cannot be opened",
    "fault: the run ends at the open of a later file of an edit",
    "fault: a restore is cut at a step",
    "fault: the restored run's first write is cut at a step",
    "fault: the disk stays full for the restored run",
    "fault: room again after the restored run's first write failed, and the run ends in an edit",
    "fault: a close is cut at a step",
    "fault: a save is cut at a step of its own files",
    "fault: another program holds commit.bin at a close",
    "check 1: nothing outside the flow's change differs",
    "check 1: an inserting flow renumbers a trip whole",
    "check 1: no trip passes 1,500 live stop times",
    "check 1: a group change refused as out of order",
    "check 1: no delay asked of times left as shown",
    "check 2: no trip runs backwards further",
    "check 2: the typed change and the delay, a day more where taken as the next day",
    "check 2: Pop In's column rule",
    "check 3: a save loads again as the same feed",
    "check 3: a saved value reads as the feed's own",
    "check 3: a close and reopen give what was saved",
    "check 3: a restructured feed loads as its definition says",
    "check 3: every stored time as a save and reopen hold it",
    "check 4: a restore gives the same tables and indexes",
    "check 4: a save after a restore writes what a save before it writes",
    "check 4: a restore after faults gives the last flow the copy holds",
    "check 4: a restore names every edit it left out",
    "check 4: the files the box says were kept aside hold the bytes they were kept with",
    "check 4: the new versions the box says were kept as they are now hold the bytes they had",
    "check 4: each version of an edit a restore names is in a set its box names",
    "check 4: a cut restore or first write is restored the same again",
    "check 4: a close cut before its copy was ended restores memory",
    "check 4: a close cut after its copy was ended leaves no box",
    "check 4: the start after a cut save gives the feed of one whole save, and no backup set that looks whole but is not",
    "check 4: a save cut after its record was made is finished by the next start, which says so",
    "check 4: a close that cannot end its copy is not taken for a crash, or says that the next start will ask",
    "check 5: every box is one the flow may show",
    "check 5: an edit the working copy does not take shows its box",
    "check 5: a Pop In time cell that is no time is refused, naming its line and column, and nothing is applied",
    "check 5: a dialog's time box that holds no part of a time is refused with its box, and nothing is stored",
    "check 5: a code box that holds more than its one-digit code is refused with its box, and nothing is stored",
    "check 6: a whole build of the stop-time index changes no stored stop time",
};

// Whether `path` names the file `name`, its folder joined with '/' or with '\' (the program joins
// the feed folder with '\').
bool namesFile(std::string_view path, std::string_view name) {
  return path.size() > name.size() && path.ends_with(name) &&
         (path[path.size() - name.size() - 1] == '/' || path[path.size() - name.size() - 1] == '\\');
}

// ---------------------------------------------------------------------------------------------
// Known faults and intended changes. A finding whose report holds the pattern ends the
// session quietly (the state has left the model); each line says why it is expected for now.
struct Suppression {
  const char* flow;     // the flow name it applies to ("" any)
  const char* pattern;  // a text of the finding
  const char* reason;
  // The finding leaves the session's state in the model (what the load, a save, a restructure or
  // a find gives, written or shown: the session goes on from what was loaded): it is noted and the
  // session goes on.
  bool goesOn = false;
};
// (An insert that does not fit between its neighbours' loaded values renumbers its trip: the
// model of Add Stop Times allows that, and check 1 holds it to a whole renumbering.)
// Faults of the program met by a session that are not mended yet: each entry says what the fault
// is and goes once its fix has merged. None are open.
const std::vector<Suppression> KNOWN = {};

// ---------------------------------------------------------------------------------------------
// The boxes each flow may show ("caption: text", matched by a part of it); any other box the flow
// shows is a finding. A line names one flow, or several with the same boxes.
struct ExpectedBoxes {
  std::vector<const char*> flows;
  std::vector<const char*> texts;
};
const char* const LOADWARNING = "one more than a trip pattern holds";  // the 1,500-stop trip of the generated feed, at every load
const char* const LINEBREAKWARNING = "a line break. A GTFS value holds none";  // the generated feed's names, at every load
// The save's questions, and its refusals of tables that would write a feed that does not load again
// (a time before midnight after an earlier shift; a trip whose service only deleted records held).
const char* const SAVEBOXES[] = {"Question:  OK to save edited GTFS in ", "Question:  OK to save existing GTFS to backup with extension",
                                 "Warning: Backup creation stopped by user.", "Warning: GTFS save stopped by user.",
                                 "which a GTFS file cannot hold.  Please correct the trip's times and save again.",
                                 "which no calendar or calendar date record holds."};
const ExpectedBoxes EXPECTEDBOXES[] = {
    {{"Add Stop Times", "Edit Stop Times", "Delete Stop Times"},
     {"Information: No trip was selected for stop_time ", "Information: No stops in the selected area.",
      "Information: No existing stop_times in the selected area for this trip.", "Information: Canceled, ",
      "Question: Postion of new stop_time has changed.", "Question: This stop is already served on this trip.",
      "Question:  In order to maintain sequence with the coded time, the trip delay must be increased",
      "Question: Time is earlier than the previous stop time and will be taken as the next day.",
      "Question: Time is earlier than the previous stop time and is kept as entered.",
      "Question:  Do you want to delete this same stop for all trips in this trip group.",
      "Question:  No stop_tm selected for deletion.", "Question:  OK to delete stoptm: ",
      " stop_times, the most one trip can have.  No stop_time can be added to it.",
      "Returning to the stop_time dialogue for correction.",
      // A group change that would put another trip before midnight or out of order changes nothing.
      " would get a time before midnight of its service day. No trip changed, ",
      " would get a stop time out of order with the stop times around it. No trip changed, "}},
    // The editors' refusals of typed values (the dialog opens again for correction) are expected
    // boxes: every editor that takes typed values lists its own.
    {{"Add Trip", "Edit Trip"},
     {"Error: No route selected.", "Error: Trip_id cannot be left blank.", "Error: Select a trip in the drop down list",
      " already exists. Please try again with an unused trip_id", "Returning to the trip dialogue for correction.",
      "Question: Stop times from ", "Warning: No service id, was entered.",
      "Warning: Service id specified for this trip does not run on the operating day."}},
    {{"Delete Trip(s)"}, {"Information:  No trip selected to restore. No action taken.", "Information:  restoring trip "}},
    {{"Delete Route"}, {"Information:  No route selected to restore. No action taken."}},
    {{"Delete Freq."},
     {"Information: No existing or deleted frequency records for the selected route",
      "Information:  No frequency was picked to delete.", "Information:  No frequencies are available to delete",
      "Information:  No frequency was picked to restore."}},
    {{"Route editor"},
     {"Error: Route_id cannot be left blank.", "Error: Select a route in the drop down list",
      " already exists. Please try again with an unused route_id", " does not exist in the agency file.",
      "Returning to the route dialogue for correction."}},
    {{"Agency editor"}, {"Information: This agency_id duplicates another agency_id", "Information: No existing agency records"}},
    {{"Calendar editor", "Calendar-date editor"},
     {"Information: Service_id cannot be left blank.", "Information: This service_id duplicates another service_id",
      "Information: The exception type (", ") is after the ending date (", "Information: No existing calendar records",
      "Information: No existing calendar date records"}},
    {{"Frequency editor"},
     {"Information: No existing frequency records for the selected route", "Information: Please select a valid ",
      "Error: Bad Starting Time.  Hour must be", "Error: Bad Ending Time.  Hour must be", "Error: Bad Headway Seconds.",
      "Error: Errors found in edited frequency record."}},
    // A frequency record with a short headway can imply more trips than a pop file holds, and a
    // shift can leave a time before midnight that no pop file cell holds: Pop Out then says so and
    // writes no file.
    {{"Pop Out, Pop In untouched"},
     {"Information: Please select a route and tripgroup before using the Pop Out function",
      "Question: This trip group has associated frequency records.",
      "Information: Number of trips exceeds maximum for a trip group  1000, please contact Kelvane for assistance",
      "which a Pop Out file cannot hold.  Please correct the trip's times and pop out again."}},
    {{"Pop Out, Pop In with cells changed", "Pop Out, Pop In with rows changed"},
     {"Information: Please select a route and tripgroup before using the Pop Out function",
      "Question: This trip group has associated frequency records.", " errors found in pop in file.",
      "Information: Number of trips exceeds maximum for a trip group  1000, please contact Kelvane for assistance",
      "which a Pop Out file cannot hold.  Please correct the trip's times and pop out again."}},
    {{"Save"}, {SAVEBOXES[0], SAVEBOXES[1], SAVEBOXES[2], SAVEBOXES[3], SAVEBOXES[4], SAVEBOXES[5], LOADWARNING, LINEBREAKWARNING}},
    {{"Add Stop", "Edit Stop"},
     {". Returning to the stop dialogue for correction.", "Information: Click on desired new stop location.",
      "Information: No stops in the selected area."}},
    {{"Add PNR", "Edit PNR"},
     {". Returning to the PNR dialogue for correction.", "Information: Click on desired new PNR location.",
      "Information: No PNRs in the selected area."}},
    {{"Add Transfer", "Edit Transfer"},
     {"Question: Adding a new transfer.", ". Returning to the transfer dialog for correction.",
      ". Returning to the transfer dialogue for ", "Information:  No stops occured within the selected area.",
      "Information: No coded transfers in the selected area."}},
    {{"Close and reopen"},
     {"Closing Velomark: ", "Error: Could not close the working copy: ", SAVEBOXES[0], SAVEBOXES[1], SAVEBOXES[2], SAVEBOXES[3], SAVEBOXES[4], SAVEBOXES[5], LOADWARNING, LINEBREAKWARNING}},
    {{"Restructure"},
     {"Question: Restructured file to be saved to directory: ", "Information: No output location selected",
      "Warning: Restructured GTFS save stopped by user.", SAVEBOXES[4], SAVEBOXES[5], LOADWARNING, LINEBREAKWARNING,
      // the session going on from its working copy
      "Question: Previous run of Velomark was unexpectedly ended."}},
    {{"Find Transfer"}, {"Information: No existing transfer records to edit."}},
    {{"Pt.Zoom"}, {" Returning to Point Dialog"}},
};

// ---------------------------------------------------------------------------------------------
// Slips: values typed in a form their box does not take, each refused with its box (its text
// here). A time of a dialog is typed in three boxes (hours, minutes, seconds); a slip goes into
// one of them. A code box takes one digit.
struct SlipDialog {
  int dialog, ok;
};
const SlipDialog SLIPDIALOGS[] = {
    {IDD_STOPTM, IDC_STOPTM_OK}, {IDD_TRIP, IDC_TRIP_OK},   {IDD_FREQ, IDC_FREQ_OK}, {IDD_ROUTE, IDC_ROUTE_OK},
    {IDD_CALENDARDATE, IDC_CALDATE_OK}, {IDD_STOP, IDC_STOP_OK}, {IDD_PNR, IDC_PNR_OK}, {IDD_TRANSFER, IDC_XFER_OK},
};
struct SlipTime {
  int dialog, hour, minute, second;
  const char* refusal;
  bool whole;  // the slip comes with a time in the other two boxes (the trip's start is read only when its hours are typed)
};
const SlipTime SLIPTIMES[] = {
    {IDD_STOPTM, IDC_STOPTM_ARR_HOUR, IDC_STOPTM_ARR_MIN, IDC_STOPTM_ARR_SEC, "Improperly entered arrival time.", false},
    {IDD_STOPTM, IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC, "Improperly entered departure time.", false},
    {IDD_TRIP, IDC_TRIP_START_HOUR, IDC_TRIP_START_MIN, IDC_TRIP_START_SEC, "Improperly entered new start time.", true},
    {IDD_FREQ, IDC_FREQ_STARTHOUR, IDC_FREQ_STARTMIN, IDC_FREQ_STARTSEC, "Bad Starting Time.", false},
    {IDD_FREQ, IDC_FREQ_ENDHOUR, IDC_FREQ_ENDMIN, IDC_FREQ_ENDSEC, "Bad Ending Time.", false},
};
struct SlipCode {
  int dialog, box;
  const char* refusal;
  bool integers;  // a whole number past the code is a slip too (a route's extended type is kept when typed as stored)
};
const SlipCode SLIPCODES[] = {
    {IDD_STOPTM, IDC_STOPTM_PICKUP_TYPE, "Pickup must be between 0 and 3.", true},
    {IDD_STOPTM, IDC_STOPTM_DROP_OFF_TYPE, "Drop_off_type must be between 0 and 3.", true},
    {IDD_TRIP, IDC_TRIP_DIRECTION_ID, "Direction_id must be between 0 and 1.", true},
    {IDD_TRIP, IDC_TRIP_WHEELCHAIR, "Wheelchair_accessible must be between 0 and 2.", true},
    {IDD_TRIP, IDC_TRIP_BIKES, "Bikes_allowed must be between 0 and 2.", true},
    {IDD_ROUTE, IDC_ROUTE_TYPE, "Route_type must be between 0 and 7.", false},
    {IDD_CALENDARDATE, IDC_CALDATE_TYPE, ") must either be 1 or 2.", true},
    {IDD_STOP, IDC_STOP_LOCTYPE, "Location_type must be between 0 and 1.", true},
    {IDD_STOP, IDC_STOP_WHEELCHAIR, "Wheelchair_boarding must be between 0 and 2.", true},
    {IDD_PNR, IDC_PNR_TYPE, "PNR_type must be between 1 and 4.", true},
    {IDD_TRANSFER, IDC_XFER_TYPE, "transfer_type must be between 0 and 3.", true},
};
const char* const HOURSLIPS[] = {"2345", "4 PM", "7x", "1.5"};          // in an hours box
const char* const PARTSLIPS[] = {"115", "60", "1.5", "4x", "3 0"};      // in a minutes or seconds box
const char* const CODESLIPS[] = {"10", "21", "1.5", "3.9", "-0.5", "1x", "2 1"};  // the first two whole numbers
constexpr int WHOLECODESLIPS = 2;

// ---------------------------------------------------------------------------------------------
// Bytes.
struct Bytes {
  const std::uint8_t* p = nullptr;
  std::size_t n = 0, i = 0;
  bool done() const { return i >= n; }
  std::uint8_t next() { return i < n ? p[i++] : 0; }
  int pick(int count) { return count <= 0 ? 0 : next() % count; }
  bool chance(int percent) { return next() % 100 < percent; }
};

struct Failure : std::runtime_error {
  std::string check;
  Failure(std::string c, const std::string& what) : std::runtime_error(what), check(std::move(c)) {}
};

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

// A CSV text as records: a quoted value may hold commas and line breaks, so a record ends at the
// first line feed outside quotes; each record keeps its line end.
std::vector<std::string> csvRecords(const std::string& file) {
  std::vector<std::string> recs;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t k = 0; k < file.size(); ++k) {
    if (file[k] == '"') quoted = !quoted;
    else if (file[k] == '\n' && !quoted) {
      recs.push_back(file.substr(start, k + 1 - start));
      start = k + 1;
    }
  }
  if (start < file.size()) recs.push_back(file.substr(start));
  return recs;
}
// A record's cells as written (quotes kept), without its line end.
std::vector<std::string> csvCells(const std::string& record) {
  std::vector<std::string> c(1);
  bool quoted = false;
  const std::size_t end = record.find_last_not_of("\r\n");
  for (char ch : record.substr(0, end == std::string::npos ? 0 : end + 1)) {
    if (ch == '"') quoted = !quoted;
    if (ch == ',' && !quoted) c.emplace_back();
    else c.back() += ch;
  }
  return c;
}
// A cell's value as a CSV reader takes it: a quoted part unquoted (doubled quotes as one), the
// text after its closing quote kept ("x" tail reads x tail).
std::string csvValue(const std::string& cell) {
  if (cell.empty() || cell.front() != '"') return cell;
  std::string v;
  std::size_t k = 1;
  for (; k < cell.size(); ++k) {
    if (cell[k] != '"') v += cell[k];
    else if (k + 1 < cell.size() && cell[k + 1] == '"') v += '"', ++k;
    else break;
  }
  return k + 1 < cell.size() ? v + cell.substr(k + 1) : v;
}
// The records of a CSV file as values, by column name (the first record names the columns).
std::vector<std::map<std::string, std::string>> csvTable(const std::string& file) {
  std::vector<std::map<std::string, std::string>> rows;
  const auto recs = csvRecords(file);
  if (recs.empty()) return rows;
  const auto names = csvCells(recs[0]);
  for (std::size_t r = 1; r < recs.size(); ++r) {
    if (recs[r].find_first_not_of("\r\n") == std::string::npos) continue;
    const auto cells = csvCells(recs[r]);
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < names.size(); ++c) row[trim(names[c])] = c < cells.size() ? csvValue(cells[c]) : "";
    rows.push_back(std::move(row));
  }
  return rows;
}

// Check 3 as an outside CSV reader sees the files: every value of a saved file that the program
// reads as it read the feed's own cell (the same record by its ids, the same column) is one a CSV
// reader also reads as it read the feed's cell: an unedited value is written as it stood.
// `compared`: a saved cell was compared with the feed's.
std::string checkWrittenForms(const std::map<std::string, std::string>& feed, const std::map<std::string, std::string>& saved,
                              bool& compared) {
  static const std::map<std::string, std::vector<std::string>> KEYS = {
      {"agency.txt", {"agency_id"}}, {"stops.txt", {"stop_id"}}, {"routes.txt", {"route_id"}}, {"trips.txt", {"trip_id"}},
      {"stop_times.txt", {"trip_id", "stop_sequence"}}, {"calendar.txt", {"service_id"}}, {"calendar_dates.txt", {"service_id", "date"}},
      {"frequencies.txt", {"trip_id", "start_time"}}, {"transfers.txt", {"from_stop_id", "to_stop_id"}}, {"pnr.txt", {"PNRname"}}};
  // A cell as the program reads it: a quoted start with text after its closing quote reads as its
  // text without the first quote; otherwise as a CSV reader reads it.
  auto program = [](const std::string& cell) { return trim(vm::OFFFORMQUOTED(cell) ? cell.substr(cell.find('"') + 1) : csvValue(cell)); };
  // A file's records by key: each column's cell as written.
  auto records = [](const std::string& text, const std::vector<std::string>& key) {
    std::map<std::string, std::map<std::string, std::string>> out;
    const auto recs = csvRecords(text);
    if (recs.empty()) return out;
    const auto names = csvCells(recs[0]);
    for (std::size_t r = 1; r < recs.size(); ++r) {
      const auto cells = csvCells(recs[r]);
      std::map<std::string, std::string> row;
      for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c) row[trim(csvValue(names[c]))] = cells[c];
      std::string k;
      for (const auto& col : key) k += trim(csvValue(row[col])) + "|";
      out.emplace(k, std::move(row));
    }
    return out;
  };
  for (const auto& [file, key] : KEYS) {
    auto f = feed.find(file);
    auto s = saved.find(file);
    if (f == feed.end() || s == saved.end()) continue;
    const auto was = records(f->second, key), now = records(s->second, key);
    for (const auto& [k, row] : now) {
      auto w = was.find(k);
      if (w == was.end()) continue;
      for (const auto& [col, cell] : row) {
        auto old = w->second.find(col);
        if (old == w->second.end()) continue;
        compared = true;
        if (program(cell) != program(old->second) || trim(csvValue(cell)) == trim(csvValue(old->second))) continue;
        return file + " record " + k + " column " + col + " is written " + cell + ", which a CSV reader reads as \"" + trim(csvValue(cell)) +
               "\" where it read the feed's " + old->second + " as \"" + trim(csvValue(old->second)) +
               "\" (an unedited value written otherwise than it stood)";
      }
    }
  }
  return "";
}

// The load's next-day rule, once per load, over one trip's stop times in working order, in whole
// seconds: a timed departure within the service day (0 to below 24:00) earlier than the departure
// before it rises by a day with its arrival (unless the arrival lies a day or more before the
// moved departure), even where the next day still runs backwards (23:50, 24:10, 00:05 -> 24:05);
// a later timed one whose departure comes before a departure so moved moves a day with it. An
// untimed stop time carries the departure before it. Gives whether a time moved that the next
// day leaves running backwards (what the rule of the dialog keeps as entered).
struct Clock {
  bool timed = true;
  long long arr = 0, dep = 0;  // seconds
};
bool LOADRULE(std::vector<Clock>& trip) {
  constexpr long long DAY = 86400;
  long long lastDep = 0, movedDep = LLONG_MIN;
  bool backwards = false;
  for (std::size_t q = 0; q < trip.size(); ++q) {
    Clock& c = trip[q];
    if (!c.timed) continue;
    auto take = [&c] {
      c.dep += DAY;
      if (c.arr + DAY <= c.dep) c.arr += DAY;
    };
    if (q > 0 && c.dep < lastDep && c.dep >= 0 && c.dep < DAY) {
      backwards = backwards || c.dep + DAY < lastDep;
      take();
      movedDep = std::max(movedDep, c.dep);
    } else if (c.dep < movedDep) {
      take();
    }
    lastDep = c.dep;
  }
  return backwards;
}

// A time text h:mm:ss in seconds, or false.
bool clockSeconds(const std::string& text, long long& sec) {
  int h, m, s;
  char rest;
  if (std::sscanf(trim(text).c_str(), "%d:%d:%d%c", &h, &m, &s, &rest) != 3) return false;
  sec = h * 3600LL + m * 60 + s;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The ports.
struct Log {
  std::vector<std::string> lines;  // this flow's dialogs and boxes
  void add(std::string s) { lines.push_back(std::move(s)); }
};

struct View : vm::DialogView {
  struct Control {
    std::string text;
    std::vector<std::string> items;
    int selected = -1;
    bool checked = false, enabled = true;
    vm::DialogDate date{2000, 1, 1};
  };
  std::map<int, Control> controls;
  int closedWith = 0;
  Control* at(int id) {
    auto it = controls.find(id);
    if (it == controls.end()) throw Failure("5", "dialog uses control " + std::to_string(id) + " that its template lacks");
    return &it->second;
  }
  std::string text(int id) override { return at(id)->text; }
  void setText(int id, const std::string& t) override { at(id)->text = t; }
  bool checked(int id) override { return at(id)->checked; }
  void setChecked(int id, bool on) override { at(id)->checked = on; }
  bool enabled(int id) override { return at(id)->enabled; }
  void setEnabled(int id, bool on) override { at(id)->enabled = on; }
  void listReset(int id) override { at(id)->items.clear(); at(id)->selected = -1; }
  void listAdd(int id, const std::string& s) override { at(id)->items.push_back(s); }
  int listCount(int id) override { return static_cast<int>(at(id)->items.size()); }
  std::string listItem(int id, int i) override {
    Control* c = at(id);
    if (i < 0 || i >= static_cast<int>(c->items.size()))
      throw Failure("5", "dialog reads item " + std::to_string(i) + " of list " + std::to_string(id));
    return c->items[static_cast<std::size_t>(i)];
  }
  int listSelected(int id) override { return at(id)->selected; }
  void listSelect(int id, int i) override {
    Control* c = at(id);
    c->selected = i >= 0 && i < static_cast<int>(c->items.size()) ? i : -1;
  }
  vm::DialogDate date(int id) override { return at(id)->date; }
  void setDate(int id, const vm::DialogDate& d) override { at(id)->date = d; }
  void close(int button) override { closedWith = button; }
};

bool okCaption(const std::string& t) {
  return t == "OK" || t == "&OK" || t.find("Save") != std::string::npos || t.find("Apply") != std::string::npos ||
         t == "Yes" || t.find("Done") != std::string::npos;
}
bool cancelCaption(const std::string& t) { return t.find("Cancel") != std::string::npos; }

// A value typed into an edit box: the shown text kept, nudged, cleared or replaced.
std::string typed(Bytes& b, const std::string& shown, int& fresh) {
  switch (b.pick(8)) {
    case 0: return shown;
    case 1: return "";
    case 2: return std::to_string(b.pick(60));
    case 3: return "V" + std::to_string(++fresh);
    case 4: return std::to_string(b.pick(3));
    default: {  // one digit of the shown value moved by one
      std::string s = trim(shown);
      std::vector<std::size_t> digits;
      for (std::size_t k = 0; k < s.size(); ++k)
        if (s[k] >= '0' && s[k] <= '9') digits.push_back(k);
      if (digits.empty()) return s.empty() ? std::to_string(b.pick(10)) : s + "X";
      std::size_t k = digits[static_cast<std::size_t>(b.pick(static_cast<int>(digits.size())))];
      s[k] = static_cast<char>('0' + (s[k] - '0' + (b.chance(50) ? 1 : 9)) % 10);
      return s;
    }
  }
}

struct SessionDialogs : vm::DialogPort {
  Bytes* bytes = nullptr;
  Log* log = nullptr;
  int fresh = 0;
  // The stop-time dialog's boxes as its last run showed them and as they stood at its last OK.
  std::map<int, std::string> stopTimeShown, stopTimeEntered;
  const View* stopTimeView = nullptr;  // the stop-time dialog while it runs (a refusal shows from its OK)
  std::set<int> changedBoxes;  // this flow's edit boxes whose text differed from what its dialog showed when it closed
  std::vector<int> closedWith;  // this flow's closing buttons, in order
  int cancels = 0, oks = 0;
  int stopTimeOks = 0;  // this flow's stop-time dialog runs closed by an accepted OK
  // Called as each stop-time dialog opens: the user may type whole values at the seams first.
  std::function<void(View&, vm::DialogLogic&, std::string&)> stopTimeTyping;
  // Called as each dialog opens, before any other typing: the user may type a value that a box
  // does not take, press OK, and type the box back as it was shown once the OK is refused.
  std::function<void(int, View&, vm::DialogLogic&, std::string&)> slipTyping;
  int run(int templateId, vm::DialogLogic& logic) override {
    const auto& all = vmtest::RCTEMPLATES();
    auto t = all.find(templateId);
    if (t == all.end()) throw Failure("5", "dialog template " + std::to_string(templateId) + " is not in the resources");
    View view;
    for (const auto& [id, c] : t->second.controls) view.controls[id].text = c.text;
    view.controls[vm::DLG_CANCEL];
    logic.init(view);
    const bool stopTime = templateId == IDD_STOPTM;
    auto texts = [&view] {
      std::map<int, std::string> m;
      for (const auto& [id, c] : view.controls) m[id] = c.text;
      return m;
    };
    if (stopTime) stopTimeShown = texts(), stopTimeEntered.clear(), stopTimeView = &view;
    struct Forget {
      const View*& v;
      bool mine;
      ~Forget() {
        if (mine) v = nullptr;
      }
    } forget{stopTimeView, stopTime};
    std::string line = "dialog \"" + t->second.caption + "\":";
    const std::map<int, View::Control> shown = view.controls;
    auto finish = [&](int button) {
      for (const auto& [id, c] : view.controls)
        if (shown.count(id) && shown.at(id).text != c.text) changedBoxes.insert(id);
      closedWith.push_back(button);
      auto c = t->second.controls.find(button);
      std::string cap = button == vm::DLG_CANCEL ? "Cancel" : c != t->second.controls.end() ? c->second.text : std::to_string(button);
      if (button == vm::DLG_CANCEL || cancelCaption(cap)) ++cancels; else ++oks;
      log->add(line + " -> [" + cap + "]");
      return button;
    };
    if (view.closedWith) return finish(view.closedWith);
    if (slipTyping) slipTyping(templateId, view, logic, line);
    if (stopTime && stopTimeTyping) stopTimeTyping(view, logic, line);
    std::vector<int> buttons, oksIds, cancelIds, edits, lists, checks, dates;
    for (const auto& [id, c] : t->second.controls) {
      switch (c.kind) {
        case vmtest::ControlKind::PushButton:
          buttons.push_back(id);
          if (okCaption(c.text) || id == vm::DLG_OK) oksIds.push_back(id);
          if (cancelCaption(c.text)) cancelIds.push_back(id);
          break;
        case vmtest::ControlKind::Edit: edits.push_back(id); break;
        case vmtest::ControlKind::Combo: case vmtest::ControlKind::List: lists.push_back(id); break;
        case vmtest::ControlKind::Check: case vmtest::ControlKind::Radio: checks.push_back(id); break;
        case vmtest::ControlKind::Date: dates.push_back(id); break;
        default: break;
      }
    }
    int clicks = 0;
    for (int step = 0; step < 14 && clicks < 3; ++step) {
      int what = bytes->pick(10);
      if (bytes->done()) what = 9;
      if (what <= 2 && !edits.empty()) {
        int id = edits[static_cast<std::size_t>(bytes->pick(static_cast<int>(edits.size())))];
        View::Control* c = view.at(id);
        if (!c->enabled) continue;
        c->text = typed(*bytes, c->text, fresh);
        line += " type " + std::to_string(id) + "=\"" + c->text + "\"";
        logic.changed(view, id, vm::DLGEV_EDITCHANGE);
      } else if (what <= 5 && !lists.empty()) {
        int id = lists[static_cast<std::size_t>(bytes->pick(static_cast<int>(lists.size())))];
        View::Control* c = view.at(id);
        if (c->items.empty() || !c->enabled) continue;
        c->selected = bytes->pick(static_cast<int>(c->items.size()));
        line += " select " + std::to_string(id) + "=\"" + c->items[static_cast<std::size_t>(c->selected)] + "\"";
        logic.changed(view, id, vm::DLGEV_SELCHANGE);
      } else if (what == 6 && !checks.empty()) {
        int id = checks[static_cast<std::size_t>(bytes->pick(static_cast<int>(checks.size())))];
        View::Control* c = view.at(id);
        if (!c->enabled) continue;
        bool radio = t->second.controls.at(id).kind == vmtest::ControlKind::Radio;
        c->checked = radio ? true : !c->checked;
        line += " click " + std::to_string(id);
        logic.changed(view, id, vm::DLGEV_CLICKED);
      } else if (what == 7 && !dates.empty()) {
        int id = dates[static_cast<std::size_t>(bytes->pick(static_cast<int>(dates.size())))];
        View::Control* c = view.at(id);
        c->date.day = 1 + (c->date.day + bytes->pick(5) - 2 + 27) % 28;
        line += " date " + std::to_string(id);
        logic.changed(view, id, vm::DLGEV_DATECHANGE);
      } else if (what >= 8) {
        int id;
        int r = bytes->pick(100);
        if (r < 70 && !oksIds.empty()) id = oksIds[static_cast<std::size_t>(bytes->pick(static_cast<int>(oksIds.size())))];
        else if (r < 82) id = cancelIds.empty() ? vm::DLG_CANCEL : cancelIds[0];
        else if (!buttons.empty()) id = buttons[static_cast<std::size_t>(bytes->pick(static_cast<int>(buttons.size())))];
        else id = vm::DLG_CANCEL;
        if (!view.at(id)->enabled) continue;
        ++clicks;
        auto c = t->second.controls.find(id);
        line += " press [" + (c != t->second.controls.end() ? c->second.text : std::string("Cancel")) + "]";
        if (logic.closing(view, id)) {
          if (stopTime && id == IDC_STOPTM_OK) stopTimeEntered = texts(), ++stopTimeOks;
          return finish(id);
        }
        if (stopTime && id == IDC_STOPTM_OK) stopTimeEntered = texts();
      }
      if (view.closedWith) return finish(view.closedWith);
    }
    line += " press [Cancel]";
    logic.closing(view, vm::DLG_CANCEL);
    return finish(view.closedWith ? view.closedWith : vm::DLG_CANCEL);
  }
};

struct SessionBoxes : vm::MessageBoxPort {
  Bytes* bytes = nullptr;
  Log* log = nullptr;
  std::vector<std::string> texts;  // this flow's boxes, "caption: text"
  std::vector<vm::MsgAnswer> answers;  // the answer given to each
  std::map<std::string, vm::MsgAnswer> forced;  // a text start -> the answer the flow gives
  std::function<void(const std::string&)> seen;  // called with each box's text as it shows
  bool quiet = false;  // every question is answered No (or Cancel) and takes no byte
  vm::MsgAnswer show(const std::string& text, const std::string& caption, vm::MsgIcon, vm::MsgButtons buttons) override {
    if (seen) seen(text);
    vm::MsgAnswer a = vm::MsgAnswer::OK;
    bool isForced = false;
    for (const auto& [start, answer] : forced)
      if (text.rfind(start, 0) == 0) { a = answer; isForced = true; }
    // A box with the one button takes no byte: the answer is given, and a session plays the same
    // whether its feed was loaded from text (which shows the load's warnings) or from its image.
    if (!isForced && quiet) a = buttons == vm::MsgButtons::YesNo ? vm::MsgAnswer::No : buttons == vm::MsgButtons::OK ? vm::MsgAnswer::OK : vm::MsgAnswer::Cancel;
    else if (!isForced && buttons != vm::MsgButtons::OK) {
      int r = bytes->pick(100);
      switch (buttons) {
        case vm::MsgButtons::OK: a = vm::MsgAnswer::OK; break;
        case vm::MsgButtons::OKCancel: a = r < 70 ? vm::MsgAnswer::OK : vm::MsgAnswer::Cancel; break;
        case vm::MsgButtons::YesNo: a = r < 65 ? vm::MsgAnswer::Yes : vm::MsgAnswer::No; break;
        case vm::MsgButtons::YesNoCancel: a = r < 60 ? vm::MsgAnswer::Yes : r < 85 ? vm::MsgAnswer::No : vm::MsgAnswer::Cancel; break;
      }
    }
    static const char* names[] = {"OK", "Cancel", "Yes", "No"};
    texts.push_back(caption + ": " + text);
    answers.push_back(a);
    log->add("box " + caption + ": \"" + text + "\" -> " + names[static_cast<int>(a)]);
    return a;
  }
};

struct SessionBar : vm::ControlBarPort {
  std::map<int, std::vector<std::string>> combos;
  std::map<int, int> selected;
  int y = 2026, m = 12, d = 9;
  void setStatus(const std::string&) override {}
  void setOperatingDay(int yy, int mm, int dd) override { y = yy; m = mm; d = dd; }
  vm::DialogDate operatingDay() override { return {y, m, d}; }
  void comboReset(int id) override { combos[id].clear(); selected[id] = -1; }
  void comboAdd(int id, const std::string& text) override { combos[id].push_back(text); }
  void comboSelect(int id, int index0) override { selected[id] = index0; }
  int comboSelected(int id) override { auto it = selected.find(id); return it == selected.end() ? -1 : it->second; }
};
struct SessionProgress : vm::ProgressPort {
  void open(int) override {}
  void set(int) override {}
  void close() override {}
};
struct SessionShell : vm::ShellPort {
  void showInEditor(const std::string&) override {}
  void openAssociated(const std::string&) override {}
  std::string chosen;  // the file the user picks in the open-file dialog; "" cancels it
  bool openFileDialog(const std::string&, const std::string&, const std::string&, std::string& file) override {
    if (chosen.empty()) return false;
    file = chosen;
    return true;
  }
  vm::LocalTime now() override { return {2026, 12, 12, 9, 30, 5}; }
};
struct SessionMain : vm::MainWindowPort {
  void invalidate() override {}
  void invalidateNoErase() override {}
  void setCursor(int) override {}
  void enable(bool) override {}
  void bringToTop() override {}
  void clientSize(int& w, int& h) override { w = 1004; h = 526; }
};

// ---------------------------------------------------------------------------------------------
// The program, behind the few calls the flows make of it.
namespace app {

const std::string FOLDER = "/velomark-session/feed";
const std::string RESTRUCTURED = "/velomark-session/restructured";  // where a restructured save goes

std::vector<std::string> fileNames() {
  std::vector<std::string> names;
  for (int t = 0; t <= vm::WC_SERVICES; ++t) {
    names.push_back(std::string(vm::WCTABLE(t).name) + ".txt");
    names.push_back(std::string(vm::WCTABLE(t).name) + ".bin");
  }
  names.push_back("sidevalues.bin");
  names.push_back("popout.csv");
  names.push_back("shapes.txt");  // the generated feed's; the restructure copies the rows its trips use
  return names;
}
// Every file of the folder: the feed, the working copy with its commit record, new versions and
// marks, and the exchange files.
std::map<std::string, std::string> files() {
  std::map<std::string, std::string> out;
  for (const auto& n : vm::mem::NAMES(FOLDER))
    if (const std::string* s = vm::mem::GET(FOLDER + "/" + n)) out[n] = *s;
  return out;
}
// The files of the working copy in the folder: the copy's files, new versions, commit record and
// marks, the sets kept aside and the .bkb copies (not the feed, its report or exchange files).
std::map<std::string, std::string> copyFiles() {
  std::map<std::string, std::string> out = files();
  std::erase_if(out, [](const auto& f) {
    return f.first.find(".bin") == std::string::npos && f.first.rfind("commit.", 0) != 0 && !f.first.ends_with(".bkb");
  });
  return out;
}
void mount(const std::map<std::string, std::string>& fs) {
  vm::mem::MOUNT(FOLDER);
  for (const auto& [n, b] : fs) vm::mem::PUT(FOLDER + "/" + n, b);
}

// A fresh run on the folder: every global reset, the ports put back, the feed loaded (or the
// working copy restored, answering Yes to its question).
// `rewrite` false leaves the working copy as it was read (a restore that the session goes on from
// needs no new copy: the one it read holds the same tables).
// `started` runs once the run has started, before the load (a test's fault hook survives no reset).
// `restore` answers the restore question where the start asks it.
void load(const std::map<std::string, std::string>& fs, vm::Ports ports, SessionBoxes& boxes, bool rewrite = true,
          const std::string& folder = FOLDER, const std::function<void()>& started = {},
          vm::MsgAnswer restore = vm::MsgAnswer::Yes) {
  vm::CLOSEALLUNITS();
  vm::RESETALL();
  vm::RESETPORTS();
  vm::PORTS() = ports;
  vm::mem::MOUNT(folder);
  for (const auto& [n, b] : fs) vm::mem::PUT(folder + "/" + n, b);
  if (started) started();
  vm::GTFSFILENAME = folder;
  boxes.forced["Previous run of Velomark was unexpectedly ended."] = restore;
  vm::READGTFS();
  boxes.forced.clear();
  if (vm::NERRMESS != 0) throw Failure("3", "the feed loads with " + std::to_string(vm::NERRMESS) + " errors: " + vm::ERRMESS[1].str());
  if (rewrite) vm::WCWRITEUNMARKED();  // the working copy, as the first paint writes it
  vm::LOADROUTEOPTIONS();
}

void select(SessionBar& bar, int combo, int index0) {
  bar.selected[combo] = index0;
  vm::RUNCOMMAND(combo, vm::NOTIFY_COMBOCLOSEUP);
}

void press(int id) {
  if (!vm::RUNCOMMAND(id)) throw Failure("5", "no command for control " + std::to_string(id));
}

// A box dragged on the map about stop s (offset by dx, dy pixels) in the view centred on it.
void mapBox(vm::RECNO s, int dx, int dy, int half) {
  vm::STREETCENTER[0] = static_cast<float>(vm::STOP[s].stop_lon);
  vm::STREETCENTER[1] = static_cast<float>(vm::STOP[s].stop_lat);
  vm::MILES2XY = 100.0f;
  vm::MAPCENTERXY[0] = 500;
  vm::MAPCENTERXY[1] = 170;
  int x = 500 + dx, y = 170 + 185 + dy;
  vm::MAPBUTTONDOWN(static_cast<std::int16_t>(x - half), static_cast<std::int16_t>(y - half));
  vm::MAPBUTTONUP(static_cast<std::int16_t>(x + half), static_cast<std::int16_t>(y + half));
}

void endModes() { vm::FULLCLICKRESET(); }

}  // namespace app

// ---------------------------------------------------------------------------------------------
// State images and the model.
struct SideImage {
  std::vector<std::string> names;
  std::vector<std::uint32_t> ends;
  std::string text;
};

// A table's record images back to back (one allocation per table, not per record).
struct Records {
  std::size_t body = 0;
  std::string blob;
  std::size_t size() const { return body ? blob.size() / body : 0; }
  std::string_view operator[](std::size_t k) const { return std::string_view(blob).substr(k * body, body); }
  char* at(std::size_t k) { return blob.data() + k * body; }
  bool operator==(const Records& o) const { return body == o.body && blob == o.blob; }
};

struct State {
  std::vector<std::string> headers;  // per table: the header after its count
  std::vector<std::vector<std::int64_t>> flags;  // per table: the values of those header items
  std::vector<Records> records;      // per table: record images, 1-based at [k-1]
  std::vector<SideImage> side;
};

// The record images of one table.
Records tableImage(int t) {
  const vm::WcTable& w = vm::WCTABLE(t);
  Records recs;
  recs.body = w.body;
  recs.blob.assign(static_cast<std::size_t>(w.count()) * w.body, '\0');
  for (std::int64_t k = 1; k <= w.count(); ++k) w.put(k, recs.at(static_cast<std::size_t>(k - 1)));
  return recs;
}

State snapshot() {
  State s;
  for (int t = 0; t <= vm::WC_SERVICES; ++t) {
    const vm::WcTable& w = vm::WCTABLE(t);
    // The run mark, the stamp of the edit that last wrote a file and whether the run keeps side
    // values (agency.bin's) are no values of the feed: they describe the working copy, and its
    // last write sets them. They end the headers.
    std::size_t n = w.header.size();
    while (n > 1 && (w.header[n - 1].p == &vm::WCEDITSTAMP || w.header[n - 1].p == &vm::WCRUNMARK ||
                     w.header[n - 1].p == &vm::WCSIDEVALUES))
      --n;
    std::string h;
    for (std::size_t i = 1; i < n; ++i) h.append(static_cast<const char*>(w.header[i].p), w.header[i].n);
    s.headers.push_back(h);
    std::vector<std::int64_t> items;
    for (std::size_t i = 1; i < n; ++i) items.push_back(vm::WCINT(static_cast<const char*>(w.header[i].p), w.header[i].n));
    s.flags.push_back(std::move(items));
    Records recs;
    recs.body = w.body;
    recs.blob.assign(static_cast<std::size_t>(w.count()) * w.body, '\0');
    for (std::int64_t k = 1; k <= w.count(); ++k) {
      char* rec = recs.at(static_cast<std::size_t>(k - 1));
      w.put(k, rec);
      // A transfer record's image carries a stop work value after its fields: not feed data.
      if (t == 6 && w.body > sizeof(vm::XferRec)) std::memset(rec + sizeof(vm::XferRec), 0, w.body - sizeof(vm::XferRec));
    }
    s.records.push_back(std::move(recs));
  }
  for (int t = 0; t < vm::NSIDETABLES; ++t)
    s.side.push_back({vm::SIDEVALUES[t].columns(), vm::SIDEVALUES[t].ends(), vm::SIDEVALUES[t].text()});
  return s;
}

constexpr int T_AGENCY = 0, T_CALENDAR = 1, T_CALDATES = 2, T_ROUTES = 3, T_TRIPS = 4, T_FREQ = 5, T_XFER = 6,
              T_PNR = 7, T_STOPS = 8, T_STOPTM = 9;

struct Field {
  const char* name;
  std::size_t at, n;
};
#define VM_FIELD(T, f) Field{#f, offsetof(T, f), sizeof(T::f)}
const std::vector<Field>& fields(int table) {
  static const std::vector<Field> stoptm = {
      VM_FIELD(vm::StopTmRec, STOPTM_TRIPNO), VM_FIELD(vm::StopTmRec, STOPTM_STOPNO), VM_FIELD(vm::StopTmRec, STOPTM_TIMED),
      VM_FIELD(vm::StopTmRec, departure_time), VM_FIELD(vm::StopTmRec, arrival_time), VM_FIELD(vm::StopTmRec, pickup_type),
      VM_FIELD(vm::StopTmRec, drop_off_type), VM_FIELD(vm::StopTmRec, STOPTM_SEQ), VM_FIELD(vm::StopTmRec, STOPTM_LOADSEQ),
      VM_FIELD(vm::StopTmRec, stop_sequence), VM_FIELD(vm::StopTmRec, STOPTM_DELETED)};
  static const std::vector<Field> trips = {
      VM_FIELD(vm::TripRec, TRIP_ROUTENO), VM_FIELD(vm::TripRec, TRIP_SERVICENO), VM_FIELD(vm::TripRec, trip_id),
      VM_FIELD(vm::TripRec, direction_id), VM_FIELD(vm::TripRec, TRIP_GROUP), VM_FIELD(vm::TripRec, block_id),
      VM_FIELD(vm::TripRec, trip_headsign), VM_FIELD(vm::TripRec, trip_short_name), VM_FIELD(vm::TripRec, shape_id),
      VM_FIELD(vm::TripRec, wheelchair_accessible), VM_FIELD(vm::TripRec, bikes_allowed), VM_FIELD(vm::TripRec, TRIP_ACTIVE),
      VM_FIELD(vm::TripRec, TRIP_DELETED), VM_FIELD(vm::TripRec, TRIP_POPOUT)};
  static const std::vector<Field> routes = {
      VM_FIELD(vm::RouteRec, route_id), VM_FIELD(vm::RouteRec, route_short_name), VM_FIELD(vm::RouteRec, route_long_name),
      VM_FIELD(vm::RouteRec, route_desc), VM_FIELD(vm::RouteRec, route_type), VM_FIELD(vm::RouteRec, ROUTE_HASACTIVETRIP),
      VM_FIELD(vm::RouteRec, route_url), VM_FIELD(vm::RouteRec, agency_id), VM_FIELD(vm::RouteRec, route_color),
      VM_FIELD(vm::RouteRec, route_text_color), VM_FIELD(vm::RouteRec, ROUTE_DELETED), VM_FIELD(vm::RouteRec, ROUTE_KEEP),
      VM_FIELD(vm::RouteRec, ROUTE_NEWID), VM_FIELD(vm::RouteRec, ROUTE_NEWSHORTNAME), VM_FIELD(vm::RouteRec, ROUTE_NEWLONGNAME),
      VM_FIELD(vm::RouteRec, ROUTE_NEWTYPE)};
  static const std::vector<Field> stops = {  // the position and the restructure fields; the others are named by their bytes
      VM_FIELD(vm::StopRec, stop_lat), VM_FIELD(vm::StopRec, stop_lon), VM_FIELD(vm::StopRec, STOP_NEWID),
      VM_FIELD(vm::StopRec, STOP_NEWNAME), VM_FIELD(vm::StopRec, STOP_KEEP)};
  static const std::vector<Field> pnr = {VM_FIELD(vm::PnrRec, PNRname), VM_FIELD(vm::PnrRec, latitude), VM_FIELD(vm::PnrRec, longitude),
                                         VM_FIELD(vm::PnrRec, PNRtype), VM_FIELD(vm::PnrRec, PNRcost), VM_FIELD(vm::PnrRec, PNR_DELETED)};
  static const std::vector<Field> xfer = {VM_FIELD(vm::XferRec, XFER_FROMSTOPNO), VM_FIELD(vm::XferRec, XFER_TOSTOPNO),
                                          VM_FIELD(vm::XferRec, transfer_type), VM_FIELD(vm::XferRec, min_transfer_time),
                                          VM_FIELD(vm::XferRec, XFER_DELETED)};
  static const std::vector<Field> none;
  const std::vector<Field>* f = table == T_STOPTM ? &stoptm : table == T_TRIPS ? &trips : table == T_ROUTES ? &routes
                                : table == T_STOPS ? &stops : table == T_PNR ? &pnr : table == T_XFER ? &xfer : &none;
  std::size_t end = 0;
  for (const Field& x : *f) end = std::max(end, x.at + x.n);
  if (end > vm::WCTABLE(table).body) return none;  // image is not the record
  return *f;
}
#undef VM_FIELD

std::string fieldAt(int table, std::size_t at) {
  for (const Field& f : fields(table))
    if (at >= f.at && at < f.at + f.n) return f.name;
  return "byte " + std::to_string(at);
}

// Fields that indexes derive from the tables: rebuilt by flows on purpose, checked against a full
// rebuild instead (check 4).
bool derived(int table, const std::string& field) {
  if (table == T_TRIPS) return field == "TRIP_GROUP" || field == "TRIP_ACTIVE" || field == "TRIP_POPOUT";
  if (table == T_ROUTES) return field == "ROUTE_HASACTIVETRIP";
  return false;
}

// What a flow may change in one table: records (all when `all`, else those the test accepts) and
// fields (all when empty); whether it may add or drop records.
struct TableScope {
  bool all = false;
  std::function<bool(std::int64_t k, std::string_view rec)> records;
  std::set<std::string> only;
  std::set<std::string> never;  // fields no record may change (a box the user left as shown)
  bool grow = false, shrink = false, header = false;
};
struct Scope {
  std::map<int, TableScope> tables;
  bool keptAsEntered = false;  // the user kept a time earlier than the one before it as entered
  bool renumbers = false;  // an insert may renumber a trip's load sequences, each trip as a whole
  bool saved = false;  // a save completed: it raises the column presence flags of values the records hold
};

// Whether header item `i` (after the count) of table `t` is a column presence flag: not the
// working-copy mark that ends every header, nor a table's file-found value that only a load sets.
bool presenceFlag(int t, std::size_t i) {
  const vm::WcTable& w = vm::WCTABLE(t);
  if (i + 1 >= w.header.size() - 1) return false;
  const void* p = w.header[i + 1].p;
  return p != &vm::FREQFILEFOUND && p != &vm::XFERFILEFOUND && p != &vm::PNRFILEFOUND;
}

template <class R>
const R& as(std::string_view img) { return *reinterpret_cast<const R*>(img.data()); }

std::string showValue(int table, const std::string& field, std::string_view rec) {
  for (const Field& f : fields(table)) {
    if (field != f.name) continue;
    const char* p = rec.data() + f.at;
    if (f.n == 4 && (field.find("time") != std::string::npos || field == "PNRcost")) { float v; std::memcpy(&v, p, 4); return std::to_string(v); }
    if (field == "stop_lat" || field == "stop_lon" || field == "latitude" || field == "longitude") {
      double v;
      std::memcpy(&v, p, 8);
      char b[40];
      std::snprintf(b, sizeof b, "%.17g", v);
      return b;
    }
    if (f.n <= 8 && field.find("_id") == std::string::npos && field.find("name") == std::string::npos) return std::to_string(vm::WCINT(p, f.n));
    return "\"" + trim(std::string_view(p, f.n)) + "\"";
  }
  return "";
}

// Check 1: nothing outside the flow's stated change differs.
void checkUnchanged(const State& a, const State& b, const Scope& scope) {
  for (int t = 0; t < vm::WC_SERVICES; ++t) {
    const char* name = vm::WCTABLE(t).name;
    auto sc = scope.tables.find(t);
    const TableScope* ts = sc == scope.tables.end() ? nullptr : &sc->second;
    if (a.headers[static_cast<std::size_t>(t)] != b.headers[static_cast<std::size_t>(t)] && !(ts && ts->header)) {
      const auto& fa = a.flags[static_cast<std::size_t>(t)];
      const auto& fb = b.flags[static_cast<std::size_t>(t)];
      for (std::size_t i = 0; i < fa.size(); ++i)
        if (fa[i] != fb[i] && !(scope.saved && presenceFlag(t, i) && fa[i] == 0 && fb[i] == 1))
          throw Failure("1", std::string(name) + ": header differs (column presence or counts of the load): item " +
                                 std::to_string(i + 1) + " " + std::to_string(fa[i]) + " -> " + std::to_string(fb[i]));
    }
    const auto& ra = a.records[static_cast<std::size_t>(t)];
    const auto& rb = b.records[static_cast<std::size_t>(t)];
    if (rb.size() < ra.size() && !(ts && ts->shrink))
      throw Failure("1", std::string(name) + ": " + std::to_string(ra.size() - rb.size()) + " records dropped");
    for (std::size_t k = 0; k < std::min(ra.size(), rb.size()); ++k) {
      if (ra[k] == rb[k]) continue;
      bool inScope = ts && (ts->all || (ts->records && (ts->records(static_cast<std::int64_t>(k + 1), ra[k]) ||
                                                       ts->records(static_cast<std::int64_t>(k + 1), rb[k]))));
      for (std::size_t at = 0; at < ra[k].size(); ++at) {
        if (ra[k][at] == rb[k][at]) continue;
        std::string f = fieldAt(t, at);
        if (derived(t, f)) continue;
        if (inScope && (ts->only.empty() || ts->only.count(f)) && !ts->never.count(f)) continue;
        throw Failure("1", std::string(name) + " record " + std::to_string(k + 1) + " field " + f + " changed" +
                               (fields(t).empty() ? std::string() : ": " + showValue(t, f, ra[k]) + " -> " + showValue(t, f, rb[k])) +
                               (inScope && ts->never.count(f) ? " (its box was left as shown)"
                                : inScope                      ? " (the flow may change this record, not this field)"
                                                               : " (outside the flow's change)"));
      }
    }
    for (std::size_t k = ra.size(); k < rb.size(); ++k) {
      bool ok = ts && ts->grow && (ts->all || !ts->records || ts->records(static_cast<std::int64_t>(k + 1), rb[k]));
      if (!ok) throw Failure("1", std::string(name) + " record " + std::to_string(k + 1) + " added outside the flow's change");
    }
  }
  for (std::size_t t = 0; t < a.side.size(); ++t) {
    const SideImage &x = a.side[t], &y = b.side[t];
    if (x.names != y.names) throw Failure("1", "side values: the extra columns of table " + std::to_string(t) + " changed");
    std::size_t n = std::min(x.ends.size(), y.ends.size());
    if (!std::equal(x.ends.begin(), x.ends.begin() + static_cast<std::ptrdiff_t>(n), y.ends.begin()) ||
        (n > 0 && x.text.compare(0, x.ends[n - 1] & 0x7fffffffu, y.text, 0, x.ends[n - 1] & 0x7fffffffu) != 0) ||
        y.ends.size() < x.ends.size())
      throw Failure("1", "side values of loaded records of table " + std::to_string(t) + " changed");
  }
}

// Check 1, for an insert: a trip whose stored stop times changed their load sequence was
// renumbered as a whole, each live stop time's load sequence now equal to its working sequence.
// Returns whether a stop time of a renumbered trip was compared.
bool checkRenumbered(const State& a, const State& b) {
  const auto& ra = a.records[T_STOPTM];
  const auto& rb = b.records[T_STOPTM];
  std::set<vm::RECNO> renumbered;
  for (std::size_t k = 0; k < std::min(ra.size(), rb.size()); ++k)
    if (as<vm::StopTmRec>(ra[k]).STOPTM_LOADSEQ != as<vm::StopTmRec>(rb[k]).STOPTM_LOADSEQ)
      renumbered.insert(as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO);
  bool compared = false;
  for (std::size_t k = 0; k < rb.size(); ++k) {
    const auto& s = as<vm::StopTmRec>(rb[k]);
    if (!renumbered.count(s.STOPTM_TRIPNO) || s.STOPTM_DELETED) continue;
    if (s.STOPTM_LOADSEQ != s.STOPTM_SEQ)
      throw Failure("1", "stop_times record " + std::to_string(k + 1) + " of a renumbered trip keeps load sequence " +
                             std::to_string(s.STOPTM_LOADSEQ) + " at working sequence " + std::to_string(s.STOPTM_SEQ));
    compared = true;
  }
  return compared;
}

// A trip's live stop times in working order, as indexes of a table image's records.
std::vector<std::size_t> liveOrder(const Records& recs, vm::RECNO trip) {
  std::vector<std::pair<int, std::size_t>> seq;
  for (std::size_t k = 0; k < recs.size(); ++k) {
    const auto& s = as<vm::StopTmRec>(recs[k]);
    if (s.STOPTM_TRIPNO == trip && !s.STOPTM_DELETED) seq.push_back({s.STOPTM_SEQ, k});
  }
  std::sort(seq.begin(), seq.end());
  std::vector<std::size_t> out;
  for (const auto& q : seq) out.push_back(q.second);
  return out;
}

// Whether some trip ran backwards from stop `from` to the next timed stop `to` by `behind` seconds
// in state a (what a copy of that trip keeps).
bool copiedStep(const State& a, vm::RECNO from, vm::RECNO to, std::int64_t behind) {
  const auto& ra = a.records[T_STOPTM];
  std::map<vm::RECNO, std::vector<std::pair<int, std::size_t>>> trips;
  for (std::size_t k = 0; k < ra.size(); ++k) {
    const auto& s = as<vm::StopTmRec>(ra[k]);
    if (!s.STOPTM_DELETED && s.STOPTM_TIMED) trips[s.STOPTM_TRIPNO].push_back({s.STOPTM_SEQ, k});
  }
  for (auto& [t, calls] : trips) {
    std::sort(calls.begin(), calls.end());
    for (std::size_t q = 1; q < calls.size(); ++q) {
      const auto& x = as<vm::StopTmRec>(ra[calls[q - 1].second]);
      const auto& y = as<vm::StopTmRec>(ra[calls[q].second]);
      if (x.STOPTM_STOPNO == from && y.STOPTM_STOPNO == to && vm::TIMEDIFF(x.departure_time, y.arrival_time) == behind) return true;
    }
  }
  return false;
}

// A time in minutes as h:mm:ss.
std::string clockText(float minutes) {
  long sec = std::lround(static_cast<double>(minutes) * 60.0);
  char b[32];
  std::snprintf(b, sizeof b, "%s%ld:%02ld:%02ld", sec < 0 ? "-" : "", std::labs(sec) / 3600, std::labs(sec) / 60 % 60, std::labs(sec) % 60);
  return b;
}

// Check 2: along each touched trip's stop order, times never run backwards: no timed stop time
// arrives before the departure of the timed one before it, or departs before it arrives. A place
// where the trip ran backwards before the flow may still do so, no further, when the flow changed
// the times of neither stop time or moved both alike (a shift); and a time the user kept as entered
// (the stop-time dialog's question answered Yes) may come before the one before it. A time taken
// as the next day is a day later, so the trip runs forwards through it: no exception. Times are
// compared in whole seconds, as the files write them and the program orders them; a flow that
// asked no such question (a delay, a group change, Pop In, a shift) runs no trip backwards where it
// did not run so before. Returns whether a time of a changed trip was compared.
bool checkTimes(const State& a, const State& b, bool keptAsEntered) {
  const auto& ra = a.records[T_STOPTM];
  const auto& rb = b.records[T_STOPTM];
  std::set<vm::RECNO> touched;
  for (std::size_t k = 0; k < rb.size(); ++k)
    if (k >= ra.size() || ra[k] != rb[k]) touched.insert(as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO);
  bool compared = false;
  // A trip's live stop times in working order, each named by its record.
  struct Call {
    std::size_t rec;
    vm::RECNO stop;
    bool timed;
    float arr, dep;
  };
  auto calls = [](const Records& recs, vm::RECNO trip) {
    std::vector<Call> out;
    for (std::size_t k : liveOrder(recs, trip)) {
      const auto& s = as<vm::StopTmRec>(recs[k]);
      out.push_back({k, s.STOPTM_STOPNO, s.STOPTM_TIMED != 0, s.arrival_time, s.departure_time});
    }
    return out;
  };
  for (vm::RECNO trip : touched) {
    const std::vector<Call> was = calls(ra, trip), now = calls(rb, trip);
    auto find = [&](const Call& c) {
      for (std::size_t k = 0; k < was.size(); ++k)
        if (was[k].rec == c.rec) return static_cast<long>(k);
      return -1L;
    };
    auto changed = [&](const Call& c) {
      long k = find(c);
      return k < 0 || was[static_cast<std::size_t>(k)].timed != c.timed || was[static_cast<std::size_t>(k)].arr != c.arr ||
             was[static_cast<std::size_t>(k)].dep != c.dep;
    };
    // Whether the trip ran backwards before the flow anywhere from call i to call j.
    auto ranBackwards = [&](long i, long j) {
      long prev = -1;
      for (long k = 0; k <= j; ++k) {
        const Call& c = was[static_cast<std::size_t>(k)];
        if (!c.timed) continue;
        if (k >= i && vm::TIMEDIFF(c.dep, c.arr) < 0) return true;
        if (k > i && prev >= 0 && vm::TIMEDIFF(c.arr, was[static_cast<std::size_t>(prev)].dep) < 0) return true;
        prev = k;
      }
      return false;
    };
    const std::string id = trim(vm::TRIPS[trip].trip_id.raw());
    auto stopName = [](vm::RECNO s) { return trim(vm::STOP[s].stop_id.raw()); };
    long prev = -1;
    for (std::size_t k = 0; k < now.size(); ++k) {
      const Call& c = now[k];
      if (!c.timed) continue;
      compared = true;
      if (vm::TIMEDIFF(c.dep, c.arr) < 0) {
        long w = find(c);
        if (changed(c) || w < 0 || !(vm::TIMEDIFF(was[static_cast<std::size_t>(w)].dep, was[static_cast<std::size_t>(w)].arr) < 0))
          throw Failure("2", "trip " + id + ": departure " + clockText(c.dep) + " before the arrival " + clockText(c.arr) + " at stop " +
                                 stopName(c.stop) + " (place " + std::to_string(k + 1) + ")");
      }
      if (prev >= 0) {
        const Call& p = now[static_cast<std::size_t>(prev)];
        if (vm::TIMEDIFF(c.arr, p.dep) < 0 && !(keptAsEntered && changed(c))) {
          // A stop time this flow added in a step that ran backwards divides that step: each side
          // may run backwards as far as the step did (the nearest timed stop times held before).
          auto held = [&](long q, long dir) {
            for (; q >= 0 && q < static_cast<long>(now.size()); q += dir) {
              const long f = find(now[static_cast<std::size_t>(q)]);
              if (f >= 0 && now[static_cast<std::size_t>(q)].timed) return f;
            }
            return -1L;
          };
          long wp = find(p), wc = find(c);
          if (wp < 0 || wc < 0) {
            wp = held(prev, -1);
            wc = held(static_cast<long>(k), 1);
          }
          bool kept = wp >= 0 && wc > wp && was[static_cast<std::size_t>(wp)].timed && was[static_cast<std::size_t>(wc)].timed &&
                      ranBackwards(wp, wc) &&
                      vm::TIMEDIFF(p.dep, c.arr) <=
                          vm::TIMEDIFF(was[static_cast<std::size_t>(wp)].dep, was[static_cast<std::size_t>(wc)].arr);
          // The same two times ran backwards one after the other before (their records, or their
          // stops, changed: Pop In gives a row another stop).
          long last = -1;
          for (std::size_t w = 0; w < was.size() && !kept; ++w) {
            if (!was[w].timed) continue;
            kept = last >= 0 && vm::TIMEDIFF(was[static_cast<std::size_t>(last)].dep, p.dep) == 0 && vm::TIMEDIFF(was[w].arr, c.arr) == 0;
            last = static_cast<long>(w);
          }
          // A new trip copied from one that runs backwards between the same two stops, as far.
          if (!kept && was.empty()) kept = copiedStep(a, p.stop, c.stop, vm::TIMEDIFF(p.dep, c.arr));
          if (!kept && std::getenv("SESSION_DEBUG")) {
            for (const auto* v : {&was, &now}) {
              std::fprintf(stderr, v == &was ? "was:" : "now:");
              for (const Call& x : *v) std::fprintf(stderr, " [%zu %s %s/%s%s]", x.rec, stopName(x.stop).c_str(), clockText(x.arr).c_str(), clockText(x.dep).c_str(), x.timed ? "" : " untimed");
              std::fprintf(stderr, "\n");
            }
          }
          if (!kept)
            throw Failure("2", "trip " + id + ": arrival " + clockText(c.arr) + " at stop " + stopName(c.stop) + " (place " +
                                   std::to_string(k + 1) + ") before the departure " + clockText(p.dep) + " of stop " + stopName(p.stop) +
                                   " before it" + (static_cast<long>(k) - prev > 1 ? " (an untimed stop time lies between them)" : ""));
        }
      }
      prev = static_cast<long>(k);
    }
  }
  return compared;
}

// Check 1, the longest trip: no flow takes a trip past the 1,500 live stop times a trip may hold
// (from then on no save would write the feed). Returns whether a trip that grew was counted.
bool checkTripLengths(const State& a, const State& b) {
  const auto& ra = a.records[T_STOPTM];
  const auto& rb = b.records[T_STOPTM];
  std::set<vm::RECNO> grown;
  for (std::size_t k = ra.size(); k < rb.size(); ++k) grown.insert(as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO);
  if (grown.empty()) return false;
  std::map<vm::RECNO, long> count;
  for (std::size_t k = 0; k < rb.size(); ++k) {
    const auto& s = as<vm::StopTmRec>(rb[k]);
    if (grown.count(s.STOPTM_TRIPNO) && !s.STOPTM_DELETED) ++count[s.STOPTM_TRIPNO];
  }
  for (const auto& [trip, n] : count)
    if (n > vm::MAXPATTERN)
      throw Failure("1", "trip " + trim(vm::TRIPS[trip].trip_id.raw()) + " now holds " + std::to_string(n) + " stop times, more than " +
                             std::to_string(vm::MAXPATTERN));
  return !count.empty();
}

// Check 6: a whole build of the stop-time index, as a restore or a reload makes it, changes no
// stored stop time: what a flow leaves is what any later re-index of any trip keeps. Returns
// whether the table holds a stop time.
bool checkWholeBuild() {
  const Records ra = tableImage(T_STOPTM);
  vm::NSTOPTMLIST = 0;  // the last index no longer matches the table: the next one is built whole
  vm::STOPTMINDEX();
  const Records rb = tableImage(T_STOPTM);
  for (std::size_t k = 0; k < ra.size(); ++k) {
    if (ra[k] == rb[k]) continue;
    const auto& x = as<vm::StopTmRec>(ra[k]);
    const auto& y = as<vm::StopTmRec>(rb[k]);
    std::size_t at = 0;
    while (ra[k][at] == rb[k][at]) ++at;
    throw Failure("6", "a whole build of the stop-time index changes stop_times record " + std::to_string(k + 1) + " of trip " +
                           trim(vm::TRIPS[x.STOPTM_TRIPNO].trip_id.raw()) + " at stop " + trim(vm::STOP[x.STOPTM_STOPNO].stop_id.raw()) +
                           ", field " + fieldAt(T_STOPTM, at) + ": arrival " + clockText(x.arrival_time) + " -> " + clockText(y.arrival_time) +
                           ", departure " + clockText(x.departure_time) + " -> " + clockText(y.departure_time) + ", sequence " +
                           std::to_string(x.STOPTM_SEQ) + " -> " + std::to_string(y.STOPTM_SEQ) + (x.STOPTM_TIMED ? "" : ", untimed") +
                           (x.STOPTM_DELETED ? ", deleted" : ""));
  }
  return ra.size() > 0;
}

// The indexes and lists a flow keeps, as the tables' record numbers: each trip's stop-time order,
// the trip groups as sets of trips, the Route list.
std::string indexImage() {
  std::ostringstream o;
  std::map<std::int32_t, vm::RECNO> groupFirst;
  for (vm::RECNO t = 1; t <= vm::NTRIPS; ++t) {
    o << "trip " << t << ":";
    for (std::int32_t q = 1; q <= 5000; ++q) {
      vm::RECNO k = vm::FINDSTOPTM(t, q);
      if (k < 1) break;
      o << ' ' << k;
    }
    std::int32_t g = vm::TRIPS[t].TRIP_GROUP;
    if (g != 0 && !groupFirst.count(g)) groupFirst[g] = t;
    o << " group of " << (g != 0 ? groupFirst[g] : 0) << '\n';
  }
  vm::BUILDROUTESELLIST();
  for (std::int32_t k = 1; k <= vm::NROUTESEL; ++k) o << "route list " << trim(vm::ROUTESELLIST[k].raw()) << '\n';
  return o.str();
}

// Calls f on a copy of each record image of one table and writes the copy back (the images are
// packed bytes, so a record is copied out rather than cast in place).
template <class Rec, class F>
void eachRecord(Records& rs, F f) {
  for (std::size_t k = 0; k < rs.size(); ++k) {
    Rec r;
    std::memcpy(&r, rs.at(k), sizeof r);
    f(r);
    std::memcpy(rs.at(k), &r, sizeof r);
  }
}

// Trip group numbers, the transfer records' stop work value and the restructure fields (set anew
// by every restructure from the tables) are the run's own.
State masked(State s) {
  Records& x = s.records[T_XFER];
  for (std::size_t k = 0; k < x.size(); ++k)
    if (x.body > sizeof(vm::XferRec)) std::memset(x.at(k) + sizeof(vm::XferRec), 0, x.body - sizeof(vm::XferRec));
  eachRecord<vm::TripRec>(s.records[T_TRIPS], [](vm::TripRec& t) {
    t.TRIP_GROUP = 0;
    // Pop Out's mark of the trips it wrote as columns: it reaches the working copy only with the
    // next write of the trips table, and nothing reads it.
    t.TRIP_POPOUT = 0;
  });
  eachRecord<vm::RouteRec>(s.records[T_ROUTES], [](vm::RouteRec& r) {
    r.ROUTE_KEEP = 0;
    r.ROUTE_NEWID.clear();
    r.ROUTE_NEWSHORTNAME.clear();
    r.ROUTE_NEWLONGNAME.clear();
    r.ROUTE_NEWTYPE = 0;
  });
  eachRecord<vm::StopRec>(s.records[T_STOPS], [](vm::StopRec& r) {
    r.STOP_KEEP = 0;
    r.STOP_NEWID.clear();
    r.STOP_NEWNAME.clear();
  });
  return s;
}

std::string firstDiff(const State& a, const State& b) {
  for (std::size_t t = 0; t < a.records.size(); ++t) {
    const char* name = vm::WCTABLE(static_cast<int>(t)).name;
    if (a.headers[t] != b.headers[t]) return std::string(name) + " header";
    if (a.records[t].size() != b.records[t].size())
      return std::string(name) + " count " + std::to_string(a.records[t].size()) + " vs " + std::to_string(b.records[t].size());
    for (std::size_t k = 0; k < a.records[t].size(); ++k)
      if (a.records[t][k] != b.records[t][k]) {
        std::size_t at = 0;
        while (a.records[t][k][at] == b.records[t][k][at]) ++at;
        return std::string(name) + " record " + std::to_string(k + 1) + " field " + fieldAt(static_cast<int>(t), at) +
               (fields(static_cast<int>(t)).empty() ? "" : ": " + showValue(static_cast<int>(t), fieldAt(static_cast<int>(t), at), a.records[t][k]) +
                " vs " + showValue(static_cast<int>(t), fieldAt(static_cast<int>(t), at), b.records[t][k]));
      }
  }
  for (std::size_t t = 0; t < a.side.size(); ++t)
    if (a.side[t].ends != b.side[t].ends || a.side[t].text != b.side[t].text || a.side[t].names != b.side[t].names)
      return "side values of table " + std::to_string(t);
  return "";
}

// How a save numbers each trip's stop times (stop_sequence), as the flows so far ask: a trip keeps
// the values it was loaded with (and an inserted stop time the value that fits between its
// neighbours'), unless an insert found no room (then 1 to n in working order) or a flow that may do
// either changed it. By trip_id, cleared when the session goes on from files.
struct SeqIds {
  std::set<std::string> renumbered, either;
};

// The live feed as the text files hold it, every column of every table: records by their ids,
// without record numbers, deleted records or working fields; values as the file gives them back
// (times to the second, coordinates and other reals exactly, texts in full, the extra columns'
// cells). A deleted route takes its trips, their stop times and frequencies with it. A stop time
// is named by its trip and its place in the trip's working order; its stop_sequence is the value
// `seq` says a save writes (the files' own value on a feed just read). Memory's times are imaged as
// a load of the saved text takes them (the load's next-day rule applied to what a save writes);
// `stillBackwards` gets the trips where that rule moved a time that the next day leaves running
// backwards.
std::multiset<std::string> feedImage(const SeqIds& seq, bool fromFiles, std::set<std::string>* stillBackwards = nullptr) {
  std::multiset<std::string> rows;
  auto rt = [](std::string_view v) {
    while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
    return std::string(v);
  };
  auto full = [&](vm::SideTableNo t, std::int64_t k, int slot, auto& field) {
    return rt(vm::FULLVALUE(t, k, slot, field.view(), sizeof(field.c)));
  };
  char buf[64];
  auto tm = [&](float v) { std::snprintf(buf, sizeof buf, "%lld", std::llround(static_cast<double>(v) * 60.0)); return std::string(buf); };
  auto dbl = [&](double v) { std::snprintf(buf, sizeof buf, "%.17g", v); return std::string(buf); };
  auto flt = [&](float v) { std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v)); return std::string(buf); };
  auto n = [](std::int64_t v) { return std::to_string(v); };
  auto extras = [&](vm::SideTableNo t, std::int64_t k) {
    std::string e;
    for (std::size_t c = 0; c < vm::SIDEVALUES[t].columns().size(); ++c) e += "|" + std::string(vm::SIDEVALUES[t].cell(k, c));
    return e;
  };
  for (int t = 0; t < vm::NSIDETABLES; ++t) {
    std::string h = "columns " + std::to_string(t);
    for (const auto& c : vm::SIDEVALUES[t].columns()) h += "|" + c;
    rows.insert(h);
  }
  auto tripId = [&](vm::RECNO k) { return full(vm::SIDE_TRIPS, k, vm::TripCol::trip_id, vm::TRIPS[k].trip_id); };
  auto stopId = [&](vm::RECNO k) { return full(vm::SIDE_STOPS, k, vm::StopCol::stop_id, vm::STOP[k].stop_id); };
  for (vm::i16 k = 1; k <= vm::NAGENCY; ++k) {
    if (vm::AGENCY_DELETED[k]) continue;
    using C = vm::AgencyCol;
    rows.insert("agency " + full(vm::SIDE_AGENCY, k, C::agency_id, vm::AGENCYID[k]) + "|" +
                full(vm::SIDE_AGENCY, k, C::agency_name, vm::AGENCYNAME[k]) + "|" + full(vm::SIDE_AGENCY, k, C::agency_url, vm::AGENCYURL[k]) +
                "|" + full(vm::SIDE_AGENCY, k, C::agency_timezone, vm::AGENCYTIMEZONE[k]) + "|" +
                full(vm::SIDE_AGENCY, k, C::agency_lang, vm::AGENCYLANG[k]) + "|" + full(vm::SIDE_AGENCY, k, C::agency_phone, vm::AGENCYPHONE[k]) +
                "|" + full(vm::SIDE_AGENCY, k, C::agency_fare_url, vm::AGENCYFAREURL[k]) + "|" +
                full(vm::SIDE_AGENCY, k, C::agency_email, vm::AGENCYEMAIL[k]) + extras(vm::SIDE_AGENCY, k));
  }
  for (vm::i16 k = 1; k <= vm::NCALENDAR; ++k) {
    const auto& c = vm::CALENDAR[k];
    if (c.CALENDAR_DELETED) continue;
    std::string r = "calendar " + full(vm::SIDE_CALENDAR, k, vm::CalendarCol::service_id, vm::CALENDAR[k].service_id);
    for (int d = 0; d < 7; ++d) r += "|" + n(c.runsOn(d));
    rows.insert(r + "|" + n(c.start_date) + "|" + n(c.end_date) + extras(vm::SIDE_CALENDAR, k));
  }
  for (vm::i32 k = 1; k <= vm::NCALENDAR_DATES; ++k) {
    const auto& c = vm::CALENDAR_DATES[k];
    if (c.CALENDARDATE_DELETED) continue;
    rows.insert("calendar_date " + full(vm::SIDE_CALENDAR_DATES, k, vm::CalendarDateCol::service_id, vm::CALENDAR_DATES[k].service_id) +
                "|" + n(c.date) + "|" + n(c.exception_type) + extras(vm::SIDE_CALENDAR_DATES, k));
  }
  for (vm::RECNO k = 1; k <= vm::NROUTES; ++k) {
    auto& r = vm::ROUTES[k];
    if (r.ROUTE_DELETED) continue;
    using C = vm::RouteCol;
    rows.insert("route " + full(vm::SIDE_ROUTES, k, C::route_id, r.route_id) + "|" + full(vm::SIDE_ROUTES, k, C::agency_id, r.agency_id) +
                "|" + full(vm::SIDE_ROUTES, k, C::route_short_name, r.route_short_name) + "|" +
                full(vm::SIDE_ROUTES, k, C::route_long_name, r.route_long_name) + "|" + full(vm::SIDE_ROUTES, k, C::route_desc, r.route_desc) +
                "|" + n(r.route_type) + "|" + full(vm::SIDE_ROUTES, k, C::route_url, r.route_url) + "|" +
                full(vm::SIDE_ROUTES, k, C::route_color, r.route_color) + "|" + full(vm::SIDE_ROUTES, k, C::route_text_color, r.route_text_color) +
                extras(vm::SIDE_ROUTES, k));
  }
  auto live = [](vm::RECNO t) {
    return t >= 1 && t <= vm::NTRIPS && !vm::TRIPS[t].TRIP_DELETED && !vm::ROUTES[vm::TRIPS[t].TRIP_ROUTENO].ROUTE_DELETED;
  };
  for (vm::RECNO k = 1; k <= vm::NTRIPS; ++k) {
    if (!live(k)) continue;
    auto& t = vm::TRIPS[k];
    using C = vm::TripCol;
    rows.insert("trip " + tripId(k) + "|" + rt(vm::ROUTES[t.TRIP_ROUTENO].route_id.raw()) + "|" +
                rt(vm::SERVICE[t.TRIP_SERVICENO].service_id.raw()) + "|" + n(t.direction_id) + "|" +
                full(vm::SIDE_TRIPS, k, C::block_id, t.block_id) + "|" + full(vm::SIDE_TRIPS, k, C::trip_headsign, t.trip_headsign) + "|" +
                full(vm::SIDE_TRIPS, k, C::trip_short_name, t.trip_short_name) + "|" + full(vm::SIDE_TRIPS, k, C::shape_id, t.shape_id) +
                "|" + n(t.wheelchair_accessible) + "|" + n(t.bikes_allowed) + extras(vm::SIDE_TRIPS, k));
  }
  // Each live trip's live stop times in working order.
  std::map<vm::RECNO, std::vector<vm::RECNO>> byTrip;
  for (vm::RECNO k = 1; k <= vm::NSTOPTM; ++k) {
    const auto& s = vm::STOPTM[k];
    if (!s.STOPTM_DELETED && live(s.STOPTM_TRIPNO)) byTrip[s.STOPTM_TRIPNO].push_back(k);
  }
  for (auto& [trip, recs] : byTrip) {
    std::sort(recs.begin(), recs.end(), [](vm::RECNO x, vm::RECNO y) { return vm::STOPTM[x].STOPTM_SEQ < vm::STOPTM[y].STOPTM_SEQ; });
    const std::string id = tripId(trip);
    // A trip whose values do not rise along its order cannot keep them: the save numbers it 1 to n.
    // A trip an insert renumbered gave each stop time its place then as its value: where every
    // stop time it still has holds that value (the others deleted since), the values are kept.
    bool rising = true, holdRenumbering = true;
    for (std::size_t q = 1; q < recs.size(); ++q)
      rising = rising && vm::STOPTM[recs[q]].stop_sequence > vm::STOPTM[recs[q - 1]].stop_sequence;
    for (vm::RECNO r : recs) holdRenumbering = holdRenumbering && vm::STOPTM[r].STOPTM_LOADSEQ == vm::STOPTM[r].stop_sequence;
    const bool either = seq.either.count(id) > 0;
    const bool ranks = !fromFiles && ((seq.renumbered.count(id) > 0 && !holdRenumbering) || !rising);
    // Memory's times as the saved text reads back: each time as the save writes it and the load
    // reads it, in whole seconds, then the load's next-day rule (a save keeps a time that runs
    // backwards within the service day as it is; a text load takes it as the next day, and the
    // later ones with it).
    auto readBack = [](float v) {
      float m = v;
      return std::llround(static_cast<double>(vm::TIME2MIN(vm::TIMEFIELD(v), m) ? m : v) * 60.0);
    };
    std::vector<Clock> clocks;
    for (vm::RECNO r : recs) {
      const auto& s = vm::STOPTM[r];
      clocks.push_back({s.STOPTM_TIMED != 0, fromFiles ? std::llround(static_cast<double>(s.arrival_time) * 60.0) : readBack(s.arrival_time),
                        fromFiles ? std::llround(static_cast<double>(s.departure_time) * 60.0) : readBack(s.departure_time)});
    }
    if (!fromFiles && LOADRULE(clocks) && stillBackwards) stillBackwards->insert(id);
    for (std::size_t q = 0; q < recs.size(); ++q) {
      const auto& s = vm::STOPTM[recs[q]];
      std::string times = s.STOPTM_TIMED ? n(clocks[q].arr) + "|" + n(clocks[q].dep) : std::string("untimed|");
      rows.insert("stop_time " + id + "|" + n(static_cast<std::int64_t>(q + 1)) + "|" + stopId(s.STOPTM_STOPNO) + "|" + times + "|" +
                  (either ? std::string("?") : n(ranks ? static_cast<std::int64_t>(q + 1) : s.stop_sequence)) + "|" + n(s.pickup_type) +
                  "|" + n(s.drop_off_type) + extras(vm::SIDE_STOPTIMES, recs[q]));
    }
  }
  for (vm::RECNO k = 1; k <= vm::NSTOP; ++k) {
    auto& s = vm::STOP[k];
    using C = vm::StopCol;
    rows.insert("stop " + stopId(k) + "|" + full(vm::SIDE_STOPS, k, C::stop_name, s.stop_name) + "|" +
                full(vm::SIDE_STOPS, k, C::stop_desc, s.stop_desc) + "|" + dbl(s.stop_lat) + "|" + dbl(s.stop_lon) + "|" +
                full(vm::SIDE_STOPS, k, C::stop_code, s.stop_code) + "|" + full(vm::SIDE_STOPS, k, C::zone_id, s.zone_id) + "|" +
                full(vm::SIDE_STOPS, k, C::stop_url, s.stop_url) + "|" + n(s.location_type) + "|" +
                full(vm::SIDE_STOPS, k, C::parent_station, s.parent_station) + "|" + full(vm::SIDE_STOPS, k, C::stop_timezone, s.stop_timezone) +
                "|" + n(s.wheelchair_boarding) + extras(vm::SIDE_STOPS, k));
  }
  for (vm::RECNO k = 1; k <= vm::NFREQ; ++k) {
    const auto& f = vm::FREQ[k];
    if (f.FREQ_DELETED || !live(f.FREQ_TRIPNO)) continue;
    rows.insert("frequency " + tripId(f.FREQ_TRIPNO) + "|" + tm(f.start_time) + "|" + tm(f.end_time) + "|" +
                n(std::llround(static_cast<double>(f.FREQ_HDWYMIN) * 60.0)) + "|" + n(f.exact_times) + extras(vm::SIDE_FREQUENCIES, k));
  }
  for (vm::i32 k = 1; k <= vm::NCODEDTRANSFER; ++k) {
    const auto& x = vm::CODEDTRANSFER[k];
    auto named = [](vm::RECNO s) { return s >= 1 && s <= vm::NSTOP && !vm::STOP[s].stop_id.blank(); };
    if (x.XFER_DELETED == 1 || !named(x.XFER_FROMSTOPNO) || !named(x.XFER_TOSTOPNO)) continue;
    rows.insert("transfer " + stopId(x.XFER_FROMSTOPNO) + "|" + stopId(x.XFER_TOSTOPNO) + "|" + n(x.transfer_type) + "|" +
                flt(x.min_transfer_time) + extras(vm::SIDE_TRANSFERS, k));
  }
  for (vm::i32 k = 1; k <= vm::NPNR; ++k) {
    auto& p = vm::PNR[k];
    if (p.PNR_DELETED == 1) continue;
    rows.insert("pnr " + full(vm::SIDE_PNR, k, vm::PnrCol::PNRname, p.PNRname) + "|" + dbl(p.latitude) + "|" + dbl(p.longitude) + "|" +
                n(p.PNRtype) + "|" + flt(p.PNRcost) + extras(vm::SIDE_PNR, k));
  }
  return rows;
}

// Check 3 at the load: each trip's stop times as the load leaves them are the file's times under
// the load's next-day rule (working order: stop_sequence, equal values in file order).
std::vector<std::string> checkLoadedTimes(const std::map<std::string, std::string>& feed) {
  std::vector<std::string> findings;  // the first difference of each trip
  auto file = feed.find("stop_times.txt");
  if (file == feed.end()) return findings;
  const auto rows = csvTable(file->second);
  std::map<std::string, std::vector<std::pair<long long, std::size_t>>> trips;
  for (std::size_t r = 0; r < rows.size(); ++r)
    trips[trim(rows[r].at("trip_id"))].push_back({std::atoll(rows[r].at("stop_sequence").c_str()), r});
  for (auto& [id, order] : trips) {
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Clock> clocks;
    for (const auto& [seq, r] : order) {
      Clock c;
      const bool a = clockSeconds(rows[r].at("arrival_time"), c.arr), d = clockSeconds(rows[r].at("departure_time"), c.dep);
      if (a && !d) c.dep = c.arr;
      if (d && !a) c.arr = c.dep;
      c.timed = a || d;
      clocks.push_back(c);
    }
    const std::vector<Clock> file = clocks;
    const bool backwards = LOADRULE(clocks);
    const vm::RECNO trip = vm::TRIPBYID(id);
    if (trip < 1) {
      findings.push_back("trip " + id + " of stop_times.txt is not loaded");
      continue;
    }
    for (std::size_t q = 0; q < clocks.size(); ++q) {
      const vm::RECNO k = vm::FINDSTOPTM(trip, static_cast<std::int32_t>(q + 1));
      if (k < 1) {
        findings.push_back("trip " + id + " is loaded with " + std::to_string(q) + " of its " + std::to_string(clocks.size()) + " stop times");
        break;
      }
      const auto& s = vm::STOPTM[k];
      if (!clocks[q].timed) continue;
      const long long arr = std::llround(static_cast<double>(s.arrival_time) * 60.0), dep = std::llround(static_cast<double>(s.departure_time) * 60.0);
      if (arr == clocks[q].arr && dep == clocks[q].dep) continue;
      findings.push_back("the load gives trip " + id + " at stop " + trim(vm::STOP[s.STOPTM_STOPNO].stop_id.raw()) + " (place " + std::to_string(q + 1) +
             ") " + clockText(static_cast<float>(arr) / 60.0f) + "/" + clockText(static_cast<float>(dep) / 60.0f) + " where the file's " +
             clockText(static_cast<float>(file[q].arr) / 60.0f) + "/" + clockText(static_cast<float>(file[q].dep) / 60.0f) +
             " and the load's next-day rule give " + clockText(static_cast<float>(clocks[q].arr) / 60.0f) + "/" +
             clockText(static_cast<float>(clocks[q].dep) / 60.0f) +
             (dep > clocks[q].dep ? " (a day later than the load's next-day rule)"
              : backwards         ? " (a time the load takes as the next day although the next day still runs backwards)"
                                  : ""));
      break;
    }
  }
  return findings;
}

// ---------------------------------------------------------------------------------------------
// The loaded image. Each fixture feed is read from its text once per process; a session starts
// from the image of that load instead: the folder's files (the text files and the working copy the
// first paint wrote), every table's records and header items as the working copy lays them out,
// the side values and the few values the load sets beside the tables. Putting it back resets the
// run, stores the records in memory and builds the indexes from them with the load's own calls.
// The first restore of each image is compared with the load it was taken from (every field of
// every record, the indexes and trip groups, the Route list and those values): a difference
// fails every session on that feed.
struct Image {
  std::map<std::string, std::string> files;
  std::vector<std::string> headers, bodies;  // per working-copy table: header items, records back to back
  std::vector<vm::SideTable> side;
  std::vector<std::function<void()>> values;  // each puts one value of the load back
  std::string failure;                        // "" when the restore gives what the load gave
  std::vector<std::string> loadFindings;      // check 3 at the load: none when the load follows its next-day rule
};

template <class T>
void keep(Image& im, T& v) {
  T copy = v;
  im.values.push_back([&v, copy] { v = copy; });
}

Image takeImage() {
  Image im;
  im.files = app::files();
  if (const std::string* r = vm::mem::GET(app::FOLDER + "/report.prn")) im.files["report.prn"] = *r;
  for (int t = 0; t <= vm::WC_SERVICES; ++t) {
    const vm::WcTable& w = vm::WCTABLE(t);
    std::string h;
    for (const auto& it : w.header) h.append(static_cast<const char*>(it.p), it.n);
    im.headers.push_back(h);
    std::string b(static_cast<std::size_t>(w.count()) * w.body, '\0');
    for (std::int64_t k = 1; k <= w.count(); ++k) w.put(k, b.data() + static_cast<std::size_t>(k - 1) * w.body);
    im.bodies.push_back(std::move(b));
  }
  for (int t = 0; t < vm::NSIDETABLES; ++t) im.side.push_back(vm::SIDEVALUES[t]);
  keep(im, vm::GTFSFILENAME);
  keep(im, vm::GTFSDIR);
  keep(im, vm::FULL_FILE_NAME);
  keep(im, vm::CURRENTYEAR);
  keep(im, vm::CURRENTYEARTEXT);
  keep(im, vm::OPERATINGDAY);
  keep(im, vm::MAXSTOPSEQUENCE);
  keep(im, vm::STOPLATMIN);
  keep(im, vm::STOPLATMAX);
  keep(im, vm::STOPLONMIN);
  keep(im, vm::STOPLONMAX);
  keep(im, vm::GTFSLOADED);
  keep(im, vm::REPORTFILENAME);
  keep(im, vm::NEWGTFSFILES);
  keep(im, vm::NCALENDARFILES);
  keep(im, vm::NTRIPERRORS);
  keep(im, vm::OUTPUTDIR);
  keep(im, vm::SIDEFILEPENDING);
  keep(im, vm::SAVEMODE);
  keep(im, vm::UNSAVEDEDITS);
  keep(im, vm::FEEDJUSTSAVED);
  return im;
}

void putImage(const Image& im, vm::Ports ports) {
  vm::CLOSEALLUNITS();
  vm::RESETALL();
  vm::RESETPORTS();
  vm::PORTS() = ports;
  app::mount(im.files);
  for (const auto& f : im.values) f();
  for (int t = 0; t <= vm::WC_SERVICES; ++t) {
    const vm::WcTable& w = vm::WCTABLE(t);
    std::size_t at = 0;
    for (const auto& it : w.header) {
      std::memcpy(it.p, im.headers[static_cast<std::size_t>(t)].data() + at, it.n);
      at += it.n;
    }
    const std::string& b = im.bodies[static_cast<std::size_t>(t)];
    for (std::int64_t k = 1; k <= w.count(); ++k) w.get(k, b.data() + static_cast<std::size_t>(k - 1) * w.body);
  }
  for (int t = 0; t < vm::NSIDETABLES; ++t) vm::SIDEVALUES[t] = im.side[static_cast<std::size_t>(t)];
  // The report stays open after a load; the flows append to it.
  vm::OPENUNIT(vm::UNIT_REPORT, vm::REPORTFILENAME.view(), "ab");
  vm::CHOOSEOPERATINGDAY();
  vm::OPERATINGDAY = 0;
  for (const auto& f : im.values) f();  // the load's operating day, should the picker's differ
  if (!vm::INDEXSERVICE()) throw Failure("image", "the service index of the image does not build");
  vm::UPDATESERVICE();
  vm::INDEXROUTE();
  vm::INDEXTRIP();
  vm::INDEXSTOP();
  vm::STOPTMINDEX();
  vm::BUILDTRIPGROUPS();
  vm::LOADROUTEOPTIONS();
  // The writer goes on with the load's copy as the load's first write left it, as the program's
  // does: the session's first edit is the one after that write.
  vm::WcCommit c;
  if (vm::READWCCOMMIT(app::FOLDER, c).empty()) {
    const bool inTemp[vm::WC_NFILES] = {};
    vm::WCADOPT(c, inTemp, false, c.edit, false);
  }
}

// Everything the check of an image compares: the tables, the indexes and lists, the values.
std::string imageCheckText() {
  std::ostringstream o;
  o << indexImage() << vm::OPERATINGDAY << '|' << vm::MAXSTOPSEQUENCE << '|' << vm::STOPLATMIN << '|' << vm::STOPLONMAX
    << '|' << vm::NTRIPGROUPS << '|' << vm::NSERVICE << '|' << vm::TRIM(vm::GTFSDIR.view()) << '|' << vm::OUTPUTDIR << '\n';
  for (vm::RECNO k = 1; k <= vm::NSERVICE; ++k) o << "service " << vm::SERVICEBYID(vm::SERVICE[k].service_id.view()) << '\n';
  for (vm::RECNO k = 1; k <= vm::NTRIPS; ++k) o << "tripkey " << vm::TRIPBYID(vm::TRIPS[k].trip_id.view()) << '\n';
  for (vm::RECNO k = 1; k <= vm::NSTOP; ++k) o << "stopkey " << vm::STOPBYID(vm::STOP[k].stop_id.view()) << '\n';
  for (vm::RECNO k = 1; k <= vm::NROUTES; ++k) o << "routekey " << vm::ROUTEBYID(vm::ROUTES[k].route_id.view()) << '\n';
  return o.str();
}

// ---------------------------------------------------------------------------------------------
// The session.
struct Player {
  Bytes bytes;
  Log log;
  SessionDialogs dialogs;
  SessionBoxes boxes;
  SessionBar bar;
  SessionProgress progress;
  SessionShell shell;
  SessionMain mainwin;
  std::vector<std::string> history;  // every flow played, with what it showed
  std::multiset<std::string> savedFeed;  // the feed as its text files hold it (after the load or the last save)
  SeqIds savedIds;                       // the numbering model savedFeed was imaged with
  bool reopened = false;                 // the flow closed the feed and opened it again
  bool closeSaved = false;               // the close saved the feed
  // A save kept open raised presence flags that the working copy gets only with the next write of
  // each table; a restore may hold them lower until then (any later save raises them again from the
  // records). Cleared by every reload of the files.
  bool flagsAheadOfCopy = false;
  std::string flowName;
  // How a save numbers the stop times of trips (by trip record number): 1 to n, or either that or
  // the kept values. The session's memory keeps its numbering until it goes on from files.
  std::set<vm::RECNO> seqRenumbered, seqEither;
  bool pointed = false;  // this flow clicked on the map to point a position
  int lastKind = -1;     // the kind of the flow played last
  std::map<std::string, std::string> feedText;  // the feed's text files as the session loaded them

  // Faults of the working copy's writes. An episode plays one or more flows whose writes fail (the
  // disk fills part way through a write, or just after a file of the flow's writes or its commit,
  // or a file of the copy cannot be opened) or whose run ends at the open of a file of an edit, then, where the run
  // did not end, a few flows whose writes work again; then the run ends and the next restores. The
  // restore must give the state after the last flow whose edits the copy holds, each flow whole or
  // not at all, and name every edit it left out. Now and then the restore itself is cut at a step,
  // or the restored run's first write (and the next start restores again, to the same state, with
  // the same edits named), or that write fails on a disk that stays full for the flows after it;
  // and now and then a close is cut at a step. The faults are drawn from the session's bytes by a
  // generator of their own, so a session plays its flows as it did before the faults were added
  // until the first one.
  struct Faults {
    bool on = false;          // this session plays episodes
    std::mt19937 rng;
    bool active = false;      // an episode is under way
    int faultedLeft = 0;      // flows of the episode still to play with the fault
    int cleanLeft = 0;        // flows with working writes before the run ends
    int type = 0;             // 0 the disk fills part way, 1 a file cannot be opened, 2 the run ends,
                              // 3 the disk fills just after a file of the flow's writes
    std::int64_t room = 0;
    bool stillFull = false;   // type 0 after a restore: the disk stayed full for the restored run
    bool roomAgain = false;   // type 2 after a restore whose first write failed: the disk has room again
    std::mt19937 later;       // draws for the faults after a restored run's failed first write (apart,
                              // so that the draws of the faults before them stay as they were)
    std::mt19937 others;      // draws for the faults of saves and held closes (apart, likewise)
    // Type 1: the how-manieth file of the episode's edits whose open fails, and from then on every
    // open of it (the file another program holds). Type 3: the disk fills just after the flow's
    // nth file step: a file of an edit written whole (a new version, the stop-time file's appended
    // records, the commit record's new version), or the commit record made part of the copy.
    int nth = 0;
    std::string target;       // type 1: the name of the file whose open fails, once chosen
    int killAt = 0, opens = 0;  // the run ends at this open of a file of an edit, the opens so far
    int idle = 0;             // faulted flows that wrote nothing
    std::uint64_t openedIn = 0;  // the edit of the last such open
    bool installed = false;   // the fault holds for the flow being played
    // Type 3: the file steps of the flow being played; whether the disk filled in it, in which
    // edit, and in Add Trip; the file last written.
    int steps = 0;
    bool filled = false, inEdit = false, inAddTrip = false;
    std::uint64_t filledIn = 0;
    std::string writing;
    // The edits that restated a restored copy (the first write after a restore): they hold no edit
    // of the user's, and no restore names them.
    std::set<std::uint64_t> restated;
    // From the episode's start, after each flow: the edits begun, the state, and the numbering
    // model of that state.
    struct After {
      std::uint64_t edits;
      std::size_t flow;     // the flow after which it was taken, and its name
      std::string name;
      State state;
      std::set<vm::RECNO> renumbered, either;
      std::int64_t day;          // the operating day then (what follows from it is in the state)
      vm::DialogDate picked;
    };
    std::vector<After> states;
  } faults;
  // Each acts once at most per time played.
  std::vector<Count> counts = std::vector<Count>(N_COUNTED);
  std::vector<bool> actedSince = std::vector<bool>(N_COUNTED);
  void played(Counted c) {
    ++counts[c].played;
    actedSince[c] = false;
  }
  void acted(Counted c) {
    if (actedSince[c]) return;
    actedSince[c] = true;
    ++counts[c].acted;
  }
  void ran(Counted c, bool compared) {
    played(c);
    if (compared) acted(c);
  }
  struct Killed {};  // the run ends at a fault
  // The episode's record of the state `state` just taken.
  Faults::After afterNow(const State& state) {
    return {vm::WCEDITCOUNT(), history.size(), flowName, state, seqRenumbered, seqEither, vm::OPERATINGDAY, bar.operatingDay()};
  }

  vm::Ports ports() { return vm::Ports{&boxes, &bar, &progress, &shell, &mainwin, &dialogs}; }

  SeqIds seqIds() {
    SeqIds ids;
    for (vm::RECNO t : seqRenumbered) ids.renumbered.insert(trim(vm::FULLVALUE(vm::SIDE_TRIPS, t, vm::TripCol::trip_id, vm::TRIPS[t].trip_id.view(), 100)));
    for (vm::RECNO t : seqEither) ids.either.insert(trim(vm::FULLVALUE(vm::SIDE_TRIPS, t, vm::TripCol::trip_id, vm::TRIPS[t].trip_id.view(), 100)));
    return ids;
  }
  // The feed in memory as a save should write it and a load read it back, and as files just read
  // hold it.
  std::multiset<std::string> memoryFeed() {
    stillBackwards.clear();
    return feedImage(seqIds(), false, &stillBackwards);
  }
  std::set<std::string> savedBackwards;  // stillBackwards of the memory that the last save (savedFeed) wrote
  std::set<std::string> stillBackwards;  // of the last memoryFeed: trips whose read-back the rule moved though still backwards
  // A difference of check 3 that only stop times of such trips make: the load's rule of the times
  // where the next day still runs backwards.
  std::string ruleNote(const std::multiset<std::string>& want, const std::multiset<std::string>& got) const {
    return ruleNote(want, got, stillBackwards);
  }
  static std::string ruleNote(const std::multiset<std::string>& want, const std::multiset<std::string>& got,
                              const std::set<std::string>& stillBackwards) {
    std::vector<std::string> differ;
    std::set_symmetric_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(differ));
    for (const auto& row : differ) {
      if (row.rfind("stop_time ", 0) != 0) return "";
      if (!stillBackwards.count(row.substr(10, row.find('|') - 10))) return "";
    }
    return differ.empty() ? "" : " (a time the load takes as the next day although the next day still runs backwards)";
  }
  std::multiset<std::string> filesFeed(const SeqIds& ids) { return feedImage(ids, true); }

  vm::RECNO selectedTrip() { return vm::SELECTEDTRIP(); }
  std::set<vm::RECNO> groupTrips(vm::RECNO t) {
    std::set<vm::RECNO> s;
    if (t < 1) return s;
    for (vm::RECNO k = 1; k <= vm::NTRIPS; ++k)
      if (vm::TRIPS[k].TRIP_GROUP == vm::TRIPS[t].TRIP_GROUP && vm::TRIPS[k].TRIP_ROUTENO == vm::TRIPS[t].TRIP_ROUTENO) s.insert(k);
    s.insert(t);
    return s;
  }
  std::set<vm::RECNO> routeTrips(vm::RECNO r) {
    std::set<vm::RECNO> s;
    for (vm::RECNO k = 1; k <= vm::NTRIPS; ++k)
      if (vm::TRIPS[k].TRIP_ROUTENO == r) s.insert(k);
    return s;
  }
  static TableScope tripStopTimes(std::set<vm::RECNO> trips, std::set<std::string> only, bool grow) {
    TableScope ts;
    ts.records = [trips](std::int64_t, std::string_view rec) { return trips.count(as<vm::StopTmRec>(rec).STOPTM_TRIPNO) > 0; };
    ts.only = std::move(only);
    ts.grow = grow;
    return ts;
  }
  static TableScope recordsOf(std::set<std::int64_t> ks, bool grow) {
    TableScope ts;
    ts.records = [ks](std::int64_t k, std::string_view) { return ks.count(k) > 0; };
    ts.grow = grow;
    return ts;
  }
  static TableScope whole(bool grow = true) {
    TableScope ts;
    ts.all = true;
    ts.grow = grow;
    return ts;
  }

  // The selection: a route, a trip group and a trip, chosen in the control bar's selectors.
  // On the generated feed one route in three is one of its seams: the groups with an untimed stop
  // time or a trip loaded out of order, the times after midnight and with odd seconds.
  void selectSome() {
    const int size = static_cast<int>(bar.combos[IDC_ROUTECOMBO].size());
    if (size < 2) return;
    int route = 1 + bytes.pick(size - 1);
    if (bytes.chance(33)) {
      static const std::set<std::string> SEAMS = {"UNT", "MID", "SEC", "GRP", "LATE", "OOO"};
      std::vector<int> seams;
      for (int i = 1; i < size && i + 1 <= vm::NROUTESEL; ++i) {
        const std::int32_t r = vm::ROUTESELLISTNO[i + 1];
        if (r >= 1 && r <= vm::NROUTES && SEAMS.count(trim(vm::ROUTES[r].route_id.raw()))) seams.push_back(i);
      }
      if (!seams.empty()) route = seams[static_cast<std::size_t>(bytes.pick(static_cast<int>(seams.size())))];
    }
    app::select(bar, IDC_ROUTECOMBO, route);
    if (bar.combos[IDC_TRIPGROUPCOMBO].empty()) return;
    app::select(bar, IDC_TRIPGROUPCOMBO, bytes.pick(static_cast<int>(bar.combos[IDC_TRIPGROUPCOMBO].size())));
    if (bar.combos[IDC_TRIPCOMBO].empty() || bytes.chance(8)) return;
    app::select(bar, IDC_TRIPCOMBO, bytes.pick(static_cast<int>(bar.combos[IDC_TRIPCOMBO].size())));
  }

  // The user selects the route and trip again (after a restore, which starts with none selected),
  // as far as the selectors still list them.
  void reselect(vm::RECNO route, vm::RECNO trip) {
    if (route < 1) return;
    for (int i = 0; i < static_cast<int>(bar.combos[IDC_ROUTECOMBO].size()) && i + 1 <= vm::NROUTESEL; ++i)
      if (vm::ROUTESELLISTNO[i + 1] == route) {
        app::select(bar, IDC_ROUTECOMBO, i);
        break;
      }
    if (vm::SELROUTENO != route || trip < 1) return;
    for (int g = 0; g < static_cast<int>(bar.combos[IDC_TRIPGROUPCOMBO].size()); ++g) {
      app::select(bar, IDC_TRIPGROUPCOMBO, g);
      for (int k = 0; k < static_cast<int>(bar.combos[IDC_TRIPCOMBO].size()) && k + 1 <= vm::NTRIPSEL; ++k)
        if (vm::TRIPSELLISTNO[k + 1] == trip) {
          app::select(bar, IDC_TRIPCOMBO, k);
          return;
        }
    }
  }

  // A stop of the selected trip (most of the time) or any stop.
  // In a run of stop-time flows on one trip, the stop time added last, and where the next box is
  // most often drawn: before it (-1, a delete), after it (1, an edit) or anywhere (0). An add, a
  // delete before it and an edit after it leave the working copy with the positions a crash
  // restore has to get right.
  vm::RECNO inserted = 0;
  int aimSide = 0;
  vm::RECNO someStop() {
    vm::RECNO t = selectedTrip();
    if (aimSide != 0 && t >= 1 && inserted >= 1 && inserted <= vm::NSTOPTM && vm::STOPTM[inserted].STOPTM_TRIPNO == t &&
        !vm::STOPTM[inserted].STOPTM_DELETED && bytes.chance(75)) {
      std::vector<vm::RECNO> side;
      for (std::int32_t q = 1; q <= 2000; ++q) {
        vm::RECNO k = vm::FINDSTOPTM(t, q);
        if (k < 1) break;
        if ((aimSide < 0 && q < vm::STOPTM[inserted].STOPTM_SEQ) || (aimSide > 0 && q > vm::STOPTM[inserted].STOPTM_SEQ))
          side.push_back(vm::STOPTM[k].STOPTM_STOPNO);
      }
      if (!side.empty()) return side[static_cast<std::size_t>(bytes.pick(static_cast<int>(side.size())))];
    }
    if (t >= 1 && bytes.chance(80)) {
      std::vector<vm::RECNO> on;
      for (std::int32_t q = 1; q <= 2000; ++q) {
        vm::RECNO k = vm::FINDSTOPTM(t, q);
        if (k < 1) break;
        on.push_back(vm::STOPTM[k].STOPTM_STOPNO);
      }
      if (!on.empty()) return on[static_cast<std::size_t>(bytes.pick(static_cast<int>(on.size())))];
    }
    return 1 + static_cast<vm::RECNO>(bytes.next() * 256 + bytes.next()) % vm::NSTOP;
  }

  void box(int mode) {
    app::press(mode);
    vm::RECNO s = someStop();
    int off = bytes.pick(4) == 0 ? 25 : 0;
    app::mapBox(s, off ? bytes.pick(2 * off) - off : 0, off ? bytes.pick(2 * off) - off : 0, 2 + bytes.pick(6));
    pointClicks();
  }

  // A dialog's Point button (with Yes to its question) waits for a click on the map that gives
  // the new position; the dialog then opens again with it. The user clicks about a stop, and may
  // point again from the dialog that opens.
  void pointClicks() {
    for (int k = 0; k < 4 && (vm::STOPMOVESTATE == 1 || vm::PNRMOVESTATE == 2 || vm::XFERPICKSTATE == 2); ++k) {
      vm::RECNO s = someStop();
      int dx = bytes.pick(41) - 20, dy = bytes.pick(41) - 20;
      log.add("click on the map " + std::to_string(dx) + "," + std::to_string(dy) + " px from stop " + trim(vm::STOP[s].stop_id.raw()));
      pointed = true;
      app::mapBox(s, dx, dy, 0);
    }
  }

  // One flow: what the user does, and what it may change.
  Scope flow(int kind) {
    Scope sc;
    vm::RECNO trip = selectedTrip();
    vm::RECNO route = vm::SELROUTENO;
    auto addOrEdit = [&](int table, int add, int edit) {
      app::press(bytes.chance(50) ? add : edit);
      sc.tables[table] = whole();
    };
    switch (kind) {
      case 0: flowName = "Select"; selectSome(); break;
      case 1: case 2: case 3: {
        int mode = kind == 1 ? IDC_ADDSTOPTIMES : kind == 2 ? IDC_EDITSTOPTIMES : IDC_DELETESTOPTIMES;
        flowName = kind == 1 ? "Add Stop Times" : kind == 2 ? "Edit Stop Times" : "Delete Stop Times";
        std::set<std::string> only = {"departure_time", "arrival_time", "pickup_type", "drop_off_type", "STOPTM_TIMED"};
        if (kind != 2) only.insert({"STOPTM_SEQ", "STOPTM_DELETED"});
        if (kind == 1) only.insert("STOPTM_LOADSEQ");
        sc.renumbers = kind == 1;
        sc.tables[T_STOPTM] = tripStopTimes(groupTrips(trip), only, kind == 1);
        box(mode);
        app::endModes();
        break;
      }
      case 4: {
        flowName = "Add Trip";
        std::int64_t n = vm::NTRIPS;
        TableScope nt;
        nt.records = [n](std::int64_t k, std::string_view) { return k > n; };
        nt.grow = true;
        sc.tables[T_TRIPS] = nt;
        TableScope st;
        st.records = [n](std::int64_t, std::string_view rec) { return as<vm::StopTmRec>(rec).STOPTM_TRIPNO > n; };
        st.grow = true;
        sc.tables[T_STOPTM] = st;
        app::press(IDC_ADDTRIP);
        break;
      }
      case 5: {
        flowName = "Edit Trip";
        sc.tables[T_TRIPS] = recordsOf({trip}, false);
        sc.tables[T_STOPTM] = tripStopTimes({trip}, {"departure_time", "arrival_time", "STOPTM_TIMED"}, false);
        app::press(IDC_EDITTRIP);
        break;
      }
      case 6: {
        flowName = "Delete Trip(s)";
        auto ts = recordsOf({}, false);
        // The selected route's trips and the selected trip's group (the selectors may name a trip
        // of another route), and any deleted trip: the restore list holds those of every route.
        auto trips = routeTrips(route);
        for (vm::RECNO t : groupTrips(trip)) trips.insert(t);
        for (vm::RECNO t = 1; t <= vm::NTRIPS; ++t)
          if (vm::TRIPS[t].TRIP_DELETED == 1) trips.insert(t);
        ts.records = [trips](std::int64_t k, std::string_view) { return trips.count(k) > 0; };
        ts.only = {"TRIP_DELETED"};
        sc.tables[T_TRIPS] = ts;
        app::press(IDC_DELETETRIPS);
        break;
      }
      case 7: {
        flowName = "Delete Freq.";
        TableScope f = whole(false);
        f.only = {};
        sc.tables[T_FREQ] = f;
        app::press(IDC_DELETEFREQ);
        break;
      }
      case 8: {
        flowName = "Delete Route";
        TableScope r = whole(false);
        r.only = {"ROUTE_DELETED"};
        sc.tables[T_ROUTES] = r;
        app::press(IDC_DELETEROUTE);
        break;
      }
      case 9: flowName = "Route editor"; addOrEdit(T_ROUTES, IDC_ADDROUTE, IDC_EDITROUTE); break;
      case 10:
        flowName = "Agency editor";
        addOrEdit(T_AGENCY, IDC_ADDAGENCY, IDC_EDITAGENCY);
        sc.tables[T_ROUTES] = whole(false);
        sc.tables[T_ROUTES].only = {"agency_id"};
        break;
      case 11: flowName = "Calendar editor"; addOrEdit(T_CALENDAR, IDC_ADDCALENDAR, IDC_EDITCALENDAR); break;
      case 12: flowName = "Calendar-date editor"; addOrEdit(T_CALDATES, IDC_ADDCALENDARDATE, IDC_EDITCALENDARDATE); break;
      case 13: flowName = "Frequency editor"; addOrEdit(T_FREQ, IDC_ADDFREQ, IDC_EDITFREQ); break;
      case 14: {
        flowName = "Pop Out, Pop In untouched";  // changes nothing, a time kept as entered included
        popOut();
        if (vm::mem::GET(app::FOLDER + "/popout.csv")) app::press(IDC_POPIN);
        break;
      }
      case 15: {
        flowName = "Pop Out, Pop In with cells changed";
        popOut();
        const std::string* f = vm::mem::GET(app::FOLDER + "/popout.csv");
        if (f) {
          std::string file = poppedOut = *f;
          for (int k = bytes.pick(4); k >= 0; --k) {  // a digit of a time moved by one
            std::size_t at = file.find(':', file.size() * bytes.next() / 256);
            if (at != std::string::npos && at + 1 < file.size() && file[at + 1] >= '0' && file[at + 1] <= '5')
              file[at + 1] = static_cast<char>(file[at + 1] == '0' ? '1' : file[at + 1] - 1);
          }
          if (bytes.chance(50)) file = timeAboutTheOneAbove(file);
          popInSlip(file);
          popIn(file);
        }
        auto trips = groupTrips(trip != 0 ? trip : vm::SELGROUPTRIPNO);
        sc.tables[T_TRIPS] = whole(true);
        sc.tables[T_STOPTM] = whole(true);
        sc.tables[T_FREQ] = whole(true);
        break;
      }
      case 16: flowName = "Save"; save(); break;
      case 17: case 18: {
        flowName = kind == 17 ? "Add Stop" : "Edit Stop";
        sc.tables[T_STOPS] = whole();
        box(kind == 17 ? IDC_ADDSTOP : IDC_EDITSTOP);
        app::endModes();
        break;
      }
      case 19: case 20: {
        flowName = kind == 19 ? "Add PNR" : "Edit PNR";
        sc.tables[T_PNR] = whole();
        box(kind == 19 ? IDC_ADDPNR : IDC_EDITPNR);
        app::endModes();
        break;
      }
      case 21: {
        flowName = "Add Transfer";
        sc.tables[T_XFER] = whole();
        app::press(IDC_ADDTRANSFER);
        for (int k = 0; k < 2; ++k) {
          vm::RECNO s = someStop();
          app::mapBox(s, 0, 0, 3);
        }
        pointClicks();
        app::endModes();
        break;
      }
      case 22: {
        flowName = "Edit Transfer";
        sc.tables[T_XFER] = whole();
        box(IDC_EDITTRANSFER);
        app::endModes();
        break;
      }
      case 23: {
        // The picker's day moved and its calendar closed (or it lost the focus): only what follows
        // the day changes, the trips' activity, groups and the Route list (derived fields).
        flowName = "Operating day";
        vm::DialogDate d = bar.operatingDay();
        std::int64_t n = daysFromCivil(d.year, d.month, d.day) + (bytes.chance(20) ? 0 : bytes.pick(31) - 15);
        civilFromDays(n, d.year, d.month, d.day);
        bar.setOperatingDay(d.year, d.month, d.day);
        vm::RUNNOTIFY(IDC_OPERATINGDAY, bytes.chance(50) ? vm::NOTIFY_DATECLOSEUP : vm::NOTIFY_KILLFOCUS);
        log.add("operating day " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
        break;
      }
      case 24:
        closeAndReopen();
        sc.saved = closeSaved;  // kept open after its save: the flags that save raised stay
        break;
      case 25: {
        flowName = "Restructure";
        TableScope r = whole(false);
        r.only = {"ROUTE_KEEP", "ROUTE_NEWID", "ROUTE_NEWSHORTNAME", "ROUTE_NEWLONGNAME", "ROUTE_NEWTYPE"};
        sc.tables[T_ROUTES] = r;
        TableScope st = whole(false);
        st.only = {"STOP_NEWID", "STOP_NEWNAME", "STOP_KEEP"};
        sc.tables[T_STOPS] = st;
        restructure();
        break;
      }
      case 26: {
        static const int finds[] = {IDC_FINDSTOP, IDC_FINDPNR, IDC_FINDTRANSFER, IDC_PTZOOM};
        static const char* names[] = {"Find Stop", "Find PNR", "Find Transfer", "Pt.Zoom"};
        int f = bytes.pick(4);
        flowName = names[f];
        const float lon = vm::STREETCENTER[0], lat = vm::STREETCENTER[1];
        app::press(finds[f]);  // the view moves; the tables do not change
        // A stop or lot without a position is never found at 0,0: the view stays.
        if (f < 3 && (vm::STREETCENTER[0] != lon || vm::STREETCENTER[1] != lat) &&
            !vm::HASPOSITION(vm::STREETCENTER[1], vm::STREETCENTER[0]))
          finding("1", flowName + " centred the view on " + std::to_string(vm::STREETCENTER[1]) + "," + std::to_string(vm::STREETCENTER[0]) +
                           ", a record without a position");
        break;
      }
      case 27: {
        flowName = "Pop Out, Pop In with rows changed";
        popOut();
        if (const std::string* f = vm::mem::GET(app::FOLDER + "/popout.csv")) {
          poppedOut = *f;
          const std::string file = changedRows(*f);
          popInSlip(file);
          popIn(file);
        }
        sc.tables[T_TRIPS] = whole(true);
        sc.tables[T_STOPTM] = whole(true);
        sc.tables[T_FREQ] = whole(true);
        break;
      }
    }
    return sc;
  }

  // The numbering a save gives the trips this flow changed (see SeqIds). An insert keeps the
  // trip's values when a whole number fits between those of the new stop time's neighbours (after
  // the last one, one more, kept below 20,000 as the program's load sequences are); otherwise the
  // trip is numbered 1 to n. A trip copied from one so numbered is numbered so too. Pop In may do
  // either for every trip it changes.
  void modelSequences(int kind, const State& a, const State& b) {
    const auto& ra = a.records[T_STOPTM];
    const auto& rb = b.records[T_STOPTM];
    if (kind == 1) {
      std::set<vm::RECNO> grown;
      for (std::size_t k = ra.size(); k < rb.size(); ++k) grown.insert(as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO);
      for (vm::RECNO trip : grown) {
        if (seqRenumbered.count(trip) || seqEither.count(trip)) continue;
        const auto order = liveOrder(rb, trip);
        bool fits = true, edge = false;
        for (std::size_t q = 0; q < order.size(); ++q) {
          if (order[q] < ra.size()) continue;
          std::int64_t lo = -1, hi = -1;
          for (std::size_t w = q; w-- > 0;)
            if (order[w] < ra.size()) { lo = as<vm::StopTmRec>(rb[order[w]]).stop_sequence; break; }
          for (std::size_t w = q + 1; w < order.size(); ++w)
            if (order[w] < ra.size()) { hi = as<vm::StopTmRec>(rb[order[w]]).stop_sequence; break; }
          if (hi < 0) edge = edge || lo + 1 >= 20000;
          else fits = fits && hi - lo >= 2;
        }
        if (!fits) seqRenumbered.insert(trip);
        else if (edge) seqEither.insert(trip);
      }
    } else if (kind == 4) {
      const std::size_t trips = a.records[T_TRIPS].size();
      auto pattern = [&](vm::RECNO trip) {
        std::vector<std::pair<vm::RECNO, std::int32_t>> p;
        for (std::size_t k : liveOrder(rb, trip)) p.push_back({as<vm::StopTmRec>(rb[k]).STOPTM_STOPNO, as<vm::StopTmRec>(rb[k]).stop_sequence});
        return p;
      };
      for (std::size_t t = trips + 1; t <= b.records[T_TRIPS].size(); ++t) {
        const auto p = pattern(static_cast<vm::RECNO>(t));
        if (p.empty()) continue;
        for (auto* set : {&seqRenumbered, &seqEither})
          for (vm::RECNO src : std::set<vm::RECNO>(*set))
            if (pattern(src) == p) set->insert(static_cast<vm::RECNO>(t));
      }
    } else if (kind == 15 || kind == 27) {
      for (std::size_t k = 0; k < rb.size(); ++k)
        if (k >= ra.size() || ra[k] != rb[k]) {
          seqEither.insert(as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO);
          if (k < ra.size()) seqEither.insert(as<vm::StopTmRec>(ra[k]).STOPTM_TRIPNO);
        }
    }
  }

  // Check 1, for a group change of Edit Stop Times refused as out of order (checked as the box
  // shows, before anything is stored): the named trip gets the selected trip's change of arrival
  // and departure at the same visit of the stop, and its following stop times the delay. The
  // refusal holds only where that makes the trip run backwards further than it did, against its
  // timed stop times (an untimed one carries no time of its own), at a side where the selected
  // trip does not run backwards further too (its own untimed stop time gets no time to do so).
  std::string refusalFinding;
  void checkRefusal(const std::string& text) {
    const std::size_t at = text.find(" would get a stop time out of order");
    if (at == std::string::npos || text.rfind("Trip ", 0) != 0 || flowName != "Edit Stop Times" || !refusalFinding.empty()) return;
    played(C_REFUSAL);
    const std::string tripId = text.substr(5, at - 5);
    const auto& shown = dialogs.stopTimeShown;
    // The boxes as they stand when the refusal shows (from the dialog's own OK, which may have
    // raised the delay), or as the last OK left them.
    std::map<int, std::string> live;
    if (dialogs.stopTimeView)
      for (const auto& [id, c] : dialogs.stopTimeView->controls) live[id] = c.text;
    const auto& entered = dialogs.stopTimeView ? live : dialogs.stopTimeEntered;
    auto text_ = [](const std::map<int, std::string>& m, int id) {
      auto it = m.find(id);
      return it == m.end() ? std::string() : trim(it->second);
    };
    auto number = [&](const std::map<int, std::string>& m, int id, double& v) {
      std::string t = text_(m, id);
      char* end = nullptr;
      v = std::strtod(t.c_str(), &end);
      return !t.empty() && end && *end == '\0';
    };
    auto time = [&](int h, int mi, int se, float& v) {
      double a, b, c;
      if (!number(entered, h, a) || !number(entered, mi, b) || !number(entered, se, c)) return false;
      v = static_cast<float>(a * 60 + b) + static_cast<float>(c) / 60.0f;
      return true;
    };
    float eArr, eDep;
    double delay, seqNo;
    if (!time(IDC_STOPTM_ARR_HOUR, IDC_STOPTM_ARR_MIN, IDC_STOPTM_ARR_SEC, eArr) ||
        !time(IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC, eDep) || !number(entered, IDC_STOPTM_DELAY, delay) ||
        !number(shown, IDC_STOPTM_SEQNO, seqNo))
      return;
    const vm::RECNO sel = vm::SELECTEDTRIP();
    const vm::RECNO r0 = vm::FINDSTOPTM(sel, static_cast<std::int64_t>(seqNo));
    vm::RECNO trip = 0;
    for (vm::RECNO t = 1; t <= vm::NTRIPS && !trip; ++t)
      if (trim(vm::TRIPS[t].trip_id.raw()) == tripId) trip = t;
    if (r0 < 1 || trip < 1) return;
    // The trip's stop times in order; the place of the k-th visit of a stop.
    auto order = [](vm::RECNO t) {
      std::vector<vm::RECNO> o;
      for (std::int32_t q = 1;; ++q) {
        vm::RECNO k = vm::FINDSTOPTM(t, q);
        if (k < 1) break;
        o.push_back(k);
      }
      return o;
    };
    const auto so = order(sel), to = order(trip);
    const vm::RECNO stop = vm::STOPTM[r0].STOPTM_STOPNO;
    int visit = 0;
    for (vm::RECNO k : so) {
      if (vm::STOPTM[k].STOPTM_STOPNO == stop) ++visit;
      if (k == r0) break;
    }
    auto placeOf = [&](const std::vector<vm::RECNO>& o, int v) {
      for (std::size_t q = 0; q < o.size(); ++q)
        if (vm::STOPTM[o[q]].STOPTM_STOPNO == stop && --v == 0) return static_cast<long>(q);
      return -1L;
    };
    const long ps = placeOf(so, visit), pt = placeOf(to, visit);
    if (ps < 0 || pt < 0) return;
    // The timed stop times before and after a place (0 when none).
    auto timedAround = [](const std::vector<vm::RECNO>& o, long q, vm::RECNO& before, vm::RECNO& after) {
      before = after = 0;
      for (long w = q - 1; w >= 0 && !before; --w)
        if (vm::STOPTM[o[static_cast<std::size_t>(w)]].STOPTM_TIMED) before = o[static_cast<std::size_t>(w)];
      for (std::size_t w = static_cast<std::size_t>(q) + 1; w < o.size() && !after; ++w)
        if (vm::STOPTM[o[w]].STOPTM_TIMED) after = o[w];
    };
    const float d = static_cast<float>(delay);
    auto early = [](vm::RECNO before, float arr, float dep) {
      return before ? std::max(0.0f, vm::STOPTM[before].departure_time - std::min(arr, dep)) : 0.0f;
    };
    auto late = [](vm::RECNO after, float dep, float moved) {
      return after ? std::max(0.0f, dep - (vm::STOPTM[after].arrival_time + moved)) : 0.0f;
    };
    vm::RECNO sb, sa, tb, ta;
    timedAround(so, ps, sb, sa);
    timedAround(to, pt, tb, ta);
    const vm::StopTmRec& was = vm::STOPTM[to[static_cast<std::size_t>(pt)]];
    const vm::StopTmRec& ref = vm::STOPTM[r0];
    constexpr float eps = 0.5f / 60.0f;
    // The selected trip runs backwards further at that side (the user accepted its times); its
    // untimed stop time keeps no time of its own, so the change runs it backwards nowhere. Another
    // trip's untimed stop time keeps none either, but the change moves the timed stop time after
    // it by the delay, which is then compared with the timed one before it.
    auto pairWorse = [d](vm::RECNO before, vm::RECNO after) {
      return before && after &&
             std::max(0.0f, vm::STOPTM[before].departure_time - (vm::STOPTM[after].arrival_time + d)) >
                 std::max(0.0f, vm::STOPTM[before].departure_time - vm::STOPTM[after].arrival_time) + eps;
    };
    // Where the selected trip's departure runs backwards within the service day and the next day
    // puts it in order (the dialog's rule, in whole seconds), the change takes it as the next day,
    // and each trip's own time so placed too; the timed stop time after such a time moves with it
    // where it would come before it.
    auto movesToNextDay = [](float dep, float last) {
      const long long x = std::llround(static_cast<double>(dep) * 60.0), l = std::llround(static_cast<double>(last) * 60.0);
      return x < l && x >= 0 && x < 86400 && x + 86400 >= l;
    };
    auto takeNextDay = [](float& arr, float& dep) {
      dep += 1440.0f;
      if (arr + 1440.0f <= dep) arr += 1440.0f;
    };
    auto lateMoved = [&](vm::RECNO after, float dep, bool nextDay) {
      if (!after) return 0.0f;
      float a = vm::STOPTM[after].arrival_time + d, dd = vm::STOPTM[after].departure_time + d;
      if (nextDay && dd < dep) takeNextDay(a, dd);
      return std::max(0.0f, dep - a);
    };
    const bool nextDay = ps > 0 && movesToNextDay(eDep, vm::STOPTM[so[static_cast<std::size_t>(ps - 1)]].departure_time);
    float ownArr = eArr, ownDep = eDep;
    if (nextDay) takeNextDay(ownArr, ownDep);
    const bool ownEarly = ref.STOPTM_TIMED && early(sb, ownArr, ownDep) > early(sb, ref.arrival_time, ref.departure_time) + eps;
    const bool ownLate = ref.STOPTM_TIMED && lateMoved(sa, ownDep, nextDay) > late(sa, ref.departure_time, 0.0f) + eps;
    float arr = was.arrival_time + (eArr - ref.arrival_time), dep = was.departure_time + (eDep - ref.departure_time);
    if (dep < arr) arr = dep;
    const bool tripNextDay = nextDay && pt > 0 && movesToNextDay(dep, vm::STOPTM[to[static_cast<std::size_t>(pt - 1)]].departure_time);
    if (tripNextDay) takeNextDay(arr, dep);
    const bool worseEarly = !was.STOPTM_TIMED ? false : early(tb, arr, dep) > early(tb, was.arrival_time, was.departure_time) + eps;
    const bool worseLate =
        !was.STOPTM_TIMED ? pairWorse(tb, ta) : lateMoved(ta, dep, tripNextDay) > late(ta, was.departure_time, 0.0f) + eps;
    acted(C_REFUSAL);
    if ((worseEarly && !ownEarly) || (worseLate && !ownLate)) return;
    auto fraction = [](float minutes) {
      const double sec = static_cast<double>(minutes) * 60.0;
      return std::fabs(sec - std::round(sec)) > 0.01;
    };
    bool fractions = fraction(d) || fraction(was.arrival_time) || fraction(was.departure_time) || fraction(ref.arrival_time) ||
                     fraction(ref.departure_time);
    for (vm::RECNO k : {tb, ta, sb, sa})
      if (k) fractions = fractions || fraction(vm::STOPTM[k].arrival_time) || fraction(vm::STOPTM[k].departure_time);
    refusalFinding = "a group change was refused for trip " + tripId + " at stop " + trim(vm::STOP[stop].stop_id.raw()) +
                     ", although its times there would be " + clockText(arr) + "/" + clockText(dep) + " (were " + clockText(was.arrival_time) + "/" +
                     clockText(was.departure_time) + "), no further out of order with its timed stop times " +
                     (tb ? clockText(vm::STOPTM[tb].departure_time) : std::string("-")) + " before and " +
                     (ta ? clockText(vm::STOPTM[ta].arrival_time) : std::string("-")) + " after (delay " + std::to_string(delay) + ")" +
                     (fractions ? " (a time holds a fraction of a second)" : "");
  }

  // Check 1, the delay question: an edit that leaves the times and the delay as the dialog showed
  // them (a pickup-only or drop-off-only edit) changes no time, so it never asks for a delay.
  std::string delayFinding;
  void checkDelayQuestion(const std::string& text) {
    if (text.find("In order to maintain sequence with the coded time, the trip delay must be increased") == std::string::npos ||
        flowName != "Edit Stop Times" || !dialogs.stopTimeView || !delayFinding.empty())
      return;
    played(C_DELAYQUESTION);
    for (int id : {IDC_STOPTM_ARR_HOUR, IDC_STOPTM_ARR_MIN, IDC_STOPTM_ARR_SEC, IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC,
                   IDC_STOPTM_DELAY}) {
      auto shown = dialogs.stopTimeShown.find(id);
      auto now = dialogs.stopTimeView->controls.find(id);
      if (shown == dialogs.stopTimeShown.end() || now == dialogs.stopTimeView->controls.end()) return;
      const bool same = trim(shown->second) == trim(now->second.text);
      acted(C_DELAYQUESTION);
      if (!same) return;
    }
    delayFinding = "the stop-time dialog asked for a delay although the times and the delay were left as shown (" + text.substr(0, 110) + ")";
  }

  // Check 2, a time is moved a day once: after an accepted stop-time dialog, in each trip it
  // changed, the edited stop time gets the typed change (a day later where taken as the next day)
  // and every later timed one moves by the delay, and a day more exactly where its departure so
  // moved comes before a departure taken as the next day in this change (in whole seconds: a
  // second or more before moves, the same second or later stays).
  void checkDayMoves(const State& a, const State& b) {
    if (dialogs.stopTimeOks != 1 || a.records[T_STOPTM] == b.records[T_STOPTM]) return;
    const bool add = flowName == "Add Stop Times";
    if (!add && flowName != "Edit Stop Times") return;
    played(C_DAYMOVES);
    const auto& e = dialogs.stopTimeEntered;
    auto box = [&](int id) {
      auto it = e.find(id);
      return it == e.end() ? std::string() : trim(it->second);
    };
    auto part = [&](int id, long long& v) {  // a time box as the dialog reads it: its whole text
      const std::string t = box(id);
      char* end = nullptr;
      v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
      return t.empty() || (end && *end == '\0');
    };
    long long h, m, sc;
    if (!part(IDC_STOPTM_DEP_HOUR, h) || !part(IDC_STOPTM_DEP_MIN, m) || !part(IDC_STOPTM_DEP_SEC, sc)) return;
    const double newDep = static_cast<double>(static_cast<float>(h * 60 + m) + static_cast<float>(sc) / 60.0f);
    char* end = nullptr;
    const std::string dt = box(IDC_STOPTM_DELAY);
    const double delay = static_cast<double>(static_cast<float>(std::strtod(dt.c_str(), &end)));
    if (dt.empty() || !end || *end != '\0') return;
    const auto& ra = a.records[T_STOPTM];
    const auto& rb = b.records[T_STOPTM];
    auto order = [&](vm::RECNO trip) { return liveOrder(ra, trip); };
    constexpr double tol = 0.01;  // minutes: the float steps of a stored time
    auto near = [](double x, double y) { return std::fabs(x - y) < tol; };
    auto name = [](vm::RECNO trip, const vm::StopTmRec& x) {
      return "trip " + trim(vm::TRIPS[trip].trip_id.raw()) + " at stop " + trim(vm::STOP[x.STOPTM_STOPNO].stop_id.raw());
    };
    // Each changed trip: the edited stop time (by its visit of the stop) or the added one, and the
    // stop times after it as they stood.
    std::set<vm::RECNO> trips;
    for (std::size_t k = 0; k < rb.size(); ++k)
      if (k >= ra.size() || ra[k] != rb[k]) trips.insert(as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO);
    const vm::RECNO sel = dialogTrip;
    std::size_t selEdited = ra.size();
    vm::RECNO stop = 0;
    int visit = 0;
    if (!add) {
      const long seqNo = std::strtol(trim(dialogs.stopTimeShown[IDC_STOPTM_SEQNO]).c_str(), nullptr, 10);
      for (std::size_t k : order(sel))
        if (as<vm::StopTmRec>(ra[k]).STOPTM_SEQ == seqNo) stop = as<vm::StopTmRec>(ra[k]).STOPTM_STOPNO, selEdited = k;
      if (selEdited == ra.size()) return;
      for (std::size_t k : order(sel)) {
        visit += as<vm::StopTmRec>(ra[k]).STOPTM_STOPNO == stop;
        if (k == selEdited) break;
      }
    }
    for (vm::RECNO trip : trips) {
      const auto o = order(trip);
      std::size_t edited = ra.size(), place = o.size();
      int nextDay = -1;  // unknown
      double movedDep = -1e9;
      bool rule = true;  // an untimed stop time edited gives no time to compare with: the delay alone is checked
      if (add) {
        for (std::size_t k = ra.size(); k < rb.size(); ++k)
          if (as<vm::StopTmRec>(rb[k]).STOPTM_TRIPNO == trip) edited = k;
        if (edited == ra.size()) continue;
        const auto& x = as<vm::StopTmRec>(rb[edited]);
        place = 0;
        while (place < o.size() && as<vm::StopTmRec>(ra[o[place]]).STOPTM_SEQ < x.STOPTM_SEQ) ++place;
        movedDep = x.departure_time;
        if (trip == sel) {
          if (near(x.departure_time, newDep)) nextDay = 0;
          else if (near(x.departure_time, newDep + 1440.0)) nextDay = 1;
        }
      } else {
        int v = 0;
        for (std::size_t q = 0; q < o.size() && edited == ra.size(); ++q)
          if (as<vm::StopTmRec>(ra[o[q]]).STOPTM_STOPNO == stop && ++v == visit) edited = o[q], place = q + 1;
        if (edited == ra.size()) continue;
        const auto& was = as<vm::StopTmRec>(ra[edited]);
        const auto& now = as<vm::StopTmRec>(rb[edited]);
        movedDep = now.departure_time;
        rule = was.STOPTM_TIMED && now.STOPTM_TIMED;
        if (rule) {
          const double want = trip == sel ? newDep : was.departure_time + (newDep - as<vm::StopTmRec>(ra[selEdited]).departure_time);
          if (near(now.departure_time, want)) nextDay = 0;
          else if (near(now.departure_time, want + 1440.0)) nextDay = 1;
          else
            throw Failure("2", "the stop-time change gives " + name(trip, now) + " the departure " + clockText(now.departure_time) + ", not " +
                                   clockText(static_cast<float>(want)) + " (the typed change) nor a day later");
          acted(C_DAYMOVES);
        }
      }
      for (std::size_t q = place; q < o.size(); ++q) {
        const auto& was = as<vm::StopTmRec>(ra[o[q]]);
        const auto& now = as<vm::StopTmRec>(rb[o[q]]);
        if (!was.STOPTM_TIMED || !now.STOPTM_TIMED || now.STOPTM_DELETED) continue;
        const double moved = now.departure_time - was.departure_time, base = was.departure_time + delay;
        const bool day = near(moved, delay + 1440.0);
        if (!day && !near(moved, delay))
          throw Failure("2", "the stop-time change moves " + name(trip, now) + " from " + clockText(was.departure_time) + " to " +
                                 clockText(now.departure_time) + ", not by the delay " + dt + " nor by it and a day");
        acted(C_DAYMOVES);
        if (!rule) continue;
        if (day) nextDay = nextDay < 0 ? 1 : nextDay;
        // A departure at the same second as the latest one taken as the next day, or after it, stays.
        if (day && (nextDay == 0 || base >= movedDep - tol))
          throw Failure("2", "the stop-time change moves " + name(trip, now) + " a day (" + clockText(was.departure_time) + " -> " +
                                 clockText(now.departure_time) + ") although with the delay it is not before " + clockText(static_cast<float>(movedDep)) +
                                 ", the latest time taken as the next day");
        if (!day && nextDay == 1 && base < movedDep - 1.0 / 60.0)
          throw Failure("2", "the stop-time change leaves " + name(trip, now) + " at " + clockText(now.departure_time) + " before " +
                                 clockText(static_cast<float>(movedDep)) + ", a time taken as the next day");
        if (day) movedDep = std::max(movedDep, static_cast<double>(now.departure_time));
      }
    }
  }

  // The stop-time dialog as it opens, at the seams of the next-day rule and the order check (about
  // one run in two): a time typed whole (arrival and departure alike) a little before the departure
  // of the timed stop time before it (a next-day question), a day before the next one's departure
  // (taken as the next day, it equals that one to the second), or with odd seconds next to the
  // one before; and a delay that crosses the next stop time (just above what the dialog asks for
  // this trip, so a trip of the group with less time there runs backwards), a fraction of a
  // minute, a negative one, or the whole gap (the dialog then asks to raise it).
  vm::RECNO dialogTrip = 0;  // the trip of the last stop-time dialog
  void typeAtSeams(View& v, vm::DialogLogic& logic, std::string& line) {
    dialogTrip = vm::ITRIP;
    if (!bytes.chance(45)) return;
    const vm::RECNO trip = vm::ITRIP;
    const bool add = flowName == "Add Stop Times";
    const auto at = static_cast<std::int32_t>(std::strtol(trim(v.text(IDC_STOPTM_SEQNO)).c_str(), nullptr, 10));
    vm::RECNO before = 0, after = 0;
    for (std::int32_t q = at - 1; q >= 1 && !before; --q)
      if (vm::RECNO k = vm::FINDSTOPTM(trip, q); k >= 1 && vm::STOPTM[k].STOPTM_TIMED) before = k;
    for (std::int32_t q = add ? at : at + 1; q >= 1 && !after; ++q) {
      const vm::RECNO k = vm::FINDSTOPTM(trip, q);
      if (k < 1) break;
      if (vm::STOPTM[k].STOPTM_TIMED) after = k;
    }
    auto sec = [](float minutes) { return std::llround(static_cast<double>(minutes) * 60.0); };
    auto boxSeconds = [&v](int h, int m, int s2) {
      return std::atoll(trim(v.text(h)).c_str()) * 3600 + std::atoll(trim(v.text(m)).c_str()) * 60 + std::atoll(trim(v.text(s2)).c_str());
    };
    static const int ODD[] = {5, 13, 20, 28, 35, 43, 50, 58};
    const int odd = ODD[bytes.pick(8)];
    long long t = -1;
    const int how = bytes.pick(5);
    switch (how) {
      case 0: if (before) t = sec(vm::STOPTM[before].departure_time) / 60 * 60 - 60LL * (1 + bytes.pick(20)) + odd; break;
      case 1: if (after) t = sec(vm::STOPTM[after].departure_time) - 86400 + (bytes.chance(60) ? 0 : bytes.chance(50) ? 1 : -1); break;
      case 2: if (before) t = sec(vm::STOPTM[before].departure_time) / 60 * 60 + 60LL * bytes.pick(4) + odd; break;
      case 3: t = boxSeconds(IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC) / 60 * 60 + odd; break;
      default: break;
    }
    auto put = [&](int id, const std::string& text) {
      v.at(id)->text = text;
      logic.changed(v, id, vm::DLGEV_EDITCHANGE);
    };
    if (t >= 0 && t < 37 * 3600) {
      char hh[8], mm[8], ss[8];
      std::snprintf(hh, sizeof hh, "%02lld", t / 3600);
      std::snprintf(mm, sizeof mm, "%02lld", t / 60 % 60);
      std::snprintf(ss, sizeof ss, "%02lld", t % 60);
      for (int id : {IDC_STOPTM_ARR_HOUR, IDC_STOPTM_DEP_HOUR}) put(id, hh);
      for (int id : {IDC_STOPTM_ARR_MIN, IDC_STOPTM_DEP_MIN}) put(id, mm);
      for (int id : {IDC_STOPTM_ARR_SEC, IDC_STOPTM_DEP_SEC}) put(id, ss);
      line += std::string(" type time ") + hh + ":" + mm + ":" + ss;
    }
    // The delay the selected trip needs to keep its next timed stop time after the typed departure.
    const double required = after ? static_cast<double>(boxSeconds(IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC) + 1 -
                                                        sec(vm::STOPTM[after].arrival_time)) / 60.0
                                  : 0.0;
    static const double ABOVE[] = {0.02, 0.18, 0.5, 1.0, 2.0, 5.0};
    static const char* const FRACTIONS[] = {"0.18", "-0.18", "0.5", "-0.5", "1.35", "-2.07", "0.02", "12.75"};
    double delay = 0;
    std::string text;
    // A time a day before the next one: most often with the delay as shown, so that taken as the
    // next day it meets the next one to the second.
    switch (how == 1 && bytes.chance(60) ? 0 : bytes.pick(6)) {
      case 0: break;
      case 1:
        if (bytes.chance(50)) text = FRACTIONS[bytes.pick(8)];
        else delay = (bytes.pick(2001) - 1000) / 100.0;
        break;
      case 2: case 3: if (after) delay = required + ABOVE[bytes.pick(6)]; break;
      case 4: delay = -(1 + bytes.pick(15)); break;
      default: if (after) delay = required - 0.02; break;
    }
    if (text.empty() && delay != 0 && delay >= -60 && delay <= 60) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f", delay);
      text = b;
    }
    if (!text.empty()) {
      put(IDC_STOPTM_DELAY, text);
      line += " type delay " + text;
    }
  }

  static std::string unquoted(std::string s) {
    s = trim(s);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return trim(s);
  }
  // A cell's time in minutes ("hh:mm:ss"), or false.
  static bool cellTime(const std::string& cell, float& minutes) {
    int h, m, sec;
    char rest;
    if (std::sscanf(trim(cell).c_str(), "%d:%d:%d%c", &h, &m, &sec, &rest) != 3) return false;
    minutes = static_cast<float>(h * 60 + m) + static_cast<float>(sec) / 60.0f;
    return true;
  }

  // One time of a trip column put about the time of the stop row above it: a little later (within
  // that stop's dwell when it has one, a slip that Pop In sends back for review), a little earlier
  // (a step back that Pop In sends back too), or 12 hours and more earlier (a time Pop In takes as
  // the next day).
  std::string timeAboutTheOneAbove(const std::string& file) {
    std::vector<std::string> lines = csvRecords(file);
    std::vector<std::size_t> stopRows;
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].rfind("\"Stop>", 0) == 0) stopRows.push_back(k);
    if (stopRows.size() < 2) return file;
    const std::size_t q = 1 + static_cast<std::size_t>(bytes.pick(static_cast<int>(stopRows.size()) - 1));
    std::vector<std::string> above = csvCells(lines[stopRows[q - 1]]), cells = csvCells(lines[stopRows[q]]);
    if (cells.size() < 3 || above.size() != cells.size()) return file;
    const std::size_t j = 2 * (1 + static_cast<std::size_t>(bytes.pick(static_cast<int>(cells.size() - 1) / 2)));
    float t;
    if (j >= cells.size() || !cellTime(above[j], t) || trim(cells[j]).empty()) return file;
    if (bytes.chance(60)) {
      t += static_cast<float>(bytes.pick(4));
    } else {
      const int back = 1 + bytes.pick(30);
      t -= static_cast<float>(back % 3 == 0 ? 12 * 60 + back : back);
    }
    if (t < 0) return file;
    char b[32];
    const long sec = std::lround(static_cast<double>(t) * 60.0);
    std::snprintf(b, sizeof b, "%02ld:%02ld:%02ld   ", sec / 3600, sec / 60 % 60, sec % 60);
    cells[j] = b;
    log.add("pop file: row " + std::to_string(stopRows[q] + 1) + " cell " + std::to_string(j + 1) + " -> " + trim(b) +
            " (the row above: " + trim(above[j]) + ")");
    std::string out;
    for (std::size_t k = 0; k < cells.size(); ++k) out += (k ? "," : "") + cells[k];
    std::size_t eol = lines[stopRows[q]].find_last_not_of("\r\n") + 1;
    lines[stopRows[q]] = out + lines[stopRows[q]].substr(eol);
    std::string joined;
    for (const auto& l : lines) joined += l;
    return joined;
  }

  // Pop In of a pop file; the report as it stood before, for the lines Pop In adds.
  std::string popFile, poppedOut;  // the file read in, and the file Pop Out wrote
  std::size_t reportBefore = 0;
  void popIn(const std::string& file) {
    popFile = file;
    const std::string* r = vm::mem::GET(trim(vm::REPORTFILENAME.view()));
    reportBefore = r ? r->size() : 0;
    vm::mem::PUT(app::FOLDER + "/popout.csv", file);
    app::press(IDC_POPIN);
  }

  // Check 2, for a Pop In that changed cells or rows, against the column's next-day rule. Down each kept
  // trip column, in whole seconds: a cell that keeps its stop time as Pop Out wrote it (time and
  // code) stays as it stands; any other is taken a day later, once at most, where it comes 12 hours
  // or more before the arrival stored above it, lies within the service day and the next day puts
  // it at or after that arrival (MOVESTONEXTDAY); every other time is stored as typed, and no time
  // below it moves (checkTimes holds the trip to run backwards, a time within the dwell above
  // included, nowhere it did not, and no further). Every time taken a later day has its line in Pop
  // In's report, naming the trip, the stop and the time as stored.
  void checkPopInTimes(const State& a, const State& b) {
    if (a.records[T_STOPTM] == b.records[T_STOPTM]) return;  // nothing stored
    played(C_POPINTIMES);
    std::vector<std::string> lines = csvRecords(popFile);
    std::vector<std::string> tripRow, actionRow;
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].rfind("\"Trip_ID-->\"", 0) == 0) tripRow = csvCells(lines[k]);
      if (lines[k].rfind("\"Action-->\"", 0) == 0) actionRow = csvCells(lines[k]);
      if (lines[k].rfind("\"Stop>", 0) == 0) rows.push_back(k);
    }
    // The row Pop Out wrote for each visit of a stop (its stop id and the how-manieth row of that
    // stop): a cell keeps its stop time where it stands as Pop Out wrote it in that row.
    std::map<std::pair<std::string, int>, std::vector<std::string>> wrote;
    {
      std::map<std::string, int> seen;
      for (const auto& l : csvRecords(poppedOut))
        if (l.rfind("\"Stop>", 0) == 0) {
          std::vector<std::string> cells = csvCells(l);
          const std::string id = unquoted(cells[0]);
          wrote[{id, ++seen[id]}] = cells;
        }
    }
    const std::string* rep = vm::mem::GET(trim(vm::REPORTFILENAME.view()));
    const std::string added = rep && rep->size() >= reportBefore ? rep->substr(reportBefore) : std::string();
    constexpr float second = 1.0f / 60.0f;
    for (std::size_t j = 2; j < tripRow.size() && j < actionRow.size(); j += 2) {
      if (unquoted(actionRow[j]) != "RETAIN") continue;
      const std::string id = unquoted(tripRow[j]);
      const vm::RECNO trip = vm::TRIPBYID(id);
      if (trip < 1 || vm::TRIPS[trip].TRIP_DELETED) continue;
      std::map<vm::RECNO, int> visits, storedVisits;
      float lastArr = -999.0f;
      for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = csvCells(lines[rows[r]]);
        const std::string stopId = unquoted(cells[0]).substr(5);
        const vm::RECNO stop = vm::STOPBYID(stopId);
        if (stop < 1) break;
        const int visit = ++visits[stop];
        const auto w = wrote.find({unquoted(cells[0]), visit});
        const std::vector<std::string> was = w != wrote.end() ? w->second : std::vector<std::string>();
        // The cells that store a stop time (a time or an untimed code, not dropped) give the trip
        // its visits of each stop after the Pop In.
        float cell = 0.0f;
        const bool timed = j < cells.size() && cellTime(cells[j], cell);
        const std::string code = j + 1 < cells.size() ? trim(unquoted(cells[j + 1])) : "";
        const bool untimed = code.rfind("ET", 0) == 0;
        const int storedVisit = code != "XXXXXXX" && (timed || untimed) ? ++storedVisits[stop] : 0;
        if (!timed || untimed || code == "XXXXXXX") continue;
        float wroteTime;
        const bool kept = j + 1 < was.size() && cellTime(was[j], wroteTime) && trim(was[j]) == trim(cells[j]) &&
                          trim(unquoted(was[j + 1])) == code && trim(unquoted(was[j + 1])).rfind("ET", 0) != 0;
        const std::string where = "trip " + id + " at stop " + stopId + " (cell " + trim(cells[j]) + ")";
        float t = cell;
        bool later = false;
        if (!kept && lastArr != -999.0f && vm::MOVESTONEXTDAY(t, lastArr) && vm::TIMEDIFF(lastArr, t) >= 12 * 3600) {
          t += vm::MINUTESADAY;
          later = true;
        }
        const vm::RECNO m = vm::FINDSTOPVISIT(trip, stop, storedVisit);
        if (m < 1 || !vm::STOPTM[m].STOPTM_TIMED) throw Failure("2", "Pop In stored no timed stop time for " + where);
        const float arr = vm::STOPTM[m].arrival_time;
        if (std::fabs(arr - t) > 0.6f * second)
          throw Failure("2", "Pop In stored " + clockText(arr) + " for " + where + " where the column's next-day rule gives " + clockText(t));
        acted(C_POPINTIMES);
        if (later) {
          bool listed = false;
          const std::string at = clockText(arr).substr(0, clockText(arr).size() - 3);  // hh:mm
          for (const auto& line : csvRecords(added))
            listed = listed || (line.find(id) != std::string::npos && line.find(stopId) != std::string::npos && line.find(at) != std::string::npos);
          if (!listed) throw Failure("2", "Pop In took " + where + " as a later day (" + clockText(arr) + ") and its report does not say so");
        }
        lastArr = arr;
      }
    }
  }

  // Slips. Now and then the user types a value in a form its box or cell does not take: in a
  // dialog with a time box or a code box (one part of a time, or a code past its one digit), or in
  // one time cell of a Pop In file (a 12-hour time, a time without colons, a minute or second of
  // 60, a word after it, other separators). The OK must refuse it with the box that names the
  // field, or Pop In with the error that names the cell's line and column, and store nothing
  // (check 1 against no change). The user then types the box back as it was shown, or pops in the
  // file without the slip, and the flow goes on as it would have. The slips are drawn by a
  // generator of their own and their questions take no byte, so the flows play as before.
  static constexpr unsigned SLIPSHARE = 30, POPINSLIPSHARE = 30;  // percent of the dialogs and Pop In files met
  std::mt19937 slips;
  bool slipped = false;  // this flow typed a slip (one at most)

  // Check 1 for a refused slip: the tables, the working copy's edits and the unsaved-edits flag
  // are as they were before it.
  struct Before {
    State state;
    std::uint64_t edits;
    int unsaved;
  };
  Before beforeSlip() { return {snapshot(), vm::WCEDITCOUNT(), vm::UNSAVEDEDITS}; }
  void checkNothingStored(const Before& b, const std::string& what) {
    checkUnchanged(b.state, snapshot(), Scope{});
    if (vm::WCEDITCOUNT() != b.edits || vm::UNSAVEDEDITS != b.unsaved)
      throw Failure("1", what + " wrote an edit (working-copy edit " + std::to_string(b.edits) + " -> " + std::to_string(vm::WCEDITCOUNT()) +
                             ", unsaved edits " + std::to_string(b.unsaved) + " -> " + std::to_string(vm::UNSAVEDEDITS) + ")");
  }

  void slipDialog(int templateId, View& v, vm::DialogLogic& logic, std::string& line) {
    const SlipDialog* d = nullptr;
    for (const SlipDialog& x : SLIPDIALOGS)
      if (x.dialog == templateId) d = &x;
    if (!d || slipped) return;
    auto usable = [&v](int id) {
      auto it = v.controls.find(id);
      return it != v.controls.end() && it->second.enabled;
    };
    std::vector<const SlipTime*> times;
    std::vector<const SlipCode*> codes;
    for (const SlipTime& s : SLIPTIMES)
      if (s.dialog == templateId && usable(s.hour) && usable(s.minute) && usable(s.second)) times.push_back(&s);
    for (const SlipCode& s : SLIPCODES)
      if (s.dialog == templateId && usable(s.box)) codes.push_back(&s);
    if (!usable(d->ok) || times.size() + codes.size() == 0 || slips() % 100 >= SLIPSHARE) return;
    std::map<int, std::string> shown;
    for (const auto& [id, c] : v.controls) shown[id] = c.text;
    auto type = [&](int id, const std::string& text) {
      v.at(id)->text = text;
      line += " type " + std::to_string(id) + "=\"" + text + "\"";
      logic.changed(v, id, vm::DLGEV_EDITCHANGE);
    };
    // A time two times in three where the dialog has one.
    const std::size_t k = !times.empty() && (codes.empty() || slips() % 3 != 0) ? slips() % times.size()
                                                                                : times.size() + slips() % codes.size();
    Counted counted;
    const char* refusal;
    std::string value;
    if (k < times.size()) {
      const SlipTime& s = *times[k];
      const unsigned part = slips() % 3;
      value = part == 0 ? HOURSLIPS[slips() % std::size(HOURSLIPS)] : PARTSLIPS[slips() % std::size(PARTSLIPS)];
      if (s.whole) type(s.hour, "6"), type(s.minute, "10"), type(s.second, "00");
      type(part == 0 ? s.hour : part == 1 ? s.minute : s.second, value);
      counted = C_TIMESLIP;
      refusal = s.refusal;
    } else {
      const SlipCode& s = *codes[k - times.size()];
      const std::size_t first = s.integers ? 0 : WHOLECODESLIPS;
      value = CODESLIPS[first + slips() % (std::size(CODESLIPS) - first)];
      type(s.box, value);
      counted = C_CODESLIP;
      refusal = s.refusal;
    }
    line += " (a slip) press [OK]";
    played(counted);
    slipped = true;
    const Before before = beforeSlip();
    const std::size_t at = boxes.texts.size();
    boxes.quiet = true;
    const bool took = logic.closing(v, d->ok);
    boxes.quiet = false;
    if (took || v.closedWith)
      throw Failure("5", "the dialog's OK took \"" + value + "\", which its box does not take (its refusal: \"" + refusal + "\")");
    // Refused by its own box, or by one of a check the dialog makes before it.
    for (std::size_t b = at; b < boxes.texts.size(); ++b)
      if (boxes.texts[b].find(refusal) != std::string::npos) acted(counted);
    checkNothingStored(before, "the dialog's refused OK");
    line += " (refused) type back as shown";
    for (const auto& [id, text] : shown)
      if (v.controls[id].text != text) {
        v.controls[id].text = text;
        logic.changed(v, id, vm::DLGEV_EDITCHANGE);
      }
  }

  // Column letters of a spreadsheet for field n (from 1): A, Z, AA.
  static std::string columnLetters(std::size_t n) {
    std::string c;
    for (; n > 0; n = (n - 1) / 26) c.insert(c.begin(), static_cast<char>('A' + (n - 1) % 26));
    return c;
  }
  // A pop file with one time cell (a stop's or a frequency row's) typed as a slip of the time it
  // holds, in a trip column Pop In reads; gives the error Pop In must report for it, or "" when
  // the file holds no such cell.
  std::string slipCell(std::string& file) {
    std::vector<std::string> lines = csvRecords(file);
    std::vector<std::string> actions;
    for (const auto& l : lines)
      if (l.rfind("\"Action-->\"", 0) == 0) actions = csvCells(l);
    std::vector<std::pair<std::size_t, std::size_t>> cells;  // line, cell
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::vector<std::string> c = csvCells(lines[k]);
      float t;
      if (lines[k].rfind("\"Stop>", 0) == 0) {
        for (std::size_t j = 2; j < c.size() && j < actions.size(); j += 2)
          if (unquoted(actions[j]) != "INFO-ONLY" && cellTime(c[j], t)) cells.push_back({k, j});
      } else if (lines[k].rfind(",RETAIN,", 0) == 0) {
        for (std::size_t j : {4, 5})
          if (j < c.size() && cellTime(c[j], t)) cells.push_back({k, j});
      }
    }
    if (cells.empty()) return "";
    const auto [k, j] = cells[slips() % cells.size()];
    std::vector<std::string> c = csvCells(lines[k]);
    int h = 0, m = 0, sec = 0;
    std::sscanf(trim(c[j]).c_str(), "%d:%d:%d", &h, &m, &sec);
    char b[64];
    switch (slips() % 7) {
      case 0: std::snprintf(b, sizeof b, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, sec, h % 24 < 12 ? "AM" : "PM"); break;
      case 1: std::snprintf(b, sizeof b, "%02d%02d", h, m); break;
      case 2: std::snprintf(b, sizeof b, "%02d%02d%02d", h, m, sec); break;
      case 3: std::snprintf(b, sizeof b, "%02d:60:%02d", h, sec); break;
      case 4: std::snprintf(b, sizeof b, "%02d:%02d:60", h, m); break;
      case 5: std::snprintf(b, sizeof b, "%02d:%02d:%02d x", h, m, sec); break;
      default: std::snprintf(b, sizeof b, "%02d;%02d;%02d", h, m, sec); break;
    }
    const std::string value = b;
    c[j] = value;
    std::string out;
    for (std::size_t q = 0; q < c.size(); ++q) out += (q ? "," : "") + c[q];
    lines[k] = out + lines[k].substr(lines[k].find_last_not_of("\r\n") + 1);
    // The line the cell is on: a name before it may hold a line break.
    std::size_t line = 1;
    for (std::size_t q = 0; q < j; ++q) line += static_cast<std::size_t>(std::count(c[q].begin(), c[q].end(), '\n'));
    file.clear();
    for (std::size_t q = 0; q < lines.size(); ++q) {
      if (q < k) line += static_cast<std::size_t>(std::count(lines[q].begin(), lines[q].end(), '\n'));
      file += lines[q];
    }
    log.add("pop file: row " + std::to_string(k + 1) + " cell " + std::to_string(j + 1) + " -> " + value + " (a slip)");
    return "ERROR, unrecognizable time coded for " + std::string(c[0].rfind("\"Stop>", 0) == 0 ? "a stop " : "a frequency action record ") +
           value.substr(0, 20) + " in line " + std::to_string(line) + " of the Pop Out file, column " + columnLetters(j + 1) + ": times are ";
  }
  // Now and then, before the Pop In of a pop file, a Pop In of it with a slip in one time cell:
  // check 5, its box says that errors were found and its report names the cell; check 1, nothing
  // is applied.
  void popInSlip(const std::string& file) {
    if (slips() % 100 >= POPINSLIPSHARE) return;
    std::string slip = file;
    const std::string error = slipCell(slip);
    if (error.empty()) return;
    slipped = true;
    played(C_POPINSLIP);
    const Before before = beforeSlip();
    const std::size_t at = boxes.texts.size();
    popIn(slip);
    const bool box = std::any_of(boxes.texts.begin() + static_cast<std::ptrdiff_t>(at), boxes.texts.end(),
                                 [](const std::string& b) { return b.find(" errors found in pop in file.") != std::string::npos; });
    const std::string* rep = vm::mem::GET(trim(vm::REPORTFILENAME.view()));
    const bool named = rep && rep->size() >= reportBefore && rep->find(error, reportBefore) != std::string::npos;
    if (!box || !named) {
      const std::size_t summary = rep ? rep->rfind("Pop Out error summary") : std::string::npos;
      throw Failure("5", "Pop In of a file with a time cell that is no time " +
                             std::string(!box ? "showed no box that errors were found" : "did not report \"" + error + "...\"") +
                             (summary != std::string::npos && summary >= reportBefore ? "; the report: " + rep->substr(summary, 600) : std::string()));
    }
    acted(C_POPINSLIP);
    checkNothingStored(before, "Pop In of a file with a time cell that is no time");
  }

  // Pop Out, with no pop file of an earlier Pop Out left: a refused Pop Out leaves none to read in.
  void popOut() {
    vm::mem::ERASE(app::FOLDER + "/popout.csv");
    app::press(IDC_POPOUT);
  }

  // Days since 1970-01-01 of a civil date, and back.
  static std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  }
  static void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
  }

  // A popout.csv as a spreadsheet user changes it beyond the times: a stop row given another stop
  // id, a stop dropped from a trip (XXXXXXX), a stop time neither picked up nor dropped off (XX),
  // a stop row deleted, or a trip marked DELETE.
  std::string changedRows(const std::string& file) {
    std::vector<std::string> lines = csvRecords(file);
    std::vector<std::size_t> stopRows;
    std::size_t actionRow = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].rfind("\"Stop>", 0) == 0) stopRows.push_back(k);
      if (lines[k].rfind("\"Action-->\"", 0) == 0) actionRow = k;
    }
    if (stopRows.empty()) return file;
    auto join = [](const std::vector<std::string>& c, const std::string& line) {
      std::string out;
      for (std::size_t k = 0; k < c.size(); ++k) out += (k ? "," : "") + c[k];
      std::size_t eol = line.find_last_not_of("\r\n") + 1;
      return out + line.substr(eol);
    };
    std::set<std::size_t> dropped;
    for (int n = bytes.pick(3); n >= 0; --n) {
      std::size_t row = stopRows[static_cast<std::size_t>(bytes.pick(static_cast<int>(stopRows.size())))];
      std::vector<std::string> c = csvCells(lines[row]);
      std::vector<std::size_t> codes;  // the code cell of each trip: after the time, from the fourth cell on
      for (std::size_t k = 3; k < c.size(); k += 2) codes.push_back(k);
      switch (bytes.pick(5)) {
        case 0: {  // another stop's id
          vm::RECNO s = 1 + static_cast<vm::RECNO>(bytes.next() * 256 + bytes.next()) % vm::NSTOP;
          c[0] = "\"Stop>" + trim(vm::STOP[s].stop_id.raw()) + "\"";
          log.add("pop file: row " + std::to_string(row + 1) + " given stop " + c[0]);
          break;
        }
        case 1: case 2: {
          if (codes.empty()) break;
          std::size_t k = codes[static_cast<std::size_t>(bytes.pick(static_cast<int>(codes.size())))];
          std::string code = trim(c[k]);
          if (bytes.chance(50) || code.size() != 7) c[k] = "XXXXXXX";
          else c[k] = code.substr(0, 2) + "XX" + code.substr(4);
          log.add("pop file: row " + std::to_string(row + 1) + " cell " + std::to_string(k + 1) + " -> " + c[k]);
          break;
        }
        case 3:
          dropped.insert(row);
          log.add("pop file: row " + std::to_string(row + 1) + " deleted");
          break;
        default: {
          if (actionRow == lines.size()) break;
          std::vector<std::string> a = csvCells(lines[actionRow]);
          if (a.size() < 3) break;
          std::size_t k = 2 + static_cast<std::size_t>(bytes.pick(static_cast<int>(a.size()) - 2));
          a[k] = "\"DELETE\"";
          lines[actionRow] = join(a, lines[actionRow]);
          log.add("pop file: action cell " + std::to_string(k + 1) + " -> DELETE");
          break;
        }
      }
      lines[row] = join(c, lines[row]);
    }
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (!dropped.count(k)) out += lines[k];
    return out;
  }

  // Close (the window's close box and Exit alike) with the answers the bytes give. Kept open, the
  // tables are as they were (a save may have run). Closed, the run ends normally and the feed is
  // opened again: it holds what was last saved, or what memory held when the close saved or had
  // nothing to save; no working copy is left to restore. Now and then the run ends at a step of the
  // close's work on the working copy: the next start then restores memory as the close found it,
  // or, once the copy was ended, asks nothing and shows no box of the copy.
  void closeAndReopen() {
    flowName = "Close and reopen";
    const SeqIds ids = seqIds();
    auto memory = memoryFeed();
    const bool unsaved = vm::UNSAVEDEDITS != 0;
    const State atClose = snapshot();
    const std::int64_t day = vm::OPERATINGDAY;
    const vm::DialogDate picked = bar.operatingDay();
    const int cutAt = faults.on && faults.rng() % 3 == 0 ? 1 + static_cast<int>(faults.rng() % 60) : 0;
    const std::map<std::string, std::string> atCloseFiles = cutAt > 0 ? app::copyFiles() : std::map<std::string, std::string>{};
    if (cutAt > 0)
      vm::fio::SETFAULTHOOK([n = 0, cutAt](vm::fio::Step, const std::string& path) mutable -> bool {
        const bool ofCopy = path.find(".bin") != std::string::npos || path.find(".bkb") != std::string::npos ||
                            path.find(vm::WC_ENDEDFILE) != std::string::npos;
        if (ofCopy && ++n == cutAt) throw Killed{};
        return false;
      });
    // Now and then, in a close that is not cut, another program holds commit.bin: the close cannot
    // take its one step (commit.bin renamed commit.ended). It marks the copy as closed (1), or, where
    // the mark cannot be made either (2), says that the next start will offer the run's edits; the
    // next start then asks, and the user answers No, as the box advises for edits saved or dropped.
    const int held = cutAt == 0 && faults.on && faults.others() % 3 == 0 ? 1 + (faults.others() % 3 == 0) : 0;
    if (held > 0)
      vm::fio::SETFAULTHOOK([held](vm::fio::Step s, const std::string& path) -> bool {
        const std::string name = path.substr(path.find_last_of("/\\") + 1);
        // A rename is told by its target: commit.bin is neither renamed nor replaced.
        return ((name == vm::WC_COMMITFILE || name == vm::WC_ENDEDFILE) && (s == vm::fio::Step::Rename || s == vm::fio::Step::Remove)) ||
               (held == 2 && name.rfind(std::string(vm::WC_CLOSEDFILE) + ".", 0) == 0);
      });
    bool closed = false, cut = false;
    try {
      closed = vm::MAPCLOSE();
    } catch (const vm::RunError&) {
      vm::fio::SETFAULTHOOK(nullptr);
      throw;
    } catch (const vm::RunEnd& e) {
      vm::fio::SETFAULTHOOK(nullptr);
      if (e.code != 0) throw;
      closed = true;
    } catch (const Killed&) {
      closed = cut = true;
    }
    vm::fio::SETFAULTHOOK(nullptr);
    const bool savedNow = unsaved && vm::UNSAVEDEDITS == 0;
    closeSaved = savedNow;
    if (held > 0 && closed) {
      played(F_CLOSEHELD);
      const bool left = vm::mem::GET(app::FOLDER + "/" + vm::WC_COMMITFILE) != nullptr;
      if (left) acted(F_CLOSEHELD);
      bool told = false;
      for (const std::string& b : boxes.texts) told = told || b.find("Error: Could not close the working copy: ") != std::string::npos;
      history.push_back(std::string("another program holds commit.bin at the close") +
                        (held == 2 ? ", and the close's mark cannot be made" : ""));
      if (told != (held == 2 && left))
        throw Failure("4", std::string("a close that could not end its copy ") + (told ? "says" : "does not say") +
                               " that the next start will offer its edits, where its mark " + (held == 2 ? "could not" : "could") + " be made");
    }
    if (savedNow) savedFeed = memory, savedIds = ids, savedBackwards = stillBackwards;
    if (!closed) {
      flagsAheadOfCopy = flagsAheadOfCopy || savedNow;
      return;
    }
    if (cut) {
      played(F_CLOSECUT);
      if (app::copyFiles() != atCloseFiles) acted(F_CLOSECUT);
      const bool restorable = vm::mem::GET(app::FOLDER + "/" + vm::WC_COMMITFILE) != nullptr;
      history.push_back("the run ends at the close's step " + std::to_string(cutAt) + ", " +
                        (restorable ? "before" : "after") + " its copy was ended");
      boxes.texts.clear();
      reopened = true;
      if (restorable) {
        // The copy is offered: it holds memory as the close found it; the session goes on from it,
        // with the day it had.
        restoreAsACrash(day, picked);
        for (const std::string& b : boxes.texts)
          if (b.find("GTFS binary backup") != std::string::npos || b.find("unexpectedly ended, but") != std::string::npos)
            throw Failure("4", "a close cut before its copy was ended leaves a next start that shows: " + b);
        flagsAheadOfCopy = flagsAheadOfCopy || savedNow;
        if (std::string d = restoredDiffers(masked(atClose)); !d.empty())
          throw Failure("4", "a close cut before its copy was ended restores otherwise than memory at the close: " + d);
        ran(C_CLOSECUTBEFORE, true);
        vm::WCWRITEUNMARKED();
        boxes.texts.clear();
        return;
      }
    }
    flagsAheadOfCopy = false;
    if (!unsaved && memory != savedFeed)
      finding("3", "the close asked nothing about unsaved edits, yet memory differs from the files: " + firstDifference(memory, savedFeed) +
                       ruleNote(memory, savedFeed));
    reopened = true;
    auto fs = app::files();
    fs.erase("popout.csv");
    if (savedNow) writtenForms(fs);
    boxes.texts.clear();
    checkKept(true);
    app::load(fs, ports(), boxes, true, app::FOLDER, {}, held == 2 ? vm::MsgAnswer::No : vm::MsgAnswer::Yes);
    faults.restated.clear();  // a new run numbers its edits from the start
    bool asked = false;
    for (const std::string& b : boxes.texts) {
      if (held == 2 && b.find("Previous run of Velomark was unexpectedly ended. Do you want") != std::string::npos) {
        asked = true;
        continue;
      }
      if (b.find("Previous run of Velomark") != std::string::npos || b.find("GTFS binary backup") != std::string::npos)
        throw Failure("4", "a normal close leaves a next start that shows: " + b);
    }
    if (held == 2 && !asked) throw Failure("4", "a close said that the next start will offer its edits, and the next start asks nothing");
    std::erase_if(boxes.texts, [](const std::string& b) {  // checked here: the question the close's box announced
      return b.find("Previous run of Velomark was unexpectedly ended. Do you want") != std::string::npos;
    });
    if (held > 0) ran(C_CLOSEHELD, true);
    if (cut) ran(C_CLOSECUTAFTER, true);
    auto loaded = filesFeed(unsaved && !savedNow ? savedIds : ids);
    const auto& expected = unsaved && !savedNow ? savedFeed : memory;
    if (loaded != expected)
      finding("3", std::string("the reopened feed differs from ") + (unsaved && !savedNow ? "the last save" : "memory at the close") + ": " +
                       firstDifference(expected, loaded) + ruleNote(expected, loaded, unsaved && !savedNow ? savedBackwards : stillBackwards));
    ran(C_CLOSE, true);
    seqRenumbered.clear();
    seqEither.clear();
    savedFeed = filesFeed({}), savedIds = {}, savedBackwards.clear();
  }

  static std::string firstDifference(const std::multiset<std::string>& want, const std::multiset<std::string>& got) {
    std::vector<std::string> onlyWant, onlyGot;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(onlyWant));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(onlyGot));
    return "expected only \"" + (onlyWant.empty() ? "" : onlyWant[0]) + "\", found only \"" + (onlyGot.empty() ? "" : onlyGot[0]) + "\"";
  }

  // Define, then apply the restructure into a folder of its own (a stop and a route may be renamed
  // on the definition file first); the restructured feed must load with no error, name its stops
  // and routes as the definition file says, and hold the shapes its trips use. The session then
  // goes on from its working copy.
  void restructure() {
    // The names the restructured feed should give each stop and route (by id): memory's, but for
    // a rename typed on the definition file.
    auto names = [] {
      std::map<std::string, std::string> m;
      for (vm::RECNO k = 1; k <= vm::NSTOP; ++k)
        m["stop " + trim(vm::FULLVALUE(vm::SIDE_STOPS, k, vm::StopCol::stop_id, vm::STOP[k].stop_id.view(), 100))] =
            trim(vm::FULLVALUE(vm::SIDE_STOPS, k, vm::StopCol::stop_name, vm::STOP[k].stop_name.view(), 1000));
      for (vm::RECNO k = 1; k <= vm::NROUTES; ++k)
        if (!vm::ROUTES[k].ROUTE_DELETED)
          m["route " + trim(vm::FULLVALUE(vm::SIDE_ROUTES, k, vm::RouteCol::route_id, vm::ROUTES[k].route_id.view(), 100))] =
              trim(vm::FULLVALUE(vm::SIDE_ROUTES, k, vm::RouteCol::route_long_name, vm::ROUTES[k].route_long_name.view(), 1000));
      return m;
    };
    std::map<std::string, std::string> want = names();
    // The rows next to a name with a line break, in the definition file's order (routes, then
    // stops, by record): a reader that takes the file line by line cuts such a row in two.
    std::set<std::string> nearBreak;
    {
      std::vector<std::string> rows;
      for (vm::RECNO k = 1; k <= vm::NROUTES; ++k)
        if (!vm::ROUTES[k].ROUTE_DELETED)
          rows.push_back("route " + trim(vm::FULLVALUE(vm::SIDE_ROUTES, k, vm::RouteCol::route_id, vm::ROUTES[k].route_id.view(), 100)));
      for (vm::RECNO k = 1; k <= vm::NSTOP; ++k)
        rows.push_back("stop " + trim(vm::FULLVALUE(vm::SIDE_STOPS, k, vm::StopCol::stop_id, vm::STOP[k].stop_id.view(), 100)));
      for (std::size_t k = 0; k < rows.size(); ++k)
        if (want[rows[k]].find_first_of("\r\n") != std::string::npos)
          for (std::size_t j = k > 0 ? k - 1 : 0; j <= k + 1 && j < rows.size(); ++j) nearBreak.insert(rows[j]);
    }
    app::press(IDC_DEFINERESTRUCTURE);
    renameInDefinition(want);
    vm::mem::MOUNT(app::RESTRUCTURED);
    shell.chosen = bytes.chance(85) ? app::RESTRUCTURED + "/agency.txt" : "";
    app::press(IDC_APPLYRESTRUCTURE);
    shell.chosen.clear();
    std::map<std::string, std::string> out;
    for (const auto& n : app::fileNames())
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0)
        if (const std::string* b = vm::mem::GET(app::RESTRUCTURED + "/" + n)) out[n] = *b;
    played(C_RESTRUCTURE);
    if (!out.count("trips.txt")) return;
    log.add("restructured feed: " + std::to_string(out.size()) + " files");
    auto session = app::files();
    const auto unsaved = vm::UNSAVEDEDITS;
    app::load(out, ports(), boxes, false, app::RESTRUCTURED);
    // Check 3 of the restructure: the restructured feed names its stops and routes as the
    // definition file said, and holds the rows of the shapes its trips use as the feed has them.
    bool compared = false;
    for (const auto& [key, name] : names()) {
      auto w = want.find(key);
      compared = compared || w != want.end();
      if (w != want.end() && w->second != name) {
        finding("3", "the restructured feed names " + key + " \"" + name + "\" where the definition file gives \"" + w->second + "\"" +
                         (nearBreak.count(key) ? " (its row or the row before or after it holds a line break)" : ""));
        break;
      }
    }
    if (session.count("shapes.txt")) {
      std::set<std::string> used;
      for (const auto& t : csvTable(out["trips.txt"]))
        if (t.count("shape_id") && !trim(t.at("shape_id")).empty()) used.insert(trim(t.at("shape_id")));
      std::vector<std::map<std::string, std::string>> expected;
      for (auto& row : csvTable(session["shapes.txt"]))
        if (used.count(trim(row["shape_id"]))) expected.push_back(row);
      const std::string* written = vm::mem::GET(app::RESTRUCTURED + "/shapes.txt");
      const auto got = written ? csvTable(*written) : std::vector<std::map<std::string, std::string>>{};
      compared = true;
      if (got != expected) {
        std::size_t r = 0;
        while (r < got.size() && r < expected.size() && got[r] == expected[r]) ++r;
        auto show = [](const std::vector<std::map<std::string, std::string>>& v, std::size_t k) {
          std::string t;
          if (k >= v.size()) return std::string("(none)");
          for (const auto& [c, x] : v[k]) t += (t.empty() ? "" : "|") + x;
          return t;
        };
        finding("3", "the restructured shapes.txt reads otherwise than the feed's rows of the shapes its trips use: record " +
                               std::to_string(r + 1) + " \"" + show(got, r) + "\", the feed's \"" + show(expected, r) + "\" (" +
                               std::to_string(got.size()) + " records for " + std::to_string(expected.size()) + ")");
      }
    }
    if (compared) acted(C_RESTRUCTURE);
    app::load(session, ports(), boxes, false);
    vm::UNSAVEDEDITS = unsaved;  // the same run goes on
  }

  // The user renames a stop and a route (its long name) on their rows of the definition file and
  // saves it as a spreadsheet does (every cell in quotes, CRLF line ends), or leaves it as written.
  void renameInDefinition(std::map<std::string, std::string>& want) {
    const std::string path = vm::RESTRUCTUREFILENAME();
    const std::string* def = vm::mem::GET(path);
    if (!def || !bytes.chance(60)) return;
    std::vector<std::string> recs = csvRecords(*def);
    std::vector<std::size_t> stopRows, routeRows;
    for (std::size_t r = 0; r < recs.size(); ++r) {
      const std::string key = csvValue(csvCells(recs[r])[0]);
      if (key.rfind("Stp#", 0) == 0) stopRows.push_back(r);
      if (key.rfind("Rte#", 0) == 0) routeRows.push_back(r);
    }
    auto rename = [&](const std::vector<std::size_t>& rows, std::size_t cell, const char* what, const std::string& prefix) {
      if (rows.empty()) return;
      const std::size_t r = rows[static_cast<std::size_t>(bytes.pick(static_cast<int>(rows.size())))];
      std::vector<std::string> cells = csvCells(recs[r]);
      if (cells.size() <= cell) cells.resize(cell + 1);
      std::string id = trim(csvValue(cells[1]));
      if (!id.empty() && id[0] == '\'') id.erase(0, 1);
      const std::string name = std::string(what) + " " + std::to_string(++dialogs.fresh);
      cells[cell] = "\"" + name + "\"";
      std::string joined;
      for (std::size_t c = 0; c < cells.size(); ++c) joined += (c ? "," : "") + (cells[c].empty() || cells[c][0] == '"' ? cells[c] : "\"" + cells[c] + "\"");
      recs[r] = joined + "\r\n";
      want[prefix + id] = name;
      log.add("definition file: " + prefix + id + " renamed \"" + name + "\"");
    };
    rename(stopRows, 6, "Renamed", "stop ");
    if (bytes.chance(50)) rename(routeRows, 9, "Long", "route ");
    std::string file;
    for (const auto& r : recs) file += r;
    vm::mem::PUT(path, file);
  }

  // Check 3, the saved files' forms (`saved`: the folder's files after a save).
  void writtenForms(const std::map<std::string, std::string>& saved) {
    bool compared = false;
    const std::string forms = checkWrittenForms(feedText, saved, compared);
    ran(C_WRITTENFORMS, compared);
    if (!forms.empty()) finding("3", forms);
  }

  // Save in place; check 3: the files load again with no error and give the same tables. Now and
  // then the run ends at a step of the save's own files: at any step, or at one after its record
  // was made (see savedCut).
  void save() {
    vm::SAVEMODE = 1;
    vm::UNSAVEDEDITS = 1;
    const int cut = faults.on && faults.others() % 2 == 0 ? 1 + static_cast<int>(faults.others() % 2) : 0;
    const int cutAt = cut == 0 ? 0 : 1 + static_cast<int>(faults.others() % (cut == 1 ? 60 : 14));
    std::map<std::string, std::string> before;
    State atSave;
    if (cut > 0) {
      before = app::files();
      atSave = snapshot();
      vm::fio::SETFAULTHOOK([n = 0, recorded = false, cut, cutAt](vm::fio::Step s, const std::string& path) mutable -> bool {
        const std::string name = path.substr(path.find_last_of("/\\") + 1);
        if (name.find(".bin") != std::string::npos || name.rfind("commit.", 0) == 0) return false;  // the working copy's
        if (cut == 2 && !recorded) {
          recorded = s == vm::fio::Step::Rename && name == vm::SAVE_RECORDFILE;
          return false;
        }
        if (++n == cutAt) throw Killed{};
        return false;
      });
    }
    try {
      app::press(IDC_SAVE);
    } catch (const Killed&) {
      vm::fio::SETFAULTHOOK(nullptr);
      savedCut(before, atSave, cut, cutAt);
      return;
    }
    vm::fio::SETFAULTHOOK(nullptr);
    if (vm::UNSAVEDEDITS != 0) return;  // the user declined
    const SeqIds ids = seqIds();
    auto memory = memoryFeed();
    auto fs = app::files();
    writtenForms(fs);
    std::erase_if(fs, [](const auto& f) { return f.first.find(".bin") != std::string::npos; });  // the working copy
    fs.erase("popout.csv");
    checkKept(true);
    app::load(fs, ports(), boxes);
    faults.restated.clear();  // a new run numbers its edits from the start
    flagsAheadOfCopy = false;
    auto loaded = filesFeed(ids);
    if (loaded != memory) {
      std::vector<std::string> onlyMem, onlyFile;
      std::set_difference(memory.begin(), memory.end(), loaded.begin(), loaded.end(), std::back_inserter(onlyMem));
      std::set_difference(loaded.begin(), loaded.end(), memory.begin(), memory.end(), std::back_inserter(onlyFile));
      finding("3", "the saved files load as other tables: in memory only \"" + (onlyMem.empty() ? "" : onlyMem[0]) +
                       "\", in the files only \"" + (onlyFile.empty() ? "" : onlyFile[0]) + "\"" + ruleNote(memory, loaded));
    }
    ran(C_SAVE, true);
    seqRenumbered.clear();
    seqEither.clear();
    savedFeed = filesFeed({}), savedIds = {}, savedBackwards.clear();
  }

  // Check 4, a save cut at a step of its own files (`before`: the folder's files, `atSave`: the
  // tables, both before it): the run ends there, and the next start finishes the save where its
  // record was made, saying so in one box, else leaves the old files; either way it leaves none of
  // the save's new versions, and the backup set the save made is whole or has no stops.Tnn. It
  // then asks the restore question, answered Yes or No: No gives the text files of one whole save
  // (memory at the save, or the last save before it), Yes the working copy (the tables before the
  // save). The session goes on from what the start gave.
  void savedCut(const std::map<std::string, std::string>& before, const State& atSave, int cut, int cutAt) {
    played(F_SAVECUT);
    if (app::files() != before) acted(F_SAVECUT);
    const bool recorded = vm::mem::GET(app::FOLDER + "/" + vm::SAVE_RECORDFILE) != nullptr;
    const SeqIds ids = seqIds();
    auto memory = memoryFeed();
    const std::set<std::string> backwards = stillBackwards;
    const bool no = faults.others() % 2 == 0;
    const std::int64_t day = vm::OPERATINGDAY;
    const vm::DialogDate picked = bar.operatingDay();
    history.push_back("the run ends at the save's step " + std::to_string(cutAt) + (cut == 2 ? " after its record" : "") + ", " +
                      (recorded ? "after" : "before") + " its record was made; the next start answers " + (no ? "No" : "Yes"));
    std::string slot;  // the backup set the save took
    for (int k = 0; k <= 99 && slot.empty(); ++k) {
      char ext[16];
      std::snprintf(ext, sizeof ext, ".T%02d", k);
      if (!before.count(std::string("stops") + ext)) slot = ext;
    }
    boxes.texts.clear();
    reopened = true;
    if (no) {
      checkKept(true);
      app::load(app::files(), ports(), boxes, true, app::FOLDER, {}, vm::MsgAnswer::No);
    } else {
      restoreAsACrash(day, picked);
    }
    faults.restated.clear();  // a new run numbers its edits from the start
    const std::string finished = "Information: The previous run ended while saving; the save was finished";
    bool said = false;
    for (const std::string& b : boxes.texts) {
      if (b == finished) said = true;
      else if (b.find("Previous run of Velomark was unexpectedly ended. Do you want") == std::string::npos &&
               b.find(LOADWARNING) == std::string::npos && b.find(LINEBREAKWARNING) == std::string::npos)
        throw Failure("4", "the start after a save cut at its step " + std::to_string(cutAt) + " shows: " + b);
    }
    if (said != recorded)
      throw Failure("4", std::string("the start after a save cut ") + (recorded ? "after" : "before") + " its record was made " +
                             (said ? "says" : "does not say") + " that it finished the save");
    const std::map<std::string, std::string> now = app::files();
    for (const auto& [name, bytes] : now)
      if (name == vm::SAVE_RECORDFILE || (name.ends_with(".tmp") && name.find(".bin") == std::string::npos &&
                                          name.rfind("commit.", 0) != 0))
        throw Failure("4", "the start after a cut save leaves " + name);
    if (now.count("stops" + slot))
      for (const char* t : {"agency", "calendar", "calendar_dates", "routes", "trips", "frequencies", "transfers", "pnr",
                            "stops", "stop_times", "shapes", "editlist"}) {
        const auto was = before.find(std::string(t) + ".txt");
        if (was == before.end()) continue;
        const auto copy = now.find(t + slot);
        if (copy == now.end() || copy->second != was->second)
          throw Failure("4", "the backup set " + slot + " has stops" + slot + ", yet its " + t + slot +
                                 (copy == now.end() ? " is missing" : " is not the file it copies"));
      }
    if (recorded) savedFeed = memory, savedIds = ids, savedBackwards = backwards;
    if (no) {
      auto loaded = filesFeed(recorded ? ids : savedIds);
      if (loaded != savedFeed)
        throw Failure("4", std::string("after a save cut ") + (recorded ? "after" : "before") + " its record was made, No loads other tables than " +
                               (recorded ? "memory at the save" : "the last save") + ": " + firstDifference(savedFeed, loaded) +
                               ruleNote(savedFeed, loaded, savedBackwards));
      flagsAheadOfCopy = false;
      seqRenumbered.clear();
      seqEither.clear();
      savedFeed = filesFeed({}), savedIds = {}, savedBackwards.clear();
    } else {
      if (std::string d = restoredDiffers(masked(atSave)); !d.empty())
        throw Failure("4", "after a save cut at its step " + std::to_string(cutAt) + ", Yes restores otherwise than the tables before the save: " + d);
      vm::WCWRITEUNMARKED();
    }
    boxes.texts.clear();
    ran(C_SAVECUT, true);
    ran(C_SAVEFINISHED, recorded);
  }

  // The ten files a save would write now, and its refusal: written by the save's own writers into
  // a folder of their own, the header items (the presence flags a save raises) and the records
  // (the fields it left-adjusts) put back afterwards, so that memory stays as it was.
  static std::map<std::string, std::string> saveText() {
    const std::string folder = "/velomark-session/savetext";
    std::vector<std::string> headers, bodies;
    for (int t = 0; t <= vm::WC_SERVICES; ++t) {
      const vm::WcTable& w = vm::WCTABLE(t);
      std::string h, b(static_cast<std::size_t>(w.count()) * w.body, '\0');
      for (const auto& it : w.header) h.append(static_cast<const char*>(it.p), it.n);
      for (std::int64_t k = 1; k <= w.count(); ++k) w.put(k, b.data() + static_cast<std::size_t>(k - 1) * w.body);
      headers.push_back(std::move(h));
      bodies.push_back(std::move(b));
    }
    std::map<std::string, std::string> out;
    vm::mem::MOUNT(folder);
    const vm::save::SaveProblem problem = vm::save::CHECKSAVE(false);
    if (problem.found()) {
      out["refused"] = problem.text;
    } else {
      const vm::save::TableWriter* writers = vm::save::TABLEWRITERS();
      for (int i = 0; i < vm::save::NTABLEWRITERS; ++i) {
        const std::string path = folder + "/" + writers[i].name + ".txt";
        vm::fio::Writer w;
        if (!w.open(path)) throw Failure("4", "the save's writer cannot open " + path);
        const bool kept = writers[i].write(w, false);
        w.close();
        if (kept)
          if (const std::string* text = vm::mem::GET(path)) out[writers[i].name] = *text;
      }
    }
    for (int t = 0; t <= vm::WC_SERVICES; ++t) {
      const vm::WcTable& w = vm::WCTABLE(t);
      std::size_t at = 0;
      for (const auto& it : w.header) {
        std::memcpy(it.p, headers[static_cast<std::size_t>(t)].data() + at, it.n);
        at += it.n;
      }
      for (std::int64_t k = 1; k <= w.count(); ++k) w.get(k, bodies[static_cast<std::size_t>(t)].data() + static_cast<std::size_t>(k - 1) * w.body);
    }
    return out;
  }

  // An episode of faults begins with the flow about to be played (see Faults).
  void startEpisode() {
    Faults& f = faults;
    f.active = true;
    f.stillFull = f.roomAgain = false;
    f.type = static_cast<int>(f.rng() % 4);
    f.faultedLeft = 1 + (f.rng() % 2 == 0 ? static_cast<int>(f.rng() % 3) : 0);
    f.cleanLeft = f.type == 2 || f.rng() % 2 == 0 ? 0 : 1 + static_cast<int>(f.rng() % 2);
    const auto record = static_cast<std::int64_t>(vm::WCTABLE(9).recordSize());
    f.room = f.rng() % 2 == 0 ? static_cast<std::int64_t>(f.rng() % static_cast<std::uint64_t>(4 * record))
                              : static_cast<std::int64_t>(f.rng() % 40000);
    // A disk that fills after a file of an edit leaves room for less than the next file needs.
    if (f.type == 3) f.room = f.rng() % 2 == 0 ? 0 : static_cast<std::int64_t>(f.rng() % static_cast<std::uint64_t>(4 * record));
    played(f.type == 0 ? F_DISKFILLS : f.type == 1 ? F_NOTOPENED : f.type == 2 ? F_RUNENDS : F_FILLSAFTER);
    f.nth = f.type == 1 ? 1 + static_cast<int>(f.rng() % 2) : 1 + static_cast<int>(f.rng() % 3);
    f.target.clear();
    f.killAt = 1 + static_cast<int>(f.rng() % 2);
    f.opens = 0;
    f.idle = 0;
    f.openedIn = 0;
    f.states.clear();
    f.states.push_back(afterNow(snapshot()));
    const std::string nth = f.nth == 1 ? "first" : f.nth == 2 ? "second" : "third";
    const std::string what = f.type == 0 ? "the disk fills after " + std::to_string(f.room) + " more bytes"
                             : f.type == 3 ? "the disk fills just after the flow's " + nth +
                                                 " file step (a file of an edit written, or its commit), with room for " +
                                                 std::to_string(f.room) + " more bytes"
                             : f.type == 1 ? "the " + nth + " file the edits open cannot be opened, nor later"
                                           : "the run ends at the open of the file " + std::to_string(f.killAt) +
                                                 " of an edit after its first";
    history.push_back("fault: " + what + " for " + std::to_string(f.faultedLeft) + " flow(s), then " +
                      std::to_string(f.cleanLeft) + " with working writes");
  }

  // A file of an edit, as the program writes it: a new version (a table's, the commit record's)
  // or the stop-time file its records are appended to; not the marks.
  static bool editFile(const std::string& path) { return path.ends_with(vm::WC_TEMP) || namesFile(path, "stop_times.bin"); }

  // The disk that fills at a fault: a write cut by it changed the folder.
  void fillDisk(std::int64_t room) {
    vm::fio::SETDISKROOM(room, [this, room] {
      Faults& f = faults;
      if (f.type == 0) {
        if (f.stillFull) acted(F_STILLFULL);
        else if (room > 0) acted(F_DISKFILLS);
        return;
      }
      acted(F_FILLSAFTER);
      if (!f.inEdit || vm::WCEDITCOUNT() != f.filledIn) return;
      acted(F_FILLSINEDIT);
      if (f.inAddTrip && !namesFile(f.writing, std::string(vm::WC_COMMITFILE) + vm::WC_TEMP)) acted(F_FILLSINADDTRIP);
    });
  }

  void installFault() {
    Faults& f = faults;
    f.installed = true;
    if (f.type == 0) {
      fillDisk(f.room);
      return;
    }
    if (f.type == 3) {
      f.steps = 0;
      f.filled = f.inEdit = f.inAddTrip = false;
      vm::fio::SETFAULTHOOK([this](vm::fio::Step step, const std::string& path) -> bool {
        Faults& f = faults;
        if (step == vm::fio::Step::Write) f.writing = path;
        const bool fileStep = (step == vm::fio::Step::Close && editFile(path)) ||
                              (step == vm::fio::Step::Rename && namesFile(path, vm::WC_COMMITFILE));
        if (f.filled || !fileStep || ++f.steps != f.nth) return false;
        f.filled = true;
        f.filledIn = vm::WCEDITCOUNT();
        f.inEdit = step == vm::fio::Step::Close;
        f.inAddTrip = f.inEdit && flowName == "Add Trip";
        if (f.inEdit) played(F_FILLSINEDIT);
        if (f.inAddTrip) played(F_FILLSINADDTRIP);
        fillDisk(f.room);
        return false;
      });
      return;
    }
    vm::fio::SETFAULTHOOK([this](vm::fio::Step step, const std::string& path) -> bool {
      Faults& f = faults;
      // The opens of an edit's files: new versions, the stop-time file appended to, the commit
      // record's new version (not the marks).
      if (step != vm::fio::Step::Open || !editFile(path)) return false;
      if (f.type == 1) {
        if (f.target.empty() && ++f.opens == f.nth) f.target = path.substr(path.find_last_of("/\\") + 1);
        if (f.target.empty() || !namesFile(path, f.target)) return false;
        acted(F_NOTOPENED);
        return true;
      }
      const std::uint64_t edit = vm::WCEDITCOUNT();
      const bool later = edit == f.openedIn;  // a file of the edit after its first
      f.openedIn = edit;
      if (later && ++f.opens >= f.killAt) {
        acted(f.roomAgain ? F_ROOMAGAIN : F_RUNENDS);
        throw Killed{};
      }
      return false;
    });
  }

  void uninstallFault() {
    faults.installed = false;
    vm::fio::SETFAULTHOOK(nullptr);
    vm::fio::SETDISKROOM(-1);
  }

  // Runs `op` with the run ending at its `at`-th file step; true when it ended there. `op` is given
  // what installs the fault, for a run it starts itself.
  static bool runEndsAt(int at, const std::function<void(const std::function<void()>&)>& op) {
    int n = 0;
    auto install = [&] {
      vm::fio::SETFAULTHOOK([&](vm::fio::Step, const std::string&) -> bool {
        if (++n == at) throw Killed{};
        return false;
      });
    };
    install();
    bool ended = false;
    try {
      op(install);
    } catch (const Killed&) {
      ended = true;
    }
    vm::fio::SETFAULTHOOK(nullptr);
    return ended;
  }

  // The end of an episode: the run ends (where the fault did not end it already) and the next
  // restores its working copy. It gives the state after the last flow whose edits the copy holds,
  // which holds every edit of each flow or none, and it names every edit after those. The restore
  // may itself be cut at a step, or the restored run's first write, and the start after it must
  // restore the same state with the same edits named; or that write fails on a disk that stays
  // full, and the episode goes on (where `goOn`: not before a flow that writes files of its own,
  // nor at the session's end).
  void endRunAndCheck(bool goOn = true) {
    uninstallFault();
    Faults& f = faults;
    f.active = false;
    const std::uint64_t begun = vm::WCEDITCOUNT();
    vm::WcCommit c;
    const std::string folder = app::FOLDER + "/";
    const bool committed = vm::mem::GET(folder + vm::WC_COMMITFILE) && vm::READWCCOMMIT(folder, c).empty();
    const std::uint64_t held = committed ? c.edit : 0;
    const Faults::After* expected = nullptr;
    for (std::size_t k = 0; k < f.states.size(); ++k) {
      if (f.states[k].edits <= held) expected = &f.states[k];
      if (k > 0 && f.states[k - 1].edits < held && held < f.states[k].edits)
        throw Failure("4", "the working copy holds edit " + std::to_string(held) + ", part of the edits " +
                               std::to_string(f.states[k - 1].edits + 1) + " to " + std::to_string(f.states[k].edits) +
                               " of flow " + std::to_string(f.states[k].flow) + " (" + f.states[k].name + ")");
    }
    if (!expected) throw Failure("4", "the working copy holds edit " + std::to_string(held) + ", before the faults began");
    history.push_back("the run ends; the next restores its working copy, which holds edit " + std::to_string(held) +
                      " of the " + std::to_string(begun) + " begun");
    const vm::RECNO route = vm::SELROUTENO, trip = selectedTrip();
    std::vector<std::uint64_t> lacking;
    for (std::uint64_t e = held + 1; e <= begun; ++e)
      if (!f.restated.count(e)) lacking.push_back(e);
    std::erase_if(f.restated, [&](std::uint64_t e) { return e <= held; });
    // The restored run goes on from that flow, with the day the session had then.
    const Faults::After state = *expected;
    const int cut = static_cast<int>(f.rng() % 4);
    bool again = false;  // the restore checked next follows a cut one
    if (cut == 0) {
      // A restore runs whole first, to count its steps, on a copy of the crashed folder: it keeps
      // files aside, which the restore cut after it would otherwise find made. The cut restore
      // then runs on the folder as the crash left it, cut at any step, or, one time in two, at a
      // step that changes the folder (most are reads).
      const std::map<std::string, std::string> crashed = app::files();
      int steps = 0;
      std::vector<int> changing;
      restoreAsACrash(state.day, state.picked, [&steps, &changing] {
        vm::fio::SETFAULTHOOK([&steps, &changing](vm::fio::Step step, const std::string&) {
          if (step != vm::fio::Step::Read && step != vm::fio::Step::Open) changing.push_back(steps + 1);
          return ++steps, false;
        });
      });
      vm::fio::SETFAULTHOOK(nullptr);
      app::mount(crashed);
      const int at = f.rng() % 2 == 0 && !changing.empty()
                         ? changing[f.rng() % changing.size()]
                         : 1 + static_cast<int>(f.rng() % static_cast<std::uint64_t>(std::max(steps, 1)));
      boxes.texts.clear();
      const std::map<std::string, std::string> beforeCut = app::copyFiles();
      if (runEndsAt(at, [&](const std::function<void()>& install) { restoreAsACrash(state.day, state.picked, install); })) {
        played(F_RESTORECUT);
        if (app::copyFiles() != beforeCut) acted(F_RESTORECUT);
        again = true;
        history.push_back("the restore ends at its step " + std::to_string(at) + "; the next start restores again");
      }
    }
    restoreAndCheck(state, lacking, again);
    if (cut == 1) {
      const std::map<std::string, std::string> restored = app::copyFiles();
      const int at = 1 + static_cast<int>(f.rng() % 100);
      if (runEndsAt(at, [](const std::function<void()>&) { vm::WCWRITEUNMARKED(); })) {
        played(F_WRITECUT);
        if (app::copyFiles() != restored) acted(F_WRITECUT);
        history.push_back("the restored run's first write ends at its step " + std::to_string(at) +
                          "; the next start restores again");
        restoreAndCheck(state, lacking, true);
      }
    }
    seqRenumbered = state.renumbered;
    seqEither = state.either;
    boxes.texts.clear();
    boxes.answers.clear();
    log.lines.clear();
    inserted = 0;
    lastKind = -1;
    if (cut == 2 && goOn) {
      // The disk is still full: the restored run's first write fails, and the flows after it write
      // on the same disk until the run ends. The restored copy stays the copy of record.
      played(F_STILLFULL);
      f.active = true;
      f.stillFull = true;
      f.type = 0;
      f.room = f.rng() % 2 == 0 ? 0 : static_cast<std::int64_t>(f.rng() % 4000);
      f.faultedLeft = 1 + static_cast<int>(f.rng() % 3);
      f.cleanLeft = f.rng() % 3 == 0 ? 1 : 0;
      f.idle = 0;
      f.states.clear();
      f.states.push_back(afterNow(snapshot()));
      f.states.back().edits = held;  // the restored copy holds this state
      installFault();
      vm::WCWRITEUNMARKED();
      uninstallFault();
      f.restated.insert(vm::WCEDITCOUNT());
      f.states.push_back(afterNow(snapshot()));
      // Or the disk has room again after that write, and the run ends in the next edit, after its
      // first file: a restore then finds new versions beside the set the restore before kept.
      if (f.later() % 3 != 0) {
        history.push_back("the disk is still full for the restored run's first write (room for " + std::to_string(f.room) +
                          " bytes) and " + std::to_string(f.faultedLeft) + " flow(s) after it, then " +
                          std::to_string(f.cleanLeft) + " with working writes");
      } else {
        played(F_ROOMAGAIN);
        f.stillFull = false;
        f.roomAgain = true;
        f.type = 2;
        f.killAt = 1 + static_cast<int>(f.later() % 2);
        f.opens = 0;
        f.openedIn = 0;
        f.faultedLeft = 1;
        f.cleanLeft = 0;
        history.push_back("the disk is still full for the restored run's first write, then has room again; the run ends "
                          "at the open of the file " + std::to_string(f.killAt) + " of the next edit after its first");
      }
      boxes.texts.clear();
      boxes.answers.clear();
    } else {
      vm::WCWRITEUNMARKED();  // the working copy, as the restored run's first paint writes it
      f.states.clear();
    }
    reselect(route, trip);
  }

  // A restore as a crash would give it, checked: the state `state` (after the last flow whose edits
  // the copy holds), exactly the edits `lacking` named and a box that names them, and every file
  // the box says was kept aside, where it says. `again`: it follows a restore or a first write
  // that was cut.
  void restoreAndCheck(const Faults::After& state, const std::vector<std::uint64_t>& lacking, bool again) {
    std::vector<vm::WcMark> marks = vm::WCMARKS(app::FOLDER);
    const std::map<std::string, std::string> crashed = app::copyFiles();  // the files as the restore finds them
    // The new versions of the copy's files that lie in the folder (an edit left out never renamed
    // its own into place), by the run and edit that wrote them.
    for (const auto& [name, bytes] : crashed) {
      std::uint64_t mark = 0, edit = 0;
      if (name.ends_with(vm::WC_TEMP) && vm::WCVERSIONOF(app::FOLDER + "/" + name, name, mark, edit) > 0)
        versions[{mark, edit}].emplace(name, bytes);
    }
    vm::WcCommit record;
    const bool ofRun = vm::READWCCOMMIT(app::FOLDER + "/", record).empty();
    boxes.texts.clear();
    restoreAsACrash(state.day, state.picked);
    auto listed = [](const std::vector<std::uint64_t>& v) {
      std::string t;
      for (std::uint64_t e : v) t += (t.empty() ? "" : ",") + std::to_string(e);
      return "{" + t + "}";
    };
    if (vm::RESTORELEFTOUTEDITS() != lacking) {
      throw Failure("4", "the restore named the edits " + listed(vm::RESTORELEFTOUTEDITS()) + " as left out, where the copy lacks " +
                             listed(lacking));
    }
    bool told = lacking.empty();
    for (const std::string& b : boxes.texts) told = told || b.find(" lack") != std::string::npos;
    if (!told) throw Failure("4", "no box named the edits the restore left out: " + listed(lacking));
    ran(C_NAMED, !lacking.empty());
    if (std::string d = restoredDiffers(masked(state.state)); !d.empty())
      throw Failure("4", "the restored working copy differs from the state after the last flow whose edits it holds: " + d);
    ran(C_EPISODE, true);
    if (again) ran(C_AGAIN, true);
    // The files kept aside: the copy's commit record and the marks of every edit named, as they
    // were before they were told, under the ending the box gives, but for those it says were not.
    // Each file of the set, but for those, is held to the bytes it has now until the next restore.
    for (const std::string& b : boxes.texts) {
      // The folder as the program names it, joined to what follows with '/' or '\'.
      const std::string said = " Its files are kept in " + app::FOLDER, with = " with the ending .";
      std::size_t at = b.find(said);
      if (at == std::string::npos) continue;
      at += said.size();
      if (at < b.size() && (b[at] == '/' || b[at] == '\\')) ++at;
      if (b.compare(at, with.size(), with) != 0) throw Failure("4", "the restore's box names no ending the files are kept with: " + b);
      const std::string ending = b.substr(at + with.size() - 1, 4);
      const std::size_t except = b.find(", except ", at);
      const std::string left = except == std::string::npos ? "" : b.substr(except);
      auto notKept = [&](const std::string& name) {
        return left.find(" " + name + ",") != std::string::npos || left.find(" " + name + " ") != std::string::npos;
      };
      auto kept = [&](std::string name) {
        if (name.ends_with(vm::WC_TOLD)) name.resize(name.size() - std::strlen(vm::WC_TOLD));
        if (!notKept(name) && !vm::mem::GET(app::FOLDER + "/" + name + ending))
          throw Failure("4", "the restore's box says the copy's files are kept with the ending " + ending + ", but " + name +
                                 ending + " is not there");
      };
      kept(vm::WC_COMMITFILE);
      for (const vm::WcMark& m : marks)
        if (std::find(lacking.begin(), lacking.end(), m.edit) != lacking.end()) kept(m.name);
      for (const auto& [name, bytes] : app::files())
        if (name.ends_with(ending) && !notKept(name.substr(0, name.size() - ending.size()))) keptBytes[name] = bytes;
      // New versions kept under a second ending: as they are now (the bytes each held as the restore
      // found it), or as the edits left out wrote them (kept by a restore before).
      for (std::size_t andAt = b.find(", and ", at); andAt != std::string::npos; andAt = b.find(", and ", andAt + 6)) {
        const std::size_t withAt = b.find(with, andAt);
        if (withAt == std::string::npos) break;
        std::string list = b.substr(andAt + 6, withAt - andAt - 6);
        const bool now = list.ends_with(" now");
        if (list.rfind(" as ") == std::string::npos) throw Failure("4", "the restore's box names no files it keeps: " + b);
        list.resize(list.rfind(" as "));
        const std::string second = b.substr(withAt + with.size() - 1, 4);
        for (std::size_t from = 0; from < list.size();) {
          std::size_t end = std::min(list.find(", ", from), list.find(" and ", from));
          if (end == std::string::npos) end = list.size();
          const std::string name = list.substr(from, end - from);
          from = end + (end < list.size() && list[end] == ',' ? 2 : 5);
          const std::string* bytes = vm::mem::GET(app::FOLDER + "/" + name + second);
          if (!bytes)
            throw Failure("4", "the restore's box says " + name + " is kept with the ending " + second + ", but " + name +
                                   second + " is not there");
          const auto was = crashed.find(name);
          if (now && (was == crashed.end() || was->second != *bytes))
            throw Failure("4", "the restore's box says " + name + " is kept as it is now with the ending " + second +
                                   ", but " + name + second + " does not hold the bytes " + name +
                                   " held as the restore found it");
          keptBytes[name + second] = *bytes;
          ran(C_KEPTASNOW, now);
        }
      }
    }
    // Every edit the box names as left out is in a set it names: each version that edit wrote (as
    // this restore or one before found it in the folder) is held with its bytes under an ending the
    // box gives, or the box says that the file could not be kept.
    std::string box;
    for (const std::string& b : boxes.texts)
      if (b.find(" lack") != std::string::npos) box += b;
    for (const auto& [key, files] : versions) {
      const auto& [mark, edit] = key;
      if ((ofRun && mark != record.runMark) ||
          std::find(lacking.begin(), lacking.end(), edit) == lacking.end())
        continue;
      for (const auto& [name, bytes] : files) {
        bool held = box.find(" Its files could not be kept aside.") != std::string::npos ||
                    (box.find(name) != std::string::npos && box.find("could not be kept") != std::string::npos);
        const std::string with = " with the ending .";
        for (std::size_t at = box.find(with); at != std::string::npos && !held; at = box.find(with, at + 1)) {
          const std::string* kept = vm::mem::GET(app::FOLDER + "/" + name + box.substr(at + with.size() - 1, 4));
          held = kept && *kept == bytes;
        }
        if (!held)
          throw Failure("4", "the restore's box names edit " + std::to_string(edit) + " as left out, but no set it names "
                                 "holds " + name + " as that edit wrote it: " + box);
        ran(C_LOSTKEPT, true);
      }
    }
  }
  // The versions of the copy's files that restores found, by the run mark and the edit that wrote
  // them, each file with its bytes.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::map<std::string, std::string>> versions;

  // Check 4, the sets kept aside: each file a restore's box said was kept holds the bytes it was
  // kept with until the folder is next loaded from the feed: a later restore, also one that keeps
  // the same set again, changes none, and the restored run writes nothing into the file a kept name
  // is a second name of (its first write writes each file anew). `until`: a reopen follows.
  std::map<std::string, std::string> keptBytes;  // each kept file of the set, with its bytes
  void checkKept(bool until = false) {
    if (!keptBytes.empty()) played(C_KEPTASIDE);
    for (const auto& [name, bytes] : keptBytes) {
      const std::string* now = vm::mem::GET(app::FOLDER + "/" + name);
      if (!now) throw Failure("4", name + ", which the restore's box said was kept aside, is gone");
      if (*now != bytes)
        throw Failure("4", name + ", which the restore's box said was kept aside, no longer holds the " + std::to_string(bytes.size()) +
                               " bytes it was kept with (it holds " + std::to_string(now->size()) + " bytes, from byte " +
                               std::to_string(std::mismatch(bytes.begin(), bytes.end(), now->begin(), now->end()).first - bytes.begin()) +
                               " on otherwise)");
      acted(C_KEPTASIDE);
    }
    if (until) keptBytes.clear();
  }

  // Check 3 at the session's end: every stored time (stop times' arrival and departure, frequencies'
  // start, end and headway) is held bit for bit as a save and a reopen hold it, so that memory,
  // the files and a reopened feed order and show the same times. A time the reopen takes a day
  // later by the load's next-day rule (one kept as entered that runs backwards within the service
  // day) is compared with its saved text read back instead, and so is every time of a feed whose
  // save is refused; a negative time, which no file holds, is left aside.
  void checkTimesAsSaved() {
    // Each live trip's stored times by its id: per live stop time in working order its arrival and
    // departure (not a number where untimed) and its stop, per live frequency in record order its
    // start, end and headway.
    struct Trip {
      std::vector<float> stops, freqs;
      std::vector<std::string> stopIds;
    };
    auto heldTimes = [] {
      std::map<std::string, Trip> out;
      auto live = [](vm::RECNO t) {
        return t >= 1 && t <= vm::NTRIPS && !vm::TRIPS[t].TRIP_DELETED && !vm::ROUTES[vm::TRIPS[t].TRIP_ROUTENO].ROUTE_DELETED;
      };
      std::vector<Trip*> byNo(static_cast<std::size_t>(vm::NTRIPS) + 1, nullptr);
      for (vm::RECNO t = 1; t <= vm::NTRIPS; ++t) {
        if (!live(t)) continue;
        Trip& trip = *(byNo[static_cast<std::size_t>(t)] =
                           &out[trim(vm::FULLVALUE(vm::SIDE_TRIPS, t, vm::TripCol::trip_id, vm::TRIPS[t].trip_id.view(), 100))]);
        for (std::int32_t q = 1; vm::FINDSTOPTM(t, q) >= 1; ++q) {
          const vm::StopTmRec& s = vm::STOPTM[vm::FINDSTOPTM(t, q)];
          if (s.STOPTM_DELETED) continue;
          trip.stops.insert(trip.stops.end(), {s.STOPTM_TIMED ? s.arrival_time : NAN, s.STOPTM_TIMED ? s.departure_time : NAN});
          trip.stopIds.push_back(trim(vm::STOP[s.STOPTM_STOPNO].stop_id.raw()));
        }
      }
      for (vm::RECNO k = 1; k <= vm::NFREQ; ++k) {
        const vm::FreqRec& f = vm::FREQ[k];
        if (f.FREQ_DELETED || !live(f.FREQ_TRIPNO)) continue;
        Trip* trip = byNo[static_cast<std::size_t>(f.FREQ_TRIPNO)];
        if (trip) trip->freqs.insert(trip->freqs.end(), {f.start_time, f.end_time, f.FREQ_HDWYMIN});
      }
      return out;
    };
    // A time as the text a save writes for it reads back.
    auto readBack = [](float v) {
      float m = v;
      return vm::TIME2MIN(vm::TIMEFIELD(v), m) ? m : std::nanf("");
    };
    auto shown = [](float v) {
      char b[64];
      std::uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      std::snprintf(b, sizeof b, "%s as %.9g (0x%08X)", trim(clockText(v)).c_str(), static_cast<double>(v), bits);
      return std::string(b);
    };
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const std::map<std::string, Trip> memory = heldTimes();
    std::map<std::string, Trip> reopened;
    std::map<std::string, std::string> written = saveText();
    checkKept(true);
    if (!written.count("refused")) {
      auto fs = app::files();
      std::erase_if(fs, [](const auto& f) { return f.first.find(".bin") != std::string::npos; });  // the working copy
      fs.erase("popout.csv");
      const vm::save::TableWriter* writers = vm::save::TABLEWRITERS();
      for (int i = 0; i < vm::save::NTABLEWRITERS; ++i) {
        const std::string name = std::string(writers[i].name) + ".txt";
        if (written.count(writers[i].name)) fs[name] = written[writers[i].name];
        else fs.erase(name);
      }
      app::load(fs, ports(), boxes, false);
      reopened = heldTimes();
    }
    played(C_TIMESASSAVED);
    // One stored time against the reopen's at the same place (none where the reopen lacks it).
    auto compare = [&](const auto& what, float m, const float* reopen, bool headway) {
      if (!(m >= 0.0f)) return;
      // The reopen's own time where it holds this one on the same second (a headway as it holds it).
      if (reopen && (headway || vm::TIMESECONDS(*reopen) == vm::TIMESECONDS(m))) {
        if (!same(m, *reopen))
          finding("3", "at the session's end memory holds " + what() + " " + shown(m) + ", a save and reopen hold " + shown(*reopen));
        acted(C_TIMESASSAVED);
        return;
      }
      if (headway) return;
      if (!same(m, readBack(m)))
        finding("3", "at the session's end memory holds " + what() + " " + shown(m) + ", its saved text reads back " + shown(readBack(m)));
      acted(C_TIMESASSAVED);
      if (!reopen) return;
      if (vm::TIMESECONDS(*reopen) != vm::TIMESECONDS(m) + 86400)
        finding("3", "at the session's end memory holds " + what() + " " + shown(m) + ", a save and reopen hold " + shown(*reopen));
      if (!same(*reopen, readBack(*reopen)))
        finding("3", "a reopen at the session's end takes " + what() + " a day later as " + shown(*reopen) + ", its saved text reads back " +
                         shown(readBack(*reopen)));
    };
    static const char* const stopSide[] = {"arrival", "departure"};
    static const char* const freqSide[] = {"start", "end", "headway"};
    for (const auto& held : memory) {
      const std::string& id = held.first;
      const Trip& trip = held.second;
      const auto r = reopened.find(id);
      const Trip* o = r == reopened.end() ? nullptr : &r->second;
      for (std::size_t k = 0; k < trip.stops.size(); ++k)
        compare([&, k] { return "trip " + id + " at stop " + trip.stopIds[k / 2] + " (place " + std::to_string(k / 2 + 1) + ") " +
                                stopSide[k % 2]; },
                trip.stops[k], o && k < o->stops.size() ? &o->stops[k] : nullptr, false);
      for (std::size_t k = 0; k < trip.freqs.size(); ++k)
        compare([&, k] { return "frequency " + std::to_string(k / 3 + 1) + " of trip " + id + " " + freqSide[k % 3]; }, trip.freqs[k],
                o && k < o->freqs.size() ? &o->freqs[k] : nullptr, k % 3 == 2);
    }
  }

  // The run ends; the next restores its working copy (answering Yes to the question), and the
  // session's operating day is put back: the working copy does not keep it, a restore chooses the
  // starting day again from the calendars, and what follows the day is rebuilt as a change of the
  // day does.
  void restoreAsACrash() { restoreAsACrash(vm::OPERATINGDAY, bar.operatingDay()); }
  // `started`: see app::load.
  // The files kept aside before stay held through the restore: a restore that keeps a set again
  // leaves each file of it as it was kept.
  void restoreAsACrash(std::int64_t day, vm::DialogDate picked, const std::function<void()>& started = {}) {
    checkKept();
    app::load(app::files(), ports(), boxes, false, app::FOLDER, started);
    checkKept();
    if (vm::OPERATINGDAY != day) {
      bar.setOperatingDay(picked.year, picked.month, picked.day);
      vm::OPERATINGDAY = day;
      vm::UPDATESERVICE();
      vm::BUILDTRIPGROUPS();
      vm::LOADROUTEOPTIONS();
    }
  }
  // "" when the restored tables are `memory` (masked); presence flags that a save raised ahead of
  // the copy may be lower.
  std::string restoredDiffers(const State& memory) {
    State restored = masked(snapshot());
    if (flagsAheadOfCopy)
      for (int t = 0; t < vm::WC_SERVICES; ++t) {
        const auto& fm = memory.flags[static_cast<std::size_t>(t)];
        const auto& fr = restored.flags[static_cast<std::size_t>(t)];
        bool lower = fm != fr;
        for (std::size_t i = 0; i < fm.size() && lower; ++i)
          lower = fm[i] == fr[i] || (presenceFlag(t, i) && fm[i] == 1 && fr[i] == 0);
        if (lower) restored.headers[static_cast<std::size_t>(t)] = memory.headers[static_cast<std::size_t>(t)];
      }
    return firstDiff(memory, restored);
  }

  // Check 4: a restore of the working copy as a crash would gives the same tables, and its full
  // rebuild of the indexes gives the same orders, groups and lists; and, after a change of stop
  // times (where the order a restore rebuilds counts), a save after it writes what a save before
  // it writes. The session goes on from it.
  void checkRestore(const State& after, bool stopTimesChanged) {
    State memory = masked(after);
    std::string index = indexImage();
    const bool texts = stopTimesChanged && !flagsAheadOfCopy;
    const auto saved = !texts ? std::map<std::string, std::string>{} : saveText();
    const auto unsaved = vm::UNSAVEDEDITS;
    restoreAsACrash();
    vm::UNSAVEDEDITS = unsaved;  // the same run goes on: its edits are as unsaved as before
    std::string d = restoredDiffers(memory);
    if (!d.empty()) throw Failure("4", "the restored working copy differs from memory: " + d);
    std::string rebuilt = indexImage();
    if (rebuilt != index) {
      std::size_t at = 0;
      while (at < index.size() && at < rebuilt.size() && index[at] == rebuilt[at]) ++at;
      std::size_t line = index.rfind('\n', at);
      line = line == std::string::npos ? 0 : line + 1;
      throw Failure("4", "an index differs from a full rebuild: kept \"" + index.substr(line, index.find('\n', at) - line) +
                             "\", rebuilt \"" + rebuilt.substr(line, rebuilt.find('\n', at) - line) + "\"");
    }
    ran(C_RESTORE, true);
    // (No save texts where no stop time changed, nor after a save kept open: a column it raised
    // may be written before the restore and not after.)
    if (!texts) return;
    const auto restoredText = saveText();
    for (const auto& [file, text] : saved) {
      auto other = restoredText.find(file);
      if (other != restoredText.end() && other->second == text) continue;
      if (other == restoredText.end())
        throw Failure("4", "a save after the restore writes no " + file + (file == "refused" ? " (a save before it was refused: " + text + ")" : ""));
      const auto x = csvRecords(text), y = csvRecords(other->second);
      std::size_t r = 0;
      while (r < x.size() && r < y.size() && x[r] == y[r]) ++r;
      auto rec = [](const std::vector<std::string>& v, std::size_t k) { return k < v.size() ? trim(v[k].substr(0, v[k].find_last_not_of("\r\n") + 1)) : std::string("(none)"); };
      throw Failure("4", "a save after the restore writes " + file + " otherwise than a save before it: record " + std::to_string(r + 1) + " \"" +
                             rec(x, r) + "\" before, \"" + rec(y, r) + "\" after");
    }
    for (const auto& [file, text] : restoredText)
      if (!saved.count(file)) throw Failure("4", "a save after the restore writes " + file + ", which a save before it did not");
    ran(C_RESTORESAVE, !saved.empty());
  }

  // The box of a write of the working copy that failed.
  static bool writeFailureBox(const std::string& b) {
    return b.find("Could not write output GTFS binary backup file") != std::string::npos ||
           b.find("Could not create output GTFS binary backup file") != std::string::npos;
  }

  // Check 5, the boxes: every box the flow showed is one it may show.
  void checkBoxes() {
    played(C_BOXES);
    for (const auto& b : boxes.texts) {
      // A write of the working copy that a fault made fail says so.
      if (faults.installed && writeFailureBox(b)) continue;
      bool known = false;
      for (const ExpectedBoxes& e : EXPECTEDBOXES)
        for (const char* f : e.flows)
          if (flowName == f)
            for (const char* t : e.texts)
              if (b.find(t) != std::string::npos) known = true;
      if (known) continue;
      std::string why;
      // A refused Pop In names its errors at the end of the report: the finding carries them.
      if (b.find("errors found in pop in file") != std::string::npos)
        if (const std::string* r = vm::mem::GET(std::string(vm::TRIM(vm::REPORTFILENAME.view())))) {
          std::size_t at = r->rfind("Pop Out error summary");
          if (at == std::string::npos) continue;
          std::istringstream lines(r->substr(at));
          std::string line;
          std::getline(lines, line);
          // A trip longer than a pop file shows is refused even untouched: read in, the stop
          // times the file cannot show would be dropped.
          bool tooLong = true;
          int errors = 0;
          while (std::getline(lines, line))
            if (line.erase(line.find_last_not_of("\r") + 1), !trim(line).empty()) {
              ++errors;
              tooLong = tooLong && line.rfind("ERROR, trip has more stop times than a pop out file can show", 0) == 0;
            }
          if (tooLong && errors > 0 && flowName == "Pop Out, Pop In untouched") continue;
          why = "; the report: " + r->substr(at, 400);
          std::replace(why.begin(), why.end(), '\n', '|');
        }
      throw Failure("5", "a message box the flow did not expect: \"" + b + "\"" + why);
    }
    if (!boxes.texts.empty()) acted(C_BOXES);
  }

  // Check 5, the other way: a flow whose last edit the working copy does not take (a write of it
  // failed) showed the box of that failure, at the edit, whichever file failed.
  void checkFailureTold() {
    vm::WcCommit c;
    const std::string folder = app::FOLDER + "/";
    const bool taken = vm::mem::GET(folder + vm::WC_COMMITFILE) && vm::READWCCOMMIT(folder, c).empty() &&
                       c.edit == vm::WCEDITCOUNT();
    ran(C_FAILBOX, !taken);
    if (taken) return;
    if (std::any_of(boxes.texts.begin(), boxes.texts.end(), writeFailureBox)) return;
    throw Failure("5", "the working copy does not hold edit " + std::to_string(vm::WCEDITCOUNT()) +
                           " of the flow (it holds edit " + std::to_string(c.edit) + "), yet no box said that its write failed");
  }

  // The known fault a finding (its report) is, with its first line; "" when none.
  std::string knownFault(const std::string& failure) const {
    const Suppression* s = known(failure);
    return s ? std::string(s->reason) + " [" + failure.substr(0, failure.find('\n')) + "]" : "";
  }
  const Suppression* known(const std::string& failure) const {
    const std::string first = failure.substr(0, failure.find('\n'));
    for (const Suppression& s : KNOWN)
      if (flowName.find(s.flow) != std::string::npos && first.find(s.pattern) != std::string::npos) return &s;
    return nullptr;
  }

  // A finding where the flow can go on: a known fault that leaves the session in the model is
  // noted (once per session) and the flow goes on; any other ends the session.
  std::string noted;
  void note(const Suppression& s, const std::string& failure) {
    if (noted.find(s.reason) == std::string::npos)
      noted += (noted.empty() ? "" : "; ") + std::string(s.reason) + " [" + failure.substr(0, failure.find('\n')) + "]";
  }
  void finding(const std::string& check, const std::string& what) {
    const std::string failure = report(check, what);
    const Suppression* s = known(failure);
    if (!s || !s->goesOn) throw Failure(check, what);
    note(*s, failure);
  }

  std::string report(const std::string& check, const std::string& what) {
    // The finding on one line: a line break of a value it quotes written \r or \n.
    std::string line;
    for (char c : what) line += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    std::ostringstream o;
    o << "check " << check << " failed after flow " << history.size() << " (" << flowName << "): " << line << "\nflows:\n";
    for (std::size_t k = 0; k < history.size(); ++k) o << "  " << (k + 1) << ". " << history[k] << '\n';
    return o.str();
  }

  Result play(const std::uint8_t* data, std::size_t size, int maxFlows, bool withFaults) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (std::size_t k = 0; k < size; ++k) h = (h ^ data[k]) * 0x100000001B3ULL;
    faults.rng.seed(static_cast<std::uint32_t>(h ^ (h >> 32)));
    faults.later.seed(static_cast<std::uint32_t>((h >> 16) ^ 0x5EED));
    faults.others.seed(static_cast<std::uint32_t>((h >> 24) ^ 0x5A7E));
    slips.seed(static_cast<std::uint32_t>((h >> 8) ^ 0x5119));
    faults.on = withFaults && h % 4 != 0;
    Result res;
    bytes = {data, size, 0};
    dialogs.bytes = &bytes;
    dialogs.log = &log;
    boxes.bytes = &bytes;
    boxes.log = &log;
    boxes.seen = [this](const std::string& text) {
      checkRefusal(text);
      checkDelayQuestion(text);
    };
    dialogs.stopTimeTyping = [this](View& v, vm::DialogLogic& logic, std::string& line) { typeAtSeams(v, logic, line); };
    dialogs.slipTyping = [this](int id, View& v, vm::DialogLogic& logic, std::string& line) { slipDialog(id, v, logic, line); };
    std::map<std::string, std::string> feed;
    // The sample feed half of the time; else the generated one, in one of four with its two long
    // trips (1,500 and 1,499 stops in one group), which make every flow slower.
    const int which = bytes.next() % 4;
    const bool generated = which % 2 == 1, longTrips = which == 3;
    if (generated) {
      for (const auto& [n, c] : GENERATEDFEED(longTrips)) feed[n] = c;
    } else {
      static std::map<std::string, std::string> sample = [] {
        std::map<std::string, std::string> s;
        for (const auto& e : std::filesystem::directory_iterator(VELOMARK_SAMPLES)) {
          if (e.path().extension() != ".txt") continue;
          std::ifstream in(e.path(), std::ios::binary);
          std::ostringstream ss;
          ss << in.rdbuf();
          s[e.path().filename().string()] = ss.str();
        }
        return s;
      }();
      feed = sample;
    }
    std::string check;
    try {
      static std::map<int, Image> images;  // the loaded image of each fixture feed, for the process
      const int feedNo = generated ? 1 + longTrips : 0;
      auto im = images.find(feedNo);
      if (im == images.end()) {
        app::load(feed, ports(), boxes);
        std::vector<std::string> loadFindings = checkLoadedTimes(feed);
        Image taken = takeImage();
        taken.loadFindings = std::move(loadFindings);
        State loaded = snapshot();
        std::string loadedText = imageCheckText();
        putImage(taken, ports());
        std::string d = firstDiff(loaded, snapshot());
        if (d.empty() && imageCheckText() != loadedText) d = "the indexes, lists or values";
        if (!d.empty()) taken.failure = "the loaded image restores otherwise than the load: " + d;
        im = images.emplace(feedNo, std::move(taken)).first;
      } else {
        putImage(im->second, ports());
      }
      if (!im->second.failure.empty()) throw Failure("image", im->second.failure);
      feedText = feed;
      history.push_back(std::string("load the ") + (longTrips ? "generated feed with the long trips" : generated ? "generated feed" : "sample feed"));
      savedFeed = filesFeed({}), savedIds = {}, savedBackwards.clear();
      // The load's own finding: a known fault is noted and the session goes on from what the load
      // gave (every later check compares with memory); any other ends it.
      flowName = "load";
      for (const std::string& f : im->second.loadFindings) finding("3", f);
      while (!bytes.done() && res.flows < maxFlows) {
        log.lines.clear();
        dialogs.closedWith.clear();
        dialogs.changedBoxes.clear();
        pointed = false;
        dialogs.cancels = dialogs.oks = dialogs.stopTimeOks = 0;
        boxes.texts.clear();
        boxes.answers.clear();
        slipped = false;
        // After a stop-time flow, often another on the same trip: adds, deletes and edits inside
        // one trip in a row (most often an add, then a delete, then an edit), each restored from
        // the working copy as a crash would be.
        const bool again = lastKind >= 1 && lastKind <= 3 && bytes.chance(60);
        if (!again && bytes.chance(30)) selectSome();
        const int next = lastKind == 1 ? 3 : lastKind == 3 ? 2 : 1;
        const int kind = again ? (bytes.chance(50) ? next : 1 + bytes.pick(3)) : bytes.pick(28);
        // Faults of the working copy's writes: Save, Close and Restructure write files of their
        // own, and an episode's run ends before them.
        const bool writesFiles = kind == 16 || kind == 24 || kind == 25;
        if (faults.active && writesFiles) endRunAndCheck(false);
        if (faults.on && !faults.active && !writesFiles && faults.rng() % 100 < 15) startEpisode();
        if (faults.active && faults.faultedLeft > 0) installFault();
        State before = snapshot();
        aimSide = again && kind == 3 ? -1 : again && kind == 2 && lastKind == 3 ? 1 : 0;
        if (!again) inserted = 0;
        lastKind = kind;
        reopened = false;
        flowName.clear();
        std::string sel = " [route " + (vm::SELROUTENO ? trim(vm::ROUTES[vm::SELROUTENO].route_id.raw()) : std::string("-")) +
                          ", trip " + (selectedTrip() ? trim(vm::TRIPS[selectedTrip()].trip_id.raw()) : std::string("-")) + "]";
        Scope sc;
        try {
          sc = flow(kind);
        } catch (const Failure&) {
          std::string entry = flowName + sel;
          for (const auto& l : log.lines) entry += "\n       " + l;
          history.push_back(entry);
          throw;
        } catch (const vm::RunError& e) {
          history.push_back(flowName + sel);
          throw Failure("5", std::string("run-time error: ") + e.what());
        } catch (const Killed&) {
          // The run ends at the fault, in the middle of the flow's writes.
          ++res.flows;
          std::string entry = flowName + sel + ": the run ends while it writes the working copy";
          for (const auto& l : log.lines) entry += "\n       " + l;
          history.push_back(entry);
          endRunAndCheck();
          continue;
        } catch (const vm::RunEnd& e) {
          history.push_back(flowName + sel);
          throw Failure("5", std::string("the run ended: ") + e.what() + (vm::NERRMESS > 0 ? ": " + vm::ERRMESS[1].str() + (vm::NERRMESS > 1 ? vm::ERRMESS[2].str() : std::string()) : std::string()));
        }
        ++res.flows;
        std::string entry = flowName + sel;
        for (const auto& l : log.lines) entry += "\n       " + l;
        history.push_back(entry);
        if (!refusalFinding.empty()) throw Failure("1", refusalFinding);
        if (!delayFinding.empty()) throw Failure("1", delayFinding);
        // A flow the user cancelled at its first dialog changes nothing.
        if (!dialogs.closedWith.empty() && dialogs.cancels > 0 && dialogs.oks == 0 && flowName != "Save") sc = Scope{};
        for (std::size_t k = 0; k < boxes.texts.size(); ++k)
          // A time kept as entered, or one taken as the next day whose typed arrival still comes
          // before the departure above it, a day later: the user was asked and said Yes.
          if ((boxes.texts[k].find("kept as entered") != std::string::npos ||
               boxes.texts[k].find("will be taken as the next day") != std::string::npos) &&
              boxes.answers[k] == vm::MsgAnswer::Yes)
            sc.keptAsEntered = true;
        if (std::getenv("SESSION_BOXLOG"))  // a survey of the boxes the flows show, one line each
          for (const auto& b : boxes.texts) std::fprintf(stderr, "BOX\t%s\t%s\n", flowName.c_str(), b.c_str());
        checkBoxes();
        checkKept();
        if (flowName == "Save" || reopened) continue;  // check 3 ran; the session goes on from the files
        // A number box of an edit dialog that the user left as shown keeps the stored value with
        // all its digits; a position may change by pointing.
        auto keptBox = [&](int table, int box, const char* field) {
          if (!sc.tables.count(table) || dialogs.changedBoxes.count(box)) return;
          if (std::string(field).find("itude") != std::string::npos || std::string(field).rfind("stop_l", 0) == 0)
            if (pointed) return;
          sc.tables[table].never.insert(field);
        };
        if (flowName == "Edit Stop") {
          keptBox(T_STOPS, IDC_STOP_LAT, "stop_lat");
          keptBox(T_STOPS, IDC_STOP_LON, "stop_lon");
        } else if (flowName == "Edit PNR") {
          keptBox(T_PNR, IDC_PNR_LAT, "latitude");
          keptBox(T_PNR, IDC_PNR_LON, "longitude");
          keptBox(T_PNR, IDC_PNR_COST, "PNRcost");
        } else if (flowName == "Edit Transfer") {
          keptBox(T_XFER, IDC_XFER_TIME, "min_transfer_time");
        }
        State after = snapshot();
        checkUnchanged(before, after, sc);
        ran(C_UNCHANGED, true);
        if (sc.renumbers) ran(C_RENUMBERED, checkRenumbered(before, after));
        ran(C_TRIPLENGTHS, checkTripLengths(before, after));
        ran(C_TIMES, checkTimes(before, after, sc.keptAsEntered));
        checkDayMoves(before, after);
        if (kind == 15 || kind == 27) checkPopInTimes(before, after);
        ran(C_WHOLEBUILD, checkWholeBuild());
        modelSequences(kind, before, after);
        if (kind == 1)
          for (std::size_t k = before.records[T_STOPTM].size(); k < after.records[T_STOPTM].size(); ++k)
            if (as<vm::StopTmRec>(after.records[T_STOPTM][k]).STOPTM_TRIPNO == selectedTrip()) inserted = static_cast<vm::RECNO>(k + 1);
        if (faults.active) {
          // Within an episode the run goes on; its end restores and checks the copy.
          // A flow counts in the episode where it wrote (an edit began); the fault waits for one
          // that writes, for a few flows.
          const bool faulted = faults.installed;
          uninstallFault();
          const bool wrote = vm::WCEDITCOUNT() != faults.states.back().edits;
          if (faulted && wrote) checkFailureTold();
          // An edit made where a file of the copy cannot be opened meets that file.
          if (faulted && faults.type == 1 && wrote && !actedSince[F_NOTOPENED])
            throw Failure("4", "the flow began an edit, yet no open of a file of the copy failed where the fault holds one that cannot be opened");
          faults.states.push_back(afterNow(after));
          if (faults.faultedLeft > 0 && (wrote || ++faults.idle > 4)) --faults.faultedLeft;
          else if (faults.faultedLeft == 0 && faults.cleanLeft > 0) --faults.cleanLeft;
          if (faults.faultedLeft == 0 && faults.cleanLeft == 0) endRunAndCheck();
          continue;
        }
        // A flow that changed nothing wrote nothing to the working copy: no restore to check.
        if (!(after.records == before.records) || after.headers != before.headers) {
          const vm::RECNO route = vm::SELROUTENO, trip = selectedTrip();
          checkRestore(after, !(after.records[T_STOPTM] == before.records[T_STOPTM]));
          reselect(route, trip);  // the restore starts with nothing selected: the user selects them again
        }
      }
      flowName = "the session's end";
      if (faults.active) endRunAndCheck(false);  // an episode under way ends with the session
      checkTimesAsSaved();
    } catch (const Failure& f) {
      res.failure = report(f.check, f.what());
    } catch (const vm::RunError& e) {
      res.failure = report("5", std::string("run-time error: ") + e.what());
    } catch (const vm::RunEnd& e) {
      res.failure = report("5", std::string("the run ended: ") + e.what() + (vm::NERRMESS > 0 ? ": " + vm::ERRMESS[1].str() + (vm::NERRMESS > 1 ? vm::ERRMESS[2].str() : std::string()) : std::string()));
    } catch (const std::exception& e) {
      res.failure = report("5", std::string("uncaught exception: ") + e.what());
    }
    if (!res.failure.empty()) {
      res.suppressed = knownFault(res.failure);
      if (!res.suppressed.empty()) res.failure.clear();
    }
    res.noted = noted;
    vm::CLOSEALLUNITS();
    vm::RESETPORTS();
    vm::RESETALL();
    return res;
  }
};

}  // namespace

Result PLAY(const std::uint8_t* data, std::size_t size, int maxFlows, bool faults) {
  Player p;
  Result r = p.play(data, size, maxFlows, faults);
  r.counts = p.counts;
  return r;
}

const std::vector<std::string>& COUNTED() {
  static const std::vector<std::string> names(std::begin(COUNTEDNAMES), std::end(COUNTEDNAMES));
  return names;
}

std::vector<std::uint8_t> SEEDEDSESSION(std::uint32_t seed, int flows) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> b(static_cast<std::size_t>(1 + flows * 24));
  for (auto& x : b) x = static_cast<std::uint8_t>(rng() >> 24);
  b[0] = static_cast<std::uint8_t>(seed);
  return b;
}

const std::vector<std::pair<std::string, std::string>>& GENERATEDFEED(bool longTrips) {
  static std::map<bool, std::vector<std::pair<std::string, std::string>>> feeds;
  if (auto it = feeds.find(longTrips); it != feeds.end()) return it->second;
  return feeds[longTrips] = [longTrips] {
    auto hms = [](int sec) {
      char b[16];
      std::snprintf(b, sizeof b, "%02d:%02d:%02d", sec / 3600, sec / 60 % 60, sec % 60);
      return std::string(b);
    };
    std::vector<std::pair<std::string, std::string>> f;
    f.push_back({"agency.txt",
                 "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone,x_agency_note\n"
                 "G,Generated Transit,http://g.example,America/Chicago,,,first\n"});
    f.push_back({"calendar.txt",
                 "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                 "WK,1,1,1,1,1,0,0,20260101,20271231\nSA,0,0,0,0,0,1,0,20260101,20271231\n"});
    f.push_back({"calendar_dates.txt", "service_id,date,exception_type\nWK,20261225,2\nSA,20261224,1\n"});
    // Values at the seams of the CSV files: names and extra values with a line break (CRLF and
    // LF) or written "x" tail (a quoted start and a tail), in fixed fields, platform_code and the
    // extra columns, on stops and routes that Pop Out and the restructure write out.
    f.push_back({"routes.txt",
                 "route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_color,x_route_note\n"
                 "LOOP,G,1,\"Main\nLine\",,3,FF0000,a\nTEN,G,2,Tens,\"x\" tail,3,,b\nZERO,G,3,Zero based,,3,,\"n\" tail\n"
                 "NIGHT,G,4,Night,,3,,\nFREQ,G,6,Frequent,,3,,\nGRP,G,7,\"Group\r\nLine\",,3,,\nOOO,G,8,Out of order,,3,,\n"
                 "LATE,G,9,Late,,3,,\nBIG,G,10,Big numbers,,3,,\nUNT,G,11,\"\"\"U\"\" Untimed\",,3,,\nMID,G,12,Midnight,,3,,\n"
                 "SEC,G,13,Seconds,,3,,\n" + std::string(longTrips ? "LONG,G,5,Long,,2,,\n" : "")});
    std::string stops = "stop_id,stop_name,stop_lat,stop_lon,stop_code,zone_id,platform_code,x_stop_note\n";
    const char* small[] = {"A", "B", "C", "D", "E"};
    const char* names[] = {"Stop A", "\"Two\r\nLines\"", "\"Main\nSquare\"", "\"Dee\" Street", "Stop E"};
    const char* platforms[] = {"\"1\" north", "", "2", "", ""};
    const char* notes[] = {"nA", "nB", "\"c\" tail", "nD", "\"x\" tail"};
    // Eight decimals, as some feeds give them: a save or a dialog that does not change a position
    // keeps every digit.
    for (int k = 0; k < 5; ++k)
      stops += std::string(small[k]) + "," + names[k] + ",45.0" + std::to_string(k) + "000123,-122.0000045" + std::to_string(k) +
               ",,Z1," + platforms[k] + "," + notes[k] + "\n";
    for (int k = 1; k <= (longTrips ? 1500 : 0); ++k) {
      char b[96];
      std::snprintf(b, sizeof b, "G%04d,Long %d,%.6f,%.6f,,,,\n", k, k, 45.2 + (k / 40) * 0.002, -122.3 + (k % 40) * 0.002);
      stops += b;
    }
    f.push_back({"stops.txt", stops});
    std::string trips = "route_id,service_id,trip_id,direction_id,trip_headsign,block_id,shape_id,x_trip_note\n";
    std::string st =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type,shape_dist_traveled,stop_headsign\n";
    auto addTrip = [&](const std::string& r, const std::string& s, const std::string& id, const std::string& note = "x") {
      trips += r + "," + s + "," + id + ",0,To " + id + ",," + (r == "LOOP" ? "S1" : "") + "," + note + "\n";
    };
    // A stop time arriving at `sec` and departing `dwell` seconds later; sec < 0 leaves it untimed.
    auto row = [&](const std::string& t, int sec, const std::string& stop, int seq, int dwell = 0, const std::string& headsign = "") {
      st += t + "," + (sec < 0 ? std::string() : hms(sec)) + "," + (sec < 0 ? std::string() : hms(sec + dwell)) + "," + stop +
            "," + std::to_string(seq) + ",0,0," + std::to_string(seq * 100) + "," + headsign + "\n";
    };
    for (int k = 0; k < 3; ++k) {  // loop trips A B C D A
      std::string id = "LOOP" + std::to_string(k + 1);
      addTrip("LOOP", "WK", id, k == 0 ? "\"t\" tail" : "x");
      const char* pat[] = {"A", "B", "C", "D", "A"};
      for (int q = 0; q < 5; ++q) row(id, 7 * 3600 + k * 1800 + q * 300, pat[q], q + 1, 0, q == 1 ? "\"h\" tail" : q == 2 ? "\"Up\r\ntown\"" : "");
    }
    for (int k = 0; k < 3; ++k) {  // stop_sequence 10/20/30/40, rows out of order in the file
      std::string id = "TEN" + std::to_string(k + 1);
      addTrip("TEN", k == 2 ? "SA" : "WK", id);
      int order[] = {2, 0, 3, 1};
      for (int q : order) row(id, 8 * 3600 + k * 900 + q * 240, small[q], (q + 1) * 10);
    }
    for (int k = 0; k < 2; ++k) {  // 0-based
      std::string id = "ZERO" + std::to_string(k + 1);
      addTrip("ZERO", "WK", id);
      for (int q = 0; q < 4; ++q) row(id, 9 * 3600 + k * 600 + q * 180, small[4 - q], q);
    }
    addTrip("NIGHT", "WK", "NIGHT1");  // past midnight
    for (int q = 0; q < 4; ++q) row("NIGHT1", 23 * 3600 + 40 * 60 + q * 900, small[q], q + 1);
    if (longTrips) {
      addTrip("LONG", "WK", "LONG1");  // 1,500 stops
      for (int q = 1; q <= 1500; ++q) {
        char id[16];
        std::snprintf(id, sizeof id, "G%04d", q);
        row("LONG1", 5 * 3600 + q * 30, id, q);
      }
      // 1,499 stops: the pattern of LONG1, so the two make one group.
      addTrip("LONG", "WK", "LONG2");
      for (int q = 1; q <= 1499; ++q) {
        char id[16];
        std::snprintf(id, sizeof id, "G%04d", q);
        row("LONG2", 6 * 3600 + q * 30, id, q);
      }
    }
    addTrip("FREQ", "WK", "FREQ1");
    for (int q = 0; q < 3; ++q) row("FREQ1", 6 * 3600 + q * 120, small[q], q + 1);
    // One group over A B C D whose second trip has no times at C.
    for (int k = 0; k < 3; ++k) {
      std::string id = "GRP" + std::to_string(k + 1);
      addTrip("GRP", "WK", id);
      for (int q = 0; q < 4; ++q) row(id, k == 1 && q == 2 ? -1 : 10 * 3600 + k * 1200 + q * 300, small[q], q + 1, 30);
    }
    // One group whose second trip was loaded out of order: it arrives at B before it leaves A.
    for (int k = 0; k < 2; ++k) {
      std::string id = "OOO" + std::to_string(k + 1);
      addTrip("OOO", "WK", id);
      const int base = 11 * 3600 + k * 1800;
      row(id, base, "A", 1, 300);
      row(id, k == 1 ? base + 180 : base + 420, "B", 2, k == 1 ? 180 : 60);
      row(id, base + 900, "C", 3);
    }
    // Past midnight: LATE1 keeps a time earlier than the one before it (24:20 after 24:30), as a
    // feed or the stop-time dialog's "kept as entered" leaves it; LATE2 runs on over midnight.
    addTrip("LATE", "WK", "LATE1");
    row("LATE1", 24 * 3600 + 1800, "A", 1);
    row("LATE1", 24 * 3600 + 1200, "B", 2);
    row("LATE1", 24 * 3600 + 3000, "C", 3);
    addTrip("LATE", "WK", "LATE2");
    row("LATE2", 23 * 3600 + 3000, "A", 1);
    row("LATE2", 23 * 3600 + 3480, "B", 2);
    row("LATE2", 24 * 3600 + 480, "C", 3);
    // stop_sequence past 20,000.
    addTrip("BIG", "WK", "BIG1");
    for (int q = 0; q < 3; ++q) row("BIG1", 12 * 3600 + q * 300, small[q], 20100 + q * 100);
    // A group whose second trip has no time at C and less time from B to D than the others: a
    // delay typed at C that keeps UNT1 in order can take UNT2's D before its B.
    for (int k = 0; k < 3; ++k) {
      std::string id = "UNT" + std::to_string(k + 1);
      addTrip("UNT", "WK", id);
      const int base = 8 * 3600 + k * 3600;
      const int at[] = {0, k == 1 ? 1080 : 600, k == 1 ? -1 : 1200, k == 1 ? 1500 : 1800};
      for (int q = 0; q < 4; ++q) row(id, at[q] < 0 ? -1 : base + at[q], small[q], q + 1);
    }
    // Times in the other notation after midnight: MID1 is 23:50, 24:10, 00:05, 00:12 (the load
    // takes 00:05 and 00:12 as the next day, 24:05 still before 24:10); MID2 runs the same stops
    // before midnight, so a group change reaches MID1.
    addTrip("MID", "WK", "MID1");
    row("MID1", 23 * 3600 + 3000, "A", 1);
    row("MID1", 24 * 3600 + 600, "B", 2);
    row("MID1", 300, "C", 3);
    row("MID1", 720, "D", 4);
    addTrip("MID", "WK", "MID2");
    for (int q = 0; q < 4; ++q) row("MID2", 22 * 3600 + q * 600, small[q], q + 1);
    // Odd seconds next to a next-day move. SEC1: 23:50, 23:40, 23:55:05, 47:55:05 (the load takes
    // B and C as the next day; D then equals C to the second and stays). SEC2: 23:50:13, 23:58:05,
    // 47:48:05, 47:50:20: B typed 23:48:05 is taken as the next day and equals C to the second.
    // SEC3 runs with seconds :13 :20 :28 :35 before midnight.
    addTrip("SEC", "WK", "SEC1");
    row("SEC1", 23 * 3600 + 3000, "A", 1);
    row("SEC1", 23 * 3600 + 2400, "B", 2);
    row("SEC1", 23 * 3600 + 3305, "C", 3);
    row("SEC1", 47 * 3600 + 3305, "D", 4);
    addTrip("SEC", "WK", "SEC2");
    row("SEC2", 23 * 3600 + 3013, "A", 1);
    row("SEC2", 23 * 3600 + 3485, "B", 2);
    row("SEC2", 47 * 3600 + 2885, "C", 3);
    row("SEC2", 47 * 3600 + 3020, "D", 4);
    addTrip("SEC", "WK", "SEC3");
    const int secs[] = {13, 20, 28, 35};
    for (int q = 0; q < 4; ++q) row("SEC3", 23 * 3600 + 600 + q * 600 + secs[q], small[q], q + 1, 43);
    f.push_back({"trips.txt", trips});
    f.push_back({"stop_times.txt", st});
    f.push_back({"frequencies.txt", "trip_id,start_time,end_time,headway_secs,exact_times\nFREQ1,06:00:00,09:00:00,600,0\n"});
    f.push_back({"transfers.txt", "from_stop_id,to_stop_id,transfer_type,min_transfer_time\nA,B,2,120\nC,D,2,90\n"});
    f.push_back({"pnr.txt", "PNRname,latitude,longitude,PNRtype,PNRcost\nLot One,45.01000123,-122.00100456,1,2.50\n"
                            "Lot Two,45.03,-122.001,1,\nLot Three,,,1,1.00\n"});
    // The shape of the LOOP trips, quoted values in an extra column: the restructure copies the
    // rows of the shapes its trips use (a value over a line break would refuse the copy).
    f.push_back({"shapes.txt", "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,x_shape_note\nS1,45.0,-122.0,1,\n"
                               "S1,45.01,-122.001,2,\"first, second\"\nS1,45.02,-122.002,3,\"\"\"q\"\" tail\"\n"});
    return f;
  }();
}

}  // namespace vmsession

// The address sanitizer clears the shadow of a large block by mapping it afresh, one system call
// and a flush of every processor's address cache for each buffer of a megabyte; the player's
// sessions write the working copy through such buffers many times a flow. Clearing the shadow
// with stores instead finds the same faults at a fraction of the time.
extern "C" const char* __asan_default_options() { return "clear_shadow_mmap_threshold=67108864"; }
