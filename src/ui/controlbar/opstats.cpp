// The "Show Operating Stastistics" button: OpStats.prn with revenue vehicle hours and miles of the
// operating day by period, by route and by trip, shown in the text editor.
#include "ui/controlbar/opstats.h"

#include <cmath>
#include <cstdio>

#include "core/units.h"
#include "feed/fields.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "index/listings.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "map/geometry.h"
#include "port/commands.h"
#include "port/messages.h"
#include "resource.h"

namespace vm {

int OPSTATSPERIOD(float t) {
  if (!(t >= 360.0f)) return 1;  // also the -9999 marker of a trip without stop times
  if (t < 540.0f) return 2;
  if (t < 900.0f) return 3;
  if (t < 1080.0f) return 4;
  if (t < 1320.0f) return 5;
  return 6;  // runs starting after midnight of the next day too
}

bool OPSTATSCOUNTS(RECNO t) {
  const TripRec& trip = TRIPS[t];
  if (trip.TRIP_ACTIVE != 1) return false;
  RECNO r = trip.TRIP_ROUTENO;
  return r >= 1 && r <= NROUTES && ROUTES[r].ROUTE_DELETED != 1;
}

OpStats COMPUTEOPSTATS() {
  OpStats s;
  const auto nt = static_cast<std::size_t>(NTRIPS > 0 ? NTRIPS : 0) + 1;
  const auto nr = static_cast<std::size_t>(NROUTES > 0 ? NROUTES : 0) + 1;
  s.TRIP_FIRST_STOPTM.assign(nt, -9999.0f);
  s.TRIP_LAST_STOPTM.assign(nt, -9999.0f);
  s.TRIP_DISTANCE.assign(nt, 0.0f);
  s.TRIP_HOURS.assign(nt, 0.0f);
  s.TRIP_PERIOD_COUNT.assign(nt, {});
  s.TRIP_FREQ_FLAG.assign(nt, 0);
  s.ROUTE_HOURS.assign(nr, {});
  s.ROUTE_MILES.assign(nr, {});

  // Which trips count, once (the passes below ask for every stop time).
  std::vector<char> counts(nt, 0);
  for (RECNO t = 1; t <= NTRIPS; ++t) counts[static_cast<std::size_t>(t)] = OPSTATSCOUNTS(t);

  // Stop times in trip and working-sequence order: each trip's start, end and stop-to-stop miles.
  // A stop without a position is passed over: the leg is measured from the last stop with a
  // position to the next one, and the stop is named in the report.
  const auto& order = STOPTMLISTLOC;  // read-only: reading past the order gives 0
  const auto placed = [](RECNO stop) {
    return stop < 1 || stop > NSTOP || HASPOSITION(STOP[stop].stop_lat, STOP[stop].stop_lon);
  };
  std::vector<char> unplaced(static_cast<std::size_t>(NSTOP > 0 ? NSTOP : 0) + 1, 0);
  RECNO previous = 0;
  for (RECNO k = 1; k <= NSTOPTM; ++k) {
    RECNO loc = order[k];
    if (loc < 1 || loc > NSTOPTM) continue;
    const StopTmRec& st = STOPTM[loc];
    RECNO t = st.STOPTM_TRIPNO;
    if (t < 1 || t > NTRIPS || !counts[static_cast<std::size_t>(t)] || st.STOPTM_DELETED == 1) continue;
    const auto ti = static_cast<std::size_t>(t);
    RECNO current = st.STOPTM_STOPNO;
    const bool first = st.STOPTM_SEQ == 1;
    if (first) {
      s.TRIP_FIRST_STOPTM[ti] = s.TRIP_LAST_STOPTM[ti] = st.departure_time;
      previous = 0;
    } else {
      s.TRIP_LAST_STOPTM[ti] = st.arrival_time;
    }
    if (!placed(current)) {
      unplaced[static_cast<std::size_t>(current)] = 1;
      continue;
    }
    if (!first && previous >= 1 && previous <= NSTOP && current >= 1 && current <= NSTOP) {
      const StopRec& a = STOP[previous];
      const StopRec& b = STOP[current];
      float lat1 = static_cast<float>(a.stop_lat), lon1 = static_cast<float>(a.stop_lon);
      float lat2 = static_cast<float>(b.stop_lat), lon2 = static_cast<float>(b.stop_lon);
      s.TRIP_DISTANCE[ti] = static_cast<float>(static_cast<double>(s.TRIP_DISTANCE[ti]) + LL2D(lat1, lon1, lat2, lon2));
    }
    previous = current;
  }
  for (RECNO k = 1; k <= NSTOP; ++k)
    if (unplaced[static_cast<std::size_t>(k)]) s.UNPLACEDSTOPS.push_back(k);

  // Frequencies: one run per headway from start_time up to and including end_time. Deleted
  // records take no part; a headway of 0 or less adds no run (it would never reach the end), and
  // a headway too small to move the time on ends the expansion.
  for (RECNO f = 1; f <= NFREQ; ++f) {
    const FreqRec& fr = FREQ[f];
    RECNO t = fr.FREQ_TRIPNO;
    if (fr.FREQ_DELETED == 1 || t < 1 || t > NTRIPS) continue;
    const auto ti = static_cast<std::size_t>(t);
    s.TRIP_FREQ_FLAG[ti] = 1;
    if (!counts[ti] || !(fr.FREQ_HDWYMIN > 0.0f)) continue;
    for (float time = fr.start_time; time <= fr.end_time;) {
      ++s.TRIP_PERIOD_COUNT[ti][static_cast<std::size_t>(OPSTATSPERIOD(time))];
      float next = time + fr.FREQ_HDWYMIN;
      if (next == time) break;
      time = next;
    }
  }

  // Trips without frequencies run once, in the period of their start.
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    const auto ti = static_cast<std::size_t>(t);
    if (s.TRIP_FREQ_FLAG[ti] == 0 && counts[ti])
      ++s.TRIP_PERIOD_COUNT[ti][static_cast<std::size_t>(OPSTATSPERIOD(s.TRIP_FIRST_STOPTM[ti]))];
  }

  // Sums: every run adds the trip's own duration and distance.
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    const auto ti = static_cast<std::size_t>(t);
    if (!counts[ti]) continue;
    s.TRIP_HOURS[ti] = (s.TRIP_LAST_STOPTM[ti] - s.TRIP_FIRST_STOPTM[ti]) / 60.0f;
    const auto r = static_cast<std::size_t>(TRIPS[t].TRIP_ROUTENO);
    for (std::size_t p = 1; p <= NPERIODS; ++p) {
      const auto c = static_cast<float>(s.TRIP_PERIOD_COUNT[ti][p]);
      const float h = s.TRIP_HOURS[ti] * c, m = s.TRIP_DISTANCE[ti] * c;
      s.ROUTE_HOURS[r][p] += h;
      s.TOTAL_HOURS[p] += h;
      s.ROUTE_HOURS[r][7] += h;
      s.TOTAL_HOURS[7] += h;
      s.ROUTE_MILES[r][p] += m;
      s.TOTAL_MILES[p] += m;
      s.ROUTE_MILES[r][7] += m;
      s.TOTAL_MILES[7] += m;
    }
  }
  return s;
}

namespace {

using fmt::F;
using fmt::I;
using fmt::L;
using fmt::X;

const char* const NOTE = "Note: miles estimated using stop-to-stop straight line distances";
const char* const COUNTED = "#Trip Occurences Categorized by the Time of the First Stop on the Trip";
const char* const BASED = "Based on Frequencies.txt if applied to trip otherwise the trip start time";
const char* const PERIODS = "00:00-05:59 06:00-08:59 09:00-14:59 15:00-17:59 18:00-21:59 22:00-23:59";

std::string rules(int groups) {
  std::string s;
  for (int g = 0; g < groups; ++g) {  // appended in place: "text" + std::string&& trips MinGW's -Wrestrict
    if (g) s += ' ';
    s.append(11, '=');
  }
  return s;
}

// The lines after the service listing, collected and written at once.
struct Body {
  std::string text;
  void line(std::string_view l) {
    text += l;
    text += "\r\n";
  }
  // A new section: two blank lines and its title, then the note on miles when it shows miles.
  void section(std::string_view title, bool milesNote) {
    line("");
    line("");
    line(title);
    if (milesNote) line(NOTE);
  }
  // The two notes over the period columns, indented to end over them.
  void periodNotes(int countedIndent, int basedIndent) {
    line(X(countedIndent) + COUNTED);
    line(X(basedIndent) + BASED);
  }
};

std::string fields(const std::array<float, NPERIODS + 2>& v) {
  std::string s;
  for (std::size_t p = 1; p <= 7; ++p) s += F(v[p], 12, 2);
  return s;
}

std::string text80(std::string_view t, int w) { return L(TRIM(FIXENDASH(t)), w); }

void routeTable(Body& b, const OpStats& s, bool miles) {
  b.periodNotes(79, 78);
  b.line("route# " + L("Route_id", 26) + L("rte_short_name", 16) + L("route-long_name", 27) + PERIODS + "   All Day  ");
  b.line(std::string(6, '=') + " " + std::string(25, '=') + " " + std::string(15, '=') + " " + std::string(25, '=') +
         "  " + rules(7));
  for (RECNO r = 1; r <= NROUTES; ++r) {
    const RouteRec& rt = ROUTES[r];
    b.line(I(r, 6) + " " + L(rt.route_id.view(), 25) + " " + text80(rt.route_short_name.view(), 15) + " " +
           text80(rt.route_long_name.view(), 25) + " " +
           fields(miles ? s.ROUTE_MILES[static_cast<std::size_t>(r)] : s.ROUTE_HOURS[static_cast<std::size_t>(r)]));
  }
  b.line(X(7) + L("Total", 67) + " " + fields(miles ? s.TOTAL_MILES : s.TOTAL_HOURS));
}

std::string two(int v) { return I(v, 2, 2); }

}  // namespace

void SHOWOPSTATS() {
  std::string folder(TRIMBOTH(GTFSDIR.view()));
  std::string path = folder.empty() ? std::string("OpStats.prn") : JOINPATH(folder, "OpStats.prn");
  if (!OPENUNIT(UNIT_LISTING, path, "wb")) {
    LONGMESSAGE = " Could not create output operating statistics report file:" + path;
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  const int u = UNIT_LISTING;
  LocalTime now = PORTS().shell->now();
  WRITELINE(u, "Operating Statistics Report");
  WRITELINE(u, std::string(27, '='));
  WRITELINE(u, "");
  WRITELINE(u, "GTFS Name: " + folder);
  WRITELINE(u, "Date Processed:    " + two(now.month) + "/" + two(now.day) + "/" + I(now.year, 4, 4));
  WRITELINE(u, "Time Processed:    " + two(now.hour) + ":" + two(now.minute) + ":" + two(now.second));
  WRITELINE(u, "File name: " + path);
  PRINTSERVICE(u, 1);

  const OpStats s = COMPUTEOPSTATS();
  Body b;
  b.section("System-Wide Summary", true);
  b.periodNotes(119, 117);
  b.line(L("Statistic", 27) + PERIODS + "   All Day  ");
  b.line(std::string(25, '=') + "  " + rules(7));
  b.line("Revenue Vehicle Hours     " + fields(s.TOTAL_HOURS));
  b.line("Revenue Vehicle Miles     " + fields(s.TOTAL_MILES));
  if (!s.UNPLACEDSTOPS.empty()) {
    b.line("");
    b.line("Stops without a position (miles measured across them, from the stop before to the stop after):");
    for (RECNO k : s.UNPLACEDSTOPS)
      b.line(I(k, 6) + " " + L(STOP[k].stop_id.view(), 25) + " " + std::string(TRIM(FIXENDASH(STOP[k].stop_name.view()))));
  }
  b.section("Vehicle Revenue Hours by Route", false);
  routeTable(b, s, false);
  b.section("Vehicle Revenue Miles by Route", true);
  routeTable(b, s, true);
  b.section("Trip-Level Summary", true);
  b.periodNotes(119, 117);
  b.line(" Trip# Trip_id                   Route_id                    Miles     Hours    Start Time          End Time          " +
         std::string(PERIODS));
  b.line(std::string(6, '=') + " " + std::string(25, '=') + " " + std::string(25, '=') + " " + std::string(9, '=') + " " +
         std::string(9, '=') + " " + std::string(14, '=') + X(4) + std::string(14, '=') + X(7) + rules(6));
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    if (!OPSTATSCOUNTS(t)) continue;
    const auto ti = static_cast<std::size_t>(t);
    const TripRec& trip = TRIPS[t];
    std::string row = I(t, 6) + " " + L(trip.trip_id.view(), 25) + " " + L(ROUTES[trip.TRIP_ROUTENO].route_id.view(), 25) +
                      F(s.TRIP_DISTANCE[ti], 10, 2) + F(s.TRIP_HOURS[ti], 10, 2) + X(7) +
                      MIN2TIME(s.TRIP_FIRST_STOPTM[ti]) + X(7) + MIN2TIME(s.TRIP_LAST_STOPTM[ti]);
    for (std::size_t p = 1; p <= NPERIODS; ++p) row += I(s.TRIP_PERIOD_COUNT[ti][p], 12);
    b.line(row);
  }
  if (std::FILE* f = UNITFILE(u)) std::fwrite(b.text.data(), 1, b.text.size(), f);
  bool written = UNITFILE(u) && std::ferror(UNITFILE(u)) == 0;
  CLOSEUNIT(u);
  if (!written) {
    LONGMESSAGE = " Could not create output operating statistics report file:" + path;
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  PORTS().shell->showInEditor(path);
}

namespace {
CommandHandler opStats(IDC_OPSTATS, SHOWOPSTATS);
}  // namespace

}  // namespace vm
