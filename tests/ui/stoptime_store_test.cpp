// The estimate of a new stop time and the stop-time store on a small feed: positions, times,
// trips of the group, load sequences of any numbering, past-midnight times.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/units.h"
#include "index/times.h"
#include "port/commands.h"
#include "resource.h"
#include "ui/stoptime_fixture.h"

using namespace vm;
using namespace vmtest;

namespace {

constexpr float SECOND = 1.0f / 60.0f;

TEST_F(StopTimeTest, EstimateProposesTimesAndPosition) {
  struct Case {
    const char* trip;
    const char* stop;
    float dep;      // expected departure (minutes)
    float slack;    // tolerance
    float delayLo, delayHi;
    int seq;        // initial position (DLGSEQ)
    int refseq;     // reference stop time (-99: none)
  } cases[] = {
      {"T1", "X", hms(8, 14), 2 * SECOND, -0.05f, 0.05f, 3, 2},      // within the leg B-C, 40% along
      {"T1", "Y", hms(8, 35), 2 * SECOND, 0.0f, 0.0f, 5, 4},         // beyond the last: new last
      {"T1", "Z", hms(7, 55), 2 * SECOND, 0.0f, 0.0f, 1, 1},         // before the first: new first
      {"T1", "W", hms(8, 8, 11), 20 * SECOND, 2.5f, 4.5f, 2, 2},     // off the leg A-B: a detour
      {"SOLO", "X", hms(9, 3, 25), 5 * SECOND, 0.0f, 0.0f, 2, -99},  // one stop time: 12 mph after it
      {"EMPTY", "X", hms(6, 0), 0.0f, 0.0f, 0.0f, 1, -99},           // no stop times: 06:00
      {"NIGHT", "Y", hms(24, 23), 10 * SECOND, 0.0f, 0.0f, 4, 3},    // past midnight, after 24:08
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trip) + " + " + c.stop);
    ITRIP = trip(c.trip);
    entry.NEWSTOPNO = stop(c.stop);
    entry.REFSEQ = -99;
    estimate.NEARESTSTOPTIMES(entry);
    estimate.INITIALANCHOR(entry);
    EXPECT_NEAR(entry.NEWDEP, c.dep, c.slack);
    EXPECT_GE(entry.DownstreamDelay, c.delayLo - 1e-4f);
    EXPECT_LE(entry.DownstreamDelay, c.delayHi + 1e-4f);
    EXPECT_EQ(entry.DLGSEQ, c.seq);
    EXPECT_EQ(entry.REFSEQ, c.refseq);
  }
}

TEST_F(StopTimeTest, SearchForgetsThePlacesOfTheEstimateBefore) {
  ITRIP = trip("T1");
  entry.NEWSTOPNO = stop("X");
  estimate.NEARESTSTOPTIMES(entry);
  ITRIP = trip("SOLO");
  estimate.NEARESTSTOPTIMES(entry);
  EXPECT_EQ(estimate.BESTSTOP[2], 0);
  EXPECT_EQ(estimate.BESTSEQ[2], 0);
  EXPECT_EQ(estimate.BESTDEP[2], 0.0f);
}

TEST_F(StopTimeTest, TimeFieldsShowTwoDigitsOrAsterisks) {
  struct Case {
    float t;
    const char *h, *m, *s;
  } cases[] = {
      {hms(8, 5, 5), "08", "05", "05"},   {hms(24, 1, 30), "24", "01", "30"}, {-30.0f, "00", "**", "00"},
      {6000.0f, "**", "00", "00"},        {hms(6, 13, 5), "06", "13", "05"},
  };
  for (const Case& c : cases) {
    std::string f[3];
    TIMEFIELDS(c.t, f);
    EXPECT_EQ(f[0], c.h) << c.t;
    EXPECT_EQ(f[1], c.m) << c.t;
    EXPECT_EQ(f[2], c.s) << c.t;
  }
}

// An anchor chosen by the user: the places, the state and the times on Yes.
TEST_F(StopTimeTest, AnchorPlacesAndAnchoredEstimate) {
  ITRIP = trip("T1");
  entry.NEWSTOPNO = stop("X");
  estimate.NEARESTSTOPTIMES(entry);
  estimate.NANCHORITEMS = 5;
  struct Case {
    int sel, state;
    const char *p1, *p2;
    float dep;
  } cases[] = {
      {1, 1, "A", "B", hms(8, 0) - 10.0f * 1.4f},  // new first: X is 1.4 legs from A
      {5, 3, "D", "C", hms(8, 30) + 10.0f * 1.6f},  // new last: after D
      {4, 2, "C", "D", hms(8, 20) + 10.0f * 0.6f},  // between C and D: a detour back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sel);
    estimate.ANCHORPLACES(c.sel, entry);
    EXPECT_EQ(entry.DLGSEQ, c.sel);
    EXPECT_EQ(estimate.AnchorState, c.state);
    EXPECT_EQ(estimate.BESTSTOP[1], stop(c.p1));
    EXPECT_EQ(estimate.BESTSTOP[2], stop(c.p2));
    estimate.ESTIMATENEWARRDEPSEQ(entry);
    EXPECT_NEAR(entry.NEWDEP, c.dep, 3 * SECOND);
  }
  EXPECT_GT(entry.DownstreamDelay, 10.0f);  // X lies 1.2 legs back from the C-D leg and back again
}

// A trip with one stop time: either item reads only the place that exists.
TEST_F(StopTimeTest, AnchoredEstimateOnOneStopTimeNeverReadsAnEmptyPlace) {
  ITRIP = trip("SOLO");
  entry.NEWSTOPNO = stop("X");
  estimate.NEARESTSTOPTIMES(entry);
  estimate.NANCHORITEMS = 2;
  const float leg = 3.0f + 25.0f / 60.0f;  // 12 mph over the distance A-X
  estimate.ANCHORPLACES(1, entry);
  estimate.ESTIMATENEWARRDEPSEQ(entry);
  EXPECT_NEAR(entry.NEWDEP, hms(9, 0) - leg, 5 * SECOND);
  EXPECT_EQ(entry.DownstreamDelay, 0.0f);
  estimate.ANCHORPLACES(2, entry);
  EXPECT_EQ(estimate.AnchorState, 3);
  estimate.ESTIMATENEWARRDEPSEQ(entry);
  EXPECT_NEAR(entry.NEWDEP, hms(9, 0) + leg, 5 * SECOND);
  EXPECT_EQ(entry.DownstreamDelay, 0.0f);
}

// Add X after B in every trip of the group, whatever numbering the trips were loaded with.
TEST_F(StopTimeTest, AddForTheWholeGroupInsertsInEveryTripAtItsPlace) {
  selectTrip("T1");
  ASSERT_EQ(NTRIPSEL, 3);
  entry.NEWSTOPNO = stop("X");
  entry.STOPOCCURRENCE = 1;
  estimate.NEARESTSTOPTIMES(entry);
  estimate.INITIALANCHOR(entry);
  ASSERT_EQ(entry.DLGSEQ, 3);
  entry.DownstreamDelay = 1.5f;
  entry.NEWPICKUP = 1;
  entry.NEWDROPOFF = 0;
  const RECNO before = NSTOPTM;
  ASSERT_TRUE(STORESTOPTIME(entry, true, true));
  EXPECT_EQ(NSTOPTM, before + 3);
  struct Case {
    const char* trip;
    float b, c;  // departure at B before, arrival at C before
  } cases[] = {{"T1", hms(8, 10), hms(8, 20)}, {"T2", hms(9, 10, 30), hms(9, 20)}, {"T3", hms(10, 10), hms(10, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trip);
    EXPECT_EQ(pattern(c.trip), "ABXCD");
    const StopTmRec& x = STOPTM[at(c.trip, "X")];
    EXPECT_NEAR(x.departure_time, c.b + 4.0f, 2 * SECOND);  // 4 minutes after its own B
    EXPECT_EQ(x.STOPTM_SEQ, 3);
    EXPECT_EQ(x.pickup_type, 1);
    EXPECT_NEAR(STOPTM[at(c.trip, "C")].arrival_time, c.c + 1.5f, 1e-3f);
    EXPECT_EQ(STOPTM[at(c.trip, "C")].STOPTM_SEQ, 4);
  }
  EXPECT_EQ(HAS_PICKUP_TYPE, 0);  // the flag keeps the load's answer: the save adds the column
  EXPECT_EQ(UNSAVEDEDITS, 1);
  // The trip stays selected in its rebuilt group, which holds the three trips again.
  EXPECT_EQ(SELECTEDTRIP(), trip("T1"));
  EXPECT_EQ(NTRIPSEL, 3);
  EXPECT_EQ(bar.selected[IDC_TRIPCOMBO], TRIPSELPOS - 1);
}

TEST_F(StopTimeTest, AddFirstLastAndJustThisTrip) {
  struct Case {
    const char* stop;
    int seq;
    bool all;
    const char *t1, *t2;
  } cases[] = {
      {"Z", 1, true, "ZABCD", "ZABCD"},
      {"Y", 5, true, "ABCDY", "ABCDY"},
      {"X", 3, false, "ABXCD", "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    reload();
    propose("T1", c.stop);
    ASSERT_EQ(entry.DLGSEQ, c.seq);
    STORESTOPTIME(entry, true, c.all);
    EXPECT_EQ(pattern("T1"), c.t1);
    EXPECT_EQ(pattern("T2"), c.t2);
    EXPECT_EQ(SELECTEDTRIP(), trip("T1"));
    if (!c.all) {
      EXPECT_EQ(NTRIPSEL, 1);  // T1 now forms a group of its own
    }
  }
}

TEST_F(StopTimeTest, AddToAStopAlreadyServedAsksOnceAndNoLeavesTheTrips) {
  propose("T1", "B");
  msg.answers = {MsgAnswer::No};
  const RECNO before = NSTOPTM;
  EXPECT_FALSE(STORESTOPTIME(entry, true, true));
  EXPECT_EQ(NSTOPTM, before);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Question");
}

// Trips of one stop time have no reference stop time: each trip of the group is moved by the same
// amount from its own first stop time, not given the selected trip's time.
TEST_F(StopTimeTest, AddForAGroupOfSingleStopTripsKeepsEachTripsOwnTime) {
  dir.write("trips.txt", "route_id,service_id,trip_id\nR1,ALL,T1\nR2,ALL,SOLO\nR2,ALL,SOLO2\n");
  dir.write("stop_times.txt",
            "trip_id,arrival_time,departure_time,stop_id,stop_sequence\nT1,08:00:00,08:00:00,A,1\nT1,08:10:00,08:10:00,B,2\n"
            "SOLO,09:00:00,09:00:00,A,1\nSOLO2,09:30:00,09:30:00,A,1\n");
  reload();
  propose("SOLO", "X");
  ASSERT_EQ(NTRIPSEL, 2);
  ASSERT_LE(entry.REFSEQ, 0);
  ASSERT_TRUE(STORESTOPTIME(entry, true, true));
  EXPECT_EQ(pattern("SOLO"), "AX");
  EXPECT_EQ(pattern("SOLO2"), "AX");
  EXPECT_NEAR(STOPTM[at("SOLO", "X")].departure_time, hms(9, 3, 25), 5 * SECOND);
  EXPECT_NEAR(STOPTM[at("SOLO2", "X")].departure_time, hms(9, 33, 25), 5 * SECOND);
  EXPECT_NEAR(STOPTM[at("SOLO2", "X")].arrival_time, hms(9, 33, 25), 5 * SECOND);
}

// A group edit moves each trip's stop time by the selected trip's change of arrival and of
// departure; where the trips' dwells differ, a departure may not end up before its arrival.
TEST_F(StopTimeTest, AGroupEditNeverLeavesADepartureBeforeItsArrival) {
  struct Case {
    const char* name;
    float arr, dep;  // typed for T2's B (loaded 09:10:00 - 09:10:30)
    float t1Arr, t1Dep;  // T1's B after it (loaded 08:10:00 - 08:10:00)
  } cases[] = {
      {"dwell removed", hms(9, 10), hms(9, 10), hms(8, 9, 30), hms(8, 9, 30)},
      {"dwell kept, both later", hms(9, 12), hms(9, 12, 30), hms(8, 12), hms(8, 12)},
      {"dwell longer", hms(9, 10), hms(9, 11), hms(8, 10), hms(8, 10, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    selectTrip("T2");
    entry.NEWSTOPTMREC = at("T2", "B");
    entry.NEWSTOPNO = stop("B");
    entry.STOPOCCURRENCE = 1;
    entry.REFSEQ = entry.DLGSEQ = 2;
    entry.REFARR = STOPTM[entry.NEWSTOPTMREC].arrival_time;
    entry.REFDEP = STOPTM[entry.NEWSTOPTMREC].departure_time;
    entry.NEWARR = c.arr;
    entry.NEWDEP = c.dep;
    entry.DownstreamDelay = 0;
    entry.NEWPICKUP = entry.NEWDROPOFF = 0;
    ASSERT_TRUE(STORESTOPTIME(entry, false, true));
    const StopTmRec& b = STOPTM[at("T1", "B")];
    EXPECT_NEAR(b.arrival_time, c.t1Arr, SECOND / 2);
    EXPECT_NEAR(b.departure_time, c.t1Dep, SECOND / 2);
    EXPECT_NEAR(STOPTM[at("T2", "B")].arrival_time, c.arr, SECOND / 2);
    EXPECT_NEAR(STOPTM[at("T2", "B")].departure_time, c.dep, SECOND / 2);
  }
}

// A group change moves the other trips by the selected trip's change from the reference stop time;
// where their running times differ that can put a trip's new time out of order with the stop
// times around it, or before midnight. The whole change is then refused, naming the trip, and no
// trip changes. A trip may run backwards only where the selected trip does too, as the user
// accepted it there as the next day.
TEST_F(StopTimeTest, AGroupChangeThatWouldPutAnotherTripOutOfOrderIsRefused) {
  dir.write("stop_times.txt",
            "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
            "T1,08:00:00,08:00:00,A,1\nT1,08:10:00,08:10:00,B,2\nT1,08:40:00,08:40:00,C,3\nT1,08:50:00,08:50:00,D,4\n"
            "T2,09:00:00,09:00:00,A,1\nT2,09:10:00,09:10:00,B,2\nT2,09:20:00,09:20:00,C,3\nT2,09:30:00,09:30:00,D,4\n"
            "T3,10:00:00,10:00:00,A,1\nT3,10:05:00,10:05:00,B,2\nT3,10:10:00,10:10:00,C,3\nT3,10:20:00,10:20:00,D,4\n");
  struct Case {
    const char* name;
    const char* selected;
    bool add;
    const char* stop;  // Add: the new stop; Edit: the stop of the edited stop time
    int seq, refseq;   // DLGSEQ and REFSEQ
    float time;        // the new arrival and departure
    float delay;
    const char* refused;  // the trip named, or nullptr when the change is stored
    bool midnight;        // refused for a time before midnight, else for the order
  } cases[] = {
      // Z as a new first stop 5 minutes before T2's A, shifted from C (the reference the automatic
      // estimate chose before the anchor moved): T1's slow B-C leg puts Z after T1's A.
      {"new first stop, reference further along", "T2", true, "Z", 1, 3, hms(8, 55), 0, "T1", false},
      // B 9 minutes later: T3's short B-C leg puts B after T3's C.
      {"edit overtakes the next stop time", "T2", false, "B", 2, 2, hms(9, 19), 0, "T3", false},
      // A new first stop at 00:05 on the 10:00 trip: the 08:00 trip would start the day before.
      {"before midnight", "T3", true, "Z", 1, 1, hms(0, 5), 0, "T1", true},
      // A delay that moves the following stop times of the trip below midnight.
      {"delay before midnight", "T1", false, "A", 1, 1, hms(8, 0), -500.0f, "T1", true},
      // X at 09:05 after B (09:10) in T2, which the user took as the next day: the other trips
      // follow the selected one.
      {"next day in the selected trip too", "T2", true, "X", 3, 2, hms(9, 5), 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    selectTrip(c.selected);
    ASSERT_EQ(NTRIPSEL, 3);
    entry.NEWSTOPNO = stop(c.stop);
    entry.STOPOCCURRENCE = 1;
    entry.NEWSTOPTMREC = c.add ? 0 : at(c.selected, c.stop);
    entry.DLGSEQ = static_cast<std::int16_t>(c.seq);
    entry.REFSEQ = static_cast<std::int16_t>(c.refseq);
    const RECNO ref = FINDSTOPTM(trip(c.selected), c.refseq);
    entry.REFARR = STOPTM[ref].arrival_time;
    entry.REFDEP = STOPTM[ref].departure_time;
    entry.NEWARR = entry.NEWDEP = c.time;
    entry.DownstreamDelay = c.delay;
    entry.NEWPICKUP = entry.NEWDROPOFF = 0;
    const RECNO before = NSTOPTM;
    std::vector<StopTmRec> kept;
    for (RECNO k = 1; k <= NSTOPTM; ++k) kept.push_back(STOPTM[k]);
    if (c.refused) {
      // The refusal names the trip, and the choice that changes the selected trip alone.
      const std::string others = std::string(c.refused) == c.selected
                                     ? ""
                                     : std::string("; \"Just this trip\" changes trip ") + c.selected +
                                           " alone and leaves the other trips unchanged";
      msg.expect(MsgAnswer::OK,
                 std::string("Trip ") + c.refused +
                     (c.midnight ? " would get a time before midnight of its service day."
                                 : " would get a stop time out of order with the stop times around it.") +
                     " No trip changed" + others + ". Returning to the stop_time dialogue for correction.",
                 "Error", MsgIcon::Error);
      EXPECT_FALSE(STORESTOPTIME(entry, c.add, true));
      msg.expectAllAnswered();
      EXPECT_EQ(NSTOPTM, before);
      for (RECNO k = 1; k <= NSTOPTM; ++k)
        EXPECT_EQ(std::memcmp(&STOPTM[k], &kept[static_cast<std::size_t>(k - 1)], sizeof(StopTmRec)), 0) << k;
      EXPECT_EQ(UNSAVEDEDITS, 0);
    } else {
      EXPECT_TRUE(STORESTOPTIME(entry, c.add, true));
      EXPECT_TRUE(msg.shown.empty());
      EXPECT_EQ(pattern("T1"), "ABXCD");
      EXPECT_EQ(pattern("T3"), "ABXCD");
    }
  }
}

// The stop_sequence values a save writes for each trip, as "trip:v,v,...;" in file order.
std::string savedSequences(TempDir& dir, ScriptedMessageBox& msg) {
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
    if (cells[0] != trip) out += (trip.empty() ? "" : ";") + cells[0] + ":";
    else out += ",";
    trip = cells[0];
    out += cells[4];
  }
  return out;
}

// Editing a time or a pickup type, shifting a trip and copying it keep the stop_sequence values
// the trips were loaded with; an insert keeps them too when it fits between two loaded values,
// and renumbers the trip 1 to n only when it does not.
TEST_F(StopTimeTest, EditsKeepTheLoadedStopSequence) {
  const std::string loaded = "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3";
  struct Case {
    const char* name;
    std::function<void()> edit;
    const char* want;
  } cases[] = {
      {"edit a time", [&] {
         selectTrip("T1");
         entry.NEWSTOPTMREC = at("T1", "B");
         entry.NEWSTOPNO = stop("B");
         entry.STOPOCCURRENCE = 1;
         entry.REFSEQ = entry.DLGSEQ = 2;
         entry.REFDEP = entry.REFARR = hms(8, 10);
         entry.NEWDEP = entry.NEWARR = hms(8, 12);
         entry.DownstreamDelay = 0;
         entry.NEWPICKUP = entry.NEWDROPOFF = 0;
         ASSERT_TRUE(STORESTOPTIME(entry, false, true));
       }, "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3"},
      {"edit a pickup type", [&] {
         selectTrip("T2");
         entry.NEWSTOPTMREC = at("T2", "C");
         entry.NEWSTOPNO = stop("C");
         entry.STOPOCCURRENCE = 1;
         entry.REFSEQ = entry.DLGSEQ = 3;
         entry.REFDEP = entry.NEWDEP = STOPTM[entry.NEWSTOPTMREC].departure_time;
         entry.REFARR = entry.NEWARR = STOPTM[entry.NEWSTOPTMREC].arrival_time;
         entry.DownstreamDelay = 0;
         entry.NEWPICKUP = 2;
         entry.NEWDROPOFF = 0;
         ASSERT_TRUE(STORESTOPTIME(entry, false, false));
       }, "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3"},
      {"shift a trip", [&] {
         selectTrip("T1");
         dialogs.script.push_back(DialogScript(IDD_TRIP)
                                      .type(IDC_TRIP_START_HOUR, "08")
                                      .type(IDC_TRIP_START_MIN, "05")
                                      .type(IDC_TRIP_START_SEC, "00")
                                      .click(IDC_TRIP_OK));
         msg.answers = {MsgAnswer::Yes};  // adjust the stop times
         ASSERT_TRUE(RUNCOMMAND(IDC_EDITTRIP));
         ASSERT_NEAR(STOPTM[at("T1", "A")].departure_time, hms(8, 5), 1e-3f);
       }, "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3"},
      {"copy a trip", [&] {
         selectTrip("T1");
         dialogs.script.push_back(
             DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "T1COPY").select(IDC_TRIP_SOURCE, 1).click(IDC_TRIP_OK));
         msg.answers = {MsgAnswer::Yes};  // copy the stop times
         ASSERT_TRUE(RUNCOMMAND(IDC_ADDTRIP));
         ASSERT_EQ(pattern("T1COPY"), "ABCD");
       }, "T1:10,20,30,40;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3;T1COPY:10,20,30,40"},
      {"insert between", [&] {
         propose("T1", "X");
         ASSERT_EQ(entry.DLGSEQ, 3);
         ASSERT_TRUE(STORESTOPTIME(entry, true, true));
       }, "T1:10,20,25,30,40;T2:1,2,3,4,5;T3:1,2,3,4,5;SOLO:1;NIGHT:1,2,3"},
      {"insert first and last", [&] {
         propose("T1", "Z");
         ASSERT_EQ(entry.DLGSEQ, 1);
         ASSERT_TRUE(STORESTOPTIME(entry, true, false));
         propose("T1", "Y");
         ASSERT_EQ(entry.DLGSEQ, 6);
         ASSERT_TRUE(STORESTOPTIME(entry, true, false));
       }, "T1:4,10,20,30,40,41;T2:0,1,2,3;T3:1,2,3,4;SOLO:1;NIGHT:1,2,3"},
  };
  // A save writes the feed in place: each case starts from the files as written here.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* t : {"agency", "calendar", "routes", "trips", "stops", "stop_times"})
    files.emplace_back(std::string(t) + ".txt", dir.read(std::string(t) + ".txt"));
  auto fresh = [&] {
    for (const auto& [name, text] : files) dir.write(name, text);
    reload();
  };
  fresh();
  ASSERT_EQ(savedSequences(dir, msg), loaded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.edit();
    EXPECT_EQ(savedSequences(dir, msg), c.want);
    msg.expectAllAnswered();
  }
}

// A pickup_type or drop_off_type column appears in the saved file only when a stored value
// differs from what an empty cell means (0), and the same edits restored after a crash save the
// same columns.
TEST_F(StopTimeTest, AnAddedStopTimeAddsATypeColumnOnlyForAValueOtherThanZero) {
  struct Case {
    std::int16_t pickup, dropoff;
    bool crash;
    const char* header;
  } cases[] = {
      {0, 0, false, "trip_id,arrival_time,departure_time,stop_id,stop_sequence"},
      {0, 0, true, "trip_id,arrival_time,departure_time,stop_id,stop_sequence"},
      {2, 0, false, "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type"},
      {2, 0, true, "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type"},
      {0, 1, true, "trip_id,arrival_time,departure_time,stop_id,stop_sequence,drop_off_type"},
  };
  const std::string original = dir.read("stop_times.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pickup) + "/" + std::to_string(c.dropoff) + (c.crash ? " crash" : ""));
    dir.write("stop_times.txt", original);
    reload();
    propose("T1", "X");
    entry.NEWPICKUP = c.pickup;
    entry.NEWDROPOFF = c.dropoff;
    ASSERT_TRUE(STORESTOPTIME(entry, true, false));
    if (c.crash) {
      CLOSEALLUNITS();
      RESETALL();
      GTFSFILENAME = dir.path();
      msg.answers = {MsgAnswer::Yes};  // restore the working copy
      READGTFS();
      ASSERT_EQ(pattern("T1"), "ABXCD");
    }
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    SAVEGTFS();
    const std::string saved = dir.read("stop_times.txt");
    EXPECT_EQ(saved.substr(0, saved.find_first_of("\r\n")), c.header);
  }
}

TEST_F(StopTimeTest, AddPastMidnightKeepsTheServiceDay) {
  propose("NIGHT", "X");
  ASSERT_EQ(entry.DLGSEQ, 3);
  STORESTOPTIME(entry, true, true);
  EXPECT_EQ(pattern("NIGHT"), "ABXC");
  const StopTmRec& x = STOPTM[at("NIGHT", "X")];
  EXPECT_GT(x.departure_time, hms(23, 58));
  EXPECT_LT(x.departure_time, hms(24, 8));
  EXPECT_EQ(MIN2TIME(STOPTM[at("NIGHT", "C")].arrival_time).substr(0, 8), "24:08:00");
}

// Edit moves the chosen stop by the same amounts in every trip; a trip of the group without that
// stop time is left exactly as it was.
TEST_F(StopTimeTest, EditForTheWholeGroupSkipsATripWithoutTheStop) {
  selectTrip("T1");
  STOPTM[at("T3", "B")].STOPTM_DELETED = 1;  // T3 loses B, its group is not rebuilt
  STOPTMINDEX();
  std::vector<StopTmRec> t3;
  for (RECNO k = 1; k <= NSTOPTM; ++k)
    if (STOPTM[k].STOPTM_TRIPNO == trip("T3")) t3.push_back(STOPTM[k]);
  entry.NEWSTOPTMREC = at("T1", "B");
  entry.NEWSTOPNO = stop("B");
  entry.STOPOCCURRENCE = STOPVISITOF(entry.NEWSTOPTMREC);
  entry.REFSEQ = entry.DLGSEQ = 2;
  entry.REFDEP = entry.REFARR = hms(8, 10);
  entry.NEWDEP = entry.NEWARR = hms(8, 12);
  entry.DownstreamDelay = 2.0f;
  entry.NEWPICKUP = 2;
  entry.NEWDROPOFF = 0;
  const RECNO before = NSTOPTM;
  ASSERT_TRUE(STORESTOPTIME(entry, false, true));
  EXPECT_EQ(NSTOPTM, before);
  EXPECT_NEAR(STOPTM[at("T1", "B")].departure_time, hms(8, 12), 1e-3f);
  EXPECT_NEAR(STOPTM[at("T2", "B")].departure_time, hms(9, 12, 30), 1e-3f);
  EXPECT_NEAR(STOPTM[at("T2", "B")].arrival_time, hms(9, 12), 1e-3f);
  EXPECT_NEAR(STOPTM[at("T2", "D")].arrival_time, hms(9, 32), 1e-3f);
  EXPECT_EQ(STOPTM[at("T2", "B")].pickup_type, 2);
  EXPECT_EQ(HAS_PICKUP_TYPE, 0);  // as loaded: the save adds the column for the stored value
  EXPECT_EQ(HAS_DROP_OFF_TYPE, 0);
  std::size_t i = 0;
  for (RECNO k = 1; k <= NSTOPTM; ++k)
    if (STOPTM[k].STOPTM_TRIPNO == trip("T3")) {
      EXPECT_EQ(std::memcmp(&STOPTM[k], &t3[i], sizeof(StopTmRec)) == 0 || STOPTM[k].STOPTM_SEQ != t3[i].STOPTM_SEQ,
                true);
      EXPECT_EQ(STOPTM[k].departure_time, t3[i].departure_time) << k;
      ++i;
    }
}

TEST_F(StopTimeTest, DeleteOneTripOrTheWholeGroup) {
  selectTrip("T1");
  DELETESTOPTIMES(at("T1", "C"), false);
  EXPECT_EQ(pattern("T1"), "ABD");
  EXPECT_EQ(pattern("T2"), "ABCD");
  EXPECT_EQ(SELECTEDTRIP(), trip("T1"));
  EXPECT_EQ(NTRIPSEL, 1);
  selectTrip("T2");
  DELETESTOPTIMES(at("T2", "A"), true);
  EXPECT_EQ(pattern("T2"), "BCD");
  EXPECT_EQ(pattern("T3"), "BCD");
  EXPECT_EQ(pattern("T1"), "ABD");
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

TEST_F(StopTimeTest, TheWorkingCopyRestoresTheStore) {
  propose("T1", "X");
  STORESTOPTIME(entry, true, true);
  DELETESTOPTIMES(at("T2", "D"), false);
  const std::string t1 = pattern("T1"), t2 = pattern("T2");
  std::vector<float> times;
  for (RECNO k = 1; k <= NSTOPTM; ++k) times.push_back(STOPTM[k].departure_time);
  CLOSEALLUNITS();
  RESETALL();
  GTFSFILENAME = dir.path();
  msg.answers = {MsgAnswer::Yes};  // restore the working copy
  READGTFS();
  EXPECT_EQ(pattern("T1"), t1);
  EXPECT_EQ(pattern("T2"), t2);
  ASSERT_EQ(static_cast<std::size_t>(NSTOPTM), times.size());
  for (RECNO k = 1; k <= NSTOPTM; ++k) EXPECT_EQ(STOPTM[k].departure_time, times[static_cast<std::size_t>(k - 1)]);
}

}  // namespace

namespace {

// Both orders as their text keys and records.
std::vector<std::string> orders() {
  std::vector<std::string> o;
  for (RECNO k = 1; k <= NSTOPTMLIST; ++k) {
    o.push_back(std::string(STOPTMLIST[k].raw()) + " " + std::to_string(STOPTMLISTLOC[k]));
    o.push_back(std::string(STOPTMSTOP[k].raw()) + " " + std::to_string(STOPTMSTOPLOC[k]));
  }
  return o;
}

// The re-index of the changed trips alone leaves the orders as a whole re-index makes them.
TEST_F(StopTimeTest, ReindexOfTheChangedTripsEqualsTheWholeReindex) {
  propose("T1", "X");
  STORESTOPTIME(entry, true, true);
  DELETESTOPTIMES(at("T2", "A"), false);
  propose("NIGHT", "Y");
  STORESTOPTIME(entry, true, false);
  const auto incremental = orders();
  STOPTMINDEX();
  EXPECT_EQ(orders(), incremental);
}

}  // namespace
