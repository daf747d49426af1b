// Sorting and binary search of fixed-length byte records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/records.h"

using namespace vm;

namespace {
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += x;
  return s;
}
}  // namespace

TEST(Records, SortIsUnsignedBytewiseOverTheWholeRecord) {
  // Upper case before lower case, blank before digits, bytes above 0x7F after ASCII, and records
  // that differ only past the first 16 bytes.
  std::vector<std::string> recs = {"r1                  ", "R2                  ", "R10                 ",
                                   "\xC3\xA9tape              ", "R1                 9",
                                   "R1                 1", "                    ", "R1                 1"};
  std::string buf = join(recs);
  SORTRECORDS(buf.data(), static_cast<std::int64_t>(recs.size()), 20);
  std::vector<std::string> want = recs;
  std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
    return std::memcmp(a.data(), b.data(), 20) < 0;
  });
  EXPECT_EQ(buf, join(want));
  EXPECT_EQ(buf.substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(buf.substr(140, 20), "\xC3\xA9tape              ");
}

TEST(Records, SortMatchesAReferenceForShortLongAndManyRecords) {
  std::mt19937 rng(7);
  for (std::size_t len : {1u, 3u, 8u, 9u, 16u, 17u, 28u, 106u}) {
    const std::int64_t n = 3000;
    std::string buf(static_cast<std::size_t>(n) * len, ' ');
    for (auto& c : buf) c = "ab \x01\xFF"[rng() % 5];  // few symbols: many ties and long common prefixes
    std::vector<std::string> ref;
    for (std::int64_t i = 0; i < n; ++i) ref.push_back(buf.substr(i * len, len));
    std::sort(ref.begin(), ref.end(), [&](const std::string& a, const std::string& b) {
      return std::memcmp(a.data(), b.data(), len) < 0;
    });
    SORTRECORDS(buf.data(), n, len);
    EXPECT_EQ(buf, join(ref)) << "len " << len;
  }
}

TEST(Records, SortOrderIsStableAndApplyOrderMovesRecords) {
  std::string buf = "b1a1b2a2a3";  // records of 2 bytes; compare only the letter by sorting 1-byte view
  std::string letters = "babaa";
  auto order = SORTORDER(letters.data(), 5, 1);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 4, 0, 2}));
  APPLYORDER(buf.data(), 2, order);
  EXPECT_EQ(buf, "a1a2a3b1b2");
}

TEST(Records, FindReturnsFirstEqualPositionOrZero) {
  std::string buf = "AAABBBBBBCCC";  // sorted 3-byte records: AAA BBB BBB CCC
  EXPECT_EQ(FINDRECORD("AAA", buf.data(), 4, 3), 1);
  EXPECT_EQ(FINDRECORD("BBB", buf.data(), 4, 3), 2);
  EXPECT_EQ(FINDRECORD("CCC", buf.data(), 4, 3), 4);
  EXPECT_EQ(FINDRECORD("CCC", buf.data(), 3, 3), 0);  // only the first n records are searched
  EXPECT_EQ(FINDRECORD("AAB", buf.data(), 4, 3), 0);
  EXPECT_EQ(FINDRECORD("ZZZ", buf.data(), 4, 3), 0);
  EXPECT_EQ(FINDRECORD("AAA", buf.data(), 0, 3), 0);
  std::string high = "\x01\x01\x7F\x7F\x80\x80";  // unsigned: 0x80 above 0x7F
  EXPECT_EQ(FINDRECORD("\x80\x80", high.data(), 3, 2), 3);
}

TEST(Records, CompactKeysSortAsNumbers) {
  std::vector<std::int64_t> vals = {5, -1, 0, 300, -300, 2147483647, -2147483648LL, 256};
  std::string buf(vals.size() * 4, '\0');
  for (std::size_t i = 0; i < vals.size(); ++i)
    PUTKEYINT(reinterpret_cast<unsigned char*>(&buf[i * 4]), vals[i], 4);
  auto order = SORTORDER(buf.data(), static_cast<std::int64_t>(vals.size()), 4);
  std::vector<std::int64_t> got;
  for (auto k : order) got.push_back(vals[k]);
  auto want = vals;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  unsigned char u[2];
  PUTKEYUINT(u, 0x1234, 2);
  EXPECT_EQ(u[0], 0x12);
  EXPECT_EQ(u[1], 0x34);
}
