// Trip groups: active trips, their stop patterns, the distinct patterns numbered as groups.
//
// A pattern row is 1,501 four-byte little-endian integers, and groups are numbered in the byte
// order of those row images (route doubled while they are sorted). Rows are not stored at their
// full width: each active trip keeps its stops up to its last one in a shared pool, equal patterns
// are found by hashing, and only the distinct patterns are sorted, with a comparison that reads the
// elements as their byte images would compare. Group numbers, representative trips and every
// element read through TRIPSTOPS and TRIPGROUPSTOPS are those of the full-width rows.
#include "index/tripgroups.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "feed/tables.h"
#include "index/stoptimes.h"
#include "port/messages.h"

namespace vm {

const PatternRows TRIPSTOPS(false);
const PatternRows TRIPGROUPSTOPS(true);
Table<std::int32_t, PATTERNWIDTH> TEMPGROUPISTOPS("TEMPGROUPISTOPS");
Table<std::int32_t, MAXTRIPS> TRIPGROUPTRIPNO("TRIPGROUPTRIPNO");
Table<std::int32_t, MAXTRIPS> FIRSTSTOP("FIRSTSTOP");
Table<std::int32_t, MAXTRIPS> LASTSTOP("LASTSTOP");
RECNO NTRIPGROUPS;

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr std::int64_t MAXPOS = MAXPATTERN - 1;       // sequence positions held: 1 to 1,499
constexpr std::int32_t HALFFILL = PATTERNFILL / 2;    // element 1 of an inactive trip's row

// The patterns of the last build.
struct Patterns {
  RECNO ntrips = 0;                 // rows 1 to ntrips are trip rows
  std::vector<std::int32_t> route;  // route of an active trip, 0 for an inactive one
  std::vector<u32> off, cnt;        // stops of trip t: pool[off[t] .. off[t] + cnt[t])
  std::vector<std::int32_t> pool;
  std::vector<u32> groupTrip;       // representative trip of group g (index g, from 1)
};
Patterns P;

void resetGroups() {
  P = Patterns{};
  TEMPGROUPISTOPS.reset();
  TRIPGROUPTRIPNO.reset();
  FIRSTSTOP.reset();
  LASTSTOP.reset();
  NTRIPGROUPS = 0;
}
ResetHook hook(resetGroups);

u32 bytesFirst(std::int32_t v) { return __builtin_bswap32(static_cast<u32>(v)); }

std::span<const std::int32_t> tripStops(u32 t) { return {P.pool.data() + P.off[t], P.cnt[t]}; }

// Byte order of two active trips' row images over elements 1 to 1,500 (route doubled).
bool patternLess(u32 a, u32 b) {
  u32 ra = bytesFirst(2 * P.route[a]), rb = bytesFirst(2 * P.route[b]);
  if (ra != rb) return ra < rb;
  auto sa = tripStops(a), sb = tripStops(b);
  std::size_t n = std::max(sa.size(), sb.size());
  for (std::size_t k = 0; k < n; ++k) {
    std::int32_t ea = k < sa.size() ? sa[k] : PATTERNFILL, eb = k < sb.size() ? sb[k] : PATTERNFILL;
    if (ea != eb) return bytesFirst(ea) < bytesFirst(eb);
  }
  return false;
}

bool patternEqual(u32 a, u32 b) {
  if (P.route[a] != P.route[b]) return false;
  auto sa = tripStops(a), sb = tripStops(b);
  return sa.size() == sb.size() && std::equal(sa.begin(), sa.end(), sb.begin());
}

u64 patternHash(u32 t) {
  u64 h = 0x9E3779B97F4A7C15ull ^ static_cast<u64>(P.route[t]);
  for (std::int32_t e : tripStops(t)) {
    h ^= static_cast<u32>(e);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  return h;
}

// A stop time of the trip order that takes part in a pattern: its trip, position and stop.
struct Hit {
  u32 trip;
  std::int32_t pos, stop;
};
bool hitAt(RECNO i, RECNO ntrips, RECNO nst, const std::int32_t* loc, RECNO listed, Hit& h) {
  RECNO s = i <= listed ? loc[i - 1] : 0;
  if (s < 1 || s > nst) return false;
  const StopTmRec& st = STOPTM[s];
  RECNO t = st.STOPTM_TRIPNO;
  if (t < 1 || t > ntrips || P.route[t] == 0 || st.STOPTM_DELETED == 1) return false;
  if (st.STOPTM_SEQ < 1 || st.STOPTM_SEQ > MAXPOS) return false;
  h = {static_cast<u32>(t), st.STOPTM_SEQ, static_cast<std::int32_t>(st.STOPTM_STOPNO)};
  return true;
}

// The rows filled in one pass when the trip order brings each trip's stop times together in
// rising trip order (as an index just built does): each trip's row grows at the end of the pool.
// False when a trip comes back after a later one.
bool patternsInTripOrder(RECNO ntrips) {
  P.cnt.assign(static_cast<std::size_t>(ntrips) + 1, 0);
  P.off.assign(static_cast<std::size_t>(ntrips) + 2, 0);
  P.pool.clear();
  const RECNO nst = NSTOPTM, listed = std::min<RECNO>(nst, STOPTMLISTLOC.size());
  if (P.pool.capacity() < static_cast<std::size_t>(nst)) P.pool.reserve(static_cast<std::size_t>(nst + nst / 4));
  const std::int32_t* loc = STOPTMLISTLOC.data();
  // The trip being filled: its row starts at `off`, its longest position so far is `len`.
  u32 cur = 0, len = 0;
  std::size_t off = 0;
  std::vector<std::int32_t>& pool = P.pool;
  Hit h;
  for (RECNO i = 1; i <= nst; ++i) {
    if (!hitAt(i, ntrips, nst, loc, listed, h)) continue;
    if (h.trip != cur) {
      if (h.trip < cur) return false;
      P.cnt[cur] = len;
      for (u32 u = cur + 1; u <= h.trip; ++u) P.off[u] = static_cast<u32>(pool.size());
      cur = h.trip;
      off = pool.size();
      len = 0;
    }
    const u32 pos = static_cast<u32>(h.pos);
    if (pos == len + 1) {  // the usual next position
      pool.push_back(h.stop);
      len = pos;
      continue;
    }
    if (pos > len) {
      pool.resize(off + pos, PATTERNFILL);
      len = pos;
    }
    pool[off + pos - 1] = h.stop;
  }
  P.cnt[cur] = len;
  P.cnt[0] = 0;
  for (RECNO u = cur + 1; u <= ntrips + 1; ++u) P.off[u] = static_cast<u32>(pool.size());
  return true;
}

// The rows from the hits gathered first, in any order of trips.
void patternsGathered(RECNO ntrips) {
  static std::vector<Hit> hits;  // work space kept for the next build
  hits.clear();
  P.cnt.assign(static_cast<std::size_t>(ntrips) + 1, 0);
  const RECNO nst = NSTOPTM, listed = std::min<RECNO>(nst, STOPTMLISTLOC.size());
  const std::int32_t* loc = STOPTMLISTLOC.data();
  Hit h;
  for (RECNO i = 1; i <= nst; ++i) {
    if (!hitAt(i, ntrips, nst, loc, listed, h)) continue;
    hits.push_back(h);
    P.cnt[h.trip] = std::max<u32>(P.cnt[h.trip], static_cast<u32>(h.pos));
  }
  P.off.assign(static_cast<std::size_t>(ntrips) + 2, 0);
  for (RECNO t = 1; t <= ntrips; ++t) P.off[t + 1] = P.off[t] + P.cnt[t];
  P.pool.assign(P.off[ntrips + 1], PATTERNFILL);
  for (const Hit& x : hits) P.pool[P.off[x.trip] + static_cast<u32>(x.pos) - 1] = x.stop;
}

}  // namespace

std::int32_t PatternRows::operator()(std::int64_t row, std::int64_t element) const {
  if (row < 1 || row > MAXTRIPS || element < 1 || element > PATTERNWIDTH)
    RUNERROR("Element (" + std::to_string(row) + ", " + std::to_string(element) + ") is outside table " +
             (groups_ ? "TRIPGROUPSTOPS" : "TRIPSTOPS"));
  u32 t;
  if (groups_) {
    if (row >= static_cast<std::int64_t>(P.groupTrip.size())) return PATTERNFILL;
    t = P.groupTrip[row];
    if (element == PATTERNWIDTH) return 1;
  } else {
    if (row > P.ntrips) return PATTERNFILL;
    t = static_cast<u32>(row);
    if (P.route[t] == 0) return element == 1 ? HALFFILL : PATTERNFILL;
    if (element == PATTERNWIDTH) return static_cast<std::int32_t>(t);
  }
  if (element == 1) return P.route[t];
  auto s = tripStops(t);
  std::size_t k = static_cast<std::size_t>(element - 2);
  return k < s.size() ? s[k] : PATTERNFILL;
}

std::span<const std::int32_t> PatternRows::stops(std::int64_t row) const {
  if (row < 1 || row > MAXTRIPS) (*this)(row, 1);  // range error
  if (groups_) {
    if (row >= static_cast<std::int64_t>(P.groupTrip.size())) return {};
    return tripStops(P.groupTrip[row]);
  }
  if (row > P.ntrips || P.route[row] == 0) return {};
  return tripStops(static_cast<u32>(row));
}

void PatternRows::copyRow(std::int64_t row, std::int32_t* out) const {
  for (std::int64_t e = 1; e <= PATTERNWIDTH; ++e) out[e - 1] = (*this)(row, e);
}

void BUILDTRIPGROUPS() {
  MESSAGE = "Building Trip Group Index ";
  WRITEMESSAGE();
  const RECNO nroutes = NROUTES, ntrips = NTRIPS, nservice = NSERVICE;

  // Active trips: live, with a service that runs on the operating day and a route of the table.
  for (RECNO r = 1; r <= nroutes; ++r) ROUTES[r].ROUTE_HASACTIVETRIP = 0;
  P.ntrips = ntrips;
  P.route.assign(static_cast<std::size_t>(ntrips) + 2, 0);
  for (RECNO t = 1; t <= ntrips; ++t) {
    TripRec& tr = TRIPS[t];
    std::int8_t active = 0;
    if (tr.TRIP_DELETED == 0 && tr.TRIP_SERVICENO >= 1 && tr.TRIP_SERVICENO <= nservice &&
        tr.TRIP_ROUTENO >= 1 && tr.TRIP_ROUTENO <= nroutes)
      active = SERVICE[tr.TRIP_SERVICENO].SERVICE_ACTIVE;
    tr.TRIP_ACTIVE = active;
    if (active == 1) {
      ROUTES[tr.TRIP_ROUTENO].ROUTE_HASACTIVETRIP = 1;
      P.route[t] = static_cast<std::int32_t>(tr.TRIP_ROUTENO);
    }
  }

  // Stop patterns: the stop at every working sequence 1 to 1,499 of the live stop times, taken in
  // the order of the trip order (a later entry with the same sequence wins).
  if (!patternsInTripOrder(ntrips)) patternsGathered(ntrips);
  // A pattern ends with its last stop (a stop number equal to the fill value reads as none).
  for (RECNO t = 1; t <= ntrips; ++t)
    while (P.cnt[t] > 0 && P.pool[P.off[t] + P.cnt[t] - 1] == PATTERNFILL) --P.cnt[t];

  // Distinct patterns; each is represented by its trip whose number comes first byte by byte,
  // as the first of its run of equal rows sorted with the trip number in element 1,501.
  std::vector<u32> groupOf(static_cast<std::size_t>(ntrips) + 1, 0);
  std::vector<u32> reps;  // distinct pattern d -> its representative trip
  {
    // hash -> first distinct pattern with it (plus 1), open addressing over twice the trips
    std::size_t size = 16;
    while (size < static_cast<std::size_t>(ntrips) * 2) size *= 2;
    static std::vector<std::pair<u64, u32>> first;
    first.assign(size, {0, 0});
    std::vector<u32> next;  // next distinct pattern with the same hash (plus 1)
    for (RECNO t = 1; t <= ntrips; ++t) {
      if (P.route[t] == 0) continue;
      u32 tt = static_cast<u32>(t);
      const u64 h = patternHash(tt);
      std::size_t i = static_cast<std::size_t>(h ^ (h >> 29)) & (size - 1);
      while (first[i].second != 0 && first[i].first != h) i = (i + 1) & (size - 1);
      first[i].first = h;
      u32& head = first[i].second;
      u32 d = head;
      while (d != 0 && !patternEqual(reps[d - 1], tt)) d = next[d - 1];
      if (d == 0) {
        reps.push_back(tt);
        next.push_back(head);
        head = static_cast<u32>(reps.size());
        d = head;
      } else if (bytesFirst(static_cast<std::int32_t>(tt)) < bytesFirst(static_cast<std::int32_t>(reps[d - 1]))) {
        reps[d - 1] = tt;
      }
      groupOf[t] = d;
    }
  }

  // Group numbers: the distinct patterns in the byte order of their rows.
  std::vector<u32> order(reps.size());
  for (u32 d = 0; d < order.size(); ++d) order[d] = d;
  std::sort(order.begin(), order.end(), [&](u32 a, u32 b) { return patternLess(reps[a], reps[b]); });
  std::vector<u32> rank(reps.size() + 1, 0);
  P.groupTrip.assign(order.size() + 1, 0);
  for (u32 g = 1; g <= order.size(); ++g) {
    u32 d = order[g - 1];
    rank[d + 1] = g;
    u32 t = reps[d];
    P.groupTrip[g] = t;
    TRIPGROUPTRIPNO[g] = static_cast<std::int32_t>(t);
    auto s = tripStops(t);
    auto f = std::find_if(s.begin(), s.end(), [](std::int32_t e) { return e != PATTERNFILL; });
    FIRSTSTOP[g] = f == s.end() ? PATTERNFILL : *f;
    LASTSTOP[g] = s.empty() ? PATTERNFILL : s.back();
  }
  NTRIPGROUPS = static_cast<RECNO>(order.size());
  for (RECNO t = 1; t <= ntrips; ++t) TRIPS[t].TRIP_GROUP = static_cast<std::int32_t>(rank[groupOf[t]]);

  MESSAGE = std::string(150, ' ');
  WRITEMESSAGE();
}

}  // namespace vm
