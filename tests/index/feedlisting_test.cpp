// The feed listing written into the report file.
#include "index/feedlisting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/units.h"
#include "index/index_fixture.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"

using namespace vm;

namespace {

using Lines = std::vector<std::string>;

// Checks the feed listing by filling the tables by hand, having PRINTGTFS write to the report unit
// and comparing the file text line by line. listing() opens the unit, prints, closes it and splits
// the file into lines, so a test can change a table and list again within one run. rows() then
// cuts one section out by its title, and cols() picks columns out of a row. Indexes and trip
// groups are not built by listing(); a test that needs them calls for them after filling the
// tables.
class FeedListingTest : public vmtest::IndexTest {
 protected:
  vmtest::TempDir dir;
  Lines listing() {
    EXPECT_TRUE(OPENUNIT(UNIT_REPORT, dir.file("report.prn"), "wb"));
    PRINTGTFS();
    CLOSEUNIT(UNIT_REPORT);
    std::string text = dir.read("report.prn");
    Lines lines;
    std::size_t at = 0;
    // The loop leaves at just past the last CR LF found, so a last line without one would make it
    // differ from the size of the text.
    for (std::size_t e; (e = text.find("\r\n", at)) != std::string::npos; at = e + 2) lines.push_back(text.substr(at, e - at));
    EXPECT_EQ(at, text.size());  // every line ends with CR LF
    return lines;
  }
  // The lines after the heading of a section up to the next blank line.
  static Lines rows(const Lines& all, const std::string& title) {
    auto it = std::find(all.begin(), all.end(), title);
    Lines out;
    // An unknown title gives an empty list, the same as a section without rows; a test that must
    // tell the two apart also looks for the title line.
    if (it == all.end()) return out;
    // Four steps lead past the title, a blank line, the column heads and the rule of equals signs.
    // With the title at index 1, the first row is at index 5.
    for (it += 4; it != all.end() && *it != " "; ++it) out.push_back(*it);
    return out;
  }
  // Columns count from 1 and both ends are included: 175 to 183 becomes substr(174, 9). A row
  // shorter than from - 1 characters makes substr throw.
  static std::string cols(const std::string& row, int from, int to) { return row.substr(from - 1, to - from + 1); }
};

TEST_F(FeedListingTest, SmallFeedColumnByColumn) {
  RECNO r = addRoute("R1", "1", "Main Street");
  ROUTES[r].route_type = 3;
  RECNO wk = addService("WEEKDAY", true);
  RECNO s1 = addStop("S1", "  Main St");
  RECNO s2 = addStop("S2", "Harbour");
  STOP[s1].stop_lat = 45.5;
  STOP[s1].stop_lon = -73.25;
  RECNO t = addTrip("T1", r, wk);
  TRIPS[t].direction_id = -1;
  TRIPS[t].block_id = "B7";
  addStopTime(t, s1, 1, 1435);
  // Departure 00:05 and arrival 00:04, given as 5 and 4 minutes. Moved on by a day they are 1445
  // and 1444, listed as 24:05:00 and 24:04:00.
  addStopTime(t, s2, 2, 5, 4);
  RECNO off = addTrip("T2", r, addService("SUNDAY", false));
  FREQFILEFOUND = 1;
  NFREQ = 1;
  FREQ[1].FREQ_TRIPNO = t;
  // Times are in minutes and the hours run on past 24: 360 is listed as 06:00:00 and 1530 as
  // 25:30:00. The headway of 10 minutes is listed in seconds, 600.0000.
  FREQ[1].start_time = 360;
  FREQ[1].end_time = 1530;
  FREQ[1].FREQ_HDWYMIN = 10;
  XFERFILEFOUND = 1;
  NCODEDTRANSFER = 1;
  CODEDTRANSFER[1] = {s1, s2, 2, 0, 180.0f, 0, 0};
  PNRFILEFOUND = 1;
  NPNR = 1;
  PNR[1].PNRname = "Lot A";
  PNR[1].latitude = 45.125;
  PNR[1].longitude = -73.5;
  PNR[1].PNRtype = 1;
  PNR[1].PNRcost = 2.5f;
  STOPTMINDEXLOADED();  // as a text load indexes: S2's 00:05 after 23:55 is the next day
  BUILDTRIPGROUPS();
  Lines all = listing();
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[0], " ");
  EXPECT_EQ(all[1], "Routes.txt file");
  EXPECT_EQ(all[2], " ");
  EXPECT_EQ(all[4], "====== " + std::string(50, '=') + " " + std::string(40, '=') + " " + std::string(40, '=') + " " +
                        std::string(40, '=') + " " + std::string(10, '='));
  // The text must not be longer than w: the subtraction is unsigned and would wrap round to a huge
  // count.
  auto pad = [](const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  EXPECT_EQ(rows(all, "Routes.txt file"),
            Lines{"     1 " + pad("R1", 50) + " " + pad("1", 40) + " " + pad("Main Street", 40) + " " + pad("", 40) + "     3"});
  // The stop name is stored with two leading blanks. The group row drops them after the dashes,
  // while the row in the stops section keeps them.
  EXPECT_EQ(rows(all, "derived trip groups"),
            Lines{"     1 " + pad("R1", 50) + " " + pad("T1", 40) + " " + pad("S1--Main St", 40) + " " + pad("S2--Harbour", 40)});
  Lines trips = rows(all, "trips.txt file");
  ASSERT_EQ(trips.size(), 2u);
  EXPECT_EQ(trips[0], "     1 " + pad("R1", 50) + " " + pad("WEEKDAY", 40) + " " + pad("T1", 40) + "    -1" +
                          std::string(8, ' ') + pad("B7", 20) + " " + "        1");
  EXPECT_EQ(cols(trips[1], 175, 183), "        0");  // not active on the operating day
  EXPECT_EQ(TRIPS[off].TRIP_GROUP, 0);
  EXPECT_EQ(rows(all, "frequencies.txt file"),
            Lines{"     1 " + pad("T1", 50) + " 06:00:00    25:30:00       600.0000"});
  // Two stops give four lines, because the section frames its rows with a first and a last marker
  // line. Row k therefore stands at index k here, not k - 1.
  Lines stops = rows(all, "stops.txt file");
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0], " first 1000");
  EXPECT_EQ(stops[1], "     1 " + pad("S1", 40) + " " + pad("  Main St", 40) + " " + pad("", 40) + " " + pad("", 20) +
                          "     45.500000    -73.250000");
  EXPECT_EQ(stops[3], " last 1000");
  EXPECT_EQ(rows(all, "transfers.txt file"),
            Lines{"     1 " + pad("S1", 40) + " " + pad("S2", 40) + "        2" + std::string(10, ' ') + "   180.0"});
  EXPECT_EQ(rows(all, "pnr.txt file"), Lines{"     1 " + pad("Lot A", 40) + "    45.125000   -73.500000    1          2.50"});
  Lines times = rows(all, "stop_times.txt file");
  ASSERT_EQ(times.size(), 4u);
  // Record numbers are seven wide in this section and six in the others, so its trip_id starts in
  // column 9 instead of 8.
  EXPECT_EQ(times[1], "      1 " + pad("T1", 40) + " " + pad("S1", 40) + " 23:55:00    23:55:00        1       0      0");
  EXPECT_EQ(times[2], "      2 " + pad("T1", 40) + " " + pad("S2", 40) + " 24:04:00    24:05:00        2       0      0");
  EXPECT_EQ(all.back(), " last 1000");
}

// A coordinate a stop or a lot does not have (loaded from an empty cell) is listed as blanks in
// its columns, not as 0.000000; the other coordinate is listed as it is.
TEST_F(FeedListingTest, ABlankCoordinateIsListedBlank) {
  // The same coordinate is 14 columns wide in a stop row and 13 in a lot row, hence two sets of
  // expected texts.
  const std::string lat14 = "     45.500000", lon14 = "    -73.250000", lat13 = "    45.500000", lon13 = "   -73.250000";
  const std::string blank14(14, ' '), blank13(13, ' ');
  struct Case {
    double lat, lon;
    std::string stopCols;  // columns 151 to 178 of the stop row
    std::string lotCols;   // columns 48 to 73 of the lot row
  } cases[] = {
      {0.0, 0.0, blank14 + blank14, blank13 + blank13},
      {45.5, 0.0, lat14 + blank14, lat13 + blank13},
      {0.0, -73.25, blank14 + lon14, blank13 + lon13},
      {45.5, -73.25, lat14 + lon14, lat13 + lon13},
  };
  PNRFILEFOUND = 1;
  for (const Case& c : cases) {
    // NSTOP + 1 is the number the new record will get, so the stops are named S1 to S4 and each
    // case owns one stop and one lot of the same number.
    const RECNO s = addStop("S" + std::to_string(NSTOP + 1));
    STOP[s].stop_lat = c.lat;
    STOP[s].stop_lon = c.lon;
    PnrRec& p = PNR[++NPNR];
    p.PNRname = "Lot";
    p.latitude = c.lat;
    p.longitude = c.lon;
    p.PNRtype = 1;
  }
  const Lines all = listing();
  const Lines stops = rows(all, "stops.txt file"), lots = rows(all, "pnr.txt file");
  ASSERT_EQ(stops.size(), std::size(cases) + 2);
  ASSERT_EQ(lots.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    // The stop rows are shifted by one for the marker line in front of them; the lot section has
    // no markers.
    EXPECT_EQ(cols(stops[k + 1], 151, 178), cases[k].stopCols);
    EXPECT_EQ(cols(lots[k], 48, 73), cases[k].lotCols);
    EXPECT_EQ(cols(lots[k], 74, 78), "    1");  // PNRType in its column
  }
}

TEST_F(FeedListingTest, MissingOptionalFilesAndEmptyTables) {
  Lines all = listing();
  // The lambda holds all by reference, so after the second listing is assigned below it searches
  // the new lines.
  auto has = [&](const std::string& s) { return std::find(all.begin(), all.end(), s) != all.end(); };
  EXPECT_TRUE(has("No frequencies.txt file found in GTFS directory"));
  EXPECT_TRUE(has("No transfers.txt file found in GTFS directory"));
  EXPECT_TRUE(has("No pnr.txt file found in GTFS directory"));
  EXPECT_FALSE(has("frequencies.txt file"));
  EXPECT_TRUE(rows(all, "Routes.txt file").empty());
  EXPECT_TRUE(rows(all, "derived trip groups").empty());
  auto it = std::find(all.begin(), all.end(), "No frequencies.txt file found in GTFS directory");
  EXPECT_EQ(*(it - 1), " ");
  // A file read without records: the section's five opening lines and no rows.
  FREQFILEFOUND = 1;
  all = listing();
  EXPECT_TRUE(has("frequencies.txt file"));
  EXPECT_EQ(rows(all, "frequencies.txt file").size(), 0u);
}

TEST_F(FeedListingTest, FirstAndLastThousandBlocks) {
  struct Case {
    // firstTo is the last row of the first block and lastFrom the first row of the last block, 0
    // when there is none. The blocks do not overlap: of 1500 stops the last thousand would begin
    // at 501, but rows up to 1000 are already listed, so it begins at 1001. Of 5000 it begins at
    // 4001.
    RECNO n, firstTo, lastFrom;
  } cases[] = {{800, 800, 0}, {1000, 1000, 0}, {1500, 1000, 1001}, {5000, 1000, 4001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Raising the count alone is enough, as only the row numbers are read back.
    NSTOP = c.n;
    Lines block = rows(listing(), "stops.txt file");
    std::vector<RECNO> firsts, lasts;
    bool inLast = false;
    for (const std::string& l : block) {
      if (l == " last 1000") inLast = true;
      // Skips the two marker lines, which have text in column 2. Row numbers are right-aligned in
      // six columns, so up to 9999 column 2 is blank; the length test keeps longer numbers from
      // being taken for markers.
      if (l[0] == ' ' && l[1] != ' ' && l.size() < 20) continue;
      (inLast ? lasts : firsts).push_back(std::stol(l.substr(0, 6)));
    }
    // Stops the test here on a wrong count, so that back() below is not called on an empty list.
    ASSERT_EQ(firsts.size(), static_cast<std::size_t>(c.firstTo));
    EXPECT_EQ(firsts.back(), c.firstTo);
    if (c.lastFrom == 0) {
      EXPECT_TRUE(lasts.empty());
    } else {
      EXPECT_EQ(lasts.front(), c.lastFrom);
      EXPECT_EQ(lasts.back(), c.n);
      EXPECT_EQ(lasts.size(), static_cast<std::size_t>(c.n - c.lastFrom + 1));
    }
  }
}

TEST_F(FeedListingTest, GroupsWithoutRouteOrStopsGetMissingLines) {
  RECNO r = addRoute("R1");
  RECNO wk = addService("WK", true);
  addStop("S1");
  RECNO full = addTrip("FULL", r, wk);
  addStopTime(full, 1, 1, 480);
  // This trip gets no stop times, yet it still forms a group of its own, which makes two.
  addTrip("EMPTY", r, wk);
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  ASSERT_EQ(NTRIPGROUPS, 2);
  Lines groups = rows(listing(), "derived trip groups");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(cols(groups[0], 59, 62), "FULL");
  EXPECT_EQ(groups[1], " missing first stop");
  // Only the count changes. The groups are not rebuilt and still point to route 1, which now lies
  // beyond the last route.
  NROUTES = 0;  // the route is outside the table now
  groups = rows(listing(), "derived trip groups");
  EXPECT_EQ(groups[0], " missing route ");
  // Rows of trips whose route is outside the table keep their other columns.
  Lines trips = rows(listing(), "trips.txt file");
  EXPECT_EQ(cols(trips[0], 8, 57), std::string(50, ' '));
  EXPECT_EQ(cols(trips[0], 100, 103), "FULL");
}

TEST_F(FeedListingTest, LongIdentifiersAreCutToTheirColumns) {
  RECNO r = addRoute(std::string(60, 'R'));
  RECNO t = addTrip(std::string(45, 'T'), r, addService("WK", true));
  addStopTime(t, addStop(std::string(45, 'S')), 1, 480);
  Lines all = listing();
  // One column more than the field is compared, so the blank after it proves that the text is cut
  // and does not run into the next field.
  EXPECT_EQ(cols(rows(all, "Routes.txt file")[0], 8, 58), std::string(50, 'R') + " ");
  EXPECT_EQ(cols(rows(all, "trips.txt file")[0], 100, 140), std::string(40, 'T') + " ");
  Lines times = rows(all, "stop_times.txt file");
  EXPECT_EQ(cols(times[1], 9, 49), std::string(40, 'T') + " ");
  EXPECT_EQ(cols(times[1], 50, 90), std::string(40, 'S') + " ");
}

}  // namespace
