// Loading a feed that has what real feeds have: every table filled, the report headed and the
// per-file lines written, no error.
#include <gtest/gtest.h>

#include "core/units.h"
#include "load/load_steps.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "loader_support.h"
#include "port/messages.h"

using namespace vm;

namespace vmtest {
namespace {

TEST_F(LoaderTest, QuirkyFeedLoadsCompletely) {
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  EXPECT_EQ(GTFSLOADED, 1);
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(msg.shown.empty());

  // agency.txt: byte-order mark, quoted comma and doubled quotes, an unknown column.
  ASSERT_EQ(NAGENCY, 1);
  EXPECT_EQ(AGENCYID[1].str(), "A1");
  EXPECT_EQ(AGENCYNAME[1].str(), "Metro, Transit \"Best\"");
  EXPECT_EQ(AGENCYLANG[1].str(), "en");
  EXPECT_EQ(HAS_AGENCY_ID, 1);
  EXPECT_EQ(HAS_AGENCY_LANG, 1);
  EXPECT_EQ(HAS_AGENCY_PHONE, 0);
  EXPECT_TRUE(AGENCYPHONE[1].blank());

  // Calendar dates only: services from their first appearance, the added Wednesday chosen.
  EXPECT_EQ(NCALENDAR, 0);
  ASSERT_EQ(NCALENDAR_DATES, 3);  // the blank line is skipped
  EXPECT_EQ(CALENDAR_DATES[1].date, 1709683200);
  EXPECT_EQ(CALENDAR_DATES[1].CALENDARDATE_END, CALENDAR_DATES[1].date);
  EXPECT_EQ(CALENDAR_DATES[3].service_id.str(), "SAT");
  EXPECT_EQ(NCALENDARFILES, 1);
  EXPECT_EQ(OPERATINGDAY, 1709683200);
  EXPECT_EQ(bar.dayYear, 2024);
  EXPECT_EQ(bar.dayMonth, 3);
  EXPECT_EQ(bar.dayDay, 6);
  EXPECT_EQ(NSERVICE, 2);

  // routes.txt: columns in another order, a space-padded extended route type kept whole.
  ASSERT_EQ(NROUTES, 2);
  EXPECT_EQ(ROUTES[1].route_id.str(), "R1");
  EXPECT_EQ(ROUTES[1].route_type, 700);
  EXPECT_EQ(ROUTES[1].route_color.str(), "FF0000");
  EXPECT_EQ(ROUTES[2].route_long_name.str(), "Airport, Express");
  EXPECT_EQ(ROUTES[2].route_type, 3);
  EXPECT_EQ(HAS_ROUTE_DESC, 0);
  EXPECT_EQ(HAS_ROUTE_AGENCY_ID, 1);
  EXPECT_EQ(HAS_ROUTE_COLOR, 1);
  EXPECT_EQ(HAS_ROUTE_URL, 0);
  EXPECT_TRUE(ROUTES[1].route_desc.blank());

  // trips.txt: references resolved, a blank direction reads as no direction.
  ASSERT_EQ(NTRIPS, 3);
  EXPECT_EQ(TRIPS[1].TRIP_ROUTENO, 1);
  EXPECT_EQ(TRIPS[3].TRIP_ROUTENO, 2);
  EXPECT_EQ(TRIPS[1].TRIP_SERVICENO, 1);
  EXPECT_EQ(TRIPS[3].TRIP_SERVICENO, 2);
  EXPECT_EQ(TRIPS[1].direction_id, 0);
  EXPECT_EQ(TRIPS[2].direction_id, -1);
  EXPECT_EQ(TRIPS[3].direction_id, 1);
  EXPECT_EQ(TRIPS[1].shape_id.str(), "S1");
  EXPECT_EQ(HAS_DIRECTION_ID, 1);
  EXPECT_EQ(HAS_SHAPE_ID, 1);
  EXPECT_EQ(HAS_BLOCK_ID, 0);

  // stops.txt: mixed line ends, padded coordinates, the extent of all stops.
  ASSERT_EQ(NSTOP, 3);
  EXPECT_EQ(STOP[2].stop_name.str(), "Second \"B\"");
  EXPECT_DOUBLE_EQ(STOP[3].stop_lat, 41.7);
  EXPECT_EQ(STOP[1].wheelchair_boarding, 1);
  EXPECT_EQ(HAS_LOCATION_TYPE, 1);
  EXPECT_EQ(HAS_STOP_DESC, 0);
  EXPECT_FLOAT_EQ(STOPLATMIN, 41.5f);
  EXPECT_FLOAT_EQ(STOPLATMAX, 41.7f);
  EXPECT_FLOAT_EQ(STOPLONMIN, -87.6f);
  EXPECT_FLOAT_EQ(STOPLONMAX, -87.4f);

  // stop_times.txt: one-digit hours, past midnight, blank times.
  ASSERT_EQ(NSTOPTM, 7);
  EXPECT_EQ(STOPTM[1].STOPTM_TRIPNO, 1);
  EXPECT_EQ(STOPTM[1].STOPTM_STOPNO, 1);
  EXPECT_FLOAT_EQ(STOPTM[1].arrival_time, 453.0f);
  EXPECT_EQ(STOPTM[1].STOPTM_TIMED, 1);
  EXPECT_EQ(STOPTM[2].STOPTM_TIMED, 0);
  EXPECT_FLOAT_EQ(STOPTM[2].arrival_time, 453.0f);  // untimed: the stop-time index fills it in
  EXPECT_FLOAT_EQ(STOPTM[5].arrival_time, 1470.0f);
  EXPECT_FLOAT_EQ(STOPTM[5].departure_time, 1471.0f);
  EXPECT_FLOAT_EQ(STOPTM[6].departure_time, 480.0f);  // a blank departure takes the arrival
  EXPECT_FLOAT_EQ(STOPTM[7].arrival_time, 500.0f);    // and a blank arrival the departure
  EXPECT_EQ(STOPTM[7].STOPTM_TIMED, 1);
  EXPECT_EQ(STOPTM[3].stop_sequence, 3);
  EXPECT_EQ(MAXSTOPSEQUENCE, 3);
  EXPECT_EQ(HAS_PICKUP_TYPE, 1);
  EXPECT_EQ(HAS_DROP_OFF_TYPE, 1);

  // The optional files.
  ASSERT_EQ(NFREQ, 1);
  EXPECT_EQ(FREQFILEFOUND, 1);
  EXPECT_FLOAT_EQ(FREQ[1].start_time, 360.0f);
  EXPECT_FLOAT_EQ(FREQ[1].end_time, 1530.0f);
  EXPECT_FLOAT_EQ(FREQ[1].FREQ_HDWYMIN, 1.5f);
  EXPECT_EQ(HAS_EXACT_TIMES, 0);
  ASSERT_EQ(NCODEDTRANSFER, 1);
  EXPECT_EQ(CODEDTRANSFER[1].XFER_FROMSTOPNO, 1);
  EXPECT_EQ(CODEDTRANSFER[1].XFER_TOSTOPNO, 3);
  EXPECT_EQ(CODEDTRANSFER[1].transfer_type, 2);
  EXPECT_EQ(XFERFILEFOUND, 1);
  EXPECT_EQ(HAS_MIN_TRANSFER_TIME, 0);
  EXPECT_EQ(PNRFILEFOUND, 0);
  EXPECT_EQ(NPNR, 0);

  // The status line ends blank and the progress bar is gone.
  ASSERT_FALSE(bar.statuses.empty());
  EXPECT_EQ(bar.statuses.back(), " ");
  EXPECT_EQ(progress.opens, 2);  // the reading's and the stop-time index's
  EXPECT_EQ(progress.closes, 2);

  // The chain at the end of the stop times: working sequences and trip groups.
  EXPECT_EQ(STOPTM[3].STOPTM_SEQ, 3);
  EXPECT_EQ(TRIPS[1].TRIP_ACTIVE, 1);
  EXPECT_EQ(TRIPS[3].TRIP_ACTIVE, 0);  // SAT does not run on the operating day
  EXPECT_EQ(NTRIPGROUPS, 2);
}

// Every form a time takes is read as before: H:MM:SS and HH:MM:SS, hours of three digits, H:MM
// and HH:MM, blanks around the value (a quoted value keeps them), a blank time on an untimed stop
// and a blank frequency time. The save writes each as it always has.
TEST_F(LoaderTest, TimesLoadInEveryFormTheyTake) {
  files["stop_times.txt"] =
      "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
      "T1,6:40:00,6:40:00,S1,1\n"
      "T1,16:40:00,16:40,S2,2\n"
      "T1,,,S3,3\n"
      "T1,  25:10:00  ,\" 25:10:30 \",S1,4\n"
      "T2,100:00:30,100:05,S1,1\n"
      "T3,8:05,08:05:00,S3,1\n";
  files["frequencies.txt"] = "trip_id,start_time,end_time,headway_secs\nT1,,6:00,90\n";
  ASSERT_TRUE(load()) << (errors().empty() ? "" : errors()[0]);
  struct Want {
    float arrival, departure;
    const char* saved;  // the departure as the save writes it
  } want[] = {{400, 400, "06:40:00"},        {1000, 1000, "16:40:00"}, {0, 0, nullptr},
              {1510, 1510.5f, "25:10:30"},   {6000.5f, 6005, "100:05:00"}, {485, 485, "08:05:00"}};
  ASSERT_EQ(NSTOPTM, 6);
  for (RECNO k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const Want& w = want[k - 1];
    EXPECT_EQ(STOPTM[k].STOPTM_TIMED, w.saved ? 1 : 0);
    if (!w.saved) continue;
    EXPECT_FLOAT_EQ(STOPTM[k].arrival_time, w.arrival);
    EXPECT_FLOAT_EQ(STOPTM[k].departure_time, w.departure);
    EXPECT_EQ(TIMEFIELD(STOPTM[k].departure_time), w.saved);
  }
  ASSERT_EQ(NFREQ, 1);
  EXPECT_EQ(FREQ[1].start_time, 0.0f);
  EXPECT_EQ(FREQ[1].end_time, 360.0f);
}

TEST_F(LoaderTest, ReportHeaderAndPerFileLines) {
  ASSERT_TRUE(load());
  auto lines = reportLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "VOVE Reva Log");
  EXPECT_EQ(lines[1], "GTFS Name: " + dir.path() + "\\");
  EXPECT_EQ(lines[2], "Date Processed:    12/12/2026");
  EXPECT_EQ(lines[3], "Time Processed:    09:30:05");
  EXPECT_EQ(CURRENTYEAR, 2026);
  EXPECT_EQ(REPORTFILENAME.str(), dir.path() + "\\report.prn");

  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  std::string folder = dir.path() + "\\";
  EXPECT_TRUE(has("Agency Seq#:   1Agency id:   A1"));
  EXPECT_TRUE(has("Agency Seq#:   1Agency name: Metro, Transit \"Best\""));
  EXPECT_TRUE(has("Processing route file: " + folder + "routes.txt"));
  EXPECT_TRUE(has("header:trip_id,route_id,service_id,direction_id,shape_id<"));
  EXPECT_TRUE(has("field 1:TRIP_ID" + std::string(193, ' ')));
  // Every column is examined: the ninth column of stop_times.txt is echoed too.
  EXPECT_TRUE(has("field 9:TIMEPOINT" + std::string(191, ' ')));
  EXPECT_TRUE(has("fieldindex     1    2"));  // routes: route_id is the second column
  EXPECT_TRUE(has("fieldindex    11    0"));  // trips: slot 11 is reported only
  EXPECT_TRUE(has("Processing calendar_dates file: " + folder + "calendar_dates.txt"));
  EXPECT_TRUE(has("Initial day selected for this GTFS: 20240306"));
  EXPECT_TRUE(has("Processing stop_times file: " + folder + "stop_times.txt"));
  EXPECT_FALSE(has("Processing calendar file: " + folder + "calendar.txt"));

  // The status lines of the steps: the path's first 70 characters, blank-padded.
  auto p70 = [&](const std::string& f) { return fmt::L(folder + f, 70); };
  std::vector<std::string> want = {
      "Reading Calendar File: " + p70("calendar.txt"),
      "Reading Route File: " + p70("routes.txt"),
      "Reading Stop_times File: " + folder + "stop_times.txt" + std::string(1, '\0'),
      "Indexing Stop_times File: " + p70("stop_times.txt"),
      "Building Trip Groups...",
      "Preparing report...",
  };
  for (auto& w : want)
    EXPECT_NE(std::find(bar.statuses.begin(), bar.statuses.end(), w), bar.statuses.end()) << w;
}

}  // namespace
}  // namespace vmtest
