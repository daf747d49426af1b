// Active trips, stop patterns and trip groups.
#include "index/tripgroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "index/index_fixture.h"
#include "index/stoptimes.h"

using namespace vm;

namespace {

// Checks which trips count as active, how their stop patterns are laid out and how equal patterns
// are gathered into numbered groups. Most tests add trips and stop times, rebuild, and read the
// patterns and groups back. Others set the stop-time order by hand or build the groups without
// indexing again, to pin down what the build takes from that order. The last test compares random
// feeds, element by element, with a plain full-width build written here.
class TripGroupsTest : public vmtest::IndexTest {
 protected:
  // Service wk runs on the day and sun does not, so a trip of sun stays out of the groups.
  RECNO wk = 0, sun = 0;
  std::vector<RECNO> stops;
  void SetUp() override {
    IndexTest::SetUp();
    wk = addService("WK", true);
    sun = addService("SU", false);
    for (int i = 1; i <= 9; ++i) stops.push_back(addStop("S" + std::to_string(i)));
  }
  // A trip with stop times at the given stops, one every five minutes.
  RECNO tripWith(RECNO route, RECNO service, std::initializer_list<RECNO> at) {
    RECNO t = addTrip("T" + std::to_string(NTRIPS + 1), route, service);
    int seq = 0;
    for (RECNO s : at) {
      ++seq;
      addStopTime(t, s, seq, 480.0f + 5 * (seq - 1));
    }
    return t;
  }
  // The order matters: the groups are built from the stop-time order that the index leaves behind.
  void rebuild() {
    STOPTMINDEX();
    BUILDTRIPGROUPS();
  }
};

TEST_F(TripGroupsTest, NoTripRunsOnTheDay) {
  RECNO r = addRoute("R1");
  tripWith(r, sun, {1, 2});
  // Service 0 is no record of the table, so this trip cannot run either.
  tripWith(r, 0, {1, 2});
  rebuild();
  EXPECT_EQ(NTRIPGROUPS, 0);
  EXPECT_EQ(TRIPS[1].TRIP_GROUP, 0);
  EXPECT_EQ(TRIPS[1].TRIP_ACTIVE, 0);
  EXPECT_EQ(ROUTES[r].ROUTE_HASACTIVETRIP, 0);
  // Element 1 is held as twice the route number and halved when read, so the fill value of an
  // inactive trip comes out halved too. A group past the last one gives the fill value whole.
  EXPECT_EQ(TRIPSTOPS(1, 1), 1073741823);
  EXPECT_EQ(TRIPSTOPS(1, 2), PATTERNFILL);
  EXPECT_EQ(TRIPGROUPSTOPS(1, 1), PATTERNFILL);
  ASSERT_GE(bar.statuses.size(), 2u);
  EXPECT_EQ(bar.statuses[bar.statuses.size() - 2], "Building Trip Group Index ");
  EXPECT_EQ(bar.statuses.back(), std::string(150, ' '));
}

TEST_F(TripGroupsTest, TripsWithTheSameRouteAndStopsShareAGroup) {
  RECNO r1 = addRoute("R1"), r2 = addRoute("R2");
  RECNO a = tripWith(r1, wk, {1, 2, 3});
  RECNO b = tripWith(r1, wk, {1, 2, 3});
  RECNO lacks = tripWith(r1, wk, {1, 3});
  RECNO other = tripWith(r2, wk, {1, 2, 3});
  RECNO none = tripWith(r1, wk, {});
  RECNO none2 = tripWith(r1, wk, {});
  RECNO deleted = tripWith(r2, wk, {4, 5});
  RECNO off = tripWith(r2, sun, {4, 5});
  TRIPS[deleted].TRIP_DELETED = 1;
  rebuild();
  // The four groups are route 1 with stops 1, 2, 3, route 1 with stops 1, 3, route 2 with stops 1,
  // 2, 3, and route 1 without stops.
  EXPECT_EQ(NTRIPGROUPS, 4);
  EXPECT_EQ(TRIPS[a].TRIP_GROUP, TRIPS[b].TRIP_GROUP);
  EXPECT_NE(TRIPS[a].TRIP_GROUP, TRIPS[lacks].TRIP_GROUP);
  EXPECT_NE(TRIPS[a].TRIP_GROUP, TRIPS[other].TRIP_GROUP);
  EXPECT_EQ(TRIPS[none].TRIP_GROUP, TRIPS[none2].TRIP_GROUP);
  EXPECT_GT(TRIPS[none].TRIP_GROUP, 0);
  EXPECT_EQ(TRIPS[deleted].TRIP_GROUP, 0);
  EXPECT_EQ(TRIPS[off].TRIP_ACTIVE, 0);
  EXPECT_EQ(ROUTES[r2].ROUTE_HASACTIVETRIP, 1);
  std::int32_t g = TRIPS[none].TRIP_GROUP;
  EXPECT_EQ(FIRSTSTOP[g], PATTERNFILL);
  EXPECT_EQ(LASTSTOP[g], PATTERNFILL);
  g = TRIPS[a].TRIP_GROUP;
  EXPECT_EQ(TRIPGROUPTRIPNO[g], a);
  EXPECT_EQ(FIRSTSTOP[g], 1);
  EXPECT_EQ(LASTSTOP[g], 3);
  EXPECT_EQ(TRIPGROUPSTOPS(g, 1), r1);
  // Element 1 is the route and element n + 1 the stop at sequence n, so element 4 is the third
  // stop. Element 1501 is 1 for a group and the trip's own number for a trip.
  EXPECT_EQ(TRIPGROUPSTOPS(g, 4), 3);
  EXPECT_EQ(TRIPGROUPSTOPS(g, 5), PATTERNFILL);
  EXPECT_EQ(TRIPGROUPSTOPS(g, 1501), 1);
  EXPECT_EQ(TRIPSTOPS(b, 1501), b);
  EXPECT_EQ(TRIPSTOPS(b, 1), r1);
  EXPECT_EQ(TRIPSTOPS(NTRIPS + 1, 1), PATTERNFILL);
  EXPECT_EQ(TRIPGROUPSTOPS(NTRIPGROUPS + 1, 1501), PATTERNFILL);
  EXPECT_EQ(std::vector<std::int32_t>(TRIPSTOPS.stops(b).begin(), TRIPSTOPS.stops(b).end()),
            (std::vector<std::int32_t>{1, 2, 3}));
  // Trip 0 and element 1502 are refused, while a trip or group one past the last reads as fill.
  EXPECT_THROW(TRIPSTOPS(0, 1), RunError);
  EXPECT_THROW(TRIPSTOPS(1, 1502), RunError);
}

TEST_F(TripGroupsTest, DeletedStopTimesLeaveThePattern) {
  RECNO r = addRoute("R1");
  RECNO a = tripWith(r, wk, {1, 2, 3});
  RECNO b = tripWith(r, wk, {1, 3});
  STOPTM[2].STOPTM_DELETED = 1;  // stop 2 of trip a
  rebuild();
  // Without stop 2, trip a has the pattern 1, 3 of trip b.
  EXPECT_EQ(TRIPS[a].TRIP_GROUP, TRIPS[b].TRIP_GROUP);
  EXPECT_EQ(NTRIPGROUPS, 1);
}

TEST_F(TripGroupsTest, GroupOrderAndRepresentativeFollowTheRowBytes) {
  // Route 128 (element 1 = 256: bytes 0, 1, 0, 0) comes before route 1 (bytes 2, 0, 0, 0), and
  // of trips 1 and 256 with one pattern, trip 256 (bytes 0, 1, 0, 0) represents the group.
  for (int i = 1; i <= 128; ++i) addRoute("R" + std::to_string(i));
  RECNO t1 = tripWith(1, wk, {1, 2});
  // These trips take the numbers 2 to 255 so that the next one is 256; their service does not run,
  // so they form no group.
  for (int i = 2; i <= 255; ++i) tripWith(5, sun, {});
  RECNO t256 = tripWith(1, wk, {1, 2});
  RECNO t257 = tripWith(128, wk, {1, 2});
  ASSERT_EQ(t256, 256);
  rebuild();
  EXPECT_EQ(NTRIPGROUPS, 2);
  EXPECT_EQ(TRIPS[t257].TRIP_GROUP, 1);
  EXPECT_EQ(TRIPS[t1].TRIP_GROUP, 2);
  EXPECT_EQ(TRIPGROUPTRIPNO[2], 256);
}

TEST_F(TripGroupsTest, OnlySequencesUpTo1499EnterThePattern) {
  RECNO r = addRoute("R1");
  RECNO t = addTrip("LONG", r, wk);
  for (int s = 1; s <= 1500; ++s) addStopTime(t, 1 + s % 9, s, 300.0f + s * 0.1f);
  RECNO u = addTrip("LONG2", r, wk);  // differs only at sequence 1,500
  for (int s = 1; s <= 1500; ++s) addStopTime(u, s == 1500 ? 9 : 1 + s % 9, s, 300.0f + s * 0.1f);
  rebuild();
  // Element 1500 holds sequence 1499, here stop 6. Sequence 1500 would fall on element 1501, which
  // holds the trip number, so it is left out and both trips share a group.
  EXPECT_EQ(TRIPSTOPS(t, 1500), 1 + 1499 % 9);
  EXPECT_EQ(TRIPSTOPS(t, 1501), t);
  EXPECT_EQ(TRIPS[t].TRIP_GROUP, TRIPS[u].TRIP_GROUP);
  EXPECT_EQ(LASTSTOP[1], 1 + 1499 % 9);
}

TEST_F(TripGroupsTest, FirstAndLastStopSkipGaps) {
  RECNO r = addRoute("R1");
  RECNO t = addTrip("T", r, wk);
  RECNO x = addStopTime(t, 4, 3, 480);
  RECNO y = addStopTime(t, 7, 7, 490);
  // Orders as an editor may leave them: sequences 3 and 7 only.
  NSTOPTMLIST = 2;
  // The order is written directly, without the index, so the build sees just these two entries.
  STOPTMLISTLOC[1] = static_cast<std::int32_t>(x);
  STOPTMLISTLOC[2] = static_cast<std::int32_t>(y);
  BUILDTRIPGROUPS();
  EXPECT_EQ(FIRSTSTOP[1], 4);
  EXPECT_EQ(LASTSTOP[1], 7);
  EXPECT_EQ(TRIPGROUPSTOPS(1, 2), PATTERNFILL);
  // Sequence 3 sits in element 4; the missing sequences before it stay fill and do not count as
  // the first stop.
  EXPECT_EQ(TRIPGROUPSTOPS(1, 4), 4);
}

// An editor may move a stop time to another trip and build the groups before the stop times are
// indexed again: the order still holds the stop time where its old trip's entries are, and a later
// entry with the same sequence wins, whether the trips' entries stay in trip order or not.
class MovedStopTimeTest : public TripGroupsTest, public ::testing::WithParamInterface<int> {};

TEST_P(MovedStopTimeTest, TakesItsPlaceInTheOrderBeforeTheReindex) {
  const int moved = GetParam();  // the sequence of trip b's stop time moved to trip a
  RECNO r = addRoute("R1");
  RECNO a = tripWith(r, wk, {1, 2, 3});
  RECNO b = tripWith(r, wk, {4, 5, 6});
  rebuild();
  // The record changes its trip but keeps its place in the order among b's entries.
  STOPTM[FINDSTOPTM(b, moved)].STOPTM_TRIPNO = a;
  BUILDTRIPGROUPS();
  auto pattern = [](RECNO t) {
    auto s = TRIPSTOPS.stops(t);
    return std::vector<std::int32_t>(s.begin(), s.end());
  };
  if (moved == 1) {  // a's entries still all come before b's
    // Stop 4 comes later in the order than a's own stop 1 at sequence 1 and replaces it.
    EXPECT_EQ(pattern(a), (std::vector<std::int32_t>{4, 2, 3}));
    // A gap before the last stop stays as fill, while in the other case the pattern simply ends
    // after its last stop.
    EXPECT_EQ(pattern(b), (std::vector<std::int32_t>{PATTERNFILL, 5, 6}));
  } else {  // an entry of a comes after b's
    EXPECT_EQ(pattern(a), (std::vector<std::int32_t>{1, 2, 6}));
    EXPECT_EQ(pattern(b), (std::vector<std::int32_t>{4, 5}));
  }
  EXPECT_EQ(NTRIPGROUPS, 2);
}
INSTANTIATE_TEST_SUITE_P(FirstOrLast, MovedStopTimeTest, ::testing::Values(1, 3));

TEST_F(TripGroupsTest, RecordNumbersOutsideTheirTablesAreSkipped) {
  RECNO r = addRoute("R1");
  RECNO good = tripWith(r, wk, {1, 2});
  RECNO badRoute = tripWith(0, wk, {1, 2});
  RECNO badService = tripWith(r, 99, {1, 2});
  // Neither stop time may reach a trip's pattern, so the one good trip still forms the one group.
  addStopTime(0, 3, 1, 480);   // a stop time without a trip
  addStopTime(77, 3, 1, 480);  // and one of a trip past the table
  rebuild();
  EXPECT_EQ(TRIPS[good].TRIP_GROUP, 1);
  EXPECT_EQ(TRIPS[badRoute].TRIP_ACTIVE, 0);
  EXPECT_EQ(TRIPS[badService].TRIP_ACTIVE, 0);
  EXPECT_EQ(NTRIPGROUPS, 1);
}

// The build as the full-width rows give it: 6,004-byte little-endian images sorted, deduplicated
// on 6,000 bytes, sorted again and searched.
using Row = std::array<std::int32_t, 1501>;
// Trip rows and trip groups are indexed by trip number, with entry 0 unused; the group vectors
// start at 0, so group g is at g - 1.
struct RefGroups {
  std::vector<Row> tripRows, groupRows;
  std::vector<std::int32_t> tripGroup, groupTrip, first, last;
};

// Works out the expected groups from the tables, deciding for itself which trips are active. It
// reads the stop-time order, so the index must have run before it.
RefGroups referenceGroups() {
  RefGroups ref;
  RECNO nt = NTRIPS;
  Row fill;
  fill.fill(PATTERNFILL);
  ref.tripRows.assign(nt + 1, fill);
  std::vector<bool> active(nt + 1);
  for (RECNO t = 1; t <= nt; ++t) {
    const TripRec& tr = TRIPS[t];
    active[t] = !tr.TRIP_DELETED && tr.TRIP_SERVICENO >= 1 && tr.TRIP_SERVICENO <= NSERVICE && tr.TRIP_ROUTENO >= 1 &&
                tr.TRIP_ROUTENO <= NROUTES && SERVICE[tr.TRIP_SERVICENO].SERVICE_ACTIVE == 1;
    if (active[t]) {
      ref.tripRows[t][1500] = static_cast<std::int32_t>(t);
      // Index 0 is element 1. The doubled number decides the byte order of the rows, so it is
      // halved only after sorting and searching.
      ref.tripRows[t][0] = static_cast<std::int32_t>(2 * tr.TRIP_ROUTENO);
    }
  }
  for (RECNO i = 1; i <= NSTOPTM; ++i) {
    RECNO s = STOPTMLISTLOC[i];
    if (s == 0) continue;
    const StopTmRec& st = STOPTM[s];
    RECNO t = st.STOPTM_TRIPNO;
    // Sequences 1 to 1499 keep the stop clear of the route at index 0 and the trip number at index
    // 1500.
    if (t < 1 || t > nt || !active[t] || st.STOPTM_DELETED == 1 || st.STOPTM_SEQ < 1 || st.STOPTM_SEQ > 1499) continue;
    ref.tripRows[t][st.STOPTM_SEQ] = static_cast<std::int32_t>(st.STOPTM_STOPNO);
  }
  std::vector<Row> g(ref.tripRows.begin() + 1, ref.tripRows.end());
  // Compares bytes, not numbers: 256 (bytes 0, 1, 0, 0) sorts before 2 (bytes 2, 0, 0, 0). The
  // trip number is in the last four bytes and settles the order of equal patterns.
  auto less = [](const Row& x, const Row& y) { return std::memcmp(x.data(), y.data(), 6004) < 0; };
  std::sort(g.begin(), g.end(), less);
  for (std::size_t i = 1, last = 0; i < g.size(); ++i) {
    // The first 6,000 bytes leave out the trip number, so the first row of each run of equal
    // patterns stays as the representative and the rest are blanked.
    if (std::memcmp(g[i].data(), g[last].data(), 6000) != 0) last = i;
    else g[i] = fill;
  }
  // Sorting again moves the blanked rows behind the real ones, so the loop below can stop at the
  // first fill row.
  std::sort(g.begin(), g.end(), less);
  for (Row& row : g) {
    if (row == fill) break;
    // The representative's number is taken before the 1 overwrites it.
    ref.groupTrip.push_back(row[1500]);
    row[1500] = 1;
    ref.groupRows.push_back(row);
  }
  ref.tripGroup.assign(nt + 1, 0);
  for (RECNO t = 1; t <= nt; ++t) {
    Row key = ref.tripRows[t];
    // With 1 in place of the trip number, the key can equal a group row. An inactive trip's key
    // matches none and keeps group 0.
    key[1500] = 1;
    auto it = std::lower_bound(ref.groupRows.begin(), ref.groupRows.end(), key, less);
    if (it != ref.groupRows.end() && *it == key) ref.tripGroup[t] = static_cast<std::int32_t>(it - ref.groupRows.begin() + 1);
  }
  for (Row& row : ref.groupRows) {
    row[0] /= 2;
    std::int32_t f = PATTERNFILL, l = PATTERNFILL;
    for (int e = 1; e < 1500; ++e)
      if (row[e] != PATTERNFILL) {
        if (f == PATTERNFILL) f = row[e];
        l = row[e];
      }
    ref.first.push_back(f);
    ref.last.push_back(l);
  }
  // Inactive rows are halved as well, which gives the halved fill value that the table returns for
  // them.
  for (RECNO t = 1; t <= nt; ++t) ref.tripRows[t][0] /= 2;
  return ref;
}

TEST_F(TripGroupsTest, MatchesTheFullWidthRowsOnRandomFeeds) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    RESETALL();
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 1; i <= 300; ++i) addRoute("R" + std::to_string(i));
    addService("A", true);
    addService("B", false);
    // Doubled, these routes fall on both sides of the byte limits: 128 becomes 256 and 256 becomes
    // 512, so number order and byte order differ.
    const int routes[] = {1, 2, 128, 129, 256, 257, 300};
    std::vector<std::vector<int>> shapes;
    for (int k = 0; k < 12; ++k) {
      std::vector<int> shape(pick(0, 8));
      // About two stops in three lie around 256, where the low byte starts again at 0.
      for (int& s : shape) s = pick(1, 3) == 1 ? pick(1, 700) : pick(250, 260);
      shapes.push_back(shape);
    }
    for (int t = 1; t <= 620; ++t) {
      // About one trip in six draws a service from 0 to 3: 1 runs, 2 does not, and 0 and 3 are
      // outside the table.
      RECNO trip = addTrip("T" + std::to_string(t), routes[pick(0, 6)], pick(0, 5) == 0 ? pick(0, 3) : 1);
      if (pick(0, 15) == 0) TRIPS[trip].TRIP_DELETED = 1;
      int seq = 0;
      for (int s : shapes[pick(0, 11)]) {
        ++seq;
        RECNO r = addStopTime(trip, s, seq, 300.0f + (seq - 1));
        if (pick(0, 30) == 0) STOPTM[r].STOPTM_DELETED = 1;
      }
    }
    rebuild();
    RefGroups ref = referenceGroups();
    // Equal counts come first, as the loops below index the reference vectors by group number.
    ASSERT_EQ(NTRIPGROUPS, static_cast<RECNO>(ref.groupRows.size()));
    for (RECNO t = 1; t <= NTRIPS; ++t) ASSERT_EQ(TRIPS[t].TRIP_GROUP, ref.tripGroup[t]) << "trip " << t;
    for (RECNO g = 1; g <= NTRIPGROUPS; ++g) {
      ASSERT_EQ(TRIPGROUPTRIPNO[g], ref.groupTrip[g - 1]) << "group " << g;
      ASSERT_EQ(FIRSTSTOP[g], ref.first[g - 1]);
      ASSERT_EQ(LASTSTOP[g], ref.last[g - 1]);
      for (int e = 1; e <= 1501; ++e) ASSERT_EQ(TRIPGROUPSTOPS(g, e), ref.groupRows[g - 1][e - 1]) << g << "," << e;
    }
    for (RECNO t = 1; t <= NTRIPS; ++t)
      for (int e = 1; e <= 1501; ++e) ASSERT_EQ(TRIPSTOPS(t, e), ref.tripRows[t][e - 1]) << t << "," << e;
  }
}

}  // namespace
