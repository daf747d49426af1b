// Values over a line break. A GTFS value holds none, and a quote whose closing quote was lost, closed
// by a later quote at a comma or a line end, makes one of the rows in between: both read alike, so
// the load takes each such value as written and tells it (one box, and a line of the report naming
// the table, the column and the lines of the file), and never passes one over in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "core/memfiles.h"
#include "feed/errors.h"
#include "feed/fields.h"
#include "feed/sidevalues.h"
#include "loader_support.h"
#include "save/savegtfs.h"
#include "support/tablerecords.h"

using namespace vm;

namespace vmtest {
namespace {

const std::string LINEBREAKBOX1 =
    "1 value of the feed holds a line break. A GTFS value holds none, and a quote whose closing quote was lost joins "
    "the rows after it into one value this way. They are loaded and saved as written; the report file lists each one "
    "with its table, column and lines.";

// The report's line for a value over a line break.
std::string told(const std::string& table, std::int64_t dataLine, const std::string& column, std::int64_t from,
                 std::int64_t to) {
  return "Warning: " + table + " data line " + std::to_string(dataLine) + ", column " + column +
         ": its value holds a line break, from line " + std::to_string(from) + " to line " + std::to_string(to) +
         " of the file";
}

// Every table with its known columns first and a column the loader does not take last, three data
// rows each, no quote anywhere: a quote put in one row is the only one of its file.
struct Table {
  const char* file;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};
std::vector<Table> tables() {
  return {
      {"agency.txt", {"agency_id", "agency_name", "agency_url", "agency_timezone", "note"},
       {{"A1", "Metro", "http://metro.example", "America/Chicago", "n1"},
        {"A2", "Bus", "http://bus.example", "America/Chicago", "n2"},
        {"A3", "Rail", "http://rail.example", "America/Chicago", "n3"}}},
      {"calendar.txt",
       {"service_id", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "start_date",
        "end_date", "note"},
       {{"WK", "1", "1", "1", "1", "1", "0", "0", "20240101", "20241231", "n1"},
        {"SA", "0", "0", "0", "0", "0", "1", "0", "20240101", "20241231", "n2"},
        {"SU", "0", "0", "0", "0", "0", "0", "1", "20240101", "20241231", "n3"}}},
      {"calendar_dates.txt", {"service_id", "date", "exception_type", "note"},
       {{"WK", "20240704", "2", "n1"}, {"SA", "20240706", "2", "n2"}, {"SU", "20240707", "2", "n3"}}},
      {"routes.txt", {"route_id", "agency_id", "route_short_name", "route_long_name", "route_type", "note"},
       {{"R1", "A1", "1", "Main", "3", "n1"}, {"R2", "A2", "2", "Airport", "3", "n2"}, {"R3", "A3", "3", "Harbor", "2", "n3"}}},
      {"trips.txt", {"route_id", "service_id", "trip_id", "note"},
       {{"R1", "WK", "T1", "n1"}, {"R2", "SA", "T2", "n2"}, {"R3", "SU", "T3", "n3"}}},
      {"frequencies.txt", {"trip_id", "start_time", "end_time", "headway_secs", "note"},
       {{"T1", "6:00:00", "7:00:00", "600", "n1"}, {"T2", "6:00:00", "7:00:00", "900", "n2"},
        {"T3", "6:00:00", "7:00:00", "1200", "n3"}}},
      {"transfers.txt", {"from_stop_id", "to_stop_id", "transfer_type", "note"},
       {{"S1", "S2", "0", "n1"}, {"S2", "S3", "0", "n2"}, {"S3", "S1", "0", "n3"}}},
      {"pnr.txt", {"PNRname", "latitude", "longitude", "PNRtype", "note"},
       {{"Lot1", "41.5", "-87.6", "1", "n1"}, {"Lot2", "41.6", "-87.5", "1", "n2"}, {"Lot3", "41.7", "-87.4", "1", "n3"}}},
      {"stops.txt", {"stop_id", "stop_name", "stop_lat", "stop_lon", "note"},
       {{"S1", "First", "41.5", "-87.6", "n1"}, {"S2", "Second", "41.6", "-87.5", "n2"}, {"S3", "Third", "41.7", "-87.4", "n3"}}},
      {"stop_times.txt", {"trip_id", "arrival_time", "departure_time", "stop_id", "stop_sequence", "note"},
       {{"T1", "7:00:00", "7:00:00", "S1", "1", "n1"}, {"T1", "7:10:00", "7:10:00", "S2", "2", "n2"},
        {"T1", "7:20:00", "7:20:00", "S3", "3", "n3"}}},
  };
}

std::string joined(const std::vector<std::string>& cells) {
  std::string s;
  for (std::size_t c = 0; c < cells.size(); ++c) s += (c ? "," : "") + cells[c];
  return s;
}

class LineBreakTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    files.clear();
    for (const Table& t : tables()) files[t.file] = text(t);
  }
  static std::string text(const Table& t) {
    std::string s = joined(t.header) + "\r\n";
    for (const auto& r : t.rows) s += joined(r) + "\r\n";
    return s;
  }
  // Loads again from a clean start, with up to two boxes answered OK (those left are dropped).
  bool reload() {
    RESETALL();
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
    const bool loaded = load();
    msg.answers.clear();
    return loaded;
  }
};

TEST_F(LineBreakTest, TheFeedLoadsWithoutABox) {
  ASSERT_TRUE(reload()) << errors()[0];
  EXPECT_TRUE(msg.shown.empty());
  EXPECT_EQ(NSTOPTM, 3);
  EXPECT_EQ(NPNR, 3);
}

// A lost quote in the first, a middle, the last taken and an untaken column of a table's first
// row, closed by a later quote before a comma, at a line end or as the file's last byte: the value
// it makes is named, in every table, whether the load then goes on (the box tells it) or ends on
// what the rows taken in left (a trip, a stop or a number no longer there).
TEST_F(LineBreakTest, ALostQuoteClosedByALaterQuoteIsToldInEveryTable) {
  enum Closer { BeforeAComma, AtALineEnd, AtTheEndOfTheFile };
  for (const Table& t : tables()) {
    const int untaken = static_cast<int>(t.header.size()), last = untaken - 1;
    for (int column : {1, 2, last, untaken}) {
      for (Closer closer : {BeforeAComma, AtALineEnd, AtTheEndOfTheFile}) {
        SCOPED_TRACE(std::string(t.file) + " column " + std::to_string(column) + " closer " + std::to_string(closer));
        Table lost = t;
        lost.rows[0][column - 1] = "\"" + lost.rows[0][column - 1];
        std::int64_t to = 3;
        if (closer == BeforeAComma) lost.rows[1][0] += "\"";
        if (closer == AtALineEnd) lost.rows[1].back() += "\"";
        if (closer == AtTheEndOfTheFile) lost.rows[2].back() += "\"", to = 4;
        std::string file = text(lost);
        if (closer == AtTheEndOfTheFile) file.resize(file.size() - 2);
        files = {};
        for (const Table& u : tables()) files[u.file] = text(u);
        files[t.file] = file;
        const bool loaded = reload();
        EXPECT_NE(report().find(told(t.file, 1, t.header[column - 1], 2, to)), std::string::npos) << report();
        ASSERT_FALSE(msg.shown.empty());
        if (loaded) {
          EXPECT_EQ(msg.shown[0].text, LINEBREAKBOX1);
          EXPECT_EQ(msg.shown[0].caption, "Warning");
          EXPECT_EQ(msg.shown[0].icon, MsgIcon::Warning);
        } else {
          EXPECT_EQ(msg.shown[0].caption, "Errors found in GTFS");
        }
      }
    }
  }
}

// A row read on past its own line: stop A's name took in the row of stop NEWA, whose later cells
// then stand as A's. Loaded as written, it is told; a well-formed value over two lines in a row
// that leaves off its trailing columns loads too, told the same way, and a save writes both back
// as they were read.
TEST_F(LineBreakTest, AStopRowThatTookInTheNextIsToldAndAWellFormedOneLoads) {
  const std::string header = "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type\r\n";
  struct Case {
    const char* what;
    std::string rows;
    std::string told;
    std::int64_t stops;
  } cases[] = {
      {"a lost quote closed by a later row's quote",
       "A,1001,\"Stop A,desc A,45.00000123,-122.00000456,Z1,,0\r\nNEWA,1005,Pole 12\",desc N,45.1,-122.1,Z1,,0\r\n"
       "S1,1002,First,,41.5,-87.6,Z1,,0\r\nS2,1003,Second,,41.6,-87.5,Z1,,0\r\nS3,1004,Third,,41.7,-87.4,Z1,,0\r\n",
       told("stops.txt", 1, "stop_name", 2, 3), 4},
      {"a two-line name in a row without its trailing columns",
       "N1X,1009,\"Stop N1X\r\n(north side)\",,45.001,-122.001,Z1\r\nS1,1002,First,,41.5,-87.6,Z1,,0\r\n"
       "S2,1003,Second,,41.6,-87.5,Z1,,0\r\nS3,1004,Third,,41.7,-87.4,Z1,,0\r\n",
       told("stops.txt", 1, "stop_name", 2, 3), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files["stops.txt"] = header + c.rows;
    ASSERT_TRUE(reload()) << errors()[0];
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text, LINEBREAKBOX1);
    EXPECT_NE(report().find(c.told), std::string::npos) << report();
    EXPECT_EQ(NSTOP, c.stops);
  }
  EXPECT_EQ(STOP[1].stop_name.str(), "Stop N1X\r\n(north side)");
  EXPECT_DOUBLE_EQ(STOP[1].stop_lat, 45.001);
  EXPECT_EQ(STOP[1].zone_id.str(), "Z1");
}

// A value over a line break in a column that the tables hold as a time, a number or a date would be
// saved as what its first characters read as, and the rows a lost quote took in with it would be
// gone (the 16:00 period below); cells that run on past the header would be dropped. The load
// refuses each, naming its lines, and its error list first says how many values hold a line break.
TEST_F(LineBreakTest, AValueThatASaveCouldNotWriteAsReadEndsTheLoad) {
  const std::string count1 =
      "1 value of the feed holds a line break, which no GTFS value holds: a quote whose closing quote was lost "
      "joins rows this way. The report file lists each one with its table, column and lines.";
  struct Case {
    const char* file;
    std::string rows;  // after the header
    std::vector<std::string> errors;
  } cases[] = {
      {"frequencies.txt",
       "T1,06:00:00,\"09:00:00,600,n1\r\nT1,16:00:00,09:00:00 12\",600,n2\r\nT2,6:00:00,7:00:00,900,n3\r\n",
       {count1,
        "***Error: frequencies.txt data line 1, column end_time: its value holds a line break, from line 2 to line 3 "
        "of the file, and a time holds none"}},
      {"stop_times.txt",
       "T1,7:00:00,\"7:00:00,S1,1,n1\r\nT1,7:10:00,7:10:00\",S2,2,n2\r\nT1,7:20:00,7:20:00,S3,3,n3\r\n",
       {count1,
        "***Error: stop_times.txt data line 1, column departure_time: its value holds a line break, from line 2 to "
        "line 3 of the file, and a time holds none"}},
      {"calendar_dates.txt", "WK,\"20240704,2,n1\r\nSA,20240706\",2,n2\r\nSU,20240707,2,n3\r\n",
       {count1,
        "***Error: calendar_dates.txt data line 1, column date: its value holds a line break, from line 2 to line 3 "
        "of the file, and a date holds none"}},
      {"stops.txt", "S1,First,\"41.5\n\",-87.6,n1\r\nS2,Second,41.6,-87.5,n2\r\nS3,Third,41.7,-87.4,n3\r\n",
       {count1,
        "***Error: stops.txt data line 1, column stop_lat: its value holds a line break, from line 2 to line 3 of "
        "the file, and a number holds none",
        "*** Error Reading stops               , Real*8 field 41.5?              *** Replacing with 0 in data line 1"}},
      {"calendar_dates.txt", "WK,20240704,2,\"n1\r\nSA\",20240706,2,n2\r\nSU,20240707,2,n3\r\n",
       {count1,
        "***Error: calendar_dates.txt data line 1, over lines 2 to 3 of the file, has 3 values past the header's 4 "
        "columns, which a save cannot write"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    files = {};
    for (const Table& u : tables()) files[u.file] = text(u);
    files[c.file] = files[c.file].substr(0, files[c.file].find("\r\n") + 2) + c.rows;
    EXPECT_FALSE(reload());
    EXPECT_EQ(errors(), c.errors);
    // The count of values over a line break opens the list as a note: the report counts the errors.
    EXPECT_NE(report().find("  Error log: " + fmt::I(static_cast<std::int64_t>(c.errors.size()) - 1, 6) +
                            " errors detected in input GTFS"),
              std::string::npos)
        << report();
  }
}

std::string pastTheHeader(const std::string& file, std::size_t columns, int values, int line = 1) {
  return "***Error: " + file + " data line " + std::to_string(line) + ", line " + std::to_string(line + 1) +
         " of the file, has " + std::to_string(values) + (values == 1 ? " value" : " values") + " past the header's " +
         std::to_string(columns) + " columns, which a save cannot write";
}
// The record of data line `line` with more cells than a line above it (`than`: "the header line's 13",
// "data line 1's 13") and than most records of its file; or, where `most` is false, a record that no
// other record of its file matches in cells.
std::string longerThan(const std::string& file, std::size_t cells, const std::string& than, int line = 1,
                       bool most = true) {
  return "***Error: " + file + " data line " + std::to_string(line) + ", line " + std::to_string(line + 1) +
         " of the file, has " + std::to_string(cells) + " cells, more than " + than +
         (most ? " and most records of the file" : ", and no other record of the file has " + std::to_string(cells) + " cells") +
         ", which a save cannot write as read";
}
// The record of data line `line` with more cells than its header line (`header` cells) and most
// records of its file.
std::string longerThanMost(const std::string& file, std::size_t header, std::size_t cells, int line = 1) {
  return longerThan(file, cells, "the header line's " + std::to_string(header), line);
}
// The one record of its file, with more cells than its header line.
std::string longerThanAlone(const std::string& file, std::size_t header, std::size_t cells) {
  return longerThan(file, cells, "the header line's " + std::to_string(header), 1, false);
}

// A comma left unquoted in a value, a common slip in a hand-edited feed, moves every later value of
// its row one column on and the last past the header, where no column takes it and a save cannot
// write it (nor would the saved row show it was ever broken). The load refuses such a record in
// every table, naming its line, as it refuses one over a line break. Where the cell moved past the
// header was empty (a row ending in an empty cell), the record is still longer than the file's
// others, and is refused as well; a cell of blanks or tabs is empty.
TEST_F(LineBreakTest, ARecordWithValuesPastTheHeaderIsRefusedInEveryTable) {
  for (const Table& t : tables()) {
    SCOPED_TRACE(t.file);
    const std::string row = joined(t.rows[0]);
    const int n = static_cast<int>(t.header.size());
    struct Form {
      std::string row;
      int past;   // values past the header
      int cells;  // else the cells of a record longer than the others
    } forms[] = {{row + ",x", 1, 0},          {row + ",x,,y,", 2, 0},    {row + ",\tx", 1, 0},
                 {row + ",,,", 0, n + 3},     {row + ", ,", 0, n + 2},   {row + ",", 0, n + 1},
                 {row + ",\t", 0, n + 1},     {row + ", \t ,\t", 0, n + 2}};
    for (const Form& f : forms) {
      SCOPED_TRACE(f.row);
      files = {};
      for (const Table& u : tables()) files[u.file] = text(u);
      files[t.file] = text(t).replace(joined(t.header).size() + 2, row.size(), f.row);
      EXPECT_FALSE(reload());
      EXPECT_EQ(errors(), std::vector<std::string>{f.past ? pastTheHeader(t.file, t.header.size(), f.past)
                                                          : longerThanMost(t.file, t.header.size(), f.cells)});
    }
  }
  // The slips as they come: a name with a comma in agency.txt, a headsign in stop_times.txt; and a
  // value under a header's trailing commas.
  struct Slip {
    const char* file;
    std::string text;
    std::size_t columns;
  } slips[] = {
      {"agency.txt",
       "agency_id,agency_name,agency_url,agency_timezone,agency_phone\r\n"
       "A1,Agency One, Inc.,http://a1.example,America/Chicago,555-0101\r\n"
       "A2,Bus,http://bus.example,America/Chicago,555-0102\r\nA3,Rail,http://rail.example,America/Chicago,\r\n",
       5},
      {"stop_times.txt",
       "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign\r\n"
       "T1,7:00:00,7:00:00,S1,1,Centre, via Main\r\nT1,7:10:00,7:10:00,S2,2,Centre\r\n"
       "T1,7:20:00,7:20:00,S3,3,\r\n",
       6},
      // A header's own trailing commas make no column: a value under one is past the header too.
      {"transfers.txt", "from_stop_id,to_stop_id,transfer_type,,\r\nS1,S2,0,x\r\nS2,S3,0,,\r\nS3,S1,0\r\n", 3},
  };
  for (const Slip& s : slips) {
    SCOPED_TRACE(s.file);
    files = {};
    for (const Table& u : tables()) files[u.file] = text(u);
    files[s.file] = s.text;
    EXPECT_FALSE(reload());
    EXPECT_TRUE(hasError(pastTheHeader(s.file, s.columns, 1))) << ::testing::PrintToString(errors());
  }
}

// The slip as real feeds have it: a stop whose name holds a comma left unquoted, in a row that ends
// in an empty cell, so that the only cell past the header is empty too. Where most records of the file
// are shorter, the record is refused, naming its line, wherever it lies in the file; a file whose
// every record is that long is taken as a writer's trailing commas.
TEST_F(LineBreakTest, ARecordLongerThanTheFilesOthersIsRefused) {
  const std::string sample =
      "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,location_type,parent_station,"
      "wheelchair_boarding\r\n";
  const std::string s1 = "S1,1001,First,,41.5,-87.6,1,0,,1\r\n", s2 = "S2,1002,Second,,41.6,-87.5,1,0,,\r\n",
                    s3 = "S3,1003,Third,,41.7,-87.4,1,0,,1\r\n";
  const std::string center = "CENTER,,City Center, North,,45.47,-122.59,1,0,,\r\n";
  const std::string bus = "stop_id,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station\r\n";
  const std::string b1 = "S1,First,,41.5,-87.6,,,0,\r\n", b2 = "S2,Second,,41.6,-87.5,,,0,\r\n",
                    b3 = "S3,Third,,41.7,-87.4,,,0,\r\n";
  const std::string oriental = "300000,ORIENTAL BLVD, MACKENZIE ST,,  40.578350, -73.940029,,,0,\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> errors;  // none: it loads
  } cases[] = {
      {"a centre stop first", sample + center + s1 + s2 + s3, {longerThanMost("stops.txt", 10, 11)}},
      {"a centre stop last", sample + s1 + s2 + s3 + center, {longerThanMost("stops.txt", 10, 11, 4)}},
      {"a centre stop whose name runs over two lines",
       sample + "CENTER,,\"City\r\nCenter\", North,,45.47,-122.59,1,0,,\r\n" + s1 + s2 + s3,
       {"1 value of the feed holds a line break, which no GTFS value holds: a quote whose closing quote was lost "
        "joins rows this way. The report file lists each one with its table, column and lines.",
        "***Error: stops.txt data line 1, over lines 2 to 3 of the file, has 11 cells, more than the header line's 10 "
        "and most records of the file, which a save cannot write as read"}},
      {"a bus stop in the middle", bus + b1 + oriental + b2 + b3, {longerThanMost("stops.txt", 9, 10, 2)}},
      {"two of them, in file order", bus + oriental + b1 + b2 + "300001" + oriental.substr(6) + b3,
       {longerThanMost("stops.txt", 9, 10, 1), longerThanMost("stops.txt", 9, 10, 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files["stops.txt"] = c.file;
    EXPECT_FALSE(reload());
    EXPECT_EQ(errors(), c.errors);
  }

  // Past the error list's room, the first records of the file are the ones named: 2,600 records end in
  // two commas, where most records of the file end in one. Where they are most, they are the writer's.
  std::string many = bus, most;
  for (int k = 1; k <= 2600; ++k) many += "S" + std::to_string(k) + ",Stop " + std::to_string(k) + ",,41.5,-87.6,,,0,,,\r\n";
  for (int k = 1; k <= 2700; ++k) most += "T" + std::to_string(k) + ",Stop " + std::to_string(k) + ",,41.5,-87.6,,,0,,\r\n";
  for (const std::string& rest : {most, std::string()}) {
    SCOPED_TRACE(rest.empty() ? "every record as long" : "most records shorter");
    files = {};
    for (const Table& u : tables()) files[u.file] = text(u);
    files["stops.txt"] = many + rest;
    EXPECT_EQ(reload(), rest.empty()) << ::testing::PrintToString(errors());
    if (rest.empty()) continue;
    const std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 1000u);
    for (int k : {1, 2, 999, 1000}) EXPECT_EQ(e[k - 1], longerThanMost("stops.txt", 9, 11, k));
  }
}

// A file of one record: agency.txt in most feeds. A comma left unquoted in a row that ends in an
// empty cell moves only that cell past the header, and nothing else of the file tells it from a
// writer's trailing comma, but for the header, which lacks it: the record is refused in every table.
// Where the header ends in the comma too, it loads.
std::vector<Table> oneRecordEach() {
  std::vector<Table> one = tables();
  for (Table& t : one) t.rows.resize(1);
  one[6].rows[0] = {"S1", "S1", "0", "n1"};  // transfers.txt: a stop of the one stop
  return one;
}
TEST_F(LineBreakTest, TheOneRecordOfAFileIsCheckedLikeTheOthers) {
  for (const Table& t : oneRecordEach()) {
    SCOPED_TRACE(t.file);
    files = {};
    for (const Table& u : oneRecordEach()) files[u.file] = text(u);
    ASSERT_TRUE(reload()) << ::testing::PrintToString(errors());
    const std::string row = joined(t.rows[0]), header = joined(t.header);
    files[t.file] = header + "\r\n" + row + ",\r\n";
    EXPECT_FALSE(reload());
    EXPECT_EQ(errors(), std::vector<std::string>{longerThanAlone(t.file, t.header.size(), t.header.size() + 1)});
    files[t.file] = header + ",\r\n" + row + ",\r\n";
    EXPECT_TRUE(reload()) << ::testing::PrintToString(errors());
  }
  // The slips as they come: an agency whose name holds a comma, and a route whose long name does.
  struct Slip {
    const char* file;
    std::string text;
    std::size_t header;
  } slips[] = {
      {"agency.txt",
       "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone,agency_email,ag_extra\r\n"
       "A1,Agency One, Inc.,http://a1.example,America/Chicago,en,555-0100,info@a1.example,\r\n",
       8},
      {"routes.txt",
       "route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_url,route_color,"
       "route_text_color,route_sort_order,continuous_pickup,continuous_drop_off\r\n"
       "R1,A1,1,Downtown, Airport,,3,http://r1.example,00ff00,000000,5,1,\r\n",
       12},
  };
  for (const Slip& s : slips) {
    SCOPED_TRACE(s.file);
    files = {};
    for (const Table& u : oneRecordEach()) files[u.file] = text(u);
    files[s.file] = s.text;
    EXPECT_FALSE(reload());
    EXPECT_EQ(errors(), std::vector<std::string>{longerThanAlone(s.file, s.header, s.header + 1)});
  }
}

// A column that the header leaves without a name before a named one (a spreadsheet's row numbers, a
// comma doubled in the header) has no name a save could write it under. A record with a value under
// it is refused, naming its line, in every table; empty cells, blanks and tabs under it load.
TEST_F(LineBreakTest, AValueUnderAColumnWithoutANameIsRefused) {
  for (const Table& t : tables()) {
    for (std::size_t at : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(std::string(t.file) + " nameless column " + std::to_string(at + 1));
      Table nameless = t;
      nameless.header.insert(nameless.header.begin() + static_cast<std::ptrdiff_t>(at), "");
      const char* const under[] = {"", " ", "\t"};
      for (std::size_t r = 0; r < nameless.rows.size(); ++r)
        nameless.rows[r].insert(nameless.rows[r].begin() + static_cast<std::ptrdiff_t>(at), under[r]);
      files = {};
      for (const Table& u : tables()) files[u.file] = text(u);
      files[t.file] = text(nameless);
      EXPECT_TRUE(reload()) << ::testing::PrintToString(errors());

      nameless.rows[1][at] = "x";
      files[t.file] = text(nameless);
      EXPECT_FALSE(reload());
      EXPECT_EQ(errors(), std::vector<std::string>{"***Error: " + std::string(t.file) +
                                                   " data line 2, line 3 of the file, has a value under column " +
                                                   std::to_string(at + 1) +
                                                   ", which has no name in the header, and a save cannot write it"});
    }
  }
  files = {};
  for (const Table& u : tables()) files[u.file] = text(u);
  files["agency.txt"] =
      ",agency_id,,agency_name,agency_url,agency_timezone\r\n1,A1,x,Metro,http://m.example,UTC\r\n"
      ",A2,,Bus,http://b.example,UTC\r\n,A3,,Rail,http://r.example,UTC\r\n";
  EXPECT_FALSE(reload());
  EXPECT_EQ(errors(), std::vector<std::string>{"***Error: agency.txt data line 1, line 2 of the file, has values under "
                                               "columns 1 and 3, which have no name in the header, and a save cannot "
                                               "write them"});
}

// A column name never holds a line break: the name whose closing quote is lost would take in the
// first data row. The load ends naming the file and line 1, in every table; a quote closed with
// text after it on a later line still ends it so.
TEST_F(LineBreakTest, AColumnNameOverALineBreakEndsTheLoad) {
  for (const Table& t : tables()) {
    SCOPED_TRACE(t.file);
    const std::string plain = text(t), head = joined(t.header), rest = plain.substr(head.size() + 2);
    const std::string firstRow = rest.substr(0, rest.find("\r\n"));
    struct Form {
      std::string file, error;
    } forms[] = {
        {head + ",\"my\r\nextra\"\r\n" + rest, "its column name runs to line 2"},
        {head + ",\"extra\r\n" + firstRow + "\"" + rest.substr(firstRow.size()), "its column name runs to line 2"},
        {head + ",\"extra\r\n" + firstRow + ",\"boxing, day\"" + rest.substr(firstRow.size()),
         "line 2 of the file closes it with text after the quote"},
    };
    for (const Form& f : forms) {
      files = {};
      for (const Table& u : tables()) files[u.file] = text(u);
      files[t.file] = f.file;
      EXPECT_FALSE(reload());
      EXPECT_EQ(errors(), std::vector<std::string>{"***Error: " + std::string(t.file) +
                                                   " has a quote opened in its header (line 1 of the file) that is not "
                                                   "closed on its line: " + f.error});
    }
  }
}

// Random well-formed stop tables (ragged rows, values over line breaks, quotes, commas, in known and
// unknown columns) load with every record as written and every value over a line break named. A
// value's closing quote dropped (the last quote of its line, so that the quote stays open there)
// is then refused naming the line where the value began, or named as a value over a line break
// from that line: never silent.
TEST_F(LineBreakTest, RandomTablesLoadAsWrittenAndADroppedQuoteIsNeverSilent) {
  std::mt19937 rng(20261214);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* const pieces[] = {"a", "b", "Main St", "x", ",", "\"", "\n", "\r\n", "12", "-"};
  auto value = [&] {
    std::string v;
    for (int n = pick(6); n > 0; --n) v += pieces[pick(10)];
    // No blank, line break or quote at either end: the reader trims blanks, and a value that the
    // check below compares must read back as generated.
    while (!v.empty() && (v.front() == ' ' || v.front() == '\r' || v.front() == '\n' || v.front() == '"')) v.erase(0, 1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\r' || v.back() == '\n' || v.back() == '"')) v.pop_back();
    return v;
  };
  auto quoted = [&](const std::string& v) {
    if (v.find_first_of(",\"\n") == std::string::npos && pick(4) != 0) return v;
    std::string q = "\"";
    for (char ch : v) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
  };
  int dropped = 0, droppedTold = 0, droppedRefused = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int extras = pick(4), nstops = 3 + pick(8);
    std::string file = "stop_id,stop_name,stop_lat,stop_lon";
    for (int x = 1; x <= extras; ++x) file += ",x" + std::to_string(x);
    file += "\r\n";
    std::vector<std::string> names(nstops + 1);
    std::vector<std::vector<std::string>> cells(nstops + 1);
    std::set<std::string> expected;
    std::int64_t line = 2;
    struct Quote {
      std::size_t at;        // the closing quote's offset in the file
      std::int64_t began;    // the line where its value began
    };
    std::vector<Quote> closers;
    for (int k = 1; k <= nstops; ++k) {
      const int kept = pick(extras + 1);  // ragged: trailing extra cells left off
      names[k] = value();
      cells[k].resize(static_cast<std::size_t>(extras));
      std::vector<std::pair<std::string, std::string>> row = {
          {"stop_id", "S" + std::to_string(k)}, {"stop_name", names[k]}, {"stop_lat", "41.5"}, {"stop_lon", "-87.6"}};
      for (int x = 1; x <= kept; ++x) row.emplace_back("x" + std::to_string(x), cells[k][x - 1] = value());
      std::int64_t at = line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        // The identifier and the coordinates stay plain; the name and the extra cells take any value.
        const std::string w = c == 1 || c >= 4 ? quoted(row[c].second) : row[c].second;
        if (c) file += ",";
        const std::int64_t breaks = std::count(w.begin(), w.end(), '\n');
        if (breaks > 0) expected.insert(told("stops.txt", line - 1, row[c].first, at, at + breaks));
        file += w;
        at += breaks;
        if (!w.empty() && w.back() == '"') closers.push_back({file.size() - 1, at - breaks});
      }
      file += "\r\n";
      // The data line of a record is its first line counted after the header.
      line = at + 1;
    }
    // The stop times and transfers of the base feed name S1 to S3, which every table holds.
    files = {};
    for (const Table& u : tables()) files[u.file] = text(u);
    files["stops.txt"] = file;
    ASSERT_TRUE(reload()) << errors()[0] << "\n" << file;
    ASSERT_EQ(NSTOP, nstops);
    for (int k = 1; k <= nstops; ++k) {
      EXPECT_EQ(STOP[k].stop_id.str(), "S" + std::to_string(k));
      EXPECT_EQ(STOP[k].stop_name.str(), names[k]);
      for (int x = 1; x <= extras; ++x)
        EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(k, static_cast<std::size_t>(x - 1)), cells[k][x - 1]) << k << " x" << x;
    }
    std::set<std::string> named;
    for (const std::string& l : reportLines())
      if (l.find("its value holds a line break") != std::string::npos) named.insert(l);
    EXPECT_EQ(named, expected) << file;
    EXPECT_EQ(msg.shown.size(), expected.empty() ? 0u : 1u);

    // The closing quote of a value that is the last quote on its line, dropped.
    std::vector<Quote> droppable;
    for (const Quote& q : closers) {
      const std::size_t eol = file.find('\n', q.at);
      if (file.find('"', q.at + 1) >= eol) droppable.push_back(q);
    }
    if (droppable.empty()) continue;
    const Quote q = droppable[static_cast<std::size_t>(pick(static_cast<int>(droppable.size())))];
    files["stops.txt"] = file.substr(0, q.at) + file.substr(q.at + 1);
    ++dropped;
    const bool loaded = reload();
    const std::string r = report(), from = "from line " + std::to_string(q.began) + " to line ";
    const bool toldIt = r.find(from) != std::string::npos;
    bool refused = false;
    for (const std::string& e : errors())
      refused = refused || e.find("(line " + std::to_string(q.began) + " of the file)") != std::string::npos;
    EXPECT_TRUE(toldIt || refused) << files["stops.txt"] << "\n" << r;
    droppedTold += toldIt;
    droppedRefused += refused;
    if (loaded) {
      ASSERT_FALSE(msg.shown.empty());
      EXPECT_EQ(msg.shown[0].caption, "Warning");
    }
  }
  // Both outcomes were reached.
  EXPECT_GT(dropped, 50);
  EXPECT_GT(droppedTold, 0);
  EXPECT_GT(droppedRefused, 0);
}

// Every table with every column the loader knows and one it does not, three rows each, in the
// forms a save writes them (so that a save without edits gives back every value as it stands).
std::vector<Table> everyColumn() {
  return {
      {"agency.txt",
       {"agency_id", "agency_name", "agency_url", "agency_timezone", "agency_lang", "agency_phone", "agency_fare_url",
        "agency_email", "note"},
       {{"A1", "Metro", "http://metro.example", "America/Chicago", "en", "555-0101", "http://metro.example/f",
         "a@metro.example", "n1"},
        {"A2", "Bus", "http://bus.example", "America/Chicago", "en", "555-0102", "http://bus.example/f",
         "b@bus.example", "n2"},
        {"A3", "Rail", "http://rail.example", "America/Chicago", "en", "555-0103", "http://rail.example/f",
         "c@rail.example", "n3"}}},
      tables()[1],
      tables()[2],
      {"routes.txt",
       {"route_id", "agency_id", "route_short_name", "route_long_name", "route_desc", "route_type", "route_url",
        "route_color", "route_text_color", "note"},
       {{"R1", "A1", "1", "Main", "d1", "3", "http://r1.example", "FF0000", "FFFFFF", "n1"},
        {"R2", "A2", "2", "Airport", "d2", "3", "http://r2.example", "00FF00", "000000", "n2"},
        {"R3", "A3", "3", "Harbor", "d3", "2", "http://r3.example", "0000FF", "FFFFFF", "n3"}}},
      {"trips.txt",
       {"route_id", "service_id", "trip_id", "direction_id", "block_id", "trip_headsign", "trip_short_name",
        "shape_id", "wheelchair_accessible", "bikes_allowed", "note"},
       {{"R1", "WK", "T1", "0", "B1", "North", "101", "SH1", "1", "1", "n1"},
        {"R2", "SA", "T2", "1", "B2", "South", "102", "SH2", "2", "2", "n2"},
        {"R3", "SU", "T3", "0", "B3", "East", "103", "SH3", "0", "0", "n3"}}},
      {"frequencies.txt",
       {"trip_id", "start_time", "end_time", "headway_secs", "exact_times", "note"},
       {{"T1", "06:00:00", "07:00:00", "600", "0", "n1"},
        {"T2", "06:00:00", "07:00:00", "900", "1", "n2"},
        {"T3", "06:00:00", "07:00:00", "1200", "0", "n3"}}},
      {"transfers.txt",
       {"from_stop_id", "to_stop_id", "transfer_type", "min_transfer_time", "note"},
       {{"S1", "S2", "2", "120", "n1"}, {"S2", "S3", "2", "180", "n2"}, {"S3", "S1", "2", "240", "n3"}}},
      {"pnr.txt",
       {"PNRname", "latitude", "longitude", "PNRtype", "PNRcost", "note"},
       {{"Lot1", "41.500000", "-87.600000", "1", "2.00", "n1"},
        {"Lot2", "41.600000", "-87.500000", "1", "3.00", "n2"},
        {"Lot3", "41.700000", "-87.400000", "1", "4.00", "n3"}}},
      {"stops.txt",
       {"stop_id", "stop_code", "stop_name", "stop_desc", "stop_lat", "stop_lon", "zone_id", "stop_url",
        "location_type", "parent_station", "stop_timezone", "wheelchair_boarding", "note"},
       {{"S1", "1001", "First", "d1", "41.500000", "-87.600000", "Z1", "http://s1.example", "0", "", "America/Chicago",
         "1", "n1"},
        {"S2", "1002", "Second", "d2", "41.600000", "-87.500000", "Z1", "http://s2.example", "0", "", "America/Chicago",
         "2", "n2"},
        {"S3", "1003", "Third", "d3", "41.700000", "-87.400000", "Z2", "http://s3.example", "0", "", "America/Chicago",
         "0", "n3"}}},
      {"stop_times.txt",
       {"trip_id", "arrival_time", "departure_time", "stop_id", "stop_sequence", "pickup_type", "drop_off_type",
        "note"},
       {{"T1", "07:00:00", "07:00:00", "S1", "1", "0", "0", "n1"},
        {"T1", "07:10:00", "07:11:00", "S2", "2", "1", "1", "n2"},
        {"T1", "07:20:00", "07:20:00", "S3", "3", "0", "0", "n3"}}},
  };
}

// The feed in a memory folder: a thousand loads and saves touch no disk.
class EveryColumnTest : public LineBreakTest {
 protected:
  const std::string folder = "/velomark-memory-every-column/feed/";
  void SetUp() override {
    LineBreakTest::SetUp();
    base();
  }
  void base() {
    files.clear();
    for (const Table& t : everyColumn()) files[t.file] = text(t);
  }
  // A fresh run loading the feed, its boxes answered OK.
  bool reload() {
    RESETALL();
    mem::MOUNT(folder);
    for (auto& [name, content] : files) mem::PUT(folder + name, content);
    GTFSFILENAME = folder;
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
    bool loaded = true;
    try {
      READGTFS();
    } catch (const RunEnd&) {
      loaded = false;
    }
    msg.answers.clear();
    return loaded;
  }
  std::string report() const {
    const std::string* r = mem::GET(folder + "report.prn");
    return r ? *r : std::string();
  }
  // A save of the loaded feed into its own folder, the files it read first backed up.
  void save() {
    SAVEMODE = 1;
    UNSAVEDEDITS = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    SAVEGTFS();
    msg.answers.clear();
  }
  // Every table as its records read now.
  std::map<std::string, TableRecords> readNow() {
    std::map<std::string, TableRecords> read;
    for (const Table& t : everyColumn()) read[t.file] = READRECORDS(folder + t.file);
    return read;
  }
  // Every value of every table after a save, against the file as the load read it: the same records
  // with the same cells, each value as read but for an empty number, which every save writes as 0
  // (a row that a lost quote left short has such cells).
  void expectSavedAsRead(const std::map<std::string, TableRecords>& read) {
    for (auto [file, rows] : readNow()) {
      const TableRecords& was = read.at(file);
      for (std::size_t k = 0; k < std::min(rows.size(), was.size()); ++k)
        for (auto& [column, value] : rows[k])
          if (was[k].count(column) && was[k].at(column).empty() && (value == "0" || value == "0.00")) value.clear();
      EXPECT_EQ(SHOWRECORDS(rows), SHOWRECORDS(was)) << file;
    }
  }
};

TEST_F(EveryColumnTest, TheFeedIsSavedAsRead) {
  ASSERT_TRUE(reload()) << errors()[0];
  EXPECT_TRUE(msg.shown.empty());
  const auto read = readNow();
  save();
  expectSavedAsRead(read);
}

// A writer that ends every record with the same empty cells past the header (a comma, a blank, a
// tab), its header with or without them: every table loads, and a save writes what it writes of the
// feed without them. One record with a cell more among them is refused.
TEST_F(EveryColumnTest, EveryRecordEndingInTheSameEmptyCellsLoadsAsBefore) {
  ASSERT_TRUE(reload()) << errors()[0];
  save();
  std::map<std::string, std::string> plain;
  for (const Table& t : everyColumn()) plain[t.file] = *mem::GET(folder + t.file);
  struct Ending {
    const char* header;
    const char* row;
  } endings[] = {{"", ","}, {"", ", "}, {"", ",\t"}, {"", ",,"}, {"", ",\t ,"}, {",", ","}, {",,", ","}};
  for (const Table& t : everyColumn()) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(t.file) + " header +'" + e.header + "' rows +'" + e.row + "'");
      Table ended = t;
      ended.header.back() += e.header;
      for (auto& r : ended.rows) r.back() += e.row;
      base();
      files[t.file] = text(ended);
      ASSERT_TRUE(reload()) << errors()[0];
      EXPECT_TRUE(msg.shown.empty());
      save();
      for (const Table& u : everyColumn()) EXPECT_EQ(*mem::GET(folder + u.file), plain[u.file]) << u.file;

      // One record with a cell more than the header line and the other records.
      const std::string_view headerEnd = e.header, rowEnd = e.row;
      const auto headerCells = t.header.size() + static_cast<std::size_t>(std::ranges::count(headerEnd, ','));
      const auto rowCells = t.header.size() + static_cast<std::size_t>(std::ranges::count(rowEnd, ','));
      const auto cells = std::max(headerCells, rowCells) + 1;
      ended.rows[1].back() += std::string(cells - rowCells, ',');
      base();
      files[t.file] = text(ended);
      EXPECT_FALSE(reload());
      EXPECT_EQ(errors(), std::vector<std::string>{longerThanMost(t.file, headerCells, cells, 2)});
    }
  }
}

// A writer's trailing commas on most records of a file, with one record without them (added by hand,
// first, in the middle or last), the header with or without them; and a spreadsheet's CSV that
// writes a touched column's delimiter on its first 16 lines only, as many cells as the header line
// has. Each loads with no box, and a save writes what it writes of the feed without the commas.
TEST_F(EveryColumnTest, AWritersTrailingCommasLoadWhereMostLinesOfTheFileHaveThem) {
  const auto savedFiles = [&] {
    save();
    std::map<std::string, std::string> saved;
    for (const Table& t : everyColumn()) saved[t.file] = *mem::GET(folder + t.file);
    return saved;
  };
  // Every record but `odd` ends in a comma, the header too where `header` holds one.
  const auto loadsAsWithout = [&](const Table& t, const char* header, std::size_t odd) {
    SCOPED_TRACE(std::string(t.file) + " header +'" + header + "', record " + std::to_string(odd + 1) +
                 " without the comma");
    base();
    files[t.file] = text(t);
    ASSERT_TRUE(reload()) << errors()[0];
    const std::map<std::string, std::string> plain = savedFiles();
    Table ended = t;
    ended.header.back() += header;
    for (std::size_t r = 0; r < ended.rows.size(); ++r)
      if (r != odd) ended.rows[r].back() += ",";
    base();
    files[t.file] = text(ended);
    ASSERT_TRUE(reload()) << errors()[0];
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_EQ(savedFiles(), plain);
  };
  // Three records: two of them show the writer's habit, whether the header ends in the comma or not.
  for (const Table& t : everyColumn())
    for (const char* header : {"", ","})
      for (std::size_t odd = 0; odd < t.rows.size(); ++odd) loadsAsWithout(t, header, odd);
  Table stops = everyColumn()[8];
  ASSERT_EQ(std::string(stops.file), "stops.txt");
  for (int k = 4; k <= 30; ++k)
    stops.rows.push_back({"S" + std::to_string(k), "", "Stop " + std::to_string(k), "", "41.500000", "-87.600000", "",
                          "", "0", "", "", "0", ""});
  for (const char* header : {"", ","})
    for (std::size_t odd : {std::size_t{0}, std::size_t{14}, std::size_t{29}}) loadsAsWithout(stops, header, odd);

  base();
  files["stops.txt"] = text(stops);
  ASSERT_TRUE(reload()) << errors()[0];
  const std::map<std::string, std::string> plainStops = savedFiles();
  Table touched = stops;
  touched.header.back() += ",";
  for (std::size_t r = 0; r < 15; ++r) touched.rows[r].back() += ",";
  base();
  files["stops.txt"] = text(touched);
  ASSERT_TRUE(reload()) << errors()[0];
  EXPECT_TRUE(msg.shown.empty());
  EXPECT_EQ(savedFiles(), plainStops);
}

// A header line ending in a comma vouches for records with as many cells only on a spreadsheet's
// leading rows, where the header and every record above have them too. Elsewhere the records show
// the writer's habit: a record with empty cells past the header's named columns loads where most
// records of the file, two at least, have as many. Otherwise it is the slip of a comma left unquoted
// in a row ending in an empty cell, and it is refused naming its line and what it is longer than.
TEST_F(EveryColumnTest, AHeadersTrailingCommaVouchesOnlyForTheLeadingRows) {
  // The slip as it comes: an agency whose name holds a comma, under a header ending in one.
  base();
  files["agency.txt"] =
      "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone,agency_fare_url,agency_email,\r\n"
      "FTA,Full Transit Agency,https://fta.example.org/,Europe/Warsaw,de,+49 123 456 789 0,"
      "https://fta.example.org/fares.html,contact@fta.example.org\r\n"
      "MTA,Minimal Transit, Agency,https://mta.example.org/,Europe/Berlin,,,,\r\n";
  for (const char* a : {",A1,", ",A2,", ",A3,"})
    files["routes.txt"].replace(files["routes.txt"].find(a), 4, a[2] == '1' ? ",FTA," : ",MTA,");
  EXPECT_FALSE(reload());
  EXPECT_EQ(errors(), std::vector<std::string>{longerThan("agency.txt", 9, "data line 1's 8", 2, false)});

  // stops.txt (13 columns, each record's last cell empty): the header and each run of records end in
  // `commas` commas more. A file of one record is checked in every table above.
  struct Run {
    int records, commas;
  };
  const auto stopsFile = [](int header, const std::vector<Run>& runs) {
    Table t = everyColumn()[8];
    t.header.back() += std::string(static_cast<std::size_t>(header), ',');
    t.rows.clear();
    for (const Run& r : runs)
      for (int i = 0; i < r.records; ++i) {
        const std::string k = std::to_string(t.rows.size() + 1);
        t.rows.push_back({"S" + k, "", "Stop " + k, "", "41.500000", "-87.600000", "", "", "0", "", "", "0",
                          std::string(static_cast<std::size_t>(r.commas), ',')});
      }
    return text(t);
  };
  const auto savedStops = [&] {
    save();
    return *mem::GET(folder + "stops.txt");
  };
  struct Form {
    const char* what;
    int header;
    std::vector<Run> runs;
    std::vector<std::string> errors;  // none: it loads and saves as the file without the commas
  } forms[] = {
      {"header n+1, records n, n, n+1", 1, {{2, 0}, {1, 1}}, {longerThan("stops.txt", 14, "data line 1's 13", 3)}},
      {"header n+1, five records of n, the slip in record 2", 1, {{1, 0}, {1, 1}, {3, 0}},
       {longerThan("stops.txt", 14, "data line 1's 13", 2)}},
      {"header n+1, five records of n, the slip in record 3", 1, {{2, 0}, {1, 1}, {2, 0}},
       {longerThan("stops.txt", 14, "data line 1's 13", 3)}},
      {"header n+1, five records of n, the slip in record 5", 1, {{4, 0}, {1, 1}},
       {longerThan("stops.txt", 14, "data line 1's 13", 5)}},
      {"a spreadsheet's first 16 rows", 1, {{15, 1}, {2000, 0}}, {}},
      {"a spreadsheet's first 16 rows, the slip in record 20", 1, {{15, 1}, {4, 0}, {1, 1}, {1980, 0}},
       {longerThan("stops.txt", 14, "data line 16's 13", 20)}},
      {"header n+1, the slip in record 1 of many", 1, {{1, 1}, {5, 0}}, {}},
      {"header n, records n+1, n+1, n", 0, {{2, 1}, {1, 0}}, {}},
      {"header n, records n+1 and one of n+2", 0, {{1, 1}, {1, 2}, {1, 1}}, {longerThanMost("stops.txt", 13, 15, 2)}},
      {"header n+2, records n+1 and one of n+2", 2, {{1, 1}, {1, 2}, {1, 1}},
       {longerThan("stops.txt", 15, "data line 1's 14", 2)}},
      {"header n, two slips of their own lengths", 0, {{1, 0}, {1, 1}, {1, 2}},
       {longerThan("stops.txt", 14, "the header line's 13", 2, false),
        longerThan("stops.txt", 15, "the header line's 13", 3, false)}},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    base();
    files["stops.txt"] = stopsFile(f.header, f.runs);
    if (!f.errors.empty()) {
      EXPECT_FALSE(reload());
      EXPECT_EQ(errors(), f.errors);
      // The same with LF line ends.
      std::string& lf = files["stops.txt"];
      std::erase(lf, '\r');
      EXPECT_FALSE(reload());
      EXPECT_EQ(errors(), f.errors);
      continue;
    }
    ASSERT_TRUE(reload()) << errors()[0];
    EXPECT_TRUE(msg.shown.empty());
    const std::string saved = savedStops();
    std::vector<Run> plain = f.runs;
    for (Run& r : plain) r.commas = 0;
    base();
    files["stops.txt"] = stopsFile(0, plain);
    ASSERT_TRUE(reload()) << errors()[0];
    EXPECT_EQ(saved, savedStops());
  }
}

// A value over a line break in any column of any table, well formed (CRLF or LF inside quotes) or
// made by a lost quote that a later quote closes in the next row (after its first cell, the cell of
// the value's own column, the cell after it, or at its line end) or as the file's last byte: the load
// names it, and either a save writes every value of the feed back as read or the load ends, its
// error list saying how many values hold a line break. Never saved otherwise.
TEST_F(EveryColumnTest, AValueOverALineBreakIsSavedAsReadOrRefused) {
  int saved = 0, refused = 0;
  for (const Table& t : everyColumn()) {
    const int n = static_cast<int>(t.header.size());
    for (int column = 1; column <= n; ++column) {
      // Forms: -2 CRLF inside, -1 LF inside, j >= 0 a lost quote closed after cell j of the next row
      // (j = n - 1: at its line end), n closed as the file's last byte.
      for (int form : std::set<int>{-2, -1, 0, column - 1, std::min(column, n - 1), n - 1, n}) {
        SCOPED_TRACE(std::string(t.file) + " column " + t.header[column - 1] + " form " + std::to_string(form));
        Table lost = t;
        std::string& cell = lost.rows[0][column - 1];
        std::int64_t to = 3;
        if (form < 0) {
          cell = "\"" + cell + (form == -2 ? "\r\n" : "\n") + "x\"";
        } else if (form < n) {
          cell = "\"" + cell;
          lost.rows[1][form] += "\"";
        } else {
          cell = "\"" + cell;
          lost.rows[2].back() += "\"";
          to = 4;
        }
        std::string file = text(lost);
        if (form == n) file.resize(file.size() - 2);
        base();
        files[t.file] = file;
        const bool loaded = reload();
        EXPECT_NE(report().find(told(t.file, 1, t.header[column - 1], 2, to)), std::string::npos) << file << report();
        if (!loaded) {
          ++refused;
          ASSERT_FALSE(errors().empty());
          EXPECT_NE(errors()[0].find(" a line break, which no GTFS value holds"), std::string::npos)
              << file << "\n" << ::testing::PrintToString(errors());
          continue;
        }
        ++saved;
        const auto read = readNow();
        save();
        expectSavedAsRead(read);
      }
    }
  }
  EXPECT_GT(saved, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace vmtest
