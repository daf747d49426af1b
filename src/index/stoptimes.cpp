// Stop-time working sequences and the two sorted stop-time orders.
//
// The orders are published as fixed-width text keys (so any byte-wise search finds them), but
// they are computed on numbers: the stop times are bucketed by trip in record order and each trip
// is ordered on its own, which gives exactly the order of the text keys (all their numbers are
// non-negative and right-aligned) at a fraction of the cost of sorting millions of text keys.
#include "index/stoptimes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "feed/tables.h"
#include "port/ports.h"

namespace vm {

const TripOrderKeys STOPTMLIST;
Column<std::int32_t, MAXSTOPTM> STOPTMLISTLOC("STOPTMLISTLOC");
RECNO NSTOPTMLIST;
const ByStopKeys STOPTMSTOP;
Column<std::int32_t, MAXSTOPTM> STOPTMSTOPLOC("STOPTMSTOPLOC");

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The keys behind the text views. Trip order: trip << 32 | (sequence + 32,768). By-stop order:
// trip << 46 | stop << 19 | visit. NOMATCH stands for the keys above every real key.
constexpr u64 NOMATCH = ~u64{0};
constexpr int STOPSHIFT = 19, TRIPSHIFT = 46;
constexpr u64 MAXVISIT = (u64{1} << STOPSHIFT) - 1;
constexpr std::int64_t MAXKEYSTOP = 99999999;  // the largest stop number of an 8-column field
static_assert(MAXTRIPS < (std::int64_t{1} << (64 - TRIPSHIFT)) && MAXKEYSTOP < (std::int64_t{1} << (TRIPSHIFT - STOPSHIFT)));
Column<u64, MAXSTOPTM> listKey("STOPTMLIST");
Column<u64, MAXSTOPTM> stopKey("STOPTMSTOP");

u64 tripOrderKey(std::int64_t trip, std::int64_t seq) { return (u64(trip) << 32) | u64(seq + 32768); }
u64 byStopKey(std::int64_t trip, std::int64_t stop, std::int64_t visit) {
  return (u64(trip) << TRIPSHIFT) | (u64(stop) << STOPSHIFT) | u64(visit);
}

void resetOrders() {
  listKey.reset();
  STOPTMLISTLOC.reset();
  stopKey.reset();
  STOPTMSTOPLOC.reset();
  NSTOPTMLIST = 0;
}
ResetHook hook(resetOrders);

constexpr int RESERVED = 20000;        // working sequences above this hold deleted stop times
constexpr int MAXSEQ = 32767;          // the largest two-byte working sequence
constexpr float DAY = 1440.0f;         // minutes in a day
constexpr float DELETEDTIME = 10080.0f;  // time key of a deleted stop time (one week)
constexpr u64 RECBITS = 23;            // record numbers below 2^23 (capacity 6,000,000)
constexpr u64 RECMASK = (u64{1} << RECBITS) - 1;
static_assert(MAXSTOPTM <= static_cast<std::int64_t>(RECMASK));

std::int16_t seq16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -MAXSEQ, MAXSEQ)); }

// The progress bar of a re-index: five passes over the table, the position an integer percentage
// sent only when it changes.
class Progress {
 public:
  explicit Progress(RECNO n) : n_(n) { PORTS().progress->open(100); }
  ~Progress() { PORTS().progress->close(); }
  void at(int pass, RECNO i) {
    if (n_ <= 0) return;
    int pos = static_cast<int>(static_cast<float>((pass - 1) * n_ + i) / static_cast<float>(5 * n_) * 100.0f);
    if (pos != last_) {
      PORTS().progress->set(pos);
      last_ = pos;
    }
  }

 private:
  RECNO n_;
  int last_ = -1;
};

// Resizes a work buffer, leaving room for a quarter more so that added stop times do not move it.
template <class T>
void fit(std::vector<T>& v, std::size_t n) {
  if (v.capacity() < n) v.reserve(n + n / 4 + 1024);
  v.resize(n);
}

// The stop times grouped by trip: trips 1 to NTRIPS in order, each holding its records in record
// order; stop times whose trip is outside the trip table are kept apart. The buffers are kept from
// one run to the next, so a re-index after an edit reuses their memory.
struct ByTrip {
  std::vector<u32> start;  // segment of trip t: [start[t], start[t + 1])
  std::vector<u32> rec;
  std::vector<u32> orphans;
  std::vector<u32> fill;
};

ByTrip& groupByTrip(RECNO n) {
  static ByTrip g;
  const RECNO ntrips = NTRIPS;
  g.start.assign(static_cast<std::size_t>(ntrips) + 2, 0);
  g.orphans.clear();
  for (RECNO r = 1; r <= n; ++r) {
    RECNO t = STOPTM[r].STOPTM_TRIPNO;
    if (t >= 1 && t <= ntrips) ++g.start[t + 1];
    else g.orphans.push_back(static_cast<u32>(r));
  }
  for (RECNO t = 1; t <= ntrips + 1; ++t) g.start[t] += g.start[t - 1];
  fit(g.rec, g.start[ntrips + 1]);
  g.fill.assign(g.start.begin(), g.start.end() - 1);
  for (RECNO r = 1; r <= n; ++r) {
    RECNO t = STOPTM[r].STOPTM_TRIPNO;
    if (t >= 1 && t <= ntrips) g.rec[g.fill[t]++] = static_cast<u32>(r);
  }
  return g;
}

// Gives a stop time its working sequence and completes its times: a time that runs backwards over
// midnight moves to the next day once (only a departure still below 1,440 moves, so a second run
// changes nothing), an arrival with it only when it crossed midnight as well; an untimed stop
// time takes the departure before (lastDep, which it then passes on).
inline void numberStopTime(StopTmRec& st, std::int64_t seq, float& lastDep) {
  st.STOPTM_SEQ = seq16(seq);
  if (st.STOPTM_TIMED != 0) {
    if (seq > 1 && st.departure_time < lastDep && st.departure_time < DAY) {
      st.departure_time += DAY;
      if (st.arrival_time + DAY <= st.departure_time) st.arrival_time += DAY;
    }
  } else {
    st.arrival_time = st.departure_time = lastDep;
  }
  lastDep = st.departure_time;
}

// Sorts a segment of keys whose low bits hold the record number, when it is not sorted already.
void sortSegment(u64* b, u64* e) {
  if (!std::is_sorted(b, e)) std::sort(b, e);
}

}  // namespace

// Load sequences from stop_sequence: kept as they are while every value lies in 0 to 19,999 (below
// the reserved range); otherwise every trip is renumbered 1 to n in stop_sequence order, equal
// values in record order, so no live value can fall into the reserved range or sort as negative.
void FIXSTOPTMSEQ() {
  RECNO n = NSTOPTM;
  if (n <= 0) return;
  std::int32_t lo = 0, hi = 0;
  for (RECNO r = 1; r <= n; ++r) {
    std::int32_t s = STOPTM[r].stop_sequence;
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  if (MAXSTOPSEQUENCE < RESERVED && hi < RESERVED && lo >= 0) {
    for (RECNO r = 1; r <= n; ++r) {
      StopTmRec& st = STOPTM[r];
      st.STOPTM_SEQ = st.STOPTM_LOADSEQ = static_cast<std::int16_t>(st.stop_sequence);
    }
    return;
  }
  auto seqKey = [](u32 r) {
    return (u64(u32(STOPTM[r].stop_sequence) ^ 0x80000000u) << RECBITS) | r;
  };
  auto number = [](const u64* b, const u64* e) {
    std::int64_t k = 0;
    for (const u64* p = b; p != e; ++p) {
      StopTmRec& st = STOPTM[static_cast<RECNO>(*p & RECMASK)];
      st.STOPTM_SEQ = st.STOPTM_LOADSEQ = seq16(++k);
    }
  };
  ByTrip& g = groupByTrip(n);
  std::vector<u64> keys;
  for (std::size_t t = 1; t + 1 < g.start.size(); ++t) {
    keys.clear();
    for (u32 i = g.start[t]; i < g.start[t + 1]; ++i) keys.push_back(seqKey(g.rec[i]));
    sortSegment(keys.data(), keys.data() + keys.size());
    number(keys.data(), keys.data() + keys.size());
  }
  // Stop times of trips outside the table: numbered the same way within each trip number.
  std::stable_sort(g.orphans.begin(), g.orphans.end(),
                   [](u32 a, u32 b) { return STOPTM[a].STOPTM_TRIPNO < STOPTM[b].STOPTM_TRIPNO; });
  for (std::size_t i = 0; i < g.orphans.size();) {
    std::size_t j = i;
    RECNO t = STOPTM[g.orphans[i]].STOPTM_TRIPNO;
    keys.clear();
    while (j < g.orphans.size() && STOPTM[g.orphans[j]].STOPTM_TRIPNO == t) keys.push_back(seqKey(g.orphans[j++]));
    std::sort(keys.begin(), keys.end());
    number(keys.data(), keys.data() + keys.size());
    i = j;
  }
}

void STOPTMINDEX() {
  const RECNO n = NSTOPTM;
  Progress bar(n);
  ByTrip& g = groupByTrip(n);
  const std::size_t ntrips = g.start.size() - 2;
  bar.at(1, n / 2);

  // The trip order's keys are made in place of the sort keys, position for position, so the
  // sort keys live in the trip order's column (entry i + 1 holds sort key i) and cost no memory
  // of their own. The columns hold the whole table from here on (pointers indexed from 1), with
  // room for the stop times that editing adds.
  stopKey.reserve(n);
  STOPTMSTOPLOC.reserve(n);
  listKey.reserve(n);
  STOPTMLISTLOC.reserve(n);
  u64* key = n > 0 ? listKey.data(n) : nullptr;

  // Pass 1: each trip's stop times in load-sequence order, the deleted ones after the live ones
  // in record order.
  for (std::size_t i = 0; i < g.rec.size(); ++i) {
    u32 r = g.rec[i];
    const StopTmRec& st = STOPTM[r];
    u64 del = st.STOPTM_DELETED != 0;
    u64 ls = del ? 0 : u64(std::int32_t(st.STOPTM_LOADSEQ) + 32768);
    key[i] = (del << (RECBITS + 17)) | (ls << RECBITS) | r;
  }
  for (std::size_t t = 1; t <= ntrips; ++t) sortSegment(key + g.start[t], key + g.start[t + 1]);
  bar.at(1, n);

  // Pass 2: working sequences 1 to n for the live stop times and 20,001 up for the deleted ones
  // (counted again for every trip); times that run backwards over midnight move to the next day
  // once (only a departure still below 1,440 moves, so a second run changes nothing), an arrival
  // with it only when it crossed midnight as well; untimed stop times take the departure before.
  static std::vector<u32> firstDeleted;
  firstDeleted.resize(ntrips + 2);
  for (std::size_t t = 1; t <= ntrips; ++t) {
    std::int64_t live = 0, reserved = RESERVED;
    float lastDep = 0.0f;
    u32 b = g.start[t], e = g.start[t + 1];
    firstDeleted[t] = e;
    for (u32 i = b; i < e; ++i) {
      StopTmRec& st = STOPTM[static_cast<RECNO>(key[i] & RECMASK)];
      std::int64_t seq;
      if (st.STOPTM_DELETED == 0) {
        seq = ++live;
      } else {
        if (firstDeleted[t] == e) firstDeleted[t] = i;
        seq = ++reserved;
      }
      numberStopTime(st, seq, lastDep);
    }
    if ((t & 1023) == 0) bar.at(2, static_cast<RECNO>(e));
  }
  bar.at(2, n);

  // Passes 3 and 4: the deleted stop times of each trip renumbered from 20,001 in the order of
  // their time keys (10,080, plus sequence / 1,000 when untimed, to three decimals), then
  // sequence and record. Live stop times keep their numbers.
  struct Del {
    std::int64_t time;
    std::int32_t seq;
    u32 rec;
    bool operator<(const Del& o) const {
      return time != o.time ? time < o.time : seq != o.seq ? seq < o.seq : rec < o.rec;
    }
  };
  std::vector<Del> dels;
  for (std::size_t t = 1; t <= ntrips; ++t) {
    u32 b = firstDeleted[t], e = g.start[t + 1];
    if (b == e) continue;
    dels.clear();
    for (u32 i = b; i < e; ++i) {
      u32 r = static_cast<u32>(key[i] & RECMASK);
      const StopTmRec& st = STOPTM[r];
      float tk = DELETEDTIME;
      if (st.STOPTM_TIMED == 0) tk = tk + static_cast<float>(st.STOPTM_SEQ) / 1000.0f;
      dels.push_back({static_cast<std::int64_t>(std::nearbyint(static_cast<double>(tk) * 1000.0)), st.STOPTM_SEQ, r});
    }
    std::sort(dels.begin(), dels.end());
    for (std::size_t k = 0; k < dels.size(); ++k) {
      STOPTM[dels[k].rec].STOPTM_SEQ = seq16(RESERVED + 1 + static_cast<std::int64_t>(k));
      key[b + k] = dels[k].rec;
    }
  }
  bar.at(3, n);
  bar.at(4, n);

  // By-stop order: the live stop times by trip, stop and record, the record order giving the
  // visit numbers; the positions after them hold a key above every real key.
  u64* byStop = n > 0 ? stopKey.data(n) - 1 : nullptr;
  std::int32_t* byStopLoc = n > 0 ? STOPTMSTOPLOC.data(n) - 1 : nullptr;
  u64* list = n > 0 ? listKey.data(n) - 1 : nullptr;
  std::int32_t* listLoc = n > 0 ? STOPTMLISTLOC.data(n) - 1 : nullptr;
  RECNO p = 0;
  std::vector<u64> visits;
  for (std::size_t t = 1; t <= ntrips; ++t) {
    visits.clear();
    for (u32 i = g.start[t]; i < firstDeleted[t]; ++i) {
      u32 r = static_cast<u32>(key[i] & RECMASK);
      RECNO stop = STOPTM[r].STOPTM_STOPNO;
      if (stop < 0 || stop > MAXKEYSTOP) continue;  // cannot be written in its 8 columns
      visits.push_back((u64(stop) << RECBITS) | r);
    }
    std::sort(visits.begin(), visits.end());
    std::int64_t visit = 0;
    for (std::size_t k = 0; k < visits.size(); ++k) {
      u64 stop = visits[k] >> RECBITS;
      visit = (k > 0 && (visits[k - 1] >> RECBITS) == stop) ? visit + 1 : 1;
      ++p;
      byStop[p] = byStopKey(static_cast<std::int64_t>(t), static_cast<std::int64_t>(stop),
                            std::min<std::int64_t>(visit, MAXVISIT));
      byStopLoc[p] = static_cast<std::int32_t>(visits[k] & RECMASK);
    }
  }
  for (RECNO q = p + 1; q <= n; ++q) {
    byStop[q] = NOMATCH;
    byStopLoc[q] = 0;
  }
  bar.at(5, 0);

  // Pass 5: the final trip order, trip and working sequence; stop times of trips outside the
  // table get a key above every real key and no record, so no search reaches them. Entry p is
  // sort key p - 1, read before it is replaced.
  p = 0;
  for (std::size_t t = 1; t <= ntrips; ++t) {
    for (u32 i = g.start[t]; i < g.start[t + 1]; ++i) {
      u32 r = static_cast<u32>(key[i] & RECMASK);
      ++p;
      list[p] = tripOrderKey(static_cast<std::int64_t>(t), STOPTM[r].STOPTM_SEQ);
      listLoc[p] = static_cast<std::int32_t>(r);
    }
    if ((t & 1023) == 0) bar.at(5, p);
  }
  for (RECNO q = p + 1; q <= n; ++q) {
    list[q] = NOMATCH;
    listLoc[q] = 0;
  }
  bar.at(5, n);
  NSTOPTMLIST = n;
}

Text<28> STOPTMKEY(std::int64_t trip, std::int64_t seq) {
  Text<28> k;
  k = fmt::I(trip, 6) + "       0.0" + fmt::I(seq, 5);  // blank-padded to 28
  return k;
}

Text<24> STOPVISITKEY(std::int64_t trip, std::int64_t stop, std::int64_t visit) {
  Text<24> k;
  k = fmt::I(trip, 8) + fmt::I(stop, 8) + fmt::I(visit, 8, 8);
  return k;
}

Text<28> TripOrderKeys::operator[](std::int64_t k) const {
  u64 key = listKey[k];
  if (key == NOMATCH) {
    Text<28> t;
    std::memset(t.c, '~', 28);
    return t;
  }
  return STOPTMKEY(static_cast<std::int64_t>(key >> 32), static_cast<std::int64_t>(key & 0xFFFFFFFFu) - 32768);
}

Text<24> ByStopKeys::operator[](std::int64_t k) const {
  u64 key = stopKey[k];
  if (key == NOMATCH) {
    Text<24> t;
    std::memset(t.c, '~', 24);
    return t;
  }
  return STOPVISITKEY(static_cast<std::int64_t>(key >> TRIPSHIFT),
                      static_cast<std::int64_t>((key >> STOPSHIFT) & ((u64{1} << (TRIPSHIFT - STOPSHIFT)) - 1)),
                      static_cast<std::int64_t>(key & MAXVISIT));
}

namespace {
// The first of the first n keys equal to key, 0 when none.
RECNO search(const Column<u64, MAXSTOPTM>& keys, RECNO n, u64 key) {
  n = std::min<RECNO>(n, keys.size());
  if (n <= 0) return 0;
  const u64* b = keys.data();
  const u64* it = std::lower_bound(b, b + n, key);
  return it != b + n && *it == key ? static_cast<RECNO>(it - b) + 1 : 0;
}
}  // namespace

// Keys whose numbers do not fit their columns are written with asterisks and match no entry.
RECNO FINDSTOPTMPOS(std::int64_t trip, std::int64_t seq) {
  if (trip < 0 || trip > 999999 || seq < 0 || seq > 99999) return 0;
  return search(listKey, NSTOPTMLIST, tripOrderKey(trip, seq));
}
RECNO FINDSTOPVISITPOS(std::int64_t trip, std::int64_t stop, std::int64_t visit) {
  if (trip < 0 || trip > MAXTRIPS || stop < 0 || stop > MAXKEYSTOP || visit < 0 || visit > static_cast<std::int64_t>(MAXVISIT))
    return 0;
  return search(stopKey, NSTOPTMLIST, byStopKey(trip, stop, visit));
}
RECNO FINDSTOPTM(std::int64_t trip, std::int64_t seq) {
  RECNO p = FINDSTOPTMPOS(trip, seq);
  return p > 0 ? STOPTMLISTLOC[p] : 0;
}
RECNO FINDSTOPVISIT(std::int64_t trip, std::int64_t stop, std::int64_t visit) {
  RECNO p = FINDSTOPVISITPOS(trip, stop, visit);
  return p > 0 ? STOPTMSTOPLOC[p] : 0;
}

}  // namespace vm

namespace vm {

namespace {

// One trip's entries of both orders, made as STOPTMINDEX makes them: its records ordered and
// numbered (live ones 1 to n by load sequence, deleted ones from 20,001 by their time keys), its
// times completed, its trip-order entries and its by-stop entries of the live stop times.
struct TripEntries {
  std::vector<u64> list, byStop;
  std::vector<std::int32_t> listLoc, byStopLoc;
};
void indexOneTrip(RECNO t, std::vector<u32>& recs, TripEntries& out) {
  std::vector<u64> key;
  for (u32 r : recs) {
    const StopTmRec& st = STOPTM[r];
    u64 del = st.STOPTM_DELETED != 0;
    u64 ls = del ? 0 : u64(std::int32_t(st.STOPTM_LOADSEQ) + 32768);
    key.push_back((del << (RECBITS + 17)) | (ls << RECBITS) | r);
  }
  std::sort(key.begin(), key.end());
  std::int64_t live = 0, reserved = RESERVED;
  float lastDep = 0.0f;
  std::vector<std::pair<std::int64_t, u32>> dels;
  std::vector<u64> visits;
  for (u64 k : key) {
    const u32 r = static_cast<u32>(k & RECMASK);
    StopTmRec& st = STOPTM[r];
    numberStopTime(st, st.STOPTM_DELETED == 0 ? ++live : ++reserved, lastDep);
    if (st.STOPTM_DELETED != 0) {
      float tk = DELETEDTIME;
      if (st.STOPTM_TIMED == 0) tk = tk + static_cast<float>(st.STOPTM_SEQ) / 1000.0f;
      // time key, then sequence, then record
      dels.push_back({static_cast<std::int64_t>(std::nearbyint(static_cast<double>(tk) * 1000.0)) * 65536 +
                          (st.STOPTM_SEQ + 32768),
                      r});
    } else if (st.STOPTM_STOPNO >= 0 && st.STOPTM_STOPNO <= MAXKEYSTOP) {
      visits.push_back((u64(st.STOPTM_STOPNO) << RECBITS) | r);
    }
  }
  std::sort(dels.begin(), dels.end());
  for (std::size_t k = 0; k < dels.size(); ++k) STOPTM[dels[k].second].STOPTM_SEQ = seq16(RESERVED + 1 + static_cast<std::int64_t>(k));
  for (std::size_t k = 0; k < static_cast<std::size_t>(live); ++k) {
    const u32 r = static_cast<u32>(key[k] & RECMASK);
    out.list.push_back(tripOrderKey(t, STOPTM[r].STOPTM_SEQ));
    out.listLoc.push_back(static_cast<std::int32_t>(r));
  }
  for (const auto& d : dels) {
    out.list.push_back(tripOrderKey(t, STOPTM[d.second].STOPTM_SEQ));
    out.listLoc.push_back(static_cast<std::int32_t>(d.second));
  }
  std::sort(visits.begin(), visits.end());
  std::int64_t visit = 0;
  for (std::size_t k = 0; k < visits.size(); ++k) {
    const u64 stop = visits[k] >> RECBITS;
    visit = (k > 0 && (visits[k - 1] >> RECBITS) == stop) ? visit + 1 : 1;
    out.byStop.push_back(byStopKey(t, static_cast<std::int64_t>(stop), std::min<std::int64_t>(visit, MAXVISIT)));
    out.byStopLoc.push_back(static_cast<std::int32_t>(visits[k] & RECMASK));
  }
}

// Replaces the blocks of the changed trips in the first n0 entries of an order (sorted by trip in
// its high bits), leaving the rest as it was, and writes n entries back (the key above every real
// key after them).
template <class Block>
void splice(Column<u64, MAXSTOPTM>& keys, Column<std::int32_t, MAXSTOPTM>& locs, RECNO n0, RECNO n,
            const std::vector<RECNO>& trips, const std::vector<TripEntries>& blocks, Block block, int shift) {
  std::vector<u64> nk;
  std::vector<std::int32_t> nl;
  nk.reserve(static_cast<std::size_t>(n));
  nl.reserve(static_cast<std::size_t>(n));
  const u64* k = keys.data(n0);
  const std::int32_t* l = locs.data(n0);
  std::size_t p = 0;
  for (std::size_t i = 0; i < trips.size(); ++i) {
    const u64 lo = u64(trips[i]) << shift, hi = u64(trips[i] + 1) << shift;
    const std::size_t a = static_cast<std::size_t>(std::lower_bound(k + p, k + n0, lo) - k);
    const std::size_t b = static_cast<std::size_t>(std::lower_bound(k + a, k + n0, hi) - k);
    nk.insert(nk.end(), k + p, k + a);
    nl.insert(nl.end(), l + p, l + a);
    const auto& [bk, bl] = block(blocks[i]);
    nk.insert(nk.end(), bk.begin(), bk.end());
    nl.insert(nl.end(), bl.begin(), bl.end());
    p = b;
  }
  for (; p < static_cast<std::size_t>(n0) && nk.size() < static_cast<std::size_t>(n); ++p) {
    nk.push_back(k[p]);
    nl.push_back(l[p]);
  }
  while (nk.size() < static_cast<std::size_t>(n)) {
    nk.push_back(NOMATCH);
    nl.push_back(0);
  }
  std::copy(nk.begin(), nk.end(), keys.data(n));
  std::copy(nl.begin(), nl.end(), locs.data(n));
}

}  // namespace

void STOPTMINDEXTRIPS(std::vector<RECNO> trips) {
  const RECNO n0 = NSTOPTMLIST, n = NSTOPTM;
  std::sort(trips.begin(), trips.end());
  trips.erase(std::unique(trips.begin(), trips.end()), trips.end());
  bool whole = n0 <= 0 || n < n0 || listKey.size() < n0 || stopKey.size() < n0 || trips.empty();
  for (RECNO t : trips) whole = whole || t < 1 || t > NTRIPS;
  std::vector<std::vector<u32>> recs(trips.size());
  const u64* k = whole ? nullptr : listKey.data(n0);
  const std::int32_t* l = whole ? nullptr : STOPTMLISTLOC.data(n0);
  for (std::size_t i = 0; !whole && i < trips.size(); ++i) {
    const u64* a = std::lower_bound(k, k + n0, u64(trips[i]) << 32);
    const u64* b = std::lower_bound(a, k + n0, u64(trips[i] + 1) << 32);
    for (const u64* q = a; q != b; ++q) recs[i].push_back(static_cast<u32>(l[q - k]));
  }
  // Stop times added since the last index must all belong to the changed trips.
  for (RECNO r = n0 + 1; !whole && r <= n; ++r) {
    auto it = std::lower_bound(trips.begin(), trips.end(), STOPTM[r].STOPTM_TRIPNO);
    if (it == trips.end() || *it != STOPTM[r].STOPTM_TRIPNO) whole = true;
    else recs[static_cast<std::size_t>(it - trips.begin())].push_back(static_cast<u32>(r));
  }
  if (whole) return STOPTMINDEX();
  std::vector<TripEntries> blocks(trips.size());
  for (std::size_t i = 0; i < trips.size(); ++i) indexOneTrip(trips[i], recs[i], blocks[i]);
  splice(listKey, STOPTMLISTLOC, n0, n, trips, blocks,
         [](const TripEntries& e) { return std::pair<const std::vector<u64>&, const std::vector<std::int32_t>&>(e.list, e.listLoc); },
         32);
  splice(stopKey, STOPTMSTOPLOC, n0, n, trips, blocks,
         [](const TripEntries& e) { return std::pair<const std::vector<u64>&, const std::vector<std::int32_t>&>(e.byStop, e.byStopLoc); },
         TRIPSHIFT);
  NSTOPTMLIST = n;
}

}  // namespace vm
