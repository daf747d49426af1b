// Listings of the calendar tables and of the services against the operating day.
#include "index/listings.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/units.h"
#include "feed/tables.h"
#include "index/dates.h"

namespace vm {
namespace {

using fmt::I;
using fmt::L;
using fmt::X;

// Runs of equals signs, each followed by `after` (the last one too when `trailing`).
std::string rule(std::initializer_list<int> runs, bool trailing) {
  std::string s;
  for (int n : runs) s += std::string(n, '=') + ' ';
  if (!trailing) s.pop_back();
  return s;
}

// A text field in w columns: its first w characters, blank-padded.
template <std::size_t N>
std::string A(const Text<N>& t, int w) {
  return L(t.view(), w);
}

// YYYYMMDD of a packed date; the listings' date columns.
std::string ymd(std::int64_t packed) { return DATETEXT(packed); }

void blank(int unit, int lines = 1) {
  for (int i = 0; i < lines; ++i) WRITELINE(unit, " ");
}

}  // namespace

void PRINTCALENDAR() {
  const int u = UNIT_REPORT;
  if (NCALENDAR > 0) {
    blank(u);
    WRITELINE(u, "Calendar.txt file");
    blank(u);
    WRITELINE(u, " SERVICE_ID                                        SUN MON TUE WED THU FRI SAT   START      END");
    WRITELINE(u, rule({50, 3, 3, 3, 3, 3, 3, 3, 9, 9}, false));
    for (RECNO c = 1; c <= NCALENDAR; ++c) {
      const CalendarRec& r = CALENDAR[c];
      std::string line = A(r.service_id, 50);
      for (int w = 0; w < 7; ++w) line += I(r.runsOn(w), 4);
      line += X(1) + L(ymd(r.start_date), 10) + L(ymd(r.end_date), 10);
      WRITELINE(u, line);
    }
  }
  if (NCALENDAR_DATES > 0) {
    blank(u);
    WRITELINE(u, "Calendar_date.txt file");
    blank(u);
    WRITELINE(u, " SERVICE_ID                                          START      END    EXCEPTION TYPE");
    WRITELINE(u, rule({50, 9, 9, 14}, false));
    for (RECNO d = 1; d <= NCALENDAR_DATES; ++d) {
      const CalendarDateRec& r = CALENDAR_DATES[d];
      WRITELINE(u, A(r.service_id, 50) + X(2) + L(ymd(r.date), 10) + L(ymd(r.CALENDARDATE_END), 10) +
                       I(r.exception_type, 5));
    }
  }
}

void PRINTSERVICE(int unit, int form) {
  blank(unit);
  WRITELINE(unit, "Service_ID analysis for date: " + ymd(OPERATINGDAY));
  blank(unit);
  WRITELINE(unit, "SERVICE_ID                                         Operates on Date");
  WRITELINE(unit, rule({50, 17}, false));
  for (RECNO s = 1; s <= NSERVICE; ++s)
    WRITELINE(unit, A(SERVICE[s].service_id, 50) + (SERVICE[s].SERVICE_ACTIVE == 1 ? "       Yes" : "       No "));
  if (form == 1) return;

  // Records and trips are gathered per service in record order first, instead of scanning the
  // tables once per service; the listing is the same.
  std::unordered_map<std::string_view, RECNO> serviceOf;  // identifier -> first SERVICE entry
  for (RECNO s = NSERVICE; s >= 1; --s) serviceOf[SERVICE[s].service_id.view()] = s;
  const std::size_t ns = static_cast<std::size_t>(NSERVICE > 0 ? NSERVICE : 0) + 1;
  std::vector<std::vector<RECNO>> cals(ns), dates(ns), trips(ns);
  for (RECNO c = 1; c <= NCALENDAR; ++c) {
    auto it = serviceOf.find(CALENDAR[c].service_id.view());
    if (it != serviceOf.end() && CALENDAR[c].CALENDAR_DELETED != 1) cals[static_cast<std::size_t>(it->second)].push_back(c);
  }
  for (RECNO d = 1; d <= NCALENDAR_DATES; ++d) {
    auto it = serviceOf.find(CALENDAR_DATES[d].service_id.view());
    if (it != serviceOf.end() && CALENDAR_DATES[d].CALENDARDATE_DELETED != 1)
      dates[static_cast<std::size_t>(it->second)].push_back(d);
  }
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    RECNO s = TRIPS[t].TRIP_SERVICENO;
    if (s >= 1 && s <= NSERVICE) trips[static_cast<std::size_t>(s)].push_back(t);
  }

  blank(unit, 4);
  WRITELINE(unit, "Calendar & Calendar Date Records Affecting Service IDs");
  WRITELINE(unit, X(88) + "Days-of-Week" + X(43));
  WRITELINE(unit, X(90) + "Operated" + X(46));
  WRITELINE(unit, "SERVICE_ID                                         Calendar Record# StartDate  EndDate   (SMTWTFS)    Calendar_Date Rec#   Date   ExceptionType");
  WRITELINE(unit, rule({50, 16, 9, 8, 14, 18, 8, 13}, true));
  for (RECNO s = 1; s <= NSERVICE; ++s) {
    const std::size_t si = static_cast<std::size_t>(s);
    for (RECNO c : cals[si]) {
      const CalendarRec& r = CALENDAR[c];
      std::string days = "SMTWTFS";
      for (int w = 0; w < 7; ++w)
        if (r.runsOn(w) != 1) days[w] = '_';
      WRITELINE(unit, A(r.service_id, 50) + I(c, 11) + X(7) + ymd(r.start_date) + X(1) + ymd(r.end_date) + X(4) + days);
    }
    for (RECNO d : dates[si]) {
      const CalendarDateRec& r = CALENDAR_DATES[d];
      WRITELINE(unit, A(r.service_id, 50) + X(51) + I(d, 11) + X(9) + ymd(r.date) + X(1) + I(r.exception_type, 8));
    }
  }

  blank(unit, 4);
  WRITELINE(unit, "Trips using earch service ID");
  WRITELINE(unit, X(135));
  WRITELINE(unit, "SERVICE# SERVICE_ID                                         RouteID                   Route Name                Trip_id                   Trip Status");
  WRITELINE(unit, rule({8, 50, 25, 25, 25, 12}, false));
  for (RECNO s = 1; s <= NSERVICE; ++s) {
    const std::string head = I(s, 5) + X(4) + A(SERVICE[s].service_id, 50) + X(1);
    bool listed = false;
    for (RECNO t : trips[static_cast<std::size_t>(s)]) {
      const TripRec& trip = TRIPS[t];
      RECNO r = trip.TRIP_ROUTENO;
      if (r <= 0 || r > NROUTES) continue;  // no route to show (a route number past the table too)
      const RouteRec& route = ROUTES[r];
      std::string name = L(route.route_long_name.view(), 25);
      if (name == std::string(25, ' ')) name = L(route.route_short_name.view(), 25);
      WRITELINE(unit, head + A(route.route_id, 25) + X(1) + name + X(1) + A(trip.trip_id, 25) + X(1) +
                          (trip.TRIP_DELETED == 1 ? "Trip Deleted" : "Active Trip "));
      listed = true;
    }
    if (!listed) WRITELINE(unit, head + "---------- <no trips use this service id> ----------");
  }
}

}  // namespace vm
