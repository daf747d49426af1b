// Pop Out: the exchange file written for the selected trip group, byte for byte.
#include "ui/controlbar/popout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "feed/tables.h"
#include "ui/popout_fixture.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "resource.h"

using namespace vm;
using vmtest::PopOutTest;

namespace {

// Adds CR LF after each line, the last included, so an expected file built with this also ends in
// a line break.
std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Compared byte for byte with the output, so a change to Pop Out's wording, spacing or quoting has
// to be made here as well. Adjacent literals join into one line of the file: the last entry spans
// two source lines but has one comma, and a comma lost between entries would merge two rows.
const std::vector<std::string> HEAD = {
    "\"Velomark PopOut File\"",
    "\"This worksheet contains an array of trips, stops and stop times for the given route and trip group.\"",
    "\"You can add or delete rows and columns as long as this header information is left intact.\"",
    "\"Deleting a row, will delete the stops for all trips in this spreadsheet.\"",
    "\"Deleting a column means that the trip is not changed.  If you want to delete a trip, type DELETE in the "
    "action row under that trip (replacing RETAIN).\"",
};

// Follows HEAD directly when no frequency block is written, and FREQTAIL when there is one. The
// closing entry is a single unquoted blank, which separates the legend from the route row.
const std::vector<std::string> LEGEND = {
    "\"If a trip is to be added to the database, type ADD in the action row under that trip. Otherwise, the "
    "import function will check the trip against a list of existing trips.\"",
    "\"Any new stop that you identify with the stop_id column must have already been identified in Velomark. If "
    "you remove a stop from this list, it will still exist as a stop in the GTFS database.\"",
    "\"Any trip whose column pair you remove or empty is left in the data file as it is.  Any trip you add will be "
    "added to the data file as long as the name is not already in use.\"",
    "\"Any case where both the row and the column are blank will be cases where the trip does not make the stop.  "
    "You can change the stopping pattern as needed.  Velomark will regenerate the trip groups during the PopIN "
    "process\"",
    "\"The stop code is defined as TTss999\"",
    "\" where: \"",
    "\"     TT= TP (timepoint <default> where the time appears in the GTFS) or ET (estimated time which is left out "
    "of the GTFS file).\"",
    "\"     ss= PD (pickup and dropoff occur at this stop <default>) PU (pickup only) DO (dropoff only) or XX (no "
    "pickup or dropoff allowed).\"",
    "\"    999= Seconds of time that the departure time at this stop is later than the arrival time (000 is "
    "default).\"",
    "\" examples: \"",
    "\"    TPPD000 means that this stop is a timepoint with pickups and dropoffs allowed and the arrival and "
    "departure time are the same.\"",
    "\"    ETPU060 means that this stop is just an estimated time (not included in the output GTFS file) with only "
    "pickups allowed and the departure time 60 seconds later than the arrival time.\"",
    "\" special codes: \"",
    "\"    XXXXXXX means drop this stop_time even if there is a time coded.\"",
    "\"    A code with all blanks is the same as the default code (TPPD000) as long as the time field is "
    "non-blank.\"",
    "\" If there are any errors in this file, the original GTFS will be left intact but you can make corrections "
    "to this file and try to PopIn again.\"",
    " ",
};

// Leading commas shift the text to the right: one puts it in column B, two in column C. The last
// two entries are the unquoted headings and rules of the frequency table, so FREQ_ACTION stands in
// column B and START_TIME in column E, in line with the rows that follow.
const std::vector<std::string> FREQHEAD = {
    "\"Frequency Information:\"",
    ",\"Frequency records are applied to one or more trips in this trip group. The implied trips are shown in "
    "columns labeled with INFO-ONLY in the action row.\"",
    ",\"Two frequency-definition rows appear below the Trip_ID--> and Action--> lines to specify the frequency "
    "record number and its relationship to the trip. Do not alter these values.\"",
    ",\"Trips coded with an INFO-ONLY action are not altered when the file is popped in. These records can be "
    "converted to regular trips by recoding the FREQUENCY_ACTION field in the following list of frequency "
    "records.\"",
    ",\"Valid FREQ_ACTION values are:\"",
    ",,\"RETAIN.  This action leaves the frequency record alone and does not change the coding of any trips.\"",
    ",,\"DELETE.  This action marks the frequency record as being deleted and does not change the coding of any "
    "trips.\"",
    ",,\"CONVERT. This action converts all implied trips from the frequency record into independent trips, marks "
    "the freqeuncy records as being deleted and marks the reference trips as deleted.\"",
    ",,\"UPDATE.  This action changes the contents of the frequency record. Note that if the contents of the "
    "record are edited by UPDATE is not selected as an action, the record will not be changed.\"",
    ",,\"      \"",
    ",FREQUENCY RECORDS USED IN THIS TRIP--Change the action in this list to alter frequency records based on the "
    "actions defined above. ",
    ",  Note that the FREQ_# field refers to an existing frequency record.  A row with 0 or blank in this field "
    "changes nothing with any action: Pop In creates no frequency record (Add Freq. does).",
    ",FREQ_ACTION, FREQ_#,TRIP_ID,START_TIME,END_TIME,HEADWAY_SECS",
    ",================, ===========,=======,==========,========,============",
};

// Comes after the frequency rows rather than with FREQHEAD, because the rows differ from test to
// test and sit between the two constant blocks.
const std::vector<std::string> FREQTAIL = {
    ",\"      \"",
    ",\"Note that it is also possible to change the INFO_ONLY action to ADD in order to save an implied frequency "
    "trip as a regular tips. This action does not alter the frequency record or the reference trip.\"",
    ",\"If this action is taken, the user is responsible for manual adjustments to the frequency record and base "
    "trip.\"",
};

// Concatenates the blocks in the order given, which is the order of the rows in the file. The
// braces at the call let constant blocks and rows written on the spot be mixed.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Covers the plain layout of a group without frequency records: two columns per trip, one row per
// visit, so the loop's stop A has two rows. It also checks that commas lead to quoting, that inner
// quotes are doubled, and that blanks around the route's short name and the stop name are dropped.
TEST_F(PopOutTest, CodesLoopsPastMidnightAndQuotedValues) {
  // Added first on purpose: its stop times become STOPTM 1 to 4 and those of T1 become 5 to 8, yet
  // T1 is expected in the first column pair. The edits below use these raw numbers, so adding the
  // trips in another order would change the wrong records.
  RECNO late = loopTrip("T2 late", 1500);  // 25:00, after midnight
  RECNO early = loopTrip("  T1", 360);     // leading blanks are dropped from the label
  // Early trip: a 90-second dwell at A, drop-off only at B, untimed at C, no pickup or drop-off
  // at the second A; late trip: pickup only at B, a dwell of 1,000 s at C, codes 2/3 at the end.
  STOPTM[5].departure_time = 361.5f;
  // A value of 1 means not available, as in GTFS. No pickup at B leaves drop-off, hence DO in the
  // expected code; the same value in drop_off_type of STOPTM[2] gives PU.
  STOPTM[6].pickup_type = 1;
  // An untimed visit keeps its row but has a blank time cell, and its code begins with ET instead
  // of TP.
  STOPTM[7].STOPTM_TIMED = 0;
  STOPTM[8].pickup_type = STOPTM[8].drop_off_type = 1;
  STOPTM[2].drop_off_type = 1;
  // The code has three digits for the seconds, so 1,000 does not fit. The expected cell is blank,
  // unlike the 90 s at T1's first A, which gives TPPD090.
  STOPTM[3].departure_time = 1520 + 1000.0f / 60;
  // Pickup and drop-off types 2 and 3 have no letters of their own in the code, and the expected
  // cell is blank as for a default visit.
  STOPTM[4].pickup_type = 2;
  STOPTM[4].drop_off_type = 3;
  select();
  std::string got = popOut();
  // Cells have a fixed width of 11 characters: a time is 8 plus 3 blanks, a code 7 plus 4 blanks.
  // Times run on past midnight, so minute 1500 is written as 25:00:00.
  std::string want = crlf(join({HEAD, LEGEND, {
      "\"Route_ID-->\",,,\"R,1\",,\"10--Main \"\"Street\"\"\"",
      "\"Trip_ID-->\",,\"T1\",,\"T2 late\"",
      "\"Action-->\",,\"RETAIN\",,\"RETAIN\"",
      "\"Service_ID-->\",,\"WK, \"\"weekday\"\"\",,\"WK, \"\"weekday\"\"\"",
      "\"Stop_ID\",\"Stop_Name\",\"ArTime\",\"Code\",\"ArTime\",\"Code\"",
      "\"Stop>A\",\"First, \"\"Stop\"\"\",06:00:00   ,TPPD090    ,25:00:00   ,           ",
      "\"Stop>B\",\"Second\",06:10:00   ,TPDO000    ,25:10:00   ,TPPU000    ",
      "\"Stop>C\",\"Third\",           ,ETPD000    ,25:20:00   ,           ",
      "\"Stop>A\",\"First, \"\"Stop\"\"\",06:30:00   ,TPXX000    ,25:30:00   ,           ",
  }}));
  EXPECT_EQ(got, want);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], GTFSDIR.str() + "popout.csv");
  EXPECT_TRUE(msg.shown.empty());
  // Writing the file also marks the trips it holds, whichever column they stand in.
  EXPECT_EQ(TRIPS[late].TRIP_POPOUT, 1);
  EXPECT_EQ(TRIPS[early].TRIP_POPOUT, 1);
}

// Builds the expected file from parallel lists, one entry per trip column, so that serials, record
// numbers, types and shifted times can be checked together. Five frequency records cover a deleted
// one, a normal one, an empty span, a zero headway and a start off the minute.
TEST_F(PopOutTest, ImpliedTripsFromFrequencies) {
  RECNO t1 = loopTrip("T1", 360);
  RECNO t2 = loopTrip("T2", 400);
  // This trip belongs to another route, so it gets no column, but its id still blocks serial 0001.
  // The first implied trip is therefore T1-FRQ0002.
  addTrip("T1-FRQ0001", addRoute("OTHER"), wk);  // the first serial is taken elsewhere
  // Takes the headway in seconds and stores minutes, the unit of FREQ_HDWYMIN. Records are
  // numbered from 1 in the order of the calls, and the expected rows below quote those numbers.
  auto freq = [](RECNO trip, float start, float end, float headwaySec, bool deleted = false) {
    FreqRec& f = FREQ[++NFREQ];
    f.FREQ_TRIPNO = trip;
    f.start_time = start;
    f.end_time = end;
    f.FREQ_HDWYMIN = headwaySec / 60;
    f.FREQ_DELETED = deleted ? 1 : 0;
  };
  freq(t1, 360, 420, 1200, true);  // deleted: neither implied trips nor the reference
  freq(t1, 360, 420, 1200);        // 06:00, 06:20, 06:40 but not 07:00
  // Implies no trips but is still listed as record 3 in the frequency table, and its number is the
  // one shown under the reference trip T2. Record 4, with no headway, is not listed.
  freq(t2, 500, 500, 60);          // start not below end: nothing
  freq(t2, 450, 460, 0);           // a headway of 0 implies nothing
  freq(t2, 400.0f + 1.0f / 60, 401, 7);  // 06:40:01 every 7 s up to 06:41: offsets rounded to the second
  loopTrip("T3", 500);                    // no frequency role
  select();
  msg.answers = {MsgAnswer::Yes};
  std::string got = popOut();
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(msg.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(msg.shown[0].text,
            "This trip group has associated frequency records. Do you want to display them on the popout.  "
            "Click Yes to display or No to show just the trips that are part of this trip group.");
  // Each reference trip is followed by its implied trips, and the serial runs on from one trip to
  // the next: T1 ends at 0004 and T2 starts at 0005.
  std::vector<std::string> labels = {"T1", "T1-FRQ0002", "T1-FRQ0003", "T1-FRQ0004", "T2", "T2-FRQ0005",
                                     "T2-FRQ0006", "T2-FRQ0007", "T2-FRQ0008", "T2-FRQ0009", "T2-FRQ0010",
                                     "T2-FRQ0011", "T2-FRQ0012", "T2-FRQ0013", "T3"};
  // Seconds added to the reference trip's times. For T2 the start of 06:40:01 is 1 s after the
  // trip's own 06:40:00, then 7 s steps give 8, 15 and so on to 57; the next, 64, would pass the
  // end at 60.
  std::vector<int> offsets = {0, 0, 1200, 2400, 0, 1, 8, 15, 22, 29, 36, 43, 50, 57, 0};
  std::vector<int> base = {360, 360, 360, 360, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 500};
  std::string trips = "\"Trip_ID-->\"", actions = "\"Action-->\"", nums = "\"FREQUENCY_#-->\"",
              types = "\"FREQUENCY_TYPE-->\"", services = "\"Service_ID-->\"",
              heading = "\"Stop_ID\",\"Stop_Name\"";
  std::vector<std::string> rows = {"\"Stop>A\",\"First, \"\"Stop\"\"\"", "\"Stop>B\",\"Second\"",
                                   "\"Stop>C\",\"Third\"", "\"Stop>A\",\"First, \"\"Stop\"\"\""};
  // Takes whole seconds, so the expected text does not depend on the rounding of fractional
  // minutes.
  auto hms = [](int sec) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d   ", sec / 3600, sec / 60 % 60, sec % 60);
    return std::string(buf);
  };
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // Two-character labels are the real trips T1, T2 and T3; implied labels carry the -FRQ suffix.
    // T3 is also RETAIN, but has to be tested before ref in the lines below, since it has no
    // frequency record and shows N/A.
    bool ref = labels[k].size() == 2;
    trips += ",,\"" + labels[k] + "\"";
    actions += ref ? ",,\"RETAIN\"" : ",,\"INFO-ONLY\"";
    nums += labels[k] == "T3" ? ",,N/A" : labels[k] == "T2" ? ",,    3" : k < 4 ? ",,    2" : ",,    5";
    types += labels[k] == "T3" ? ",,\"N/A\"" : ref ? ",,\"Reference\"" : ",,\"Repeated_Trip\"";
    services += ",,\"WK, \"\"weekday\"\"\"";
    heading += ",\"ArTime\",\"Code\"";
    // Stops of a loop trip are 10 minutes apart, hence 600 s per row. All visits have default
    // codes, so the code cells are 11 blanks.
    for (int s = 0; s < 4; ++s) rows[s] += "," + hms(base[k] * 60 + offsets[k] + 600 * s) + "," + std::string(11, ' ');
  }
  std::string want = crlf(join({HEAD, FREQHEAD,
                                {",RETAIN,    2,T1,06:00:00   ,07:00:00   ,  1200",
                                 ",RETAIN,    3,T2,08:20:00   ,08:20:00   ,    60",
                                 ",RETAIN,    5,T2,06:40:01   ,06:41:00   ,     7"},
                                FREQTAIL, LEGEND,
                                {"\"Route_ID-->\",,,\"R,1\",,\"10--Main \"\"Street\"\"\"", trips, actions, nums,
                                 types, services, heading},
                                rows}));
  EXPECT_EQ(got, want);

  // Answering No gives the file of a group without frequency records.
  msg.answers = {MsgAnswer::No};
  // The trips and selection stay as they were, so the answer alone makes the difference. The
  // implied columns, the frequency block and the two frequency rows under Action all go.
  got = popOut();
  // With no records there is nothing to ask, so no answer is queued for the next Pop Out.
  NFREQ = 0;
  std::string plain = popOut();
  EXPECT_EQ(got, plain);
  EXPECT_EQ(plain.find("FREQ"), std::string::npos);
}

// A value that holds a line break is written quoted, as one holding a comma or a quote is, so that
// a spreadsheet shows one row per stop and per frequency record: the stop name, the route row's
// name and the trip_id of a frequency row.
TEST_F(PopOutTest, AValueWithALineBreakIsQuoted) {
  ROUTES[route].route_long_name = "Main\nLine";
  STOP[b].stop_name = "Two\r\nLines";
  const RECNO t = loopTrip("T\n1", 360);
  // From 06:00 to 06:20 every 10 minutes implies two trips, 06:00 and 06:10, as the end is
  // excluded. The headway is given in minutes here and written as 600 seconds.
  FREQ[++NFREQ] = FreqRec{t, 360, 380, 10.0f, 0, 0};
  select();
  msg.answers = {MsgAnswer::Yes};
  const std::string got = popOut();
  // Each expected text starts with the line end of the row before, which proves that the row
  // begins a line. Breaks inside a value stay as they were: a lone LF is not turned into CR LF.
  for (const char* row : {"\r\n,RETAIN,    1,\"T\n1\",06:00:00   ,06:20:00   ,   600\r\n",
                          "\r\n\"Route_ID-->\",,,\"R,1\",,\"10--Main\nLine\"\r\n",
                          "\r\n\"Trip_ID-->\",,\"T\n1\",,\"T\n1-FRQ0001\",,\"T\n1-FRQ0002\"\r\n",
                          "\r\n\"Stop>B\",\"Two\r\nLines\",06:10:00   ,           ,06:10:00   ,           ,06:20:00   ,"
                          "           \r\n"})
    EXPECT_NE(got.find(row), std::string::npos) << row << "\n" << got;
}

// Messages are not cleared between the three refusals, so msg.shown grows from 1 to 3 to 5: the
// later two cases each add the frequency question and then the error.
TEST_F(PopOutTest, RefusalsWriteNothing) {
  RECNO t = loopTrip("T1", 360);
  // Nothing selected.
  STOPTMINDEX();
  // The groups are built but no route or group is chosen, which is why the fixture's select() is
  // not used yet.
  BUILDTRIPGROUPS();
  msg.answers = {MsgAnswer::OK};
  EXPECT_EQ(popOut(), "<none>");
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Please select a route and tripgroup before using the Pop Out function");
  EXPECT_EQ(msg.shown[0].caption, "Information");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Error);
  // A frequency of one departure a second for an hour gives more than 1,000 trip columns.
  FREQ[++NFREQ] = FreqRec{t, 360, 420, 1.0f / 60, 0, 0};
  // Now there is a selection, and the 3,600 implied trips of the record are over the limit. The
  // question comes first, so Yes has to be queued before OK.
  select();
  msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
  EXPECT_EQ(popOut(), "<none>");
  ASSERT_EQ(msg.shown.size(), 3u);
  EXPECT_EQ(msg.shown[2].text,
            "Number of trips exceeds maximum for a trip group  1000, please contact Kelvane for assistance");
  EXPECT_EQ(msg.shown[2].caption, "Information");
  // A folder that does not exist.
  GTFSDIR = dir.path() + "/missing/";
  // No leaves the implied trips out; otherwise the limit on trips would be exceeded again and the
  // missing folder would not be reached.
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};
  // The result is not compared, because the fixture looks for the file in dir and not in the
  // missing folder.
  popOut();
  ASSERT_EQ(msg.shown.size(), 5u);
  EXPECT_EQ(msg.shown[4].text, "Error: Could not create Pop Out file: " + dir.path() +
                                   "/missing/popout.csv Make sure that the directory exists and the file is not "
                                   "open in another program.");
  EXPECT_EQ(msg.shown[4].caption, "Error");
  EXPECT_TRUE(shell.opened.empty());
}

// A time a pop file cannot hold writes no file: one before the service day's midnight (a shift of a
// trip that runs backwards can leave one) has no hh:mm:ss text, and one from 61:00:00 on (times
// moved a day more than once can reach it) is past the hours Pop In reads back. Pop Out names the
// trip and the stop, as a save refuses a time it cannot write; 60:59:59 is still written.
TEST_F(PopOutTest, ATimeAPopFileCannotHoldWritesNoFile) {
  struct Case {
    float minutes;
    const char* refusal;  // nullptr: the file is written with the time
    const char* cell;
  } cases[] = {
      {-5.0f, "Error: Trip T2 has a stop time before midnight at stop B, which a Pop Out file cannot hold.  Please "
              "correct the trip's times and pop out again.", nullptr},
      {61 * 60.0f, "Error: Trip T2 has a stop time past 60 hours at stop B, which a Pop Out file cannot hold.  Please "
                   "correct the trip's times and pop out again.", nullptr},
      {61 * 60.0f - 1.0f / 60.0f, nullptr, "60:59:59"},
  };
  // A second trip with valid times, in the same group: one bad time in T2 has to stop the whole
  // file, not just T2's columns.
  loopTrip("T1", 360);
  RECNO t = loopTrip("T2", 20);
  select();
  // Looked up after select() has indexed the stop times. The loop then changes this record in
  // place, without building the groups again.
  StopTmRec& st = STOPTM[FINDSTOPTM(t, 2)];
  ASSERT_EQ(st.STOPTM_STOPNO, b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    msg.shown.clear();
    shell.opened.clear();
    // Without this a file left by an earlier case would be read by popOut() and taken for new
    // output. Removing a file that does not exist is no error.
    std::filesystem::remove(dir.file("popout.csv"));
    st.arrival_time = st.departure_time = c.minutes;
    if (c.refusal) {
      msg.answers = {MsgAnswer::OK};
      EXPECT_EQ(popOut(), "<none>");
      ASSERT_EQ(msg.shown.size(), 1u);
      EXPECT_EQ(msg.shown[0].text, c.refusal);
      EXPECT_EQ(msg.shown[0].caption, "Error");
      EXPECT_TRUE(shell.opened.empty());
    } else {
      // One second below the limit: 3660 minutes is 61:00:00 and is refused, while 1/60 minute
      // less is written.
      EXPECT_NE(popOut().find(c.cell), std::string::npos);
      EXPECT_TRUE(msg.shown.empty());
    }
  }
}

}  // namespace
