// The Route, Trip Group and Trip selection lists and the combo boxes that show them.
#include "index/sellists.h"
#include "ui/controlbar/controlbar.h"

#include <gtest/gtest.h>

#include "index/index_fixture.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "port/ports.h"

using namespace vm;

namespace {

using Items = std::vector<std::string>;

class SelListsTest : public vmtest::IndexTest {
 protected:
  Items combo(int id) { return bar.combos[id]; }
  // Selects the route at a combo position as the control bar does.
  void selectRoute(int index0) {
    ROUTESELPOS = index0 + 1;
    SELROUTENO = ROUTESELLISTNO[ROUTESELPOS];
    LOADTGRPOPTIONS();
  }
  void selectGroup(int index0) {
    TGRPSELPOS = index0 + 1;
    LOADTRIPOPTIONS();
  }
};

TEST_F(SelListsTest, RouteListWithoutRoutesHoldsThePlaceholder) {
  LOADROUTEOPTIONS();
  EXPECT_EQ(combo(IDC_ROUTECOMBO), Items{"-- no route selected --"});
  EXPECT_EQ(NROUTESEL, 1);
  EXPECT_EQ(ROUTESELLISTNO[1], 0);
  EXPECT_EQ(ROUTESELLIST[1].raw(), " -- no route selected --" + std::string(56, ' ') + "     0");
}

TEST_F(SelListsTest, RouteLabelsAndOrder) {
  struct Case {
    const char *id, *shortName, *longName, *want;
  } cases[] = {
      {"R10", "10", "Main St", "R10 : 10-Main St"},
      {"R11", "", "Main St", "R11 : Main St"},
      {"R12", "12", "", "R12 : 12"},
      {"R13", "", "", "R13 : "},
      {" R14", " 14 ", "  Long", "R14 : 14-  Long"},
  };
  for (const Case& c : cases) addRoute(c.id, c.shortName, c.longName);
  LOADROUTEOPTIONS();
  Items want{"-- no route selected --"};
  for (const Case& c : cases) want.push_back(c.want);
  EXPECT_EQ(combo(IDC_ROUTECOMBO), want);
  EXPECT_EQ(std::string(ROUTESELLIST[2].c, 17), std::string("R10 : 10-Main St\0", 17));
  EXPECT_EQ(ROUTESELLISTNO[2], 1);
}

TEST_F(SelListsTest, RoutesSortByteByByteAndDeletedOnesAreLeftOut) {
  RECNO r2 = addRoute("R2"), r10 = addRoute("R10"), r1 = addRoute("r1");
  RECNO twinA = addRoute("T", "x"), gone = addRoute("GONE"), twinB = addRoute("T", "x");
  ROUTES[gone].ROUTE_DELETED = 1;
  LOADROUTEOPTIONS();
  EXPECT_EQ(combo(IDC_ROUTECOMBO), (Items{"-- no route selected --", "R10 : ", "R2 : ", "T : x", "T : x", "r1 : "}));
  std::vector<std::int32_t> numbers;
  for (int n = 1; n <= NROUTESEL; ++n) numbers.push_back(ROUTESELLISTNO[n]);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, static_cast<std::int32_t>(r10), static_cast<std::int32_t>(r2),
                                               static_cast<std::int32_t>(twinA), static_cast<std::int32_t>(twinB),
                                               static_cast<std::int32_t>(r1)}));
  ROUTES[gone].ROUTE_DELETED = 0;  // restored: listed again
  LOADROUTEOPTIONS();
  EXPECT_EQ(NROUTESEL, 7);
}

TEST_F(SelListsTest, EveryOneOfTwoThousandRoutesIsListed) {
  for (int i = 1; i <= 2000; ++i) addRoute("R" + std::to_string(i));
  LOADROUTEOPTIONS();
  EXPECT_EQ(NROUTESEL, 2001);
  EXPECT_EQ(combo(IDC_ROUTECOMBO).size(), 2001u);
}

TEST_F(SelListsTest, NewRouteListResetsTheRouteAndGroupSelection) {
  addRoute("R1");
  bar.combos[IDC_TRIPGROUPCOMBO] = {"old"};
  bar.combos[IDC_TRIPCOMBO] = {"kept"};
  ROUTESELPOS = 2, SELROUTENO = 1, TGRPSELPOS = 3, TRIPSELPOS = 4;
  NTGRPSEL = 5;
  LOADROUTEOPTIONS();
  EXPECT_EQ(ROUTESELPOS, 0);
  EXPECT_EQ(SELROUTENO, 0);
  EXPECT_EQ(TGRPSELPOS, 0);
  EXPECT_EQ(TRIPSELPOS, 4);
  EXPECT_TRUE(combo(IDC_TRIPGROUPCOMBO).empty());
  EXPECT_EQ(combo(IDC_TRIPCOMBO), Items{"kept"});
  EXPECT_EQ(NTGRPSEL, 5);
}

class GroupAndTripListsTest : public SelListsTest {
 protected:
  RECNO main = 0, other = 0, wk = 0;
  void SetUp() override {
    SelListsTest::SetUp();
    main = addRoute("MAINLINE-ROUTE-0042", "42", "Main");
    other = addRoute("B", "", "Other");
    wk = addService("WK", true);
    addStop("S1", "  Central Station North");
    addStop("S2", "Harbour");
  }
  RECNO trip(const std::string& id, RECNO route, std::initializer_list<float> times) {
    RECNO t = addTrip(id, route, wk);
    int seq = 0;
    for (float m : times) {
      RECNO stop = seq % 2 + 1;
      addStopTime(t, stop, ++seq, m);
    }
    return t;
  }
  void build() {
    STOPTMINDEX();
    BUILDTRIPGROUPS();
    LOADROUTEOPTIONS();
  }
};

TEST_F(GroupAndTripListsTest, TripGroupsOfTheSelectedRoute) {
  trip("A-VERY-LONG-TRIP-IDENTIFIER", main, {480, 490});
  trip("EMPTY", main, {});
  trip("OTHER", other, {500, 510});
  build();
  LOADTGRPOPTIONS();  // no route selected
  EXPECT_TRUE(combo(IDC_TRIPGROUPCOMBO).empty());
  EXPECT_EQ(NTGRPSEL, 0);
  ASSERT_EQ(combo(IDC_ROUTECOMBO)[2], "MAINLINE-ROUTE-0042 : 42-Main");
  TGRPSELPOS = 7;
  selectRoute(2);
  EXPECT_EQ(combo(IDC_TRIPGROUPCOMBO),
            (Items{"A-VERY-LONG-TRI : Central Stati-to-Harbour", "EMPTY : No beginning defined-to-No end defined"}));
  EXPECT_EQ(TGRPSELPOS, 0);
  EXPECT_EQ(TGRPSELLISTNO[1], TRIPS[1].TRIP_GROUP);
  selectRoute(0);  // the placeholder: nothing
  EXPECT_TRUE(combo(IDC_TRIPGROUPCOMBO).empty());
}

TEST_F(GroupAndTripListsTest, TripsOfTheSelectedGroupByStartTime) {
  RECNO late = trip("LATE", main, {1435, 10});       // 23:55, then past midnight
  RECNO night = trip("NIGHT", main, {1510, 1520});   // 25:10
  RECNO early = trip("EARLY", main, {300, 310});
  RECNO gone = trip("GONE", main, {});
  RECNO dead = addTrip("ALLDELETED", main, wk);
  addStopTime(dead, 1, 1, 200);
  addStopTime(dead, 2, 2, 210);
  STOPTM[NSTOPTM].STOPTM_DELETED = STOPTM[NSTOPTM - 1].STOPTM_DELETED = 1;
  (void)late; (void)night; (void)early; (void)gone;
  build();
  LOADTRIPOPTIONS();  // no group selected
  EXPECT_TRUE(combo(IDC_TRIPCOMBO).empty());
  selectRoute(2);
  ASSERT_EQ(NTGRPSEL, 2);
  TRIPSELPOS = 9;
  int withStops = TGRPSELLISTNO[1] == TRIPS[early].TRIP_GROUP ? 0 : 1;
  selectGroup(withStops);
  EXPECT_EQ(combo(IDC_TRIPCOMBO), (Items{"05:00:00   --MAINLINE-ROUTE- : EARLY", "23:55:00   --MAINLINE-ROUTE- : LATE",
                                         "25:10:00   --MAINLINE-ROUTE- : NIGHT"}));
  EXPECT_EQ(TRIPSELPOS, 0);
  EXPECT_EQ(TRIPSELLISTNO[1], early);
  selectGroup(1 - withStops);
  EXPECT_EQ(combo(IDC_TRIPCOMBO),
            (Items{"99:99:99   --MAINLINE-ROUTE- : ALLDELETED", "99:99:99   --MAINLINE-ROUTE- : GONE"}));
}

TEST_F(GroupAndTripListsTest, LongTripLabelsAreCutTo79Characters) {
  trip(std::string(100, 'X'), main, {480});
  build();
  selectRoute(2);
  selectGroup(0);
  ASSERT_EQ(combo(IDC_TRIPCOMBO).size(), 1u);
  EXPECT_EQ(combo(IDC_TRIPCOMBO)[0], "08:00:00   --MAINLINE-ROUTE- : " + std::string(79 - 31, 'X'));
}

// The one refresh after the tables changed: the three lists rebuilt, and what it keeps selected
// again where it is still listed.
TEST_F(GroupAndTripListsTest, RefreshSelectsAgainWhatItKeepsWhereStillListed) {
  RECNO a = trip("A", main, {480, 490}), b = trip("B", main, {500, 510});
  RECNO elsewhere = trip("O", other, {600, 610});
  (void)elsewhere;
  struct Case {
    const char* name;
    KeepSelection keep;
    bool shown;  // the route kept is the one the Route selector shows
    bool routeGone, tripGone;
    bool routeKept, tripKept;
  } cases[] = {
      {"nothing", KeepSelection::Nothing, false, false, false, false, false},
      {"route", KeepSelection::Route, false, false, false, true, false},
      {"route and trip", KeepSelection::RouteAndTrip, false, false, false, true, true},
      {"trip deleted", KeepSelection::RouteAndTrip, false, false, true, true, false},
      {"route deleted", KeepSelection::RouteAndTrip, false, true, false, false, false},
      {"shown route", KeepSelection::Route, true, false, false, true, false},
      {"shown route and trip", KeepSelection::RouteAndTrip, true, false, false, true, true},
      {"shown route, trip deleted", KeepSelection::RouteAndTrip, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ROUTES[main].ROUTE_DELETED = 0;
    TRIPS[b].TRIP_DELETED = 0;
    build();
    ASSERT_TRUE(SELECTROUTE(main));
    LOADTGRPOPTIONS();
    RESELECTTRIP(b);
    ASSERT_EQ(SELECTEDTRIP(), b);
    ROUTES[main].ROUTE_DELETED = c.routeGone ? 1 : 0;
    TRIPS[b].TRIP_DELETED = c.tripGone ? 1 : 0;
    STOPTMINDEX();
    BUILDTRIPGROUPS();
    REFRESHSELECTORS(c.keep, c.shown ? SHOWNROUTE : main, b);

    EXPECT_EQ(SELECTEDROUTE(), c.routeKept ? main : 0);
    EXPECT_EQ(bar.selected[IDC_ROUTECOMBO] >= 1, c.routeKept);
    // The Trip Group list is that of the route kept, and no other list is left behind.
    EXPECT_EQ(combo(IDC_TRIPGROUPCOMBO).size(), c.routeKept ? 1u : 0u);
    EXPECT_EQ(SELECTEDTRIPGROUP(), c.tripKept ? TRIPS[b].TRIP_GROUP : 0);
    EXPECT_EQ(bar.selected[IDC_TRIPGROUPCOMBO], c.tripKept ? 0 : -1);
    EXPECT_EQ(SELECTEDTRIP(), c.tripKept ? b : 0);
    EXPECT_EQ(combo(IDC_TRIPCOMBO).size(), c.tripKept ? 2u : 0u);
    EXPECT_EQ(NTRIPSEL, c.tripKept ? 2 : 0);
    EXPECT_EQ(SELGROUPTRIPNO, c.tripKept ? TRIPGROUPTRIPNO[TRIPS[b].TRIP_GROUP] : 0);
  }
  (void)a;
}

// A route the Route selector shows stays as it is, the placeholder too; a route given again is
// selected in the rebuilt list, and none for the placeholder's 0.
TEST_F(GroupAndTripListsTest, RefreshKeepsTheShownRouteListAsItIs) {
  trip("A", main, {480, 490});
  build();
  ROUTESELPOS = 1;  // the placeholder, as the Route selector sets it
  SELROUTENO = 0;
  bar.comboSelect(IDC_ROUTECOMBO, 0);
  ROUTES[other].route_long_name = "Renamed";
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, SHOWNROUTE, 1);
  EXPECT_EQ(bar.selected[IDC_ROUTECOMBO], 0);
  EXPECT_EQ(ROUTESELPOS, 1);
  EXPECT_EQ(combo(IDC_ROUTECOMBO)[1], "B : Other");
  EXPECT_TRUE(combo(IDC_TRIPGROUPCOMBO).empty());
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, 0, 1);
  EXPECT_EQ(bar.selected[IDC_ROUTECOMBO], -1);
  EXPECT_EQ(ROUTESELPOS, 0);
  EXPECT_EQ(combo(IDC_ROUTECOMBO)[1], "B : Renamed");
}

}  // namespace
