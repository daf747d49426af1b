// Calendar and service listings.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/units.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "index/keys.h"
#include "index/listings.h"
#include "index/services.h"
#include "support/scripted_ports.h"

using namespace vm;

// Checks the calendar and service listings against the exact text of the report file. SetUp opens
// the report unit, the test fills the tables and prints, and lines() closes the unit and returns
// the file split at each CR LF. Since lines() closes the unit, a test that wants to print again
// has to open it once more, which starts the file afresh. feed() supplies a weekday calendar
// record, a deleted copy of it with a 50-letter identifier and Sunday added, and a one-day
// calendar date.
class ListingsTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir tmp;
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_TRUE(OPENUNIT(UNIT_REPORT, tmp.file("report.prn"), "wb"));
  }
  std::vector<std::string> lines() {
    CLOSEUNIT(UNIT_REPORT);
    std::string all = tmp.read("report.prn");
    std::vector<std::string> out;
    std::size_t p = 0, q;
    while ((q = all.find("\r\n", p)) != std::string::npos) {
      out.push_back(all.substr(p, q - p));
      p = q + 2;
    }
    EXPECT_EQ(p, all.size());  // every line ends in CRLF
    return out;
  }
  void feed() {
    CalendarRec& c = CALENDAR[++NCALENDAR];
    c.service_id = "WK";
    c.monday = c.tuesday = c.wednesday = c.thursday = c.friday = 1;
    c.start_date = PACKDATE(2024, 1, 1);
    c.end_date = PACKDATE(2024, 12, 31);
    CalendarRec& d = CALENDAR[++NCALENDAR];
    // The copy has to come after the dates and weekdays of c are set, as d takes them over from
    // it.
    d = c;
    d.service_id = std::string(50, 'L');
    d.sunday = 1;
    d.CALENDAR_DELETED = 1;
    CalendarDateRec& h = CALENDAR_DATES[++NCALENDAR_DATES];
    h.service_id = "HOL";
    h.date = h.CALENDARDATE_END = PACKDATE(2024, 1, 3);
    h.exception_type = 1;
  }
};

TEST_F(ListingsTest, CalendarListingColumns) {
  feed();
  PRINTCALENDAR();
  auto l = lines();
  // Five heading lines and two records for the calendar, then five heading lines and one record
  // for the calendar dates.
  ASSERT_EQ(l.size(), 13u);
  EXPECT_EQ(l[0], " ");
  EXPECT_EQ(l[1], "Calendar.txt file");
  EXPECT_EQ(l[3], " SERVICE_ID                                        SUN MON TUE WED THU FRI SAT   START      END");
  EXPECT_EQ(l[4], std::string(50, '=') + " === === === === === === === ========= =========");
  EXPECT_EQ(l[5], "WK" + std::string(48, ' ') + "   0   1   1   1   1   1   0 20240101  20241231  ");
  EXPECT_EQ(l[6], std::string(50, 'L') + "   1   1   1   1   1   1   0 20240101  20241231  ");  // deleted: listed
  EXPECT_EQ(l[7], " ");
  EXPECT_EQ(l[8], "Calendar_date.txt file");
  EXPECT_EQ(l[10], " SERVICE_ID                                          START      END    EXCEPTION TYPE");
  EXPECT_EQ(l[11], std::string(50, '=') + " ========= ========= ==============");
  EXPECT_EQ(l[12], "HOL" + std::string(49, ' ') + "20240103  20240103      1");
}

TEST_F(ListingsTest, EmptyTablesWriteNothing) {
  PRINTCALENDAR();
  // Without records even the headings are left out.
  EXPECT_TRUE(lines().empty());
}

TEST_F(ListingsTest, ShortServiceListing) {
  feed();
  OPERATINGDAY = PACKDATE(2024, 1, 3);
  // INDEXSERVICE builds the service table from the calendar records and UPDATESERVICE then marks
  // who runs on OPERATINGDAY, so both come before printing. The day is a Wednesday: WK runs by its
  // weekday, HOL by its calendar date.
  INDEXSERVICE();
  UPDATESERVICE();
  PRINTSERVICE(UNIT_REPORT, 1);
  auto l = lines();
  ASSERT_EQ(l.size(), 5u + 3u);
  EXPECT_EQ(l[0], " ");
  EXPECT_EQ(l[1], "Service_ID analysis for date: 20240103");
  EXPECT_EQ(l[3], "SERVICE_ID                                         Operates on Date");
  EXPECT_EQ(l[4], std::string(50, '=') + " " + std::string(17, '='));
  EXPECT_EQ(l[5], "WK" + std::string(48, ' ') + "       Yes");
  EXPECT_EQ(l[6], std::string(50, 'L') + "       Yes");  // a deleted calendar record still counts
  EXPECT_EQ(l[7], "HOL" + std::string(47, ' ') + "       Yes");
  // Changed by hand after UPDATESERVICE, so the listing has to show the stored mark and not work
  // it out from the calendar again.
  SERVICE[1].SERVICE_ACTIVE = 0;
  ASSERT_TRUE(OPENUNIT(UNIT_REPORT, tmp.file("report.prn"), "wb"));
  PRINTSERVICE(UNIT_REPORT, 1);
  // "No" is followed by a blank to fill the width of "Yes".
  EXPECT_EQ(lines()[5], "WK" + std::string(48, ' ') + "       No ");
}

TEST_F(ListingsTest, FullServiceListing) {
  feed();
  ROUTES[++NROUTES].route_id = "R1";
  ROUTES[1].route_short_name = "1";
  ROUTES[1].route_long_name = "Main Street";
  ROUTES[++NROUTES].route_id = "R2";
  ROUTES[2].route_short_name = "Two";
  ROUTES[2].route_long_name = "";
  OPERATINGDAY = PACKDATE(2024, 1, 3);
  INDEXSERVICE();  // WK 1, LLL 2, HOL 3
  UPDATESERVICE();
  auto trip = [](const char* id, RECNO route, RECNO service, int deleted) {
    TripRec& t = TRIPS[++NTRIPS];
    t.trip_id = id;
    t.TRIP_ROUTENO = route;
    t.TRIP_SERVICENO = service;
    t.TRIP_DELETED = static_cast<std::int8_t>(deleted);
  };
  trip("T1", 1, 1, 0);
  trip("T2", 2, 1, 1);
  // Route number 0 also leaves HOL without any listed trip, which gives it the line for unused
  // services further down.
  trip("T0", 0, 3, 0);  // no route: left out
  // With 2 the short listing comes first, unchanged in its 8 lines, followed by the calendar
  // records and the trips of each service.
  PRINTSERVICE(UNIT_REPORT, 2);
  auto l = lines();
  // After the short listing come 4 lines, 5 of heading and 2 calendar rows, then 4 lines, 4 of
  // heading and 4 rows: two trips of WK and one line each for the two services without trips. That
  // makes 31, so the last index is 30.
  ASSERT_EQ(l.size(), 8u + 4 + 5 + 2 + 4 + 4 + 3 + 1);
  EXPECT_EQ(l[8], " ");
  EXPECT_EQ(l[12], "Calendar & Calendar Date Records Affecting Service IDs");
  EXPECT_EQ(l[13].size(), 143u);
  EXPECT_EQ(l[13].substr(88, 12), "Days-of-Week");
  EXPECT_EQ(l[14].size(), 144u);
  EXPECT_EQ(l[14].substr(90, 8), "Operated");
  EXPECT_EQ(l[16].size(), 144u);
  EXPECT_EQ(l[16].substr(0, 52), std::string(50, '=') + " =");
  // The deleted calendar record is left out; the calendar date follows the calendar record.
  EXPECT_EQ(l[17], "WK" + std::string(48, ' ') + "          1       20240101 20241231    _MTWTF_");
  // A calendar date leaves the columns of the calendar record blank, 51 of them after the
  // identifier, and fills those to their right.
  EXPECT_EQ(l[18], "HOL" + std::string(47, ' ') + std::string(51, ' ') + "          1         20240103        1");
  EXPECT_EQ(l[23], "Trips using earch service ID");
  EXPECT_EQ(l[24], std::string(135, ' '));
  EXPECT_EQ(l[26], "======== " + std::string(50, '=') + " " + std::string(25, '=') + " " + std::string(25, '=') +
                       " " + std::string(25, '=') + " " + std::string(12, '='));
  const std::string wk = "    1    WK" + std::string(48, ' ') + " ";
  EXPECT_EQ(l[27], wk + "R1" + std::string(24, ' ') + "Main Street" + std::string(15, ' ') + "T1" +
                       std::string(24, ' ') + "Active Trip ");
  // R2 has no long name, so its short name takes the column where R1 shows "Main Street". The
  // deleted trip is listed too, with its state in the last column.
  EXPECT_EQ(l[28], wk + "R2" + std::string(24, ' ') + "Two" + std::string(23, ' ') + "T2" + std::string(24, ' ') +
                       "Trip Deleted");
  EXPECT_EQ(l[29], "    2    " + std::string(50, 'L') + " ---------- <no trips use this service id> ----------");
  EXPECT_EQ(l[30], "    3    HOL" + std::string(47, ' ') + " ---------- <no trips use this service id> ----------");
}

TEST_F(ListingsTest, ListingGoesToTheUnitItIsGiven) {
  ASSERT_TRUE(OPENUNIT(UNIT_LISTING, tmp.file("Service_ID_Listing.prn"), "wb"));
  // The tables are empty here, yet this listing still writes its headings, unlike PRINTCALENDAR.
  PRINTSERVICE(UNIT_LISTING, 2);
  CLOSEUNIT(UNIT_LISTING);
  // The report unit was open all along and must have received nothing.
  EXPECT_TRUE(lines().empty());
  std::string s = tmp.read("Service_ID_Listing.prn");
  EXPECT_EQ(s.substr(0, 3), " \r\n");
  EXPECT_NE(s.find("Trips using earch service ID"), std::string::npos);
}
