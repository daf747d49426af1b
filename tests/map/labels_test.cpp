// Rotated label boxes and the label overlap grid.
#include <gtest/gtest.h>

#include "map/labels.h"
#include "support/scripted_ports.h"

using namespace vm;

class LabelTest : public vmtest::CoreTest {
 protected:
  const ClientRect client{0, 0, 900, 785};  // a 900 x 600 map area
  void box(std::int32_t left, std::int32_t y, int nchar, int angle) {
    LABELLEFT = left;
    LABELY1 = LABELY2 = y;
    LABELNCHAR = static_cast<std::int16_t>(nchar);
    LABELANGLE = static_cast<std::int16_t>(angle);
    SETRECTRFROMANGLE_STARTXY(client);
  }
};

TEST_F(LabelTest, CornersByAngle) {
  struct { int angle; int c[8]; } cases[] = {
      {0, {294, 300, 354, 300, 354, 320, 294, 320}},
      {450, {295, 304, 337, 261, 351, 275, 309, 318}},
      {-450, {295, 295, 337, 337, 322, 351, 280, 309}},
      {900, {300, 306, 300, 246, 320, 246, 320, 306}},
      {-900, {300, 294, 300, 354, 280, 354, 280, 294}},
  };
  for (const auto& c : cases) {
    box(300, 300, 10, c.angle);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(LABELCORNERX[k], c.c[2 * k - 2]) << "angle " << c.angle << " corner " << k;
      EXPECT_EQ(LABELCORNERY[k], c.c[2 * k - 1]) << "angle " << c.angle << " corner " << k;
    }
    EXPECT_EQ(LABELOFFMAP, 0);
  }
}

TEST_F(LabelTest, StartRowBySignOfAngle) {
  LABELLEFT = 300;
  LABELY1 = 100;
  LABELY2 = 200;
  LABELNCHAR = 5;
  LABELANGLE = 0;
  SETRECTRFROMANGLE_STARTXY(client);
  EXPECT_EQ(LABELCORNERY[1], 200);
  LABELANGLE = -1;
  SETRECTRFROMANGLE_STARTXY(client);
  EXPECT_EQ(LABELCORNERY[1], 99);  // 100 less 6 sin(0.1 degree), truncated
}

TEST_F(LabelTest, OffMapRules) {
  // x on the bounds is off the map; y on the bounds is on it.
  struct { int left, y; std::int16_t off; } cases[] = {
      {6, 300, 1},    // corner 1 at x = 0
      {7, 300, 0},
      {846, 300, 1},  // corner 2 at x = 900
      {845, 300, 0},
      {300, 0, 0},    // top edge on y = 0
      {300, 580, 0},  // bottom edge on y = 600
      {300, 581, 1},
  };
  for (const auto& c : cases) {
    box(c.left, c.y, 10, 0);
    EXPECT_EQ(LABELOFFMAP, c.off) << c.left << "," << c.y;
  }
  // A box computed far beyond the corner range saturates and stays off the map.
  box(32000, 300, 300, 0);
  EXPECT_EQ(LABELCORNERX[2], 32767);
  EXPECT_EQ(LABELOFFMAP, 1);
  box(-32000, 300, 100, 1800);
  EXPECT_EQ(LABELOFFMAP, 1);
}

TEST_F(LabelTest, MarkThenTestFindsOverlapAndRowsFollowTheGrid) {
  PREPAREOVERLAP(client);
  EXPECT_FLOAT_EQ(OVERLAPMARGINX, 4.0f);
  box(300, 300, 10, 0);
  OVERLAPANALYSIS(1, 1, client);
  EXPECT_FALSE(OVERLAPFOUND[1]);
  OVERLAPANALYSIS(2, 1, client);
  OVERLAPANALYSIS(1, 1, client);
  EXPECT_TRUE(OVERLAPFOUND[1]);
  // Rows 100..104 (pixels 300 to 312) are marked and nothing below.
  for (int j = 95; j <= 110; ++j) EXPECT_EQ(OVERLAPMATRIX[110][j], (j >= 100 && j <= 104) ? 1 : 0) << j;
  box(300, 310, 10, 0);
  OVERLAPANALYSIS(1, 2, client);
  EXPECT_TRUE(OVERLAPFOUND[2]);
  box(300, 313, 10, 0);
  OVERLAPANALYSIS(1, 2, client);
  EXPECT_FALSE(OVERLAPFOUND[2]);
  EXPECT_TRUE(OVERLAPFOUND[1]);  // a test with which = 2 leaves the first flag
  PREPAREOVERLAP(client);
  box(300, 300, 10, 0);
  OVERLAPANALYSIS(1, 1, client);
  EXPECT_FALSE(OVERLAPFOUND[1]);
}

TEST_F(LabelTest, OffMapBoxesAndOtherFlags) {
  PREPAREOVERLAP(client);
  box(3, 300, 10, 0);  // corner 1 at x = -3
  OVERLAPFOUND[1] = false;
  OVERLAPANALYSIS(1, 1, client);
  EXPECT_TRUE(OVERLAPFOUND[1]);
  int marked = 0;
  for (auto& col : OVERLAPMATRIX) for (auto v : col) marked += v;
  EXPECT_EQ(marked, 0);
  OVERLAPANALYSIS(2, 1, client);  // a mark uses the clamped polygon
  for (auto& col : OVERLAPMATRIX) for (auto v : col) marked += v;
  EXPECT_GT(marked, 0);
  OVERLAPFOUND[1] = OVERLAPFOUND[2] = false;
  OVERLAPANALYSIS(1, 3, client);  // no such flag: nothing is written
  OVERLAPANALYSIS(1, 0, client);
  EXPECT_FALSE(OVERLAPFOUND[1]);
  EXPECT_FALSE(OVERLAPFOUND[2]);
}

TEST_F(LabelTest, WithoutPreparedGridNothingOverlaps) {
  box(300, 300, 10, 0);
  OVERLAPANALYSIS(2, 1, client);
  OVERLAPANALYSIS(1, 1, client);
  EXPECT_FALSE(OVERLAPFOUND[1]);
}

TEST(Region, LeftAndTopEdgesInRightAndBottomOut) {
  const std::int32_t xs[4] = {10, 20, 20, 10}, ys[4] = {10, 10, 20, 20};
  struct { int x, y; bool in; } cases[] = {
      {10, 10, true}, {19, 19, true}, {20, 15, false}, {15, 20, false}, {9, 15, false}, {15, 9, false},
  };
  for (const auto& c : cases) EXPECT_EQ(POINTINREGION(xs, ys, 4, c.x, c.y), c.in) << c.x << "," << c.y;
  // A diamond, both orientations.
  const std::int32_t dx[4] = {0, 10, 20, 10}, dy[4] = {10, 0, 10, 20};
  const std::int32_t rx[4] = {10, 20, 10, 0}, ry[4] = {20, 10, 0, 10};
  EXPECT_TRUE(POINTINREGION(dx, dy, 4, 10, 10));
  EXPECT_TRUE(POINTINREGION(rx, ry, 4, 10, 10));
  EXPECT_FALSE(POINTINREGION(dx, dy, 4, 2, 2));
}
