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

// A hash of a key array's entries: for each distinct entry, the position of its first copy. The
// array is sorted, so that position is also what FINDRECORD finds among the first n entries when
// it is at most n, and no entry among them is equal otherwise: a lookup by hash gives the binary
// search's result for every n. Built on the first lookup after a build of its array. An entry is
// hashed without the blanks that end it, so a lookup hashes only the identifier's own characters.
struct KeyHash {
  std::vector<std::uint32_t> slot;  // position, 0 for an empty slot
  std::uint64_t mask = 0;
  bool built = false;
  void clear() {
    std::vector<std::uint32_t>().swap(slot);
    built = false;
  }
};
KeyHash routeHash, tripHash, stopHash, serviceHash;

std::uint64_t hashBytes(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ull;
  h ^= h >> 29;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 32);
}

template <std::size_t W, std::int64_t CAP>
void buildHash(KeyHash& hash, const KeyArray<W, CAP>& key) {
  const std::int64_t n = key.held();
  std::size_t size = 16;
  while (size < static_cast<std::size_t>(n) * 2) size *= 2;
  hash.slot.assign(size, 0);
  hash.mask = size - 1;
  const char* b = key.data();
  for (std::int64_t p = 1; p <= n; ++p) {
    const char* e = b + static_cast<std::size_t>(p - 1) * W;
    if (p > 1 && std::memcmp(e - W, e, W) == 0) continue;  // a later copy of the entry before
    std::uint64_t i = hashBytes({e, W}) & hash.mask;
    while (hash.slot[i] != 0) i = (i + 1) & hash.mask;
    hash.slot[i] = static_cast<std::uint32_t>(p);
  }
  hash.built = true;
}

// FINDRECORD(key, entries, n, W) by hash; id is the key without its blank padding.
template <std::size_t W, std::int64_t CAP>
std::int64_t findByHash(KeyHash& hash, const KeyArray<W, CAP>& key, const char* k, std::string_view id,
                        std::int64_t n) {
  if (n <= 0) return 0;
  if (!hash.built) buildHash(hash, key);
  const char* b = key.data();
  for (std::uint64_t i = hashBytes(id) & hash.mask;; i = (i + 1) & hash.mask) {
    std::uint32_t p = hash.slot[i];
    if (p == 0) return 0;
    if (std::memcmp(b + static_cast<std::size_t>(p - 1) * W, k, W) == 0) return p <= n ? p : 0;
  }
}

ResetHook hook([] {
  routeHash.clear();
  tripHash.clear();
  stopHash.clear();
  serviceHash.clear();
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
void buildIndex(KeyArray<W, CAP>& key, KeyHash& hash, Table<Loc, CAP>& loc, RECNO& nkey, RECNO n, Id id,
                const char* duplicateText) {
  constexpr std::size_t IW = W - 6;
  hash.clear();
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
RECNO lookup(const KeyArray<W, CAP>& key, KeyHash& hash, const Table<Loc, CAP>& loc, Text<TW>& temp,
             std::size_t idWidth, std::string_view id, RECNO n) {
  static_assert(TW == W);
  id = id.substr(0, idWidth);  // cut to the field width, so a long identifier still resolves
  temp = id;
  if (n > key.held()) n = key.held();
  std::int64_t p = findByHash(hash, key, temp.c, id, n);
  return p > 0 ? static_cast<RECNO>(loc[p]) : 0;
}

}  // namespace

void INDEXROUTE() {
  buildIndex(ROUTEKEY, routeHash, ROUTELOC, NROUTEKEY, NROUTES, [](RECNO i) { return ROUTES[i].route_id.raw(); },
             "*** Error duplicate route_id in route.txt file:");
}

void INDEXTRIP() {
  buildIndex(TRIPKEY, tripHash, TRIPLOC, NTRIPKEY, NTRIPS, [](RECNO i) { return TRIPS[i].trip_id.raw(); },
             "*** Error duplicate trip_id in trip.txt file:");
}

void INDEXSTOP() {
  buildIndex(STOPKEY, stopHash, STOPLOC, NSTOPKEY, NSTOP, [](RECNO i) { return STOP[i].stop_id.raw(); },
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
  buildIndex(SERVICEKEY, serviceHash, SERVICELOC, NSERVICEKEY, NSERVICE,
             [](RECNO i) { return SERVICE[i].service_id.raw(); }, nullptr);
  return ok;
}

RECNO ROUTEBYID(std::string_view id) { return ROUTEBYID(id, NROUTEKEY); }
RECNO ROUTEBYID(std::string_view id, RECNO n) { return lookup(ROUTEKEY, routeHash, ROUTELOC, TEMPROUTE, 100, id, n); }
RECNO TRIPBYID(std::string_view id) { return TRIPBYID(id, NTRIPKEY); }
RECNO TRIPBYID(std::string_view id, RECNO n) { return lookup(TRIPKEY, tripHash, TRIPLOC, TEMPTRIP, 100, id, n); }
RECNO STOPBYID(std::string_view id) { return STOPBYID(id, NSTOPKEY); }
RECNO STOPBYID(std::string_view id, RECNO n) { return lookup(STOPKEY, stopHash, STOPLOC, TEMPSTOP, 80, id, n); }
RECNO SERVICEBYID(std::string_view id) { return SERVICEBYID(id, NSERVICEKEY); }
RECNO SERVICEBYID(std::string_view id, RECNO n) {
  return lookup(SERVICEKEY, serviceHash, SERVICELOC, TEMPSERVICE, 50, id, n);
}

}  // namespace vm
