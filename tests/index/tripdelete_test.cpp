// Soft delete and restore of a trip.
#include "index/tripdelete.h"

#include <gtest/gtest.h>

#include "index/index_fixture.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"

using namespace vm;

namespace {

// Checks that deleting or restoring a trip keeps the trip groups and the stop-time index in step
// with the trip's flags. Trips A and B share route and stops, and SOLO runs to another stop, so
// each test starts with two groups. The setup indexes the stop times before it builds the groups,
// and the tests then compare group numbers, representatives and the count of progress windows
// opened.
class TripDeleteTest : public vmtest::IndexTest {
 protected:
  RECNO r = 0, a = 0, b = 0, solo = 0;
  void SetUp() override {
    IndexTest::SetUp();
    r = addRoute("R1");
    RECNO wk = addService("WK", true);
    for (int i = 1; i <= 3; ++i) addStop("S" + std::to_string(i));
    a = addTrip("A", r, wk);
    b = addTrip("B", r, wk);
    solo = addTrip("SOLO", r, wk);
    for (RECNO t : {a, b}) {
      addStopTime(t, 1, 1, 480);
      addStopTime(t, 2, 2, 490);
    }
    addStopTime(solo, 3, 1, 500);
    STOPTMINDEX();
    BUILDTRIPGROUPS();
  }
};

TEST_F(TripDeleteTest, NumbersOutsideTheTableChangeNothing) {
  int opens = progress.opens;
  for (std::int32_t n : {0, static_cast<std::int32_t>(NTRIPS + 1), -1}) {
    DELETETRIP(n);
    RESTORETRIP(n);
  }
  EXPECT_EQ(progress.opens, opens);  // no re-index ran
  EXPECT_EQ(NTRIPGROUPS, 2);
}

TEST_F(TripDeleteTest, DeletingTheRepresentativeHandsTheGroupOn) {
  std::int32_t g = TRIPS[a].TRIP_GROUP;
  ASSERT_EQ(TRIPGROUPTRIPNO[g], a);
  DELETETRIP(static_cast<std::int32_t>(a));
  EXPECT_EQ(TRIPS[a].TRIP_DELETED, 1);
  EXPECT_EQ(TRIPS[a].TRIP_GROUP, 0);
  // Trip b has the same route and stops, so the group lives on with b as its representative and
  // the count stays at two.
  EXPECT_EQ(TRIPGROUPTRIPNO[TRIPS[b].TRIP_GROUP], b);
  EXPECT_EQ(NTRIPGROUPS, 2);
}

TEST_F(TripDeleteTest, DeletingTheOnlyTripRemovesItsGroupAndRestoreBringsItBack) {
  DELETETRIP(static_cast<std::int32_t>(solo));
  EXPECT_EQ(NTRIPGROUPS, 1);
  int opens = progress.opens;
  DELETETRIP(static_cast<std::int32_t>(solo));  // already deleted: the flag stays, both rebuilds run
  EXPECT_EQ(TRIPS[solo].TRIP_DELETED, 1);
  EXPECT_EQ(progress.opens, opens + 1);
  RESTORETRIP(static_cast<std::int32_t>(solo));
  EXPECT_EQ(TRIPS[solo].TRIP_DELETED, 0);
  EXPECT_EQ(TRIPS[solo].TRIP_ACTIVE, 1);
  EXPECT_EQ(NTRIPGROUPS, 2);
  EXPECT_GT(TRIPS[solo].TRIP_GROUP, 0);
  // Trips a and b hold stop-time records 1 to 4, so solo's single stop time is record 5.
  EXPECT_EQ(FINDSTOPTM(solo, 1), 5);
}

}  // namespace
