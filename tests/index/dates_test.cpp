// Packed dates, Julian day numbers and weekdays.
#include <gtest/gtest.h>

#include "index/dates.h"

using namespace vm;

namespace {
struct Ymdhms {
  int y, mo, d, h, mi, s;
  bool operator==(const Ymdhms&) const = default;
};
Ymdhms unpack(std::int64_t p) {
  std::int16_t y, mo, d, h, mi, s;
  UNPACKTIMEQQ8(p, y, mo, d, h, mi, s);
  return {y, mo, d, h, mi, s};
}
std::int64_t pack(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::int64_t p = 0;
  PACKTIMEQQ8(p, y, mo, d, h, mi, s);
  return p;
}
}  // namespace

TEST(Dates, KnownValues) {
  EXPECT_EQ(JULIAN_DATE(1970, 1, 1), 2440588);
  EXPECT_EQ(pack(1970, 1, 1), 0);
  TimeRecord t;
  GMTIME8(0, t);
  EXPECT_EQ(t, (TimeRecord{0, 0, 0, 1, 1, 70, 4}));
  EXPECT_EQ(JULIAN_DATE(2024, 1, 3), 2460313);
  EXPECT_EQ(pack(2024, 1, 3), 1704240000);
  EXPECT_EQ(DOW(2024, 1, 3), 3);
  EXPECT_EQ(pack(2024, 1, 1), 1704067200);
  EXPECT_EQ(pack(2024, 12, 31), 1735603200);
  EXPECT_EQ(PACKDATE(2024, 1, 3), 1704240000);
  EXPECT_EQ(DATETEXT(1704240000), "20240103");
  EXPECT_EQ(pack(2024, 1, 3, 13, 5, 9) - pack(2024, 1, 3), 13 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(unpack(pack(2024, 1, 3, 13, 5, 9)), (Ymdhms{2024, 1, 3, 13, 5, 9}));
}

TEST(Dates, OutOfRangeFieldsRollOver) {
  EXPECT_EQ(pack(2024, 2, 30), pack(2024, 3, 1));
  EXPECT_EQ(pack(2023, 13, 1), pack(2024, 1, 1));
  EXPECT_EQ(pack(2024, 0, 1), pack(2023, 12, 1));
  EXPECT_EQ(pack(2024, 1, 1, 24), pack(2024, 1, 2));
  EXPECT_EQ(pack(0, 0, 0), -62169984000LL);
  EXPECT_EQ(unpack(-62169984000LL), (Ymdhms{-1, 11, 30, 0, 0, 0}));
}

TEST(Dates, NegativePackedValuesTruncateTowardZero) {
  EXPECT_EQ(unpack(-86400), (Ymdhms{1969, 12, 31, 0, 0, 0}));
  EXPECT_EQ(unpack(-1), (Ymdhms{1970, 1, 1, 0, 0, -1}));
}

TEST(Dates, EveryDayRoundTripsAndWeekdaysAreTrueUpTo9999) {
  // Walk every day from 0001-01-01 to 9999-12-31: the Julian number rises by one a day, the
  // conversion back gives the date, and the weekday follows the seven-day cycle (also from
  // 1 March 4600 on, where the plain formula goes negative).
  std::int32_t jd0 = JULIAN_DATE(1, 1, 1);
  int wd0 = DOW(1, 1, 1);
  EXPECT_EQ(wd0, 1);  // 1 January of the year 1 was a Monday (proleptic Gregorian)
  std::int32_t jd = jd0;
  bool ok = true;
  for (int y = 1; y <= 9999 && ok; ++y) {
    for (int m = 1; m <= 12 && ok; ++m) {
      static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      int n = len[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
      for (int d = 1; d <= n; ++d, ++jd) {
        std::int16_t yy, mm, dd;
        GET_YMD(jd, yy, mm, dd);
        int want = (wd0 + (jd - jd0)) % 7;
        if (JULIAN_DATE(y, m, d) != jd || yy != y || mm != m || dd != d || DOW(y, m, d) != want) {
          ADD_FAILURE() << y << "-" << m << "-" << d;
          ok = false;
          break;
        }
      }
    }
  }
  EXPECT_EQ(DOW(4600, 3, 1), 6);  // a Saturday
  EXPECT_EQ(DOW(9999, 12, 31), 5);
}

// A date text as the calendar files hold it: year, month and day by their places, blanks ignored,
// the characters after the eighth unused; a short text reads its missing parts as 0.
TEST(Dates, DateTextsAreReadByTheirPlaces) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t day;
  } cases[] = {
      {"20240103", true, pack(2024, 1, 3)},    {"20241301", true, pack(2025, 1, 1)},
      {"", true, pack(0, 0, 0)},               {"00000000", true, pack(0, 0, 0)},
      {"2024011", true, pack(2024, 1, 1)},     {"2024 1 3", true, pack(2024, 1, 3)},
      {"20240103x!", true, pack(2024, 1, 3)},  {"202", true, pack(202, 0, 0)},
      {"2024-1-3", false, pack(0, 0, 0)},      {"2024010x", false, pack(0, 0, 0)},
  };
  for (const Case& c : cases) {
    std::int64_t day = -1;
    EXPECT_EQ(DATEFROMTEXT(c.text, day), c.ok) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
}
