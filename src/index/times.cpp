// Times of day: minutes after midnight and the hh:mm:ss texts of the feeds.
#include "index/times.h"

#include <cmath>
#include <string>

namespace vm {
namespace {

void two(int v, char* out) {
  if (v < 0 || v > 99) {
    out[0] = out[1] = '*';
    return;
  }
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

bool TIMEPARTS(std::string_view text, std::int32_t& hours, int& minutes, int& seconds, int& hourDigits) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  const char* p = text.data() + a;
  const std::size_t n = b - a;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t h = 0;
  std::int32_t hv = 0;
  for (; h < n && digit(p[h]); ++h) {
    if (h == 9) return false;
    hv = hv * 10 + (p[h] - '0');
  }
  // After the hours: ":MM" or ":MM:SS", nothing more.
  if (h == 0 || h >= n || p[h] != ':') return false;
  const std::size_t rest = n - h - 1;
  if (rest != 2 && rest != 5) return false;
  auto twoDigits = [&](const char* q, int& v) {
    if (!digit(q[0]) || !digit(q[1])) return false;
    v = (q[0] - '0') * 10 + (q[1] - '0');
    return v <= 59;
  };
  int m = 0, s = 0;
  if (!twoDigits(p + h + 1, m)) return false;
  if (rest == 5 && (p[h + 3] != ':' || !twoDigits(p + h + 4, s))) return false;
  hours = hv;
  minutes = m;
  seconds = s;
  hourDigits = static_cast<int>(h);
  return true;
}

namespace {
// Minutes of a time's parts as TIME2MIN reads its text: in double precision, stored in single.
// Hours written with three digits or more (`wideHours`) are added to the rest read as a time of
// its own.
float hmsMinutes(std::int64_t h, int m, int s, bool wideHours) {
  if (!wideHours) return static_cast<float>(h * 60.0 + m + s / 60.0);
  const float rest = static_cast<float>(m + s / 60.0);
  return static_cast<float>(h * 60.0 + rest);
}
}  // namespace

bool TIME2MIN(std::string_view text, float& minutes) {
  std::int32_t h = 0;
  int m = 0, s = 0, digits = 0;
  if (!TIMEPARTS(text, h, m, s, digits)) {
    minutes = 0;
    return text.find_first_not_of(' ') == std::string_view::npos;
  }
  minutes = hmsMinutes(h, m, s, digits >= 3);
  return true;
}

namespace {
// Hours, minutes and seconds of a time in minutes: seconds rounded to the nearest second and
// carried into the minute and the hour, so that no invalid time such as 00:10:60 is ever written.
// Beyond 100 hours either way the text is fixed; clamping keeps the integer conversion defined.
struct Hms {
  int h, m, s;
};
Hms SPLITTIME(float t) {
  if (std::isnan(t)) t = 0;
  if (t > 1e6f) t = 1e6f;
  if (t < -1e6f) t = -1e6f;
  int m = static_cast<int>(t);
  float x = (t - static_cast<float>(m)) * 60.0f + 0.5f;
  int s = static_cast<int>(x);
  int h = m / 60;
  m -= 60 * h;
  if (s >= 60) {
    s -= 60;
    ++m;
  }
  if (m >= 60) {
    m -= 60;
    ++h;
  }
  return {h, m, s};
}

// hh:mm:ss of a split time into out[0..7]; hours of 100 and more give 99:99:99, below -9 -9:99:99.
void hmsChars(Hms x, char* out) {
  if (x.h > 99) x = {99, 99, 99};
  if (x.h < -9) x = {-9, 99, 99};
  two(x.h, out);
  out[2] = ':';
  two(x.m, out + 3);
  out[5] = ':';
  two(x.s, out + 6);
}
}  // namespace

void MIN2TIMECHARS(float t, char* out) { hmsChars(SPLITTIME(t), out); }

std::int64_t TIMESECONDS(float t) {
  const Hms x = SPLITTIME(t);
  return std::int64_t{x.h} * 3600 + std::int64_t{x.m} * 60 + x.s;
}

float WHOLESECOND(float t) {
  if (!(t >= 0.0f)) return t;
  const Hms x = SPLITTIME(t);
  // As TIME2MIN reads the text TIMEFIELD writes for it, whole hours from 100 on.
  return hmsMinutes(x.h, x.m, x.s, x.h >= 100);
}

std::string TIMEFIELD(float t) {
  const Hms x = SPLITTIME(t);
  char text[8];
  if (x.h < 100) {
    hmsChars(x, text);
    return std::string(text, 8);
  }
  // From 100 hours on the hours are written whole (100:40:39).
  hmsChars({0, x.m, x.s}, text);
  return std::to_string(x.h) + std::string(text + 2, 6);
}

std::string MIN2TIME(float t) {
  char text[11];
  MIN2TIMECHARS(t, text);
  text[8] = text[9] = text[10] = ' ';
  return std::string(text, 11);
}

}  // namespace vm
