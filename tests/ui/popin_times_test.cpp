// Pop In's time cells: a time is read as written, or refused naming its cell with nothing applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/units.h"
#include "index/keys.h"
#include "save/savegtfs.h"
#include "load/loader.h"
#include "ui/controlbar/popin.h"
#include "ui/popout_fixture.h"

using namespace vm;

namespace {

class PopInTimesTest : public vmtest::PopOutTest {
 protected:
  RECNO trip = 0;
  std::string file;  // the file as Pop Out wrote it
  void SetUp() override {
    PopOutTest::SetUp();
    REPORTFILENAME = dir.file("report.prn");
    ASSERT_TRUE(OPENUNIT(UNIT_REPORT, REPORTFILENAME.view(), "wb"));
    // A loop trip from 05:00 to 05:30 at A, B, C and A again, with a frequency record on it.
    trip = loopTrip("T1", 300);
    FREQ[++NFREQ] = FreqRec{trip, 300, 360, 10.0f, 0, 0};
    INDEXSTOP();
    INDEXTRIP();
    select();
  }
  // Pops the trip group out, with the frequency record's implied trips or without.
  void popOutFile(bool implied) {
    msg.answers = {implied ? MsgAnswer::Yes : MsgAnswer::No};
    file = popOut();
    ASSERT_TRUE(msg.answers.empty());
  }
  void TearDown() override {
    CLOSEALLUNITS();
    PopOutTest::TearDown();
  }
  // The file with the first cell `from` after the line that begins with `row` (its last such
  // line) made `to`.
  std::string edited(const std::string& row, const std::string& from, const std::string& to) const {
    std::string f = file;
    const std::size_t at = f.rfind("\n" + row);
    const std::size_t p = at == std::string::npos ? at : f.find(from, at);
    EXPECT_NE(p, std::string::npos) << row << " " << from;
    if (p != std::string::npos) f.replace(p, from.size(), to);
    return f;
  }
  // The line of the file (from 1) that begins with `row`.
  std::string lineOf(const std::string& row) const {
    const std::size_t p = file.find("\n" + row);
    return std::to_string(std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(p), '\n') + 2);
  }
  std::string report() {
    FLUSHUNITS();
    return dir.read("report.prn");
  }
  // Every stop-time and frequency record as bytes.
  static std::string records() {
    std::string s;
    for (RECNO m = 1; m <= NSTOPTM; ++m) s.append(reinterpret_cast<const char*>(&STOPTM[m]), sizeof(StopTmRec));
    for (RECNO f = 1; f <= NFREQ; ++f) s.append(reinterpret_cast<const char*>(&FREQ[f]), sizeof(FreqRec));
    return s;
  }
  void popIn(const std::string& f) {
    dir.write("popout.csv", f);
    msg.shown.clear();
    shell.editorShown.clear();
    EXPECT_TRUE(RUNCOMMAND(IDC_POPIN));
  }
};

const std::string FORMS = ": times are H:MM:SS, HH:MM:SS, H:MM or HH:MM";

// A time a spreadsheet or a slip writes otherwise (a 12-hour time, no colons, a minute of 60,
// something after it, other separators) was read as another time; each is refused, naming the
// cell, and nothing is applied.
TEST_F(PopInTimesTest, ATimeCellThatIsNoTimeIsRefusedNamingItsCell) {
  const std::string stopRow = "\"Stop>B\"", freqRow = ",RETAIN,";
  struct Case {
    std::string row, from, to, error;
  } cases[] = {
      {stopRow, "05:10:00   ", "4:40:00 PM", "for a stop 4:40:00 PM"},
      {stopRow, "05:10:00   ", "2345", "for a stop 2345"},
      {stopRow, "05:10:00   ", "164500", "for a stop 164500"},
      {stopRow, "05:10:00   ", "16:60:00", "for a stop 16:60:00"},
      {stopRow, "05:10:00   ", "16:45:00 x", "for a stop 16:45:00 x"},
      {stopRow, "05:10:00   ", "16;45;00", "for a stop 16;45;00"},
      {stopRow, "05:10:00   ", "5:1:00", "for a stop 5:1:00"},
      {stopRow, "05:10:00   ", "05:10:00         x", "for a stop 05:10:00         x"},
      {freqRow, "05:00:00   ", "4:40:00 PM", "for a frequency action record 4:40:00 PM"},
  };
  popOutFile(true);
  const std::string before = records();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    msg.answers = {MsgAnswer::OK};
    popIn(edited(c.row, c.from, c.to));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text, "     1 errors found in pop in file.  Report file will open and errors are shown at "
                                 "end. Please correct pop out file and try to pop in again.");
    const std::string column = c.row == stopRow ? "C" : "E";
    const std::string r = report();
    const std::size_t summary = r.rfind("Pop Out error summary\r\n");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_EQ(r.substr(summary + 23), "ERROR, unrecognizable time coded " + c.error + " in line " + lineOf(c.row) +
                                          " of the Pop Out file, column " + column + FORMS + "\r\n");
    EXPECT_EQ(records(), before);
    EXPECT_EQ(UNSAVEDEDITS, 0);
  }
}

// The forms a time takes are read as before: a stop's last time, moved later.
TEST_F(PopInTimesTest, TheFormsOfATimeAreTakenAsBefore) {
  struct Case {
    const char* to;
    float minutes;
  } cases[] = {{"16:40:00", 1000}, {"6:40:00", 400}, {"25:10:00", 1510}, {"16:40", 1000}, {" 7:05 ", 425}};
  popOutFile(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    popIn(edited("\"Stop>A\"", "05:30:00   ", c.to));  // the trip's second visit to A, its last
    EXPECT_TRUE(msg.shown.empty()) << msg.shown[0].text;
    const StopTmRec& last = STOPTM[FINDSTOPTM(trip, 4)];
    EXPECT_EQ(last.arrival_time, c.minutes);
    EXPECT_EQ(last.departure_time, c.minutes);
  }
}

TEST(PopInTime, EveryTimeCellForm) {
  struct Case {
    const char* text;
    bool ok;
    float minutes;
  } cases[] = {
      {"16:40:00", true, 1000}, {"6:40:00", true, 400},  {"25:10:00", true, 1510}, {"16:40", true, 1000},
      {"60:59:59", true, 3659.98340f},  // Pop Out's last hour
      {"61:00", false, 0},      {"007:00", false, 0},    {"4:40:00 PM", false, 0}, {"2345", false, 0},
      {"164500", false, 0},     {"16:60:00", false, 0},  {"16:40:60", false, 0},   {"16:45:00 x", false, 0},
      {"16;45;00", false, 0},   {"7:5:00", false, 0},    {"", false, 0},
  };
  for (const Case& c : cases) {
    float m = -1;
    EXPECT_EQ(POPINTIME(c.text, m), c.ok) << c.text;
    if (c.ok) {
      EXPECT_FLOAT_EQ(m, c.minutes) << c.text;
    }
  }
}

}  // namespace
