// Drawing the street and zone layers through the recording canvas.
#include <gtest/gtest.h>

#include "map/geometry.h"
#include "map/labels.h"
#include "map/shapedraw.h"
#include "support/recording_canvas.h"
#include "support/scripted_ports.h"
#include "ui/mapwindow/mainwindow.h"
#include "ui/mapwindow/startup.h"

using namespace vm;
using vmtest::CanvasCall;

namespace {
struct Px {
  std::int32_t x, y;
};
}  // namespace

class DrawTest : public vmtest::CoreTest {
 protected:
  vmtest::RecordingCanvas dc;
  LayerPens pens{};
  ShapeLayer layer;
  const std::int32_t all[2] = {-1, 1000000000};

  void SetUp() override {
    CoreTest::SetUp();
    CLIENTRECT = {0, 0, 900, 785};
    MAPCENTERXY[0] = 450;
    MAPCENTERXY[1] = 300;
    STREETCENTER[0] = -74.0f;
    STREETCENTER[1] = 40.0f;
    MILES2XY = 100;
    pens = MAKELAYERPENS(dc);
    dc.clear();
    layer.present = true;
    layer.LAYERSHAPETYPE = 3;
    for (int k = 0; k < 4; ++k) STREETLAYERON[k] = STREETLABELON[k] = true;
    INTERSECTIONLAYERON = false;
  }
  // A position that projects onto the given pixel (half a pixel inside it).
  static LLPoint at(Px p) {
    const float clat = STREETCENTER[1], clon = STREETCENTER[0];
    // Pixels are truncated toward zero: aim half a pixel away from zero.
    const float hx = p.x < 0 ? -0.5f : 0.5f, hy = p.y < 0 ? -0.5f : 0.5f;
    const float mx = (p.x + hx - MAPCENTERXY[0]) / MILES2XY;
    const float my = (MAPCENTERXY[1] - p.y - hy) / MILES2XY;
    LLPoint q;
    q.lon = p.x == MAPCENTERXY[0] ? clon : static_cast<float>(DISTTOLONG(clat, clon, mx));
    q.lat = p.y == MAPCENTERXY[1] ? clat : static_cast<float>(DISTTOLAT(clat, clon, my));
    return q;
  }
  // Adds a link (one record) through the given pixels, as the loader stores it.
  void link(const std::vector<Px>& pts, const std::string& cls = "A31", const std::string& name = "Main St") {
    std::vector<LLPoint> ll;
    for (Px p : pts) ll.push_back(at(p));
    linkLL(ll, cls, name);
  }
  void linkLL(const std::vector<LLPoint>& ll, const std::string& cls, const std::string& name) {
    ++layer.NLINK;
    ++layer.NREC;
    layer.MAXLINK = layer.NLINK;
    layer.LINKSTART.push_back(ll.front());
    layer.LINKEND.push_back(ll.back());
    LLBox box;
    for (const LLPoint& q : ll) box.add(q.lon, q.lat);
    layer.LINKBOUND3.push_back(box);
    layer.LINKBOUND2.push_back(box);
    std::int32_t first = 0, last = 0;
    for (std::size_t i = 1; i + 1 < ll.size(); ++i) {
      layer.SHAPECOORDS.push_back(ll[i]);
      last = ++layer.NSHAPE;
      if (first == 0) first = last;
    }
    layer.MAXSHAPE = layer.NSHAPE;
    layer.NSHAPELOC1.push_back(first);
    layer.NSHAPELOC2.push_back(last);
    Text<20> n;
    n = name;
    layer.LINKNAME.push_back(n);
    Text<3> c;
    c = cls;
    layer.LINKCLASS.push_back(c);
    Text<20> rn;
    rn = name;
    layer.RECNAME.push_back(rn);
  }
  std::string draw() {
    dc.clear();
    SHAPEDRAW(dc, CLIENTRECT, pens, all, layer);
    return dc.joined();
  }
  std::string sel(CanvasObject p) const { return "select " + std::to_string(p); }
};

TEST_F(DrawTest, Projection) {
  const MapProjection p = VIEWPROJECTION();
  EXPECT_EQ(p.x(-73.99f), 502);
  EXPECT_EQ(p.x(-74.01f), 397);
  EXPECT_EQ(p.y(40.01f), 230);
  EXPECT_EQ(p.y(39.99f), 369);
  EXPECT_EQ(p.x(-73.9f), 979);
  EXPECT_EQ(p.y(40.1f), -390);
  EXPECT_EQ(p.x(-74.0f), 450);
  EXPECT_EQ(p.x(0.0f), 450);  // longitude 0: no position, the centre
  float lat = 40, a = -74, b = -73.99f;
  EXPECT_NEAR(LL2D(lat, a, lat, b), 0.529399, 1e-6);
  // Far points stay within the range the clipping works in.
  MILES2XY = 1e9f;
  EXPECT_EQ(VIEWPROJECTION().x(-73.0f), 1073741824);
  EXPECT_EQ(VIEWPROJECTION().y(41.0f), -1073741824);
}

TEST(LinkVisibility, BoxAgainstTheMap) {
  const std::int32_t map[4] = {0, 900, 0, 600};
  struct { std::int32_t x0, x1, y0, y1; bool on; } cases[] = {
      {910, 950, 100, 200, false}, {-20, 0, 100, 200, false}, {-20, 1, 100, 200, true},
      {900, 950, 100, 200, false}, {899, 950, 100, 200, true}, {-50, 1000, -50, 700, true},
      // On the y axis a box reaching the top edge from above or the bottom edge from below passes.
      {100, 200, -20, 0, true},    {100, 200, 599, 700, true}, {100, 200, 600, 700, true},
      {100, 200, -20, -1, false},  {100, 200, 601, 700, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LINKONMAP(map, c.x0, c.x1, c.y0, c.y1), c.on) << c.x0 << ".." << c.x1 << " " << c.y0 << ".." << c.y1;
}

TEST_F(DrawTest, PenMovesJoinPiecesAndReenter) {
  STREETLABELON[2] = false;
  link({{100, 100}, {200, 100}, {300, 150}});
  EXPECT_EQ(draw(), sel(pens.A3PEN) + "; move 100 100; line 200 100; line 300 150");

  layer = ShapeLayer{};
  layer.LAYERSHAPETYPE = 3;
  link({{100, 100}, {1200, 100}, {300, 150}});
  EXPECT_EQ(draw(), sel(pens.A3PEN) + "; move 100 100; line 900 100; move 900 117; line 300 150");

  // A link that starts where the previous one ended goes on without a move.
  link({{300, 150}, {300, 250}});
  EXPECT_EQ(draw(), sel(pens.A3PEN) + "; move 100 100; line 900 100; move 900 117; line 300 150; line 300 250");

  layer = ShapeLayer{};
  layer.LAYERSHAPETYPE = 3;
  link({{100, 100}, {100, 100}});  // a visible piece of zero length: a move, no line
  EXPECT_EQ(draw(), sel(pens.A3PEN) + "; move 100 100");
}

TEST_F(DrawTest, ClassesPassesAndScales) {
  STREETLABELON[0] = STREETLABELON[1] = STREETLABELON[2] = STREETLABELON[3] = false;
  link({{10, 10}, {20, 10}}, "a1");
  link({{10, 20}, {20, 20}}, "A1x");
  link({{10, 30}, {20, 30}}, "B1");
  link({{10, 40}, {20, 40}}, "A");
  link({{10, 50}, {20, 50}}, "A2");
  EXPECT_EQ(draw(), sel(pens.A1PEN) + "; move 10 20; line 20 20; " + sel(pens.A2PEN) + "; move 10 50; line 20 50; " +
                        sel(pens.OTHERPEN) + "; move 10 10; line 20 10; move 10 30; line 20 30; move 10 40; line 20 40");
  STREETLAYERON[0] = false;
  EXPECT_EQ(draw().find("move 10 20"), std::string::npos);
  // Classes 3 and 4 need more than 50 pixels a mile: at exactly 50 they are not drawn.
  STREETLAYERON[0] = true;
  MILES2XY = 50;
  draw();
  EXPECT_EQ(dc.count(CanvasCall::Line), 2);  // classes 1 and 2 only
  MILES2XY = 0;
  draw();
  EXPECT_EQ(dc.count(CanvasCall::Line), 0);
}

TEST_F(DrawTest, IntersectionDotsAtTheUnclippedEnds) {
  STREETLABELON[0] = STREETLABELON[1] = STREETLABELON[2] = STREETLABELON[3] = false;
  INTERSECTIONLAYERON = true;
  link({{100, 100}, {200, 120}}, "A2");
  link({{-10, 100}, {50, 100}}, "A1");
  MILES2XY = 100;  // not above the dots' minimum scale of 100
  draw();
  EXPECT_EQ(dc.count(CanvasCall::Ellipse), 0);
  INTERSECTIONLAYERSCALE = 99;
  EXPECT_EQ(draw(), sel(pens.A1PEN) + "; move 0 100; line 50 100; ellipse -10 100 -10 100; ellipse 50 100 50 100; " +
                        "move 50 100; " + sel(pens.A2PEN) +
                        "; move 100 100; line 200 120; ellipse 97 97 103 103; ellipse 197 117 203 123; move 200 120");
}

TEST_F(DrawTest, LabelCandidates) {
  STREETLABELSCALE[2] = 50;
  link({{100, 100}, {400, 100}}, "A31", "Main St");
  draw();
  ASSERT_EQ(NDRAWNAME, 1);
  const std::string e = DRAWNAMELIST[1].str();
  float lat1 = layer.LINKSTART[0].lat, lon1 = layer.LINKSTART[0].lon, lat2 = layer.LINKEND[0].lat, lon2 = layer.LINKEND[0].lon;
  const float straight = static_cast<float>(LL2D(lat1, lon1, lat2, lon2) * MILES2XY);
  EXPECT_NEAR(straight, 300, 0.5);
  EXPECT_EQ(e, "A31Main St             " + fmt::F(99999.0f - straight, 7, 1) + "  100  100  400  100");
  EXPECT_EQ(e[2], '1');  // the top-left region

  // An end outside the client rectangle: drawn clipped, but no candidate.
  layer = ShapeLayer{};
  layer.LAYERSHAPETYPE = 3;
  link({{-100, 100}, {400, 100}});
  EXPECT_EQ(draw(), sel(pens.A3PEN) + "; move 0 100; line 400 100");
  EXPECT_EQ(NDRAWNAME, 0);

  // The longest measured segment clipped at the map's edge: no candidate either.
  link({{-300, 200}, {100, 200}, {120, 210}});
  draw();
  EXPECT_EQ(NDRAWNAME, 0);

  // Below the map but inside the client rectangle passes the candidate test.
  layer = ShapeLayer{};
  layer.LAYERSHAPETYPE = 3;
  link({{100, 500}, {200, 700}}, "A1", std::string("Elm\0\0", 5));
  draw();
  ASSERT_EQ(NDRAWNAME, 1);
  EXPECT_EQ(DRAWNAMELIST[1].str().substr(0, 23), "A17Elm                 ");

  // Region digits: thirds of the map across and down.
  layer = ShapeLayer{};
  layer.LAYERSHAPETYPE = 3;
  link({{850, 550}, {860, 560}}, "A1", "Corner");
  link({{450, 300}, {460, 300}}, "A1", "Middle");
  draw();
  ASSERT_EQ(NDRAWNAME, 2);
  EXPECT_EQ(DRAWNAMELIST[1].c[2], '9');
  EXPECT_EQ(DRAWNAMELIST[2].c[2], '5');
}

TEST_F(DrawTest, VisibleLengthAndOverflowingPriority) {
  // A link that runs from inside the map far below it and back: each segment is measured at its
  // full length, so the priority does not fit its field.
  link({{450, 500}, {450, 110000}, {460, 500}}, "A1", "Long Way");
  draw();
  ASSERT_EQ(NDRAWNAME, 1);
  EXPECT_EQ(DRAWNAMELIST[1].str().substr(23, 7), "*******");
  EXPECT_EQ(DRAWNAMELIST[1].str().substr(30), "  450  500  450  600");
  // Without interior points nothing is measured but the straight length.
  STREETLABELSCALE[0] = 200;
  draw();
  EXPECT_EQ(NDRAWNAME, 0);
}

TEST_F(DrawTest, CandidateListHoldsAHundredThousand) {
  for (int k = 0; k < 100001; ++k) linkLL({at({100, 100}), at({120, 100})}, "A1", "S");
  draw();
  EXPECT_EQ(NDRAWNAME, 100000);
}

// Links strewn over and around the map, some just across its edges and some at longitude or
// latitude 0: skipping the links whose box lies beyond the view before projecting them draws
// exactly what projecting every link draws, label candidates included, at every view of the table.
TEST_F(DrawTest, SkippingLinksOutsideTheViewDrawsTheSame) {
  INTERSECTIONLAYERON = true;
  struct View {
    float clon, clat, scale;
  } views[] = {{-74.0f, 40.0f, 100}, {-74.0f, 40.0f, 7}, {-74.0f, 40.0f, 4000}, {-73.93f, 40.04f, 60},
               {0.004f, 51.5f, 100}, {-0.004f, 51.5f, 1500}, {-74.0f, 0.004f, 100}, {179.95f, -36.9f, 100}};
  for (const View& v : views) {
    STREETCENTER[0] = v.clon;
    STREETCENTER[1] = v.clat;
    MILES2XY = v.scale;
    layer = ShapeLayer{};
    layer.present = true;
    layer.LAYERSHAPETYPE = 3;
    std::uint32_t seed = 12345;
    auto rnd = [&](int n) { return static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
    const char* classes[] = {"A15", "A21", "A31", "A41"};
    for (int k = 0; k < 600; ++k) {
      // Ends near an edge of the map (0..900 by 0..600) or anywhere around it.
      const int edge = rnd(5);
      Px p{rnd(2700) - 900, rnd(1800) - 600};
      if (edge == 1) p.x = rnd(11) - 5;
      if (edge == 2) p.x = 895 + rnd(11);
      if (edge == 3) p.y = rnd(11) - 5;
      if (edge == 4) p.y = 595 + rnd(11);
      std::vector<Px> pts{p};
      for (int i = 0, n = 1 + rnd(3); i < n; ++i) pts.push_back({pts.back().x + rnd(81) - 40, pts.back().y + rnd(81) - 40});
      std::vector<LLPoint> ll;
      for (Px q : pts) ll.push_back(at(q));
      if (k % 50 == 7) ll.front().lon = 0.0f;
      if (k % 50 == 9) ll.back().lat = 0.0f;
      linkLL(ll, classes[rnd(4)], "Street " + std::to_string(k));
    }
    SHAPEDRAWCULL = false;
    const std::string all = draw();
    std::vector<std::string> names;
    for (int k = 1; k <= NDRAWNAME; ++k) names.push_back(DRAWNAMELIST[k].str());
    SHAPEDRAWCULL = true;
    EXPECT_EQ(draw(), all) << v.clon << " " << v.clat << " " << v.scale;
    std::vector<std::string> culled;
    for (int k = 1; k <= NDRAWNAME; ++k) culled.push_back(DRAWNAMELIST[k].str());
    EXPECT_EQ(culled, names) << v.clon << " " << v.clat << " " << v.scale;
    EXPECT_NE(all.find("line"), std::string::npos);
  }
}

class ZoneDrawTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    layer.LAYERSHAPETYPE = 5;
    TAZLAYERON = CENTROIDLAYERON = CENTROIDLABELON = true;
    FILLLABELFONTTEMPLATE();
    MILES2XY = 300;
    PREPAREOVERLAP(CLIENTRECT);
  }
  // A zone whose box centre projects onto the pixel (a square ring 20 pixels each way).
  void zone(Px c, const std::string& name) {
    link({{c.x - 10, c.y - 10}, {c.x + 10, c.y - 10}, {c.x + 10, c.y + 10}, {c.x - 10, c.y + 10}, {c.x - 10, c.y - 10}},
         "", name);
  }
};

TEST_F(ZoneDrawTest, OutlineCrossAndLabel) {
  zone({400, 300}, "  ABCDE");
  draw();
  const MapProjection p = VIEWPROJECTION();
  const LLBox& b = layer.LINKBOUND2[0];
  const std::int32_t XC = p.x((b.minlon + b.maxlon) * 0.5f), YC = p.y((b.minlat + b.maxlat) * 0.5f);
  const auto d = dc.drawing();
  const std::string l = std::to_string(XC - 23), r = std::to_string(XC + 21);
  const std::string y1 = std::to_string(YC + 8), y2 = std::to_string(YC + 21);
  const std::string text = "text " + l + " " + y2 + " " + r + " " + y1 + " ABCDE";
  EXPECT_NE(std::find(d.begin(), d.end(), text), d.end()) << dc.joined();
  const std::string cross = "move " + std::to_string(XC - 3) + " " + std::to_string(YC - 3) + "; line " +
                            std::to_string(XC + 3) + " " + std::to_string(YC + 3);
  EXPECT_NE(dc.joined().find(sel(pens.ZONEPEN) + "; move 390 290"), std::string::npos);
  EXPECT_NE(dc.joined().find(sel(pens.BLACKPEN) + "; " + cross), std::string::npos);
  EXPECT_NE(dc.joined().find("move " + l + " " + y2 + "; line " + r + " " + y2 + "; line " + r + " " + y1), std::string::npos);
  ASSERT_EQ(dc.fonts.size(), 1u);
  EXPECT_EQ(dc.fonts[0].height, -10);
  EXPECT_EQ(dc.fonts[0].face, "Arial");
  EXPECT_EQ(dc.fonts[0].weight, 700);
  EXPECT_NE(LABELFONT, 0u);
  EXPECT_EQ(NDRAWNAME, 0);
  // The label's box is marked: drawn again over the same grid, it overlaps and is left out.
  draw();
  EXPECT_EQ(dc.count(CanvasCall::DrawText), 0);
  // A new label font replaces the old one, which is deleted once no longer selected.
  PREPAREOVERLAP(CLIENTRECT);
  const CanvasObject old = LABELFONT;
  draw();
  ASSERT_FALSE(dc.deleted.empty());
  EXPECT_EQ(dc.deleted.back(), old);
  EXPECT_NE(LABELFONT, old);
}

TEST_F(ZoneDrawTest, BlankNameAndPlacesOffTheMap) {
  zone({400, 300}, "");
  zone({450, 590}, "Low");   // label box to y 611: past the map's bottom, refused
  zone({-60, 300}, "Off");   // centre left of the map: no cross, and its label leaves the map too
  draw();
  const auto d = dc.drawing();
  int texts = 0;
  for (const auto& s : d) texts += s.rfind("text ", 0) == 0;
  EXPECT_EQ(texts, 1);
  const MapProjection p = VIEWPROJECTION();
  const LLBox& b = layer.LINKBOUND2[0];
  const std::int32_t XC = p.x((b.minlon + b.maxlon) * 0.5f);
  EXPECT_NE(dc.joined().find("text " + std::to_string(XC - 2) + " "), std::string::npos);
  EXPECT_EQ(dc.joined().find("move -63"), std::string::npos);
}

TEST_F(ZoneDrawTest, ZoneWithoutPointsDrawsNothing) {
  ++layer.NREC;
  layer.LINKBOUND2.push_back(LLBox{});
  Text<20> n;
  n = "Empty";
  layer.RECNAME.push_back(n);
  draw();
  EXPECT_EQ(dc.count(CanvasCall::Move), 0);
  EXPECT_EQ(dc.count(CanvasCall::DrawText), 0);
}

TEST_F(ZoneDrawTest, SwitchesAndScales) {
  zone({400, 300}, "Z");
  CENTROIDLABELSCALE = 300;  // equal: no label
  draw();
  EXPECT_EQ(dc.count(CanvasCall::DrawText), 0);
  EXPECT_GT(dc.count(CanvasCall::Line), 4);
  TAZLAYERON = false;
  CENTROIDLAYERON = false;
  draw();
  EXPECT_EQ(dc.count(CanvasCall::Line), 0);
}

TEST_F(ZoneDrawTest, PaintDrawsZonesThenStreets) {
  zone({400, 300}, "Z");
  ZONELAYER = layer;
  layer = ShapeLayer{};
  layer.present = true;
  layer.LAYERSHAPETYPE = 3;
  link({{100, 100}, {400, 100}}, "A1", "Main St");
  STREETLAYER = layer;
  dc.clear();
  DRAWLAYERS(dc, CLIENTRECT, pens);
  const std::string all = dc.joined();
  EXPECT_LT(all.find(sel(pens.ZONEPEN)), all.find(sel(pens.A1PEN)));
  EXPECT_EQ(NDRAWNAME, 1);
  STREETLAYER = ShapeLayer{};  // only zones: no street-label candidates
  DRAWLAYERS(dc, CLIENTRECT, pens);
  EXPECT_EQ(NDRAWNAME, 0);
}
