// Operating statistics: revenue hours and miles worked out by hand on a small feed, the expansion
// of frequencies into runs, and the report file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/errors.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "index/index_fixture.h"
#include "index/keys.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "load/loader.h"
#include "map/geometry.h"
#include "port/commands.h"
#include "ui/controlbar/opstats.h"

using namespace vm;

namespace {

// Miles of one degree of latitude as the distance routine computes them.
const double D = 2 * 3.14159 * 3958.762 / 360;

// Cuts the text at each CR LF and keeps empty lines: "x\r\n\r\n" gives "x" and "". Text after the
// last CR LF is not returned, but it fails the check on `a`, which must have reached the end.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (std::size_t b; (b = text.find("\r\n", a)) != std::string::npos; a = b + 2) out.push_back(text.substr(a, b - a));
  EXPECT_EQ(a, text.size()) << "every line ends in CR LF";
  return out;
}

// Gives each test four stops on one meridian. A, B and C lie one degree apart, so a leg between
// neighbours is D miles and A to C is 2 D, which lets the expected figures be written as multiples
// of D. Z is the fourth stop and stands for one without a position.
class OpStatsTest : public vmtest::IndexTest {
 protected:
  vmtest::TempDir dir;
  RECNO A, B, C, Z;

  void SetUp() override {
    IndexTest::SetUp();
    // The closing slash is needed because the report's name is joined straight onto this folder.
    GTFSDIR = dir.path() + "/";
    A = stopAt("A", 1.0);
    B = stopAt("B", 2.0);
    C = stopAt("C", 3.0);
    Z = stopAt("Z", 0.0);  // no position
  }
  // The longitude is the same for every stop, so distances depend on latitude alone. A latitude of
  // 0 makes the stop count as having no position even though its longitude is 10.
  RECNO stopAt(const std::string& id, double lat) {
    RECNO s = addStop(id);
    STOP[s].stop_lat = lat;
    STOP[s].stop_lon = 10.0;
    return s;
  }
  // Appends a frequency record; records are numbered from 1, hence the increment before the store.
  // Start, end and headway are in minutes, so 510, 570, 30 means 08:30 to 09:30 every half hour.
  void freq(RECNO trip, float start, float end, float headway, bool deleted = false) {
    FREQ[++NFREQ] = {trip, start, end, headway, 0, static_cast<i8>(deleted)};
  }
  // Orders the stop times and works out which trips run, as the load does.
  void index() {
    // Tests call this after their last stop time is added and before they compute or print
    // anything, because the statistics read the trips through what these two steps build.
    STOPTMINDEX();
    BUILDTRIPGROUPS();
  }
};

// Four routes: R1 with trips across midnight, after midnight, through a stop without position,
// with one live stop time and with none; R2 with frequencies (one deleted, one of headway 0);
// R3 without trips; R4 deleted although its trip runs. Every figure below is worked out by hand.
TEST_F(OpStatsTest, HoursAndMilesWorkedOutByHand) {
  RECNO r1 = addRoute("R1", "1", "One"), r2 = addRoute("R2", "2", "Two");
  addRoute("R3", "3", "Three");
  RECNO r4 = addRoute("R4", "4", "Four");
  ROUTES[r4].ROUTE_DELETED = 1;
  RECNO run = addService("RUN", true), off = addService("OFF", false);

  RECNO t1 = addTrip("T1", r1, run);  // 06:00-07:00, A-B-C: 1 h, 2 D, period 2
  addStopTime(t1, A, 1, 360);
  addStopTime(t1, B, 2, 390);
  addStopTime(t1, C, 3, 420);
  RECNO t2 = addTrip("T2", r1, run);  // 23:30-24:45: 1.25 h, D, period 6
  addStopTime(t2, A, 1, 1410);
  addStopTime(t2, B, 2, 1485);
  RECNO t3 = addTrip("T3", r1, run);  // deleted
  addStopTime(t3, A, 1, 600);
  addStopTime(t3, C, 2, 700);
  TRIPS[t3].TRIP_DELETED = 1;
  RECNO t4 = addTrip("T4", r1, run);  // 25:10-25:40: 0.5 h, D, period 6
  // 1510 minutes is 25:10. It is not wrapped round to 01:10, which would put the run in period 1
  // instead of 6.
  addStopTime(t4, A, 1, 1510);
  addStopTime(t4, B, 2, 1540);
  RECNO t5 = addTrip("T5", r2, run);  // 0.5 h, 2 D; runs 08:30, 09:00, 09:30
  addStopTime(t5, A, 1, 510);
  addStopTime(t5, C, 2, 540);
  // The end time is itself a run: 510, 540 and 570. The first lies before 540 and falls in period
  // 2, the other two in period 3.
  freq(t5, 510, 570, 30);
  freq(t5, 600, 720, 60, true);  // deleted: no runs
  RECNO t6 = addTrip("T6", r2, run);  // headway 0: no runs, and not counted by its start
  addStopTime(t6, A, 1, 720);
  addStopTime(t6, B, 2, 740);
  freq(t6, 720, 780, 0);
  RECNO t7 = addTrip("T7", r2, run);  // only a deleted frequency: counted by its start, period 4
  addStopTime(t7, A, 1, 900);
  addStopTime(t7, B, 2, 930);
  freq(t7, 900, 960, 10, true);
  RECNO t8 = addTrip("T8", r4, run);  // route deleted
  addStopTime(t8, A, 1, 400);
  addStopTime(t8, B, 2, 500);
  RECNO t9 = addTrip("T9", r1, off);  // service not running, frequency too
  addStopTime(t9, A, 1, 400);
  addStopTime(t9, B, 2, 500);
  freq(t9, 400, 500, 10);
  RECNO t10 = addTrip("T10", r1, run);  // A-Z-B-C, Z without position: A-B across Z and B-C; 40 min
  addStopTime(t10, A, 1, 540);
  addStopTime(t10, Z, 2, 550);
  addStopTime(t10, B, 3, 560);
  addStopTime(t10, C, 4, 580);
  RECNO t11 = addTrip("T11", r1, run);  // one live stop time: 0 h, 0 miles, period 5
  addStopTime(t11, A, 1, 1080);
  addStopTime(t11, B, 2, 1110);
  // NSTOPTM is still the row just added, T11's call at B. The mark has to be set before another
  // trip adds rows.
  STOPTM[NSTOPTM].STOPTM_DELETED = 1;
  RECNO t12 = addTrip("T12", r1, run);  // no stop time: period 1 with the -9999 marker
  index();

  OpStats s = COMPUTEOPSTATS();
  struct Trip {
    RECNO t;
    float hours;
    double miles;
    // Slot 0 is unused, so that the index is the period number.
    std::array<int, 7> runs;  // periods 1-6
  } trips[] = {
      {t1, 1.0f, 2 * D, {0, 0, 1, 0, 0, 0, 0}},       {t2, 1.25f, D, {0, 0, 0, 0, 0, 0, 1}},
      {t4, 0.5f, D, {0, 0, 0, 0, 0, 0, 1}},           {t5, 0.5f, 2 * D, {0, 0, 1, 2, 0, 0, 0}},
      {t6, 20 / 60.0f, D, {0, 0, 0, 0, 0, 0, 0}},     {t7, 0.5f, D, {0, 0, 0, 0, 1, 0, 0}},
      {t10, 40 / 60.0f, 2 * D, {0, 0, 0, 1, 0, 0, 0}},    {t11, 0.0f, 0.0, {0, 0, 0, 0, 0, 1, 0}},
      {t12, 0.0f, 0.0, {0, 1, 0, 0, 0, 0, 0}},
  };
  for (const Trip& c : trips) {
    auto ti = static_cast<std::size_t>(c.t);
    // Counting and running are separate: T6 counts, yet its headway of 0 leaves all six of its
    // periods at zero.
    EXPECT_TRUE(OPSTATSCOUNTS(c.t)) << c.t;
    // Hours and miles are those of a single run, however many runs there are. T5 shows 0.5 h here
    // although it runs three times; the multiplication appears in the route figures.
    EXPECT_NEAR(s.TRIP_HOURS[ti], c.hours, 1e-5) << c.t;
    EXPECT_NEAR(s.TRIP_DISTANCE[ti], c.miles, 1e-3) << c.t;
    for (std::size_t p = 1; p <= 6; ++p) EXPECT_EQ(s.TRIP_PERIOD_COUNT[ti][p], c.runs[p]) << c.t << " period " << p;
  }
  EXPECT_EQ(s.TRIP_FIRST_STOPTM[static_cast<std::size_t>(t12)], -9999.0f);
  // Three different reasons to be left out: T3 is itself deleted, T8's route is deleted and T9's
  // service does not run.
  for (RECNO t : {t3, t8, t9}) EXPECT_FALSE(OPSTATSCOUNTS(t)) << t;

  struct Row {
    // Columns 1 to 6 are the periods and column 7 is their sum; column 0 is unused.
    std::array<float, 8> hours;
    std::array<double, 8> miles;  // in D
  };
  const float third2 = 40 / 60.0f;
  // R1 has T1 in period 2 (1 h, 2 D), T10 in period 3 (40 min, 2 D), and T2 and T4 together in
  // period 6 (1.25 + 0.5 = 1.75 h, 2 D). R2 has one run of T5 in period 2, two in period 3 (1 h, 4
  // D) and T7 in period 4 (0.5 h, D). R3 and R4 keep their rows, at zero.
  Row routes[] = {
      {{0, 0, 1.0f, third2, 0, 0, 1.75f, 1.0f + third2 + 1.75f}, {0, 0, 2, 2, 0, 0, 2, 6}},
      {{0, 0, 0.5f, 1.0f, 0.5f, 0, 0, 2.0f}, {0, 0, 2, 4, 1, 0, 0, 7}},
      {{}, {}},
      {{}, {}},
  };
  for (std::size_t r = 1; r <= 4; ++r)
    for (std::size_t p = 1; p <= 7; ++p) {
      EXPECT_NEAR(s.ROUTE_HOURS[r][p], routes[r - 1].hours[p], 1e-4) << "route " << r << " column " << p;
      EXPECT_NEAR(s.ROUTE_MILES[r][p], routes[r - 1].miles[p] * D, 1e-2) << "route " << r << " column " << p;
    }
  // Only the first two routes are added up, since the other two are zero throughout.
  for (std::size_t p = 1; p <= 7; ++p) {
    EXPECT_NEAR(s.TOTAL_HOURS[p], routes[0].hours[p] + routes[1].hours[p], 1e-4) << p;
    EXPECT_NEAR(s.TOTAL_MILES[p], (routes[0].miles[p] + routes[1].miles[p]) * D, 1e-2) << p;
  }
  EXPECT_NEAR(s.TOTAL_HOURS[7], 5.41667, 1e-4);
  EXPECT_NEAR(s.TOTAL_MILES[7], 13 * D, 1e-2);
  EXPECT_EQ(s.UNPLACEDSTOPS, std::vector<RECNO>{Z});
}

// A feed with stops blanked against the same feed unblanked: only the legs that the missing
// positions shorten change. The trip runs P1-P2-P3-P4-Q-P5 north along one meridian, a degree
// apart, with Q a degree east of it: measured across stops on the line the miles stay, across Q
// they lose its detour, and a blanked end loses its leg.
TEST_F(OpStatsTest, ABlankedStopShortensOnlyTheLegsItTakesPartIn) {
  RECNO r = addRoute("R");
  RECNO run = addService("RUN", true);
  const RECNO p1 = stopAt("P1", 1.0), p2 = stopAt("P2", 2.0), p3 = stopAt("P3", 3.0), p4 = stopAt("P4", 4.0);
  const RECNO q = stopAt("Q", 5.0), p5 = stopAt("P5", 6.0);
  // Moves Q off the meridian, so that leaving it out really shortens the trip; without this every
  // stop in the middle could be blanked with no change in miles.
  STOP[q].stop_lon = 11.0;
  RECNO t = addTrip("T", r, run);
  const RECNO pattern[] = {p1, p2, p3, p4, q, p5};
  for (int k = 0; k < 6; ++k) addStopTime(t, pattern[k], static_cast<std::int16_t>(k + 1), 600.0f + 10.0f * static_cast<float>(k));
  index();
  std::vector<StopRec> original;
  // Stops are numbered from 1 and this copy from 0, so stop k is original[k - 1]. The loop below
  // relies on that when it puts the stops back.
  for (RECNO k = 1; k <= NSTOP; ++k) original.push_back(STOP[k]);
  // These two legs are slanted and have no simple multiple of D, so the distance routine itself
  // gives their expected length.
  const double toQ = LL2D(4.0f, 10.0f, 5.0f, 11.0f), fromQ = LL2D(5.0f, 11.0f, 6.0f, 10.0f);
  const double full = 3 * D + toQ + fromQ;
  const OpStats unblanked = COMPUTEOPSTATS();
  ASSERT_NEAR(unblanked.TOTAL_MILES[7], full, 1e-2);

  // The expected miles follow from joining the neighbours of a blanked stop. Without P2, P1 to P3
  // is still 2 D. Without Q, P4 at latitude 4 joins P5 at latitude 6, so the trip is 3 D + 2 D = 5
  // D. A blanked end has no neighbour to join and loses its leg, and a single placed stop has no
  // leg at all.
  struct Case {
    const char* what;
    std::vector<RECNO> blanked;
    bool latitudeOnly;
    double miles;
  } cases[] = {
      {"a stop on the line", {p2}, false, full},
      {"two stops in a row on the line", {p2, p3}, false, full},
      {"a latitude alone", {p3}, true, full},
      {"the stop off the line", {q}, false, 5 * D},
      {"the first stop", {p1}, false, full - D},
      {"the last stop", {p5}, false, full - fromQ},
      {"all but one", {p1, p2, p3, p4, q}, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (RECNO b : c.blanked) {
      STOP[b].stop_lat = 0.0;
      if (!c.latitudeOnly) STOP[b].stop_lon = 0.0;
    }
    const OpStats s = COMPUTEOPSTATS();
    EXPECT_NEAR(s.TOTAL_MILES[7], c.miles, 1e-2);
    EXPECT_NEAR(s.TRIP_DISTANCE[static_cast<std::size_t>(t)], c.miles, 1e-2);
    // Compared exactly, because hours come from the stop times and a missing position must not
    // touch them.
    EXPECT_EQ(s.TOTAL_HOURS, unblanked.TOTAL_HOURS);
    EXPECT_EQ(s.UNPLACEDSTOPS, c.blanked);
    // Puts every stop back, so that each case starts from the unblanked feed and not from the one
    // before.
    for (std::size_t k = 0; k < original.size(); ++k) STOP[static_cast<RECNO>(k + 1)] = original[k];
  }
}

// The report names each stop without a position that a counted trip serves, under the summary;
// one served only by a trip that does not run is not named.
TEST_F(OpStatsTest, TheReportNamesTheStopsWithoutAPosition) {
  RECNO r = addRoute("R1");
  RECNO run = addService("RUN", true), off = addService("OFF", false);
  RECNO y = stopAt("Y", 0.0);
  STOP[y].stop_lon = 0.0;
  STOP[y].stop_name = "Platform 2";
  STOP[Z].stop_name = "Platform 1";
  RECNO t1 = addTrip("T1", r, run);
  // Z lies between A and C, so the miles run from A straight to C: 2 D, printed as 138.19.
  addStopTime(t1, A, 1, 360);
  addStopTime(t1, Z, 2, 370);
  addStopTime(t1, C, 3, 380);
  RECNO t2 = addTrip("T2", r, off);
  addStopTime(t2, A, 1, 360);
  addStopTime(t2, y, 2, 370);
  index();
  ASSERT_TRUE(RUNCOMMAND(223));
  std::vector<std::string> l = splitLines(dir.read("OpStats.prn"));
  std::size_t miles = 0;
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i].rfind("Revenue Vehicle Miles ", 0) == 0) miles = i;
  ASSERT_GT(miles, 0u);
  ASSERT_GT(l.size(), miles + 4);
  EXPECT_EQ(l[miles], "Revenue Vehicle Miles             0.00      138.19        0.00        0.00        0.00        0.00      138.19");
  EXPECT_EQ(l[miles + 1], "");
  EXPECT_EQ(l[miles + 2], "Stops without a position (miles measured across them, from the stop before to the stop after):");
  EXPECT_EQ(l[miles + 3], "     4 Z                         Platform 1");
  EXPECT_EQ(l[miles + 4], "");
  // Searches the whole report, so Y may not be named in any other section either.
  EXPECT_EQ(dir.read("OpStats.prn").find("Platform 2"), std::string::npos);
}

// The sample feed loaded as it is and again with MN_CHUR (mid-route) and HARB1 (where trips start)
// left blank in stops.txt: every counted trip keeps its hours, a trip that does not serve them
// keeps its miles, and one that does is measured across them, from its stops with a position.
class OpStatsSampleTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir dir;
};

TEST_F(OpStatsSampleTest, ABlankedStopInTheFileChangesOnlyTheLegsThroughIt) {
  // Works on a copy, because the test rewrites stops.txt and deletes files in the folder.
  std::filesystem::copy(VELOMARK_SAMPLES, dir.path(), std::filesystem::copy_options::recursive);
  GTFSFILENAME = dir.path();
  READGTFS();
  ASSERT_EQ(NERRMESS, 0);
  const OpStats full = COMPUTEOPSTATS();
  // Taken before anything is blanked; the expected miles further down are measured from these
  // positions.
  std::vector<std::pair<double, double>> where;  // every stop's position in the whole feed
  for (RECNO k = 1; k <= NSTOP; ++k) where.emplace_back(STOP[k].stop_lat, STOP[k].stop_lon);
  // These record numbers are used again after the second load, so both loads must number the stops
  // alike. The check that MN_CHUR has no position after the reload would catch a shift.
  const RECNO chur = STOPBYID("MN_CHUR"), harb1 = STOPBYID("HARB1");
  const RECNO ntrips = NTRIPS;

  std::string stops = dir.read("stops.txt");
  // Each text is a latitude and longitude pair. Putting a lone comma in its place leaves two empty
  // fields and keeps the row's column count.
  for (const char* from : {"45.505576,-122.599744", "45.473021,-122.598462"}) {
    const std::size_t at = stops.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    stops.replace(at, std::string(from).size(), ",");
  }
  // Files are closed before the .bin files are removed, and those go so that the second load
  // cannot draw on binary data from the first and miss the edited stops.txt.
  CLOSEALLUNITS();
  for (const auto& f : std::filesystem::directory_iterator(dir.path()))
    if (f.path().extension() == ".bin") std::filesystem::remove(f.path());
  RESETALL();
  dir.write("stops.txt", stops);
  GTFSFILENAME = dir.path();
  READGTFS();
  ASSERT_EQ(NERRMESS, 0);
  ASSERT_EQ(NTRIPS, ntrips);
  ASSERT_FALSE(HASPOSITION(STOP[chur].stop_lat, STOP[chur].stop_lon));
  const OpStats blanked = COMPUTEOPSTATS();
  // The list is in ascending stop number, hence the min and max.
  EXPECT_EQ(blanked.UNPLACEDSTOPS, (std::vector<RECNO>{std::min(chur, harb1), std::max(chur, harb1)}));
  int through = 0, counted = 0;
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    if (!OPSTATSCOUNTS(t)) continue;
    ++counted;
    const auto ti = static_cast<std::size_t>(t);
    EXPECT_EQ(blanked.TRIP_HOURS[ti], full.TRIP_HOURS[ti]) << t;
    double miles = 0;
    bool serves = false;
    std::pair<double, double> last{0, 0};
    // Walks the trip's calls in order from 1 until none is found, and adds up the miles
    // independently of the code under test.
    for (std::int32_t q = 1;; ++q) {
      const RECNO k = FINDSTOPTM(t, q);
      if (k < 1) break;
      const RECNO s = STOPTM[k].STOPTM_STOPNO;
      if (s == chur || s == harb1) {
        serves = true;
        // Skips the stop without changing `last`, so the next leg starts from the stop before the
        // blanked one.
        continue;
      }
      const auto here = where[static_cast<std::size_t>(s - 1)];
      // A latitude of 0 means that no placed stop has been met yet, so the first one adds no leg.
      if (last.first != 0)
        miles += LL2D(static_cast<float>(last.first), static_cast<float>(last.second), static_cast<float>(here.first),
                      static_cast<float>(here.second));
      last = here;
    }
    through += serves;
    if (serves) {
      EXPECT_NEAR(blanked.TRIP_DISTANCE[ti], miles, 1e-3) << t;
      // A straight line past a stop is never longer than the way through it; the small margin
      // allows for rounding.
      EXPECT_LE(blanked.TRIP_DISTANCE[ti], full.TRIP_DISTANCE[ti] + 1e-3f) << t;
    } else {
      EXPECT_EQ(blanked.TRIP_DISTANCE[ti], full.TRIP_DISTANCE[ti]) << t;
    }
  }
  // Together these two make sure that both branches above were taken, by trips through a blanked
  // stop and by trips that avoid them.
  EXPECT_GT(through, 0);
  EXPECT_GT(counted, through);
}

TEST_F(OpStatsTest, FrequenciesExpandIntoRunsByPeriod) {
  // Runs start at `start` and repeat every headway up to and including `end`: 360 to 420 by 10
  // gives seven, and 1300, 1320, 1340 gives one in period 5 and two in period 6. Adding 1e-6 to
  // 600 in single precision gives 600 again, so the expansion must stop after one run or it would
  // never end.
  struct Case {
    const char* what;
    float start, end, headway;
    bool deleted;
    std::array<int, 7> runs;  // periods 1-6
  } cases[] = {
      {"06:00 to 07:00 every 10 minutes", 360, 420, 10, false, {0, 0, 7, 0, 0, 0, 0}},
      {"08:30 to 09:30 every 30 minutes", 510, 570, 30, false, {0, 0, 1, 2, 0, 0, 0}},
      {"a run exactly at the end", 1300, 1340, 20, false, {0, 0, 0, 0, 0, 1, 2}},
      {"end before start", 600, 500, 10, false, {0, 0, 0, 0, 0, 0, 0}},
      {"headway 0", 600, 700, 0, false, {0, 0, 0, 0, 0, 0, 0}},
      {"negative headway", 600, 700, -5, false, {0, 0, 0, 0, 0, 0, 0}},
      {"a headway too small to move the time on", 600, 700, 1e-6f, false, {0, 0, 0, 1, 0, 0, 0}},
      {"deleted: the trip runs once, by its start", 360, 420, 10, true, {0, 0, 0, 0, 1, 0, 0}},
  };
  RECNO r = addRoute("R");
  RECNO run = addService("RUN", true);
  for (const Case& c : cases) {
    RECNO t = addTrip(c.what, r, run);
    // Every trip starts at 1000, in period 4. Only the case with the deleted frequency expects a
    // run there, which shows that live frequencies are placed by their own times and not by the
    // trip's.
    addStopTime(t, A, 1, 1000);
    addStopTime(t, B, 2, 1010);
    freq(t, c.start, c.end, c.headway, c.deleted);
  }
  index();
  OpStats s = COMPUTEOPSTATS();
  // Trips were added in the order of the cases, one each, so trip t belongs to cases[t - 1].
  for (RECNO t = 1; t <= NTRIPS; ++t)
    for (std::size_t p = 1; p <= 6; ++p)
      EXPECT_EQ(s.TRIP_PERIOD_COUNT[static_cast<std::size_t>(t)][p], cases[t - 1].runs[p]) << cases[t - 1].what << " period " << p;
}

// A boundary minute belongs to the later period: 539.5 is still period 2 and 540 is period 3.
// Nothing bounds the ends, so the -9999 of a trip without stop times falls in period 1 and times
// past 24:00 stay in period 6.
TEST(OpStatsPeriod, BoundariesOfTheSixPeriods) {
  struct Case {
    float t;
    int period;
  } cases[] = {{-9999, 1}, {0, 1}, {359.99f, 1}, {360, 2}, {539.5f, 2}, {540, 3}, {899, 3}, {900, 4},
               {1079, 4},  {1080, 5}, {1319, 5}, {1320, 6}, {1439, 6}, {1510, 6}, {5000, 6}};
  for (const Case& c : cases) EXPECT_EQ(OPSTATSPERIOD(c.t), c.period) << c.t;
}

TEST_F(OpStatsTest, TheReportFileAndItsColumns) {
  // Both names are too long for their columns. The id is cut to 25 characters and the short name
  // to 15, counted after the three-byte dash has become a single hyphen, so the columns still line
  // up.
  RECNO r1 = addRoute("ROUTE-WITH-A-VERY-LONG-IDENTIFIER", "Short\xE2\x80\x93name-longer", "Long name");
  addRoute("R2", "2", "No trips");
  RECNO run = addService("RUN", true);
  RECNO t1 = addTrip("T1", r1, run);
  addStopTime(t1, A, 1, 360);
  addStopTime(t1, B, 2, 390);
  addStopTime(t1, C, 3, 420);
  index();
  shell.clock = {2026, 3, 4, 5, 6, 7};

  ASSERT_TRUE(RUNCOMMAND(223));
  ASSERT_EQ(shell.editorShown.size(), 1u);
  EXPECT_EQ(shell.editorShown[0], dir.path() + "/OpStats.prn");
  EXPECT_TRUE(msg.shown.empty());
  std::vector<std::string> l = splitLines(dir.read("OpStats.prn"));
  ASSERT_GE(l.size(), 40u);
  EXPECT_EQ(l[0], "Operating Statistics Report");
  EXPECT_EQ(l[1], std::string(27, '='));
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], "GTFS Name: " + dir.path() + "/");
  EXPECT_EQ(l[4], "Date Processed:    03/04/2026");
  EXPECT_EQ(l[5], "Time Processed:    05:06:07");
  EXPECT_EQ(l[6], "File name: " + dir.path() + "/OpStats.prn");
  // Only the first 30 characters are really compared; the rest of the line is taken from the line
  // itself because it holds the service listing.
  EXPECT_EQ(l[8], "Service_ID analysis for date: " + std::string(l[8].substr(30)));  // the service listing follows

  // Finds a section by its exact title, so that the checks after it can use offsets. It uses
  // ADD_FAILURE because the fatal assertions cannot be used in a function that returns a value.
  auto at = [&](const std::string& text) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == text) return i;
    ADD_FAILURE() << "no line " << text;
    return std::size_t{0};
  };
  std::size_t sum = at("System-Wide Summary");
  EXPECT_EQ(l[sum - 1], "");
  EXPECT_EQ(l[sum - 2], "");
  const std::string periods = "00:00-05:59 06:00-08:59 09:00-14:59 15:00-17:59 18:00-21:59 22:00-23:59";
  EXPECT_EQ(l[sum + 4], "Statistic                  " + periods + "   All Day  ");
  EXPECT_EQ(l[sum + 4].size(), 110u);
  EXPECT_EQ(l[sum + 5].size(), 110u);
  // One run of 1 hour and 2 degrees (138.19 miles), starting at 06:00.
  EXPECT_EQ(l[sum + 6], "Revenue Vehicle Hours             0.00        1.00        0.00        0.00        0.00        0.00        1.00");
  EXPECT_EQ(l[sum + 7], "Revenue Vehicle Miles             0.00      138.19        0.00        0.00        0.00        0.00      138.19");

  std::size_t hours = at("Vehicle Revenue Hours by Route");
  // 75 characters for the route's number and names, then seven figures of 12 each: 75 + 84 = 159.
  EXPECT_EQ(l[hours + 3].size(), 159u);
  EXPECT_EQ(l[hours + 4].size(), 159u);
  EXPECT_EQ(l[hours + 5],
            "     1 ROUTE-WITH-A-VERY-LONG-ID Short-name-long Long name                         0.00        1.00        0.00"
            "        0.00        0.00        0.00        1.00");
  EXPECT_EQ(l[hours + 6].substr(0, 57), "     2 R2                        2               No trips");
  EXPECT_EQ(l[hours + 7].substr(0, 12), "       Total");
  EXPECT_EQ(l[hours + 7].size(), 159u);
  std::size_t miles = at("Vehicle Revenue Miles by Route");
  EXPECT_EQ(l[miles + 1], "Note: miles estimated using stop-to-stop straight line distances");
  // The note under this title moves the rows one line further down than in the hours table.
  // Cutting at 75 leaves just the seven figures.
  EXPECT_EQ(l[miles + 6].substr(75), "        0.00      138.19        0.00        0.00        0.00        0.00      138.19");

  std::size_t trips = at("Trip-Level Summary");
  EXPECT_EQ(l[trips + 4].size(), 189u);
  EXPECT_EQ(l[trips + 5].size(), 189u);
  EXPECT_EQ(l[trips + 6],
            "     1 T1                        ROUTE-WITH-A-VERY-LONG-ID    138.19      1.00       06:00:00          07:00:00"
            "              0           1           0           0           0           0");
  EXPECT_EQ(l.size(), trips + 7) << "the file ends after the last trip row";

  // Pressed again: the same file but for the date and time.
  std::string first = dir.read("OpStats.prn");
  shell.clock = {2027, 1, 2, 3, 4, 5};
  ASSERT_TRUE(RUNCOMMAND(223));
  std::vector<std::string> again = splitLines(dir.read("OpStats.prn"));
  l[4] = again[4];
  l[5] = again[5];
  EXPECT_EQ(again, l);
}

TEST_F(OpStatsTest, AFileThatCannotBeCreatedIsReportedAndNothingIsShown) {
  GTFSDIR = dir.path() + "/missing/";
  msg.answers = {MsgAnswer::OK};
  // The command returns true even though no file was written; the failure is told only through the
  // message box.
  ASSERT_TRUE(RUNCOMMAND(223));
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, " Could not create output operating statistics report file:" + dir.path() + "/missing/OpStats.prn");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(shell.editorShown.empty());
}

TEST_F(OpStatsTest, NoTripRunningGivesZeroRowsAndAnEmptyTripTable) {
  RECNO r = addRoute("R1");
  RECNO t = addTrip("T1", r, addService("OFF", false));
  addStopTime(t, A, 1, 400);
  index();
  ASSERT_TRUE(RUNCOMMAND(223));
  std::string text = dir.read("OpStats.prn");
  EXPECT_NE(text.find("Revenue Vehicle Hours             0.00        0.00        0.00        0.00        0.00        0.00        0.00\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("     1 R1  "), std::string::npos);
  // The last six characters are the end of the rule and its CR LF, so no trip row can follow it.
  EXPECT_EQ(text.substr(text.size() - 6), "====\r\n") << "ends after the trip table's rule";
}

}  // namespace
