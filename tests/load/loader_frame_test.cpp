// The frame of a load: the feed folder, the report file's opening, a new feed's placeholder
// files, header matching, empty files, the operating day and values cut to their field.
#include <gtest/gtest.h>

#include <filesystem>

#include "feed/sidevalues.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "index/dates.h"
#include "loader_support.h"

using namespace vm;

namespace vmtest {
namespace {

// Answering Yes makes the load write the six required files and then go on to read them in the
// same run. The counts and table values checked further down therefore come from parsing the
// placeholders, not from defaults.
TEST_F(LoaderTest, NewFeedGetsItsPlaceholderFiles) {
  files.clear();  // an empty folder
  msg.answers = {MsgAnswer::Yes};
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Question);
  EXPECT_EQ(msg.shown[0].text,
            dir.path() + "\\agency.txt file does not exist.  Should Velomark create a placeholder agency "
            "file and new required GTFS files (if not already present) in this directory? Click \"Yes\" "
            "to create new GTFS files as needed, \"No\" to cancel this run.");
  EXPECT_EQ(NEWGTFSFILES, 1);
  EXPECT_EQ(dir.read("agency.txt"), "agency_name,agency_url,agency_timezone\r\nVelomarkAgency,tbd,tbd\r\n");
  EXPECT_EQ(dir.read("calendar.txt"),
            "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
            "Weekday,1,1,1,1,1,0,0,20260101,20261231\r\n"
            "Weekend,0,0,0,0,0,1,1,20260101,20261231\r\n"
            "Saturday,0,0,0,0,0,1,0,20260101,20261231\r\n"
            "Sunday,0,0,0,0,0,0,1,20260101,20261231\r\n");
  EXPECT_EQ(dir.read("routes.txt"), "route_id,route_short_name,route_long_name,route_type\r\n");
  EXPECT_EQ(dir.read("trips.txt"), "route_id,service_id,trip_id\r\n");
  EXPECT_EQ(dir.read("stops.txt"), "stop_id,stop_name,stop_lat,stop_lon\r\n");
  EXPECT_EQ(dir.read("stop_times.txt"), "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n");
  // An optional file must stay absent rather than be written empty: even a zero-byte
  // frequencies.txt or transfers.txt sets its found flag, as ZeroByteAndHeaderOnlyFiles shows.
  for (const char* never : {"calendar_dates.txt", "frequencies.txt", "transfers.txt", "pnr.txt"})
    EXPECT_FALSE(std::filesystem::exists(dir.file(never))) << never;

  // The tables count from 1, so index 1 is the first data row. The counts are asserted before the
  // rows they cover are read.
  ASSERT_EQ(NAGENCY, 1);
  EXPECT_EQ(AGENCYNAME[1].str(), "VelomarkAgency");
  // The placeholder header has no agency_id column, so the id stays blank and its flag stays 0.
  EXPECT_TRUE(AGENCYID[1].blank());
  EXPECT_EQ(HAS_AGENCY_ID, 0);
  ASSERT_EQ(NCALENDAR, 4);
  EXPECT_EQ(CALENDAR[2].service_id.str(), "Weekend");
  EXPECT_EQ(CALENDAR[2].sunday, 1);
  EXPECT_EQ(CALENDAR[2].saturday, 1);
  EXPECT_EQ(CALENDAR[1].monday, 1);
  EXPECT_EQ(CALENDAR[1].start_date, PACKDATE(2026, 1, 1));
  EXPECT_EQ(CALENDAR[4].end_date, PACKDATE(2026, 12, 31));
  // The day chosen is a Wednesday: six days on from Thursday the 1st gives the 7th.
  EXPECT_EQ(OPERATINGDAY, PACKDATE(2026, 1, 7));  // 1 January 2026 is a Thursday
  EXPECT_EQ(NSERVICE, 4);
  EXPECT_EQ(NROUTES + NTRIPS + NSTOP + NSTOPTM, 0);
  // The header-only placeholders name only the required columns.
  EXPECT_EQ(HAS_STOP_DESC, 0);
  EXPECT_EQ(HAS_PICKUP_TYPE, 0);
}

// Declining is a choice and not an error: the load stops with end code 0, after the one question
// and without opening the editor, and leaves the folder without agency.txt.
TEST_F(LoaderTest, NoNewFeedEndsTheRunSilently) {
  files.clear();
  msg.answers = {MsgAnswer::No};
  ASSERT_FALSE(load());
  EXPECT_EQ(endCode, 0);
  EXPECT_EQ(msg.shown.size(), 1u);
  EXPECT_TRUE(shell.editorShown.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("agency.txt")));
}

TEST_F(LoaderTest, ReportHeldOpenAsksUntilTheUserGivesUp) {
  // A directory under the report's name makes the opening fail on every try, so answering Yes
  // leads back to the same question instead of letting the load go on.
  std::filesystem::create_directory(dir.file("report.prn"));  // cannot be opened for writing
  // The answers are used in order: Yes to try again, OK once the other application is said to be
  // closed, then No when the second opening fails too.
  msg.answers = {MsgAnswer::Yes, MsgAnswer::OK, MsgAnswer::No};
  ASSERT_FALSE(load());
  EXPECT_EQ(endCode, 0);
  ASSERT_EQ(msg.shown.size(), 3u);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(msg.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(msg.shown[0].text,
            "Unable to open output print File (" + dir.path() + "\\report.prn). Usually this occurs "
            "because the print file is currently opened in another application. Do you want to close "
            "the other application and try again? Click Yes to try again or No to end this run of "
            "Velomark");
  EXPECT_EQ(msg.shown[1].caption, "Click OK to continue");
  EXPECT_EQ(msg.shown[1].text,
            "Click OK when the other application is closed and you are ready for Velomark to try to "
            "open the print");
  EXPECT_EQ(msg.shown[2].caption, "Question");
}

TEST_F(LoaderTest, FolderNamesThatCannotBeLoaded) {
  GTFSFILENAME = "";
  msg.answers = {MsgAnswer::OK};
  // READGTFS is called directly here, so the RunEnd that ends the run reaches the test and has to
  // be expected.
  EXPECT_THROW(READGTFS(), RunEnd);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Errors found in GTFS");
  EXPECT_EQ(ERRMESS[1].str(), " No initial GTFS input file specified");

  // A name that fills its field cannot take the closing separator: refused, not read as the
  // folder above it.
  RESETALL();
  // The box from the empty-name half has to go, or the count of one below would see two.
  msg.shown.clear();
  // The separator and 299 letters make exactly 300 characters, the length the message gives, which
  // leaves no room for a closing separator.
  GTFSFILENAME = "/" + std::string(299, 'f');
  msg.answers = {MsgAnswer::OK};
  EXPECT_THROW(READGTFS(), RunEnd);
  // rfind with position 0 matches only at the start, so this checks the beginning of the message
  // and leaves the rest of it open.
  EXPECT_EQ(ERRMESS[1].str().rfind(" GTFS folder name is too long (300 characters)", 0), 0u);
  EXPECT_EQ(msg.shown.size(), 1u);
  EXPECT_TRUE(GTFSDIR.blank());
}

TEST_F(LoaderTest, FolderWithAClosingSeparatorIsTakenAsItIs) {
  for (auto& [name, content] : files) dir.write(name, content);
  GTFSFILENAME = dir.path() + "/";
  READGTFS();
  // The closing separator is already there, so a second one must not be added.
  EXPECT_EQ(GTFSDIR.str(), dir.path() + "/");
  EXPECT_EQ(NSTOP, 3);
}

// Which header columns fill which slot: an exact name wins over a longer one that begins with
// it, a longer name is taken only when the exact one is absent, and "exact" names take no other.
TEST_F(LoaderTest, HeaderMatching) {
  // stop_id_old begins with stop_id but must not replace it. The quoted description header has
  // blanks around it and mixed case, and must still match stop_desc.
  files["stops.txt"] =
      "stop_id,stop_name,stop_lat,stop_lon,stop_id_old,\" Stop_Desc \"\n"
      "S1,First,41.5,-87.6,X1,d1\nS2,Second,41.6,-87.5,X2,d2\nS3,Third,41.7,-87.4,X3,d3\n";
  // service_idx and start_date_x stand in for exact names that are absent. The sundays column
  // comes before sunday and holds 9, so a match on the beginning of the name would show up as 9
  // instead of 0.
  files["calendar.txt"] =
      "service_idx,monday,tuesday,wednesday,thursday,friday,saturday,sundays,sunday,start_date_x,end_date\n"
      "C1,1,1,1,1,1,0,9,0,20240101,20241231\n";
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(STOP[1].stop_id.str(), "S1");  // not the old ids
  EXPECT_EQ(STOP[2].stop_desc.str(), "d2");
  EXPECT_EQ(HAS_STOP_DESC, 1);
  ASSERT_EQ(NCALENDAR, 1);
  EXPECT_EQ(CALENDAR[1].service_id.str(), "C1");
  EXPECT_EQ(CALENDAR[1].sunday, 0);  // "sundays" is not the sunday column
  EXPECT_EQ(CALENDAR[1].start_date, PACKDATE(2024, 1, 1));

  auto lines = reportLines();
  // The report gives the column's position in the header, here the sixth, and its name in capitals
  // padded to 200 characters: 9 for STOP_DESC and 191 blanks.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "field 6:STOP_DESC" + std::string(191, ' ')), lines.end());
}

TEST_F(LoaderTest, ColumnsPastTheTwentiethAreFound) {
  std::string header = "stop_id,stop_name";
  std::string row = "S1,First";
  // The comma operator keeps both appends in the loop body. Twenty unknown columns follow the
  // first two, so stop_lat is column 23 and wheelchair_boarding column 25, with an empty cell in
  // the row for each unknown one.
  for (int i = 0; i < 20; ++i) header += ",x" + std::to_string(i), row += ",";
  files["stops.txt"] = header + ",stop_lat,stop_lon,wheelchair_boarding\n" + row + ",41.5,-87.6,2\n";
  // Only stop S1 is left in stops.txt, so the stop times are cut to their header and the transfers
  // removed: no row may name a stop that is gone.
  files["stop_times.txt"] = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
  files.erase("transfers.txt");
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_DOUBLE_EQ(STOP[1].stop_lat, 41.5);
  EXPECT_EQ(STOP[1].wheelchair_boarding, 2);
  EXPECT_EQ(HAS_WHEELCHAIR_BOARDING, 1);
}

TEST_F(LoaderTest, ZeroByteAndHeaderOnlyFiles) {
  files["frequencies.txt"] = "";
  files["transfers.txt"] = "";
  files["pnr.txt"] = "PNRname,latitude,longitude,PNRtype\n";
  files["calendar.txt"] = "";
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(NCALENDARFILES, 2);  // a zero-byte calendar.txt counts as present
  EXPECT_EQ(FREQFILEFOUND, 1);
  // Without a header line the flags keep what they had when the file was opened, and that differs
  // by table: 0 here, but 1 for min_transfer_time below.
  EXPECT_EQ(HAS_EXACT_TIMES, 0);
  EXPECT_EQ(XFERFILEFOUND, 1);
  EXPECT_EQ(HAS_MIN_TRANSFER_TIME, 1);  // set when the file opens, no header to settle it
  EXPECT_EQ(PNRFILEFOUND, 1);
  // This file does have a header, and it lacks PNRcost, so the flag is settled at 0.
  EXPECT_EQ(HAS_PNRCOST, 0);
  EXPECT_EQ(NFREQ + NCODEDTRANSFER + NPNR, 0);
}

TEST_F(LoaderTest, ZeroByteStopTimesStillBuildsTheRest) {
  files["stop_times.txt"] = "";
  files.erase("transfers.txt");
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(NSTOPTM, 0);
  // With no header to settle them, both flags stay at 1. A header that lacks drop_off_type sets
  // its flag to 0, as LowBytesAndOptionalColumns checks.
  EXPECT_EQ(HAS_PICKUP_TYPE, 1);
  EXPECT_EQ(HAS_DROP_OFF_TYPE, 1);
  EXPECT_EQ(bar.statuses.back(), " ");
}

TEST_F(LoaderTest, CalendarRowsAndTheInitialOperatingDay) {
  // The header puts sunday first, so each day's value has to follow its column name and not the
  // usual position.
  files["calendar.txt"] =
      "service_id,sunday,monday,tuesday,wednesday,thursday,friday,saturday,start_date,end_date\n"
      "WK,0,1,1,1,1,1,0,20240101,20241231\n"
      "OLD,0,0,0,1,0,0,0,20230601,20231231\n"
      "ODD,257,2,0,1,0,0,0,20240103,20240109\n";
  files["calendar_dates.txt"] = "service_id,date,exception_type\nWK,20240313,2\nSAT,20240307,1\n";
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  // Dates are held as seconds since 1970 at midnight UTC. The end date is 365 days of 86,400
  // seconds later, because 2024 is a leap year.
  EXPECT_EQ(CALENDAR[1].start_date, 1704067200);
  EXPECT_EQ(CALENDAR[1].end_date, 1735603200);
  EXPECT_EQ(CALENDAR[1].sunday, 0);
  EXPECT_EQ(CALENDAR[1].friday, 1);
  EXPECT_EQ(CALENDAR[3].sunday, 1);  // the low byte of 257
  // A day value is not reduced to 0 or 1: only its low byte is kept, so 2 stays 2.
  EXPECT_EQ(CALENDAR[3].monday, 2);
  // 2024-01-03 (the first Wednesday after 1 January); 2024-01-03..09 holds none after its start;
  // a type-2 Wednesday and a type-1 Thursday do not count.
  EXPECT_EQ(OPERATINGDAY, PACKDATE(2024, 1, 3));
  auto lines = reportLines();
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("    1 startdate: 1704067200"));
  EXPECT_TRUE(has("Initial day selected for this GTFS: 20240103"));
}

TEST_F(LoaderTest, WithoutWednesdaysTheDayIs1970) {
  files["calendar_dates.txt"] = "service_id,date,exception_type\nWK,20240307,1\nSAT,20240309,1\n";
  ASSERT_TRUE(load());
  // The added dates are a Thursday and a Saturday. With no Wednesday to choose, the day stays 0,
  // which the bar shows as 1 January 1970.
  EXPECT_EQ(OPERATINGDAY, 0);
  EXPECT_EQ(bar.dayYear, 1970);
  EXPECT_EQ(bar.dayMonth, 1);
  EXPECT_EQ(bar.dayDay, 1);
}

TEST_F(LoaderTest, LowBytesAndOptionalColumns) {
  files["stops.txt"] =
      "stop_id,stop_name,stop_lat,stop_lon,location_type\nS1,a,,,300\nS2,b,41,-87,\nS3,c,42,-86,1\n";
  files["stop_times.txt"] =
      "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type\n"
      "T1,8:00:00,8:00:00,S1,-5,300\nT1,8:10:00,8:10:00,S2,2,\n";
  files["trips.txt"] = "route_id,service_id,trip_id\nR1,WK,T1\nR1,WK,T2\nR2,SAT,T3\n";
  files["frequencies.txt"] = "trip_id,start_time,end_time,headway_secs,exact_times\nT1,7:30,7:30:30,,\n";
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  // Only the low byte is kept: 300 is 256 + 44, so 44 remains. The pickup type below is cut the
  // same way.
  EXPECT_EQ(STOP[1].location_type, 44);
  EXPECT_DOUBLE_EQ(STOP[1].stop_lat, 0.0);
  EXPECT_FLOAT_EQ(STOPLATMIN, 41.0f);  // a stop with blank coordinates has no position: not in the extent
  EXPECT_FLOAT_EQ(STOPLONMAX, -86.0f);
  EXPECT_EQ(STOPTM[1].pickup_type, 44);
  EXPECT_EQ(STOPTM[2].pickup_type, 0);
  EXPECT_EQ(STOPTM[1].drop_off_type, 0);
  EXPECT_EQ(HAS_DROP_OFF_TYPE, 0);
  EXPECT_EQ(STOPTM[1].stop_sequence, -5);
  // The negative sequence of the first row is kept as read, and the maximum comes from the second
  // row.
  EXPECT_EQ(MAXSTOPSEQUENCE, 2);
  EXPECT_EQ(TRIPS[1].direction_id, -1);  // no direction_id column
  EXPECT_EQ(HAS_DIRECTION_ID, 0);
  // Times are held in minutes: 7:30 is 7 * 60 + 30 = 450, and the 30 seconds of the end time add a
  // half.
  EXPECT_FLOAT_EQ(FREQ[1].start_time, 450.0f);
  EXPECT_FLOAT_EQ(FREQ[1].end_time, 450.5f);
  EXPECT_FLOAT_EQ(FREQ[1].FREQ_HDWYMIN, 0.0f);
  // The flag follows the header and not the values: the column is there although its only cell is
  // empty.
  EXPECT_EQ(HAS_EXACT_TIMES, 1);
}

TEST_F(LoaderTest, LongValuesAreCutButNeverSilently) {
  std::string longName(90, 'n');
  // The prefix is 7 characters, so the address has 127 and loses 27 to its field of 100. The stop
  // name loses 10 of its 90.
  std::string longUrl = "http://" + std::string(120, 'u');
  files["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\nS1," + longName + ",41.5,-87.6\nS2,b,41,-87\nS3,c,41,-87\n";
  files["routes.txt"] =
      "route_id,route_short_name,route_long_name,route_type,route_url\n"
      "R1,1,Main,3," + longUrl + "\nR2,2,\"Air\"\"port\",3,\n";
  msg.answers = {MsgAnswer::OK};
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(STOP[1].stop_name.str(), std::string(80, 'n'));
  EXPECT_EQ(ROUTES[1].route_url.str(), longUrl.substr(0, 100));
  auto lines = reportLines();
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("Values longer than their field were shortened to the field's width:"));
  EXPECT_TRUE(has("  stops.txt stop_name (80 characters): 1 value shortened, first in record 1 (S1)"));
  EXPECT_TRUE(has("  routes.txt route_url (100 characters): 1 value shortened, first in record 1 (R1)"));
  // Two columns were shortened, but the user gets a single box; the details are in the report.
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Warning");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Warning);
}

TEST_F(LoaderTest, LongIdentifiersStillResolve) {
  // At 85 characters the identifier is longer than its field. The stop time and the transfer that
  // name it must still find the stop, appended as the fourth, although its stored form is cut.
  std::string longStop(85, 's');
  files["stops.txt"] += longStop + ",Long,41,-87\n";
  files["stop_times.txt"] += "T3,9:00:00,9:00:00," + longStop + ",3\n";
  files["transfers.txt"] += longStop + ",S1,0\n";
  msg.answers = {MsgAnswer::OK};  // the warning that values were shortened
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(STOPTM[8].STOPTM_STOPNO, 4);
  EXPECT_EQ(CODEDTRANSFER[2].XFER_FROMSTOPNO, 4);
}

}  // namespace
}  // namespace vmtest

namespace vmtest {
namespace {

TEST_F(LoaderTest, StopTimesShowTheirProgress) {
  // Twenty trips of 1,000 stop times each.
  std::string st = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
  for (int t = 4; t <= 20; ++t) files["trips.txt"] += "T" + std::to_string(t) + ",R1,WK,0,\n";
  for (int i = 1; i <= 20000; ++i) {
    // Integer division gives each trip 1,000 rows: i = 1000 is still T1 and i = 1001 is T2. The
    // sequence number runs on across trips, so its maximum equals the row count.
    st += "T" + std::to_string((i - 1) / 1000 + 1) + ",8:00:00,8:00:00,S1," + std::to_string(i) + "\n";
    if (i % 5000 == 0) st += "\n";  // blank lines neither count nor move the bar
  }
  files["stop_times.txt"] = st;
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(NSTOPTM, 20000);
  EXPECT_EQ(MAXSTOPSEQUENCE, 20000);
  auto& s = bar.statuses;
  EXPECT_NE(std::find(s.begin(), s.end(), "Stop_time record:      10000"), s.end());
  EXPECT_NE(std::find(s.begin(), s.end(), "Stop_time record:      20000"), s.end());
  // Progress is shown once per 10,000 records, so 20,000 rows give exactly two messages.
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](auto& x) { return x.rfind("Stop_time record:", 0) == 0; }), 2);
}

TEST_F(LoaderTest, StopsOverCapacityEndTheLoad) {
  std::string st = "stop_id,stop_name,stop_lat,stop_lon\n";
  for (std::int64_t i = 1; i <= MAXSTOP + 1; ++i) st += "S" + std::to_string(i) + ",s,1,1\n";
  files["stops.txt"] = st;
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  EXPECT_EQ(errors(), std::vector<std::string>{"***Error: Number of stop records exceeds program dimensions" +
                                               std::to_string(MAXSTOP)});
  // The row over the limit is counted before the load ends, so after this error NSTOP is one more
  // than the capacity and must not be used as a table index.
  EXPECT_EQ(NSTOP, MAXSTOP + 1);
  EXPECT_EQ(NSTOPTM, 0);
}

// The stop-time capacity is checked on a count of the lines before any row is read: one row too
// many is refused at once, with the capacity error, not with the first faulty row's error.
struct CapacityCase {
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::int64_t rows;
  std::string error;
};

class StopTimesCapacityTest : public LoaderTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(StopTimesCapacityTest, OverCapacityIsRefusedBeforeTheRowsAreRead) {
  const CapacityCase& c = GetParam();
  std::string st = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
  // Each row takes two bytes, and 64 more cover the blank lines, so the large text is built
  // without being copied as it grows.
  st.reserve(st.size() + static_cast<std::size_t>(c.rows) * 2 + 64);
  // A row holding only an unknown trip id fails as soon as it is read, so the error tells whether
  // the load reached the rows or stopped at the count.
  for (std::int64_t i = 1; i <= c.rows; ++i) st += "x\n";
  // Two blank lines, one with spaces and a CRLF. If either were counted, the file at exactly the
  // capacity would be refused as too long.
  st += "  \r\n\n";
  files["stop_times.txt"] = st;
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(TRIM(errors()[0]), TRIM(c.error));
  // One row too many is refused with nothing read, so the count is 0. At the capacity the first
  // row is counted and then fails on its trip id, which leaves 1.
  EXPECT_EQ(NSTOPTM, c.rows > MAXSTOPTM ? 0 : 1);
}

// The two cases lie one row apart, on either side of the limit, so a shift of the check by a
// single row makes one of them fail.
INSTANTIATE_TEST_SUITE_P(
    Rows, StopTimesCapacityTest,
    ::testing::Values(
        // exactly the capacity (and blank lines, which do not count): the rows are read
        CapacityCase{"AtCapacity", MAXSTOPTM, "***Error: stop_times.txt file has trip_id not in trips.txt file: x"},
        CapacityCase{"OneOver", MAXSTOPTM + 1,
                     "***Error: Number of stop_time records exceeds program dimensions" + fmt::I(MAXSTOPTM, 10)}),
    [](const ::testing::TestParamInfo<CapacityCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vmtest
