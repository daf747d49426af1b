// "All trips in this group" through the stop-time dialog: a change is refused only where it makes
// a trip run backwards further than it did, or takes a trip past the longest pattern; a refusal
// names the trip and keeps the dialog open with what the user typed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ui/stoptime_flow_fixture.h"

using namespace vm;
using namespace vmtest;

namespace {

const std::string HEADER = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
const std::string T1 = "T1,08:00:00,08:00:00,A,1\nT1,08:10:00,08:10:00,B,2\nT1,08:20:00,08:20:00,C,3\nT1,08:30:00,08:30:00,D,4\n";
const std::string T2 = "T2,09:00:00,09:00:00,A,1\nT2,09:10:00,09:10:30,B,2\nT2,09:20:00,09:20:00,C,3\nT2,09:30:00,09:30:00,D,4\n";
const std::string T3 = "T3,10:00:00,10:00:00,A,1\nT3,10:10:00,10:10:00,B,2\nT3,10:20:00,10:20:00,C,3\nT3,10:30:00,10:30:00,D,4\n";
// T2 with no times at C; T3 loaded out of order, arriving at B before it leaves A (the load moves
// no time a day: B departs after A).
const std::string T2UNTIMED = "T2,09:00:00,09:00:00,A,1\nT2,09:10:00,09:10:30,B,2\nT2,,,C,3\nT2,09:30:00,09:30:00,D,4\n";
const std::string T3BACKWARDS = "T3,10:00:00,10:00:00,A,1\nT3,09:58:00,10:02:00,B,2\nT3,10:20:00,10:20:00,C,3\nT3,10:30:00,10:30:00,D,4\n";
// T3 arriving at C two minutes before it leaves B (with a four-minute dwell at C).
const std::string T3BACKWARDSATC =
    "T3,10:00:00,10:00:00,A,1\nT3,10:10:00,10:10:00,B,2\nT3,10:08:00,10:12:00,C,3\nT3,10:30:00,10:30:00,D,4\n";
// T2 with B at 09:18 and D at 09:25, C untimed or timed at 09:20.
const std::string T2LATEB = "T2,09:00:00,09:00:00,A,1\nT2,09:18:00,09:18:00,B,2\nT2,,,C,3\nT2,09:25:00,09:25:00,D,4\n";
const std::string T2LATEBTIMEDC =
    "T2,09:00:00,09:00:00,A,1\nT2,09:18:00,09:18:00,B,2\nT2,09:20:00,09:20:00,C,3\nT2,09:25:00,09:25:00,D,4\n";
const char* const KEPT =
    "Time is earlier than the previous stop time and is kept as entered.  Yes to keep it, No to return to the "
    "stop_time dialogue for correction.";

const char* const REFUSED_T3 =
    "Trip T3 would get a stop time out of order with the stop times around it. No trip changed; \"Just this trip\" "
    "changes trip T1 alone and leaves the other trips unchanged. Returning to the stop_time dialogue for correction.";
const char* const REFUSED_T2 =
    "Trip T2 would get a stop time out of order with the stop times around it. No trip changed; \"Just this trip\" "
    "changes trip T1 alone and leaves the other trips unchanged. Returning to the stop_time dialogue for correction.";
const char* const REFUSED_T1 =
    "Trip T1 would get a stop time out of order with the stop times around it. No trip changed; \"Just this trip\" "
    "changes trip T2 alone and leaves the other trips unchanged. Returning to the stop_time dialogue for correction.";

class StopTimeGroupTest : public StopTimeFlowTest {
 protected:
  void feed(const std::string& rows, const char* selected = "T1") {
    dir.write("stop_times.txt", HEADER + rows);
    reload();
    setView();
    selectTrip(selected);
    ASSERT_EQ(NTRIPSEL, 3);
  }
  std::vector<StopTmRec> records() const {
    std::vector<StopTmRec> v;
    for (RECNO k = 1; k <= NSTOPTM; ++k) v.push_back(STOPTM[k]);
    return v;
  }
};

// An untimed stop time beside the change (edit and add) and a trip loaded out of
// order whose times the change leaves alone are no reason to refuse; a change that makes the
// loaded disorder worse still is.
TEST_F(StopTimeGroupTest, AGroupChangeIsRefusedOnlyWhereItMakesATripRunBackwards) {
  struct Case {
    const char* name;
    std::string rows;
    int mode;
    const char* stop;
    std::function<void(DialogScript&)> type;
    const char* refused;  // the box of the refusal, nullptr when the change is stored at once
    std::function<void()> check;
    const char* selected = "T1";
    const char* asked = nullptr;  // a question the dialog asks (answered Yes) at each OK
  } cases[] = {
      {"edit beside an untimed stop time", T1 + T2UNTIMED + T3, IDC_EDITSTOPTIMES, "B",
       [](DialogScript& s) { s.type(IDC_STOPTM_DEP_MIN, "11"); }, nullptr,
       [] {
         EXPECT_NEAR(STOPTM[at("T1", "B")].departure_time, hms(8, 11), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T2", "B")].departure_time, hms(9, 11, 30), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "B")].departure_time, hms(10, 11), 1e-3f);
         EXPECT_EQ(STOPTM[at("T2", "C")].STOPTM_TIMED, 0);
       }},
      // The selected trip's own untimed C asks for no delay: the next timed stop time is D.
      {"the selected trip's edit beside an untimed stop time", T1 + T2UNTIMED + T3, IDC_EDITSTOPTIMES, "B",
       [](DialogScript& s) { s.type(IDC_STOPTM_DEP_MIN, "11"); }, nullptr,
       [] {
         EXPECT_NEAR(STOPTM[at("T2", "B")].departure_time, hms(9, 11, 30), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T2", "D")].departure_time, hms(9, 30), 1e-3f);
       },
       "T2"},
      {"add beside an untimed stop time", T1 + T2UNTIMED + T3, IDC_ADDSTOPTIMES, "X", [](DialogScript&) {}, nullptr,
       [] {
         EXPECT_EQ(pattern("T2"), "ABXCD");
         EXPECT_EQ(pattern("T3"), "ABXCD");
         EXPECT_GT(STOPTM[at("T2", "X")].departure_time, hms(9, 10, 30));
         EXPECT_LT(STOPTM[at("T2", "X")].departure_time, hms(9, 30));
       }},
      {"pickup type only, a trip loaded out of order", T1 + T2 + T3BACKWARDS, IDC_EDITSTOPTIMES, "B",
       [](DialogScript& s) { s.type(IDC_STOPTM_PICKUP_TYPE, "2"); }, nullptr,
       [] {
         for (const char* t : {"T1", "T2", "T3"}) EXPECT_EQ(STOPTM[at(t, "B")].pickup_type, 2) << t;
         EXPECT_NEAR(STOPTM[at("T3", "B")].arrival_time, hms(9, 58), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "B")].departure_time, hms(10, 2), 1e-3f);
       }},
      {"a later time improves the loaded disorder", T1 + T2 + T3BACKWARDS, IDC_EDITSTOPTIMES, "B",
       [](DialogScript& s) { s.type(IDC_STOPTM_ARR_MIN, "12").type(IDC_STOPTM_DEP_MIN, "12"); }, nullptr,
       [] { EXPECT_NEAR(STOPTM[at("T3", "B")].arrival_time, hms(10, 0), 1e-3f); }},
      // Two minutes earlier: T3 would leave A at 10:00 and reach B at 09:56, worse than loaded. The
      // dialog stays open with the typed times, and "Just this trip" stores them for T1 alone.
      {"an earlier time worsens the loaded disorder", T1 + T2 + T3BACKWARDS, IDC_EDITSTOPTIMES, "B",
       [](DialogScript& s) { s.type(IDC_STOPTM_ARR_MIN, "08").type(IDC_STOPTM_DEP_MIN, "08"); }, REFUSED_T3,
       [] {
         EXPECT_NEAR(STOPTM[at("T1", "B")].departure_time, hms(8, 8), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T2", "B")].departure_time, hms(9, 10, 30), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "B")].arrival_time, hms(9, 58), 1e-3f);
       }},
      // The selected trip's own stop time at C is untimed: the arrival typed an hour earlier and
      // kept as entered gives it no time (it still carries the one before it), so it runs
      // backwards nowhere, while T1 would reach C at 07:20 after leaving B at 08:10.
      {"the selected trip's untimed stop time gives no leave to run backwards", T1 + T2UNTIMED + T3, IDC_EDITSTOPTIMES,
       "C", [](DialogScript& s) { s.type(IDC_STOPTM_ARR_HOUR, "08"); }, REFUSED_T1,
       [] {
         EXPECT_NEAR(STOPTM[at("T1", "C")].arrival_time, hms(8, 20), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "C")].arrival_time, hms(10, 20), 1e-3f);
         EXPECT_EQ(STOPTM[at("T2", "C")].STOPTM_TIMED, 0);
       },
       "T2", KEPT},
      // A delay of -9 at C: T2's untimed C gives it no time, but the delay moves D to 09:16, before
      // B's 09:18; T2's C timed at 09:20 is refused as well.
      {"a delay past an untimed stop time", T1 + T2LATEB + T3, IDC_EDITSTOPTIMES, "C",
       [](DialogScript& s) { s.type(IDC_STOPTM_DELAY, "-9"); }, REFUSED_T2,
       [] {
         EXPECT_NEAR(STOPTM[at("T1", "D")].arrival_time, hms(8, 21), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T2", "D")].arrival_time, hms(9, 25), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "D")].arrival_time, hms(10, 30), 1e-3f);
       }},
      {"a delay past a timed stop time", T1 + T2LATEBTIMEDC + T3, IDC_EDITSTOPTIMES, "C",
       [](DialogScript& s) { s.type(IDC_STOPTM_DELAY, "-9"); }, REFUSED_T2,
       [] {
         EXPECT_NEAR(STOPTM[at("T1", "D")].arrival_time, hms(8, 21), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T2", "D")].arrival_time, hms(9, 25), 1e-3f);
       }},
      // An add in the step where T3 ran backwards (B 10:10, C 10:08): X is timed from B, two
      // minutes on, so T3 gets X 10:12 and, with a delay of two minutes, C 10:10, two minutes
      // behind again, no further than before.
      {"an add dividing a loaded disorder no further", T1 + T2 + T3BACKWARDSATC, IDC_ADDSTOPTIMES, "X",
       [](DialogScript& s) {
         s.type(IDC_STOPTM_ARR_HOUR, "08").type(IDC_STOPTM_ARR_MIN, "12").type(IDC_STOPTM_ARR_SEC, "00");
         s.type(IDC_STOPTM_DEP_HOUR, "08").type(IDC_STOPTM_DEP_MIN, "12").type(IDC_STOPTM_DEP_SEC, "00");
         s.type(IDC_STOPTM_DELAY, "2");
       },
       nullptr,
       [] {
         EXPECT_EQ(pattern("T3"), "ABXCD");
         EXPECT_NEAR(STOPTM[at("T3", "X")].arrival_time, hms(10, 12), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "X")].departure_time, hms(10, 12), 1e-3f);
         EXPECT_NEAR(STOPTM[at("T3", "C")].arrival_time, hms(10, 10), 1e-3f);
       }},
      // With a delay of one minute T3 would leave X at 10:12 and reach C at 10:09: worse.
      {"an add dividing a loaded disorder further", T1 + T2 + T3BACKWARDSATC, IDC_ADDSTOPTIMES, "X",
       [](DialogScript& s) {
         s.type(IDC_STOPTM_ARR_HOUR, "08").type(IDC_STOPTM_ARR_MIN, "12").type(IDC_STOPTM_ARR_SEC, "00");
         s.type(IDC_STOPTM_DEP_HOUR, "08").type(IDC_STOPTM_DEP_MIN, "12").type(IDC_STOPTM_DEP_SEC, "00");
         s.type(IDC_STOPTM_DELAY, "1");
       },
       REFUSED_T3,
       [] {
         EXPECT_EQ(pattern("T1"), "ABXCD");
         EXPECT_EQ(pattern("T3"), "ABCD");
         EXPECT_NEAR(STOPTM[at("T3", "C")].arrival_time, hms(10, 8), 1e-3f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feed(c.rows, c.selected);
    dialogs.runs.clear();
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    DialogScript st(IDD_STOPTM);
    c.type(st);
    st.select(IDC_STOPTM_APPLYTO, 1).click(IDC_STOPTM_OK);
    const auto kept = records();
    std::vector<StopTmRec> atRefusal;
    if (c.asked) msg.answers.emplace_back(MsgAnswer::Yes, c.asked);
    if (c.refused) {
      msg.answers.emplace_back(MsgAnswer::OK, c.refused, "Error", MsgIcon::Error);
      if (c.asked) msg.answers.emplace_back(MsgAnswer::Yes, c.asked);
      st.select(IDC_STOPTM_APPLYTO, 0).click(IDC_STOPTM_OK);  // Just this trip
    }
    dialogs.script.push_back(st);
    box(c.mode, pixel(c.stop).first, pixel(c.stop).second);
    msg.expectAllAnswered();
    ASSERT_EQ(dialogs.runs.size(), 2u);
    if (c.refused) {
      // The typed values were still in the dialog when it closed the second time.
      for (const DialogAction& a : st.actions) {
        if (a.kind == DialogAction::Type) {
          EXPECT_EQ(dialogs.runs[1].left.at(a.id).text, a.text) << a.id;
        }
      }
    }
    c.check();
    EXPECT_EQ(UNSAVEDEDITS, 1);
    expectModeEnded();
  }
}

// A delay of 0.18 minutes at B (10.8 seconds) leaves C at hh:10:11 in every trip, on the second a
// save writes; C's arrival then edited alone for the whole group (its departure box left showing
// hh:10:11): T2, whose D is at C's time, keeps C and D at the same second, so the edit is stored as
// it is after a delay of whole seconds.
TEST_F(StopTimeGroupTest, AFractionOfASecondNeverDecidesARefusal) {
  const std::string t1 = "T1,23:00:00,23:00:00,A,1\nT1,23:05:00,23:05:00,B,2\nT1,23:10:00,23:10:00,C,3\n"
                         "T1,23:20:00,23:20:00,D,4\n";
  const std::string t2 = "T2,22:00:00,22:00:00,A,1\nT2,22:05:00,22:05:00,B,2\nT2,22:10:00,22:10:00,C,3\n"
                         "T2,22:10:00,22:10:00,D,4\n";
  const std::string t3 = "T3,21:00:00,21:00:00,A,1\nT3,21:05:00,21:05:00,B,2\nT3,21:10:00,21:10:00,C,3\n"
                         "T3,21:20:00,21:20:00,D,4\n";
  for (const char* delay : {"0.18", "0.20"}) {
    SCOPED_TRACE(delay);
    feed(t1 + t2 + t3);
    auto edit = [&](const char* stop, DialogScript st) {
      dialogs.runs.clear();
      dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
      dialogs.script.push_back(st.select(IDC_STOPTM_APPLYTO, 1).click(IDC_STOPTM_OK));
      box(IDC_EDITSTOPTIMES, pixel(stop).first, pixel(stop).second);  // no box: any would fail the test
      ASSERT_EQ(dialogs.runs.size(), 2u);
      expectModeEnded();
    };
    edit("B", DialogScript(IDD_STOPTM).type(IDC_STOPTM_DELAY, delay));
    const float moved = std::strcmp(delay, "0.18") == 0 ? 0.18f : 0.2f;
    EXPECT_EQ(STOPTM[at("T2", "D")].arrival_time, WHOLESECOND(hms(22, 10) + moved));
    edit("C", DialogScript(IDD_STOPTM).type(IDC_STOPTM_ARR_MIN, "09").type(IDC_STOPTM_ARR_SEC, "00"));
    EXPECT_NEAR(STOPTM[at("T1", "C")].arrival_time, hms(23, 9), 1e-3f);
    EXPECT_NEAR(STOPTM[at("T2", "C")].arrival_time, hms(22, 9), 1e-3f);
    EXPECT_NEAR(STOPTM[at("T3", "C")].arrival_time, hms(21, 9), 1e-3f);
    EXPECT_EQ(UNSAVEDEDITS, 1);
  }
}

// Nothing is written by a refused group change: every record as it was, the working copy too.
TEST_F(StopTimeGroupTest, ARefusedGroupChangeWritesNothing) {
  feed(T1 + T2 + T3BACKWARDS);
  const auto kept = records();
  const std::string bin = dir.read("stop_times.bin");
  entry.NEWSTOPTMREC = at("T1", "B");
  entry.NEWSTOPNO = stop("B");
  entry.STOPOCCURRENCE = 1;
  entry.REFSEQ = entry.DLGSEQ = 2;
  entry.REFARR = entry.REFDEP = hms(8, 10);
  entry.NEWARR = entry.NEWDEP = hms(8, 8);
  EXPECT_EQ(STOPTIMEREFUSAL(entry, false, true), REFUSED_T3);
  msg.expect(MsgAnswer::OK, REFUSED_T3, "Error", MsgIcon::Error);
  EXPECT_FALSE(STORESTOPTIME(entry, false, true));
  msg.expectAllAnswered();
  const auto now = records();
  ASSERT_EQ(now.size(), kept.size());
  for (std::size_t k = 0; k < now.size(); ++k) EXPECT_EQ(std::memcmp(&now[k], &kept[k], sizeof(StopTmRec)), 0) << k;
  EXPECT_EQ(dir.read("stop_times.bin"), bin);
  EXPECT_EQ(UNSAVEDEDITS, 0);
}

// A group that mixes a trip of 1,499 stop times with one of 1,500 (its pattern holds the first
// 1,499): adding for the whole group is refused, naming the longer trip, before anything is
// written; the selected trip alone may still take one.
TEST_F(StopTimeGroupTest, AGroupAddNeverTakesATripPastTheLongestPattern) {
  std::string rows;
  for (int n : {1499, 1500}) {
    const std::string t = n == 1499 ? "T1" : "T2";
    for (int k = 1; k <= n; ++k) {
      const std::string time = fmt::I(k / 60, 2, 2) + ":" + fmt::I(k % 60, 2, 2) + ":00";
      rows += t + "," + time + "," + time + "," + (k % 2 ? "A" : "B") + "," + std::to_string(k) + "\n";
    }
  }
  dir.write("trips.txt", "route_id,service_id,trip_id\nR1,ALL,T1\nR1,ALL,T2\n");
  dir.write("stop_times.txt", HEADER + rows);
  msg.answers.emplace_back(MsgAnswer::OK);  // the load's word on the map's pattern
  reload();
  selectTrip("T1");
  ASSERT_EQ(NTRIPSEL, 2);
  const RECNO before = NSTOPTM;
  const std::string bin = dir.read("stop_times.bin");
  propose("T1", "X");
  const std::string refused =
      "Trip T2 already has 1500 stop_times, the most one trip can have, and would get one more. No trip changed; "
      "\"Just this trip\" changes trip T1 alone and leaves the other trips unchanged. Returning to the stop_time "
      "dialogue for correction.";
  msg.expect(MsgAnswer::OK, refused, "Error", MsgIcon::Error);
  EXPECT_FALSE(STORESTOPTIME(entry, true, true));
  msg.expectAllAnswered();
  EXPECT_EQ(NSTOPTM, before);
  EXPECT_EQ(dir.read("stop_times.bin"), bin);
  EXPECT_EQ(UNSAVEDEDITS, 0);
  ASSERT_TRUE(STORESTOPTIME(entry, true, false));
  EXPECT_EQ(pattern("T1").size(), 1500u);
  EXPECT_EQ(pattern("T2").size(), 1500u);
}

}  // namespace
