// Dates: integer conversions between packed dates, calendar fields and Julian day numbers.
#include "index/dates.h"

#include <algorithm>

#include "core/runtime.h"

namespace vm {

// The formulas work on 32-bit values with divisions that truncate toward zero, as C++ divides.
// They are evaluated in 64 bits so that garbage inputs cannot overflow; every value that fits the
// 32-bit formulas gives the same result.

std::int32_t JULIAN_DATE(std::int16_t year, std::int16_t month, std::int16_t day) {
  std::int64_t y = year, m = month, d = day;
  std::int64_t a = (m - 14) / 12;
  return static_cast<std::int32_t>(d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - a * 12) / 12 -
                                   3 * ((y + 4900 + a) / 100) / 4);
}

void GET_YMD(std::int32_t julianday, std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  std::int64_t L = std::int64_t{julianday} + 68569;
  std::int64_t N = 4 * L / 146097;
  L = L - (146097 * N + 3) / 4;
  std::int64_t I = 4000 * (L + 1) / 1461001;
  L = L - 1461 * I / 4 + 31;
  std::int64_t J = 80 * L / 2447;
  day = static_cast<std::int16_t>(L - 2447 * J / 80);
  L = J / 11;
  month = static_cast<std::int16_t>(J + 2 - 12 * L);
  year = static_cast<std::int16_t>(100 * (N - 49) + I + L);
}

std::int16_t DOW(std::int16_t year, std::int16_t month, std::int16_t day) {
  std::int64_t m = month;
  std::int64_t y = year + (m - 14) / 12;
  std::int64_t s = (13 * (m + 10 - ((m + 10) / 13) * 12) - 1) / 5 + day + 77 +
                   5 * (y - (y / 100) * 100) / 4 + y / 400 - 2 * (y / 100);
  std::int64_t r = s % 7;
  if (r < 0) r += 7;  // from 1 March 4600 on the sum can be negative
  return static_cast<std::int16_t>(r);
}

void PACKTIMEQQ8(std::int64_t& packed, std::int16_t year, std::int16_t month, std::int16_t day,
                 std::int16_t hour, std::int16_t minute, std::int16_t second) {
  std::int32_t days = JULIAN_DATE(year, month, day) - JULIAN_DATE(1970, 1, 1);
  packed = std::int64_t{days} * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

void UNPACKTIMEQQ8(std::int64_t packed, std::int16_t& year, std::int16_t& month, std::int16_t& day,
                   std::int16_t& hour, std::int16_t& minute, std::int16_t& second) {
  std::int64_t q = packed / 86400;
  GET_YMD(static_cast<std::int32_t>(static_cast<std::int32_t>(q) + std::int64_t{JULIAN_DATE(1970, 1, 1)}),
          year, month, day);
  std::int32_t r = static_cast<std::int32_t>(packed - q * 86400);
  std::int32_t h = r / 3600;
  r -= h * 3600;
  std::int32_t m = r / 60;
  hour = static_cast<std::int16_t>(h);
  minute = static_cast<std::int16_t>(m);
  second = static_cast<std::int16_t>(r - m * 60);
}

void GMTIME8(std::int64_t packed, TimeRecord& t) {
  std::int16_t y, mo, d, h, mi, s;
  UNPACKTIMEQQ8(packed, y, mo, d, h, mi, s);
  t = {s, mi, h, d, mo, y - 1900, DOW(y, mo, d)};
}

std::int64_t PACKDATE(int year, int month, int day) {
  std::int64_t p = 0;
  PACKTIMEQQ8(p, static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
              static_cast<std::int16_t>(day), 0, 0, 0);
  return p;
}

std::string DATETEXT(std::int64_t packed) {
  std::int16_t y, mo, d, h, mi, s;
  UNPACKTIMEQQ8(packed, y, mo, d, h, mi, s);
  return fmt::I(y, 4, 4) + fmt::I(mo, 2, 2) + fmt::I(d, 2, 2);
}

namespace {
// One part of a date text as an integer: blanks ignored, digits only.
bool datePart(std::string_view text, std::size_t at, std::size_t n, int& v) {
  v = 0;
  for (char c : text.substr(std::min(at, text.size()), n)) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}
}  // namespace

bool DATEFROMTEXT(std::string_view text, std::int64_t& packed) {
  int y, m, d;
  bool ok = datePart(text, 0, 4, y) && datePart(text, 4, 2, m) && datePart(text, 6, 2, d);
  if (!ok) y = m = d = 0;
  packed = PACKDATE(y, m, d);
  return ok;
}

}  // namespace vm
