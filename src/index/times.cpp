// Times of day: minutes after midnight and the hh:mm:ss texts of the feeds.
#include "index/times.h"

#include <cmath>
#include <string>

namespace vm {
namespace {

// One part of width 2 read as a real number: blanks ignored, all blank gives 0, an optional sign
// and digits with an optional decimal point; anything else fails.
bool readPart(const char* p, double& v) {
  char buf[3] = {0, 0, 0};
  int n = 0;
  for (int i = 0; i < 2; ++i)
    if (p[i] != ' ') buf[n++] = p[i];
  v = 0;
  if (n == 0) return true;
  int i = 0;
  bool neg = false;
  if (buf[i] == '+' || buf[i] == '-') neg = buf[i++] == '-';
  int digits = 0;
  double x = 0, scale = 0;
  for (; i < n; ++i) {
    char c = buf[i];
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (scale == 0) {
        x = x * 10 + (c - '0');
      } else {
        scale /= 10;
        x += (c - '0') * scale;
      }
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  v = neg ? -x : x;
  return true;
}

// Puts a "0" at 0-based position pos and keeps 8 characters of the text (blank-padded to 12).
void zeroAt(Text<12>& t, int pos) {
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = i < pos ? t.c[i] : i == pos ? '0' : t.c[i - 1];
  t = std::string_view(b, 8);
}

void two(int v, char* out) {
  if (v < 0 || v > 99) {
    out[0] = out[1] = '*';
    return;
  }
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

bool TIME2MIN(Text<12>& text, float& minutes) {
  // Hours of three or more digits (100:00:00): the fixed columns would read them as a wrong
  // time, so the hours are read whole and the rest as mm:ss.
  std::size_t colon = text.raw().find(':');
  if (colon != std::string_view::npos && colon >= 3 &&
      text.raw().substr(0, colon).find_first_not_of("0123456789") == std::string_view::npos) {
    Text<12> rest;
    rest = "00:" + std::string(text.raw().substr(colon + 1));
    float m = 0;
    if (!TIME2MIN(rest, m)) {
      minutes = 0;
      return false;
    }
    double h = 0;
    for (std::size_t i = 0; i < colon; ++i) h = h * 10 + (text.c[i] - '0');
    minutes = static_cast<float>(h * 60 + m);
    return true;
  }
  // Leading zeros: each test works on the text as the one before left it; a rebuilt text keeps
  // 8 characters.
  if (text.c[0] == ':') zeroAt(text, 0);
  if (text.c[1] == ':') zeroAt(text, 0);
  if (text.c[3] == ':') zeroAt(text, 3);
  if (text.c[4] == ':') zeroAt(text, 3);
  double h, m, sec;
  if (!readPart(text.c, h) || !readPart(text.c + 3, m) || !readPart(text.c + 6, sec)) {
    minutes = 0;
    return false;
  }
  minutes = static_cast<float>(h * 60 + m + sec / 60);
  return true;
}

bool TIME2MIN(std::string_view text, float& minutes) {
  Text<12> t;
  t = text;
  return TIME2MIN(t, minutes);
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
  // As TIME2MIN computes it from the text: in double precision, the hours of a three-digit text
  // added to the rest read as a time of its own.
  if (x.h < 100) return static_cast<float>(x.h * 60.0 + x.m + x.s / 60.0);
  const float rest = static_cast<float>(0 * 60.0 + x.m + x.s / 60.0);
  return static_cast<float>(x.h * 60.0 + rest);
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
