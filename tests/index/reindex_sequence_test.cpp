// A long seeded sequence of the edits the editors make, each followed by the index calls they make
// (a re-index of the changed trips, or of what changed since the last index), must leave what a
// whole build of the same tables leaves after every edit: both orders, the visit numbering, the
// working sequences and times, and the trip groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "index/index_fixture.h"
#include "index/keys.h"
#include "index/stoptimes.h"
#include "index/tripdelete.h"
#include "index/tripgroups.h"

using namespace vm;

namespace {

// Everything the indexes leave, in parts, so that a difference names the part.
struct IndexState {
  std::string records, tripOrder, byStop, groups;
  bool operator==(const IndexState&) const = default;
};

IndexState capture() {
  IndexState s;
  for (RECNO r = 1; r <= NSTOPTM; ++r) {
    StopTmRec st = STOPTM[r];
    // An untimed stop time takes the time before it at the next index of its trip; the trip
    // editor's shift of a trip's times makes no index call, so these times wait for that.
    if (st.STOPTM_TIMED == 0) st.arrival_time = st.departure_time = 0;
    s.records.append(reinterpret_cast<const char*>(&st), sizeof st);
  }
  s.tripOrder = std::to_string(NSTOPTMLIST) + "|";
  for (RECNO p = 1; p <= NSTOPTM; ++p) {
    s.tripOrder += std::string(STOPTMLIST[p].raw()) + std::to_string(STOPTMLISTLOC[p]) + "\n";
    s.byStop += std::string(STOPTMSTOP[p].raw()) + std::to_string(STOPTMSTOPLOC[p]) + "\n";
  }
  s.groups = std::to_string(NTRIPGROUPS) + "|";
  for (RECNO g = 1; g <= NTRIPGROUPS; ++g) {
    s.groups += std::to_string(TRIPGROUPTRIPNO[g]) + " " + std::to_string(FIRSTSTOP[g]) + " " +
                std::to_string(LASTSTOP[g]) + ":";
    for (std::int32_t x : TRIPGROUPSTOPS.stops(g)) s.groups += std::to_string(x) + ",";
    s.groups += "\n";
  }
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    s.groups += std::to_string(TRIPS[t].TRIP_GROUP) + "/" + std::to_string(TRIPS[t].TRIP_ACTIVE) + ":";
    for (std::int32_t x : TRIPSTOPS.stops(t)) s.groups += std::to_string(x) + ",";
    s.groups += "\n";
  }
  return s;
}

std::size_t hashOf(const IndexState& s) {
  std::hash<std::string> h;
  return h(s.records) ^ (h(s.tripOrder) * 3) ^ (h(s.byStop) * 5) ^ (h(s.groups) * 7);
}

// The first line where two texts differ, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  std::size_t from = a.rfind('\n', k);
  from = from == std::string::npos ? 0 : from + 1;
  auto lineAt = [from](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
  return "at byte " + std::to_string(k) + ": '" + lineAt(a) + "' against '" + lineAt(b) + "'";
}

// The first stop-time record that differs, for the failure message.
std::string recordDifference(const std::string& a, const std::string& b) {
  for (std::size_t k = 0; k * sizeof(StopTmRec) < std::min(a.size(), b.size()); ++k) {
    StopTmRec x, y;
    std::memcpy(&x, a.data() + k * sizeof x, sizeof x);
    std::memcpy(&y, b.data() + k * sizeof y, sizeof y);
    if (std::memcmp(&x, &y, sizeof x) == 0) continue;
    std::string d = "record " + std::to_string(k + 1) + " of trip " + std::to_string(x.STOPTM_TRIPNO) + "; the trip's records (seq, load seq, deleted, timed, departure here and in the whole build):";
    for (std::size_t j = 0; j * sizeof(StopTmRec) < std::min(a.size(), b.size()); ++j) {
      std::memcpy(&x, a.data() + j * sizeof x, sizeof x);
      std::memcpy(&y, b.data() + j * sizeof y, sizeof y);
      if (x.STOPTM_TRIPNO != y.STOPTM_TRIPNO || x.STOPTM_TRIPNO != STOPTM[static_cast<RECNO>(k + 1)].STOPTM_TRIPNO) continue;
      d += "\n  " + std::to_string(j + 1) + ": " + std::to_string(x.STOPTM_SEQ) + "/" + std::to_string(y.STOPTM_SEQ) +
           " " + std::to_string(x.STOPTM_LOADSEQ) + " " + std::to_string(int(x.STOPTM_DELETED)) + " " +
           std::to_string(int(x.STOPTM_TIMED)) + " " + std::to_string(x.departure_time) + "/" +
           std::to_string(y.departure_time);
    }
    return d;
  }
  return "in their number";
}

class ReindexSequenceTest : public vmtest::IndexTest {
 protected:
  static constexpr int STOPS = 14, TRIPS0 = 45;
  std::mt19937 rng;
  bool whole = false;  // every index call builds the whole index instead
  RECNO route1 = 0, route2 = 0, svc = 0;

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // Trips on a few patterns (loops among them) whose records stand in no particular order.
  void feed(unsigned seed) {
    RESETALL();
    rng.seed(seed);
    route1 = addRoute("R1");
    route2 = addRoute("R2");
    svc = addService("WK", true);
    RECNO off = addService("SU", false);
    for (int s = 1; s <= STOPS; ++s) addStop("S" + std::to_string(s));
    const std::vector<std::vector<int>> patterns = {
        {1, 2, 3, 4, 5}, {1, 2, 3, 1}, {6, 7, 8, 6, 9, 6}, {5, 4, 3, 2, 1}, {10, 11, 12, 13, 14, 10}};
    struct Row {
      RECNO trip;
      int stop, seq;
      float dep;
      bool timed;
    };
    std::vector<Row> rows;
    for (int t = 1; t <= TRIPS0; ++t) {
      addTrip("T" + std::to_string(t), t % 3 == 0 ? route2 : route1, t % 11 == 0 ? off : svc);
      const auto& p = patterns[static_cast<std::size_t>(t % 5)];
      float dep = static_cast<float>(pick(300, 1430));
      const int step = pick(1, 10);
      for (std::size_t k = 0; k < p.size(); ++k) {
        rows.push_back({t, p[k], static_cast<int>(k + 1) * step, dep, pick(0, 5) != 0});
        dep += static_cast<float>(pick(2, 9));
      }
    }
    std::shuffle(rows.begin(), rows.end(), rng);
    for (const Row& r : rows) {
      RECNO m = addStopTime(r.trip, r.stop, r.seq, r.dep);
      if (!r.timed) STOPTM[m].STOPTM_TIMED = 0;
    }
    FIXSTOPTMSEQ();
    index({});
  }

  // The index calls of an editor: the named trips re-indexed, or (none named) STOPTMINDEX; then
  // the trip groups. In the whole world every call builds the whole index.
  void index(const std::vector<RECNO>& trips, bool groups = true) {
    if (whole) {
      NSTOPTMLIST = 0;
      STOPTMINDEX();
    } else if (!trips.empty()) {
      STOPTMINDEXTRIPS(trips);
    } else {
      STOPTMINDEX();
    }
    if (groups) BUILDTRIPGROUPS();
  }

  RECNO anyTrip() { return static_cast<RECNO>(pick(1, static_cast<int>(NTRIPS))); }
  // The live stop times of trip t along its working sequence.
  static std::vector<RECNO> live(RECNO t) {
    std::vector<RECNO> v;
    for (std::int64_t s = 1;; ++s) {
      RECNO m = FINDSTOPTM(t, s);
      if (m < 1) break;
      v.push_back(m);
    }
    return v;
  }
  // The trips of t's trip group (t alone when it has none).
  static std::vector<RECNO> groupOf(RECNO t) {
    std::vector<RECNO> v{t};
    if (TRIPS[t].TRIP_GROUP == 0) return v;
    for (RECNO u = 1; u <= NTRIPS; ++u)
      if (u != t && TRIPS[u].TRIP_GROUP == TRIPS[t].TRIP_GROUP) v.push_back(u);
    return v;
  }

  // One random edit with the calls its editor makes; returns what it was.
  std::string edit() {
    const RECNO t = anyTrip();
    const std::vector<RECNO> calls = live(t);
    const int s = calls.empty() ? 1 : pick(1, static_cast<int>(calls.size()));
    switch (pick(0, 10)) {
      case 0: {  // the stop-time editor stores new times, here or in every trip of the group
        std::vector<RECNO> trips = pick(0, 1) ? groupOf(t) : std::vector<RECNO>{t};
        const float delay = static_cast<float>(pick(-5, 5));
        for (RECNO u : trips) {
          std::vector<RECNO> v = live(u);
          if (static_cast<std::size_t>(s) > v.size()) continue;
          StopTmRec& st = STOPTM[v[static_cast<std::size_t>(s - 1)]];
          st.arrival_time = st.departure_time = static_cast<float>(pick(0, 1500));
          st.STOPTM_TIMED = 1;
          st.pickup_type = static_cast<std::int8_t>(pick(0, 1));
          for (std::size_t k = static_cast<std::size_t>(s); k < v.size(); ++k) {
            STOPTM[v[k]].departure_time += delay;
            STOPTM[v[k]].arrival_time += delay;
          }
        }
        index(trips);
        return "store times";
      }
      case 1: {  // the stop-time editor adds a stop time at position s, the later ones move on
        const int at = pick(1, static_cast<int>(calls.size()) + 1);
        RECNO m = addStopTime(t, pick(1, STOPS), at, static_cast<float>(pick(0, 1500)));
        if (pick(0, 3) == 0) STOPTM[m].STOPTM_TIMED = 0;
        for (std::size_t k = static_cast<std::size_t>(at - 1); k < calls.size(); ++k) {
          ++STOPTM[calls[k]].STOPTM_SEQ;
          ++STOPTM[calls[k]].STOPTM_LOADSEQ;
        }
        index({t});
        return "add stop time";
      }
      case 2:
      case 3: {  // Delete Stop Times, of this trip or of the whole group
        if (calls.empty()) return "delete stop time (none)";
        std::vector<RECNO> trips;
        for (RECNO u : pick(0, 1) ? groupOf(t) : std::vector<RECNO>{t}) {
          RECNO m = FINDSTOPTM(u, s);
          if (m < 1 || STOPTM[m].STOPTM_DELETED != 0) continue;
          STOPTM[m].STOPTM_DELETED = 1;
          trips.push_back(u);
        }
        index(trips);
        return "delete stop times";
      }
      case 4:
      case 5: {  // delete or restore a trip, or delete a whole trip group
        if (whole) NSTOPTMLIST = 0;
        const int what = pick(0, 4);
        if (what == 0 && TRIPS[t].TRIP_GROUP != 0) {
          for (RECNO u : groupOf(t)) TRIPS[u].TRIP_DELETED = 1;
          index({});
          return "delete group";
        }
        if (TRIPS[t].TRIP_DELETED) RESTORETRIP(static_cast<std::int32_t>(t));
        else DELETETRIP(static_cast<std::int32_t>(t));
        return "delete or restore trip";
      }
      case 6: {  // the trip editor moves a trip's times (no index call: the orders hold)
        const float offset = static_cast<float>(pick(-30, 30));
        for (std::int64_t q = 1;; ++q) {
          RECNO m = FINDSTOPTM(t, q);
          if (m < 1) break;
          if (STOPTM[m].STOPTM_TIMED == 1) {
            STOPTM[m].arrival_time += offset;
            STOPTM[m].departure_time += offset;
          }
          STOPTM[m].STOPTM_LOADSEQ = STOPTM[m].STOPTM_SEQ;
        }
        return "shift trip";
      }
      case 7: {  // the trip editor copies a trip
        if (NTRIPS >= 90) return "copy trip (full)";
        RECNO copy = addTrip("C" + std::to_string(NTRIPS + 1), TRIPS[t].TRIP_ROUTENO, TRIPS[t].TRIP_SERVICENO);
        const float offset = static_cast<float>(pick(1, 60));
        for (RECNO m : calls) {
          const StopTmRec src = STOPTM[m];
          StopTmRec& st = STOPTM[++NSTOPTM];
          st = src;
          st.STOPTM_TRIPNO = copy;
          st.stop_sequence = 0;
          st.STOPTM_LOADSEQ = st.STOPTM_SEQ;
          if (src.STOPTM_TIMED == 1) {
            st.arrival_time += offset;
            st.departure_time += offset;
          }
        }
        INDEXTRIP();
        index({});
        return "copy trip";
      }
      case 8: {  // Pop In rewrites a trip: every call cleared, some revived, one perhaps added
        TRIPS[t].TRIP_DELETED = 0;
        for (RECNO m : calls) STOPTM[m].STOPTM_DELETED = 1;
        std::vector<RECNO> after;
        for (RECNO m : calls) {
          if (pick(0, 5) == 0) continue;
          STOPTM[m].STOPTM_DELETED = 0;
          if (pick(0, 3) == 0) STOPTM[m].arrival_time = STOPTM[m].departure_time = static_cast<float>(pick(0, 1500));
          after.push_back(m);
        }
        if (pick(0, 2) == 0) {
          RECNO m = addStopTime(t, pick(1, STOPS), 0, static_cast<float>(pick(0, 1500)));
          after.insert(after.begin() + pick(0, static_cast<int>(after.size())), m);
        }
        for (std::size_t k = 0; k < after.size(); ++k) STOPTM[after[k]].STOPTM_SEQ = static_cast<std::int16_t>(k + 1);
        if (after != calls)
          for (RECNO m : after) STOPTM[m].STOPTM_LOADSEQ = STOPTM[m].STOPTM_SEQ;
        INDEXTRIP();
        index({});
        return "pop in";
      }
      case 9: {  // save
        index({}, false);
        return "save";
      }
      default: {  // a stop time moved from one trip to another, both re-indexed
        if (calls.empty()) return "move (none)";
        const RECNO to = anyTrip();
        StopTmRec& st = STOPTM[calls[static_cast<std::size_t>(s - 1)]];
        st.STOPTM_TRIPNO = to;
        st.STOPTM_LOADSEQ = static_cast<std::int16_t>(pick(0, 12));
        index({t, to});
        return "move stop time " + std::to_string(calls[static_cast<std::size_t>(s - 1)]) + " from trip " +
               std::to_string(t) + " to " + std::to_string(to);
      }
    }
  }

  // Runs the sequence; returns each step's state hash and fills `at` with the state of step `stop`.
  std::vector<std::size_t> run(unsigned seed, int steps, int stop, IndexState* at, std::string* what) {
    feed(seed);
    std::vector<std::size_t> hashes{hashOf(capture())};
    for (int k = 1; k <= steps; ++k) {
      std::string w = edit();
      IndexState s = capture();
      hashes.push_back(hashOf(s));
      if (k == stop) {
        *at = s;
        *what = w;
        break;
      }
    }
    return hashes;
  }
};

TEST_F(ReindexSequenceTest, EveryStepEqualsTheWholeBuild) {
  const int steps = 3000;
  for (unsigned seed : {11u, 12u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    IndexState unused;
    std::string w;
    whole = false;
    const std::vector<std::size_t> inc = run(seed, steps, -1, &unused, &w);
    whole = true;
    const std::vector<std::size_t> ref = run(seed, steps, -1, &unused, &w);
    ASSERT_EQ(inc.size(), ref.size());
    std::size_t k = 0;
    while (k < inc.size() && inc[k] == ref[k]) ++k;
    if (k == inc.size()) continue;
    // The first step that differs, shown part by part.
    IndexState a, b;
    std::string whatA, whatB;
    whole = false;
    run(seed, steps, static_cast<int>(k), &a, &whatA);
    whole = true;
    run(seed, steps, static_cast<int>(k), &b, &whatB);
    ADD_FAILURE() << "step " << k << " (" << whatA << ") differs from the whole build";
    EXPECT_TRUE(a.tripOrder == b.tripOrder) << "trip order " << firstDifference(a.tripOrder, b.tripOrder);
    EXPECT_TRUE(a.byStop == b.byStop) << "by-stop order " << firstDifference(a.byStop, b.byStop);
    EXPECT_TRUE(a.records == b.records) << "stop-time records " << recordDifference(a.records, b.records);
    EXPECT_TRUE(a.groups == b.groups) << "trip groups " << firstDifference(a.groups, b.groups);
  }
}

}  // namespace
