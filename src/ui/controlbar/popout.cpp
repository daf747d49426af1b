// Pop Out: writes the timetable of the selected trip group as popout.csv (one column pair per trip,
// ordered by departure at the group's first stop, one row per stop of the pattern) and hands it
// to the program associated with CSV files.
//
// The file, every line ending in CR LF:
//   1. title and general instructions;
//   2. frequency information and one action record per frequency record used (only when the
//      file shows implied trips, the departures generated from frequency records);
//   3. further instructions and the stop-code legend, closed by a line holding one blank;
//   4. label rows (route, trip, action, [frequency number, frequency type,] service) and the
//      heading row;
//   5. one row per position of the stop pattern: stop, name, then per trip a time and a code.
// Trip column k takes columns 2k+1 and 2k+2. A value holding a comma, a double quote or a line
// break is quoted with its inner quotes doubled, so that the file reads back cell for cell and a
// spreadsheet shows one row per stop.
#include "ui/controlbar/popout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "ui/shared/clickmodes.h"

namespace vm {

std::string POPSTOPCODE(std::int64_t m) {
  const StopTmRec& st = STOPTM[m];
  std::string code = st.STOPTM_TIMED == 1 ? "TP" : "ET";
  if (st.pickup_type == 1 && st.drop_off_type == 0)
    code += "DO";
  else if (st.pickup_type == 0 && st.drop_off_type == 1)
    code += "PU";
  else if (st.pickup_type == 1 && st.drop_off_type == 1)
    code += "XX";
  else
    code += "PD";
  int w = static_cast<int>(std::floor((static_cast<double>(st.departure_time) - st.arrival_time) * 60.0 + 0.5));
  code += (w >= 1 && w <= 999) ? fmt::I(w, 3, 3) : "000";
  return code;
}

namespace {

constexpr int MAXPOPCOLUMNS = 1000;

// A cell as the save writes a stop name: between double quotes, inner quotes doubled, so that it
// stays in its cell whatever it holds (a comma, a quote, a line break).
std::string quoted(std::string_view value) { return QUOTEFIELD(value, true); }

const char* const SECTION1[] = {
    "Velomark PopOut File",
    "This worksheet contains an array of trips, stops and stop times for the given route and trip group.",
    "You can add or delete rows and columns as long as this header information is left intact.",
    "Deleting a row, will delete the stops for all trips in this spreadsheet.",
    ("Deleting a column means that the trip is not changed.  If you want to delete a trip, type DELETE in "
     "the action row under that trip (replacing RETAIN)."),
};

const char* const SECTION3[] = {
    "If a trip is to be added to the database, type ADD in the action row under that trip. Otherwise, the "
    "import function will check the trip against a list of existing trips.",
    "Any new stop that you identify with the stop_id column must have already been identified in Velomark. "
    "If you remove a stop from this list, it will still exist as a stop in the GTFS database.",
    "Any trip whose column pair you remove or empty is left in the data file as it is.  Any trip you add will "
    "be added to the data file as long as the name is not already in use.",
    "Any case where both the row and the column are blank will be cases where the trip does not make the "
    "stop.  You can change the stopping pattern as needed.  Velomark will regenerate the trip groups "
    "during the PopIN process",
    "The stop code is defined as TTss999",
    " where: ",
    "     TT= TP (timepoint <default> where the time appears in the GTFS) or ET (estimated time which is "
    "left out of the GTFS file).",
    "     ss= PD (pickup and dropoff occur at this stop <default>) PU (pickup only) DO (dropoff only) or XX "
    "(no pickup or dropoff allowed).",
    "    999= Seconds of time that the departure time at this stop is later than the arrival time (000 is "
    "default).",
    " examples: ",
    "    TPPD000 means that this stop is a timepoint with pickups and dropoffs allowed and the arrival and "
    "departure time are the same.",
    "    ETPU060 means that this stop is just an estimated time (not included in the output GTFS file) with "
    "only pickups allowed and the departure time 60 seconds later than the arrival time.",
    " special codes: ",
    "    XXXXXXX means drop this stop_time even if there is a time coded.",
    "    A code with all blanks is the same as the default code (TPPD000) as long as the time field is "
    "non-blank.",
    " If there are any errors in this file, the original GTFS will be left intact but you can make "
    "corrections to this file and try to PopIn again.",
};

// One trip column: a trip of the table, or an implied trip of one of its frequency records.
struct PopColumn {
  std::string key;     // departure minute (8), trip (8), frequency record (5), offset seconds (5)
  RECNO trip = 0;      // the trip, or the reference trip of an implied trip
  RECNO freq = 0;      // the frequency record of an implied trip, 0 for a trip of the table
  std::int64_t offsetSec = 0;
  std::string label;   // the trip label of the file
  RECNO freqNum = 0;   // the frequency record named in the frequency-number row, 0 = N/A
  int freqType = 1;    // 1 N/A, 2 Reference, 3 Repeated_Trip
};

bool inGroup(RECNO t, std::int32_t group) {
  return TRIPS[t].TRIP_GROUP == group && TRIPS[t].TRIP_DELETED != 1;
}

std::string trimmed(std::string_view s) { return std::string(TRIMBOTH(s)); }

void tooMany() {
  SHOWBOX("Number of trips exceeds maximum for a trip group " + fmt::I(MAXPOPCOLUMNS, 5) +
              ", please contact Kelvane for assistance",
          "Information", MsgIcon::Error);
}

// The column's sort key orders by the whole minute of departure at the first stop, then by trip,
// frequency record and offset; the values themselves are kept beside it, not read back from it.
void addColumn(std::vector<PopColumn>& cols, std::int64_t minute, RECNO trip, RECNO freq, std::int64_t offsetSec) {
  PopColumn c;
  c.key = fmt::I(minute, 8) + fmt::I(trip, 8) + fmt::I(freq, 5) + fmt::I(offsetSec, 5);
  c.trip = trip;
  c.freq = freq;
  c.offsetSec = offsetSec;
  cols.push_back(std::move(c));
}

}  // namespace

void POPOUT() {
  PARTIALCLICKRESET();
  if (TGRPSELPOS < 1 || TGRPSELPOS > NTRIPS || TGRPSELPOS > NTGRPSEL) {
    MESSAGE = "Please select a route and tripgroup before using the Pop Out function";
    SHOWBOX(MESSAGE, "Information", MsgIcon::Error);
    return;
  }
  std::string path = JOINPATH(GTFSDIR.view(), "popout.csv");
  FULL_FILE_NAME = path;
  const std::int32_t group = TGRPSELLISTNO[TGRPSELPOS];

  // The live frequency records of each trip, in record order.
  std::vector<std::vector<RECNO>> freqOf(static_cast<std::size_t>(NTRIPS) + 1);
  for (RECNO f = 1; f <= NFREQ; ++f) {
    RECNO t = FREQ[f].FREQ_TRIPNO;
    if (t >= 1 && t <= NTRIPS && FREQ[f].FREQ_DELETED == 0) freqOf[static_cast<std::size_t>(t)].push_back(f);
  }

  bool showImplied = false;
  for (RECNO t = 1; t <= NTRIPS && NFREQ >= 1; ++t) {
    if (!inGroup(t, group) || freqOf[static_cast<std::size_t>(t)].empty()) continue;
    LONGMESSAGE =
        "This trip group has associated frequency records. Do you want to display them on the popout.  "
        "Click Yes to display or No to show just the trips that are part of this trip group.";
    showImplied = SHOWBOX(LONGMESSAGE, "Question", MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes;
    break;
  }

  const std::int32_t firstStop = FIRSTSTOP[group];
  std::vector<PopColumn> cols;
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    TRIPS[t].TRIP_POPOUT = 0;
    if (!inGroup(t, group)) continue;
    TRIPS[t].TRIP_POPOUT = 1;
    if (cols.size() >= MAXPOPCOLUMNS) return tooMany();
    RECNO m = FINDSTOPVISIT(t, firstStop, 1);
    if (m == 0) {
      addColumn(cols, 99999999, t, 0, 0);
      continue;
    }
    const double d = STOPTM[m].departure_time;
    addColumn(cols, static_cast<std::int64_t>(d), t, 0, 0);
    if (!showImplied) continue;
    // Implied departures run from the start time while below the end time, one headway apart,
    // counted in whole seconds so that no departure drifts; a headway of 0 or less gives none.
    const std::int64_t dSec = std::llround(d * 60.0);
    for (RECNO f : freqOf[static_cast<std::size_t>(t)]) {
      const std::int64_t start = std::llround(FREQ[f].start_time * 60.0);
      const std::int64_t end = std::llround(FREQ[f].end_time * 60.0);
      const std::int64_t headway = std::llround(FREQ[f].FREQ_HDWYMIN * 60.0);
      if (headway <= 0) continue;
      for (std::int64_t x = start; x < end; x += headway) {
        if (cols.size() >= MAXPOPCOLUMNS) return tooMany();
        std::int64_t minute = x >= 0 ? x / 60 : -((-x) / 60);
        addColumn(cols, minute, t, f, x - dSec);
      }
    }
  }
  std::stable_sort(cols.begin(), cols.end(),
                   [](const PopColumn& a, const PopColumn& b) { return a.key < b.key; });

  // Labels and frequency roles. An implied trip's label is its reference trip_id with "-FRQ" and
  // a serial that runs across the file, skipped past any trip_id already in the table.
  std::vector<bool> listed(static_cast<std::size_t>(NFREQ) + 1, false);
  std::unordered_set<std::string> tripIds;
  int serial = 0;
  for (PopColumn& c : cols) {
    std::string id(TRIPS[c.trip].trip_id.view());
    if (c.freq == 0) {
      const auto& own = freqOf[static_cast<std::size_t>(c.trip)];
      if (!own.empty()) {
        c.freqNum = own.front();
        c.freqType = 2;
        listed[static_cast<std::size_t>(own.front())] = true;
      }
      c.label = id;
    } else {
      if (tripIds.empty())
        for (RECNO t = 1; t <= NTRIPS; ++t) tripIds.insert(std::string(TRIPS[t].trip_id.view()));
      std::string label;
      do {
        ++serial;
        std::string n = std::to_string(serial);
        label = id + "-FRQ" + std::string(n.size() < 4 ? 4 - n.size() : 0, '0') + n;
      } while (tripIds.count(label));
      c.label = label;
      c.freqNum = c.freq;
      c.freqType = 3;
      listed[static_cast<std::size_t>(c.freq)] = true;
    }
    c.label.erase(0, c.label.find_first_not_of(' ') == std::string::npos ? c.label.size()
                                                                          : c.label.find_first_not_of(' '));
  }
  const bool implied = serial >= 1;

  std::span<const std::int32_t> pattern = TRIPSTOPS.stops(TRIPGROUPTRIPNO[group]);

  std::string out;
  auto line = [&out](const std::string& s) { out += s, out += "\r\n"; };
  for (const char* s : SECTION1) line(quoted(s));
  if (implied) {
    line(quoted("Frequency Information:"));
    line("," + quoted("Frequency records are applied to one or more trips in this trip group. The implied trips "
                      "are shown in columns labeled with INFO-ONLY in the action row."));
    line("," + quoted("Two frequency-definition rows appear below the Trip_ID--> and Action--> lines to specify "
                      "the frequency record number and its relationship to the trip. Do not alter these values."));
    line("," + quoted("Trips coded with an INFO-ONLY action are not altered when the file is popped in. These "
                      "records can be converted to regular trips by recoding the FREQUENCY_ACTION field in the "
                      "following list of frequency records."));
    line("," + quoted("Valid FREQ_ACTION values are:"));
    line(",," + quoted("RETAIN.  This action leaves the frequency record alone and does not change the coding "
                       "of any trips."));
    line(",," + quoted("DELETE.  This action marks the frequency record as being deleted and does not change "
                       "the coding of any trips."));
    line(",," + quoted("CONVERT. This action converts all implied trips from the frequency record into "
                       "independent trips, marks the freqeuncy records as being deleted and marks the "
                       "reference trips as deleted."));
    line(",," + quoted("UPDATE.  This action changes the contents of the frequency record. Note that if the "
                       "contents of the record are edited by UPDATE is not selected as an action, the record "
                       "will not be changed."));
    line(",," + quoted("      "));
    line(",FREQUENCY RECORDS USED IN THIS TRIP--Change the action in this list to alter frequency records "
         "based on the actions defined above. ");
    line(",  Note that the FREQ_# field refers to an existing frequency record.  A row with 0 or blank in this "
         "field changes nothing with any action: Pop In creates no frequency record (Add Freq. does).");
    line(",FREQ_ACTION, FREQ_#,TRIP_ID,START_TIME,END_TIME,HEADWAY_SECS");
    line("," + std::string(16, '=') + ", " + std::string(11, '=') + "," + std::string(7, '=') + "," +
         std::string(10, '=') + "," + std::string(8, '=') + "," + std::string(12, '='));
    for (RECNO f = 1; f <= NFREQ; ++f) {
      if (!listed[static_cast<std::size_t>(f)]) continue;
      const FreqRec& fr = FREQ[f];
      std::string tripId = fr.FREQ_TRIPNO >= 1 && fr.FREQ_TRIPNO <= NTRIPS
                               ? std::string(TRIPS[fr.FREQ_TRIPNO].trip_id.view()) : std::string();
      line(",RETAIN," + fmt::I(f, 5) + "," + QUOTEFIELD(tripId) + "," + MIN2TIME(fr.start_time) + "," +
           MIN2TIME(fr.end_time) + "," + fmt::I(std::llround(fr.FREQ_HDWYMIN * 60.0), 6));
    }
    line("," + quoted("      "));
    line("," + quoted("Note that it is also possible to change the INFO_ONLY action to ADD in order to save "
                      "an implied frequency trip as a regular tips. This action does not alter the frequency "
                      "record or the reference trip."));
    line("," + quoted("If this action is taken, the user is responsible for manual adjustments to the "
                      "frequency record and base trip."));
  }
  for (const char* s : SECTION3) line(quoted(s));
  line(" ");

  RECNO route = ROUTESELPOS >= 1 && ROUTESELPOS <= NROUTESEL ? ROUTESELLISTNO[ROUTESELPOS] : 0;
  if (route < 1 || route > NROUTES) route = TRIPS[TRIPGROUPTRIPNO[group]].TRIP_ROUTENO;
  std::string routeId, routeName;
  if (route >= 1 && route <= NROUTES) {
    routeId = trimmed(ROUTES[route].route_id.raw());
    routeName = trimmed(ROUTES[route].route_short_name.raw()) + "--" + trimmed(ROUTES[route].route_long_name.raw());
  }
  line(quoted("Route_ID-->") + ",,," + QUOTEFIELD(routeId) + ",," + QUOTEFIELD(routeName));
  std::string row = quoted("Trip_ID-->");
  for (const PopColumn& c : cols) row += ",," + quoted(c.label);
  line(row);
  row = quoted("Action-->");
  for (const PopColumn& c : cols) row += ",," + quoted(c.freq == 0 ? "RETAIN" : "INFO-ONLY");
  line(row);
  if (implied) {
    row = quoted("FREQUENCY_#-->");
    for (const PopColumn& c : cols) row += ",," + (c.freqNum == 0 ? std::string("N/A") : fmt::I(c.freqNum, 5));
    line(row);
    static const char* const TYPES[] = {"", "N/A", "Reference", "Repeated_Trip"};
    row = quoted("FREQUENCY_TYPE-->");
    for (const PopColumn& c : cols) row += ",," + quoted(TYPES[c.freqType]);
    line(row);
  }
  row = quoted("Service_ID-->");
  for (const PopColumn& c : cols) {
    RECNO s = TRIPS[c.trip].TRIP_SERVICENO;
    row += ",," + quoted(s >= 1 && s <= NSERVICE ? trimmed(SERVICE[s].service_id.raw()) : std::string());
  }
  line(row);
  row = quoted("Stop_ID") + "," + quoted("Stop_Name");
  for (std::size_t k = 0; k < cols.size(); ++k) row += "," + quoted("ArTime") + "," + quoted("Code");
  line(row);

  for (std::size_t s = 0; s < pattern.size(); ++s) {
    const std::int32_t stop = pattern[s];
    const std::int64_t visit = std::count(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(s) + 1, stop);
    row = quoted("Stop>" + trimmed(STOP[stop].stop_id.raw())) + "," + quoted(trimmed(STOP[stop].stop_name.raw()));
    for (const PopColumn& c : cols) {
      RECNO m = FINDSTOPVISIT(c.trip, stop, visit);
      std::string time(11, ' '), code;
      if (m == 0) {
        code = "XXXXXXX";
      } else {
        code = POPSTOPCODE(m);
        if (STOPTM[m].STOPTM_TIMED == 1) {
          const float at = static_cast<float>(STOPTM[m].arrival_time + c.offsetSec / 60.0);
          // A time before the service day's midnight (a shift can leave one) has no hh:mm:ss
          // text, and one past the hours Pop In reads (times moved a day more than once can reach
          // it) would not read back either: no file is written (as a save refuses a time it
          // cannot write).
          const bool early = at < 0.0f || STOPTM[m].departure_time + c.offsetSec / 60.0 < 0.0;
          if (early || PASTPOPHOURS(at)) {
            LONGMESSAGE = "Error: Trip " + trimmed(TRIPS[c.trip].trip_id.view()) + " has a stop time " +
                          (early ? "before midnight" : "past " + std::to_string(MAXPOPHOURS) + " hours") + " at stop " +
                          trimmed(STOP[stop].stop_id.view()) +
                          ", which a Pop Out file cannot hold.  Please correct the trip's times and pop out again.";
            SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
            return;
          }
          time = MIN2TIME(at);
        }
      }
      row += "," + time + "," + (code == "TPPD000" ? std::string(11, ' ') : code + "    ");
    }
    line(row);
  }

  std::FILE* f = OPENFILE(path, "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    LONGMESSAGE = "Error: Could not create Pop Out file: " + trimmed(path) +
                  " Make sure that the directory exists and the file is not open in another program.";
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  PORTS().shell->openAssociated(trimmed(path));
}

namespace {
CommandHandler popOutHandler(IDC_POPOUT, POPOUT);
}  // namespace

}  // namespace vm
