// An edit that would pass a table's capacity is refused whole, with its box, before anything is
// stored: the tables, the working copy and the unsaved-edits flag stay as they were before OK.
// The capacities are reached cheaply by raising a count over records that belong to nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "index/keys.h"
#include "index/stoptimes.h"
#include "resource.h"
#include "ui/editor_fixture.h"
#include "ui/stoptime_flow_fixture.h"

using namespace vm;
using namespace vmtest;

namespace {

// Every file of the folder but the report, with its bytes: the working copy as it lies on disk.
std::map<std::string, std::string> folderFiles(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = f.path().filename().string();
    if (f.is_regular_file() && name != "report.prn") files[name] = dir.read(name);
  }
  return files;
}

// The names of the files made, changed or removed since `before`.
std::vector<std::string> changedFiles(const TempDir& dir, const std::map<std::string, std::string>& before) {
  std::vector<std::string> changed;
  const auto now = folderFiles(dir);
  for (const auto& [name, bytes] : now)
    if (!before.count(name) || before.at(name) != bytes) changed.push_back(name);
  for (const auto& [name, bytes] : before)
    if (!now.count(name)) changed.push_back(name);
  return changed;
}

// Pads the stop-time table with records of no trip, as a feed of that many stop times holds them,
// until `room` records are left before its capacity.
void leaveStopTimeRoom(RECNO room) {
  ASSERT_LE(NSTOPTM, MAXSTOPTM - room);
  NSTOPTM = MAXSTOPTM - room;
}

class CapacityTest : public EditorTest {};

struct ServiceCase {
  const char* name;
  int button, dialog, idBox, ok, cancel;
  const char* held;  // a service_id the feed holds already, which this editor may take again
  int typeBox;       // a box the record needs filled (0: none), given 1
};

// The calendar record and the calendar date with a new service_id: the last room of the service
// table is taken, one more is refused with the table's box and nothing of the record stored, and a
// service_id the table holds already still needs no room.
TEST_F(CapacityTest, ANewServiceIdPastTheServiceCapacityIsRefusedBeforeTheStore) {
  const ServiceCase cases[] = {
      {"calendar record", IDC_ADDCALENDAR, IDD_CALENDAR, IDC_CAL_SERVICEID, IDC_CAL_OK, IDC_CAL_CANCEL, "FAIR", 0},
      {"calendar date", IDC_ADDCALENDARDATE, IDD_CALENDARDATE, IDC_CALDATE_SERVICEID, IDC_CALDATE_OK,
       IDC_CALDATE_CANCEL, "WKDY", IDC_CALDATE_TYPE},
  };
  // Calendar dates of services of their own, up to one short of the capacity.
  for (RECNO k = 1; NSERVICE + k < MAXSERVICE; ++k) {
    CalendarDateRec& r = CALENDAR_DATES[++NCALENDAR_DATES];
    r.service_id = "PAD" + std::to_string(k);
    r.exception_type = 1;
  }
  ASSERT_TRUE(INDEXSERVICE());
  ASSERT_EQ(NSERVICE, MAXSERVICE - 1);
  UNSAVEDEDITS = 0;
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = [&](const char* serviceId) {
      DialogScript s(c.dialog);
      s.type(c.idBox, serviceId);
      if (c.typeBox != 0) s.type(c.typeBox, "1");
      return s.click(c.ok);
    };
    const bool first = c.button == IDC_ADDCALENDAR;
    if (first) {
      // The last room of the table.
      dialogs.script.push_back(entry("LAST"));
      press(c.button);
      ASSERT_EQ(NSERVICE, MAXSERVICE);
      EXPECT_GE(SERVICEBYID("LAST"), 1);
      UNSAVEDEDITS = 0;
    }

    const auto files = folderFiles(dir);
    const std::int16_t calendars = NCALENDAR;
    const std::int32_t dates = NCALENDAR_DATES;
    dialogs.script.push_back(entry("NEW").click(c.cancel));
    msg.expect(MsgAnswer::OK, "***Error: Number of service_ids exceeds program maximum of 15000", "Error",
               MsgIcon::Error);
    press(c.button);
    msg.expectAllAnswered();
    EXPECT_EQ(lastRun().button, c.cancel);  // the dialog stayed open for another service_id
    EXPECT_EQ(NCALENDAR, calendars);
    EXPECT_EQ(NCALENDAR_DATES, dates);
    EXPECT_EQ(NSERVICE, MAXSERVICE);
    EXPECT_EQ(SERVICEBYID("NEW"), 0);
    EXPECT_EQ(UNSAVEDEDITS, 0);
    EXPECT_EQ(changedFiles(dir, files), std::vector<std::string>{});

    dialogs.script.push_back(entry(c.held));
    press(c.button);
    msg.expectAllAnswered();
    EXPECT_EQ(NCALENDAR + NCALENDAR_DATES, calendars + dates + 1);
    EXPECT_EQ(NSERVICE, MAXSERVICE);
    EXPECT_EQ(UNSAVEDEDITS, 1);
    UNSAVEDEDITS = 0;
  }
}

// Add Trip copying a trip of twelve stop times with room for eleven: the box, and neither the trip
// nor any stop time stored.
TEST_F(CapacityTest, ACopiedTripPastTheStopTimeCapacityIsRefusedWithItsStopTimes) {
  selectTrip("R1-WKDY-0610-N");
  const RECNO source = TRIPBYID("R1-WKDY-0610-N");
  ASSERT_TRUE(FINDSTOPTM(source, 12) >= 1 && FINDSTOPTM(source, 13) < 1);
  leaveStopTimeRoom(11);
  const auto files = folderFiles(dir);
  const RECNO trips = NTRIPS;
  dialogs.script.push_back(DialogScript(IDD_TRIP)
                               .type(IDC_TRIP_ID, "R1-WKDY-0620-N")
                               .select(IDC_TRIP_SOURCE, 1)
                               .type(IDC_TRIP_START_HOUR, "6")
                               .type(IDC_TRIP_START_MIN, "20")
                               .click(IDC_TRIP_OK)
                               .click(IDC_TRIP_CANCEL));
  msg.expect(MsgAnswer::OK, "Error: stop times exceeds limit of " + fmt::I(MAXSTOPTM, 10) + "  Contact Kelvane for assistance",
             "Error", MsgIcon::Warning);
  press(IDC_ADDTRIP);
  msg.expectAllAnswered();
  EXPECT_EQ(lastRun().button, IDC_TRIP_CANCEL);
  EXPECT_EQ(NTRIPS, trips);
  EXPECT_EQ(TRIPBYID("R1-WKDY-0620-N"), 0);
  EXPECT_EQ(NSTOPTM, MAXSTOPTM - 11);
  EXPECT_EQ(UNSAVEDEDITS, 0);
  EXPECT_EQ(changedFiles(dir, files), std::vector<std::string>{});
  EXPECT_EQ(SELECTEDTRIP(), source);
}

// "All trips in this group" adds a stop time to three trips with room for two: the box, and no
// trip gets it.
TEST_F(StopTimeFlowTest, AGroupsStopTimePastTheStopTimeCapacityGoesToNoTrip) {
  selectTrip("T1");
  ASSERT_EQ(NTRIPSEL, 3);
  leaveStopTimeRoom(2);
  const auto files = folderFiles(dir);
  dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOPTM).select(IDC_STOPTM_APPLYTO, 1).click(IDC_STOPTM_OK));
  msg.expect(MsgAnswer::OK, "Too many existing stop_tm records, new stop_time not saved", "Error", MsgIcon::Error);
  auto [x, y] = pixel("X");
  box(IDC_ADDSTOPTIMES, x, y);
  msg.expectAllAnswered();
  ASSERT_EQ(dialogs.runs.size(), 2u);
  for (const char* t : {"T1", "T2", "T3"}) EXPECT_EQ(pattern(t), "ABCD") << t;
  EXPECT_EQ(NSTOPTM, MAXSTOPTM - 2);
  EXPECT_EQ(UNSAVEDEDITS, 0);
  EXPECT_EQ(changedFiles(dir, files), std::vector<std::string>{});
  expectModeEnded();
}

}  // namespace
