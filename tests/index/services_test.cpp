// Active services on the operating day.
#include <gtest/gtest.h>

#include "feed/tables.h"
#include "index/dates.h"
#include "index/keys.h"
#include "index/services.h"
#include "support/scripted_ports.h"

using namespace vm;

class ServicesTest : public vmtest::CoreTest {
 protected:
  // A weekday service for 2024 and its calendar dates; 2024-01-03 is a Wednesday.
  void SetUp() override {
    CoreTest::SetUp();
    calendar("WK", "0111110", PACKDATE(2024, 1, 1), PACKDATE(2024, 12, 31));
    calendar("SA", "0000001", PACKDATE(2024, 1, 1), PACKDATE(2024, 12, 31));
    calendar("OLD", "1111111", PACKDATE(2023, 1, 1), PACKDATE(2023, 12, 31));
  }
  void calendar(const char* id, const char* days, std::int64_t from, std::int64_t to) {
    CalendarRec& r = CALENDAR[++NCALENDAR];
    r.service_id = id;
    std::int8_t CalendarRec::*flag[] = {&CalendarRec::sunday,   &CalendarRec::monday, &CalendarRec::tuesday,
                                        &CalendarRec::wednesday, &CalendarRec::thursday, &CalendarRec::friday,
                                        &CalendarRec::saturday};
    for (int w = 0; w < 7; ++w) r.*flag[w] = static_cast<std::int8_t>(days[w] - '0');
    r.start_date = from;
    r.end_date = to;
  }
  void date(const char* id, std::int64_t day, int type) {
    CalendarDateRec& r = CALENDAR_DATES[++NCALENDAR_DATES];
    r.service_id = id;
    r.date = r.CALENDARDATE_END = day;
    r.exception_type = static_cast<std::int8_t>(type);
  }
  std::string active() {
    std::string s;
    for (RECNO i = 1; i <= NSERVICE; ++i) s += SERVICE[i].SERVICE_ACTIVE ? '1' : '0';
    return s;
  }
  std::string on(std::int64_t day) {
    OPERATINGDAY = day;
    INDEXSERVICE();
    UPDATESERVICE();
    return active();
  }
};

TEST_F(ServicesTest, CalendarRecordsByWeekdayWithInclusiveBounds) {
  EXPECT_EQ(on(PACKDATE(2024, 1, 3)), "100");
  EXPECT_EQ(on(PACKDATE(2024, 1, 6)), "010");   // Saturday
  EXPECT_EQ(on(PACKDATE(2024, 1, 1)), "100");   // start date itself (a Monday)
  EXPECT_EQ(on(PACKDATE(2024, 12, 31)), "100");  // end date itself (a Tuesday)
  EXPECT_EQ(on(PACKDATE(2025, 1, 1)), "000");   // the day after the range
  EXPECT_EQ(on(PACKDATE(2023, 6, 4)), "001");
  CALENDAR[1].wednesday = 2;  // only a flag of 1 counts
  EXPECT_EQ(on(PACKDATE(2024, 1, 3)), "000");
}

TEST_F(ServicesTest, CalendarDatesOverrideInRecordOrder) {
  const std::int64_t day = PACKDATE(2024, 1, 3);
  date("WK", day, 2);
  EXPECT_EQ(on(day), "000");
  date("WK", day, 1);  // a later type 1 switches it on again
  EXPECT_EQ(on(day), "100");
  date("HOL", day, 1);                    // a service of calendar dates only
  date("HOL2", PACKDATE(2024, 1, 4), 1);  // another day inside a range: no effect on this day
  date("SA", PACKDATE(2024, 1, 10), 2);
  EXPECT_EQ(on(day), "10010");
  date("SA", day, 3);  // an unknown exception type changes nothing
  EXPECT_EQ(on(day), "10010");
}

TEST_F(ServicesTest, DeletedRecordsStillCountAndUnknownIdsMarkNothing) {
  CALENDAR[1].CALENDAR_DELETED = 1;
  EXPECT_EQ(on(PACKDATE(2024, 1, 3)), "100");
  CALENDAR[2].service_id = "RENAMED";  // changed without rebuilding the service table
  OPERATINGDAY = PACKDATE(2024, 1, 6);
  UPDATESERVICE();
  EXPECT_EQ(active(), "000");
}

TEST_F(ServicesTest, NothingToMarkWithoutServices) {
  OPERATINGDAY = PACKDATE(2024, 1, 3);
  UPDATESERVICE();
  EXPECT_EQ(NSERVICE, 0);
  OPERATINGDAY = PACKDATE(4600, 3, 1);  // weekdays stay within Sunday..Saturday far ahead
  EXPECT_EQ(on(OPERATINGDAY), "000");
}
