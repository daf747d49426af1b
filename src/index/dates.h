// Dates: packed dates (seconds since 1970-01-01, no time zone), Julian day numbers, weekdays.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

// Julian day number of a Gregorian date (1970-01-01 is 2,440,588). Out-of-range fields roll over.
std::int32_t JULIAN_DATE(std::int16_t year, std::int16_t month, std::int16_t day);
void GET_YMD(std::int32_t julianday, std::int16_t& year, std::int16_t& month, std::int16_t& day);
// Weekday: 0 Sunday .. 6 Saturday, true for every date from the year 1 to 9999.
std::int16_t DOW(std::int16_t year, std::int16_t month, std::int16_t day);
void PACKTIMEQQ8(std::int64_t& packed, std::int16_t year, std::int16_t month, std::int16_t day,
                 std::int16_t hour, std::int16_t minute, std::int16_t second);
void UNPACKTIMEQQ8(std::int64_t packed, std::int16_t& year, std::int16_t& month, std::int16_t& day,
                   std::int16_t& hour, std::int16_t& minute, std::int16_t& second);
// second, minute, hour, day, month (1-12), year - 1900, weekday.
using TimeRecord = std::array<std::int32_t, 7>;
void GMTIME8(std::int64_t packed, TimeRecord& t);

// Midnight of a date, packed.
std::int64_t PACKDATE(int year, int month, int day);
// The eight digits YYYYMMDD of a packed date (each part with leading zeros, as I4.4 I2.2 I2.2).
std::string DATETEXT(std::int64_t packed);
// The date a calendar file's date text gives: characters 1 to 4 the year, 5 and 6 the month, 7 and
// 8 the day, the rest unused; blanks inside a part are ignored (a part of blanks is 0) and parts
// out of range roll over. False, with `packed` the date of year, month and day 0, when a part holds
// anything but digits and blanks.
bool DATEFROMTEXT(std::string_view text, std::int64_t& packed);

}  // namespace vm
