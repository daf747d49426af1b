// The calendar and calendar-date editors, their Add buttons and pick lists, and the activity of
// the operating day after a store.
#include <optional>
#include <string>
#include <vector>

#include "index/dates.h"
#include "index/keys.h"
#include "resource.h"
#include "ui/editors/picklists.h"
#include "save/workingcopy.h"
#include "ui/editor_fixture.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

class CalendarEditorTest : public vmtest::EditorTest {
 protected:
  RECNO calendarOf(const std::string& sid) {
    for (RECNO c = 1; c <= NCALENDAR; ++c)
      if (CALENDAR[c].service_id == sid) return c;
    return 0;
  }
  // Opens calendar record c through the pick list.
  void editCalendar(RECNO c, DialogScript editor) {
    dialogs.script.push_back(DialogScript(IDD_CALENDARPICK).select(IDC_CALENDARPICK_LIST, static_cast<int>(c - 1)).click(IDC_CALENDARPICK_SELECT));
    dialogs.script.push_back(editor);
    press(IDC_EDITCALENDAR);
  }
  bool runsToday(const std::string& sid) { return SERVICE[SERVICEBYID(sid)].SERVICE_ACTIVE == 1; }
  // A new run on the feed's text files, the run before closed normally; its first paint writes
  // the whole working copy.
  void openAsNewRun() {
    CLOSEALLUNITS();
    MOVEWORKINGCOPYASIDE(dir.path());
    RESETALL();
    GTFSFILENAME = dir.path();
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    SAVEGTFSBINARY(99, 0);
    LOADROUTEOPTIONS();
  }
  // The run ends without a save; the next one restores its working copy.
  void crashAndRestore() {
    CoreTest::crashAndRestore(dir.path());
    msg.shown.clear();
    LOADROUTEOPTIONS();
  }
  int weekday() {
    std::int16_t y, m, d, h, mi, s;
    UNPACKTIMEQQ8(OPERATINGDAY, y, m, d, h, mi, s);
    return DOW(y, m, d);
  }
};

const std::string kBlankId = "Service_id cannot be left blank. Please try again with a non-blank service_id";

TEST_F(CalendarEditorTest, AddChecksTheIdThenTheDatesAndStoresANewService) {
  dialogs.script.push_back(DialogScript(IDD_CALENDAR)
                               .click(IDC_CAL_OK)  // blank service_id
                               .type(IDC_CAL_SERVICEID, "SAT ")
                               .click(IDC_CAL_OK)  // taken
                               .type(IDC_CAL_SERVICEID, "HOLI")
                               .date(IDC_CAL_START, {2026, 12, 25})
                               .date(IDC_CAL_END, {2026, 12, 24})
                               .click(IDC_CAL_OK)  // reversed
                               .date(IDC_CAL_END, {2026, 12, 25})
                               .check(IDC_CAL_FRIDAY, true)
                               .click(IDC_CAL_OK));
  std::string calendarBin = bin("calendar");
  std::int16_t before = NCALENDAR;
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK};  // one box a refusal
  press(IDC_ADDCALENDAR);
  const auto& shown = lastRun().shown;
  EXPECT_EQ(shown.at(IDC_CAL_START).date.year, CURRENTYEAR);
  EXPECT_EQ(shown.at(IDC_CAL_START).date.month, 1);
  EXPECT_EQ(shown.at(IDC_CAL_END).date.month, 12);
  EXPECT_EQ(shown.at(IDC_CAL_END).date.day, 31);
  EXPECT_FALSE(shown.at(IDC_CAL_MONDAY).checked);
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         kBlankId,
                         "This service_id duplicates another service_id in the calendar file.  Please select another service_id",
                         "The starting date (12/25/2026) is after the ending date (12/24/2026) for this service_id.  "
                         "Please correct the dates and try again"}));
  ASSERT_EQ(NCALENDAR, before + 1);
  const CalendarRec& r = CALENDAR[NCALENDAR];
  EXPECT_EQ(r.service_id.view(), "HOLI");
  EXPECT_EQ(r.start_date, PACKDATE(2026, 12, 25));
  EXPECT_EQ(r.end_date, r.start_date);  // equal dates are accepted
  EXPECT_EQ(r.friday, 1);
  EXPECT_EQ(r.monday, 0);
  EXPECT_GE(SERVICEBYID("HOLI"), 1);  // a new service
  EXPECT_EQ(UNSAVEDEDITS, 1);
  EXPECT_NE(bin("calendar"), calendarBin);
  // The pick list marks a service that no trip runs on, and a deleted record.
  CALENDAR[NCALENDAR].CALENDAR_DELETED = 1;
  BUILDCALENDARPICKLIST();
  EXPECT_EQ(std::string(TRIM(CALENDARPICKLIST.lines.back())),
            fmt::I(NCALENDAR, 6, 6) + ": Calendar: HOLI--From:20261225 to:20261225--Days of week:_____F_"
                                      "<marked for deletion><no trips use this service id>");
  EXPECT_EQ(std::string(TRIM(CALENDARPICKLIST.lines[0])),
            "000001: Calendar: WKDY--From:20260105 to:20271231--Days of week:_MTWTF_");
}

TEST_F(CalendarEditorTest, AnEditThatStopsAServiceTodayRebuildsTheTripGroupsAndSelectors) {
  selectTrip("R1-WKDY-0740-N");
  RECNO trip = TRIPBYID("R1-WKDY-0740-N"), route = ROUTEBYID("R1");
  ASSERT_TRUE(runsToday("WKDY"));
  ASSERT_EQ(TRIPS[trip].TRIP_ACTIVE, 1);
  RECNO c = calendarOf("WKDY");
  // A change that keeps the service running keeps the whole selection.
  editCalendar(c, DialogScript(IDD_CALENDAR).date(IDC_CAL_END, {2028, 6, 30}).click(IDC_CAL_OK));
  EXPECT_EQ(SELECTEDTRIP(), trip);
  EXPECT_EQ(SELECTEDROUTE(), route);
  EXPECT_EQ(bar.selected[IDC_TRIPCOMBO], TRIPSELPOS - 1);
  EXPECT_EQ(CALENDAR[c].end_date, PACKDATE(2028, 6, 30));
  // Unchecking today's weekday stops the service: its trips leave the trip groups at once.
  int controls[] = {IDC_CAL_SUNDAY, IDC_CAL_MONDAY, IDC_CAL_TUESDAY, IDC_CAL_WEDNESDAY,
                    IDC_CAL_THURSDAY, IDC_CAL_FRIDAY, IDC_CAL_SATURDAY};
  editCalendar(c, DialogScript(IDD_CALENDAR).check(controls[weekday()], false).click(IDC_CAL_OK));
  EXPECT_FALSE(runsToday("WKDY"));
  EXPECT_EQ(TRIPS[trip].TRIP_ACTIVE, 0);
  EXPECT_EQ(TRIPS[trip].TRIP_GROUP, 0);
  EXPECT_EQ(SELECTEDROUTE(), route);  // the route stays selected
  EXPECT_EQ(SELECTEDTRIP(), 0);
  EXPECT_EQ(TGRPSELPOS, 0);
  EXPECT_TRUE(bar.combos[IDC_TRIPCOMBO].empty());
  EXPECT_GT(mainwin.invalidates, 0);
}

TEST_F(CalendarEditorTest, AChosenTripGroupWithoutATripStaysChosenWhileItExists) {
  // After a calendar OK and a calendar-date OK that keep the group running, and after one that stops it.
  struct Case {
    bool calendarDate;
    bool stopsToday;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    selectTrip("R1-WKDY-0740-N");
    const RECNO trip = TRIPBYID("R1-WKDY-0740-N");
    const std::int32_t group = TRIPS[trip].TRIP_GROUP;
    TRIPSELPOS = 0;  // the trip group alone is chosen
    bar.selected[IDC_TRIPCOMBO] = -1;
    ASSERT_EQ(SELECTEDTRIPGROUP(), group);
    if (c.calendarDate) {
      dialogs.script.push_back(DialogScript(IDD_CALENDARDATE)
                                   .type(IDC_CALDATE_SERVICEID, "WKDY")
                                   .type(IDC_CALDATE_TYPE, "1")
                                   .date(IDC_CALDATE_DATE, {2026, 11, 28})
                                   .click(IDC_CALDATE_OK));
      press(IDC_ADDCALENDARDATE);
    } else {
      int controls[] = {IDC_CAL_SUNDAY, IDC_CAL_MONDAY, IDC_CAL_TUESDAY, IDC_CAL_WEDNESDAY,
                        IDC_CAL_THURSDAY, IDC_CAL_FRIDAY, IDC_CAL_SATURDAY};
      DialogScript s(IDD_CALENDAR);
      if (c.stopsToday) s.check(controls[weekday()], false);
      editCalendar(calendarOf("WKDY"), s.click(IDC_CAL_OK));
    }
    EXPECT_EQ(SELECTEDROUTE(), ROUTEBYID("R1"));
    EXPECT_EQ(SELECTEDTRIP(), 0);
    if (c.stopsToday) {
      EXPECT_EQ(TGRPSELPOS, 0);
      EXPECT_EQ(SELGROUPTRIPNO, 0);
      continue;
    }
    const std::int32_t now = TRIPS[trip].TRIP_GROUP;
    ASSERT_GE(TGRPSELPOS, 1) << c.calendarDate;
    EXPECT_EQ(SELECTEDTRIPGROUP(), now);
    EXPECT_EQ(SELGROUPTRIPNO, TRIPGROUPTRIPNO[now]);
    EXPECT_EQ(bar.selected[IDC_TRIPGROUPCOMBO], TGRPSELPOS - 1);
    EXPECT_FALSE(bar.combos[IDC_TRIPCOMBO].empty());  // its trips are listed, none chosen
    EXPECT_EQ(bar.selected[IDC_TRIPCOMBO], -1);
  }
}

TEST_F(CalendarEditorTest, TheLastLiveRecordOfAServiceInUseCannotBeDeleted) {
  // SAT has no calendar dates; WKDY also has live calendar dates.
  editCalendar(calendarOf("SAT"), DialogScript(IDD_CALENDAR).click(IDC_CAL_CANCEL));
  EXPECT_FALSE(lastRun().shown.at(IDC_CAL_DELETE).enabled);
  EXPECT_FALSE(lastRun().shown.at(IDC_CAL_SERVICEID).enabled);
  editCalendar(calendarOf("WKDY"), DialogScript(IDD_CALENDAR).check(IDC_CAL_DELETE, true).click(IDC_CAL_OK));
  EXPECT_TRUE(lastRun().shown.at(IDC_CAL_DELETE).enabled);
  EXPECT_EQ(CALENDAR[calendarOf("WKDY")].CALENDAR_DELETED, 1);
  // Once deleted, it can always be restored.
  editCalendar(calendarOf("WKDY"), DialogScript(IDD_CALENDAR).check(IDC_CAL_DELETE, false).click(IDC_CAL_OK));
  EXPECT_EQ(CALENDAR[calendarOf("WKDY")].CALENDAR_DELETED, 0);
}

TEST_F(CalendarEditorTest, CalendarDateChecksAndStoresBothDatesEqual) {
  struct Case {
    std::string type;
    std::string message;  // "" = stored
  } cases[] = {
      {"", "The exception type (  0) must either be 1 or 2.  Please correct the exception type and try again"},
      {"3", "The exception type (  3) must either be 1 or 2.  Please correct the exception type and try again"},
      {"x", "The exception type (***) must either be 1 or 2.  Please correct the exception type and try again"},
      {" 2", ""},
      {"1", ""},
  };
  for (const Case& c : cases) {
    DialogScript s(IDD_CALENDARDATE);
    s.type(IDC_CALDATE_SERVICEID, "SAT").type(IDC_CALDATE_TYPE, c.type).date(IDC_CALDATE_DATE, {2026, 11, 27}).click(IDC_CALDATE_OK);
    if (!c.message.empty()) {
      s.click(IDC_CALDATE_CANCEL);
      msg.answers = {MsgAnswer::OK};
    }
    dialogs.script.push_back(s);
    std::int32_t before = NCALENDAR_DATES;
    press(IDC_ADDCALENDARDATE);
    EXPECT_EQ(lastRun().shown.at(IDC_CALDATE_TYPE).text, "         0");
    EXPECT_EQ(lastRun().shown.at(IDC_CALDATE_DATE).date.month, 12);
    if (!c.message.empty()) {
      EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.type;
      EXPECT_EQ(NCALENDAR_DATES, before);
      continue;
    }
    EXPECT_TRUE(boxes().empty()) << c.type;
    ASSERT_EQ(NCALENDAR_DATES, before + 1);
    const CalendarDateRec& r = CALENDAR_DATES[NCALENDAR_DATES];
    EXPECT_EQ(r.service_id.view(), "SAT");
    EXPECT_EQ(r.date, PACKDATE(2026, 11, 27));
    EXPECT_EQ(r.CALENDARDATE_END, r.date);
    EXPECT_EQ(r.exception_type, std::stoi(c.type));
  }
  // A blank service_id is refused before the exception type.
  dialogs.script.push_back(DialogScript(IDD_CALENDARDATE).click(IDC_CALDATE_OK).click(IDC_CALDATE_CANCEL));
  msg.answers = {MsgAnswer::OK};
  press(IDC_ADDCALENDARDATE);
  EXPECT_EQ(boxes(), std::vector<std::string>{kBlankId});
  EXPECT_EQ(msg.shown.size(), 0u);
}

TEST_F(CalendarEditorTest, ACalendarDateThatRemovesTodayStopsTheServiceAtOnce) {
  selectTrip("R2-WKDY-0630-E");
  RECNO trip = TRIPBYID("R2-WKDY-0630-E");
  std::int16_t y, m, d, h, mi, s;
  UNPACKTIMEQQ8(OPERATINGDAY, y, m, d, h, mi, s);
  dialogs.script.push_back(DialogScript(IDD_CALENDARDATE)
                               .type(IDC_CALDATE_SERVICEID, "WKDY")
                               .type(IDC_CALDATE_TYPE, "2")
                               .date(IDC_CALDATE_DATE, {y, m, d})
                               .click(IDC_CALDATE_OK));
  std::string bin0 = bin("calendar_dates");
  press(IDC_ADDCALENDARDATE);
  EXPECT_FALSE(runsToday("WKDY"));
  EXPECT_EQ(TRIPS[trip].TRIP_ACTIVE, 0);
  EXPECT_EQ(SELECTEDTRIP(), 0);
  EXPECT_EQ(SELECTEDROUTE(), ROUTEBYID("R2"));
  EXPECT_NE(bin("calendar_dates"), bin0);
  EXPECT_EQ(UNSAVEDEDITS, 1);
  // Edited to add the service instead, the trip runs again and can be selected.
  BUILDCALENDARDATEPICKLIST();
  EXPECT_EQ(std::string(TRIM(CALENDARDATEPICKLIST.lines[0])),
            "000001: Service_ID: WKDY--From:20260907 to:20260907--Exception Type: 2");
  dialogs.script.push_back(DialogScript(IDD_CALENDARDATEPICK)
                               .select(IDC_CALENDARDATEPICK_LIST, NCALENDAR_DATES - 1)
                               .click(IDC_CALENDARDATEPICK_SELECT));
  dialogs.script.push_back(DialogScript(IDD_CALENDARDATE).type(IDC_CALDATE_TYPE, "1").click(IDC_CALDATE_OK));
  press(IDC_EDITCALENDARDATE);
  EXPECT_FALSE(lastRun().shown.at(IDC_CALDATE_SERVICEID).enabled);
  EXPECT_EQ(lastRun().shown.at(IDC_CALDATE_TYPE).text, "         2");
  EXPECT_TRUE(runsToday("WKDY"));
  EXPECT_EQ(TRIPS[trip].TRIP_ACTIVE, 1);
}

TEST_F(CalendarEditorTest, TheOnlyCalendarDateOfAServiceInUseCannotBeDeleted) {
  // FAIR runs only by its one calendar date (record 3); SUN also has a calendar record.
  for (int k : {2, 3}) {
    dialogs.script.push_back(DialogScript(IDD_CALENDARDATEPICK).select(IDC_CALENDARDATEPICK_LIST, k - 1).click(IDC_CALENDARDATEPICK_SELECT));
    dialogs.script.push_back(DialogScript(IDD_CALENDARDATE).click(IDC_CALDATE_CANCEL));
    press(IDC_EDITCALENDARDATE);
    EXPECT_EQ(lastRun().shown.at(IDC_CALDATE_DELETE).enabled, k == 2) << k;
  }
  CALENDAR_DATES[3].CALENDARDATE_DELETED = 1;
  BUILDCALENDARDATEPICKLIST();
  EXPECT_EQ(std::string(TRIM(CALENDARDATEPICKLIST.lines[2])),
            "000003: Service_ID: FAIR--From:20260822 to:20260822--Exception Type: 1<marked for deletion>");
}

TEST_F(CalendarEditorTest, PickListsListDeletedRecordsAndSayWhenEmpty) {
  for (RECNO c = 1; c <= NCALENDAR; ++c) CALENDAR[c].CALENDAR_DELETED = 1;
  BUILDCALENDARPICKLIST();
  ASSERT_EQ(CALENDARPICKLIST.lines.size(), static_cast<std::size_t>(NCALENDAR));
  for (const std::string& l : CALENDARPICKLIST.lines)
    EXPECT_NE(l.find("<marked for deletion>"), std::string::npos) << l;
  NCALENDAR = 0;
  NCALENDAR_DATES = 0;
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
  press(IDC_EDITCALENDAR);
  press(IDC_EDITCALENDARDATE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"No existing calendar records ", "No existing calendar date records "}));
  ASSERT_EQ(msg.shown.size(), 0u);
  NCALENDAR = 5000;
  msg.answers = {MsgAnswer::OK};
  press(IDC_ADDCALENDAR);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Information");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(msg.shown[0].text, "Number of calendar records already at program limits. Contact Kelvane for assistance. ");
}

// A date that the editors leave as it was (the record edited otherwise) is saved as the file wrote
// it; a date the user picks, another day or its own day again, is saved as YYYYMMDD, like a new
// record's dates.
TEST_F(CalendarEditorTest, ADateIsSavedAsTheFileWroteItUntilAnEditorChangesIt) {
  dir.write("calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
                            "WKDY,1,1,1,1,1,0,0,20260105,20271301\r\n"
                            "SAT,0,0,0,0,0,1,0,2026010,20271231\r\n"
                            "SUN,0,0,0,0,0,0,1,20260104,20271232\r\n");
  dir.write("calendar_dates.txt", "service_id,date,exception_type\r\n"
                                  "WKDY,20260907,2\r\nSUN,202609071,1\r\nFAIR,20260822,1\r\nWKDY,20261131,2\r\n");
  RESETALL();
  GTFSFILENAME = dir.path();
  READGTFS();
  ASSERT_EQ(NERRMESS, 0);
  LOADROUTEOPTIONS();
  ASSERT_EQ(CALENDAR[calendarOf("WKDY")].end_date, PACKDATE(2028, 1, 1));
  editCalendar(calendarOf("SAT"), DialogScript(IDD_CALENDAR).check(IDC_CAL_SUNDAY, true).click(IDC_CAL_OK));
  editCalendar(calendarOf("SUN"), DialogScript(IDD_CALENDAR).date(IDC_CAL_END, {2028, 6, 30}).click(IDC_CAL_OK));
  editCalendar(calendarOf("WKDY"), DialogScript(IDD_CALENDAR).date(IDC_CAL_END, {2028, 1, 1}).click(IDC_CAL_OK));
  for (auto [k, day] : {std::pair<int, DialogDate>{2, {2026, 9, 7}}, {4, {2026, 12, 24}}}) {
    dialogs.script.push_back(DialogScript(IDD_CALENDARDATEPICK).select(IDC_CALENDARDATEPICK_LIST, k - 1).click(IDC_CALENDARDATEPICK_SELECT));
    dialogs.script.push_back(DialogScript(IDD_CALENDARDATE).date(IDC_CALDATE_DATE, day).click(IDC_CALDATE_OK));
    press(IDC_EDITCALENDARDATE);
  }
  dialogs.script.push_back(DialogScript(IDD_CALENDAR)
                               .type(IDC_CAL_SERVICEID, "HOLI")
                               .date(IDC_CAL_START, {2026, 12, 25})
                               .date(IDC_CAL_END, {2026, 12, 25})
                               .click(IDC_CAL_OK));
  press(IDC_ADDCALENDAR);
  ASSERT_TRUE(boxes().empty());
  SAVEMODE = 1;
  msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
  SAVEGTFS();
  ASSERT_EQ(UNSAVEDEDITS, 0);
  EXPECT_EQ(dir.read("calendar.txt"),
            "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
            "WKDY,1,1,1,1,1,0,0,20260105,20280101\r\n"
            "SAT,0,0,0,0,0,1,1,2026010,20271231\r\n"
            "SUN,0,0,0,0,0,0,1,20260104,20280630\r\n"
            "HOLI,0,0,0,0,0,0,0,20261225,20261225\r\n");
  EXPECT_EQ(dir.read("calendar_dates.txt"),
            "service_id,date,exception_type\r\nWKDY,20260907,2\r\nSUN,20260907,1\r\nFAIR,20260822,1\r\nWKDY,20261224,2\r\n");
}


// A date the user leaves as its picker shows it keeps the record's date, saved as the file wrote it,
// also where the picker cannot show that date (blank and 00000000 are the year 0: it shows another
// day); a date the user picks, also the day shown, is stored and saved as picked, also where the
// file's text reads as that day (a month 13, a 30 February). Both hold after a crash and a restore.
// The order of the two dates is checked when the user changed one, naming a date left as it was as
// the file wrote it.
TEST_F(CalendarEditorTest, ADateLeftAsShownKeepsTheRecordsDate) {
  const std::string header = "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n";
  const std::string wkdy = "WKDY,1,1,1,1,1,0,0,20260105,20271231\r\n", sun = "SUN,0,0,0,0,0,0,1,20260104,20271231\r\n";
  const std::string after = ") for this service_id.  Please correct the dates and try again";
  const DialogDate shown = vmtest::kPickerFirstDate;  // what a picker that cannot show the date shows
  struct Case {
    std::string dates;  // SAT's start_date,end_date as the file has them
    std::optional<DialogDate> start, end;  // picked by the user
    std::string refusal;  // the box of the OK (the entry then cancelled), "" none
    std::string saved;    // SAT's dates after the save
    bool crash = false;   // the run ends after the edit and the next one restores it, then saves
  } cases[] = {
      {",20301231", {}, {}, "", ",20301231"},
      {"00000000,20301231", {}, {}, "", "00000000,20301231"},
      {"20240101,", {}, {}, "", "20240101,"},
      {"20240101,00000000", {}, {}, "", "20240101,00000000"},
      {"00000000,20301231", {}, DialogDate{2031, 1, 31}, "", "00000000,20310131"},
      {",20301231", shown, {}, "", "20000101,20301231"},
      {",20301231", DialogDate{2026, 3, 1}, {}, "", "20260301,20301231"},
      {"20270101,20260101", {}, {}, "", "20270101,20260101"},  // reversed in the file, left so
      {"20240101,", DialogDate{2025, 6, 1}, {},
       "The starting date (06/01/2025) is after the ending date (" + after, "20240101,"},
      {"20240101,00000000", DialogDate{2025, 6, 1}, {},
       "The starting date (06/01/2025) is after the ending date (00000000" + after, "20240101,00000000"},
      {"20241301,20301231", {}, DialogDate{2024, 12, 31},
       "The starting date (20241301) is after the ending date (12/31/2024" + after, "20241301,20301231"},
      {"20260103,20271231", {}, DialogDate{2025, 1, 1},
       "The starting date (01/03/2026) is after the ending date (01/01/2025" + after, "20260103,20271231"},
      // Texts that read as the day their pickers show: 20240230 as 03/01/2024, 20241301 as 01/01/2025.
      {"20240230,20241301", {}, {}, "", "20240230,20241301"},
      {"20240230,20241301", DialogDate{2024, 3, 1}, {}, "", "20240301,20241301"},
      {"20240230,20241301", {}, DialogDate{2025, 1, 1}, "", "20240230,20250101"},
      {"20240230,20241301", DialogDate{2024, 3, 1}, DialogDate{2025, 1, 1}, "", "20240301,20250101", true},
      {"20240230,20241301", {}, DialogDate{2025, 1, 1}, "", "20240230,20250101", true},
  };
  for (const Case& c : cases) {
    dir.write("calendar.txt", header + wkdy + "SAT,0,0,0,0,0,1,0," + c.dates + "\r\n" + sun);
    SCOPED_TRACE(c.dates);
    openAsNewRun();  // each case a run of its own
    if (HasFatalFailure()) return;
    DialogScript s(IDD_CALENDAR);
    if (c.start) s.date(IDC_CAL_START, *c.start);
    if (c.end) s.date(IDC_CAL_END, *c.end);
    s.click(IDC_CAL_OK);
    if (!c.refusal.empty()) {
      s.click(IDC_CAL_CANCEL);
      msg.answers = {MsgAnswer::OK};
    }
    editCalendar(calendarOf("SAT"), s);
    EXPECT_EQ(boxes(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal}) << c.dates;
    if (c.crash) crashAndRestore();
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    boxes();
    EXPECT_EQ(dir.read("calendar.txt"), header + wkdy + "SAT,0,0,0,0,0,1,0," + c.saved + "\r\n" + sun) << c.dates;
  }
}

// The calendar-date editor keeps a date left as its picker shows it, and saves a picked one as
// picked, the same way.
TEST_F(CalendarEditorTest, ACalendarDateLeftAsShownKeepsTheRecordsDate) {
  const std::string header = "service_id,date,exception_type\r\nWKDY,20260907,2\r\n";
  const std::string rest = "FAIR,20260822,1\r\nWKDY,20261225,2\r\nSUN,20261225,1\r\n";
  struct Case {
    std::string row;  // the second record as the file has it
    std::optional<DialogDate> date;
    std::string type;  // typed into the exception type, "" left
    std::string saved;
    bool crash = false;  // the run ends after the edit and the next one restores it, then saves
  } cases[] = {
      {"SUN,00000000,1", {}, "", "SUN,00000000,1"},
      {"SUN,,1", {}, "2", "SUN,,2"},
      {"SUN,00000000,1", DialogDate{2026, 12, 24}, "", "SUN,20261224,1"},
      {"SUN,00000000,1", vmtest::kPickerFirstDate, "", "SUN,20000101,1"},  // the day shown, picked
      // Texts that read as the day the picker shows, left or picked.
      {"SUN,20241301,1", {}, "", "SUN,20241301,1"},
      {"SUN,20241301,1", DialogDate{2025, 1, 1}, "", "SUN,20250101,1"},
      {"SUN,20240230,1", {}, "2", "SUN,20240230,2", true},
      {"SUN,20240230,1", DialogDate{2024, 3, 1}, "2", "SUN,20240301,2"},
      {"SUN,20241301,1", DialogDate{2025, 1, 1}, "", "SUN,20250101,1", true},
  };
  for (const Case& c : cases) {
    dir.write("calendar_dates.txt", header + c.row + "\r\n" + rest);
    SCOPED_TRACE(c.row);
    openAsNewRun();  // each case a run of its own
    if (HasFatalFailure()) return;
    DialogScript s(IDD_CALENDARDATE);
    if (c.date) s.date(IDC_CALDATE_DATE, *c.date);
    if (!c.type.empty()) s.type(IDC_CALDATE_TYPE, c.type);
    dialogs.script.push_back(DialogScript(IDD_CALENDARDATEPICK).select(IDC_CALENDARDATEPICK_LIST, 1).click(IDC_CALENDARDATEPICK_SELECT));
    dialogs.script.push_back(s.click(IDC_CALDATE_OK));
    press(IDC_EDITCALENDARDATE);
    EXPECT_TRUE(boxes().empty()) << c.row;
    if (c.crash) crashAndRestore();
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    SAVEGTFS();
    boxes();
    EXPECT_EQ(dir.read("calendar_dates.txt"), header + c.saved + "\r\n" + rest) << c.row;
  }
}

}  // namespace
