// The ten table writers of the text save. Each raises the column presence flags of its optional
// columns (never lowers them), writes its header and one row per live record. Numbers are written
// whole and text fields quoted so that every value reads back unchanged; a value the user did not
// change that the file wrote otherwise (a quoted part with text after it) stands as it stood.
#include "save/savetables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "feed/columns.h"
#include "feed/fields.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "save/savegtfs.h"
#include "save/savetext.h"
#include "save/sidefile.h"

namespace vm::save {
namespace {

// A row: fields joined by single commas.
struct Row {
  std::string s;
  bool first = true;
  Row& operator<<(std::string_view field) {
    if (!first) s += ',';
    first = false;
    s += field;
    return *this;
  }
  // A whole number, as std::to_string writes it.
  Row& number(std::int64_t v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return *this << std::string_view(buf, static_cast<std::size_t>(end - buf));
  }
  // A time as the text files hold it, or an empty cell.
  Row& time(bool timed, float minutes) {
    if (!timed) return *this << std::string_view();
    return *this << TIMEFIELD(minutes);
  }
  void clear() {
    s.clear();
    first = true;
  }
};

template <std::size_t N>
std::string plain(const Text<N>& t) { return std::string(t.view()); }
std::string num(std::int64_t v) { return std::to_string(v); }
std::string real(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}
template <class Flag>
void raise(Flag& flag, bool has) {
  if (has) flag = 1;
}

// A value as the file wrote it, when the load kept its bytes (`form`: a quoted value with text
// after its closing quote) and `value` is still the value they read as; otherwise `written`. Every
// value the save writes from the load, whatever column or side value holds it, goes through this.
std::string asStood(std::string_view form, std::string_view value, std::string written) {
  return FORMHOLDS(form, value) ? std::string(form) : written;
}
// A known column's field: its bytes are kept in the slot after FORMSLOT.
std::string asStood(SideTableNo t, std::int64_t k, int slot, std::string_view value, std::string written) {
  return asStood(SIDEVALUES[t].cut(k, slot + FORMSLOT), value, std::move(written));
}

// A text field as OPTIONQUOTE writes it, or the value it was cut from at the load while the field
// still holds the cut text; a field whose form the load kept stands as it stood. `slot` is the
// field's column among the known columns of its file.
template <std::size_t N>
std::string loaded(SideTableNo t, std::int64_t k, int slot, Text<N>& field) {
  std::string q = OPTIONQUOTE(field);
  std::string_view full = FULLVALUE(t, k, slot, field.view(), N);
  return full.size() > N ? asStood(t, k, slot, full, QUOTEFIELD(full)) : asStood(t, k, slot, field.view(), q);
}

// A coordinate with six decimals, or as the file gave it while it still holds the value read (a
// feed's eight-decimal coordinates are not rounded by a save without edits). A 0 that the file did
// not write is no position: an empty cell.
std::string coord(SideTableNo t, std::int64_t k, int slot, double v) {
  std::string_view text = SIDEVALUES[t].cut(k, slot);
  std::int16_t iok = 1;
  if (!text.empty() && READFIELDD(1, text, "", iok) == v && iok == 1) return std::string(text);
  if (v == 0.0) return {};
  return real(v, 6);
}

// A date as YYYYMMDD, or as the file wrote it (WRITTENDATE).
std::string date(SideTableNo t, std::int64_t k, int slot, std::int64_t v) {
  std::optional<std::string> written = WRITTENDATE(t, k, slot, v);
  if (!written) return DATETEXT(v);
  return written->empty() ? std::string() : asStood(t, k, slot, *written, QUOTEFIELD(*written));
}

// The extra columns of a table: their names after the known ones, and each record's cells (blank
// for a record added since the load).
void extraNames(Row& h, SideTableNo t) {
  for (auto& name : SIDEVALUES[t].columns()) h << QUOTEFIELD(name);
}
void extraCells(Row& r, SideTableNo t, std::int64_t k) {
  const SideTable& side = SIDEVALUES[t];
  std::string_view form;
  for (std::size_t c = 0; c < side.columns().size(); ++c) {
    std::string_view v = side.cell(k, c, form);
    r << asStood(form, v, QUOTEFIELD(v));
  }
}

// ---- agency.txt, calendar.txt, calendar_dates.txt

bool writeAgency(fio::Writer& out, bool) {
  for (i16 k = 1; k <= NAGENCY; ++k) {
    if (AGENCY_DELETED[k] == 1) continue;
    raise(HAS_AGENCY_ID, !AGENCYID[k].blank());
    raise(HAS_AGENCY_LANG, !AGENCYLANG[k].blank());
    raise(HAS_AGENCY_PHONE, !AGENCYPHONE[k].blank());
    raise(HAS_AGENCY_FARE_URL, !AGENCYFAREURL[k].blank());
    raise(HAS_AGENCY_EMAIL, !AGENCYEMAIL[k].blank());
  }
  Row h;
  if (HAS_AGENCY_ID == 1) h << "agency_id";
  h << "agency_name" << "agency_url" << "agency_timezone";
  if (HAS_AGENCY_LANG == 1) h << "agency_lang";
  if (HAS_AGENCY_PHONE == 1) h << "agency_phone";
  if (HAS_AGENCY_FARE_URL == 1) h << "agency_fare_url";
  if (HAS_AGENCY_EMAIL == 1) h << "agency_email";
  extraNames(h, SIDE_AGENCY);
  out.line(h.s);
  // Agency fields keep their leading blanks as stored; they are quoted like every other field.
  for (i16 k = 1; k <= NAGENCY; ++k) {
    if (AGENCY_DELETED[k] != 0) continue;
    auto field = [k](const Text<100>& t, int slot) {
      std::string_view v = FULLVALUE(SIDE_AGENCY, k, slot, t.view(), 100);
      return asStood(SIDE_AGENCY, k, slot, v, QUOTEFIELD(v));
    };
    Row r;
    if (HAS_AGENCY_ID == 1) r << field(AGENCYID[k], AgencyCol::agency_id);
    r << field(AGENCYNAME[k], AgencyCol::agency_name) << field(AGENCYURL[k], AgencyCol::agency_url)
      << field(AGENCYTIMEZONE[k], AgencyCol::agency_timezone);
    if (HAS_AGENCY_LANG == 1) r << field(AGENCYLANG[k], AgencyCol::agency_lang);
    if (HAS_AGENCY_PHONE == 1) r << field(AGENCYPHONE[k], AgencyCol::agency_phone);
    if (HAS_AGENCY_FARE_URL == 1) r << field(AGENCYFAREURL[k], AgencyCol::agency_fare_url);
    if (HAS_AGENCY_EMAIL == 1) r << field(AGENCYEMAIL[k], AgencyCol::agency_email);
    extraCells(r, SIDE_AGENCY, k);
    out.line(r.s);
  }
  return true;
}

bool writeCalendar(fio::Writer& out, bool) {
  if (NCALENDAR < 1) return false;
  Row h;
  h << "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date";
  extraNames(h, SIDE_CALENDAR);
  out.line(h.s);
  for (i16 k = 1; k <= NCALENDAR; ++k) {
    CalendarRec& c = CALENDAR[k];
    if (c.CALENDAR_DELETED != 0) continue;
    Row r;
    r << loaded(SIDE_CALENDAR, k, CalendarCol::service_id, c.service_id);
    for (int day : {1, 2, 3, 4, 5, 6, 0}) r << num(c.runsOn(day));
    r << date(SIDE_CALENDAR, k, CalendarCol::start_date, c.start_date)
      << date(SIDE_CALENDAR, k, CalendarCol::end_date, c.end_date);
    extraCells(r, SIDE_CALENDAR, k);
    out.line(r.s);
  }
  return true;
}

bool writeCalendarDates(fio::Writer& out, bool) {
  if (NCALENDAR_DATES < 1) return false;
  Row h;
  h << "service_id,date,exception_type";
  extraNames(h, SIDE_CALENDAR_DATES);
  out.line(h.s);
  for (i32 k = 1; k <= NCALENDAR_DATES; ++k) {
    CalendarDateRec& c = CALENDAR_DATES[k];
    if (c.CALENDARDATE_DELETED != 0) continue;
    Row r;
    r << loaded(SIDE_CALENDAR_DATES, k, CalendarDateCol::service_id, c.service_id)
      << date(SIDE_CALENDAR_DATES, k, CalendarDateCol::date, c.date) << num(c.exception_type);
    extraCells(r, SIDE_CALENDAR_DATES, k);
    out.line(r.s);
  }
  return true;
}

// ---- routes.txt, trips.txt

bool writeRoutes(fio::Writer& out, bool restructured) {
  for (RECNO k = 1; k <= NROUTES; ++k) {
    const RouteRec& r = ROUTES[k];
    if (r.ROUTE_DELETED == 1) continue;
    raise(HAS_ROUTE_AGENCY_ID, !r.agency_id.blank());
    raise(HAS_ROUTE_DESC, !r.route_desc.blank());
    raise(HAS_ROUTE_URL, !r.route_url.blank());
    raise(HAS_ROUTE_COLOR, !r.route_color.blank());
    raise(HAS_ROUTE_TEXT_COLOR, !r.route_text_color.blank());
  }
  Row h;
  h << "route_id";
  if (HAS_ROUTE_AGENCY_ID == 1) h << "agency_id";
  h << "route_short_name" << "route_long_name";
  if (HAS_ROUTE_DESC == 1) h << "route_desc";
  h << "route_type";
  if (HAS_ROUTE_URL == 1) h << "route_url";
  if (HAS_ROUTE_COLOR == 1) h << "route_color";
  if (HAS_ROUTE_TEXT_COLOR == 1) h << "route_text_color";
  extraNames(h, SIDE_ROUTES);
  out.line(h.s);
  for (RECNO k = 1; k <= NROUTES; ++k) {
    RouteRec& rt = ROUTES[k];
    if (rt.ROUTE_DELETED == 1 || (restructured && rt.ROUTE_KEEP != 1)) continue;
    auto field = [k](auto& f, int slot) { return loaded(SIDE_ROUTES, k, slot, f); };
    Row r;
    // A restructured feed's names stand as loaded where the restructure left them as they were.
    r << field(restructured ? rt.ROUTE_NEWID : rt.route_id, RouteCol::route_id);
    if (HAS_ROUTE_AGENCY_ID == 1) r << field(rt.agency_id, RouteCol::agency_id);
    r << field(restructured ? rt.ROUTE_NEWSHORTNAME : rt.route_short_name, RouteCol::route_short_name);
    r << field(restructured ? rt.ROUTE_NEWLONGNAME : rt.route_long_name, RouteCol::route_long_name);
    if (HAS_ROUTE_DESC == 1) r << field(rt.route_desc, RouteCol::route_desc);
    r << num(restructured ? rt.ROUTE_NEWTYPE : rt.route_type);
    if (HAS_ROUTE_URL == 1) r << field(rt.route_url, RouteCol::route_url);
    if (HAS_ROUTE_COLOR == 1) r << field(rt.route_color, RouteCol::route_color);
    if (HAS_ROUTE_TEXT_COLOR == 1) r << field(rt.route_text_color, RouteCol::route_text_color);
    extraCells(r, SIDE_ROUTES, k);
    out.line(r.s);
  }
  return true;
}

const char* const ROUTE_ERROR =
    "Error: Internal inconsistency during save. Illegal route_no in trip file.  Please contact Kelvane for assistance";
const char* const SERVICE_ERROR =
    "Error: Internal inconsistency during save. Illegal servicee_no in trip file.  Please contact Kelvane for assistance";

// Whether trip k is written, and the error that a written trip's references would give.
bool tripWritten(const TripRec& t, bool restructured, std::string& problem) {
  if (t.TRIP_DELETED == 1) return false;
  RECNO r = t.TRIP_ROUTENO;
  if (r < 1 || r > MAXROUTES) {
    problem = ROUTE_ERROR;
    return false;
  }
  const RouteRec& rt = ROUTES[r];
  if (rt.ROUTE_DELETED == 1 || (restructured && rt.ROUTE_KEEP != 1)) return false;
  if ((restructured ? rt.ROUTE_NEWID : rt.route_id).blank()) problem = ROUTE_ERROR;
  else if (t.TRIP_SERVICENO < 1 || t.TRIP_SERVICENO > MAXSERVICE || SERVICE[t.TRIP_SERVICENO].service_id.blank())
    problem = SERVICE_ERROR;
  return problem.empty();
}

// The service_id cell of each service as its first calendar record (or date) writes it, where that
// is not what the service table's own text gives ("" for the others): the full id of an id cut at
// the load, an id that stands as the file wrote it. The calendar records and dates hold the full
// text and the written form, the service table the cut value.
std::vector<std::string> serviceIds() {
  std::vector<std::string> written(static_cast<std::size_t>(NSERVICE) + 1);
  auto take = [&](SideTableNo t, std::int64_t k, int slot, Text<50>& id) {
    std::string_view f = FULLVALUE(t, k, slot, id.view(), 50);
    if (f.size() <= 50 && SIDEVALUES[t].cut(k, slot + FORMSLOT).empty()) return;
    std::vector<RECNO> named;
    for (RECNO s = 1; s <= NSERVICE; ++s)
      if (SERVICE[s].service_id == id && written[static_cast<std::size_t>(s)].empty()) named.push_back(s);
    if (named.empty()) return;
    std::string cell = loaded(t, k, slot, id);
    for (RECNO s : named) written[static_cast<std::size_t>(s)] = cell;
  };
  if (!SIDEVALUES[SIDE_CALENDAR].empty())
    for (i16 k = 1; k <= NCALENDAR; ++k) take(SIDE_CALENDAR, k, CalendarCol::service_id, CALENDAR[k].service_id);
  if (!SIDEVALUES[SIDE_CALENDAR_DATES].empty())
    for (i32 k = 1; k <= NCALENDAR_DATES; ++k) take(SIDE_CALENDAR_DATES, k, CalendarDateCol::service_id, CALENDAR_DATES[k].service_id);
  return written;
}

bool writeTrips(fio::Writer& out, bool restructured) {
  for (RECNO k = 1; k <= NTRIPS; ++k) {
    const TripRec& t = TRIPS[k];
    if (t.TRIP_DELETED == 1) continue;
    raise(HAS_TRIP_HEADSIGN, !t.trip_headsign.blank());
    raise(HAS_TRIP_SHORT_NAME, !t.trip_short_name.blank());
    raise(HAS_DIRECTION_ID, t.direction_id >= 0);
    raise(HAS_BLOCK_ID, !t.block_id.blank());
    raise(HAS_SHAPE_ID, !t.shape_id.blank());
    raise(HAS_WHEELCHAIR_ACCESSIBLE, t.wheelchair_accessible != 0);
    raise(HAS_BIKES_ALLOWED, t.bikes_allowed != 0);
  }
  Row h;
  h << "route_id" << "service_id" << "trip_id";
  if (HAS_TRIP_HEADSIGN == 1) h << "trip_headsign";
  if (HAS_TRIP_SHORT_NAME == 1) h << "trip_short_name";
  if (HAS_DIRECTION_ID == 1) h << "direction_id";
  if (HAS_BLOCK_ID == 1) h << "block_id";
  if (HAS_SHAPE_ID == 1) h << "shape_id";
  if (HAS_WHEELCHAIR_ACCESSIBLE == 1) h << "wheelchair_accessible";
  if (HAS_BIKES_ALLOWED == 1) h << "bikes_allowed";
  extraNames(h, SIDE_TRIPS);
  out.line(h.s);
  std::vector<std::string> services = serviceIds();
  for (RECNO k = 1, n = NTRIPS; k <= n; ++k) {
    TripRec& t = TRIPS[k];
    std::string problem;
    if (!tripWritten(t, restructured, problem)) continue;  // problems were refused before writing
    RouteRec& rt = ROUTES[t.TRIP_ROUTENO];
    auto field = [k](auto& f, int slot) { return loaded(SIDE_TRIPS, k, slot, f); };
    Row r;
    r << loaded(SIDE_ROUTES, t.TRIP_ROUTENO, RouteCol::route_id, restructured ? rt.ROUTE_NEWID : rt.route_id);
    std::string& service = services[static_cast<std::size_t>(t.TRIP_SERVICENO)];
    r << (service.empty() ? OPTIONQUOTE(SERVICE[t.TRIP_SERVICENO].service_id) : service);
    r << field(t.trip_id, TripCol::trip_id);
    if (HAS_TRIP_HEADSIGN == 1) r << field(t.trip_headsign, TripCol::trip_headsign);
    if (HAS_TRIP_SHORT_NAME == 1) r << field(t.trip_short_name, TripCol::trip_short_name);
    // A trip without a direction gets an empty cell, not direction 0.
    if (HAS_DIRECTION_ID == 1) r << (t.direction_id == -1 ? std::string() : num(t.direction_id));
    if (HAS_BLOCK_ID == 1) r << field(t.block_id, TripCol::block_id);
    if (HAS_SHAPE_ID == 1) r << field(t.shape_id, TripCol::shape_id);
    if (HAS_WHEELCHAIR_ACCESSIBLE == 1) r << num(t.wheelchair_accessible);
    if (HAS_BIKES_ALLOWED == 1) r << num(t.bikes_allowed);
    extraCells(r, SIDE_TRIPS, k);
    out.line(r.s);
  }
  return true;
}

// ---- frequencies.txt, transfers.txt, pnr.txt

bool freqWritten(const FreqRec& f, bool restructured) {
  if (f.FREQ_DELETED != 0 || f.FREQ_TRIPNO < 1 || f.FREQ_TRIPNO > MAXTRIPS) return false;
  const TripRec& t = TRIPS[f.FREQ_TRIPNO];
  if (t.TRIP_DELETED == 1 || t.TRIP_ROUTENO < 1 || t.TRIP_ROUTENO > MAXROUTES) return false;
  const RouteRec& rt = ROUTES[t.TRIP_ROUTENO];
  if (rt.ROUTE_DELETED == 1 || (restructured && rt.ROUTE_KEEP != 1)) return false;
  return !t.trip_id.blank();
}

bool writeFrequencies(fio::Writer& out, bool restructured) {
  RECNO live = 0;
  for (RECNO k = 1; k <= NFREQ; ++k) live += FREQ[k].FREQ_DELETED == 0;
  if (live < 1) return false;
  for (RECNO k = 1; k <= NFREQ && HAS_EXACT_TIMES != 1; ++k) raise(HAS_EXACT_TIMES, FREQ[k].exact_times > 0);
  Row h;
  h << (HAS_EXACT_TIMES == 1 ? "trip_id,start_time,end_time,headway_secs,exact_times"
                             : "trip_id,start_time,end_time,headway_secs");
  extraNames(h, SIDE_FREQUENCIES);
  out.line(h.s);
  for (RECNO k = 1; k <= NFREQ; ++k) {
    const FreqRec& f = FREQ[k];
    if (!freqWritten(f, restructured)) continue;
    Row r;
    // The headway is held in minutes; rounding to the second gives back the loaded headway_secs.
    r << loaded(SIDE_TRIPS, f.FREQ_TRIPNO, TripCol::trip_id, TRIPS[f.FREQ_TRIPNO].trip_id) << TIMEFIELD(f.start_time)
      << TIMEFIELD(f.end_time) << num(std::llround(static_cast<double>(f.FREQ_HDWYMIN) * 60.0));
    if (HAS_EXACT_TIMES == 1) r << num(f.exact_times);
    extraCells(r, SIDE_FREQUENCIES, k);
    out.line(r.s);
  }
  return true;
}

const char* const TRANSFER_ERROR =
    "Error: Internal inconsistency during save. Illegal stop_no in transfer file.  Please contact Kelvane for assistance";

// Whether a field holds only blanks and NULs, as blank() says, looked at from its first byte: an
// identifier is rarely blank, and then its first byte already tells.
template <std::size_t N>
bool blankFromFront(const Text<N>& t) {
  for (char ch : t.c)
    if (ch != ' ' && ch != '\0') return false;
  return true;
}

bool stopNamed(RECNO s) { return s >= 1 && s <= MAXSTOP && !blankFromFront(STOP[s].stop_id); }

bool writeTransfers(fio::Writer& out, bool restructured) {
  if (NCODEDTRANSFER < 1) return false;
  // A time of 0 is what the load holds for a missing value: it alone brings no column, so a feed
  // without min_transfer_time is saved without it.
  for (i32 k = 1; k <= NCODEDTRANSFER && HAS_MIN_TRANSFER_TIME != 1; ++k)
    raise(HAS_MIN_TRANSFER_TIME, CODEDTRANSFER[k].min_transfer_time > 0);
  Row h;
  h << (HAS_MIN_TRANSFER_TIME == 1 ? "from_stop_id,to_stop_id,transfer_type,min_transfer_time"
                                   : "from_stop_id,to_stop_id,transfer_type");
  extraNames(h, SIDE_TRANSFERS);
  out.line(h.s);
  for (i32 k = 1; k <= NCODEDTRANSFER; ++k) {
    const XferRec& x = CODEDTRANSFER[k];
    if (x.XFER_DELETED == 1 || !stopNamed(x.XFER_FROMSTOPNO) || !stopNamed(x.XFER_TOSTOPNO)) continue;
    StopRec& from = STOP[x.XFER_FROMSTOPNO];
    StopRec& to = STOP[x.XFER_TOSTOPNO];
    if (restructured && (from.STOP_KEEP != 1 || to.STOP_KEEP != 1)) continue;
    Row r;
    r << loaded(SIDE_STOPS, x.XFER_FROMSTOPNO, StopCol::stop_id, restructured ? from.STOP_NEWID : from.stop_id)
      << loaded(SIDE_STOPS, x.XFER_TOSTOPNO, StopCol::stop_id, restructured ? to.STOP_NEWID : to.stop_id)
      << num(x.transfer_type);
    // A time loaded from an empty cell and not changed since is written empty again.
    if (HAS_MIN_TRANSFER_TIME == 1)
      r << (x.XFER_SPARE1 == 1 && x.min_transfer_time == 0.0f ? std::string() : num(static_cast<std::int64_t>(x.min_transfer_time)));
    extraCells(r, SIDE_TRANSFERS, k);
    out.line(r.s);
  }
  return true;
}

// A lot's cost with two decimals, or with as many more as it takes for the file to give back the
// value held (a cost typed with three decimals is not rounded away by the save).
std::string cost(float v) {
  for (int decimals = 2; decimals < 9; ++decimals) {
    std::string text = real(v, decimals);
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == v) return text;
  }
  return real(v, 9);
}

bool writePnr(fio::Writer& out, bool) {
  if (NPNR < 1) return false;
  for (i32 k = 1; k <= NPNR && HAS_PNRCOST != 1; ++k) raise(HAS_PNRCOST, PNR[k].PNRcost > 0);
  Row h;
  h << (HAS_PNRCOST == 1 ? "PNRname,latitude,longitude,PNRtype,PNRcost" : "PNRname,latitude,longitude,PNRtype");
  extraNames(h, SIDE_PNR);
  out.line(h.s);
  for (i32 k = 1; k <= NPNR; ++k) {
    PnrRec& p = PNR[k];
    if (p.PNR_DELETED == 1) continue;
    Row r;
    r << loaded(SIDE_PNR, k, PnrCol::PNRname, p.PNRname) << coord(SIDE_PNR, k, PnrCol::latitude, p.latitude)
      << coord(SIDE_PNR, k, PnrCol::longitude, p.longitude) << num(p.PNRtype);
    if (HAS_PNRCOST == 1) r << cost(p.PNRcost);
    extraCells(r, SIDE_PNR, k);
    out.line(r.s);
  }
  return true;
}

// ---- stops.txt

bool writeStops(fio::Writer& out, bool restructured) {
  for (RECNO k = 1; k <= NSTOP; ++k) {
    const StopRec& s = STOP[k];
    raise(HAS_STOP_CODE, !s.stop_code.blank());
    raise(HAS_STOP_DESC, !s.stop_desc.blank());
    raise(HAS_ZONE_ID, !s.zone_id.blank());
    raise(HAS_STOP_URL, !s.stop_url.blank());
    raise(HAS_LOCATION_TYPE, s.location_type != 0);
    raise(HAS_PARENT_STATION, !s.parent_station.blank());
    raise(HAS_STOP_TIMEZONE, !s.stop_timezone.blank());
    raise(HAS_WHEELCHAIR_BOARDING, s.wheelchair_boarding != 0);
  }
  Row h;
  h << "stop_id";
  if (HAS_STOP_CODE == 1) h << "stop_code";
  h << "stop_name";
  if (HAS_STOP_DESC == 1) h << "stop_desc";
  h << "stop_lat" << "stop_lon";
  if (HAS_ZONE_ID == 1) h << "zone_id";
  if (HAS_STOP_URL == 1) h << "stop_url";
  if (HAS_LOCATION_TYPE == 1) h << "location_type";
  if (HAS_PARENT_STATION == 1) h << "parent_station";
  if (HAS_STOP_TIMEZONE == 1) h << "stop_timezone";
  if (HAS_WHEELCHAIR_BOARDING == 1) h << "wheelchair_boarding";
  extraNames(h, SIDE_STOPS);
  out.line(h.s);
  // A restructured feed names a station under its new id, and a station it does not hold not at all.
  std::vector<RECNO> station;
  if (restructured && HAS_PARENT_STATION == 1) station = PARENTSTATIONS();
  for (RECNO k = 1, n = NSTOP; k <= n; ++k) {
    StopRec& s = STOP[k];
    if (restructured && s.STOP_KEEP != 1) continue;
    std::string_view name = (restructured ? s.STOP_NEWNAME : s.stop_name).view();
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    name = FULLVALUE(SIDE_STOPS, k, StopCol::stop_name, name, s.stop_name.size());
    auto field = [k](auto& f, int slot) { return loaded(SIDE_STOPS, k, slot, f); };
    Row r;
    r << field(restructured ? s.STOP_NEWID : s.stop_id, StopCol::stop_id);
    if (HAS_STOP_CODE == 1) r << field(s.stop_code, StopCol::stop_code);
    // The stop name is always quoted and never changed (unless the file wrote it otherwise).
    r << asStood(SIDE_STOPS, k, StopCol::stop_name, name, QUOTEFIELD(name, true));
    if (HAS_STOP_DESC == 1) r << field(s.stop_desc, StopCol::stop_desc);
    r << coord(SIDE_STOPS, k, StopCol::stop_lat, s.stop_lat) << coord(SIDE_STOPS, k, StopCol::stop_lon, s.stop_lon);
    if (HAS_ZONE_ID == 1) r << field(s.zone_id, StopCol::zone_id);
    if (HAS_STOP_URL == 1) r << field(s.stop_url, StopCol::stop_url);
    if (HAS_LOCATION_TYPE == 1) r << num(s.location_type);
    if (HAS_PARENT_STATION == 1 && restructured) {
      RECNO p = s.parent_station.blank() ? 0 : station[static_cast<std::size_t>(k)];
      r << (p > 0 && STOP[p].STOP_KEEP == 1 ? loaded(SIDE_STOPS, p, StopCol::stop_id, STOP[p].STOP_NEWID) : std::string());
    } else if (HAS_PARENT_STATION == 1) {
      r << field(s.parent_station, StopCol::parent_station);
    }
    if (HAS_STOP_TIMEZONE == 1) r << field(s.stop_timezone, StopCol::stop_timezone);
    if (HAS_WHEELCHAIR_BOARDING == 1) r << num(s.wheelchair_boarding);
    extraCells(r, SIDE_STOPS, k);
    out.line(r.s);
  }
  return true;
}

// ---- stop_times.txt

// Whether trip k takes part in the stop-time file (the writing pass also drops restructured-away routes).
bool tripTakesPart(RECNO k, bool writing, bool restructured) {
  const TripRec& t = TRIPS[k];
  if (t.TRIP_DELETED == 1 || t.TRIP_ROUTENO < 1 || t.TRIP_ROUTENO > MAXROUTES) return false;
  const RouteRec& rt = ROUTES[t.TRIP_ROUTENO];
  return rt.ROUTE_DELETED != 1 && !(writing && restructured && rt.ROUTE_KEEP != 1);
}

const char* const STOPTIME_ERROR =
    "Error: Internal inconsistency during save. Illegal trip_no in stop_times file.  Please contact Kelvane for assistance";

// A trip keeps the stop_sequence values read from the file while they still rise along its live
// stop times in working order and, when the load kept them as its load sequences (every value of
// the trip, deleted stop times included, in the kept range), each stop time still has the load
// sequence the load gave it: an editor that adds or moves stop times first sets the trip's load
// sequences to its working sequences, and a stop time it adds has no value read. A trip the load
// numbered 1 to n keeps its values while they rise. Any other trip is written 1 to n.
bool keepsLoadedSequence(const std::vector<RECNO>& locs, bool renumbered) {
  std::int64_t last = -1;
  for (RECNO loc : locs) {
    const StopTmRec& st = STOPTM[loc];
    if (st.stop_sequence <= last) return false;
    if (!renumbered && st.STOPTM_LOADSEQ != st.stop_sequence) return false;
    last = st.stop_sequence;
  }
  return true;
}

bool writeStopTimes(fio::Writer& out, bool restructured) {
  Row h;
  h << "trip_id" << "arrival_time" << "departure_time" << "stop_id" << "stop_sequence";
  if (HAS_PICKUP_TYPE == 1) h << "pickup_type";
  if (HAS_DROP_OFF_TYPE == 1) h << "drop_off_type";
  extraNames(h, SIDE_STOPTIMES);
  out.line(h.s);
  if (NSTOPTM < 1) return true;
  ProgressCounter progress(NSTOPTM);
  // A stop's stop_id cell is made once, at its first stop time (making it left-aligns the stored
  // id, which makes every later cell of the stop the same).
  std::vector<std::string> stopCells(static_cast<std::size_t>(std::max<RECNO>(NSTOP, 0)) + 1);
  std::vector<char> made(stopCells.size(), 0);
  auto stopCell = [&](RECNO no) -> std::string_view {
    bool cached = no >= 1 && no < static_cast<RECNO>(stopCells.size());
    if (cached && made[static_cast<std::size_t>(no)]) return stopCells[static_cast<std::size_t>(no)];
    StopRec& s = STOP[no];
    std::string cell = loaded(SIDE_STOPS, no, StopCol::stop_id, restructured ? s.STOP_NEWID : s.stop_id);
    if (!cached) {
      stopCells[0] = std::move(cell);
      return stopCells[0];
    }
    made[static_cast<std::size_t>(no)] = 1;
    return stopCells[static_cast<std::size_t>(no)] = std::move(cell);
  };
  bool extras = !SIDEVALUES[SIDE_STOPTIMES].columns().empty();
  std::vector<RECNO> locs;
  Row r;
  for (RECNO k = 1, n = NTRIPS; k <= n; ++k) {
    if (!tripTakesPart(k, true, restructured)) continue;
    locs.clear();
    bool renumbered = false;  // as the load decided for this trip
    WALKSTOPTIMES(k, [&](RECNO loc) {
      progress.step();
      if (!KEPTSTOPSEQUENCE(STOPTM[loc].stop_sequence)) renumbered = true;
      if (STOPTM[loc].STOPTM_DELETED != 1) locs.push_back(loc);
    });
    bool keep = keepsLoadedSequence(locs, renumbered);
    std::string tripId = loaded(SIDE_TRIPS, k, TripCol::trip_id, TRIPS[k].trip_id);
    for (RECNO loc : locs) {
      StopTmRec& st = STOPTM[loc];
      r.clear();
      r << tripId;
      r.time(st.STOPTM_TIMED == 1, st.arrival_time).time(st.STOPTM_TIMED == 1, st.departure_time);
      r << stopCell(st.STOPTM_STOPNO);
      r.number(keep ? st.stop_sequence : st.STOPTM_SEQ);
      if (HAS_PICKUP_TYPE == 1) r.number(st.pickup_type);
      if (HAS_DROP_OFF_TYPE == 1) r.number(st.drop_off_type);
      if (extras) extraCells(r, SIDE_STOPTIMES, loc);
      out.line(r.s);
    }
  }
  return true;
}

// The stop-time pre-scan: raises the optional columns' flags and finds what would stop the save.
SaveProblem checkStopTimes(bool restructured) {
  SaveProblem p;
  for (RECNO k = 1, n = NTRIPS; k <= n && !p.found(); ++k) {
    if (!tripTakesPart(k, false, restructured)) continue;
    bool writing = tripTakesPart(k, true, restructured);
    int s = 0;
    WALKSTOPTIMES(k, [&](RECNO loc) {
      ++s;
      if (p.found()) return;
      if (s > MAXPATTERN) {
        p = {"Trip " + TRIPS[k].trip_id.str() + " has more than " + fmt::I(MAXPATTERN, 5) +
                 " stops.  Please contact Kelvane for assistance.",
             false};
        return;
      }
      if (loc < 1 || loc > NSTOPTM) {
        p = {"Trip " + TRIPS[k].trip_id.str() + " has illegal stop tm reference " + std::to_string(loc) +
                 ".  Please contact Kelvane for assistance.",
             false};
        return;
      }
      const StopTmRec& st = STOPTM[loc];
      if (st.STOPTM_DELETED == 1) return;
      raise(HAS_PICKUP_TYPE, st.pickup_type != 0);
      raise(HAS_DROP_OFF_TYPE, st.drop_off_type != 0);
      bool tripOk = st.STOPTM_TRIPNO >= 1 && st.STOPTM_TRIPNO <= MAXTRIPS && !blankFromFront(TRIPS[st.STOPTM_TRIPNO].trip_id);
      if (writing && (!tripOk || !stopNamed(st.STOPTM_STOPNO))) p = {STOPTIME_ERROR, true};
      // A time before the service day's midnight has no hh:mm:ss text: written, it would make a
      // file that does not load again. An edit that moves times by an offset can leave one.
      else if (writing && st.STOPTM_TIMED == 1 && (st.arrival_time < 0 || st.departure_time < 0))
        p = {"Error: Trip " + std::string(TRIMBOTH(TRIPS[k].trip_id.view())) + " has a stop time before midnight at stop " +
                 std::string(TRIMBOTH(STOP[st.STOPTM_STOPNO].stop_id.view())) +
                 ", which a GTFS file cannot hold.  Please correct the trip's times and save again.",
             true};
    });
  }
  return p;
}

const TableWriter writers[NTABLEWRITERS] = {
    {"agency", writeAgency},       {"calendar", writeCalendar},   {"calendar_dates", writeCalendarDates},
    {"routes", writeRoutes},       {"trips", writeTrips},         {"frequencies", writeFrequencies},
    {"transfers", writeTransfers}, {"pnr", writePnr},             {"stops", writeStops},
    {"stop_times", writeStopTimes}};

}  // namespace

// A date the editors changed to another day, or one the user picked (PICKEDDATE), is written as
// YYYYMMDD. A date read from a blank cell and not changed since is written blank: it has no
// YYYYMMDD of its own.
std::optional<std::string> WRITTENDATE(SideTableNo t, std::int64_t k, int slot, std::int64_t v) {
  std::string_view text = SIDEVALUES[t].cut(k, slot);
  std::int64_t read = 0;
  if (!text.empty() && DATEFROMTEXT(text, read) && read == v) return std::string(text);
  if (v == PACKDATE(0, 0, 0)) return std::string();
  return std::nullopt;
}

void PICKEDDATE(SideTableNo t, std::int64_t k, int slot) {
  bool dropped = SIDEVALUES[t].dropCut(k, slot);
  dropped = SIDEVALUES[t].dropCut(k, slot + FORMSLOT) || dropped;  // the bytes it stood as
  if (dropped) SIDEFILEPENDING = 1;
}

const TableWriter* TABLEWRITERS() { return writers; }

Taken WRITEUSEDSHAPES(fio::Writer& out, const std::string& from, std::string& lost) {
  std::unordered_set<std::string> used;
  for (RECNO k = 1, n = NTRIPS; k <= n; ++k) {
    const TripRec& t = TRIPS[k];
    std::string problem;
    if (t.shape_id.blank() || !tripWritten(t, true, problem)) continue;
    used.emplace(TRIMBOTH(FULLVALUE(SIDE_TRIPS, k, TripCol::shape_id, t.shape_id.view(), t.shape_id.size())));
  }
  if (used.empty() || !fio::EXISTS(from)) return Taken::Absent;
  LineReader in;
  std::string_view l;
  int lines = 0;
  if (!in.open(from)) return Taken::ReadFailed;
  // A quote never closed, or one whose closing quote is lost, leaves the rows from its record on
  // without their bounds: a line of them copied alone would carry the open quote into the copy,
  // where it takes in the rows after it, and a line that continues the value would be taken for a
  // row of its own. So does a value over a line break, which no GTFS value holds: a lost quote that
  // a later quote closes at a comma or a line end makes one of the rows in between, and a row of a
  // used shape may be among them. The copy names the line and keeps nothing.
  auto quoteLost = [&] {
    lost = in.quoteNotClosed("shapes file");
    return Taken::QuoteLost;
  };
  CsvLine csv;
  auto lineBreak = [&] {
    const std::int64_t at = in.linesRead() - lines + 1;
    const auto [first, last] = csv.firstLineBreak();
    lost = LineReader::quoteRunsOn("shapes file", at + first - 1, "value", at + last - 1);
    return Taken::LineBreak;
  };
  if (!in.nextRecord(l, lines)) return in.failed() ? Taken::ReadFailed : in.unclosed() != 0 ? quoteLost() : Taken::Absent;
  csv.set(l);
  if (lines > 1) return lineBreak();
  // The shape_id column, named as the loader matches names (any case, blanks and a byte-order
  // mark ignored). A file without one is taken whole: none of its rows can be told apart.
  int idColumn = 0;
  for (int c = 1; c <= csv.count() && idColumn == 0; ++c) {
    std::string name = NOBLANK(UPPER(csv.text(c)));
    if (name.starts_with("\xEF\xBB\xBF")) name.erase(0, 3);
    name.resize(TRIM(name).size());
    if (name == "SHAPE_ID") idColumn = c;
  }
  out.line(l);
  std::size_t rows = 0;
  while (in.nextRecord(l, lines)) {
    csv.set(l);
    if (lines > 1) return lineBreak();
    if (idColumn != 0 && !used.count(std::string(TRIMBOTH(csv.text(idColumn))))) continue;
    out.line(l);
    ++rows;
  }
  if (in.failed()) return Taken::ReadFailed;
  if (in.unclosed() != 0) return quoteLost();
  return rows > 0 ? Taken::Written : Taken::Absent;
}

SaveProblem CHECKSAVE(bool restructured) {
  REFRESHSTOPTIMEORDER();
  // The services that the saved calendar files will hold: those of the live records.
  std::unordered_set<std::string_view> held;
  for (RECNO c = 1; c <= NCALENDAR; ++c)
    if (CALENDAR[c].CALENDAR_DELETED == 0) held.insert(CALENDAR[c].service_id.raw());
  for (RECNO d = 1; d <= NCALENDAR_DATES; ++d)
    if (CALENDAR_DATES[d].CALENDARDATE_DELETED == 0) held.insert(CALENDAR_DATES[d].service_id.raw());
  for (RECNO k = 1, n = NTRIPS; k <= n; ++k) {
    std::string problem;
    const TripRec& t = TRIPS[k];
    if (tripWritten(t, restructured, problem) && !held.count(SERVICE[t.TRIP_SERVICENO].service_id.raw()))
      // Only deleted records name the trip's service: saved, the trip would name a service_id that
      // the saved files do not hold, and the feed would not load again.
      problem = "Error: Trip " + std::string(TRIMBOTH(t.trip_id.view())) + " runs on service_id " +
                std::string(TRIMBOTH(SERVICE[t.TRIP_SERVICENO].service_id.view())) +
                ", which no calendar or calendar date record holds.  Please give the trip another service_id or add "
                "a record of its service, and save again.";
    if (!problem.empty()) return {problem, true};
  }
  for (i32 k = 1; k <= NCODEDTRANSFER; ++k) {
    const XferRec& x = CODEDTRANSFER[k];
    if (x.XFER_DELETED != 1 && (!stopNamed(x.XFER_FROMSTOPNO) || !stopNamed(x.XFER_TOSTOPNO)))
      return {TRANSFER_ERROR, true};
  }
  return checkStopTimes(restructured);
}

}  // namespace vm::save

namespace vm {

const std::vector<const char*>& RESTRUCTUREDFARETABLES() {
  static const std::vector<const char*> names = {
      "fare_attributes.txt", "fare_rules.txt",      "fare_media.txt",          "fare_products.txt",
      "fare_leg_rules.txt",  "fare_leg_join_rules.txt", "fare_transfer_rules.txt", "rider_categories.txt",
      "timeframes.txt",      "areas.txt",           "stop_areas.txt",          "networks.txt",
      "route_networks.txt"};
  return names;
}

std::vector<RECNO> PARENTSTATIONS() {
  const auto n = static_cast<std::size_t>(NSTOP > 0 ? NSTOP : 0);
  std::vector<RECNO> station(n + 1, 0);
  std::unordered_map<std::string_view, RECNO> byId;
  for (RECNO k = 1; k <= NSTOP; ++k)
    if (!STOP[k].parent_station.blank()) byId.emplace(STOP[k].parent_station.view(), 0);
  if (byId.empty()) return station;
  for (RECNO k = 1; k <= NSTOP; ++k) {
    auto it = byId.find(STOP[k].stop_id.view());
    if (it != byId.end() && it->second == 0) it->second = k;
  }
  for (RECNO k = 1; k <= NSTOP; ++k)
    if (!STOP[k].parent_station.blank()) station[static_cast<std::size_t>(k)] = byId[STOP[k].parent_station.view()];
  return station;
}

}  // namespace vm
