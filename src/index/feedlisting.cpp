// The feed listing in the report file.
#include "index/feedlisting.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "feed/tables.h"
#include "index/times.h"
#include "index/tripgroups.h"

namespace vm {

namespace {

struct Section {
  const char* title;
  const char* heading;
  std::vector<int> runs;  // widths of the runs of '=' in the rule line
};

// The sections in the order they are written.
const Section SECTIONS[] = {
    {"Routes.txt file",
     "Route# ROUTE_ID (first 50 of up to 100 characters)        ROUTE_SHORT_NAME (first 40 chars)        ROUTE_LONG_NAME (first 40 chars)         ROUTE_DESC (first 40 chars)              ROUTE_TYPE",
     {6, 50, 40, 40, 40, 10}},
    {"derived trip groups",
     "TGRP#  ROUTE_ID (first 50 of up to 100 characters)        EXAMPLE TRIP_ID (first 40 characters)    First Stop                               Last Stop",
     {6, 50, 40, 40, 40}},
    {"trips.txt file",
     "Trip#  ROUTE_ID (first 50 of up to 100 characters)        SERVICE_ID (first 40 characters)         TRIP_ID (first 40 characters)            DIRECTION_ID     BLOCK_ID         tripgroup",
     {6, 50, 40, 40, 12, 20, 9}},
    {"frequencies.txt file",
     "Freq#  TRIP_ID (first 50 of up to 100 characters)         START_TIME   END_TIME   HEADWAY_SECS",
     {6, 50, 11, 11, 12}},
    {"stops.txt file",
     "Stop#  stop_id                                  stop_name                                stop_desc                                stop_code            stop_lat      stop_lon",
     {6, 40, 40, 40, 20, 13, 13}},
    {"transfers.txt file",
     "Trans# FROM_STOP_ID                            TO_STOP_ID                              TRANSFER_TYPE MIN_TRANSFER_TIME",
     {6, 39, 39, 13, 17}},
    {"pnr.txt file",
     "PNR#   PNRName                                  Latitude      Longitude      PNRType PNRCost   ",
     {6, 40, 13, 14, 7, 10}},
    {"stop_times.txt file",
     "stoptm# trip_id (first 40 characters)            stop_id (first 40 characters)           arrival_time depart_time stop_seq Pickup Dropoff",
     {7, 40, 40, 11, 11, 8, 6, 7}},
};
enum { ROUTESEC, GROUPSEC, TRIPSEC, FREQSEC, STOPSEC, XFERSEC, PNRSEC, STOPTMSEC };

void line(std::string_view s) { WRITELINE(UNIT_REPORT, s); }

// A blank line, the title, a blank line, the heading and the rule.
void open(int k) {
  const Section& s = SECTIONS[k];
  std::string rule;
  for (int w : s.runs) {  // appended in place: "text" + std::string&& trips MinGW's -Wrestrict
    if (!rule.empty()) rule += ' ';
    rule.append(static_cast<std::size_t>(w), '=');
  }
  line(" ");
  line(s.title);
  line(" ");
  line(s.heading);
  line(rule);
}

// Opens the section of an optional file, or writes the line that says it was not found.
bool openOptional(int k, std::int16_t found, const char* missing) {
  if (found == 1) {
    open(k);
    return true;
  }
  line(" ");
  line(std::string("No ") + missing + " file found in GTFS directory");
  return false;
}

// The first w characters of a text field (never-assigned NUL bytes shown as blanks).
template <std::size_t N>
std::string A(const Text<N>& t, int w) {
  std::string s = fmt::A(t.raw(), w);
  std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}
std::string none(int w) { return std::string(static_cast<std::size_t>(w), ' '); }

// Identifiers of referenced records, blank when the number lies outside the table.
std::string routeId(RECNO r, int w) { return r >= 1 && r <= NROUTES ? A(ROUTES[r].route_id, w) : none(w); }
std::string tripId(RECNO t, int w) { return t >= 1 && t <= NTRIPS ? A(TRIPS[t].trip_id, w) : none(w); }
std::string stopId(RECNO s, int w) { return s >= 1 && s <= NSTOP ? A(STOP[s].stop_id, w) : none(w); }
std::string serviceId(RECNO s, int w) { return s >= 1 && s <= NSERVICE ? A(SERVICE[s].service_id, w) : none(w); }

// stop_id--stop_name of a stop, in 40 columns.
std::string stopLabel(RECNO s) {
  return fmt::L(std::string(TRIMBOTH(STOP[s].stop_id.raw())) + "--" + std::string(TRIMBOTH(STOP[s].stop_name.raw())), 40);
}

// The rows first to min(n, 1000) after " first 1000", then max(1001, n - 999) to n after " last 1000".
template <class Row>
void firstAndLast(RECNO n, Row row) {
  line(" first 1000");
  for (RECNO i = 1; i <= std::min<RECNO>(n, 1000); ++i) row(i);
  line(" last 1000");
  for (RECNO i = std::max<RECNO>(1001, n - 999); i <= n; ++i) row(i);
}

void routes() {
  open(ROUTESEC);
  for (RECNO i = 1; i <= NROUTES; ++i) {
    const RouteRec& r = ROUTES[i];
    line(fmt::I(i, 6) + " " + A(r.route_id, 50) + " " + A(r.route_short_name, 40) + " " + A(r.route_long_name, 40) +
         " " + A(r.route_desc, 40) + fmt::I(r.route_type, 6));
  }
}

void tripGroups() {
  open(GROUPSEC);
  for (RECNO g = 1; g <= NTRIPGROUPS; ++g) {
    std::int32_t r = TRIPGROUPSTOPS(g, 1), t = TRIPGROUPTRIPNO[g], s1 = FIRSTSTOP[g], s2 = LASTSTOP[g];
    if (r < 1 || r > NROUTES) line(" missing route ");
    else if (s1 < 1 || s1 > NSTOP) line(" missing first stop");
    else if (s2 < 1 || s2 > NSTOP) line(" missing last stop");
    else line(fmt::I(g, 6) + " " + routeId(r, 50) + " " + tripId(t, 40) + " " + stopLabel(s1) + " " + stopLabel(s2));
  }
}

void trips() {
  open(TRIPSEC);
  for (RECNO i = 1; i <= NTRIPS; ++i) {
    const TripRec& t = TRIPS[i];
    line(fmt::I(i, 6) + " " + routeId(t.TRIP_ROUTENO, 50) + " " + serviceId(t.TRIP_SERVICENO, 40) + " " +
         A(t.trip_id, 40) + fmt::I(t.direction_id, 6) + fmt::X(8) + A(t.block_id, 20) + " " + fmt::I(t.TRIP_GROUP, 9));
  }
}

void frequencies() {
  if (!openOptional(FREQSEC, FREQFILEFOUND, "frequencies.txt")) return;
  for (RECNO i = 1; i <= NFREQ; ++i) {
    const FreqRec& f = FREQ[i];
    line(fmt::I(i, 6) + " " + tripId(f.FREQ_TRIPNO, 50) + " " + MIN2TIME(f.start_time) + " " + MIN2TIME(f.end_time) +
         fmt::F(f.FREQ_HDWYMIN * 60.0f, 12, 4));
  }
}

void stops() {
  open(STOPSEC);
  firstAndLast(NSTOP, [](RECNO i) {
    const StopRec& s = STOP[i];
    line(fmt::I(i, 6) + " " + A(s.stop_id, 40) + " " + A(s.stop_name, 40) + " " + A(s.stop_desc, 40) + " " +
         A(s.stop_code, 20) + fmt::F(s.stop_lat, 14, 6) + fmt::F(s.stop_lon, 14, 6));
  });
}

void transfers() {
  if (!openOptional(XFERSEC, XFERFILEFOUND, "transfers.txt")) return;
  for (RECNO i = 1; i <= NCODEDTRANSFER; ++i) {
    const XferRec& x = CODEDTRANSFER[i];
    line(fmt::I(i, 6) + " " + stopId(x.XFER_FROMSTOPNO, 40) + " " + stopId(x.XFER_TOSTOPNO, 40) + fmt::X(6) +
         fmt::I(x.transfer_type, 3) + fmt::X(10) + fmt::F(x.min_transfer_time, 8, 1));
  }
}

void parkAndRide() {
  if (!openOptional(PNRSEC, PNRFILEFOUND, "pnr.txt")) return;
  for (RECNO i = 1; i <= NPNR; ++i) {
    const PnrRec& p = PNR[i];
    line(fmt::I(i, 6) + " " + A(p.PNRname, 40) + fmt::F(p.latitude, 13, 6) + fmt::F(p.longitude, 13, 6) + " " +
         fmt::I(p.PNRtype, 4) + fmt::X(4) + fmt::F(p.PNRcost, 10, 2));
  }
}

void stopTimes() {
  open(STOPTMSEC);
  firstAndLast(NSTOPTM, [](RECNO i) {
    const StopTmRec& s = STOPTM[i];
    line(fmt::I(i, 7) + " " + tripId(s.STOPTM_TRIPNO, 40) + " " + stopId(s.STOPTM_STOPNO, 40) + " " +
         MIN2TIME(s.arrival_time) + " " + MIN2TIME(s.departure_time) + fmt::I(s.STOPTM_SEQ, 6) +
         fmt::I(s.pickup_type, 8) + fmt::I(s.drop_off_type, 7));
  });
}

}  // namespace

void PRINTGTFS() {
  routes();
  tripGroups();
  trips();
  frequencies();
  stops();
  transfers();
  parkAndRide();
  stopTimes();
}

}  // namespace vm
