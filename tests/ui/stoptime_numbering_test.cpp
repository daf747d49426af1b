// The stop_sequence values a save writes after a stop time is added through the dialogs, when
// another trip of the feed holds values the load cannot keep (20,000 or more, or below 0).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "map/view.h"
#include "resource.h"
#include "ui/mapwindow/mouse.h"
#include "ui/shared/clickmodes.h"
#include "ui/stoptime_fixture.h"

using namespace vm;
using namespace vmtest;

namespace {

class StopTimeNumberingTest : public StopTimeTest {
 protected:
  // The small feed with trip FAR (A-B-C on route R1, a pattern of its own) numbered as given.
  void loadWithFar(const std::string& a, const std::string& b, const std::string& c) {
    dir.write("trips.txt", dir.read("trips.txt") + "R1,ALL,FAR\n");
    dir.write("stop_times.txt", dir.read("stop_times.txt") + "FAR,11:00:00,11:00:00,A," + a +
                                    "\nFAR,11:10:00,11:10:00,B," + b + "\nFAR,11:20:00,11:20:00,C," + c + "\n");
    reload();
  }
  // Add Stop Times on trip `t`: a box around stop X (between B and C), X picked, the proposed
  // place and times taken, for this trip only or for its whole group.
  void addX(const std::string& t, bool group) {
    selectTrip(t);
    STREETCENTER[0] = static_cast<float>(STOP[stop("X")].stop_lon);
    STREETCENTER[1] = static_cast<float>(STOP[stop("X")].stop_lat);
    MILES2XY = 100.0f;
    MAPCENTERXY[0] = 500;
    MAPCENTERXY[1] = 170;
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    dialogs.script.push_back(DialogScript(IDD_STOPTM).select(IDC_STOPTM_APPLYTO, group ? 1 : 0).click(IDC_STOPTM_OK));
    ADDSTOPTMMODE = true;
    MAPBUTTONDOWN(497, 170 + 185 - 3);  // X lies at the centre pixel (500, 170) of the map
    MAPBUTTONUP(503, 170 + 185 + 3);
    ADDSTOPTMMODE = false;
  }
  // The stop_sequence values a save writes for each trip, as "trip:v,v,...;" in file order.
  std::string saved() {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    std::string out, trip, line;
    std::istringstream in(dir.read("stop_times.txt"));
    std::getline(in, line);
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string c; std::getline(row, c, ',');) cells.push_back(c);
      if (cells.size() < 5) continue;
      out += (cells[0] != trip ? (trip.empty() ? "" : ";") + cells[0] + ":" : ",") + cells[4];
      trip = cells[0];
    }
    return out;
  }
  // The run ends without a save and the next one restores its working copy.
  void crashAndRestore() {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers = {MsgAnswer::Yes};  // restore the working copy
    READGTFS();
  }
};

// An insert that fits between its neighbours keeps its trip's loaded numbering whatever another
// trip holds; only a trip holding a value outside 0 to 19,999 is numbered 1 to n when a stop time
// is inserted into it. A save after a crash and restore writes the same.
TEST_F(StopTimeNumberingTest, AnInsertThatFitsKeepsTheTripsNumberingWhateverOtherTripsHold) {
  struct Case {
    const char* name;
    const char* far[3];  // FAR's stop_sequence values
    const char* trip;    // the trip X is added to
    bool group;          // for the whole trip group
    bool restored;       // saved after a crash and a restore of the working copy
    const char* want;
  } cases[] = {
      {"another trip past 20,000", {"20100", "20200", "20300"}, "T1", false, false,
       "T1:10,20,25,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3;FAR:20100,20200,20300"},
      {"another trip past 20,000, restored", {"20100", "20200", "20300"}, "T1", false, true,
       "T1:10,20,25,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3;FAR:20100,20200,20300"},
      {"another trip below 0", {"-5", "10", "20"}, "T1", false, false,
       "T1:10,20,25,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3;FAR:1,2,3"},
      {"the whole group: trips without room renumbered", {"20100", "20200", "20300"}, "T1", true, false,
       "T1:10,20,25,30,40;T2:1,2,3,4,5;T3:1,2,3,4,5;SOLO:1;NIGHT:1,2,3;FAR:20100,20200,20300"},
      {"into the trip past 20,000, restored", {"20100", "20200", "20300"}, "FAR", false, true,
       "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3;FAR:1,2,3,4"},
      {"into a trip at the top of the kept range", {"0", "10", "19999"}, "FAR", false, false,
       "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3;FAR:0,10,10004,19999"},
  };
  const std::string trips = dir.read("trips.txt"), stopTimes = dir.read("stop_times.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("trips.txt", trips);
    dir.write("stop_times.txt", stopTimes);
    loadWithFar(c.far[0], c.far[1], c.far[2]);
    addX(c.trip, c.group);
    ASSERT_EQ(dialogs.runs.size(), 2u);
    dialogs.runs.clear();
    ASSERT_EQ(pattern(c.trip), c.trip == std::string("FAR") ? "ABXC" : "ABXCD");
    if (c.restored) crashAndRestore();
    EXPECT_EQ(saved(), c.want);
    msg.expectAllAnswered();
  }
}

// A trip whose stop times changed in number, and whose load sequences the editor therefore set to
// its working sequences (as Pop In does), is written 1 to n by a save whatever another trip holds.
TEST_F(StopTimeNumberingTest, ATripNumberedAfreshIsWrittenSoWhateverOtherTripsHold) {
  const std::string trips = dir.read("trips.txt"), stopTimes = dir.read("stop_times.txt");
  for (const char* numbering : {"1,2,3", "20100,20200,20300"}) {
    const std::string far = numbering;
    SCOPED_TRACE(far);
    dir.write("trips.txt", trips);
    dir.write("stop_times.txt", stopTimes);
    loadWithFar(far.substr(0, far.find(',')), far.substr(far.find(',') + 1, far.rfind(',') - far.find(',') - 1),
                far.substr(far.rfind(',') + 1));
    selectTrip("T1");
    DELETESTOPTIMES(at("T1", "C"), false);
    for (std::int32_t q = 1; FINDSTOPTM(trip("T1"), q) >= 1; ++q) STOPTM[FINDSTOPTM(trip("T1"), q)].STOPTM_LOADSEQ = q;
    const std::string out = saved();
    EXPECT_EQ(out.substr(0, out.find(';')), "T1:1,2,3");
    EXPECT_NE(out.find("FAR:" + far), std::string::npos) << out;
  }
}

}  // namespace
