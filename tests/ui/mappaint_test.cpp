// The map paint: view arithmetic and history, and each drawing phase's calls on a recording canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "feed/tables.h"
#include "index/index_fixture.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "load/loader.h"
#include "index/tripgroups.h"
#include "map/drawobjects.h"
#include "map/geometry.h"
#include "map/labels.h"
#include "map/shapedraw.h"
#include "ui/mapwindow/candidate.h"
#include "support/recording_canvas.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/mouse.h"
#include "ui/mapwindow/paint.h"

using namespace vm;
using vmtest::RecordingCanvas;

namespace {

constexpr CanvasObject kObj0 = 5000;

// The recorded drawing with the map's pens and brushes by name.
std::vector<std::string> named(const RecordingCanvas& dc) {
  std::vector<std::string> out;
  for (std::string line : dc.drawing()) {
    if (line.rfind("select ", 0) == 0) {
      const long obj = std::stol(line.substr(7));
      if (obj >= static_cast<long>(kObj0) && obj < static_cast<long>(kObj0) + NDRAWOBJECTS) line = std::string("use ") + DRAWOBJECTS[obj - kObj0].name;
      else line = "font";
    }
    out.push_back(line);
  }
  return out;
}
bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
int countPrefix(const std::vector<std::string>& v, const std::string& p) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(p, 0) == 0; }));
}

class MapPaintTest : public vmtest::IndexTest {
 protected:
  RecordingCanvas dc;
  void SetUp() override {
    IndexTest::SetUp();
    for (int i = 0; i < NDRAWOBJECTS; ++i) MAPOBJ[i] = kObj0 + i;
    FILLLABELFONTTEMPLATE();
    GTFSLOADED = 1;  // the tables are filled by the test
    // A 1000 x 526 map area at 100 pixels per mile about 80 W, 40 N.
    CLIENTRECT = {0, 0, 1000, 711};
    STREETCENTER[0] = -80.0f;
    STREETCENTER[1] = 40.0f;
    MAPCENTERXY[0] = 500;
    MAPCENTERXY[1] = 263;
    MAPSIZEXY[0] = 1000;
    MAPSIZEXY[1] = 526;
    MILES2XY = 100.0f;
    VIEWMILES[0] = 10.0f;
    VIEWMILES[1] = 5.26f;
  }
  void TearDown() override {
    for (CanvasObject& o : MAPOBJ) o = 0;
    IndexTest::TearDown();
  }
  // A stop about dx pixels east and dy pixels south of the map centre.
  RECNO stopAt(double dx, double dy, const std::string& id = "", const std::string& name = "") {
    RECNO s = addStop(id.empty() ? "S" + std::to_string(NSTOP + 1) : id, name);
    float lat = 40.0f, lon = -80.0f;
    STOP[s].stop_lon = DISTTOLONG(lat, lon, static_cast<float>(dx / 100.0));
    STOP[s].stop_lat = DISTTOLAT(lat, lon, static_cast<float>(-dy / 100.0));
    return s;
  }
  MapPixel at(RECNO s) { return MAPPOSITION(STOP[s].stop_lat, STOP[s].stop_lon); }
};

TEST_F(MapPaintTest, MapPositionOfCentreAndOfPlacesWithoutPosition) {
  struct Case {
    double lat, lon;
    std::int32_t x, y;
  } cases[] = {
      {40.0, -80.0, 500, 263},     // the centre
      {0.0, -80.0, 500, 263},      // latitude 0: no position, the centre row and column
      {40.0, 0.0, 500, 263},
      {40.0, -79.9, 500 + static_cast<std::int32_t>(LL2D(40.0f, -80.0f, 40.0f, -79.9f) * 100), 263},
  };
  for (const Case& c : cases) {
    MapPixel p = MAPPOSITION(c.lat, c.lon);
    EXPECT_EQ(p.x, c.x) << c.lat << " " << c.lon;
    EXPECT_EQ(p.y, c.y) << c.lat << " " << c.lon;
  }
  MILES2XY = 999999.0f;  // a far place at a huge scale stays far off the map, never wraps round
  MapPixel far = MAPPOSITION(10.0, 100.0);
  EXPECT_GT(far.x, 1000000);
  EXPECT_GT(far.y, 1000000);
}

TEST_F(MapPaintTest, DefaultViewAndScaleOfTheFirstPaint) {
  STOPLONMIN = -81.0f;
  STOPLONMAX = -80.0f;
  STOPLATMIN = 40.0f;
  STOPLATMAX = 40.5f;
  DEFAULTVIEW();
  EXPECT_FLOAT_EQ(MAPEXTENT[0], -81.05f);
  EXPECT_FLOAT_EQ(MAPEXTENT[1], -79.95f);
  EXPECT_FLOAT_EQ(STREETCENTER[0], -80.5f);
  EXPECT_FLOAT_EQ(STREETCENTER[1], 40.25f);
  ASSERT_TRUE(FITSCALE({0, 0, 1000, 711}));
  EXPECT_EQ(MAPCENTERXY[0], 500);
  EXPECT_EQ(MAPCENTERXY[1], 263);
  EXPECT_FLOAT_EQ(MILES2XY, std::min(1000.0f / VIEWMILES[0], 526.0f / VIEWMILES[1]));

  VIEWMILES[0] = VIEWMILES[1] = 0;  // all stops at one point: no scale to fit
  ASSERT_TRUE(FITSCALE({0, 0, 1000, 711}));
  EXPECT_FLOAT_EQ(MILES2XY, 999999.0f);
  // A window too low for any map area keeps its scale.
  MILES2XY = 123.0f;
  EXPECT_FALSE(FITSCALE({0, 0, 1000, 185}));
  EXPECT_FALSE(FITSCALE({0, 0, 0, 711}));
  EXPECT_FLOAT_EQ(MILES2XY, 123.0f);
}

TEST_F(MapPaintTest, ViewHistoryRecordsChangesOnlyAndWraps) {
  struct Step {
    float lon, lat, scale;
    std::int32_t i, n;  // IVIEWHISTORY, NVIEWHISTORY afterwards
  } steps[] = {
      {-80.0f, 40.0f, 100.0f, 1, 1},
      {-80.0f, 40.0f, 100.0f, 1, 1},        // unchanged
      {-80.0f, 40.0f, 100.005f, 1, 1},      // below 0.01 pixel per mile
      {-80.000005f, 40.0f, 100.0f, 1, 1},   // below 0.00001 degree
      {-80.0f, 40.0f, 200.0f, 2, 2},
      {-80.1f, 40.0f, 200.0f, 3, 3},
  };
  for (const Step& s : steps) {
    STREETCENTER[0] = s.lon;
    STREETCENTER[1] = s.lat;
    MILES2XY = s.scale;
    RECORDVIEW();
    EXPECT_EQ(IVIEWHISTORY, s.i) << s.lon << " " << s.scale;
    EXPECT_EQ(NVIEWHISTORY, s.n);
  }
  for (int k = 4; k <= 1001; ++k) {
    MILES2XY = static_cast<float>(k);
    RECORDVIEW();
  }
  EXPECT_EQ(IVIEWHISTORY, 1);  // the 1,001st view overwrites entry 1
  EXPECT_EQ(NVIEWHISTORY, 1000);
  EXPECT_FLOAT_EQ(MILES2XYHISTORY[1], 1001.0f);
}

TEST_F(MapPaintTest, ScaleBarChoosesARoundLengthThatFits) {
  struct Case {
    ClientRect rect;
    float scale;
    int segments;
    std::string last;
  } cases[] = {
      {{0, 0, 1000, 711}, 100.0f, 4, "   4.0 Miles "},  // 5 miles would end at x0 + 500 = 1,000
      {{0, 0, 1000, 711}, 2.0f, 2, " 200.0 Miles "},
      {{0, 0, 1000, 711}, 500.0f, 8, "   0.8 Miles "},  // 0.9 mile would end at 950
      {{0, 0, 201, 711}, 0.5f, 0, ""},  // half a mile to a pixel: 0.1 mile is under one pixel, fits
      {{0, 0, 200, 711}, 100.0f, 0, ""},  // a 200-pixel map shows no bar
      {{0, 0, 1000, 285}, 100.0f, 0, ""},  // nor a 100-pixel-high one
  };
  for (const Case& c : cases) {
    dc.clear();
    CLIENTRECT = c.rect;
    MILES2XY = c.scale;
    DRAWSCALEBAR(dc);
    auto d = named(dc);
    if (c.rect.right == 201) {
      EXPECT_GT(countPrefix(d, "rectangle "), 0);
      continue;
    }
    EXPECT_EQ(countPrefix(d, "rectangle "), c.segments) << c.scale;
    if (c.segments == 0) continue;
    EXPECT_EQ(d.back().substr(d.back().size() - c.last.size()), c.last);
  }
  // The 4-mile bar: segments of 100 pixels from the centre, grey and white in turn.
  CLIENTRECT = {0, 0, 1000, 711};
  MILES2XY = 100.0f;
  dc.clear();
  DRAWSCALEBAR(dc);
  auto d = named(dc);
  EXPECT_TRUE(has(d, "rectangle 500 501 605 506"));
  EXPECT_TRUE(has(d, "rectangle 800 501 905 506"));
  EXPECT_TRUE(has(d, "text 485 508 510 521    0.0"));
  EXPECT_TRUE(has(d, "text 585 508 610 521    1.0"));
  EXPECT_TRUE(has(d, "use SCALEBARGREYBRUSH"));
  EXPECT_TRUE(has(d, "use SCALEBARWHITEBRUSH"));
  RULERLAYERON = false;
  dc.clear();
  DRAWSCALEBAR(dc);
  EXPECT_EQ(countPrefix(named(dc), "rectangle "), 0);
}

TEST_F(MapPaintTest, StopsHighlightAndParkAndRides) {
  RECNO a = stopAt(0, 0);
  RECNO b = stopAt(-200, 100);
  MapPixel pa = at(a), pb = at(b);
  DRAWSTOPS(dc);
  auto d = named(dc);
  EXPECT_EQ(d[0], "use STOPDOTPEN");
  EXPECT_EQ(d[1], "use STOPDOTBRUSH");
  EXPECT_TRUE(has(d, "ellipse " + std::to_string(pa.x - 3) + " " + std::to_string(pa.y - 3) + " " +
                         std::to_string(pa.x + 3) + " " + std::to_string(pa.y + 3)));
  EXPECT_EQ(countPrefix(d, "ellipse"), 2);
  // Margin 3: a stop 3 pixels from the left edge of the map is drawn, one 2 pixels from it is not.
  CLIENTRECT.left = pb.x - 3;
  dc.clear();
  DRAWSTOPS(dc);
  EXPECT_EQ(countPrefix(named(dc), "ellipse"), 2);
  CLIENTRECT.left = pb.x - 2;
  dc.clear();
  DRAWSTOPS(dc);
  EXPECT_EQ(countPrefix(named(dc), "ellipse"), 1);
  CLIENTRECT.left = 0;

  // The found stop is circled even with the stop layer off; the stop dots are not drawn then.
  STOPLAYERON = false;
  FINDSTOPNO = static_cast<std::int32_t>(a);
  dc.clear();
  DRAWHIGHLIGHTS(dc);
  DRAWSTOPS(dc);
  d = named(dc);
  EXPECT_EQ(d[0], "use HIGHLIGHTPEN");
  EXPECT_TRUE(has(d, "ellipse " + std::to_string(pa.x - 6) + " " + std::to_string(pa.y - 6) + " " +
                         std::to_string(pa.x + 6) + " " + std::to_string(pa.y + 6)));
  EXPECT_EQ(countPrefix(d, "ellipse"), 1);

  // A deleted park-and-ride is drawn like the others and crossed with a red X.
  NPNR = 1;
  PNR[1].latitude = STOP[b].stop_lat;
  PNR[1].longitude = STOP[b].stop_lon;
  PNR[1].PNR_DELETED = 1;
  dc.clear();
  DRAWPNRS(dc);
  d = named(dc);
  EXPECT_TRUE(has(d, "rectangle " + std::to_string(pb.x - 7) + " " + std::to_string(pb.y - 7) + " " +
                         std::to_string(pb.x + 7) + " " + std::to_string(pb.y + 7)));
  EXPECT_EQ(countPrefix(d, "text "), 2);
  EXPECT_EQ(d.back().substr(d.back().size() - 2), " X");
  PNRLAYERON = false;  // layer off: no square, the found site is still marked
  FINDPNRNO = 1;
  dc.clear();
  DRAWPNRS(dc);
  DRAWHIGHLIGHTS(dc);
  d = named(dc);
  EXPECT_TRUE(has(d, "rectangle " + std::to_string(pb.x - 9) + " " + std::to_string(pb.y - 9) + " " +
                         std::to_string(pb.x + 9) + " " + std::to_string(pb.y + 9)));
  EXPECT_EQ(countPrefix(d, "rectangle"), 1);
}

// Park-and-rides without a position (both coordinates blank, or one) have no place on the map:
// no square, letter or red X at the map centre, and no highlight square when one is the found lot.
TEST_F(MapPaintTest, ParkAndRidesWithoutAPositionAreNotDrawn) {
  const RECNO b = stopAt(-200, 100);
  const MapPixel pb = at(b);
  NPNR = 4;
  PNR[1].latitude = STOP[b].stop_lat;  // the one drawn
  PNR[1].longitude = STOP[b].stop_lon;
  PNR[3].latitude = 40.0;  // at the centre's latitude, without a longitude
  PNR[4].longitude = -80.0;
  PNR[4].PNR_DELETED = 1;
  auto square = [](MapPixel p, int r) {
    return "rectangle " + std::to_string(p.x - r) + " " + std::to_string(p.y - r) + " " + std::to_string(p.x + r) +
           " " + std::to_string(p.y + r);
  };
  DRAWPNRS(dc);
  auto d = named(dc);
  EXPECT_EQ(countPrefix(d, "rectangle "), 1);
  EXPECT_TRUE(has(d, square(pb, 7)));
  EXPECT_EQ(countPrefix(d, "text "), 1);  // the one "P"
  for (std::int32_t p : {2, 3, 4}) {
    SCOPED_TRACE(p);
    FINDPNRNO = p;
    dc.clear();
    DRAWHIGHLIGHTS(dc);
    EXPECT_EQ(countPrefix(named(dc), "rectangle "), 0);
  }
  FINDPNRNO = 1;
  dc.clear();
  DRAWHIGHLIGHTS(dc);
  EXPECT_TRUE(has(named(dc), square(pb, 9)));
}

TEST(TransferLabel, FixedWidthTextOfNumberAndTime) {
  EXPECT_EQ(TRANSFERLABEL(12, 120.0f, true), "<<< XFR0012:   120. sec <<<");
  EXPECT_EQ(TRANSFERLABEL(12, 119.6f, false), ">>> XFR0012:   120. sec >>>");
  EXPECT_EQ(TRANSFERLABEL(10000, 0.0f, true), "<<< XFR****:     0. sec <<<");
  EXPECT_EQ(TRANSFERLABEL(1, 12345678.0f, false), ">>> XFR0001:******* sec >>>");
  EXPECT_EQ(TRANSFERLABEL(1, 0.0f, false).size(), 27u);
}

TEST_F(MapPaintTest, TransfersDrawnFromVisibleFromStops) {
  RECNO f = stopAt(-300, 0), t = stopAt(0, 0), off = stopAt(-900, 0);
  MapPixel pf = at(f), pt = at(t);
  NCODEDTRANSFER = 3;
  CODEDTRANSFER[1].XFER_FROMSTOPNO = f;  // 300 pixels long: labelled
  CODEDTRANSFER[1].XFER_TOSTOPNO = t;
  CODEDTRANSFER[1].min_transfer_time = 120;
  CODEDTRANSFER[2].XFER_FROMSTOPNO = off;  // from-stop off the map: not drawn at all
  CODEDTRANSFER[2].XFER_TOSTOPNO = t;
  CODEDTRANSFER[3].XFER_FROMSTOPNO = t;  // to-stop 0: skipped
  FINDXFERNO = 1;
  PREPAREOVERLAP(CLIENTRECT);
  DRAWTRANSFERS(dc);
  auto d = named(dc);
  const std::string fxy = std::to_string(pf.x) + " " + std::to_string(pf.y);
  const std::string txy = std::to_string(pt.x) + " " + std::to_string(pt.y);
  std::vector<std::string> lines{"use XFERHIGHLIGHTPEN", "move " + fxy, "line " + txy, "use XFERPEN", "move " + fxy,
                                 "line " + txy, "use XFERCENTERPEN", "move " + fxy, "line " + txy, "use LABELPEN"};
  ASSERT_GE(d.size(), lines.size() + 1);
  EXPECT_EQ(d[0], "use XFERBRUSH");
  for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(d[k + 1], lines[k]);
  EXPECT_EQ(countPrefix(d, "line "), 3);
  ASSERT_EQ(countPrefix(d, "text "), 1);
  EXPECT_NE(d.back().find(">>> XFR0001:   120. sec >>>"), std::string::npos);  // from west to east
  EXPECT_EQ(dc.calls[0].op, vmtest::CanvasCall::BkMode);  // transparent, whatever came before
  EXPECT_EQ(dc.calls[0].a, BK_TRANSPARENT);

  // The transfer editor's arrowhead; one whose two ends fall on one pixel gets none.
  CODEDTRANSFER[2].XFER_FROMSTOPNO = t;
  CODEDTRANSFER[2].XFER_TOSTOPNO = t;
  CODEDTRANSFER[2].XFER_DELETED = 1;
  ICODEDTRANSFER_MARK = 2;
  XFERPICKSTATE = 2;
  dc.clear();
  DRAWTRANSFERS(dc);
  d = named(dc);
  EXPECT_EQ(countPrefix(d, "line "), 3 + 2);  // no arrow lines, no label for a zero-length line
  EXPECT_EQ(d.back().substr(d.back().size() - 2), " X");  // deleted
  ICODEDTRANSFER_MARK = 1;
  dc.clear();
  DRAWTRANSFERS(dc);
  EXPECT_EQ(countPrefix(named(dc), "line "), 3 + 2 + 2);  // the arrowhead's two lines
}

TEST_F(MapPaintTest, TransferLabelAngleBoxAndLengthThreshold) {
  struct Case {
    const char* name;
    double fdx, fdy, tdx, tdy;  // the from and to stop, pixels from the map centre
    int angle;               // LABELANGLE; 9999: no label
    int x0, y0, x1, y1;      // the text box, relative to (min x, min y) of the two ends
    const char* arrows;
  } cases[] = {
      {"east", -300, 0, 0, 0, 0, 47, 5, 74, 5, ">>>"},
      {"west", 0, 0, -300, 0, 0, 47, -23, 74, -23, "<<<"},
      {"151 pixels", 0, 0, 151.4, 0, 0, 17, 5, 44, 5, ">>>"},
      {"150 pixels", 0, 0, 150, 0, 9999, 0, 0, 0, 0, ""},
      {"down the screen", 0, -100, 0, 100.4, -900, -5, 27, -5, 54, ">>>"},
      {"up the screen", 0, 100.4, 0, -100, -900, 23, 27, 23, 54, "<<<"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RECNO f = stopAt(c.fdx, c.fdy), t = stopAt(c.tdx, c.tdy);
    const MapPixel pf = at(f), pt = at(t);
    ASSERT_EQ(pt.x - pf.x, std::lround(c.tdx - c.fdx));  // the stops fall on the pixels the case names
    ASSERT_EQ(pt.y - pf.y, std::lround(c.tdy - c.fdy));
    NCODEDTRANSFER = 1;
    CODEDTRANSFER[1].XFER_FROMSTOPNO = f;
    CODEDTRANSFER[1].XFER_TOSTOPNO = t;
    LABELANGLE = 9999;
    PREPAREOVERLAP(CLIENTRECT);
    dc.clear();
    DRAWTRANSFERS(dc);
    std::vector<std::string> texts;
    for (const std::string& line : named(dc))
      if (line.rfind("text ", 0) == 0) texts.push_back(line);
    if (c.angle == 9999) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    EXPECT_EQ(LABELANGLE, c.angle);
    const int mx = std::min(pf.x, pt.x), my = std::min(pf.y, pt.y);
    const std::string label = std::string(c.arrows) + " XFR0001:     0. sec " + c.arrows;
    EXPECT_EQ(texts, std::vector<std::string>{"text " + std::to_string(mx + c.x0) + " " + std::to_string(my + c.y0) + " " +
                                              std::to_string(mx + c.x1) + " " + std::to_string(my + c.y1) + " " + label});
  }
  // A line rising to the right reads upwards: a positive angle (45 degrees).
  const RECNO f = stopAt(-200, 0), t = stopAt(0, -200);
  CODEDTRANSFER[1].XFER_FROMSTOPNO = f;
  CODEDTRANSFER[1].XFER_TOSTOPNO = t;
  PREPAREOVERLAP(CLIENTRECT);
  DRAWTRANSFERS(dc);
  EXPECT_NEAR(LABELANGLE, 450, 5);  // the stops fall on whole pixels near the diagonal
}

class TripPaintTest : public MapPaintTest {
 protected:
  RECNO trip = 0;
  void SetUp() override {
    MapPaintTest::SetUp();
    RECNO r = addRoute("R1");
    RECNO wk = addService("WK", true);
    RECNO s1 = stopAt(-200, 0), s2 = stopAt(0, 0), s3 = stopAt(0, 100);
    trip = addTrip("T1", r, wk);
    addStopTime(trip, s1, 1, 480.0f);
    addUntimed(trip, s2, 2);
    addStopTime(trip, s3, 3, 490.5f);
    addStopTime(trip, s1, 4, 500.0f);  // the pattern comes back to its first stop
    STOPTMINDEX();
    BUILDTRIPGROUPS();
    SELGROUPTRIPNO = static_cast<std::int32_t>(trip);
  }
};

TEST_F(TripPaintTest, PhasesPaintInTheirOrder) {
  // Something for every phase: a found stop, a park-and-ride, a transfer, stop labels, the trip.
  PNRLAYERON = STOPLAYERON = STOPLABELON = true;
  PNRLAYERSCALE = STOPLAYERSCALE = STOPLABELSCALE = 1.0f;
  FINDSTOPNO = 1;
  NPNR = 1;
  PNR[1].longitude = STOP[1].stop_lon;
  PNR[1].latitude = STOP[1].stop_lat;
  NCODEDTRANSFER = 1;
  CODEDTRANSFER[1].XFER_FROMSTOPNO = 1;
  CODEDTRANSFER[1].XFER_TOSTOPNO = 3;
  MAPPAINT(dc, CLIENTRECT, true);
  const auto d = named(dc);
  const char* order[] = {"use GRIDPEN",  "use LAYERPEN",      "use HIGHLIGHTPEN", "use PNRBRUSH", "use XFERBRUSH",
                         "use STOPDOTPEN", "use STREETNAMEPEN", "use STOPNAMEPEN",  "use TRIPPEN",  "use SCALEBARPEN"};
  std::ptrdiff_t last = -1;
  for (const char* phase : order) {
    const auto at = std::find(d.begin(), d.end(), phase);
    ASSERT_NE(at, d.end()) << phase;
    EXPECT_GT(at - d.begin(), last) << phase << " comes too early";
    last = at - d.begin();
  }
  // Within the trip's phases: its path (a ring round each stop), the candidate lines of a stop
  // time being added, then its times.
  auto position = [&d](std::ptrdiff_t from, const std::string& call) {
    return std::find(d.begin() + from, d.end(), call) - d.begin();
  };
  const std::ptrdiff_t path = position(0, "use TRIPPEN"), candidates = position(0, "use CANDIDATEPEN");
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(d.size());
  ASSERT_LT(candidates, end);
  const MapPixel p1 = at(1);
  const std::string ring = "ellipse " + std::to_string(p1.x - 4) + " " + std::to_string(p1.y - 4) + " " +
                           std::to_string(p1.x + 4) + " " + std::to_string(p1.y + 4);
  EXPECT_LT(position(path, ring), candidates);
  EXPECT_LT(position(candidates, "use TRIPPEN"), end);
  EXPECT_LT(candidates, position(0, "use SCALEBARPEN"));
}

TEST_F(TripPaintTest, PathThroughTheStopsAndTimesOfTheTrip) {
  PREPAREOVERLAP(CLIENTRECT);
  DRAWTRIPPATH(dc);
  auto d = named(dc);
  MapPixel p1 = at(1), p2 = at(2), p3 = at(3);
  auto pt = [](MapPixel p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  std::vector<std::string> want{"use TRIPPEN", "use TRIPBRUSH", "ellipse " + std::to_string(p1.x - 4) + " " + std::to_string(p1.y - 4) + " " + std::to_string(p1.x + 4) + " " + std::to_string(p1.y + 4),
                                "move " + pt(p1), "line " + pt(p2)};
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(d[k], want[k]);
  EXPECT_EQ(countPrefix(d, "line "), 3);
  EXPECT_EQ(countPrefix(d, "move "), 1);  // one unbroken line
  EXPECT_EQ(countPrefix(d, "ellipse "), 4);
  EXPECT_TRUE(has(d, "line " + pt(p3)));

  // No trip chosen: path only. Then the trip's times, one label per visit.
  dc.clear();
  DRAWTRIPTIMES(dc);
  EXPECT_EQ(countPrefix(named(dc), "text "), 0);
  TRIPSELPOS = 1;
  TRIPSELLISTNO[1] = static_cast<std::int32_t>(trip);
  dc.clear();
  DRAWTRIPTIMES(dc);
  d = named(dc);
  std::vector<std::string> texts;
  for (const std::string& s : d)
    if (s.rfind("text ", 0) == 0) texts.push_back(s.substr(s.rfind(' ') + 1));
  // The second visit to the first stop overlaps the first one's label and is dropped.
  EXPECT_EQ(texts, (std::vector<std::string>{"08:00:00", "Seq#0002", "08:10:30"}));
  const std::string box = "text " + std::to_string(p1.x + 8) + " " + std::to_string(p1.y - 5) + " " +
                          std::to_string(p1.x + 8 + 5 * 10 + 1) + " " + std::to_string(p1.y + 5) + " 08:00:00";
  EXPECT_TRUE(has(d, box));  // normalised rectangle, 5 pixels a character and two more

  // Below 50 pixels per mile only the first and the last positions are labelled.
  MILES2XY = 49.9f;
  dc.clear();
  DRAWTRIPTIMES(dc);
  EXPECT_EQ(countPrefix(named(dc), "text "), 1);  // the last is the first stop again: overlaps
  TRIPSELLISTNO[1] = 0;
  MILES2XY = 100.0f;
  EXPECT_EQ(TRIPTIMELABEL(0, 1, 1), "No trip");
  EXPECT_EQ(TRIPTIMELABEL(static_cast<std::int32_t>(trip), 3, 2), "No stop");
}

// Stops without a position (both coordinates blank, or one) have no place on the map: the
// trip's path and the candidate lines join the stops beside them, their times, transfers and
// the found-stop circle are not drawn, and nothing is drawn at the map centre for them.
TEST_F(MapPaintTest, StopsWithoutAPositionAreLeftOutOfEveryLine) {
  const RECNO a = stopAt(-200, -50), b = stopAt(200, 50);
  const RECNO z = addStop("Z"), y = addStop("Y");  // no position; Y at 40 N but without a longitude
  STOP[y].stop_lat = 40.0;
  const MapPixel pa = at(a), pb = at(b);
  auto pt = [](MapPixel p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  auto ring = [](MapPixel p, int r) {
    return "ellipse " + std::to_string(p.x - r) + " " + std::to_string(p.y - r) + " " + std::to_string(p.x + r) + " " +
           std::to_string(p.y + r);
  };
  auto atCentre = [](const std::vector<std::string>& d) {
    return std::count_if(d.begin(), d.end(), [](const std::string& s) {
      return s.find(" 500 263") != std::string::npos || s.find(" 496 259 ") != std::string::npos ||
             s.find(" 494 257 ") != std::string::npos || s.find(" 508 258 ") != std::string::npos;
    });
  };
  RECNO trip = addTrip("T1", addRoute("R1"), addService("WK", true));
  addStopTime(trip, z, 1, 470.0f);
  addStopTime(trip, a, 2, 480.0f);
  addStopTime(trip, y, 3, 485.0f);
  addStopTime(trip, b, 4, 490.0f);
  addStopTime(trip, z, 5, 495.0f);
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  SELGROUPTRIPNO = static_cast<std::int32_t>(trip);
  PREPAREOVERLAP(CLIENTRECT);

  DRAWTRIPPATH(dc);
  EXPECT_EQ(named(dc), (std::vector<std::string>{"use TRIPPEN", "use TRIPBRUSH", ring(pa, 4), "move " + pt(pa),
                                                 "line " + pt(pb), ring(pb, 4)}));
  TRIPSELPOS = 1;
  TRIPSELLISTNO[1] = static_cast<std::int32_t>(trip);
  dc.clear();
  DRAWTRIPTIMES(dc);
  auto d = named(dc);
  EXPECT_EQ(countPrefix(d, "text "), 2);  // 08:00:00 at A and 08:10:00 at B
  EXPECT_EQ(atCentre(d), 0);

  // The candidate overlay: a stop without a position in any of its three entries.
  for (RECNO middle : {z, y}) {
    SCOPED_TRACE(middle);
    ADDSTOPTMSTOPNOS[1] = a;
    ADDSTOPTMSTOPNOS[2] = middle;
    ADDSTOPTMSTOPNOS[3] = b;
    dc.clear();
    DRAWCANDIDATES(dc);
    EXPECT_EQ(atCentre(named(dc)), 0);
    ASSERT_EQ(NTRIANGLEPTS, 4);  // pass 2: the dot at A, the line A-B and the dot at B
    const std::int32_t want[4][3] = {{3, pa.x, pa.y}, {1, pa.x, pa.y}, {2, pb.x, pb.y}, {3, pb.x, pb.y}};
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(TRIANGLEPTS[k + 1][j], want[k][j]) << k << " " << j;
  }
  ADDSTOPTMSTOPNOS[1] = z;
  ADDSTOPTMSTOPNOS[2] = a;
  ADDSTOPTMSTOPNOS[3] = y;
  dc.clear();
  DRAWCANDIDATES(dc);
  EXPECT_EQ(NTRIANGLEPTS, 1);  // the dot at A alone
  EXPECT_EQ(countPrefix(named(dc), "line "), 0);
  CLEARCANDIDATES();

  // Transfers with an end without a position draw nothing, deleted or not; the found stop
  // without a position gets no circle.
  NCODEDTRANSFER = 4;
  CODEDTRANSFER[1] = {};
  CODEDTRANSFER[1].XFER_FROMSTOPNO = a;
  CODEDTRANSFER[1].XFER_TOSTOPNO = z;
  CODEDTRANSFER[2] = CODEDTRANSFER[1];
  CODEDTRANSFER[2].XFER_FROMSTOPNO = z;
  CODEDTRANSFER[2].XFER_TOSTOPNO = b;
  CODEDTRANSFER[2].XFER_DELETED = 1;
  CODEDTRANSFER[3] = CODEDTRANSFER[1];
  CODEDTRANSFER[3].XFER_TOSTOPNO = y;
  CODEDTRANSFER[4] = CODEDTRANSFER[1];
  CODEDTRANSFER[4].XFER_TOSTOPNO = b;  // the one drawn
  FINDSTOPNO = static_cast<std::int32_t>(z);
  dc.clear();
  DRAWHIGHLIGHTS(dc);
  DRAWTRANSFERS(dc);
  d = named(dc);
  EXPECT_EQ(countPrefix(d, "ellipse"), 0);
  EXPECT_EQ(std::count(d.begin(), d.end(), "use XFERPEN"), 1);
  EXPECT_EQ(countPrefix(d, "line "), 2);
  EXPECT_EQ(atCentre(d), 0);
}

TEST_F(MapPaintTest, StopNamesAvoidEachOtherAndNeedTheScale) {
  RECNO a = stopAt(0, 0, "77", "Oak St");
  stopAt(0, 0, "78", "Same Place");
  MapPixel p = at(a);
  STOPLABELSCALE = 100.0f;  // equal to the scale: no labels
  PREPAREOVERLAP(CLIENTRECT);
  DRAWSTOPNAMES(dc);
  EXPECT_EQ(countPrefix(named(dc), "text "), 0);
  EXPECT_EQ(dc.calls.back().op, vmtest::CanvasCall::BkMode);
  STOPLABELSCALE = 99.0f;
  OVERLAPMATRIX[0][0] = 1;
  dc.clear();
  PREPAREOVERLAP(CLIENTRECT);
  DRAWSTOPNAMES(dc);
  auto d = named(dc);
  ASSERT_EQ(countPrefix(d, "text "), 1);  // the stop with the lower record number wins
  EXPECT_TRUE(has(d, "text " + std::to_string(p.x + 5) + " " + std::to_string(p.y - 5) + " " +
                         std::to_string(p.x + 5 + 66) + " " + std::to_string(p.y + 5) + " 77 : Oak St"));
  EXPECT_EQ(OVERLAPMATRIX[150][100], 0);  // the grid is cleared at the end
  StopRec& s = STOP[a];
  s.stop_name = "A very long stop name that goes on";
  EXPECT_EQ(STOPLABELTEXT(s), "77 : A very long stop name tha");
}

// A street-label candidate: class and region (3), name (20), priority (7), x1 y1 x2 y2 (5 each).
Text<50> streetCandidate(const std::string& cls, const std::string& name, int x1, int y1, int x2, int y2) {
  char buf[51];
  std::snprintf(buf, sizeof buf, "%-3.3s%-20.20s%7.1f%5d%5d%5d%5d", cls.c_str(), name.c_str(), 99000.0, x1, y1, x2, y2);
  Text<50> t;
  t = std::string_view(buf, 50);
  return t;
}

// The text colours set on a recording, as 0xRRGGBB.
std::vector<int> textColours(const RecordingCanvas& dc) {
  std::vector<int> out;
  for (const auto& c : dc.calls)
    if (c.op == vmtest::CanvasCall::TextColor) out.push_back(c.a);
  return out;
}

TEST_F(MapPaintTest, StreetNamesAndRouteShields) {
  const auto cand = streetCandidate;
  NDRAWNAME = 4;
  DRAWNAMELIST[1] = cand("A11", "I-95", 100, 100, 300, 100);
  DRAWNAMELIST[2] = cand("A31", "OAK STREET", 400, 300, 600, 300);
  DRAWNAMELIST[3] = cand("A31", "OAK STREET", 400, 350, 600, 350);  // the same name again: one label
  DRAWNAMELIST[4] = cand("A41", "US HIGHWAY 7", 700, 100, 800, 100);
  PREPAREOVERLAP(CLIENTRECT);
  DRAWSTREETNAMES(dc);
  auto d = named(dc);
  EXPECT_EQ(countPrefix(d, "polygon "), 3);  // I body and crown, US shield
  EXPECT_TRUE(has(d, "use SHIELDBLUEBRUSH"));
  EXPECT_TRUE(has(d, "use SHIELDREDBRUSH"));
  EXPECT_TRUE(has(d, "use SHIELDWHITEBRUSH"));
  std::vector<std::string> texts;
  for (const std::string& s : d)
    if (s.rfind("text ", 0) == 0) texts.push_back(s.substr(s.find(' ', s.find(' ', s.find(' ', s.find(' ', 5) + 1) + 1) + 1) + 1));
  EXPECT_EQ(texts, (std::vector<std::string>{"95", "OAK STREET", " 7"}));
  EXPECT_EQ(NDRAWNAME2, 3);
}

TEST_F(MapPaintTest, StreetLabelColourHeightAngleAndShieldPlacement) {
  struct Case {
    const char* cls;
    const char* name;
    int x1, y1, x2, y2;
    const char* shown;   // "": nothing drawn
    int colour, height;  // of the text
    int angle;           // the font's escapement (within a tenth of a degree)
    const char* vertex;  // the shield's first polygon vertex, "" for no shield
    int width;           // and that polygon's width in pixels
    bool blocked;        // the shield's cells are taken before the phase
  } cases[] = {
      {"A31", "OAK STREET", 400, 300, 600, 300, "OAK STREET", 0x464646, -11, 0, "", 0, false},
      {"A31", "ELM STREET", 400, 400, 500, 300, "ELM STREET", 0x464646, -11, 450, "", 0, false},   // rising
      {"A31", "ELM STREET", 400, 300, 500, 400, "ELM STREET", 0x464646, -11, -450, "", 0, false},  // falling
      {"A31", "ELM STREET", 400, 300, 400, 450, "ELM STREET", 0x464646, -11, -900, "", 0, false},  // vertical
      {"A11", "I-95", 100, 100, 300, 100, "95", 0xFFFFFF, -12, 0, "187,100", 24, false},
      {"A21", "I-95", 100, 100, 300, 100, "I-95", 0x464646, -11, 0, "", 0, false},  // not the limited-access class
      {"A41", "US HIGHWAY 7", 700, 100, 800, 100, " 7", 0x010101, -12, 0, "737,100", 24, false},
      {"A41", "US HIGHWAY 101", 700, 100, 800, 100, "101", 0x010101, -12, 0, "734,100", 30, false},  // three digits: wider
      {"A41", "STATE HIGHWAY 12", 700, 100, 800, 100, "12", 0x010101, -12, 0, "735,107", 24, false},
      {"A11", "I-95", 100, 100, 300, 100, "", 0, 0, 0, "", 0, true},  // no shield, and no number alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.name);
    NDRAWNAME = 1;
    DRAWNAMELIST[1] = streetCandidate(c.cls, c.name, c.x1, c.y1, c.x2, c.y2);
    PREPAREOVERLAP(CLIENTRECT);
    if (c.blocked)
      for (int x = 40; x <= 80; ++x)
        for (int y = 20; y <= 60; ++y) OVERLAPMATRIX[x][y] = 1;
    dc.clear();
    dc.fonts.clear();
    DRAWSTREETNAMES(dc);
    // Each text with the colour and the font in force when it was drawn.
    std::vector<std::string> texts;
    int colour = -1;
    std::size_t fonts = 0;
    for (const auto& call : dc.calls) {
      if (call.op == vmtest::CanvasCall::TextColor) colour = call.a;
      if (call.op == vmtest::CanvasCall::Font) ++fonts;
      if (call.op != vmtest::CanvasCall::DrawText) continue;
      texts.push_back(call.text);
      ASSERT_GE(fonts, 1u);
      EXPECT_EQ(colour, c.colour);
      EXPECT_EQ(dc.fonts[fonts - 1].height, c.height);
      EXPECT_NEAR(dc.fonts[fonts - 1].escapement, c.angle, 1);
    }
    EXPECT_EQ(texts, *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    std::vector<std::string> polygons;
    for (const std::string& line : named(dc))
      if (line.rfind("polygon ", 0) == 0) polygons.push_back(line.substr(8));
    if (*c.vertex) {
      ASSERT_FALSE(polygons.empty());
      EXPECT_EQ(polygons[0].substr(0, polygons[0].find(' ')), c.vertex);
      int lo = 1 << 30, hi = -(1 << 30);
      std::istringstream points(polygons[0]);
      for (std::string xy; points >> xy;) {
        const int x = std::stoi(xy.substr(0, xy.find(',')));
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      EXPECT_EQ(hi - lo, c.width);
    } else {
      EXPECT_TRUE(polygons.empty());
    }
  }
}

TEST_F(MapPaintTest, The501stStreetLabelEndsThePhaseWithTheStopLabelColour) {
  // A map large enough that 600 labels 600 pixels apart claim separate cells of the grid.
  CLIENTRECT = {0, 0, 30000, 20185};
  NDRAWNAME = 600;
  for (int k = 0; k < NDRAWNAME; ++k) {
    const int x = 1000 + 600 * (k % 40), y = 1000 + 800 * (k / 40);
    DRAWNAMELIST[k + 1] = streetCandidate("A31", "N" + std::to_string(1000 + k), x, y, x + 200, y);
  }
  PREPAREOVERLAP(CLIENTRECT);
  DRAWSTREETNAMES(dc);
  EXPECT_EQ(dc.count(vmtest::CanvasCall::DrawText), 500);
  ASSERT_FALSE(textColours(dc).empty());
  EXPECT_EQ(textColours(dc).back(), 0x010101);  // the stop and trip labels that follow draw in it
}

TEST_F(MapPaintTest, RubberBoxOnlyWhileTheButtonIsHeld) {
  ZOOMINMODE = 1;
  MAPBUTTONDOWN(100, 300);
  MAPMOUSEMOVE(200, 400);
  EXPECT_EQ(mainwin.invalidatesNoErase, 1);
  MAPPAINT(dc, CLIENTRECT, true);
  auto d = named(dc);
  std::vector<std::string> want{"use BOXPEN", "rop 6", "move 100 115", "line 100 215", "line 200 215",
                                "line 200 115", "line 100 115", "rop 13"};
  EXPECT_EQ(d, want);
  EXPECT_EQ(BOXDRAWN, 1);
  // A corner outside the map area: not drawn, said in the status line only, and not marked drawn.
  MAPMOUSEMOVE(200, 100);
  dc.clear();
  MAPPAINT(dc, CLIENTRECT, true);
  d = named(dc);
  EXPECT_EQ(countPrefix(d, "line "), 4);  // only the old box, inverted away
  EXPECT_EQ(BOXDRAWN, 0);
  ASSERT_FALSE(bar.statuses.empty());
  EXPECT_EQ(bar.statuses.back().rfind(" Problem with Mouse Move Paint iBox1 (", 0), 0u);
  EXPECT_TRUE(msg.shown.empty());
  dc.clear();
  MAPPAINT(dc, CLIENTRECT, true);
  EXPECT_EQ(countPrefix(named(dc), "line "), 0);  // nothing left to erase
}

TEST_F(MapPaintTest, FullPaintOrderAndShortcuts) {
  stopAt(0, 0);
  MAPPAINT(dc, CLIENTRECT, true);
  auto d = named(dc);
  EXPECT_TRUE(has(d, "use GRIDPEN"));
  EXPECT_TRUE(has(d, "use STOPDOTPEN"));
  EXPECT_TRUE(has(d, "use SCALEBARPEN"));
  EXPECT_EQ(IVIEWHISTORY, 1);
  INSIZEMOVE = 1;  // sizing: the grid only
  dc.clear();
  MAPPAINT(dc, CLIENTRECT, true);
  d = named(dc);
  EXPECT_FALSE(has(d, "use STOPDOTPEN"));
  EXPECT_TRUE(has(d, "use GRIDPEN"));
  INSIZEMOVE = 0;
  dc.clear();
  MAPPAINT(dc, {0, 0, 1000, 100}, true);  // no map area: grid only, history unchanged
  EXPECT_FALSE(has(named(dc), "use STOPDOTPEN"));
  EXPECT_EQ(IVIEWHISTORY, 1);
}

}  // namespace

namespace {

class ViewModeTest : public MapPaintTest {
 protected:
  // Presses at (x1, y1) and releases at (x2, y2) in client pixels, then lets a paint fit the scale.
  void box(int x1, int y1, int x2, int y2) {
    MAPBUTTONDOWN(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
    MAPMOUSEMOVE(static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
    MAPBUTTONUP(static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
    FITSCALE(CLIENTRECT);
  }
};

TEST_F(ViewModeTest, ZoomInZoomOutAndDragChangeTheView) {
  struct Case {
    std::int16_t* mode;
    float scale;  // before
    int x1, y1, x2, y2;
    float scaleAfter;  // 0: the view is unchanged
    float lonShiftMiles;  // the centre's move east in miles (zoom and drag about the box)
    float latShiftMiles;  // and north
  } cases[] = {
      {&ZOOMINMODE, 100.0f, 375, 382, 625, 514, 398.5f, 0.0f, 0.0f},   // a quarter of the map: four times in
      {&ZOOMINMODE, 100.0f, 400, 400, 400, 400, 0.0f, 0.0f, 0.0f},     // a click: nothing
      {&ZOOMINMODE, 20000.0f, 499, 447, 501, 449, 0.0f, 0.0f, 0.0f},   // beyond 50,000 pixels per mile
      {&ZOOMOUTMODE, 100.0f, 375, 382, 625, 514, 25.0f, 0.0f, 0.0f},   // a quarter box: four times out
      {&ZOOMOUTMODE, 2.0f, 375, 382, 625, 514, 0.0f, 0.0f, 0.0f},      // below 1 pixel per mile: nothing
      {&ZOOMOUTMODE, 100.0f, 100, 382, 350, 514, 25.0f, 2.75f, 0.0f},  // box left of centre: centre moves east
      {&ZOOMOUTMODE, 100.0f, 375, 200, 625, 332, 25.0f, 0.0f, -1.82f}, // box above centre: centre moves south
      {&ZOOMOUTMODE, 100.0f, 700, 400, 700, 400, 0.0f, 0.0f, 0.0f},    // a click: nothing, not even the shift
      {&ZOOMOUTMODE, 100.0f, 375, 382, 625, 382, 0.0f, 0.0f, 0.0f},    // a flat box: nothing
      {&ZOOMOUTMODE, 100.0f, 700, 382, 700, 514, 0.0f, 0.0f, 0.0f},    // a box of no width: nothing
      {&DRAGMODE, 100.0f, 300, 400, 350, 400, 100.0f, -0.5f, 0.0f},    // 50 pixels right: centre 0.5 mile west
      {&DRAGMODE, 100.0f, 300, 400, 300, 350, 100.0f, 0.0f, -0.5f},    // 50 pixels up: centre 0.5 mile south
  };
  for (const Case& c : cases) {
    FULLCLICKRESET();
    *c.mode = 1;
    STREETCENTER[0] = -80.0f;
    STREETCENTER[1] = 40.0f;
    MILES2XY = c.scale;
    VIEWMILES[0] = 1000.0f / c.scale;
    VIEWMILES[1] = 526.0f / c.scale;
    const float before[2] = {VIEWMILES[0], VIEWMILES[1]};
    const int inval = mainwin.invalidates;
    box(c.x1, c.y1, c.x2, c.y2);
    if (c.scaleAfter == 0) {
      EXPECT_EQ(VIEWMILES[0], before[0]) << c.scale << " " << c.x1;
      EXPECT_EQ(VIEWMILES[1], before[1]);
      EXPECT_EQ(STREETCENTER[0], -80.0f);
      EXPECT_EQ(STREETCENTER[1], 40.0f);
      EXPECT_EQ(mainwin.invalidates, inval);
      continue;
    }
    EXPECT_NEAR(MILES2XY, c.scaleAfter, c.scaleAfter * 0.01) << c.scale << " " << c.x1;
    EXPECT_EQ(mainwin.invalidates, inval + 1);
    EXPECT_EQ(*c.mode, 1);  // view modes stay armed
    const float lat = 40.0f, lon = -80.0f;
    EXPECT_NEAR(STREETCENTER[0], DISTTOLONG(lat, lon, c.lonShiftMiles), 0.0005) << c.x1;
    EXPECT_NEAR(STREETCENTER[1], DISTTOLAT(lat, lon, c.latShiftMiles), 0.0005) << c.y1;
  }
}

TEST_F(ViewModeTest, ReleaseWithoutPressAndMoveWhileAStopAwaitsItsPlace) {
  ZOOMINMODE = 1;
  MAPBUTTONUP(500, 500);  // pressed over the control bar: nothing
  EXPECT_EQ(mainwin.invalidates, 0);
  STOPMOVESTATE = 1;  // a stop's new place is awaited: the zoom works once and gives the click back
  box(375, 382, 625, 514);
  EXPECT_EQ(ZOOMINMODE, 0);
  EXPECT_EQ(mainwin.cursor, IDCUR_MOVESTOP);
  EXPECT_EQ(STOPMOVESTATE, 1);
  // The next release is the pointing click: the stop modes take it (no stop is held here, so the
  // pass ends without a dialog and the edit mode is armed again).
  box(400, 400, 400, 400);
  EXPECT_EQ(STOPMOVESTATE, 0);
  EXPECT_EQ(EDITSTOPMODE, 1);
  EXPECT_EQ(mainwin.cursor, IDCUR_STOP);
}

}  // namespace
