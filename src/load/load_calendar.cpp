// The calendar steps: calendar.txt and calendar_dates.txt, a new feed's placeholder calendar,
// and the initial operating day with the services that run on it.
#include <iterator>

#include "feed/columns.h"
#include "core/units.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/dates.h"
#include "index/keys.h"
#include "index/listings.h"
#include "index/services.h"
#include "port/messages.h"

namespace vm {

i16 NCALENDARFILES;
namespace { ResetHook hook([] { NCALENDARFILES = 0; }); }

namespace {

// The seven weekday rows must stay together from SUNDAY to SATURDAY, because LOADCALENDAR reaches
// them as CalendarCol::sunday + w.
constexpr KnownColumn calendarCols[] = {
    {"SERVICE_ID", "***Error: No service_id field in calendar file"},
    {"SUNDAY", "***Error: No sunday field in calendar file", Held::Number, true},
    {"MONDAY", "***Error: No monday field in calendar file", Held::Number, true},
    {"TUESDAY", "***Error: No tuesday field in calendar file", Held::Number, true},
    {"WEDNESDAY", "***Error: No wednesday field in calendar file", Held::Number, true},
    {"THURSDAY", "***Error: No thursday field in calendar file", Held::Number, true},
    {"FRIDAY", "***Error: No friday field in calendar file", Held::Number, true},
    {"SATURDAY", "***Error: No saturday field in calendar file", Held::Number, true},
    {"START_DATE", "***Error: No start_date field in calendar file", Held::Date},
    {"END_DATE", "***Error: No end-date field in calendar file", Held::Date, true},
};
static_assert(std::size(calendarCols) == CalendarCol::count);
const TableLayout calendarLayout{"calendar.txt", "Reading Calendar File: ", "Processing calendar file: ",
                                 "Calendar File", 10, calendarCols, CalendarCol::count, CalendarCol::service_id};

constexpr KnownColumn calendarDateCols[] = {
    {"SERVICE_ID", "***Error: No service_id field in calendar_date file"},
    {"DATE", "***Error: No date field in calendar_date file", Held::Date, true},
    {"EXCEPTION_TYPE", "***Error: No exception_type field in calendar_date file", Held::Number},
};
static_assert(std::size(calendarDateCols) == CalendarDateCol::count);
const TableLayout calendarDateLayout{"calendar_dates.txt", "Reading Calendar_Dates File: ",
                                     "Processing calendar_dates file: ", "Calendar_Dates File", 3,
                                     calendarDateCols, CalendarDateCol::count, CalendarDateCol::service_id};

i64 pack(int y, int m, int d) { return PACKDATE(y, m, d); }

// The date text packed (DATEFROMTEXT); a text that is not a date is a conversion error, reported
// like the field readers' and read as an empty date. A date whose text is not the eight digits a
// save writes for its day (00000000, a month 13, a 30 February, seven or nine digits) keeps its
// text, so that a save writes it as the file did until the date is changed.
i64 readDate(TableFile& tf, int slot) {
  Text<100> t = tf.text(slot);
  i64 packed = 0;
  if (!DATEFROMTEXT(t.raw().substr(0, 10), packed)) {
    IOK = 0;
    ADDERRORMESSAGE("*** Error Reading " + fmt::L(CURRENTFILE, 20) + ", Integer field" +
                    fmt::L(TRIM(t.view()), 20) + "*** Replacing with 0 in data line " + std::to_string(tf.dataLine()));
    return packed;
  }
  // Turns the packed day back into text and compares it with the cell. Equal text needs no copy,
  // since a save can rebuild it from the day; a blank cell is left out of the comparison.
  if (!t.blank() && t.view() != DATETEXT(packed)) tf.keepText(slot);
  return packed;
}

// Element 6 counts the weekday from 0 for Sunday, so 3 is the Wednesday that CHOOSEOPERATINGDAY
// looks for.
int weekday(i64 packed) {
  TimeRecord tm;
  GMTIME8(packed, tm);
  return tm[6];
}

}  // namespace

// Runs before LOADCALENDARDATES and DEFAULTCALENDAR: it sets NCALENDARFILES to 0 or 1, the next
// adds its own file, and the last acts only if the count is still 0. A missing calendar.txt is
// therefore no error at this point.
void LOADCALENDAR() {
  TableFile tf(calendarLayout);
  tf.begin();
  NCALENDARFILES = 0;
  if (!tf.open()) return;
  NCALENDARFILES = 1;
  tf.processingLine();
  if (!tf.columns()) return;
  while (tf.next()) {
    CURRENTFILE = "Calendar File";
    ++NCALENDAR;
    // The count is raised before the test, so the load ends on the first row past the maximum,
    // before that row is written to the table.
    if (NCALENDAR > MAXCALENDAR) {
      ADDERRORMESSAGE("***Error: Number of calendar records " + fmt::I(NCALENDAR, 5) +
                      " exceeds program maximum of " + fmt::I(MAXCALENDAR, 5));
      LOADFATAL();
    }
    CalendarRec& c = CALENDAR[NCALENDAR];
    c.CALENDAR_DELETED = 0;
    tf.store(c.service_id, CalendarCol::service_id);
    // Walks the seven day flags as consecutive bytes from sunday, so flag[3] is wednesday. The
    // record must keep these fields adjacent and in the same order as the CalendarCol slots;
    // moving one would silently give services the wrong days.
    i8* flag = &c.sunday;
    for (int w = 0; w < 7; ++w) flag[w] = LOWBYTE(tf.integer(CalendarCol::sunday + w));
    c.start_date = readDate(tf, CalendarCol::start_date);
    c.end_date = readDate(tf, CalendarCol::end_date);
  }
}

void LOADCALENDARDATES() {
  TableFile tf(calendarDateLayout);
  tf.begin();
  if (!tf.open()) return;
  ++NCALENDARFILES;
  tf.processingLine();
  if (!tf.columns()) return;
  while (tf.next()) {
    CURRENTFILE = "Calendar_Dates File";
    ++NCALENDAR_DATES;
    if (NCALENDAR_DATES > MAXCALENDARDATES) {
      ADDERRORMESSAGE("***Error: Number of calendar date records " + ATLEAST(NCALENDAR_DATES, 5) +
                      " exceeds program maximum of " + ATLEAST(MAXCALENDARDATES, 5));
      LOADFATAL();
    }
    CalendarDateRec& d = CALENDAR_DATES[NCALENDAR_DATES];
    tf.store(d.service_id, CalendarDateCol::service_id);
    d.date = readDate(tf, CalendarDateCol::date);
    // A row of calendar_dates.txt names a single day, so its range starts and ends on that date.
    d.CALENDARDATE_END = d.date;
    d.exception_type = LOWBYTE(tf.integer(CalendarDateCol::exception_type));
    d.CALENDARDATE_DELETED = 0;
  }
}

// Gives a new feed four services when neither calendar file was found. The file is written first
// and the same four records are then stored directly, without reading the file back, so the text
// and the records have to agree.
void DEFAULTCALENDAR() {
  if (NCALENDARFILES > 0) return;
  const char* none =
      "Error: GTFS directory has no calendar.txt or calendar_dates.txt file. At least one of "
      "these files is required.";
  if (NEWGTFSFILES != 1) {
    ADDERRORMESSAGE(none);
    LOADFATAL();
  }
  FULL_FILE_NAME = FEEDPATH("calendar.txt");
  if (!OPENUNIT(UNIT_READ, FULL_FILE_NAME.view(), "wb")) {
    ADDERRORMESSAGE(none);
    LOADFATAL();
  }
  NCALENDARFILES = 1;
  const std::string& y = CURRENTYEARTEXT;
  // Each service is held twice: flags is the file text, Monday first, and sun, weekday and sat are
  // the values for the record. Weekend, for example, is "0,0,0,0,0,1,1" in the file and 1, 0, 1 in
  // the fields. Change both together.
  struct Service { const char* id; const char* flags; i8 sun, weekday, sat; };
  const Service services[] = {{"Weekday", "1,1,1,1,1,0,0", 0, 1, 0},
                              {"Weekend", "0,0,0,0,0,1,1", 1, 0, 1},
                              {"Saturday", "0,0,0,0,0,1,0", 0, 0, 1},
                              {"Sunday", "0,0,0,0,0,0,1", 1, 0, 0}};
  WRITELINE(UNIT_READ,
            "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date");
  for (const Service& s : services)
    WRITELINE(UNIT_READ, std::string(s.id) + "," + s.flags + "," + y + "0101," + y + "1231");
  // The close is checked before any record is stored, so a write that fails at this point is
  // reported instead of passing as a complete calendar.
  if (!CLOSEUNIT(UNIT_READ)) PLACEHOLDERFAILED();
  for (const Service& s : services) {
    CalendarRec& c = CALENDAR[++NCALENDAR];
    c.service_id = s.id;
    c.sunday = s.sun;
    c.monday = c.tuesday = c.wednesday = c.thursday = c.friday = s.weekday;
    c.saturday = s.sat;
    c.start_date = pack(CURRENTYEAR, 1, 1);
    c.end_date = pack(CURRENTYEAR, 12, 31);
    c.CALENDAR_DELETED = 0;
  }
}

// Takes the latest of the candidate Wednesdays: one from each calendar row that runs on Wednesday,
// then any Wednesday added by calendar_dates.txt. With no candidate OPERATINGDAY stays 0.
void CHOOSEOPERATINGDAY() {
  OPERATINGDAY = 0;
  for (i16 i = 1; i <= NCALENDAR; ++i) {
    const CalendarRec& c = CALENDAR[i];
    WRITELINE(UNIT_REPORT, fmt::I(i, 5) + " startdate: " + fmt::I(c.start_date, 10));
    if (c.wednesday != 1) continue;
    // Days from the start date to the next Wednesday, from 1 to 7. A Monday start gives 3 - 1 = 2;
    // a Friday start gives 3 - 5 = -2, raised to 5; a Wednesday start gives 0, raised to 7. Packed
    // dates count seconds, hence the factor 86400 below.
    int d = 3 - weekday(c.start_date);
    if (d <= 0) d += 7;
    i64 t = c.start_date + i64{d} * 86400;
    // A short service may end before its Wednesday arrives and then offers no candidate. Among the
    // others the later day wins, so a calendar starting in June beats one starting in January.
    if (t <= c.end_date && t > OPERATINGDAY) OPERATINGDAY = t;
  }
  for (i32 i = 1; i <= NCALENDAR_DATES; ++i) {
    const CalendarDateRec& d = CALENDAR_DATES[i];
    // Exception type 1 adds service on a date; other types cannot make a day the operating day.
    if (d.exception_type == 1 && d.date > OPERATINGDAY && weekday(d.date) == 3) OPERATINGDAY = d.date;
  }
  i16 y, m, d, hh, mm, ss;
  UNPACKTIMEQQ8(OPERATINGDAY, y, m, d, hh, mm, ss);
  WRITELINE(UNIT_REPORT, "Initial day selected for this GTFS: " + fmt::I(y, 4, 4) + fmt::I(m, 2, 2) +
                             fmt::I(d, 2, 2));
  PORTS().bar->setOperatingDay(y, m, d);
}

// Both calendar tables must be complete before this step, and it must precede LOADTRIPS, which
// looks up each trip's service number. The day is chosen before UPDATESERVICE because the services
// that run depend on it.
void OPERATINGDAYSTEP() {
  PRINTCALENDAR();
  CHOOSEOPERATINGDAY();
  if (!INDEXSERVICE()) LOADFATAL();  // more distinct service ids than the table holds
  UPDATESERVICE();
  PRINTSERVICE(UNIT_REPORT, 1);
}

}  // namespace vm
