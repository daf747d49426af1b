// The sample feed through a trip deletion, a stop-time deletion for a whole trip group and a trip
// restore: the orders after these re-indexes in part equal those of a whole build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/stoptimes.h"
#include "index/tripdelete.h"
#include "ui/editor_fixture.h"
#include "ui/mapwindow/stoptime_edit.h"

using namespace vm;

namespace {

class ReindexSampleTest : public vmtest::EditorTest {
 protected:
  static std::vector<std::string> orders() {
    std::vector<std::string> v;
    v.push_back(std::to_string(NSTOPTMLIST));
    for (RECNO p = 1; p <= NSTOPTM; ++p)
      v.push_back(std::string(STOPTMLIST[p].raw()) + std::to_string(STOPTMLISTLOC[p]) + " " +
                  std::string(STOPTMSTOP[p].raw()) + std::to_string(STOPTMSTOPLOC[p]));
    for (RECNO r = 1; r <= NSTOPTM; ++r) v.push_back(std::to_string(STOPTM[r].STOPTM_SEQ));
    return v;
  }
};

TEST_F(ReindexSampleTest, DeleteTripDeleteStopTimesRestoreTrip) {
  ASSERT_GE(NSTOPTM, 254);
  const RECNO trip = STOPTM[254].STOPTM_TRIPNO;
  ASSERT_NE(trip, 25);
  DELETETRIP(25);
  selectTrip(std::string(TRIPS[trip].trip_id.view()));
  DELETESTOPTIMES(254, true);
  RESTORETRIP(25);
  const std::vector<std::string> after = orders();
  NSTOPTMLIST = 0;  // the whole build
  STOPTMINDEX();
  EXPECT_EQ(after, orders());
}

}  // namespace
