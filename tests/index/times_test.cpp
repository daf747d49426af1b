// Times of day: reading hh:mm:ss texts and writing minutes back.
#include <gtest/gtest.h>

#include <cmath>

#include "index/times.h"

using namespace vm;

TEST(Times, ReadsTimeTexts) {
  struct Case {
    const char* text;
    float want;
    bool ok;
    const char* padded;  // the text as TIME2MIN leaves it
  } cases[] = {
      {"8:05:00", 485, true, "08:05:00    "},
      {"08:5:00", 485, true, "08:05:00    "},
      {"8:5:00", 485, true, "08:05:00    "},
      {":30:00", 30, true, "00:30:00    "},
      {"25:30:00", 1530, true, "25:30:00    "},
      {"08:15:30", 495.5f, true, "08:15:30    "},
      {"08.15.30", 495.5f, true, "08.15.30    "},
      {"08:15", 495, true, "08:15       "},
      {"08:15:30:99", 495.5f, true, "08:15:30:99 "},
      {"", 0, true, "            "},
      {"ab:cd:ef", 0, false, "ab:cd:ef    "},
      {"8:1x:00", 0, false, "08:1x:00    "},
      {"7:33:00", 453, true, "07:33:00    "},
      {"12::30", 720.5f, true, "12:00:30    "},
      {"100:00:30", 6000.5f, true, "100:00:30   "},  // three-digit hours are read whole
      {"123:5:00", 7385, true, "123:5:00    "},
      {"100:xx:00", 0, false, "100:xx:00   "},
  };
  for (auto& c : cases) {
    Text<12> t;
    t = c.text;
    float m = -1;
    EXPECT_EQ(TIME2MIN(t, m), c.ok) << c.text;
    EXPECT_FLOAT_EQ(m, c.want) << c.text;
    EXPECT_EQ(t.raw(), c.padded) << c.text;
  }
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
