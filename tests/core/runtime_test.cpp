// Range-checked tables, fixed text fields, fixed-column formatting and paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/runtime.h"
#include "feed/tables.h"
#include "support/scripted_ports.h"

using namespace vm;

// Checks the storage and text helpers that the tables rest on. The tests on this fixture work on
// the global tables and counters, which keep their contents until RESETALL, so they count on
// starting from a fresh state. The others use only local values and need no fixture.
class RuntimeTest : public vmtest::CoreTest {};

TEST_F(RuntimeTest, TablesAreOneBasedZeroFilledAndRangeChecked) {
  EXPECT_THROW(STOP[0], RunError);
  EXPECT_THROW(STOP[MAXSTOP + 1], RunError);
  EXPECT_EQ(STOP[MAXSTOP].stop_lat, 0.0);
  EXPECT_EQ(STOP[1].stop_id.raw(), std::string(80, '\0'));  // unassigned text holds zero bytes
  // Holds a reference across an access to a distant record; the write through it must still show
  // up in STOP[5].
  StopRec& r = STOP[5];
  STOP[MAXSTOP - 1].stop_lat = 1;  // another chunk: r stays valid
  r.stop_lat = 2;
  EXPECT_EQ(STOP[5].stop_lat, 2);
  // These start values lie outside the range of real coordinates, so a first stop's latitude is
  // below the minimum and its longitude above the maximum.
  EXPECT_EQ(STOPLATMIN, 999.0f);
  EXPECT_EQ(STOPLONMAX, -999.0f);
}

TEST_F(RuntimeTest, ResetPutsTablesBackToStart) {
  EXPECT_EQ(TRIPS.bytesHeld(), 0u);
  EXPECT_EQ(STOPTM.bytesHeld(), 0u);
  TRIPS[3].trip_id = "T3";
  STOPTM[MAXSTOPTM].departure_time = 1;  // the last chunk of a large table
  NTRIPS = 3;
  EXPECT_GT(TRIPS.bytesHeld(), 0u);
  EXPECT_GT(STOPTM.bytesHeld(), 0u);
  RESETALL();
  EXPECT_EQ(TRIPS.bytesHeld(), 0u);  // the storage is given back, not only zeroed
  EXPECT_EQ(STOPTM.bytesHeld(), 0u);
  EXPECT_EQ(NTRIPS, 0);
  // Kept after the bytesHeld checks, because indexing a table can take storage again.
  EXPECT_TRUE(TRIPS[3].trip_id.blank());
}

TEST_F(RuntimeTest, TextFieldsCutPadAndCompareWithoutTrailingBlanks) {
  STOP[1].stop_id = std::string(90, 'x');
  EXPECT_EQ(STOP[1].stop_id.str(), std::string(80, 'x'));
  STOP[2].stop_id = "A1";
  EXPECT_EQ(STOP[2].stop_id.raw(), "A1" + std::string(78, ' '));
  EXPECT_TRUE(STOP[2].stop_id == "A1   ");
  // Only trailing blanks are ignored; a shorter text that is merely a prefix is not equal.
  EXPECT_FALSE(STOP[2].stop_id == "A");
}

TEST(TextField, ViewDropsAnyMixOfTrailingBlanksAndZeros) {
  // Padding is skipped a word at a time: mixed words and values ending on or near a word's edge.
  struct { std::string raw, want; } cases[] = {
      {std::string(20, '\0'), ""},
      {std::string(20, ' '), ""},
      {"ab" + std::string(7, ' ') + std::string(11, '\0'), "ab"},
      {"abcdefgh" + std::string(4, ' ') + std::string(1, '\0') + std::string(7, ' '), "abcdefgh"},
      {"abcdefghijk" + std::string(9, ' '), "abcdefghijk"},
      {"x" + std::string(18, ' ') + "y", "x" + std::string(18, ' ') + "y"},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {" " + std::string(3, '\0') + "a" + std::string(15, ' '), " " + std::string(3, '\0') + "a"},
  };
  for (auto& c : cases) {
    Text<20> t;
    // Copies the raw bytes past the assignment operator, which would pad with blanks, so that
    // zeros and blanks reach view() mixed as listed.
    std::memcpy(t.c, c.raw.data(), 20);
    EXPECT_EQ(t.view(), c.want) << "raw of " << c.raw.size() << " bytes ending '" << c.want << "'";
  }
}

TEST(Format, FixedColumns) {
  struct { std::string got, want; } cases[] = {
      {fmt::I(42, 5), "   42"},      {fmt::I(-42, 4), " -42"},   {fmt::I(123456, 5), "*****"},
      {fmt::I(7, 4, 2), "  07"},     {fmt::I(0, 3), "  0"},      {fmt::A("abcdef", 3), "abc"},
      {fmt::A("ab", 4), "  ab"},     {fmt::L("ab", 4), "ab  "},  {fmt::F(3.14159, 7, 2), "   3.14"},
      {fmt::F(-1.5, 5, 1), " -1.5"}, {fmt::F(12345.6, 5, 1), "*****"}, {fmt::X(3), "   "},
      {fmt::I(-7, 5, 3), " -007"},   {fmt::I(-7, 3, 3), "***"},  {fmt::I(INT64_MIN, 20), "-9223372036854775808"},
      {fmt::I(5, 0), ""},            {fmt::A("ab", -1), ""},     {fmt::F(HUGE_VAL, 4, 1), "****"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Paths, JoinAcceptsBothSeparators) {
  EXPECT_EQ(JOINPATH("C:\\feed\\", "stops.txt"), "C:\\feed\\stops.txt");
  EXPECT_EQ(JOINPATH("/tmp/feed/", "stops.txt"), "/tmp/feed/stops.txt");
  // Trailing blanks of the folder are dropped first; as no separator is then left at its end, a
  // backslash is added.
  EXPECT_EQ(JOINPATH("/tmp/feed   ", "stops.txt"), "/tmp/feed\\stops.txt");
  EXPECT_EQ(JOINPATH("", "stops.txt"), "stops.txt");
#ifndef _WIN32
  EXPECT_EQ(NATIVEPATH("/tmp/feed\\stops.txt"), "/tmp/feed/stops.txt");
#endif
}
