// Bad input: every case ends the run with a clear entry in the error log, the "Errors found in
// GTFS" box and the report in the text editor; nothing crashes or writes beyond a table.
#include <gtest/gtest.h>

#include <functional>

#include "core/memfiles.h"
#include "loader_support.h"

using namespace vm;

namespace vmtest {
namespace {

std::string rows(int n, const std::function<std::string(int)>& row) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += row(i) + "\n";
  return s;
}

struct BadCase {
  const char* name;
  std::function<void(std::map<std::string, std::string>&)> change;
  std::string error;   // an entry the error list must hold (empty: see `prefix`)
  std::string prefix;  // or the start of one
};

std::vector<BadCase> badCases() {
  using Files = std::map<std::string, std::string>;
  return {
      {"MissingRequiredColumn", [](Files& f) { f["stops.txt"] = "stop_id,stop_name,stop_lon\nS1,a,1\n"; },
       "***Error: No stop_lat field in stop file", ""},
      {"MissingStopTimesColumn",
       [](Files& f) { f["stop_times.txt"] = "trip_id,departure_time,stop_id,stop_sequence\nT1,8:00:00,S1,1\n"; },
       "***Error: arrival_time field in stop_times file", ""},
      {"NonNumericCoordinate",
       [](Files& f) { f["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\nS1,a,4x.5,1\nS2,b,1,1\nS3,c,1,1\n"; },
       "", "*** Error Reading stops"},
      {"NonNumericDate", [](Files& f) { f["calendar_dates.txt"] = "service_id,date,exception_type\nWK,2024-03-06,1\nSAT,20240309,1\n"; },
       "*** Error Reading Calendar_Dates File , Integer field2024-03-06          *** Replacing with 0 in data line 1", ""},
      {"NonNumericDayFlag",
       [](Files& f) {
         f["calendar.txt"] = "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                             "WK,1,1,x,1,1,0,0,20240101,20241231\n";
       },
       "", "*** Error Reading Calendar File"},
      {"UnknownStopInStopTimes", [](Files& f) { f["stop_times.txt"] += "T3,9:00:00,9:00:00,S9,3\n"; },
       "***Error: stop_times.txt file has stop_id not in stops.txt file: S9", ""},
      {"UnknownTripInStopTimes", [](Files& f) { f["stop_times.txt"] += "T9,9:00:00,9:00:00,S1,3\n"; },
       "***Error: stop_times.txt file has trip_id not in trips.txt file: T9", ""},
      {"UnknownRouteInTrips", [](Files& f) { f["trips.txt"] += "T4,R9,WK,0,\n"; },
       "***Error: trips.txt file has route_id not in routes.txt file: R9", ""},
      {"UnknownServiceInTrips", [](Files& f) { f["trips.txt"] += "T4,R1,XX,0,\n"; },
       "***Error: trips.txt file has service_id not in calendar or calendar_dates.txt file: XX", ""},
      {"UnknownAgencyInRoutes", [](Files& f) { f["routes.txt"] += "x,R3,A9,3,3,,\n"; },
       "***Error: Route R3 contains an agency_id not in agency file: A9", ""},
      {"RouteTypeBeyondTwoBytes", [](Files& f) { f["routes.txt"] += "x,R3,A1,70000,3,,\n"; },
       "*** Error Reading Route File          , Integer field70000               *** Replacing with 0", ""},
      {"UnknownTripInFrequencies", [](Files& f) { f["frequencies.txt"] += "T9,6:00:00,7:00:00,600\n"; },
       "***Error: frequencies.txt file has trip_id not in trips.txt file: T9", ""},
      // A repeated column: the message names the column read (here its first copy is empty).
      {"RepeatedTripIdColumnWithItsFirstCopyEmpty",
       [](Files& f) {
         f["stop_times.txt"] = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,trip_id\n"
                               "T1,7:00:00,7:00:00,S1,1,T1\n,7:10:00,7:10:00,S2,2,T1\n";
       },
       "***Error: stop_times.txt file has trip_id not in trips.txt file:  (column 1 of data line 2 is read; the header "
       "has trip_id in column 6 too)",
       ""},
      // A quote still open at the end of the file makes no record of the lines after it.
      {"QuoteNeverClosed",
       [](Files& f) { f["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\nS1,a,41,-87\n\nS2,\"Open name,41,-87\nS3,c,1,1\n"; },
       "***Error: stops.txt has a quote opened in data line 2 (line 4 of the file) that is not closed by the end of "
       "the file",
       ""},
      // The quotes of the quoted values after it flip the open value closed and open again: the message
      // names the line where the value opened, not where a later quote opened it again.
      {"QuoteNeverClosedBeforeQuotedValues",
       [](Files& f) {
         f["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\nS1,a,41,-87\nS2,\"Open name,41,-87\nS3,\"c\",1,1\n"
                          "S4,\"d\",1,1\n";
       },
       "***Error: stops.txt has a quote opened in data line 2 (line 3 of the file) that is not closed by the end of "
       "the file",
       ""},
      // A value over a line break with text after its closing quote has lost its quote: here it is
      // written so, there a later row's quote closes it (a comma inside that row's value ends it). The
      // load ends, naming the line where the value began.
      {"QuoteLostOverALineBreak",
       [](Files& f) { f["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\nS1,a,41,-87\nS2,\"Two\nLines\" tail,41,-87\nS3,c,1,1\n"; },
       "***Error: stops.txt has a quote opened in data line 2 (line 3 of the file) that is not closed on its line: line "
       "4 of the file closes it with text after the quote",
       ""},
      {"QuoteLostClosedByALaterRow",
       [](Files& f) {
         f["stop_times.txt"] = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign\n"
                               "T1,7:33:00,7:33:00,S1,1,\"To Uptown\nT1,7:40:00,7:40:00,S2,2,\"To Downtown, Main\"\n"
                               "T1,7:50:00,7:51:00,S3,3,\n";
       },
       "***Error: stop_times.txt has a quote opened in data line 1 (line 2 of the file) that is not closed on its line: "
       "line 3 of the file closes it with text after the quote",
       ""},
      // A header whose quote is never closed makes no records of the rows after it.
      {"HeaderQuoteNeverClosed",
       [](Files& f) { f["stops.txt"] = "stop_id,stop_name,stop_lat,\"stop_lon\nS1,a,41,-87\nS2,b,41,-87\n"; },
       "***Error: stops.txt has a quote opened in its header (line 1 of the file) that is not closed by the end of "
       "the file",
       ""},
      {"UnknownStopInTransfers", [](Files& f) { f["transfers.txt"] += "S1,S9,0\n"; },
       "***Error: transfers.txt file has stop_id not in stops.txt file: S9", ""},
      {"IllegalArrivalTime", [](Files& f) { f["stop_times.txt"] += "T3,8:1x:00,8:30:00,S2,3\n"; },
       " Illegal arrival time in stop_time file:>8:1x:00< in stop_times.txt data line 8, line 9 of the file: times "
       "are H:MM:SS, HH:MM:SS, H:MM or HH:MM",
       ""},
      {"IllegalDepartureTime", [](Files& f) { f["stop_times.txt"] += "T3,8:10:00,ab:cd:ef,S2,3\n"; },
       " Illegal departure time in stop_time file:>ab:cd:ef< in stop_times.txt data line 8, line 9 of the file: times "
       "are H:MM:SS, HH:MM:SS, H:MM or HH:MM",
       ""},
      {"IllegalFrequencyStart", [](Files& f) { f["frequencies.txt"] += "T2,x:00:00,7:00:00,600\n"; },
       "", " Illegal start time in frequency time file:>"},
      {"DuplicateStopId", [](Files& f) { f["stops.txt"] += "S1,Again,41,-87\n"; },
       "*** Error duplicate stop_id in stop.txt file:S1", ""},
      {"DuplicateAgencyId", [](Files& f) { f["agency.txt"] += "A1,Other,http://o,UTC,en,\r\n"; },
       "", "***Error: agency file has a duplicate agency id: A1"},
      {"DuplicateBlankAgencyId",
       [](Files& f) { f["agency.txt"] = "agency_name,agency_url,agency_timezone\na,u,z\nb,u,z\n"; f["routes.txt"] = "route_id,route_short_name,route_long_name,route_type\nR1,1,a,3\nR2,2,b,3\n"; },
       "***Error: agency file has a duplicate blank agency id", ""},
      {"MissingStopsFile", [](Files& f) { f.erase("stops.txt"); }, "", "Error: GTFS stops file: "},
      {"NoCalendarFiles", [](Files& f) { f.erase("calendar_dates.txt"); },
       "Error: GTFS directory has no calendar.txt or calendar_dates.txt file. At least one of these "
       "files is required.",
       ""},
      {"BinaryGarbageStops",
       [](Files& f) {
         std::string g = "stop_id,stop_name,stop_lat,stop_lon\n";
         for (int i = 0; i < 4000; ++i) g += char((i * 73 + 11) % 256);
         f["stops.txt"] = g;
       },
       "", ""},
      {"BinaryGarbageHeader",
       [](Files& f) {
         std::string g;
         for (int i = 0; i < 4000; ++i) g += char((i * 151 + 7) % 256);
         f["routes.txt"] = g;
       },
       "***Error: No route_id field in route file", ""},
      {"TooManyAgencies",
       [](Files& f) { f["agency.txt"] = "agency_id,agency_name,agency_url,agency_timezone\n" + rows(201, [](int i) { return "A" + std::to_string(i) + ",n,u,z"; }); },
       "***Error: Number of agency records exceeds program dimensions  200", ""},
      {"TooManyRoutes",
       [](Files& f) { f["routes.txt"] = "route_id,route_short_name,route_long_name,route_type\n" + rows(2001, [](int i) { return "R" + std::to_string(i) + ",1,a,3"; }); },
       "***Error: Number of routes exceeds program dimensions 2000", ""},
      {"TooManyCalendarRecords",
       [](Files& f) {
         f["calendar.txt"] = "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n" +
                             rows(5001, [](int i) { return "C" + std::to_string(i) + ",1,1,1,1,1,0,0,20240101,20241231"; });
       },
       "***Error: Number of calendar records  5001 exceeds program maximum of  5000", ""},
      {"TooManyServices",
       [](Files& f) {
         f["calendar_dates.txt"] = "service_id,date,exception_type\n" + rows(15001, [](int i) { return "V" + std::to_string(i) + ",20240306,1"; });
       },
       "", "***Error: Number of service"},
      {"TooManyFrequencies",
       [](Files& f) { f["frequencies.txt"] = "trip_id,start_time,end_time,headway_secs\n" + rows(5001, [](int) { return "T1,6:00:00,7:00:00,600"; }); },
       "***Error: Number of frequency records exceeds program dimensions 5000", ""},
      {"TripLongerThanASaveWrites",
       [](Files& f) { f["stop_times.txt"] += rows(1499, [](int i) { return "T3,9:00:00,9:00:00,S2," + std::to_string(i + 2) + ",,,,"; }); },
       "***Error: Trip T3 has 1501 stops, more than the 1500 a trip can hold", ""},
      {"TooManyParkAndRideLots",
       [](Files& f) { f["pnr.txt"] = "PNRname,latitude,longitude,PNRtype\n" + rows(1001, [](int i) { return "Lot" + std::to_string(i) + ",41,-87,1"; }); },
       "***Error: Number of PNR records exceeds program dimensions 1000", ""},
  };
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// One test per bad case, so that every case reports and the cases run in parallel.
class BadInputTest : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, EndsTheRunWithAClearError) {
  const BadCase& c = GetParam();
  c.change(files);
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  EXPECT_EQ(endCode, 1);
  auto e = errors();
  ASSERT_FALSE(e.empty());
  if (!c.error.empty()) {
    EXPECT_TRUE(hasError(c.error)) << "first error: " << e[0];
  }
  if (!c.prefix.empty()) {
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [&](auto& x) { return x.rfind(c.prefix, 0) == 0; }))
        << "first error: " << e[0];
  }
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Errors found in GTFS");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Error);
  ASSERT_EQ(shell.editorShown.size(), 1u);
  EXPECT_EQ(shell.editorShown[0], REPORTFILENAME.str());
  EXPECT_NE(report().find(" errors detected in input GTFS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(badCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A trip of 1,500 stops loads whole, but its pattern holds 1,499: the report and a box say so.
TEST_F(LoaderTest, ATripOneStopLongerThanItsPatternLoadsWithAWarning) {
  for (int n : {1499, 1500}) {
    SCOPED_TRACE(n);
    restart();
    files["stop_times.txt"] += rows(n - 2, [](int i) { return "T3,9:00:00,9:00:00,S2," + std::to_string(i + 2) + ",,,,"; });
    if (n == 1500) msg.answers = {MsgAnswer::OK};
    ASSERT_TRUE(load());
    const std::string warning = "Warning: Trip T3 has 1500 stops; its trip pattern holds the first 1499, so the map and "
                                "the trip groups leave out its last stop";
    if (n == 1499) {
      EXPECT_TRUE(msg.shown.empty());
      EXPECT_EQ(report().find(warning), std::string::npos);
      continue;
    }
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Warning");
    EXPECT_EQ(msg.shown[0].text, "1 trip has 1500 stops, one more than a trip pattern holds: the map and the trip "
                                 "groups leave out the last stop. The report file lists it.");
    EXPECT_NE(report().find(warning), std::string::npos);
  }
}

// A time is read as written or refused: what the fixed columns once read as another time (a
// spreadsheet's 12-hour time, digits without colons, a minute of 60, text after the time, other
// separators) ends the load at once, naming the file, its data line and its line.
TEST_F(LoaderTest, ATimeThatIsNoTimeEndsTheLoadNamingItsLine) {
  const std::string forms = ": times are H:MM:SS, HH:MM:SS, H:MM or HH:MM";
  auto arrival = [&](const std::string& shown, int dataLine, int line) {
    return " Illegal arrival time in stop_time file:>" + shown + "< in stop_times.txt data line " +
           std::to_string(dataLine) + ", line " + std::to_string(line) + " of the file" + forms;
  };
  struct Case {
    const char* file;
    std::string rows;   // appended to the quirky feed's file
    std::string error;  // the one entry of the error list
  } cases[] = {
      {"stop_times.txt", "T3,4:40:00 PM,4:40:00 PM,S2,3\n", arrival("4:40:00 PM", 8, 9)},
      {"stop_times.txt", "T3,2345,2345,S2,3\n", arrival("2345", 8, 9)},
      {"stop_times.txt", "T3,164500,164500,S2,3\n", arrival("164500", 8, 9)},
      {"stop_times.txt", "T3,16:60:00,16:60:00,S2,3\n", arrival("16:60:00", 8, 9)},
      {"stop_times.txt", "T3,16:45:00 x,16:45:00,S2,3\n", arrival("16:45:00 x", 8, 9)},
      {"stop_times.txt", "T3,16;45;00,16;45;00,S2,3\n", arrival("16;45;00", 8, 9)},
      {"stop_times.txt", "\nT3,8:5:00,8:5:00,S2,3\n", arrival("8:5:00", 8, 10)},  // a blank line is no data line
      // Past the 100 characters that a text value keeps.
      {"stop_times.txt", "T3,\"16:45:00" + std::string(100, ' ') + "x\",16:45:00,S2,3\n", arrival("16:45:00            ", 8, 9)},
      {"stop_times.txt", "T3,16:45:00,16;45;00,S2,3\n",
       " Illegal departure time in stop_time file:>16;45;00< in stop_times.txt data line 8, line 9 of the file" + forms},
      {"stop_times.txt", "T3,,2345,S2,3\n",  // a blank arrival takes the departure's text
       " Illegal departure time in stop_time file:>2345< in stop_times.txt data line 8, line 9 of the file" + forms},
      {"frequencies.txt", "T2,4:40:00 PM,7:00:00,600\n",
       " Illegal start time in frequency time file:>4:40:00 PM< in frequencies.txt data line 2, line 3 of the file" +
           forms},
      {"frequencies.txt", "T2,6:00:00,16:60:00,600\n",
       " Illegal end time in frequency data file:>16:60:00< in frequencies.txt data line 2, line 3 of the file" + forms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    restart();
    files[c.file] += c.rows;
    msg.answers = {MsgAnswer::OK};
    ASSERT_FALSE(load());
    EXPECT_EQ(endCode, 1);
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Errors found in GTFS");
  }
}

TEST_F(LoaderTest, ErrorLogEndsTheReport) {
  files["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\nS1,a,x1,1\nS2,b,1,y2\nS3,c,1,1\n";
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  auto lines = reportLines();
  ASSERT_GE(lines.size(), 6u);
  std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail[0], " ");
  EXPECT_EQ(tail[1], std::string(80, '='));
  EXPECT_EQ(tail[2], "  Error log:      2 errors detected in input GTFS");
  EXPECT_EQ(tail[3], std::string(80, '='));
  EXPECT_EQ(tail[4].substr(0, 8), "     1: ");
  EXPECT_EQ(tail[5].substr(0, 8), "     2: ");
  EXPECT_EQ(msg.shown[0].text,
            " Data errors found in input GTFS that must be manually corrected before proceeding. Hit "
            "OK to open report file. Errors are found at bottom of report");
  // A collected error still lets the load run to its end.
  EXPECT_EQ(NSTOPTM, 7);
}

// A record over several lines counts each of its lines: a later message names its true data line,
// and the report names the value over the line break with the lines of the file it runs over (a
// blank line is no data line, but a line of the file).
TEST_F(LoaderTest, AMessageAfterARecordOverSeveralLinesNamesItsTrueLine) {
  files["stops.txt"] = "stop_id,stop_name,stop_desc,stop_lat,stop_lon\n\nS1,a,\"two\nlines\",41,-87\nS2,b,,4x,-87\nS3,c,,1,1\n";
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  // The error list first says how many values hold a line break, as the report names them.
  ASSERT_EQ(errors().size(), 2u);
  EXPECT_TRUE(errors()[0].starts_with("1 value of the feed holds a line break")) << errors()[0];
  const std::string e = errors()[1];
  EXPECT_TRUE(e.ends_with("*** Replacing with 0 in data line 3")) << e;
  EXPECT_EQ(NSTOP, 3);
  EXPECT_EQ(STOP[1].stop_desc.str(), "two\nlines");
  EXPECT_NE(report().find("Warning: stops.txt data line 1, column stop_desc: its value holds a line break, from line 3 "
                          "to line 4 of the file"),
            std::string::npos);
}

TEST_F(LoaderTest, MissingRequiredColumnsAreAllListedAndLaterTablesNotRead) {
  files["routes.txt"] = "route_id\nR1\n";
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  EXPECT_EQ(errors(), (std::vector<std::string>{"***Error: No route_short_name field in route file",
                                                "***Error: No route_long_name field in route file",
                                                "***Error: No route_type field in route file"}));
  // Shown in the status line as well.
  EXPECT_NE(std::find(bar.statuses.begin(), bar.statuses.end(), "***Error: No route_type field in route file"),
            bar.statuses.end());
  EXPECT_EQ(NTRIPS, 0);
  EXPECT_EQ(report().find("Processing trip file"), std::string::npos);
}

TEST_F(LoaderTest, UnknownRoutesAreAllReportedBeforeTheLoadEnds) {
  files["trips.txt"] += "T4,R8,WK,0,\nT5,R9,WK,0,\n";
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_EQ(NTRIPS, 5);
  EXPECT_EQ(TRIPS[4].TRIP_ROUTENO, 0);
  EXPECT_EQ(NFREQ, 0);  // the load ended after trips.txt
}

TEST_F(LoaderTest, MoreThanAThousandErrorsListTheFirstThousand) {
  files["stops.txt"] = "stop_id,stop_name,stop_lat,stop_lon\n" +
                       rows(1001, [](int i) { return "S" + std::to_string(i) + ",a,bad,1"; });
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  EXPECT_EQ(NERRMESS, 1000);
  EXPECT_NE(report().find("  Error log:   1000 errors detected in input GTFS"), std::string::npos);
}

TEST_F(LoaderTest, MissingFileMessageNamesThePath) {
  files.erase("trips.txt");
  msg.answers = {MsgAnswer::OK};
  ASSERT_FALSE(load());
  EXPECT_TRUE(hasError("Error: GTFS trips file: " + dir.path() + "\\trips.txt does not exist"));
}

// Input and output failures of the disk (here a memory folder that fails at a byte offset): a
// read that fails ends the load naming the file, a placeholder that cannot be written ends it
// too, and a report that cannot be written is reported.
TEST_F(LoaderTest, FailedReadsAndWritesAreReportedNotIgnored) {
  if (!mem::SUPPORTED()) GTEST_SKIP();
  const std::string folder = "/velomark-memory-loader/feed/";
  auto nth = [](const std::string& s, int n) {  // the offset after the n-th line end
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = s.find('\n', at) + 1;
    return at;
  };
  struct Case {
    std::string file;
    std::size_t at;
    bool noAgency;
    std::string error;  // the first entry of the error list; "" when the load completes
  } cases[] = {
      {"stop_times.txt", nth(files["stop_times.txt"], 3) + 4, false,
       "Error: Could not read GTFS file: " + folder + "stop_times.txt after its data line 2. The file may be "
       "damaged or on a drive that is no longer available."},
      {"routes.txt", 0, false, "Error: Could not read GTFS file: " + folder + "routes.txt. The file may be damaged or on a drive that is no longer available."},
      {"agency.txt", 20, true, "Error: Could not write GTFS file: " + folder + "agency.txt. Make sure that the disk is not full."},
      {"report.prn", 40, false, ""},
  };
  for (auto& c : cases) {
    RESETALL();
    mem::MOUNT(folder);
    for (auto& [name, content] : files)
      if (!(c.noAgency && name == "agency.txt")) mem::PUT(folder + name, content);
    mem::FAILAT(folder + c.file, c.at);
    GTFSFILENAME = folder;
    msg.shown.clear();
    msg.answers = {MsgAnswer::Yes};
    if (c.noAgency) msg.answers.push_back(MsgAnswer::OK);  // a new feed, then the error box
    bool ended = false;
    try {
      READGTFS();
    } catch (const RunEnd&) {
      ended = true;
    }
    EXPECT_EQ(ended, !c.error.empty()) << c.file;
    if (c.error.empty()) {
      ASSERT_FALSE(msg.shown.empty());
      EXPECT_EQ(msg.shown.back().text, "Error: Could not write the report file: " + folder +
                                           "report.prn. The report is incomplete. Make sure that the disk is not full.");
    } else {
      ASSERT_GE(NERRMESS, 1) << c.file;
      EXPECT_EQ(TRIM(ERRMESS[1].view()), c.error.substr(0, 200));
    }
  }
}

}  // namespace
}  // namespace vmtest
