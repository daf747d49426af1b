// Pop In: the exchange file read back, reviewed and applied; an untouched round trip changes nothing.
#include "ui/controlbar/popin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/units.h"
#include "feed/fields.h"
#include "index/keys.h"
#include "load/loader.h"
#include "save/savegtfs.h"
#include "support/spreadsheet.h"
#include "ui/editor_fixture.h"
#include "ui/popout_fixture.h"

using namespace vm;

namespace {

// Every record of the trip, stop-time and frequency tables as bytes, the Pop Out mark left out.
struct Snapshot {
  std::vector<TripRec> trips;
  std::vector<StopTmRec> stoptm;
  std::vector<FreqRec> freq;
  std::int32_t hasPickup = 0, hasDropOff = 0;
  static Snapshot take() {
    Snapshot s;
    for (RECNO t = 1; t <= NTRIPS; ++t) {
      s.trips.push_back(TRIPS[t]);
      s.trips.back().TRIP_POPOUT = 0;
    }
    for (RECNO m = 1; m <= NSTOPTM; ++m) s.stoptm.push_back(STOPTM[m]);
    for (RECNO f = 1; f <= NFREQ; ++f) s.freq.push_back(FREQ[f]);
    s.hasPickup = HAS_PICKUP_TYPE;
    s.hasDropOff = HAS_DROP_OFF_TYPE;
    return s;
  }
  template <class T>
  static std::vector<std::size_t> differing(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<std::size_t> d;
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k)
      if (k >= a.size() || k >= b.size() || std::memcmp(&a[k], &b[k], sizeof(T)) != 0) d.push_back(k + 1);
    return d;
  }
  void expectSame(const Snapshot& o) const {
    EXPECT_EQ(differing(trips, o.trips), std::vector<std::size_t>{}) << "trip records";
    EXPECT_EQ(differing(stoptm, o.stoptm), std::vector<std::size_t>{}) << "stop-time records";
    EXPECT_EQ(differing(freq, o.freq), std::vector<std::size_t>{}) << "frequency records";
    EXPECT_EQ(hasPickup, o.hasPickup);
    EXPECT_EQ(hasDropOff, o.hasDropOff);
  }
};

// The line of the file (from 1) that begins with `start`, as a message names it (0: none does).
std::string lineOf(const std::string& file, const std::string& start, int below = 0) {
  const std::size_t p = file.find("\n" + start);
  if (p == std::string::npos) return "0";
  return std::to_string(std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(p), '\n') + 2 + below);
}

class PopInTest : public vmtest::PopOutTest {
 protected:
  RECNO t1 = 0, t2 = 0, t3 = 0;
  void SetUp() override {
    PopOutTest::SetUp();
    REPORTFILENAME = dir.file("report.prn");
    ASSERT_TRUE(OPENUNIT(UNIT_REPORT, REPORTFILENAME.view(), "wb"));
  }
  void TearDown() override {
    CLOSEALLUNITS();
    PopOutTest::TearDown();
  }
  // Three loop trips: T1 with every stop code, T2 after midnight, T3 the reference of a
  // frequency record giving two implied trips; and a trip of another route.
  void feed() {
    t2 = loopTrip("T2", 1500);
    t1 = loopTrip("T1", 360);
    t3 = loopTrip("T3", 420);
    STOPTM[5].departure_time = 361.5f;  // a 90 s dwell
    STOPTM[6].pickup_type = 1;
    STOPTM[7].STOPTM_TIMED = 0;
    STOPTM[8].pickup_type = STOPTM[8].drop_off_type = 1;
    STOPTM[2].drop_off_type = 1;
    STOPTM[3].departure_time = 1520 + 1000.0f / 60;  // a dwell beyond what a code holds
    STOPTM[4].pickup_type = 2;
    STOPTM[4].drop_off_type = 3;
    STOPTM[9].arrival_time = 420.0f + 7.0f / 60;  // seconds that a minute text cannot hold
    STOPTM[9].departure_time = 420.0f + 7.0f / 60;
    HAS_PICKUP_TYPE = HAS_DROP_OFF_TYPE = 1;
    FREQ[++NFREQ] = FreqRec{t3, 420, 422, 1.0f, 0, 0};
    addTrip("OTHER1", addRoute("R2"), wk);
    INDEXSTOP();
    INDEXTRIP();
    select();
  }
  std::string report() {
    FLUSHUNITS();
    return dir.read("report.prn");
  }
  void popIn() { EXPECT_TRUE(RUNCOMMAND(IDC_POPIN)); }
  static void replace(std::string& s, const std::string& from, const std::string& to) {
    std::size_t p = s.find(from);
    ASSERT_NE(p, std::string::npos) << from;
    s.replace(p, from.size(), to);
  }
};

TEST_F(PopInTest, AnUntouchedRoundTripChangesNothing) {
  feed();
  Snapshot before = Snapshot::take();
  msg.answers = {MsgAnswer::Yes};
  std::string file = popOut();
  ASSERT_NE(file.find("T3-FRQ0002"), std::string::npos);
  popIn();
  ASSERT_EQ(msg.shown.size(), 1u) << msg.shown.back().text;  // the frequency question only
  Snapshot::take().expectSame(before);
  EXPECT_EQ(UNSAVEDEDITS, 1);
  EXPECT_NE(report().find("Pop Out summary"), std::string::npos);
  // And once more without the implied trips.
  msg.answers = {MsgAnswer::No};
  popOut();
  popIn();
  Snapshot::take().expectSame(before);
}

TEST_F(PopInTest, RetimeAddDeleteAndConvert) {
  feed();
  msg.answers = {MsgAnswer::Yes};
  std::string file = popOut();
  // Columns: T1, T3, T3-FRQ0001, T3-FRQ0002, T2. T1 is retimed at B, T2 deleted, a new trip added
  // that skips C, and the frequency record converted.
  replace(file, "06:10:00   ,TPDO000", "06:12:30   ,TPDO000");
  replace(file, "\"INFO-ONLY\",,\"RETAIN\"", "\"INFO-ONLY\",,\"DELETE\"");
  replace(file, ",RETAIN,    1,T3", ",CONVERT,    1,T3");
  auto addCell = [&](const std::string& rowStart, const std::string& cells, std::size_t from = 0) {
    std::size_t p = file.find(rowStart, from);
    ASSERT_NE(p, std::string::npos) << rowStart;
    p = file.find("\r\n", p);
    file.insert(p, cells);
  };
  addCell("\"Trip_ID-->\"", ",,\"NEW 1\"");
  addCell("\"Action-->\"", ",,\"ADD\"");
  addCell("\"FREQUENCY_#-->\"", ",,N/A");
  addCell("\"FREQUENCY_TYPE-->\"", ",,\"N/A\"");
  addCell("\"Service_ID-->\"", ",,\"WK, \"\"weekday\"\"\"");
  addCell("\"Stop_ID\"", ",\"ArTime\",\"Code\"");
  addCell("\"Stop>A\"", ",9:00,TPPU030");
  addCell("\"Stop>B\"", ",9:10,");
  addCell("\"Stop>C\"", ",9:20,XXXXXXX");
  addCell("\"Stop>A\"", ",,ETXX000", file.find("\"Stop>C\""));
  dir.write("popout.csv", file);
  const RECNO stopTimes = NSTOPTM;
  popIn();
  ASSERT_EQ(msg.shown.size(), 1u) << msg.shown.back().text;
  EXPECT_EQ(STOPTM[6].arrival_time, 372.5f);
  EXPECT_EQ(STOPTM[6].pickup_type, 1);
  EXPECT_EQ(TRIPS[t2].TRIP_DELETED, 1);
  EXPECT_EQ(FREQ[1].FREQ_DELETED, 1);
  EXPECT_EQ(TRIPS[t3].TRIP_DELETED, 1);
  for (const char* id : {"T3-FRQ0001", "T3-FRQ0002", "NEW 1"}) {
    RECNO t = TRIPBYID(id);
    ASSERT_GT(t, 4) << id;
    EXPECT_EQ(TRIPS[t].TRIP_ROUTENO, route);
    EXPECT_EQ(TRIPS[t].TRIP_SERVICENO, wk);
    EXPECT_EQ(TRIPS[t].TRIP_DELETED, 0);
    EXPECT_EQ(TRIPS[t].direction_id, -1) << id;  // the feed has no direction_id column to fill
  }
  RECNO n = TRIPBYID("NEW 1");
  RECNO m = FINDSTOPTM(n, 1);
  ASSERT_GT(m, stopTimes);
  EXPECT_EQ(STOPTM[m].STOPTM_STOPNO, a);
  EXPECT_EQ(STOPTM[m].arrival_time, 540.0f);
  EXPECT_EQ(STOPTM[m].departure_time, 540.5f);
  EXPECT_EQ(STOPTM[m].drop_off_type, 1);
  EXPECT_EQ(STOPTM[FINDSTOPTM(n, 2)].STOPTM_STOPNO, b);
  RECNO last = FINDSTOPTM(n, 3);
  ASSERT_GT(last, 0);
  EXPECT_EQ(STOPTM[last].STOPTM_STOPNO, a);
  EXPECT_EQ(STOPTM[last].STOPTM_TIMED, 0);
  EXPECT_EQ(STOPTM[last].pickup_type, 1);
  EXPECT_EQ(FINDSTOPTM(n, 4), 0);
  RECNO implied = TRIPBYID("T3-FRQ0002");
  EXPECT_EQ(STOPTM[FINDSTOPTM(implied, 1)].arrival_time, 421.0f);  // its own start, to the second
  // A new trip's stop times are numbered 1..n for the saver.
  EXPECT_EQ(STOPTM[last].STOPTM_LOADSEQ, 3);
}

TEST_F(PopInTest, ReviewErrorsChangeNothing) {
  feed();
  msg.answers = {MsgAnswer::Yes};
  const std::string good = popOut();
  const Snapshot before = Snapshot::take();
  const std::string frequencyRow = lineOf(good, ",RETAIN,    1,T3");
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> errors;
  } cases[] = {
      {"\"Route_ID-->\",,,\"R,1\"", "\"Route_ID-->\",,,R9",
       {"ERROR, route in pop out file does not exist in route database: R9"}},
      {",RETAIN,    1,", ",RETAIN,abc,", {"ERROR, non-numeric frequency number in frequency action record: abc"}},
      {",RETAIN,    1,", ",RETAIN,   99,",
       {"ERROR, frequency action frequency number less than zero or greater than the number of existing frequency "
        "records      99"}},
      {",T3,07:00:00   ,", ",T9,07:00:00   ,", {"ERROR, trip_id in frequency action record not in database T9"}},
      {",RETAIN,    1,T3,07:00:00   ,", ",UPDATE,    1,T3,,",
       {"ERROR, unrecognizable time coded for a frequency action record in line " + lineOf(good, ",RETAIN,    1,") +
        " of the Pop Out file, column E: times are H:MM:SS, HH:MM:SS, H:MM or HH:MM"}},
      {",07:02:00   ,    60", ",07:02:00   ,     0",
       {"ERROR, non-numeric headway_sec value or less than 1 or greater than 86,400 seconds 0"}},
      {"\"Action-->\",,\"RETAIN\"", "\"Action-->\",,\"ADDX\"",
       {"ERROR, action not valid (RETAIN, DELETE, ADD, or INFO-ONLY): ADDX"}},
      {"\"Action-->\",,\"RETAIN\"", "\"Action-->\",,\"ADD\"", {"ERROR, trip coded as ADD already exists: T1"}},
      {"\"Trip_ID-->\",,\"T1\"", "\"Trip_ID-->\",,\"T9\"",
       {"ERROR, trip not found and action not coded as ADD: T9 trip no=     0"}},
      {"\"Trip_ID-->\",,\"T1\"", "\"Trip_ID-->\",,\"OTHER1\"",
       {"ERROR, trip already exists but is assigned to another route: OTHER1"}},
      {",,\"T2\"", ",,\"T1\"", {"ERROR, trip_id appears in more than one column: T1"}},
      {"\"Service_ID-->\",,\"WK, \"\"weekday\"\"\"", "\"Service_ID-->\",,\"WK\"",
       {"ERROR, service_id not defined in calendar or calendar_dates file WK"}},
      {"\"Stop>B\"", "\"Stop>Q\"", {"ERROR, stop_id in stop line       2 not defined in stops file: Q"}},
      {"06:10:00   ", "06:75:00   ",
       {"ERROR, unrecognizable time coded for a stop 06:75:00 in line " + lineOf(good, "\"Stop>B\"") +
        " of the Pop Out file, column C: times are H:MM:SS, HH:MM:SS, H:MM or HH:MM"}},
      {"TPPD090", "QQZZ-01",
       {"ERROR, unrecognizable timepoint type (TP or ET) in first characters 1-2 of stop code: QQZZ-01",
        "ERROR, unrecognizable pickup/dropoff type (PD, PU, DO, or XX) in characters 3-4 of stop code: QQZZ-01",
        "ERROR, unrecognizable departure later code (000-999) in characters 5-7 of stop code: QQZZ-01"}},
      {"TPPD090", "tppd090",
       {"ERROR, unrecognizable timepoint type (TP or ET) in first characters 1-2 of stop code: tppd090",
        "ERROR, unrecognizable pickup/dropoff type (PD, PU, DO, or XX) in characters 3-4 of stop code: tppd090"}},
      // A code, an action and a frequency action are read whole.
      {"TPPD090", "TPPD1200",
       {"ERROR, stop code is not seven characters TTss999, XXXXXXX or blank: trip T1 stop A TPPD1200"}},
      {"TPPD090", "TPPD 90",
       {"ERROR, unrecognizable departure later code (000-999) in characters 5-7 of stop code: TPPD 90"}},
      {"\"Action-->\",,\"RETAIN\"", "\"Action-->\",,\"DELETED?\"",
       {"ERROR, action not valid (RETAIN, DELETE, ADD, or INFO-ONLY): DELETED?"}},
      {"\"INFO-ONLY\",,\"INFO-ONLY\"", "\"INFO-ONLY\",,\"INFO-OUT\"",
       {"ERROR, action not valid (RETAIN, DELETE, ADD, or INFO-ONLY): INFO-OUT"}},
      {",RETAIN,    1,T3", ",RETAINED,    1,T3",
       {"ERROR, frequency action not valid (RETAIN, DELETE, CONVERT, or UPDATE) in line " + frequencyRow + ": RETAINED"}},
      {",RETAIN,    1,T3", ",DELET,    1,T3",
       {"ERROR, frequency action not valid (RETAIN, DELETE, CONVERT, or UPDATE) in line " + frequencyRow + ": DELET"}},
      // Five minutes before the stop above is no trip over midnight (T3's C under B's 07:10).
      {"07:20:00   ,           ,07:19:53", "07:05:00   ,           ,07:19:53",
       {"ERROR, time coded for a stop leaves the trip running backwards further than before: trip T3 stop B 07:10:00, "
        "then stop C 07:05:00"}},
      // A blank trip_id does not end the trip columns: its column still holding an action is refused.
      {"\"Trip_ID-->\",,\"T1\"", "\"Trip_ID-->\",,",
       {"ERROR, trip column without a trip_id holds a value (type its trip_id, or empty both its columns to leave it "
        "out): column C, Action--> row: RETAIN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string file = good;
    replace(file, c.from, c.to);
    dir.write("popout.csv", file);
    msg.shown.clear();
    shell.editorShown.clear();
    msg.answers = {MsgAnswer::OK};
    popIn();
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "ERROR");
    EXPECT_EQ(msg.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(msg.shown[0].text, fmt::I(static_cast<std::int64_t>(c.errors.size()), 6) +
                                     " errors found in pop in file.  Report file will open and errors are shown "
                                     "at end. Please correct pop out file and try to pop in again.");
    std::string r = report();
    std::size_t summary = r.rfind("Pop Out error summary\r\n");
    ASSERT_NE(summary, std::string::npos);
    std::string listed;
    for (const std::string& e : c.errors) listed += e + "\r\n";
    EXPECT_EQ(r.substr(summary + 23), listed);
    EXPECT_EQ(shell.editorShown, std::vector<std::string>{REPORTFILENAME.str()});
    Snapshot::take().expectSame(before);
  }
}

TEST_F(PopInTest, FatalConditions) {
  feed();
  msg.answers = {MsgAnswer::Yes};  // show the frequencies
  const std::string good = popOut();
  const std::string sheet = vmtest::ASASPREADSHEETSAVES(good);
  // The lines of A's row in the spreadsheet's file and of the frequency row, and the lines after them.
  const std::string stopA = lineOf(sheet, "Stop>A,"), stopB = lineOf(sheet, "Stop>A,", 1);
  const std::string action = lineOf(good, ",RETAIN,    1,T3"), after = lineOf(good, ",RETAIN,    1,T3", 1);
  struct Case {
    const char* from;  // nullptr: the whole file is `to`
    const char* to;
    std::string message;
    bool sheet = false;  // the file as a spreadsheet saves it, `from` and `also` replaced in it
    std::pair<const char*, const char*> also = {};
  } cases[] = {
      {nullptr, "", "Error: Premature end of file prior to route identification. Correct Pop Out file or "
                    "re-generate using Pop Out"},
      {nullptr, "\"Route_ID-->\",,,\"R,1\"\r\n",
       "Error: Trip_ID row does not exist. Correct Pop Out file or re-generate using Pop Out."},
      {"\"Trip_ID-->\"", "\"Trips\"", "Error: Trip_ID row does not exist. Correct Pop Out file or re-generate using Pop Out."},
      // The route name lost its closing quote and the Trip_ID row's quotes would close it, with text
      // after the quote (a comma in a trip_id ends it): the message names the line where it began.
      {nullptr, "\"Route_ID-->\",,,\"R1\",,\"1--Main\r\n\"Trip_ID-->\",,\"T1, x\"\r\n",
       "Error: A quote opened in line 1 of the Pop Out file is not closed on its line: line 2 of the file closes it with "
       "text after the quote. Correct Pop Out file or re-generate using Pop Out."},
      // A quote typed before T1's time at A whose closing quote is lost, and a stray quote ending B's
      // row: a spreadsheet's file holds no quote between them, so the quote at B's end closes the cell
      // and the bytes are well-formed. Read on, B's row would be gone from every trip, A from all but
      // T1, and T1's dwell at A lost. A time cell never holds a line break: nothing is applied.
      {"Stop>A,\"First, \"\"Stop\"\"\",06:00:00,", "Stop>A,\"First, \"\"Stop\"\"\",\"06:00:00,",
       "Error: A quote opened in line " + stopA + " of the Pop Out file is not closed on its line: its time cell runs to "
       "line " + stopB + ". Correct Pop Out file or re-generate using Pop Out.",
       true, {",TPPU000\r\n", ",TPPU000\"\r\n"}},
      // ...and a stop code cell, and a frequency row's time cell closed by the quote of the row after it.
      {"Stop>A,\"First, \"\"Stop\"\"\",06:00:00,TPPD090,", "Stop>A,\"First, \"\"Stop\"\"\",06:00:00,\"TPPD090,",
       "Error: A quote opened in line " + stopA + " of the Pop Out file is not closed on its line: its stop code cell runs "
       "to line " + stopB + ". Correct Pop Out file or re-generate using Pop Out.",
       true, {",TPPU000\r\n", ",TPPU000\"\r\n"}},
      {"07:00:00   ,07:02:00   ,    60\r\n,\"      \"", "\"07:00:00   ,07:02:00   ,    60\r\n,\"",
       "Error: A quote opened in line " + action + " of the Pop Out file is not closed on its line: its time cell runs to "
       "line " + after + ". Correct Pop Out file or re-generate using Pop Out."},
      {"\"Action-->\"", "\"Act\"", "Error: Action row does not exist. Correct Pop Out file or re-generate using Pop Out."},
      {"\"Stop_ID\"", "\"Stops\"", "Error: STOP_ID row does not exist. Correct Pop Out file or re-generate using Pop Out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string file = c.from ? (c.sheet ? sheet : good) : c.to;
    if (c.from) replace(file, c.from, c.to);
    if (c.also.first) replace(file, c.also.first, c.also.second);
    dir.write("popout.csv", file);
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    if (std::string(c.to) == "\"Stops\"") msg.answers.push_back(MsgAnswer::OK);  // the heading row's warning first
    popIn();
    ASSERT_FALSE(msg.shown.empty());
    EXPECT_EQ(msg.shown.back().text, c.message);
    EXPECT_EQ(msg.shown.back().caption, "Error");
    EXPECT_EQ(UNSAVEDEDITS, 0);
  }
  EXPECT_EQ(msg.shown.front().caption, "TEMPORARY");  // the heading row's own warning first
  std::filesystem::remove(dir.file("popout.csv"));
  msg.answers = {MsgAnswer::OK};
  popIn();
  EXPECT_EQ(msg.shown.back().text, "Error: Could not open Pop Out file for reading: " + dir.path() +
                                       "/popout.csv Make sure that the file&directory exists and the file is not "
                                       "open in another program.");
}

// A cell holds a line break only where Pop Out wrote a value of the feed that holds one (a stop
// name, say). Any other that does has lost its closing quote, and a later quote closed it at a
// comma, a line end or the file's end, taking in the rows between: read on, their stops would go
// from every trip (or a frequency row's DELETE would be dropped) and the cell's first characters
// would still pass. Pop In ends naming the lines of the cell, and applies nothing.
TEST_F(PopInTest, ACellOverALineBreakEndsPopIn) {
  feed();
  FREQ[++NFREQ] = FreqRec{t3, 480, 482, 1.0f, 0, 0};
  INDEXTRIP();
  const Snapshot before = Snapshot::take();
  msg.answers = {MsgAnswer::Yes};
  const std::string sheet = vmtest::ASASPREADSHEETSAVES(popOut());
  const std::string stopB = lineOf(sheet, "Stop>B,"), stopC = lineOf(sheet, "Stop>C,"),
                    heading = lineOf(sheet, "Stop_ID,"), stopA = lineOf(sheet, "Stop>A,"),
                    frequency = lineOf(sheet, ",RETAIN,1,"), last = std::to_string(std::count(sheet.begin(), sheet.end(), '\n'));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;  // each replaces the first text that starts with its own
    std::string cell, from, to;
    bool endsInTheQuote = false;  // the file's last line end replaced by a quote
  } cases[] = {
      {"B's name opened, C's name ending in a stray quote",
       {{"Stop>B,Second,", "Stop>B,\"Second,"}, {"Stop>C,Third,", "Stop>C,Third\","}}, "stop name cell", stopB, stopC},
      {"B's name opened, C's last code cell ending in a quote at the line end",
       {{"Stop>B,Second,", "Stop>B,\"Second,"}, {"25:20:00,\r\n", "25:20:00,TPPD000\"\r\n"}}, "stop name cell", stopB,
       stopC},
      {"C's name opened, closed by the file's last byte",
       {{"Stop>C,Third,", "Stop>C,\"Third,"}, {"Stop>A,\"First, \"\"Stop\"\"\",06:30:00", "Stop>A,First Stop,06:30:00"}},
       "stop name cell", stopC, last, true},
      {"the heading's Stop_Name opened, closed by A's name",
       {{"Stop_ID,Stop_Name,", "Stop_ID,\"Stop_Name,"}, {"Stop>A,\"First, \"\"Stop\"\"\",", "Stop>A,First Stop\","}},
       "cell in column B", heading, stopA},
      {"a frequency row's action opened, closed by the next row's DELETE\"",
       {{",RETAIN,1,", ",\"RETAIN,1,"}, {",RETAIN,2,", ",DELETE\",2,"}}, "action cell", frequency,
       std::to_string(std::stoi(frequency) + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = sheet;
    for (const auto& [from, to] : c.edits) replace(file, from, to);
    if (c.endsInTheQuote) file.replace(file.size() - 2, 2, "\"");
    dir.write("popout.csv", file);
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    popIn();
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text, "Error: A quote opened in line " + c.from + " of the Pop Out file is not closed on its "
                                 "line: its " + c.cell + " runs to line " + c.to +
                                     ". Correct Pop Out file or re-generate using Pop Out.");
    EXPECT_EQ(UNSAVEDEDITS, 0);
    Snapshot::take().expectSame(before);
  }
}

// A spreadsheet writes a quote only inside a quoted cell: one inside a cell that does not begin
// with a quote is what is left of a cell whose opening quote was lost. B's two-line name split so
// makes a short stop row, read as B served by no trip, and a row that Pop In skips: B would go from
// every trip with its times and codes, unsaid. Pop In ends naming the line and the cell, wherever
// the quote stands (a record over two lines too), and applies nothing.
TEST_F(PopInTest, AQuoteInsideACellThatDoesNotBeginWithOneEndsPopIn) {
  feed();
  STOP[b].stop_name = "Stop B\r\n(north)";
  const Snapshot before = Snapshot::take();
  msg.answers = {MsgAnswer::Yes};
  const std::string sheet = vmtest::ASASPREADSHEETSAVES(popOut());
  const std::string north = lineOf(sheet, "Stop>B,", 1);
  struct Case {
    const char* what;
    std::string from, to, line, cell;
  } cases[] = {
      {"B's two-line name without its opening quote", "Stop>B,\"Stop B\n(north)\",", "Stop>B,Stop B\n(north)\",", north,
       "cell in column A"},
      {"a quote after a stop code on the second line of B's row", "(north)\",06:10:00,TPDO000,",
       "(north)\",06:10:00,TPDO000\",", north, "stop code cell"},
      {"a quote inside the title", "Velomark PopOut File", "Velomark \"PopOut\" File", "1", "cell in column A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = sheet;
    replace(file, c.from, c.to);
    dir.write("popout.csv", file);
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    popIn();
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text, "Error: A quote in line " + c.line + " of the Pop Out file stands inside its " + c.cell +
                                     ", which does not begin with a quote. Correct Pop Out file or re-generate using "
                                     "Pop Out.");
    EXPECT_EQ(msg.shown[0].caption, "Error");
    EXPECT_EQ(UNSAVEDEDITS, 0);
    Snapshot::take().expectSame(before);
  }
}

// Values of the feed that hold a quote, a comma and a line break written CR LF, as a feed's file may
// write it, read back from the file as Pop Out wrote it and as a spreadsheet saves it, which writes
// the line break inside a cell as LF: each is the feed's value apart from its line ends, and an
// untouched round trip changes nothing. Trips added from the implied trips of a trip whose trip_id
// holds a line break take the feed's own bytes.
TEST_F(PopInTest, ValuesOverLineBreaksReadBackAsASpreadsheetSavesThem) {
  feed();
  STOP[b].stop_name = "Stop \"B\",\r\n(north)";
  STOP[c].stop_id = "C\r\n1";
  ROUTES[route].route_id = "R,\r\n1";
  ROUTES[route].route_long_name = "Main \"Street\",\r\nDowntown";
  SERVICE[wk].service_id = "WK, \"week\r\nday\"";
  TRIPS[t3].trip_id = "T\r\n3";
  INDEXSTOP();
  INDEXTRIP();
  select();
  const Snapshot before = Snapshot::take();
  msg.answers = {MsgAnswer::Yes};
  const std::string file = popOut();
  const std::string sheet = vmtest::ASASPREADSHEETSAVES(file);
  ASSERT_NE(sheet.find(",\"Stop \"\"B\"\",\n(north)\","), std::string::npos) << sheet;
  for (const std::string& form : {file, sheet}) {
    SCOPED_TRACE(form == file ? "as written" : "as a spreadsheet saves it");
    dir.write("popout.csv", form);
    msg.shown.clear();
    UNSAVEDEDITS = 0;
    popIn();
    for (const vmtest::Box& box : msg.shown) ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_EQ(UNSAVEDEDITS, 1);
    Snapshot::take().expectSame(before);
  }
  std::string converted = sheet;
  replace(converted, ",RETAIN,1,\"T\n3\",", ",CONVERT,1,\"T\n3\",");
  dir.write("popout.csv", converted);
  msg.shown.clear();
  popIn();
  for (const vmtest::Box& box : msg.shown) ADD_FAILURE() << box.caption << ": " << box.text;
  for (const char* id : {"T\r\n3-FRQ0001", "T\r\n3-FRQ0002"}) EXPECT_GT(TRIPBYID(id), t3) << id;
  EXPECT_EQ(TRIPBYID("T\n3-FRQ0001"), 0);
  EXPECT_EQ(TRIPS[t3].TRIP_DELETED, 1);
}

// A frequency row that Pop Out wrote and the user left as it was is taken as it stands, as a time
// cell left as shown is: its headway of 0 (which the frequency editor accepts) passes, also as a
// spreadsheet rewrites the row's numbers and times, and with UPDATE it stores what the record
// holds. A row the user changed is checked as ever.
TEST_F(PopInTest, AnUntouchedFrequencyRowIsTakenAsItStands) {
  feed();
  FREQ[++NFREQ] = FreqRec{t1, 360, 400.0f + 1.0f / 60, 0.0f, 0, 0};  // T1's own: no implied trip
  const Snapshot before = Snapshot::take();
  msg.answers = {MsgAnswer::Yes};
  const std::string good = popOut();
  const std::string row = ",RETAIN,    2,T1,06:00:00   ,06:40:01   ,     0";
  ASSERT_NE(good.find(row + "\r\n"), std::string::npos) << good;
  const std::string refused = "ERROR, non-numeric headway_sec value or less than 1 or greater than 86,400 seconds 0";
  struct Case {
    const char* what;
    std::string to;  // the row as the file holds it
    bool refused;
  } cases[] = {
      {"untouched", row, false},
      {"as a spreadsheet writes it", ",RETAIN,2,T1,6:00,6:40:01,0", false},
      {"updated to what it holds", ",UPDATE,    2,T1,06:00:00   ,06:40:01   ,     0", false},
      {"its end changed", ",RETAIN,    2,T1,06:00:00   ,06:40:00   ,     0", true},
      {"its trip changed", ",RETAIN,    2,T3,06:00:00   ,06:40:01   ,     0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = good;
    replace(file, row, c.to);
    dir.write("popout.csv", file);
    msg.shown.clear();
    if (c.refused) msg.answers = {MsgAnswer::OK};
    const std::size_t from = report().size();
    popIn();
    const std::string r = report().substr(from);
    if (c.refused) {
      ASSERT_EQ(msg.shown.size(), 1u);
      EXPECT_EQ(msg.shown[0].caption, "ERROR");
      EXPECT_NE(r.find("Pop Out error summary\r\n" + refused + "\r\n"), std::string::npos) << r;
    } else {
      for (const vmtest::Box& b : msg.shown) ADD_FAILURE() << b.caption << ": " << b.text;
      EXPECT_NE(r.find("Pop Out summary"), std::string::npos) << r;
    }
    Snapshot::take().expectSame(before);
  }
}

// A stop name, a route name and a trip_id that hold line breaks are quoted by Pop Out and read
// back whole: an untouched round trip changes nothing. A quote that the file never closes ends
// Pop In, naming the line where it opened, instead of cutting the file there.
TEST_F(PopInTest, ValuesWithLineBreaksRoundTripUnchanged) {
  feed();
  STOP[b].stop_name = "Two\r\nLines";
  ROUTES[route].route_long_name = "Main\nLine";
  TRIPS[t3].trip_id = "T\n3";
  INDEXTRIP();
  select();
  const Snapshot before = Snapshot::take();
  msg.answers = {MsgAnswer::Yes};
  const std::string file = popOut();
  popIn();
  ASSERT_EQ(msg.shown.size(), 1u) << msg.shown.back().text;  // the frequency question only
  Snapshot::take().expectSame(before);
  EXPECT_EQ(UNSAVEDEDITS, 1);

  // A stop row added at the end whose name opens a quote; the lines before it count the breaks
  // inside values.
  dir.write("popout.csv", file + "\"Stop>C\",\"Third,06:25:00\r\n");
  UNSAVEDEDITS = 0;
  msg.shown.clear();
  msg.answers = {MsgAnswer::OK};
  popIn();
  ASSERT_EQ(msg.shown.size(), 1u);
  const auto line = std::count(file.begin(), file.end(), '\n') + 1;
  EXPECT_EQ(msg.shown[0].text, "Error: A quote opened in line " + std::to_string(line) +
                                   " of the Pop Out file is not closed by the end of the file. Correct Pop Out file "
                                   "or re-generate using Pop Out.");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_EQ(UNSAVEDEDITS, 0);
  Snapshot::take().expectSame(before);

  // The closing quote of the two-line stop name deleted: the quotes of the cells after it close the
  // name and open it again, and the message names the line where the name opened.
  const std::size_t name = file.find("\"Two\r\nLines\"");
  ASSERT_NE(name, std::string::npos);
  std::string broken = file;
  broken.erase(name + 11, 1);
  dir.write("popout.csv", broken);
  msg.shown.clear();
  msg.answers = {MsgAnswer::OK};
  popIn();
  ASSERT_EQ(msg.shown.size(), 1u);
  const auto opened = std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(name), '\n') + 1;
  EXPECT_LT(opened + 1, line - 1) << "the name stands before the file's last rows";
  EXPECT_EQ(msg.shown[0].text, "Error: A quote opened in line " + std::to_string(opened) +
                                   " of the Pop Out file is not closed by the end of the file. Correct Pop Out file "
                                   "or re-generate using Pop Out.");
  EXPECT_EQ(UNSAVEDEDITS, 0);
  Snapshot::take().expectSame(before);
}

// A trip of 1,500 stop times, one more than its pattern and so the file show: Pop In refuses the
// file and names the trip, instead of dropping the stop time the file could not show.
TEST_F(PopInTest, ATripLongerThanTheFileShowsIsRefused) {
  const RECNO t = addTrip("LONG", route, wk);
  for (int k = 1; k <= 1500; ++k) addStopTime(t, k % 2 ? a : b, k, 300.0f + static_cast<float>(k) / 2);
  INDEXSTOP();
  INDEXTRIP();
  select();
  const Snapshot before = Snapshot::take();
  popOut();
  msg.answers = {MsgAnswer::OK};
  popIn();
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "ERROR");
  EXPECT_NE(report().find("ERROR, trip has more stop times than a pop out file can show, delete its column to leave "
                          "it unchanged: LONG\r\n"),
            std::string::npos);
  Snapshot::take().expectSame(before);
  EXPECT_EQ(FINDSTOPTM(t, 1500) != 0, true);
}

// The frequency action list shows FREQ_# as typed; only a real 0 or a blank gets the line that no
// frequency record is created.
TEST_F(PopInTest, FrequencyNumbersListedAsTyped) {
  feed();
  msg.answers = {MsgAnswer::Yes};
  const std::string good = popOut();
  struct Case {
    const char* typed;
    const char* listed;
    bool zeroLine;
  } cases[] = {
      {"abc", "    1       1        abc       3 T3", false},
      {"   99", "    1       1         99       3 T3", false},
      {"    0", "    1       1          0       3 T3", true},
      {"", "    1       1          0       3 T3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string file = good;
    replace(file, ",RETAIN,    1,T3", std::string(",RETAIN,") + c.typed + ",T3");
    dir.write("popout.csv", file);
    const std::size_t from = report().size();
    msg.shown.clear();
    if (!c.zeroLine) msg.answers = {MsgAnswer::OK};  // the review's error box
    popIn();
    const std::string r = report().substr(from);
    EXPECT_NE(r.find(std::string(c.listed)), std::string::npos) << r;
    EXPECT_EQ(r.find("Frequency action record 1: FREQ_# 0 - no frequency record created") != std::string::npos,
              c.zeroLine);
  }
}

// A fatal label-row error after the head still leaves the head's frequency action list in the
// report, before the error ends Pop In.
TEST_F(PopInTest, AFatalLabelRowErrorStillListsTheFrequencyActions) {
  feed();
  msg.answers = {MsgAnswer::Yes};
  std::string file = popOut();
  replace(file, "\"Action-->\"", "\"Act\"");
  dir.write("popout.csv", file);
  msg.answers = {MsgAnswer::OK};
  popIn();
  EXPECT_EQ(msg.shown.back().text, "Error: Action row does not exist. Correct Pop Out file or re-generate using Pop Out.");
  const std::string r = report();
  EXPECT_NE(r.find("Frequency Action Records\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("    1       1          1       3 T3"), std::string::npos) << r;
}

// The file's records as cells, each record on one line (the fixture's values hold no line break),
// and back as a spreadsheet saves them.
std::vector<std::vector<std::string>> records(const std::string& file) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t a = 0, b; a < file.size(); a = b + 2) {
    b = file.find("\r\n", a);
    CsvLine line(std::string_view(file).substr(a, b - a));
    rows.emplace_back();
    for (int k = 1; k <= line.cells(); ++k) rows.back().emplace_back(line.text(k));
  }
  return rows;
}
std::string joinedRecords(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) out += (k ? "," : "") + QUOTEFIELD(row[k]);
    out += "\r\n";
  }
  return out;
}
bool stopRow(const std::vector<std::string>& row) { return !row.empty() && row[0].rfind("Stop>", 0) == 0; }

// The stop rows in another order (one moved above another, two swapped, all sorted by stop_id):
// every trip of the file, touched or not, is checked in the file's row order, and one that then
// runs backwards where it did not is named; nothing is applied. T1's C is untimed; T2's C departs
// after A's second arrival, as it did before.
TEST_F(PopInTest, StopRowsInAnotherOrderAreRefused) {
  feed();
  msg.answers = {MsgAnswer::No};  // no implied trips
  const std::string good = popOut();
  const Snapshot before = Snapshot::take();
  const char* const BACKWARDS = "ERROR, time coded for a stop leaves the trip running backwards further than before: ";
  struct Case {
    const char* what;
    std::vector<int> order;  // the stop rows (A, B, C, A as 0 to 3) in their new order
    std::vector<std::string> errors;
  } cases[] = {
      {"C moved to the top", {2, 0, 1, 3},
       {std::string(BACKWARDS) + "trip T3 stop C 07:20:00, then stop A 07:00:07",
        std::string(BACKWARDS) + "trip T2 stop C 25:36:40, then stop A 25:00:00"}},
      {"B and C swapped", {0, 2, 1, 3},
       {std::string(BACKWARDS) + "trip T3 stop C 07:20:00, then stop B 07:10:00",
        std::string(BACKWARDS) + "trip T2 stop C 25:36:40, then stop B 25:10:00"}},
      {"sorted A to Z", {0, 3, 1, 2},
       {std::string(BACKWARDS) + "trip T1 stop A 06:30:00, then stop B 06:10:00",
        std::string(BACKWARDS) + "trip T3 stop A 07:30:00, then stop B 07:10:00",
        std::string(BACKWARDS) + "trip T2 stop A 25:30:00, then stop B 25:10:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = records(good);
    std::vector<std::vector<std::string>> stops;
    for (const auto& row : rows)
      if (stopRow(row)) stops.push_back(row);
    ASSERT_EQ(stops.size(), 4u);
    std::size_t k = 0;
    for (auto& row : rows)
      if (stopRow(row)) row = stops[static_cast<std::size_t>(c.order[k++])];
    dir.write("popout.csv", joinedRecords(rows));
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    popIn();
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "ERROR");
    const std::string r = report();
    std::string listed;
    for (const std::string& e : c.errors) listed += e + "\r\n";
    EXPECT_EQ(r.substr(r.rfind("Pop Out error summary\r\n") + 23), listed);
    EXPECT_EQ(UNSAVEDEDITS, 0);
    Snapshot::take().expectSame(before);
  }
  // As Pop Out wrote them, the rows are taken (T2 runs backwards from C to A as far as before).
  dir.write("popout.csv", joinedRecords(records(good)));
  msg.shown.clear();
  popIn();
  EXPECT_TRUE(msg.shown.empty()) << msg.shown.back().text;
  Snapshot::take().expectSame(before);
}

// A trip column pair left empty is read as a removed one, its trip left as it is, and the columns
// after it are read as usual (T2 retimed at B, a trip added after it). A pair whose trip_id cell is
// blank but that still holds a value, or a value right of the last column, is refused naming its
// column and cell. Columns: T1 in C and D, T3 in E and F, T2 in G and H, NEW in I and J.
TEST_F(PopInTest, AnEmptiedColumnPairIsReadAsRemoved) {
  feed();
  msg.answers = {MsgAnswer::No};  // no implied trips
  const std::string good = popOut();
  const Snapshot before = Snapshot::take();
  const std::string refused = "ERROR, trip column without a trip_id holds a value (type its trip_id, or empty both its "
                              "columns to leave it out): ";
  enum Emptied { NONE, WHOLE, TRIPID, LABELS };
  struct Case {
    const char* what;
    Emptied emptied;
    bool typedRightOfTheLast;
    std::string error;  // none: applied
  } cases[] = {
      {"T3's trip_id emptied", TRIPID, false, refused + "column E, Action--> row: RETAIN"},
      {"T3's label cells emptied, its times left", LABELS, false, refused + "column E, stop line 1: 07:00:07"},
      {"a time typed right of the last column", NONE, true, refused + "column K, stop line 2: 09:10:00"},
      {"T3's pair emptied", WHOLE, false, ""},  // last: it is applied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = records(good);
    int stop = 0;
    for (auto& row : rows) {
      const std::string label = row.empty() ? "" : row[0];
      const bool labelRow = label == "Trip_ID-->" || label == "Action-->" || label == "Service_ID-->";
      if (labelRow || stopRow(row)) {
        ASSERT_EQ(row.size(), labelRow ? 7u : 8u) << label;  // a label row has no code cell after its last trip
        if (c.emptied == WHOLE || (c.emptied == LABELS && labelRow) || (c.emptied == TRIPID && label == "Trip_ID-->"))
          row[4] = row[5] = "";
      }
      const char* const added[] = {"9:00", "9:10", "9:20", "9:30"};
      if (label == "Trip_ID-->") row.insert(row.end(), {"", "NEW"});
      if (label == "Action-->") row.insert(row.end(), {"", "ADD"});
      if (label == "Service_ID-->") row.insert(row.end(), {"", "WK, \"weekday\""});
      if (stopRow(row)) {
        if (stop == 1) row[6] = "25:12:00";  // T2 at B
        row.insert(row.end(), {added[stop], ""});
        if (c.typedRightOfTheLast && stop == 1) row.insert(row.end(), "09:10:00");
        ++stop;
      }
    }
    dir.write("popout.csv", joinedRecords(rows));
    msg.shown.clear();
    UNSAVEDEDITS = 0;
    if (!c.error.empty()) {
      msg.answers = {MsgAnswer::OK};
      popIn();
      ASSERT_EQ(msg.shown.size(), 1u);
      EXPECT_EQ(msg.shown[0].caption, "ERROR");
      const std::string r = report();
      EXPECT_EQ(r.substr(r.rfind("Pop Out error summary\r\n") + 23), c.error + "\r\n");
      EXPECT_EQ(UNSAVEDEDITS, 0);
      Snapshot::take().expectSame(before);
      continue;
    }
    popIn();
    for (const vmtest::Box& b : msg.shown) ADD_FAILURE() << b.caption << ": " << b.text;
    EXPECT_EQ(STOPTM[FINDSTOPVISIT(t2, b, 1)].arrival_time, 1512.0f);
    const RECNO added = TRIPBYID("NEW");
    ASSERT_GT(added, 0);
    EXPECT_EQ(STOPTM[FINDSTOPTM(added, 4)].arrival_time, 570.0f);
    EXPECT_EQ(TRIPS[t3].TRIP_DELETED, 0);
    for (RECNO m = 9; m <= 12; ++m) EXPECT_EQ(std::memcmp(&STOPTM[m], &before.stoptm[m - 1], sizeof(StopTmRec)), 0) << m;
  }
}

// A service_id changed under an existing trip is given to the trip, and the summary says so; the
// trips whose column keeps its service_id keep theirs.
TEST_F(PopInTest, AServiceIdChangedUnderATripIsApplied) {
  feed();
  const RECNO sa = addService("SA", true);
  msg.answers = {MsgAnswer::No};  // no implied trips
  std::string file = popOut();
  replace(file, "\"Service_ID-->\",,\"WK, \"\"weekday\"\"\"", "\"Service_ID-->\",,SA");
  dir.write("popout.csv", file);
  const Snapshot before = Snapshot::take();
  popIn();
  for (const vmtest::Box& box : msg.shown)
    if (box.caption != "Question") ADD_FAILURE() << box.caption << ": " << box.text;
  EXPECT_EQ(TRIPS[t1].TRIP_SERVICENO, sa);
  EXPECT_EQ(TRIPS[t2].TRIP_SERVICENO, wk);
  EXPECT_EQ(TRIPS[t3].TRIP_SERVICENO, wk);
  const std::string r = report();
  EXPECT_NE(r.find("\r\nService_id changed: trip T1 from WK, \"weekday\" to SA\r\n"), std::string::npos) << r;
  EXPECT_EQ(r.find("Service_id changed: trip T2"), std::string::npos) << r;
  TRIPS[t1].TRIP_SERVICENO = wk;
  Snapshot::take().expectSame(before);
}

// New trips (ADD) that the trip table has no room for: the review refuses the file whole before
// anything is stored.
TEST_F(PopInTest, AddedTripsPastTheTripCapacityAreRefusedWhole) {
  feed();
  msg.answers = {MsgAnswer::No};  // no implied trips
  auto rows = records(popOut());
  for (auto& row : rows) {
    const std::string label = row.empty() ? "" : row[0];
    if (label == "Trip_ID-->") row.insert(row.end(), {"", "NEW1", "", "NEW2"});
    if (label == "Action-->") row.insert(row.end(), {"", "ADD", "", "ADD"});
    if (label == "Service_ID-->") row.insert(row.end(), {"", "WK, \"weekday\"", "", "WK, \"weekday\""});
    if (stopRow(row)) row.insert(row.end(), {"9:00", "", "10:00", ""});
  }
  dir.write("popout.csv", joinedRecords(rows));
  const Snapshot before = Snapshot::take();
  const RECNO trips = NTRIPS;
  NTRIPS = MAXTRIPS - 1;  // room for one more
  msg.shown.clear();
  msg.answers = {MsgAnswer::OK};
  popIn();
  EXPECT_EQ(NTRIPS, MAXTRIPS - 1);
  NTRIPS = trips;
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "ERROR");
  const std::string r = report();
  EXPECT_EQ(r.substr(r.rfind("Pop Out error summary\r\n") + 23),
            "ERROR, number of trips already at program maximum: " + fmt::I(MAXTRIPS, 7) + "\r\n");
  EXPECT_EQ(UNSAVEDEDITS, 0);
  Snapshot::take().expectSame(before);
}

TEST(PopInTime, TimeCells) {
  struct Case {
    const char* text;
    bool ok;
    float minutes;
  } cases[] = {
      {"7:30", true, 450},     {"07:30", true, 450},     {"7:30:00", true, 450}, {"07:30:00", true, 450},
      {"7:5:00", false, 0},    {"25:10", true, 1510},    {"24:10", true, 1450},  {"61:00", false, 0},
      {"7:75", false, 0},      {"ab:00", false, 0},      {"00:00:30", true, 0.5f},
  };
  for (const Case& c : cases) {
    float m = -1;
    EXPECT_EQ(POPINTIME(c.text, m), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(m, c.minutes) << c.text;
    }
  }
}


// The sample feed: every trip group of every route popped out and straight back in leaves the
// tables as they were, and a save afterwards writes the same files.
class PopInSampleTest : public vmtest::EditorTest {
 protected:
  std::string saved() {
    SAVEMODE = 1;
    msg.shown.clear();
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    EXPECT_EQ(msg.shown.size(), 2u);
    EXPECT_EQ(msg.shown.at(0).text.rfind(" OK to save edited GTFS in ", 0), 0u);
    EXPECT_EQ(msg.shown.at(1).text.rfind(" OK to save existing GTFS to backup with extension: ", 0), 0u);
    std::string all;
    for (const char* t : {"trips", "stop_times", "frequencies"}) all += dir.read(std::string(t) + ".txt");
    return all;
  }
};

TEST_F(PopInSampleTest, EveryTripGroupRoundTripsUnchanged) {
  const std::string files = saved();
  const Snapshot before = Snapshot::take();
  int groups = 0;
  for (std::int32_t r = 2; r <= NROUTESEL; ++r) {
    ROUTESELPOS = r;
    SELROUTENO = ROUTESELLISTNO[r];
    LOADTGRPOPTIONS();
    const std::int32_t n = NTGRPSEL;
    for (std::int32_t g = 1; g <= n; ++g) {
      ROUTESELPOS = r;
      SELROUTENO = ROUTESELLISTNO[r];
      LOADTGRPOPTIONS();
      TGRPSELPOS = g;
      msg.answers = {MsgAnswer::Yes};
      msg.shown.clear();
      press(IDC_POPOUT);
      press(IDC_POPIN);
      for (const vmtest::Box& b : msg.shown) EXPECT_EQ(b.caption, "Question") << b.text;
      ++groups;
    }
  }
  EXPECT_GT(groups, 1);
  Snapshot::take().expectSame(before);
  EXPECT_EQ(saved(), files);
}

}  // namespace
