// Key indexes of routes, trips, stops and services.
#include "index/keys.h"

#include <string>
#include <unordered_set>

#include "core/records.h"
#include "feed/errors.h"
#include "feed/tables.h"

namespace vm {

KeyArray<106, MAXROUTES> ROUTEKEY("ROUTEKEY");
Table<RECNO, MAXROUTES> ROUTELOC("ROUTELOC");
RECNO NROUTEKEY = 0;
KeyArray<106, MAXTRIPS> TRIPKEY("TRIPKEY");
Table<RECNO, MAXTRIPS> TRIPLOC("TRIPLOC");
RECNO NTRIPKEY = 0;
KeyArray<86, MAXSTOPKEY> STOPKEY("STOPKEY");
Table<RECNO, MAXSTOPKEY> STOPLOC("STOPLOC");
RECNO NSTOPKEY = 0;
KeyArray<56, MAXSERVICE> SERVICEKEY("SERVICEKEY");
Table<std::int32_t, MAXSERVICE> SERVICELOC("SERVICELOC");
RECNO NSERVICEKEY = 0;
Text<106> TEMPROUTE, TEMPTRIP;
Text<86> TEMPSTOP;
Text<56> TEMPSERVICE;

namespace {

ResetHook hook([] {
  ROUTEKEY.reset();
  TRIPKEY.reset();
  STOPKEY.reset();
  SERVICEKEY.reset();
  ROUTELOC.reset();
  TRIPLOC.reset();
  STOPLOC.reset();
  SERVICELOC.reset();
  NROUTEKEY = NTRIPKEY = NSTOPKEY = NSERVICEKEY = 0;
  TEMPROUTE.clear();
  TEMPTRIP.clear();
  TEMPSTOP.clear();
  TEMPSERVICE.clear();
});

// Builds one index over records 1..n. A key is the identifier padded to W - 6 and the record
// number right-aligned in six characters, sorted byte by byte, after which the number moves to
// the LOC array and is blanked. Sorting the identifiers stably gives exactly that order (equal
// identifiers in ascending record number) without writing the numbers at all.
template <std::size_t W, std::int64_t CAP, class Loc, class Id>
void buildIndex(KeyArray<W, CAP>& key, Table<Loc, CAP>& loc, RECNO& nkey, RECNO n, Id id,
                const char* duplicateText) {
  constexpr std::size_t IW = W - 6;
  if (n < 0) n = 0;
  if (n > CAP) RUNERROR("Too many records for key array");
  std::vector<char>& buf = key.bytes();
  buf.assign(static_cast<std::size_t>(n) * W, ' ');
  for (RECNO i = 1; i <= n; ++i) {
    std::string_view s = id(i);
    std::memcpy(&buf[static_cast<std::size_t>(i - 1) * W], s.data(), IW);
  }
  nkey = n;
  std::vector<std::uint32_t> order = SORTORDER(buf.data(), n, W);
  for (std::size_t k = 0; k < order.size(); ++k) loc[static_cast<std::int64_t>(k) + 1] = static_cast<Loc>(order[k] + 1);
  APPLYORDER(buf.data(), W, order);
  if (!duplicateText) return;
  // Each identifier equal to the one before it is a duplicate; the previous identifier starts
  // blank, so a blank identifier that sorts first is reported too.
  std::string prev(IW, ' ');
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    std::string_view cur(&buf[k * W], IW);
    if (cur == prev) {
      std::string_view shown = TRIM(prev);
      while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
      ADDERRORMESSAGE(std::string(duplicateText) + std::string(shown));
    }
    prev.assign(cur);
  }
}

template <std::size_t W, std::int64_t CAP, class Loc, std::size_t TW>
RECNO lookup(const KeyArray<W, CAP>& key, const Table<Loc, CAP>& loc, Text<TW>& temp,
             std::size_t idWidth, std::string_view id, RECNO n) {
  static_assert(TW == W);
  temp = id.substr(0, idWidth);  // cut to the field width, so a long identifier still resolves
  if (n > key.held()) n = key.held();
  std::int64_t p = FINDRECORD(temp.c, key.data(), n, W);
  return p > 0 ? static_cast<RECNO>(loc[p]) : 0;
}

}  // namespace

void INDEXROUTE() {
  buildIndex(ROUTEKEY, ROUTELOC, NROUTEKEY, NROUTES, [](RECNO i) { return ROUTES[i].route_id.raw(); },
             "*** Error duplicate route_id in route.txt file:");
}

void INDEXTRIP() {
  buildIndex(TRIPKEY, TRIPLOC, NTRIPKEY, NTRIPS, [](RECNO i) { return TRIPS[i].trip_id.raw(); },
             "*** Error duplicate trip_id in trip.txt file:");
}

void INDEXSTOP() {
  buildIndex(STOPKEY, STOPLOC, NSTOPKEY, NSTOP, [](RECNO i) { return STOP[i].stop_id.raw(); },
             "*** Error duplicate stop_id in stop.txt file:");
}

bool INDEXSERVICE() {
  // New identifiers are appended in the order they first appear; a set of the identifiers held
  // replaces the scan of SERVICE per record (all 50 characters compared, case-sensitive).
  std::unordered_set<std::string_view> held;
  held.reserve(static_cast<std::size_t>(NSERVICE) * 2 + 16);
  for (RECNO s = 1; s <= NSERVICE; ++s) held.insert(SERVICE[s].service_id.raw());
  bool ok = true;
  auto add = [&](const Text<50>& id) {
    if (held.count(id.raw())) return;
    if (NSERVICE >= MAXSERVICE) {
      if (ok) ADDERRORMESSAGE("***Error: Number of service_ids exceeds program maximum of " + std::to_string(MAXSERVICE));
      ok = false;
      return;
    }
    ++NSERVICE;
    ServiceRec& r = SERVICE[NSERVICE];
    r.service_id = id;
    r.SERVICE_ACTIVE = 0;
    held.insert(r.service_id.raw());  // table storage never moves, so the view stays valid
  };
  for (RECNO i = 1; i <= NCALENDAR; ++i) add(CALENDAR[i].service_id);
  for (RECNO i = 1; i <= NCALENDAR_DATES; ++i) add(CALENDAR_DATES[i].service_id);
  buildIndex(SERVICEKEY, SERVICELOC, NSERVICEKEY, NSERVICE,
             [](RECNO i) { return SERVICE[i].service_id.raw(); }, nullptr);
  return ok;
}

RECNO FINDROUTENO(std::string_view id) { return FINDROUTENO(id, NROUTEKEY); }
RECNO FINDROUTENO(std::string_view id, RECNO n) { return lookup(ROUTEKEY, ROUTELOC, TEMPROUTE, 100, id, n); }
RECNO FINDTRIPNO(std::string_view id) { return FINDTRIPNO(id, NTRIPKEY); }
RECNO FINDTRIPNO(std::string_view id, RECNO n) { return lookup(TRIPKEY, TRIPLOC, TEMPTRIP, 100, id, n); }
RECNO FINDSTOPNO(std::string_view id) { return FINDSTOPNO(id, NSTOPKEY); }
RECNO FINDSTOPNO(std::string_view id, RECNO n) { return lookup(STOPKEY, STOPLOC, TEMPSTOP, 80, id, n); }
RECNO FINDSERVICENO(std::string_view id) { return FINDSERVICENO(id, NSERVICEKEY); }
RECNO FINDSERVICENO(std::string_view id, RECNO n) {
  return lookup(SERVICEKEY, SERVICELOC, TEMPSERVICE, 50, id, n);
}

}  // namespace vm
