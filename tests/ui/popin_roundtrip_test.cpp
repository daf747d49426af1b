// Loop trips whose stop_times rows are not in stop_sequence order: an untouched Pop Out and Pop In
// then Save writes what a plain Save writes, and the map's time labels name each call's own time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/units.h"
#include "feed/errors.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "resource.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/editor_fixture.h"
#include "ui/mapwindow/paint.h"

using namespace vm;

namespace {

// Two trips L1 and L2 of route R1 on service ALL over stops A to D, loaded with a report open.
class LoopFeedTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir dir;
  // Writes the feed with the given stop_times.txt (and frequencies.txt when not empty) and loads it.
  // `files` replaces or adds files of the feed.
  void loadFeed(const std::string& stopTimes, const std::string& frequencies = "",
                const std::map<std::string, std::string>& files = {}) {
    dir.write("agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nA1,Agency,http://a.example,America/Chicago\n");
    dir.write("calendar.txt",
              "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
              "ALL,1,1,1,1,1,1,1,20200101,20351231\n");
    dir.write("routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nR1,A1,1,Loop,3\n");
    dir.write("trips.txt", "route_id,service_id,trip_id\nR1,ALL,L1\nR1,ALL,L2\n");
    dir.write("stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon\n"
              "A,Stop A,45.000000,-122.000000\nB,Stop B,45.000000,-121.990000\n"
              "C,Stop C,45.010000,-121.990000\nD,Stop D,45.010000,-122.000000\n");
    dir.write("stop_times.txt", stopTimes);
    if (!frequencies.empty()) dir.write("frequencies.txt", frequencies);
    for (const auto& [name, text] : files) dir.write(name, text);
    GTFSFILENAME = dir.path();
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    SAVEGTFSBINARY(99, 0);
    LOADROUTEOPTIONS();
    REPORTFILENAME = dir.file("report.prn");
    ASSERT_TRUE(OPENUNIT(UNIT_REPORT, REPORTFILENAME.view(), "wb"));
    msg.shown.clear();
  }
  void TearDown() override {
    CLOSEALLUNITS();
    CoreTest::TearDown();
  }
};

struct Case {
  const char* name;
  const char* stopTimes;  // the rows after the header
  // The trip's times at its pattern positions A, B, C, A, D (the map's labels).
  std::vector<std::string> labels;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PopInRoundTripTest : public LoopFeedTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    loadFeed(std::string("trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n") +
             GetParam().stopTimes);
  }
  std::string saved() {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    std::string all;
    for (const char* t : {"trips", "stop_times"}) all += dir.read(std::string(t) + ".txt");
    return all;
  }
  // The map's time labels of trip L1 along its group's pattern.
  std::vector<std::string> labels() {
    vmtest::SELECTTRIPBYID("L1");
    const RECNO t = TRIPBYID("L1");
    std::vector<std::string> v;
    std::span<const std::int32_t> p = TRIPSTOPS.stops(t);
    for (std::size_t k = 0; k < p.size(); ++k) {
      std::int32_t visit = 0;
      for (std::size_t j = 0; j <= k; ++j) visit += p[j] == p[k];
      v.push_back(std::string(TRIMBOTH(TRIPTIMELABEL(static_cast<std::int32_t>(t), p[k], visit))));
    }
    return v;
  }
};

TEST_P(PopInRoundTripTest, UntouchedPopOutPopInSavesWhatAPlainSaveSaves) {
  EXPECT_EQ(labels(), GetParam().labels);
  const std::string plain = saved();
  vmtest::SELECTTRIPBYID("L1");
  msg.shown.clear();
  ASSERT_TRUE(RUNCOMMAND(IDC_POPOUT));
  const std::string file = dir.read("popout.csv");
  ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
  for (const vmtest::Box& b : msg.shown) ADD_FAILURE() << b.caption << ": " << b.text;
  EXPECT_EQ(saved(), plain) << file;
  EXPECT_EQ(labels(), GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, PopInRoundTripTest,
    ::testing::Values(
        // L1 calls at A first at 08:00 and again at 08:30; its rows are shuffled and its second
        // call at A stands first. stop_sequence 10 to 50, kept by the save.
        Case{"OutOfSequenceOrder",
             "L1,08:30:00,08:30:00,A,40,0,0\nL1,08:10:00,08:10:00,B,20,0,0\nL2,09:00:00,09:00:00,A,1,0,0\n"
             "L2,09:10:00,09:10:00,B,2,0,0\nL1,08:00:00,08:00:00,A,10,0,1\nL2,09:20:00,09:20:00,C,3,0,0\n"
             "L1,08:40:00,08:41:00,D,50,0,0\nL2,09:30:00,09:30:00,A,4,1,0\nL1,08:20:00,08:20:00,C,30,0,0\n"
             "L2,09:40:00,09:40:00,D,5,0,0\n",
             {"08:00:00", "08:10:00", "08:20:00", "08:30:00", "08:41:00"}},
        // Every row of both trips in reverse order.
        Case{"ReverseOrder",
             "L2,09:40:00,09:40:00,D,5,0,0\nL2,09:30:00,09:30:00,A,4,1,0\nL2,09:20:00,09:20:00,C,3,0,0\n"
             "L2,09:10:00,09:10:00,B,2,0,0\nL2,09:00:00,09:00:00,A,1,0,0\nL1,08:40:00,08:41:00,D,5,0,0\n"
             "L1,08:30:00,08:30:00,A,4,0,0\nL1,08:20:00,08:20:00,C,3,0,0\nL1,08:10:00,08:10:00,B,2,0,0\n"
             "L1,08:00:00,08:00:00,A,1,0,1\n",
             {"08:00:00", "08:10:00", "08:20:00", "08:30:00", "08:41:00"}},
        // Past midnight, L1's call at C is earlier than the call before it and is kept so (the
        // index moves no time past 24:00): Pop In reads the column back as it stands, not a day on.
        Case{"KeptEarlierThanTheCallBefore",
             "L1,24:00:00,24:00:00,A,1,0,1\nL1,24:10:00,24:10:00,B,2,0,0\nL1,24:05:00,24:05:00,C,3,0,0\n"
             "L1,24:30:00,24:30:00,A,4,0,0\nL1,24:40:00,24:41:00,D,5,0,0\nL2,09:00:00,09:00:00,A,1,0,0\n"
             "L2,09:10:00,09:10:00,B,2,0,0\nL2,09:20:00,09:20:00,C,3,0,0\nL2,09:30:00,09:30:00,A,4,1,0\n"
             "L2,09:40:00,09:40:00,D,5,0,0\n",
             {"24:00:00", "24:10:00", "24:05:00", "24:30:00", "24:41:00"}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Values that a spreadsheet shows in one cell, as the feed's files give them: a stop name that holds
// a CR LF, a route long name that holds a LF, and a frequency of headway 0 (which the frequency
// editor accepts) listed beside one that implies trips. An untouched Pop Out and Pop In then Save
// writes what a plain Save writes, with no box but the frequency question (and the load's, which
// tells a value over a line break).
struct ValueCase {
  const char* name;
  std::map<std::string, std::string> files;
  bool lineBreak = false;  // the load tells a value over a line break
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class PopInValuesTest : public LoopFeedTest, public ::testing::WithParamInterface<ValueCase> {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (GetParam().lineBreak) msg.answers = {MsgAnswer::OK};
    loadFeed("trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
             "L1,08:00:00,08:00:00,A,1\nL1,08:10:00,08:10:00,B,2\nL1,08:20:00,08:20:00,C,3\nL1,08:30:00,08:30:00,D,4\n"
             "L2,09:00:00,09:00:00,A,1\nL2,09:10:00,09:10:00,B,2\nL2,09:20:00,09:20:00,C,3\nL2,09:30:00,09:30:00,D,4\n",
             "", GetParam().files);
  }
  std::string saved() {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    std::string all;
    for (const char* t : {"routes", "trips", "stops", "stop_times", "frequencies"})
      all += std::string(t) + ":\n" + (fio::EXISTS(dir.file(std::string(t) + ".txt")) ? dir.read(std::string(t) + ".txt") : "");
    return all;
  }
};

TEST_P(PopInValuesTest, UntouchedPopOutPopInSavesWhatAPlainSaveSaves) {
  const std::string plain = saved();
  vmtest::SELECTTRIPBYID("L1");
  msg.shown.clear();
  msg.answers = {{MsgAnswer::Yes, "This trip group has associated frequency records. Do you want to display them on "
                                  "the popout.  Click Yes to display or No to show just the trips that are part of "
                                  "this trip group."}};
  if (NFREQ == 0) msg.answers.clear();
  ASSERT_TRUE(RUNCOMMAND(IDC_POPOUT));
  const std::string file = dir.read("popout.csv");
  ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
  for (const vmtest::Box& b : msg.shown)
    if (b.caption != "Question") ADD_FAILURE() << b.caption << ": " << b.text;
  EXPECT_EQ(UNSAVEDEDITS, 1) << "applied";
  EXPECT_EQ(saved(), plain) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, PopInValuesTest,
    ::testing::Values(
        ValueCase{"AStopNameOverTwoLines",
                  {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\r\nA,Stop A,45.000000,-122.000000\r\n"
                                 "B,\"Two\r\nLines\",45.000000,-121.990000\r\nC,Stop C,45.010000,-121.990000\r\n"
                                 "D,Stop D,45.010000,-122.000000\r\n"}},
                  true},
        ValueCase{"ARouteNameOverTwoLines",
                  {{"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nR1,A1,1,\"Main\nLine\",3\n"}},
                  true},
        ValueCase{"AFrequencyOfHeadwayZero",
                  {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nL1,07:00:00,02:01:00,0\n"
                                       "L2,09:00:00,09:20:00,600\n"}}}),
    [](const ::testing::TestParamInfo<ValueCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Pop In applying: one row per edit of the file, each checked in the tables and in the saved
// feed. Trips L1 (loop A B C A D at 08:00) and L2 (09:00), L2 the reference of frequency 1
// (09:00-09:20 every 10 minutes) and 2 (10:00-10:30 every 15); no pickup or drop-off columns.
struct ApplyCase {
  const char* name;
  std::function<void(std::string&)> edit;
  std::function<void(const std::string& savedStopTimes)> check;
  bool full = false;  // the stop-time table is full: the review refuses the file
};

// The cells of one line, split at every comma (the rows edited here hold no quoted commas).
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> v(1);
  for (char ch : line) {
    if (ch == ',') v.emplace_back();
    else v.back() += ch;
  }
  return v;
}
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (std::size_t k = 0; k < v.size(); ++k) s += (k ? "," : "") + v[k];
  return s;
}
// The line (without its end) that begins with `start`, its n-th such line (from 1).
std::size_t lineAt(const std::string& file, const std::string& start, int n = 1) {
  std::size_t p = 0;
  for (;; p = file.find("\r\n", p) + 2) {
    if (p >= file.size()) return std::string::npos;
    if (file.compare(p, start.size(), start) == 0 && --n == 0) return p;
  }
}
// Sets the time and code cells of the trip column `label` in the n-th stop row of `stop` (the time
// only when no code is given).
void setCells(std::string& file, const std::string& label, const std::string& stop, int n, const std::string& time,
              const std::optional<std::string>& code) {
  const std::vector<std::string> trips = cells(file.substr(lineAt(file, "\"Trip_ID-->\""),
                                                           file.find("\r\n", lineAt(file, "\"Trip_ID-->\"")) -
                                                               lineAt(file, "\"Trip_ID-->\"")));
  std::size_t k = 0;
  while (k < trips.size() && trips[k] != "\"" + label + "\"") ++k;
  ASSERT_LT(k, trips.size()) << label;
  const std::size_t p = lineAt(file, "\"Stop>" + stop + "\"", n);
  ASSERT_NE(p, std::string::npos) << stop;
  const std::size_t e = file.find("\r\n", p);
  std::vector<std::string> row = cells(file.substr(p, e - p));
  row[k] = time;
  if (code) row[k + 1] = *code;
  file.replace(p, e - p, joined(row));
}
void replaceText(std::string& s, const std::string& from, const std::string& to) {
  const std::size_t p = s.find(from);
  ASSERT_NE(p, std::string::npos) << from;
  s.replace(p, from.size(), to);
}
bool hasRow(const std::string& saved, const std::string& row) {
  return saved.find("\n" + row + "\r\n") != std::string::npos;
}
RECNO callAt(const std::string& trip, const std::string& stop, int visit = 1) {
  return FINDSTOPVISIT(TRIPBYID(trip), STOPBYID(stop), visit);
}

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// The optional-column flags as Pop In left them (the save's own scan raises them as well).
std::int32_t pickupFlagAfterPopIn = 0, dropOffFlagAfterPopIn = 0;

class PopInApplyTest : public LoopFeedTest, public ::testing::WithParamInterface<ApplyCase> {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    std::string st = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    const char* stops[] = {"A", "B", "C", "A", "D"};
    for (const char* t : {"L1", "L2"})
      for (int k = 0; k < 5; ++k) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:00", t[1] == '1' ? 8 : 9, 10 * k);
        st += std::string(t) + "," + time + "," + time + "," + stops[k] + "," + std::to_string(k + 1) + "\n";
      }
    loadFeed(st, "trip_id,start_time,end_time,headway_secs\nL2,09:00:00,09:20:00,600\nL2,10:00:00,10:30:00,900\n");
  }
};

TEST_P(PopInApplyTest, AppliesTheEdit) {
  const ApplyCase& c = GetParam();
  ASSERT_EQ(HAS_PICKUP_TYPE, 0);
  ASSERT_EQ(HAS_DROP_OFF_TYPE, 0);
  vmtest::SELECTTRIPBYID("L2");
  msg.answers = {MsgAnswer::Yes};  // show the implied trips
  ASSERT_TRUE(RUNCOMMAND(IDC_POPOUT));
  std::string file = dir.read("popout.csv");
  c.edit(file);
  if (HasFatalFailure()) return;
  dir.write("popout.csv", file);
  msg.shown.clear();
  const RECNO stopTimes = NSTOPTM;
  if (c.full) {
    NSTOPTM = MAXSTOPTM;  // no room for one more
    msg.answers = {MsgAnswer::OK};
  }
  ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
  if (c.full) {
    NSTOPTM = stopTimes;
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "ERROR");
    FLUSHUNITS();
    EXPECT_NE(dir.read("report.prn").find("ERROR, number of stop_time records would exceed program limits: " +
                                          fmt::I(MAXSTOPTM + 5, 10)),
              std::string::npos);
    EXPECT_EQ(UNSAVEDEDITS, 0);
    c.check("");
    return;
  }
  for (const vmtest::Box& b : msg.shown) ADD_FAILURE() << b.caption << ": " << b.text;
  pickupFlagAfterPopIn = HAS_PICKUP_TYPE;
  dropOffFlagAfterPopIn = HAS_DROP_OFF_TYPE;
  SAVEMODE = 1;
  msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  SAVEGTFS();
  c.check(dir.read("stop_times.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PopInApplyTest,
    ::testing::Values(
        ApplyCase{"BlankedCell", [](std::string& f) { setCells(f, "L1", "B", 1, "", ""); },
                  [](const std::string& s) {
                    EXPECT_EQ(callAt("L1", "B"), 0);
                    EXPECT_FALSE(hasRow(s, "L1,08:10:00,08:10:00,B,2"));
                    EXPECT_TRUE(hasRow(s, "L1,08:20:00,08:20:00,C,2")) << s;
                  }},
        ApplyCase{"CodedXXXXXXX", [](std::string& f) { setCells(f, "L1", "C", 1, "08:20:00   ", "XXXXXXX    "); },
                  [](const std::string& s) {
                    EXPECT_EQ(callAt("L1", "C"), 0);
                    EXPECT_TRUE(hasRow(s, "L1,08:30:00,08:30:00,A,3")) << s;
                    EXPECT_TRUE(hasRow(s, "L2,09:20:00,09:20:00,C,3")) << s;
                  }},
        ApplyCase{"DeletedStopRow",
                  [](std::string& f) {
                    const std::size_t p = lineAt(f, "\"Stop>D\"");
                    ASSERT_NE(p, std::string::npos);
                    f.erase(p, f.find("\r\n", p) + 2 - p);
                  },
                  [](const std::string& s) {
                    EXPECT_EQ(callAt("L1", "D"), 0);
                    EXPECT_EQ(callAt("L2", "D"), 0);
                    EXPECT_EQ(s.find(",D,"), std::string::npos) << s;
                    EXPECT_TRUE(hasRow(s, "L2,09:30:00,09:30:00,A,4")) << s;
                  }},
        ApplyCase{"PastMidnightInAColumn",
                  [](std::string& f) {
                    setCells(f, "L2", "A", 1, "23:50:00   ", "");
                    setCells(f, "L2", "B", 1, "00:10:00   ", "");
                    setCells(f, "L2", "C", 1, "00:20:00   ", "");
                    setCells(f, "L2", "A", 2, "00:30:00   ", "");
                    setCells(f, "L2", "D", 1, "00:40:00   ", "");
                  },
                  [](const std::string& s) {
                    EXPECT_EQ(STOPTM[callAt("L2", "A")].arrival_time, 1430.0f);
                    EXPECT_EQ(STOPTM[callAt("L2", "B")].arrival_time, 1450.0f);
                    EXPECT_EQ(STOPTM[callAt("L2", "A", 2)].departure_time, 1470.0f);
                    EXPECT_TRUE(hasRow(s, "L2,24:10:00,24:10:00,B,2")) << s;
                    EXPECT_TRUE(hasRow(s, "L2,24:40:00,24:40:00,D,5")) << s;
                  }},
        // A long run past a second midnight: a time 12 hours or more before the one above is taken
        // a later day once (04:00 as 28:00), never two days on; a time on the day after that is typed
        // as such, 44:30 and 49:00 (typed 20:30 or 01:00, it would run the trip backwards, which the
        // review refuses).
        ApplyCase{"PastASecondMidnightInAColumn",
                  [](std::string& f) {
                    setCells(f, "L2", "A", 1, "20:00:00   ", "");
                    setCells(f, "L2", "B", 1, "04:00:00   ", "");
                    setCells(f, "L2", "C", 1, "44:30:00   ", "");
                    setCells(f, "L2", "A", 2, "49:00:00   ", "");
                    setCells(f, "L2", "D", 1, "49:30:00   ", "");
                  },
                  [](const std::string& s) {
                    EXPECT_EQ(STOPTM[callAt("L2", "B")].arrival_time, 1680.0f);
                    EXPECT_EQ(STOPTM[callAt("L2", "C")].arrival_time, 2670.0f);
                    EXPECT_EQ(STOPTM[callAt("L2", "A", 2)].arrival_time, 2940.0f);
                    EXPECT_TRUE(hasRow(s, "L2,49:00:00,49:00:00,A,4")) << s;
                    EXPECT_TRUE(hasRow(s, "L2,49:30:00,49:30:00,D,5")) << s;
                  }},
        // Times a cell gives are held on the whole second a save writes, as the load reads it back:
        // a time taken a later day (L1's B, 08:00:01 after A's 21:00, the stops after it typed on
        // that day) and a departure a code's seconds after its arrival (L2's A).
        ApplyCase{"TimesHeldOnTheWholeSecond",
                  [](std::string& f) {
                    setCells(f, "L1", "A", 1, "21:00:00   ", "");
                    setCells(f, "L1", "B", 1, "08:00:01   ", "");
                    setCells(f, "L1", "C", 1, "32:20:00   ", "");
                    setCells(f, "L1", "A", 2, "32:30:00   ", "");
                    setCells(f, "L1", "D", 1, "32:40:00   ", "");
                    setCells(f, "L2", "A", 1, "08:00:04   ", "TPPD007    ");
                  },
                  [](const std::string& s) {
                    EXPECT_EQ(vmtest::NOTWHOLESECONDS({TRIPBYID("L1"), TRIPBYID("L2")}), "");
                    EXPECT_TRUE(hasRow(s, "L1,32:00:01,32:00:01,B,2")) << s;
                    EXPECT_TRUE(hasRow(s, "L2,08:00:04,08:00:11,A,1")) << s;
                  }},
        ApplyCase{"Update",
                  [](std::string& f) { replaceText(f, ",RETAIN,    1,L2,09:00:00   ,09:20:00   ,   600",
                                                   ",UPDATE,    1,L2,09:05:00   ,09:45:00   ,   300"); },
                  [](const std::string&) {
                    EXPECT_EQ(FREQ[1].FREQ_DELETED, 0);
                    EXPECT_EQ(FREQ[1].start_time, 545.0f);
                    EXPECT_EQ(FREQ[1].end_time, 585.0f);
                    EXPECT_EQ(FREQ[1].FREQ_HDWYMIN, 5.0f);
                    EXPECT_EQ(FREQ[2].FREQ_HDWYMIN, 15.0f);
                  }},
        ApplyCase{"ConvertWithASecondRetainOnTheReference",
                  [](std::string& f) { replaceText(f, ",RETAIN,    1,L2", ",CONVERT,    1,L2"); },
                  [](const std::string& s) {
                    EXPECT_EQ(FREQ[1].FREQ_DELETED, 1);
                    EXPECT_EQ(FREQ[2].FREQ_DELETED, 0);
                    EXPECT_EQ(TRIPS[TRIPBYID("L2")].TRIP_DELETED, 0);  // frequency 2 still runs on it
                    for (const char* id : {"L2-FRQ0001", "L2-FRQ0002"}) {
                      ASSERT_GT(TRIPBYID(id), 2) << id;
                      EXPECT_EQ(TRIPS[TRIPBYID(id)].TRIP_DELETED, 0);
                    }
                    EXPECT_EQ(TRIPBYID("L2-FRQ0003"), 0);  // frequency 2's trips stay implied
                    EXPECT_TRUE(hasRow(s, "L2-FRQ0002,09:40:00,09:40:00,A,4")) << s;
                    EXPECT_TRUE(hasRow(s, "L2,09:30:00,09:30:00,A,4")) << s;
                  }},
        ApplyCase{"NoPickupNoDropOff", [](std::string& f) { setCells(f, "L1", "A", 2, "08:30:00   ", "TPXX000    "); },
                  [](const std::string& s) {
                    const StopTmRec& st = STOPTM[callAt("L1", "A", 2)];
                    EXPECT_EQ(st.pickup_type, 1);
                    EXPECT_EQ(st.drop_off_type, 1);
                    // The flags keep the load's answer; the save writes the columns for the values.
                    EXPECT_EQ(pickupFlagAfterPopIn, 0);
                    EXPECT_EQ(dropOffFlagAfterPopIn, 0);
                    EXPECT_TRUE(hasRow(s, "L1,08:30:00,08:30:00,A,4,1,1")) << s;
                    EXPECT_EQ(STOPTM[callAt("L1", "A")].pickup_type, 0);
                  }},
        ApplyCase{"PreviousTripSelectedAgain", [](std::string& f) { setCells(f, "L1", "B", 1, "08:11:00   ", ""); },
                  [](const std::string&) {
                    ASSERT_GE(TRIPSELPOS, 1);
                    EXPECT_EQ(TRIPSELLISTNO[TRIPSELPOS], TRIPBYID("L2"));
                    ASSERT_GE(TGRPSELPOS, 1);
                    EXPECT_EQ(TGRPSELLISTNO[TGRPSELPOS], TRIPS[TRIPBYID("L2")].TRIP_GROUP);
                    EXPECT_EQ(SELGROUPTRIPNO, TRIPGROUPTRIPNO[TRIPS[TRIPBYID("L2")].TRIP_GROUP]);
                    EXPECT_EQ(STOPTM[callAt("L1", "B")].arrival_time, 491.0f);
                  }},
        ApplyCase{"StopTimeCapacity",
                  [](std::string& f) { replaceText(f, "\"INFO-ONLY\"", "\"ADD\""); },  // a new trip
                  [](const std::string&) {
                    EXPECT_EQ(TRIPBYID("L2-FRQ0001"), 0);
                    EXPECT_EQ(FREQ[1].FREQ_DELETED, 0);
                  },
                  true}),
    [](const ::testing::TestParamInfo<ApplyCase>& i) { return std::string(i.param.name); });

// Times typed into Pop In's cells and frequency rows just after midnight, where the hours, minutes
// and seconds summed in single precision lie a bit off what the saved text reads back as: held as
// a save and a reopen hold them, to the bit. L1 runs A B C D from 00:01, L2 from 09:00 and is the
// reference of one frequency.
TEST_F(LoopFeedTest, PopInTimesAreHeldAsASaveAndReopenHoldThem) {
  loadFeed("trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
           "L1,00:01:00,00:01:00,A,1\nL1,00:02:00,00:02:00,B,2\nL1,00:03:00,00:03:00,C,3\nL1,00:09:00,00:09:00,D,4\n"
           "L2,09:00:00,09:00:00,A,1\nL2,09:10:00,09:10:00,B,2\nL2,09:20:00,09:20:00,C,3\nL2,09:30:00,09:30:00,D,4\n",
           "trip_id,start_time,end_time,headway_secs\nL2,09:00:00,09:20:00,600\n");
  vmtest::SELECTTRIPBYID("L2");
  msg.answers = {MsgAnswer::Yes};  // show the implied trips
  ASSERT_TRUE(RUNCOMMAND(IDC_POPOUT));
  std::string file = dir.read("popout.csv");
  setCells(file, "L1", "B", 1, "00:01:11   ", "");
  setCells(file, "L1", "C", 1, "00:05:59   ", "");
  setCells(file, "L1", "D", 1, "00:07:44   ", "");
  replaceText(file, ",RETAIN,    1,L2,09:00:00   ,09:20:00   ,   600", ",UPDATE,    1,L2,00:04:31   ,00:07:59   ,   600");
  if (HasFatalFailure()) return;
  dir.write("popout.csv", file);
  msg.shown.clear();
  ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
  for (const vmtest::Box& b : msg.shown) ADD_FAILURE() << b.caption << ": " << b.text;
  ASSERT_EQ(TIMESECONDS(STOPTM[callAt("L1", "C")].arrival_time), 5 * 60 + 59);
  ASSERT_EQ(TIMESECONDS(FREQ[1].start_time), 4 * 60 + 31);
  const auto memory = vmtest::HELDTIMES({"L1", "L2"});
  vmtest::SAVEANDREOPEN(dir, msg);
  EXPECT_EQ(vmtest::HELDTIMES({"L1", "L2"}), memory);
}

}  // namespace

namespace {

// Pop In's next-day rule and order check down a column: a changed time 12 hours or more before the
// arrival above it is the next day; any other time that runs the trip backwards where it did not
// is an error, and no untouched time below a changed one moves. Trips L1 (A 24:00, B 24:10, C 24:05 kept earlier than B, D 24:30)
// and L2 (A 09:00 to 09:05, B 09:10, C 09:20, D 09:30), one trip group.
struct DayCase {
  const char* name;
  std::function<void(std::string&)> edit;
  std::vector<std::string> errors;         // the review's errors; none: the file is applied
  std::vector<std::string> laterDays;      // the report's lines for times taken as a later day
  std::vector<std::string> rows;           // rows of the saved stop_times.txt
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class PopInDayRuleTest : public LoopFeedTest, public ::testing::WithParamInterface<DayCase> {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    loadFeed("trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
             "L1,24:00:00,24:00:00,A,1\nL1,24:10:00,24:10:00,B,2\nL1,24:05:00,24:05:00,C,3\n"
             "L1,24:30:00,24:30:00,D,4\nL2,09:00:00,09:05:00,A,1\nL2,09:10:00,09:10:00,B,2\n"
             "L2,09:20:00,09:20:00,C,3\nL2,09:30:00,09:30:00,D,4\n");
  }
  std::string savedStopTimes() {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    return dir.read("stop_times.txt");
  }
};

// The lines of `text` that begin with `start`, line ends left off.
std::vector<std::string> linesFrom(const std::string& text, const std::string& start) {
  std::vector<std::string> v;
  for (std::size_t p; (p = lineAt(text, start, static_cast<int>(v.size()) + 1)) != std::string::npos;)
    v.push_back(text.substr(p, text.find("\r\n", p) - p));
  return v;
}

TEST_P(PopInDayRuleTest, TakesATimeALaterDayOnlyBeforeTheArrivalAbove) {
  const DayCase& c = GetParam();
  const std::string plain = savedStopTimes();
  vmtest::SELECTTRIPBYID("L2");
  msg.shown.clear();
  ASSERT_TRUE(RUNCOMMAND(IDC_POPOUT));
  std::string file = dir.read("popout.csv");
  c.edit(file);
  if (HasFatalFailure()) return;
  dir.write("popout.csv", file);
  msg.answers = {MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
  FLUSHUNITS();
  const std::string report = dir.read("report.prn");
  if (!c.errors.empty()) {
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "ERROR");
    const std::size_t summary = report.rfind("Pop Out error summary\r\n");
    ASSERT_NE(summary, std::string::npos) << report;
    std::string listed;
    for (const std::string& e : c.errors) listed += e + "\r\n";
    EXPECT_EQ(report.substr(summary + 23), listed);
    EXPECT_EQ(UNSAVEDEDITS, 0);
    EXPECT_EQ(savedStopTimes(), plain);
    return;
  }
  for (const vmtest::Box& b : msg.shown) ADD_FAILURE() << b.caption << ": " << b.text;
  EXPECT_EQ(linesFrom(report, "Time taken as a later day: "), c.laterDays) << report;
  const std::string saved = savedStopTimes();
  for (const std::string& row : c.rows) EXPECT_TRUE(hasRow(saved, row)) << row << "\n" << saved;
  // What Pop In stored is what the saved file holds: a rebuild of the trip moves nothing more.
  EXPECT_EQ(saved, [&] {
    STOPTMINDEX();
    return savedStopTimes();
  }());
}

const char* const DWELL = "ERROR, time coded for a stop falls within the dwell of the stop before it (from its arrival "
                          "to its departure): ";
const char* const BACKWARDS = "ERROR, time coded for a stop leaves the trip running backwards further than before: ";

INSTANTIATE_TEST_SUITE_P(
    Cells, PopInDayRuleTest,
    ::testing::Values(
        // The report's case: 09:03 lies between A's arrival and departure, a slip, not the next day.
        DayCase{"InsideTheDwellAbove", [](std::string& f) { setCells(f, "L2", "B", 1, "09:03:00", std::nullopt); },
                {std::string(DWELL) + "trip L2 stop B 09:03:00"}, {}, {}},
        DayCase{"AtTheDepartureAbove", [](std::string& f) { setCells(f, "L2", "B", 1, "09:05:00", std::nullopt); },
                {}, {},
                {"L2,09:00:00,09:05:00,A,1", "L2,09:05:00,09:05:00,B,2", "L2,09:20:00,09:20:00,C,3",
                 "L2,09:30:00,09:30:00,D,4"}},
        // Five minutes before A's arrival is no trip over midnight: the trip runs backwards there.
        DayCase{"BeforeTheArrivalAbove", [](std::string& f) { setCells(f, "L2", "B", 1, "08:55:00", std::nullopt); },
                {std::string(BACKWARDS) + "trip L2 stop A 09:05:00, then stop B 08:55:00"}, {}, {}},
        // A dwell coded longer at A reaches past B's time, which the file still shows as it was.
        DayCase{"ALongerDwellAboveReachesTheTime",
                [](std::string& f) { setCells(f, "L2", "A", 1, "09:00:00", "TPPD900"); },
                {std::string(DWELL) + "trip L2 stop B 09:10:00"}, {}, {}},
        // Taken as the next day, 00:01 lands inside A's dwell from 23:58 to 24:03; C, left at 09:20,
        // then comes after A and does not move.
        DayCase{"ALaterDayInsideTheDwellAbove",
                [](std::string& f) {
                  setCells(f, "L2", "A", 1, "23:58:00", std::nullopt);
                  setCells(f, "L2", "B", 1, "00:01:00", std::nullopt);
                },
                {std::string(DWELL) + "trip L2 stop B 00:01:00",
                 std::string(BACKWARDS) + "trip L2 stop A 24:03:00, then stop C 09:20:00"},
                {}, {}},
        // A time typed past 24:00 is stored as typed and not listed; the ones moved after it are.
        DayCase{"TypedPastMidnight",
                [](std::string& f) {
                  setCells(f, "L2", "A", 1, "23:50:00", std::nullopt);
                  setCells(f, "L2", "B", 1, "24:10:00", std::nullopt);
                  setCells(f, "L2", "C", 1, "00:20:00", std::nullopt);
                  setCells(f, "L2", "D", 1, "0:30", std::nullopt);
                },
                {},
                {"Time taken as a later day: trip L2 stop C stored as 24:20:00",
                 "Time taken as a later day: trip L2 stop D stored as 24:30:00"},
                {"L2,23:50:00,23:55:00,A,1", "L2,24:10:00,24:10:00,B,2", "L2,24:20:00,24:20:00,C,3",
                 "L2,24:30:00,24:30:00,D,4"}},
        // A cell whose stop time is dropped stores no time: it is in no one's dwell.
        DayCase{"DroppedInsideTheDwellAbove",
                [](std::string& f) { setCells(f, "L2", "B", 1, "09:03:00", "XXXXXXX"); },
                {}, {},
                {"L2,09:00:00,09:05:00,A,1", "L2,09:20:00,09:20:00,C,2", "L2,09:30:00,09:30:00,D,3"}},
        // WRAP: 00:06 after B's 24:10 a day on, 24:06, would still come before B: a cell is taken
        // a day later at most once, only where that puts it in order, as the dialog takes it, so
        // it stays 00:06 (not 48:06), and then runs the trip backwards from B by a day, further
        // than C's 24:05 did: the review sends it back.
        DayCase{"ADayOnStillBeforeTheArrivalAbove",
                [](std::string& f) { setCells(f, "L1", "C", 1, "00:06:00", std::nullopt); },
                {std::string(BACKWARDS) + "trip L1 stop B 24:10:00, then stop C 00:06:00"}, {}, {}},
        // LATE: A retimed to 24:30 and B typed 00:20 (24:20 a day on): on its day, not 48:20, and
        // so before A.
        DayCase{"TypedOnTheDayAfterALateTime",
                [](std::string& f) {
                  setCells(f, "L1", "A", 1, "24:30:00", std::nullopt);
                  setCells(f, "L1", "B", 1, "00:20:00", std::nullopt);
                },
                {std::string(BACKWARDS) + "trip L1 stop A 24:30:00, then stop B 00:20:00"}, {}, {}},
        // The report's typo: 60:10 for B's 09:10 above times left as they were (09:20, which the next
        // day does not take past it): named once, the rows below go on from C.
        DayCase{"ATypoRunsTheTripBackwards", [](std::string& f) { setCells(f, "L2", "B", 1, "60:10", std::nullopt); },
                {std::string(BACKWARDS) + "trip L2 stop B 60:10:00, then stop C 09:20:00"}, {}, {}},
        // C kept earlier than B, retimed still earlier than B but closer, or recoded alone: the trip
        // runs backwards there no further than it did, and the file is applied.
        DayCase{"ABackwardStepNoLongerThanItWas",
                [](std::string& f) {
                  setCells(f, "L1", "C", 1, "24:07:00", std::nullopt);
                  setCells(f, "L2", "D", 1, "09:30:00", "TPPU000");
                },
                {}, {},
                {"L1,24:00:00,24:00:00,A,1,0", "L1,24:10:00,24:10:00,B,2,0", "L1,24:07:00,24:07:00,C,3,0",
                 "L1,24:30:00,24:30:00,D,4,0", "L2,09:30:00,09:30:00,D,4,1"}},
        // Past a second midnight a time typed on the first day after runs the trip backwards: B
        // 04:00 a day on (28:00), then C 20:30, under 12 hours before B, stays on its day.
        DayCase{"ASecondMidnightTypedOnTheFirstDay",
                [](std::string& f) {
                  setCells(f, "L2", "A", 1, "20:00:00", std::nullopt);
                  setCells(f, "L2", "B", 1, "04:00:00", std::nullopt);
                  setCells(f, "L2", "C", 1, "20:30:00", std::nullopt);
                  setCells(f, "L2", "D", 1, "01:00:00", std::nullopt);
                },
                {std::string(BACKWARDS) + "trip L2 stop B 28:00:00, then stop C 20:30:00"}, {}, {}},
        // B taken a day later to 47:55:05; C typed 47:55:05 is at B's time to the second and is
        // stored as typed (a float comparison took it another day, past 60 hours).
        DayCase{"AtTheSecondOfATimeTakenALaterDay",
                [](std::string& f) {
                  setCells(f, "L2", "A", 1, "35:58:00", std::nullopt);
                  setCells(f, "L2", "B", 1, "23:55:05", std::nullopt);
                  setCells(f, "L2", "C", 1, "47:55:05", std::nullopt);
                  setCells(f, "L2", "D", 1, "47:58:00", std::nullopt);
                },
                {}, {"Time taken as a later day: trip L2 stop B stored as 47:55:05"},
                {"L2,35:58:00,36:03:00,A,1", "L2,47:55:05,47:55:05,B,2", "L2,47:55:05,47:55:05,C,3",
                 "L2,47:58:00,47:58:00,D,4"}},
        // B taken a later day leaves the times below it where they stand: C and D, left as they
        // were, then come before B, and the review says so.
        DayCase{"UntouchedTimesBelowALaterDayStay",
                [](std::string& f) {
                  setCells(f, "L2", "A", 1, "23:50:00", std::nullopt);
                  setCells(f, "L2", "B", 1, "00:10:00", std::nullopt);
                },
                {std::string(BACKWARDS) + "trip L2 stop B 24:10:00, then stop C 09:20:00"}, {}, {}},
        // 11 minutes before A is no trip over midnight; C kept 24:05 then runs on from B.
        DayCase{"ElevenMinutesBeforeTheArrivalAbove",
                [](std::string& f) { setCells(f, "L1", "B", 1, "23:49:00", std::nullopt); },
                {std::string(BACKWARDS) + "trip L1 stop A 24:00:00, then stop B 23:49:00"}, {}, {}},
        // Each step back is named, the cells below going on from the one named: B before A, and D
        // left at 09:30 under C typed 09:40.
        DayCase{"EachStepBackNamed",
                [](std::string& f) {
                  setCells(f, "L2", "B", 1, "08:55:00", std::nullopt);
                  setCells(f, "L2", "C", 1, "09:40:00", std::nullopt);
                },
                {std::string(BACKWARDS) + "trip L2 stop A 09:05:00, then stop B 08:55:00",
                 std::string(BACKWARDS) + "trip L2 stop C 09:40:00, then stop D 09:30:00"},
                {}, {}},
        // A retime at A leaves L1's C, kept earlier than B, where it stands with the rest of the trip.
        DayCase{"KeptEarlierBelowAnEdit", [](std::string& f) { setCells(f, "L1", "A", 1, "23:59:00", std::nullopt); },
                {}, {},
                {"L1,23:59:00,23:59:00,A,1", "L1,24:10:00,24:10:00,B,2", "L1,24:05:00,24:05:00,C,3",
                 "L1,24:30:00,24:30:00,D,4"}}),
    [](const ::testing::TestParamInfo<DayCase>& i) { return std::string(i.param.name); });

}  // namespace
