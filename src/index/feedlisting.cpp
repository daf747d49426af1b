// The feed listing in the report file.
#include "index/feedlisting.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "feed/position.h"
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

// One listing line, built in a buffer that every line reuses and then written: the listing writes
// thousands of lines, and pieces appended in place cost no temporary strings.
class Row {
 public:
  Row() { buf().clear(); }
  Row& I(std::int64_t v, int w, int m = 0) { return fmt::appendI(buf(), v, w, m), *this; }
  Row& F(double v, int w, int d) { return fmt::appendF(buf(), v, w, d), *this; }
  Row& X(int n) { return buf().append(static_cast<std::size_t>(n > 0 ? n : 0), ' '), *this; }
  Row& S(std::string_view s) { return buf().append(s), *this; }
  // A latitude or longitude in w columns, blank when it has none.
  Row& C(double v, int w) { return S(COORDINATETEXT(v, w)); }
  // The first w characters of a text field (never-assigned NUL bytes shown as blanks); blanks for
  // a record that is not there.
  template <std::size_t N>
  Row& A(const Text<N>* t, int w) {
    if (!t) return X(w);
    const std::size_t at = buf().size();
    fmt::appendA(buf(), t->raw(), w);
    std::replace(buf().begin() + static_cast<std::ptrdiff_t>(at), buf().end(), '\0', ' ');
    return *this;
  }
  template <std::size_t N>
  Row& A(const Text<N>& t, int w) { return A(&t, w); }
  // hh:mm:ss and three blanks.
  Row& time(float minutes) {
    char t[8];
    MIN2TIMECHARS(minutes, t);
    return buf().append(t, sizeof t).append(3, ' '), *this;
  }
  // stop_id--stop_name of a stop, cut or blank-padded to 40 columns.
  Row& stopLabel(RECNO s) {
    const std::size_t at = buf().size();
    buf().append(TRIMBOTH(STOP[s].stop_id.raw())).append("--").append(TRIMBOTH(STOP[s].stop_name.raw()));
    buf().resize(at + 40, ' ');
    return *this;
  }
  void write() { line(buf()); }

 private:
  static std::string& buf() {
    static std::string b;
    return b;
  }
};

// The identifiers of referenced records, none when the number lies outside the table.
const Text<100>* routeId(RECNO r) { return r >= 1 && r <= NROUTES ? &ROUTES[r].route_id : nullptr; }
const Text<100>* tripId(RECNO t) { return t >= 1 && t <= NTRIPS ? &TRIPS[t].trip_id : nullptr; }
const Text<80>* stopId(RECNO s) { return s >= 1 && s <= NSTOP ? &STOP[s].stop_id : nullptr; }
const Text<50>* serviceId(RECNO s) { return s >= 1 && s <= NSERVICE ? &SERVICE[s].service_id : nullptr; }

// The rows first to min(n, 1000) after " first 1000", then max(1001, n - 999) to n after " last 1000".
template <class Each>
void firstAndLast(RECNO n, Each row) {
  line(" first 1000");
  for (RECNO i = 1; i <= std::min<RECNO>(n, 1000); ++i) row(i);
  line(" last 1000");
  for (RECNO i = std::max<RECNO>(1001, n - 999); i <= n; ++i) row(i);
}

void routes() {
  open(ROUTESEC);
  for (RECNO i = 1; i <= NROUTES; ++i) {
    const RouteRec& r = ROUTES[i];
    Row().I(i, 6).S(" ").A(r.route_id, 50).S(" ").A(r.route_short_name, 40).S(" ").A(r.route_long_name, 40)
        .S(" ").A(r.route_desc, 40).I(r.route_type, 6).write();
  }
}

void tripGroups() {
  open(GROUPSEC);
  for (RECNO g = 1; g <= NTRIPGROUPS; ++g) {
    std::int32_t r = TRIPGROUPSTOPS(g, 1), t = TRIPGROUPTRIPNO[g], s1 = FIRSTSTOP[g], s2 = LASTSTOP[g];
    if (r < 1 || r > NROUTES) line(" missing route ");
    else if (s1 < 1 || s1 > NSTOP) line(" missing first stop");
    else if (s2 < 1 || s2 > NSTOP) line(" missing last stop");
    else Row().I(g, 6).S(" ").A(routeId(r), 50).S(" ").A(tripId(t), 40).S(" ").stopLabel(s1).S(" ").stopLabel(s2).write();
  }
}

void trips() {
  open(TRIPSEC);
  for (RECNO i = 1; i <= NTRIPS; ++i) {
    const TripRec& t = TRIPS[i];
    Row().I(i, 6).S(" ").A(routeId(t.TRIP_ROUTENO), 50).S(" ").A(serviceId(t.TRIP_SERVICENO), 40).S(" ")
        .A(t.trip_id, 40).I(t.direction_id, 6).X(8).A(t.block_id, 20).S(" ").I(t.TRIP_GROUP, 9).write();
  }
}

void frequencies() {
  if (!openOptional(FREQSEC, FREQFILEFOUND, "frequencies.txt")) return;
  for (RECNO i = 1; i <= NFREQ; ++i) {
    const FreqRec& f = FREQ[i];
    Row().I(i, 6).S(" ").A(tripId(f.FREQ_TRIPNO), 50).S(" ").time(f.start_time).S(" ").time(f.end_time)
        .F(f.FREQ_HDWYMIN * 60.0f, 12, 4).write();
  }
}

void stops() {
  open(STOPSEC);
  firstAndLast(NSTOP, [](RECNO i) {
    const StopRec& s = STOP[i];
    Row().I(i, 6).S(" ").A(s.stop_id, 40).S(" ").A(s.stop_name, 40).S(" ").A(s.stop_desc, 40).S(" ")
        .A(s.stop_code, 20).C(s.stop_lat, 14).C(s.stop_lon, 14).write();
  });
}

void transfers() {
  if (!openOptional(XFERSEC, XFERFILEFOUND, "transfers.txt")) return;
  for (RECNO i = 1; i <= NCODEDTRANSFER; ++i) {
    const XferRec& x = CODEDTRANSFER[i];
    Row().I(i, 6).S(" ").A(stopId(x.XFER_FROMSTOPNO), 40).S(" ").A(stopId(x.XFER_TOSTOPNO), 40).X(6)
        .I(x.transfer_type, 3).X(10).F(x.min_transfer_time, 8, 1).write();
  }
}

void parkAndRide() {
  if (!openOptional(PNRSEC, PNRFILEFOUND, "pnr.txt")) return;
  for (RECNO i = 1; i <= NPNR; ++i) {
    const PnrRec& p = PNR[i];
    Row().I(i, 6).S(" ").A(p.PNRname, 40).C(p.latitude, 13).C(p.longitude, 13).S(" ").I(p.PNRtype, 4).X(4)
        .F(p.PNRcost, 10, 2).write();
  }
}

void stopTimes() {
  open(STOPTMSEC);
  firstAndLast(NSTOPTM, [](RECNO i) {
    const StopTmRec& s = STOPTM[i];
    Row().I(i, 7).S(" ").A(tripId(s.STOPTM_TRIPNO), 40).S(" ").A(stopId(s.STOPTM_STOPNO), 40).S(" ")
        .time(s.arrival_time).S(" ").time(s.departure_time).I(s.STOPTM_SEQ, 6).I(s.pickup_type, 8)
        .I(s.drop_off_type, 7).write();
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
