// Times of day: reading hh:mm:ss texts and writing minutes back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "index/times.h"

using namespace vm;

// A time is read as written, or refused: H:MM:SS and HH:MM:SS (hours of more digits too), H:MM
// and HH:MM, colons where they belong, minutes and seconds 00 to 59, blanks around it and nothing
// else. The forms taken are read as the load has always read them.
TEST(Times, ReadsTimeTexts) {
  struct Case {
    const char* text;
    float want;
    bool ok;
  } cases[] = {
      {"16:40:00", 1000, true},       {"6:40:00", 400, true},        {"25:10:00", 1510, true},
      {"16:40", 1000, true},          {"8:05", 485, true},           {"08:15:30", 495.5f, true},
      {"00:00:00", 0, true},          {"23:59:59", 1439.98333f, true},
      {"100:00:30", 6000.5f, true},   {"123:05", 7385, true},        {"012:30:00", 750, true},
      {"999999999:00:00", 59999999940.0f, true},                       // nine hour digits at most
      {"", 0, true},                  {"   ", 0, true},              // a blank time: the readers decide
      {"  16:40:00 ", 1000, true},    // blanks around it
      // Refused: what the fixed columns once read as another time.
      {"4:40:00 PM", 0, false},       {"2345", 0, false},            {"164500", 0, false},
      {"16:60:00", 0, false},         {"16:45:00 x", 0, false},      {"16;45;00", 0, false},
      {"08.15.30", 0, false},         {"08:15:30:99", 0, false},     {":30:00", 0, false},
      {"8:5:00", 0, false},           {"08:15:3", 0, false},         {"12::30", 0, false},
      {"16:40:60", 0, false},         {"16:40:", 0, false},          {"16: 40:00", 0, false},
      {"+8:00:00", 0, false},         {"-1:00:00", 0, false},        {"8.5:00", 0, false},
      {"ab:cd:ef", 0, false},         {"1000000000:00:00", 0, false}, {"16:40:00\t", 0, false},
  };
  for (auto& c : cases) {
    float m = -1;
    EXPECT_EQ(TIME2MIN(std::string_view(c.text), m), c.ok) << c.text;
    EXPECT_FLOAT_EQ(m, c.ok ? c.want : 0) << c.text;
  }
  float m = -1;
  EXPECT_FALSE(TIME2MIN(std::string_view("16:40:00\0", 9), m));  // a NUL is no blank
  // The parts and the hour digits, as Pop In takes them.
  std::int32_t h = 0;
  int mm = 0, ss = 0, digits = 0;
  ASSERT_TRUE(TIMEPARTS(" 007:05:09 ", h, mm, ss, digits));
  EXPECT_EQ(std::vector<int>({h, mm, ss, digits}), std::vector<int>({7, 5, 9, 3}));
  ASSERT_TRUE(TIMEPARTS("7:05", h, mm, ss, digits));
  EXPECT_EQ(std::vector<int>({h, mm, ss, digits}), std::vector<int>({7, 5, 0, 1}));
  EXPECT_FALSE(TIMEPARTS("", h, mm, ss, digits));
}

TEST(Times, WritesTimeTexts) {
  struct Case {
    float t;
    const char* want;
  } cases[] = {
      {0, "00:00:00   "},      {495.5f, "08:15:30   "},  {1530, "25:30:00   "},
      {10.999f, "00:11:00   "},  // seconds carried into the minute
      {59.999f, "01:00:00   "},  // and minutes into the hour
      {5999.999f, "99:99:99   "},  // the carry reaches 100 hours
      {6000, "99:99:99   "},   {-30, "00:**:00   "},   {-90, "**:**:00   "},
      {-0.25f, "00:00:**   "},  {-600, "**:99:99   "},  {1e30f, "99:99:99   "},
  };
  for (auto& c : cases) EXPECT_EQ(MIN2TIME(c.t), c.want) << c.t;
}

TEST(Times, TextsRoundTrip) {
  char buf[40];
  for (int h = 0; h <= 99; ++h)
    for (int m = 0; m <= 59; ++m)
      for (int s = 0; s <= 59; ++s) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
        float t;
        ASSERT_TRUE(TIME2MIN(std::string_view(buf), t));
        ASSERT_EQ(MIN2TIME(t), std::string(buf) + "   ");
      }
}

// The save's form writes the hours whole, so that every time a trip can reach, 100 hours and
// beyond included, reads back as it was written.
TEST(Times, SavedTextsKeepTheirHoursWhole) {
  struct Case {
    float t;
    const char* want;
  } cases[] = {
      {495.5f, "08:15:30"},          {5999.0f, "99:59:00"},   {5999.999f, "100:00:00"},
      {6000, "100:00:00"},           {6560, "109:20:00"},      {6040.65f, "100:40:39"},
      {60000.5f, "1000:00:30"},      {1e30f, "16666:40:00"},  {-30, "00:**:00"},
  };
  for (auto& c : cases) EXPECT_EQ(TIMEFIELD(c.t), c.want) << c.t;
  char buf[40];
  for (int h = 95; h <= 1200; h += 7)
    for (int s = 0; s < 3600; s += 599) {
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, s / 60, s % 60);
      float t;
      ASSERT_TRUE(TIME2MIN(std::string_view(buf), t)) << buf;
      ASSERT_EQ(TIMEFIELD(t), buf);
    }
}

// A time an edit stores is held on the whole second the save writes for it, exactly as the load
// reads that text back, so that memory, a save and a reopen hold the same value; a time already on
// its second keeps it. Negative and not-a-number values are no time of the files and stay.
TEST(Times, WholeSecondIsWhatTheSavedTextReadsBack) {
  const float cases[] = {0.0f,     560.04f,    560.0333f,  560.0533f, 560.06f,  1439.999f, 1440.0083f,
                         2000.05f, 5999.995f,  6000.01f,  6040.65f,  60000.5f, 1e6f,      495.5f};
  for (float t : cases) {
    float read = -1;
    ASSERT_TRUE(TIME2MIN(TIMEFIELD(t), read)) << t;
    EXPECT_EQ(WHOLESECOND(t), read) << t;
    EXPECT_EQ(WHOLESECOND(read), read) << t;
    EXPECT_EQ(TIMESECONDS(WHOLESECOND(t)), TIMESECONDS(t)) << t;
  }
  // Every second of two days, as typed into a dialog (in single precision) and moved by a delay.
  for (int s = 0; s < 2 * 86400; s += 7) {
    const float typed = static_cast<float>(s / 60) + static_cast<float>(s % 60) / 60.0f;
    float read = -1;
    ASSERT_TRUE(TIME2MIN(TIMEFIELD(typed), read));
    ASSERT_EQ(WHOLESECOND(typed), read) << s;
    ASSERT_EQ(WHOLESECOND(typed + 0.04f), WHOLESECOND(read + 0.04f)) << s;
  }
  EXPECT_EQ(WHOLESECOND(-30.5f), -30.5f);
  EXPECT_TRUE(std::isnan(WHOLESECOND(std::nanf(""))));
}
