// Loading street and zone layers from shapefiles, and the command that opens a layer file.
#include <gtest/gtest.h>

#include "core/units.h"
#include "feed/tables.h"
#include "map/geometry.h"
#include "map/layers.h"
#include "map/shapesubs.h"
#include "support/scripted_ports.h"
#include "support/shapewriter.h"
#include "port/commands.h"
#include "map/view.h"
#include "ui/shared/clickmodes.h"

using namespace vm;
using vmtest::ShapeWriter;
using vmtest::ShapeXY;

namespace {
// Stands in for the progress bar: it keeps the positions in the order they are set and counts
// opens and closes, so a test can check both the percentages and that a bar that was opened is
// also closed.
struct ProgressLog : vm::ProgressPort {
  std::vector<int> positions;
  int opens = 0, closes = 0;
  void open(int) override { ++opens; }
  void set(int p) override { positions.push_back(p); }
  void close() override { ++closes; }
};
}  // namespace

// Each test gets its own folder and progress log. The log is put in after the base class has done
// its set-up, so nothing done there can replace it.
class LayerTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir tmp;
  ProgressLog log;
  void SetUp() override {
    CoreTest::SetUp();
    PORTS().progress = &log;
  }
  // Writes the shapefile and loads it as OPENSTREET would.
  bool load(const ShapeWriter& w, const std::string& name = "layer") {
    // write takes the name without an ending and adds the endings of the file set itself, while
    // READHWYSHAPE takes the name with .shp from STREETFILE. Which layer is filled is not chosen
    // here: it follows from the shape type in the file.
    w.write(tmp.file(name));
    STREETFILE = tmp.file(name) + ".shp";
    return READHWYSHAPE();
  }
  // Makes n records of one part and three points, so each gives one link with one interior point.
  // Record k lies k * 0.01 degrees further east; with n = 1 the box is -73.90..-73.80 by
  // 40.70..40.75, which the view test relies on.
  static ShapeWriter streets(int n = 1) {
    ShapeWriter w;
    w.fields = {{"NAME", 'C', 24}, {"CLASS", 'C', 5}};
    for (int k = 0; k < n; ++k)
      w.add({{{-73.90 + k * 0.01, 40.70}, {-73.85 + k * 0.01, 40.72}, {-73.80 + k * 0.01, 40.75}}},
            {"Street " + std::to_string(k), "A3"});
    return w;
  }
  // One closed ring of five points, the first repeated as the last. That is the 5 that the status
  // line shows when this file is opened by the button.
  static ShapeWriter zones() {
    ShapeWriter w;
    w.shapeType = 5;
    w.fields = {{"NAME", 'C', 20}};
    w.add({{{-74, 40}, {-74, 40.1}, {-73.9, 40.1}, {-73.9, 40}, {-74, 40}}}, {"Zone A"});
    return w;
  }
};

TEST(LayerNames, StripDotShp) {
  // The ending is overwritten with blanks, not cut off, so the length stays the same: "roads.shp"
  // with two trailing blanks has 11 characters before and after. Trailing blanks are passed over
  // when looking for the ending, and the case of its letters does not matter.
  struct { std::string in, out; } cases[] = {
      {"C:\\maps\\roads.SHP", "C:\\maps\\roads    "}, {"roads.shp  ", "roads      "},
      {"roads.Shp", "roads    "},  {".shp", "    "}, {"shp", "shp"}, {"a.sh", "a.sh"},
      {"roads.dbf", "roads.dbf"},
  };
  for (auto& c : cases) {
    std::string s = c.in;
    STRIPDOTSHP(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  std::string a = "grid.ASC";
  STRIPDOTASC(a);
  EXPECT_EQ(a, "grid    ");
}

TEST_F(LayerTest, StreetLinksPointsBoxesNamesAndClasses) {
  ShapeWriter w;
  w.fields = {{"NAME", 'C', 24}, {"CLASS", 'C', 5}};
  w.add({{{-73.90, 40.70}, {-73.80, 40.75}}}, {"Two Point Rd", "  A41"});
  w.add({{{-73.70, 40.60}}}, {"Dot", "A15"});
  // Two parts of 4 and 3 points under one record: two links, with 2 + 1 interior points. The name
  // is built with its length, 9, because a plain literal would end at the first zero byte.
  w.add({{{-73.0, 40.0}, {-73.1, 40.1}, {-73.2, 40.05}, {-73.3, 40.2}}, {{-72.0, 41.0}, {-72.1, 41.2}, {-72.2, 41.1}}},
        {std::string("Ring\0\0\0Rd", 9), ""});
  ASSERT_TRUE(load(w));
  const ShapeLayer& L = STREETLAYER;
  ASSERT_TRUE(L.present);
  // Links are counted by part, records by file entry: 1 + 1 + 2 = 4 links from 3 records.
  EXPECT_EQ(L.NLINK, 4);
  EXPECT_EQ(L.MAXLINK, 4);
  EXPECT_EQ(L.MAXSHAPE, 3);
  EXPECT_EQ(L.NSHAPE, 3);
  EXPECT_EQ(L.NREC, 3);
  EXPECT_EQ(L.LAYERSHAPETYPE, 3);
  // Link 1: two points, no interior points; its box whichever end comes first.
  EXPECT_EQ(L.NSHAPELOC1[0], 0);
  EXPECT_EQ(L.NSHAPELOC2[0], 0);
  EXPECT_FLOAT_EQ(L.LINKBOUND3[0].minlon, -73.90f);
  EXPECT_FLOAT_EQ(L.LINKBOUND3[0].maxlon, -73.80f);
  EXPECT_FLOAT_EQ(L.LINKBOUND3[0].minlat, 40.70f);
  EXPECT_FLOAT_EQ(L.LINKBOUND3[0].maxlat, 40.75f);
  // The class was written with two leading blanks, which are gone here; the name is padded with
  // blanks to its 20 characters.
  EXPECT_EQ(L.LINKCLASS[0].raw(), "A41");
  EXPECT_EQ(L.LINKNAME[0].raw(), "Two Point Rd        ");
  // Link 2: one point, start equals end.
  EXPECT_FLOAT_EQ(L.LINKSTART[1].lon, L.LINKEND[1].lon);
  EXPECT_FLOAT_EQ(L.LINKBOUND3[1].minlon, L.LINKBOUND3[1].maxlon);
  EXPECT_EQ(L.NSHAPELOC1[1], 0);
  // Links 3 and 4: one record of two parts, the same name and class; interior points 1-2 and 3.
  EXPECT_EQ(L.NSHAPELOC1[2], 1);
  EXPECT_EQ(L.NSHAPELOC2[2], 2);
  EXPECT_EQ(L.NSHAPELOC1[3], 3);
  EXPECT_EQ(L.NSHAPELOC2[3], 3);
  EXPECT_EQ(L.LINKNAME[2].raw(), L.LINKNAME[3].raw());
  EXPECT_EQ(L.LINKNAME[2].raw().substr(0, 10), std::string("Ring\0\0\0Rd ", 10));
  EXPECT_TRUE(L.LINKCLASS[3].blank());
  EXPECT_FLOAT_EQ(L.SHAPECOORDS[2].lat, 41.2f);
  // LINKBOUND2 goes by record, LINKBOUND3 by link. Entry 2 therefore spans both parts of the third
  // record: its west edge comes from the first part and its north edge from an interior point of
  // the second.
  EXPECT_FLOAT_EQ(L.LINKBOUND2[2].minlon, -73.3f);
  EXPECT_FLOAT_EQ(L.LINKBOUND2[2].maxlat, 41.2f);
  EXPECT_FLOAT_EQ(L.LAYERBOUND.maxlat, 41.1f);  // end points only
  // Points are summed over the parts of a record, here 4 + 3, and interior and end points both
  // count.
  EXPECT_EQ(MAXSHAPEPOINTS, 7);
  EXPECT_EQ(NSHAPERECORDS, 3);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(STREETLAYERON[k] && STREETLABELON[k]);
  EXPECT_TRUE(INTERSECTIONLAYERON);
  EXPECT_FALSE(TAZLAYERON);
  EXPECT_FALSE(ZONELAYER.present);
  EXPECT_FALSE(UNITOPEN(41) || UNITOPEN(51) || UNITOPEN(61));
}

TEST_F(LayerTest, MostPointsOfOneRecord) {
  ShapeWriter w;
  auto line = [](int n) {
    std::vector<ShapeXY> p;
    for (int i = 0; i < n; ++i) p.push_back({-74 + i * 1e-4, 40 + i * 1e-4});
    return p;
  };
  w.add({line(10)});
  w.add({line(200), line(50)});
  w.add({line(40)});
  ASSERT_TRUE(load(w));
  // The second record wins with 200 + 50 points; the longest single part would have given 200.
  EXPECT_EQ(MAXSHAPEPOINTS, 250);
}

TEST_F(LayerTest, RecordNames) {
  ShapeWriter w;
  w.shapeType = 5;
  w.fields = {{"NAME", 'C', 20}, {"LSAD_TRANS", 'C', 20}, {"ST-CO-TAZ", 'N', 24}};
  // All records share one ring, as only the names matter. A filled ST-CO-TAZ goes before
  // LSAD_TRANS, and that before NAME. A field that is blank or begins with a zero byte is passed
  // over, so the fourth record falls back to "Name". The 24 digits of the third are cut to the
  // first 20.
  const std::vector<std::vector<ShapeXY>> sq = {{{0.1, 0.1}, {0.1, 0.2}, {0.2, 0.2}, {0.1, 0.1}}};
  w.add(sq, {"Only Name", "", ""});
  w.add(sq, {"Name", "Lsad", ""});
  w.add(sq, {"Name", "Lsad", "123456789012345678901234"});
  w.add(sq, {"Name", std::string("\0Lsad", 5), "   "});
  w.add(sq, {"", "", ""});
  w.add(sq, {"", "", "42"});
  ASSERT_TRUE(load(w));
  const auto& n = ZONELAYER.RECNAME;
  EXPECT_EQ(n[0].str(), "Only Name");
  EXPECT_EQ(n[1].str(), "Lsad");
  EXPECT_EQ(n[2].str(), "12345678901234567890");
  EXPECT_EQ(n[3].str(), "Name");
  EXPECT_TRUE(n[4].blank());
  EXPECT_TRUE(n[5].blank());  // "42" right-aligned in 24 columns: its first 20 are blank
  EXPECT_EQ(ZONELAYER.LINKNAME[1].str(), "Name");  // links carry NAME itself
}

TEST_F(LayerTest, RightAlignedZoneNumberKeepsItsBlanks) {
  ShapeWriter w;
  w.shapeType = 5;
  w.fields = {{"ST-CO-TAZ", 'N', 12}};
  w.add({{{0.1, 0.1}, {0.1, 0.2}, {0.2, 0.2}, {0.1, 0.1}}}, {"42"});
  ASSERT_TRUE(load(w));
  // The number keeps its place in the 12-column field: 10 blanks, "42", then 8 blanks to fill the
  // 20 characters of the name.
  EXPECT_EQ(ZONELAYER.RECNAME[0].raw(), "          42        ");
}

TEST_F(LayerTest, LayerByShapeTypeLeavesTheOther) {
  ASSERT_TRUE(load(streets(2), "streets"));
  ASSERT_TRUE(load(zones(), "zones"));
  EXPECT_EQ(STREETLAYER.NLINK, 2);
  EXPECT_EQ(ZONELAYER.NLINK, 1);
  EXPECT_TRUE(TAZLAYERON && CENTROIDLAYERON && CENTROIDLABELON);

  // PolygonZ files are zones and read their rings.
  ShapeWriter z = zones();
  // zones() has already added its record, so the type of the file and the type of that record both
  // have to be changed.
  z.shapeType = 15;
  z.records[0].type = 15;
  z.add({{{-73, 40}, {-73, 40.1}, {-72.9, 40.1}, {-73, 40}}}, {"Zone B"}, 15);
  ASSERT_TRUE(load(z, "zonesz"));
  EXPECT_EQ(ZONELAYER.NLINK, 2);
  EXPECT_EQ(ZONELAYER.LAYERSHAPETYPE, 15);
  EXPECT_EQ(STREETLAYER.NLINK, 2);

  // A second street file replaces the first wholly and turns its switches on again.
  STREETLAYERON[0] = STREETLABELON[2] = INTERSECTIONLAYERON = false;
  ASSERT_TRUE(load(streets(5), "streets2"));
  EXPECT_EQ(STREETLAYER.NLINK, 5);
  EXPECT_EQ(STREETLAYER.LINKNAME[4].str(), "Street 4");
  EXPECT_TRUE(STREETLAYERON[0] && STREETLABELON[2] && INTERSECTIONLAYERON);
  EXPECT_EQ(ZONELAYER.NLINK, 2);
}

TEST_F(LayerTest, FileWithoutPartsGivesAnEmptyLayer) {
  ShapeWriter w;
  w.shapeType = 1;
  w.addPoint({-74, 40});
  w.addPoint({-73, 41});
  // Points have no parts and so give no links, yet the load counts as a success: the layer is
  // present, the two records are counted, and the street switches are not turned on.
  ASSERT_TRUE(load(w));
  EXPECT_TRUE(STREETLAYER.present);
  EXPECT_EQ(STREETLAYER.NLINK, 0);
  EXPECT_EQ(NSHAPERECORDS, 2);
  EXPECT_FALSE(STREETLAYERON[0]);
  EXPECT_EQ(VIEWMILES[0], 0.0f);  // no links, no box: the view stays
}

TEST_F(LayerTest, ViewFromTheLayerOnlyWithoutStopsOrExtent) {
  ASSERT_TRUE(load(streets(1)));
  // Box -73.90..-73.80, 40.70..40.75 widened by 5 % on each side.
  EXPECT_NEAR(MAPEXTENT[0], -73.905f, 1e-4);
  // The extent holds west, east, south, north. The margins are 5 % of 0.10 degrees, 0.005, and 5 %
  // of 0.05 degrees, 0.0025.
  EXPECT_NEAR(MAPEXTENT[1], -73.795f, 1e-4);
  EXPECT_NEAR(MAPEXTENT[2], 40.6975f, 1e-4);
  EXPECT_NEAR(MAPEXTENT[3], 40.7525f, 1e-4);
  EXPECT_NEAR(STREETCENTER[0], -73.85f, 1e-4);
  EXPECT_NEAR(STREETCENTER[1], 40.725f, 1e-4);
  float lat = STREETCENTER[1];
  // The width in miles is measured along the centre's latitude, since a degree of longitude
  // shrinks away from the equator. The height is the 0.055 degrees between south and north at
  // about 69.09 miles a degree, near 3.80.
  EXPECT_FLOAT_EQ(VIEWMILES[0], static_cast<float>(LL2D(lat, MAPEXTENT[0], lat, MAPEXTENT[1])));
  EXPECT_NEAR(VIEWMILES[1], 0.055 * 69.0934, 1e-3);

  NSTOP = 5;
  ShapeWriter far;
  far.add({{{-100, 30}, {-99, 31}}});
  ASSERT_TRUE(load(far, "far"));
  EXPECT_NEAR(STREETCENTER[0], -73.85f, 1e-4);  // a feed with stops and an extent keeps its view
  // The extent from the first load is still set, so it is the missing stops alone that let the new
  // layer move the view.
  NSTOP = 0;
  ASSERT_TRUE(load(far, "far"));
  EXPECT_NEAR(STREETCENTER[0], -99.5f, 1e-4);
}

TEST_F(LayerTest, ProgressOncePerPercent) {
  ASSERT_TRUE(load(streets(3)));
  // The percentage is truncated: record 1 of 3 gives 33, record 2 gives 66.
  EXPECT_EQ(log.positions, (std::vector<int>{33, 66, 100}));
  log.positions.clear();
  ASSERT_TRUE(load(streets(200), "more"));
  // Each of 200 records is half a percent, so two share a percentage and only a change is passed
  // on. Record 1 gives 0, which is not reported; the first position, 1, comes with record 2.
  ASSERT_EQ(log.positions.size(), 100u);
  EXPECT_EQ(log.positions.front(), 1);
  EXPECT_EQ(log.positions.back(), 100);
}

TEST_F(LayerTest, MissingAttributeTableGivesBlankNames) {
  ShapeWriter w = streets(2);
  w.writeDbf = false;
  ASSERT_TRUE(load(w));
  EXPECT_EQ(STREETLAYER.NLINK, 2);
  EXPECT_TRUE(STREETLAYER.LINKNAME[0].blank());
  EXPECT_TRUE(STREETLAYER.LINKCLASS[0].blank());
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(LayerTest, FailedLoadsKeepTheLayersAndTheView) {
  // A good load first, so that there are links and a centre that the failed loads below could
  // damage.
  ASSERT_TRUE(load(streets(2)));
  const float centre = STREETCENTER[0];
  STREETFILE = tmp.file("absent.shp");
  msg.answers = {MsgAnswer::OK};
  EXPECT_FALSE(READHWYSHAPE());
  EXPECT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(STREETLAYER.NLINK, 2);

  // Every record unreadable: a failed load, not an empty layer; the boxes stop after three.
  msg.shown.clear();
  ShapeWriter bad = streets(8);
  std::string shx = bad.shx();
  // The index has a header of 100 bytes and then 8 bytes a record, beginning with the offset, high
  // byte first. Changing that one byte is enough to send the offset out of range.
  for (int r = 0; r < 8; ++r) shx[100 + 8 * r] = 0x70;  // offsets far beyond the file
  bad.write(tmp.file("bad"));
  vmtest::writeBytes(tmp.file("bad.shx"), shx);
  STREETFILE = tmp.file("bad.shp");
  // Three boxes for single records and one that sums up the rest, 8 - 3 = 5, so four answers are
  // needed.
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK};
  EXPECT_FALSE(READHWYSHAPE());
  ASSERT_EQ(msg.shown.size(), 4u);
  EXPECT_EQ(msg.shown[3].text, "Further shape records could not be read: 5. They are left out.");
  EXPECT_EQ(STREETLAYER.NLINK, 2);
  EXPECT_EQ(STREETCENTER[0], centre);
  EXPECT_FALSE(UNITOPEN(41) || UNITOPEN(51) || UNITOPEN(61));

  // Some records unreadable: the others load.
  msg.shown.clear();
  shx = bad.shx();
  // Only the second index entry is spoilt, which leaves 8 - 1 = 7 links.
  shx[100 + 8] = 0x70;
  vmtest::writeBytes(tmp.file("bad.shx"), shx);
  msg.answers = {MsgAnswer::OK};
  EXPECT_TRUE(READHWYSHAPE());
  EXPECT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(STREETLAYER.NLINK, 7);
}

TEST_F(LayerTest, MoreLinksThanCountedEndsTheLoadNotTheProgram) {
  streets(3).write(tmp.file("grown"));
  ISHAPEUNIT1 = 41;
  SHAPEFILENAME[1] = tmp.file("grown");
  SHAPEOPEN(1);
  ASSERT_EQ(SHAPEOK, 1);
  // STORESHAPE fills arrays that must already have their size. These have room for two links and
  // two interior points, but the open file holds three records with one interior point each, so
  // the third link must be refused before anything is written past the end.
  ShapeLayer small;
  small.MAXLINK = 2;
  small.MAXSHAPE = 2;
  small.LINKSTART.resize(2);
  small.LINKEND.resize(2);
  small.SHAPECOORDS.resize(2);
  small.LINKBOUND3.resize(2);
  small.NSHAPELOC1.assign(2, 0);
  small.NSHAPELOC2.assign(2, 0);
  small.LINKNAME.resize(2);
  small.LINKCLASS.resize(2);
  msg.answers = {MsgAnswer::OK};
  EXPECT_FALSE(STORESHAPE(small));
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Max number of links:         2 exceeded. Reduce size of streetfile");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  // The two links that fitted stay counted; the false return is what tells the caller that the
  // layer is incomplete.
  EXPECT_EQ(small.NLINK, 2);
  SHAPECLOSE(1);
}

class OpenStreetTest : public LayerTest {};

TEST_F(OpenStreetTest, CompletesTheChosenName) {
  // The ending is added unless the name already has it in any case, with something before it:
  // ".shp" alone still gets one. The result is held to 260 characters, so after 257 letters only
  // ".sh" fits.
  struct { std::string chosen, file; } cases[] = {
      {"C:\\maps\\roads", "C:\\maps\\roads.shp"},
      {"C:\\maps\\roads.shp", "C:\\maps\\roads.shp"},
      {"C:\\maps\\roads.SHP", "C:\\maps\\roads.SHP"},
      {"C:\\maps\\roads.Shp", "C:\\maps\\roads.Shp"},
      {"C:\\maps\\roads.dbf", "C:\\maps\\roads.dbf.shp"},
      {"a.sh", "a.sh.shp"},
      {".shp", ".shp.shp"},
      {std::string(257, 'n'), std::string(257, 'n') + ".sh"},
  };
  for (const auto& c : cases) {
    shell.dialogAnswers = {c.chosen};
    // The open fails for these names, but STREETFILE is set before that, so the completed name can
    // still be checked.
    msg.answers = {MsgAnswer::OK};  // no such file
    OPENSTREET();
    EXPECT_EQ(STREETFILE, c.file) << c.chosen;
  }
  EXPECT_EQ(bar.statuses.back(), "Reading file...failed");
}

TEST_F(OpenStreetTest, CancelChangesNothing) {
  STREETFILE = "before.shp";
  DRAGMODE = 1;
  shell.dialogAnswers = {""};  // cancelled
  OPENSTREET();
  EXPECT_EQ(STREETFILE, "before.shp");
  EXPECT_TRUE(bar.statuses.empty());
  EXPECT_EQ(DRAGMODE, 1);
  EXPECT_EQ(log.opens, 0);
}

TEST_F(OpenStreetTest, LoadsAndReportsTheCounts) {
  ShapeWriter w;
  for (int r = 0; r < 1234; ++r) {
    std::vector<ShapeXY> pts;
    // Record 700 has 56 points, the others between 2 and 21, so the maximum sits in the middle of
    // the file and not at either end.
    const int n = r == 700 ? 56 : 2 + r % 20;
    for (int i = 0; i < n; ++i) pts.push_back({-74 + r * 1e-3 + i * 1e-5, 40 + i * 1e-5});
    w.add({pts});
  }
  w.write(tmp.file("county"));
  shell.dialogAnswers = {tmp.file("county")};
  OPENSTREET();
  ASSERT_EQ(bar.statuses.size(), 2u);
  EXPECT_EQ(bar.statuses[0], "Reading file...");
  // The figure after "max parts" is the most points in one record: these records have one part
  // each, and the 56 is the point count of record 700. The counts are right-aligned in 8 and 6
  // columns.
  EXPECT_EQ(bar.statuses[1], "Reading file...Done (#records=    1234; max parts=    56)");
  EXPECT_EQ(log.opens, 1);
  EXPECT_EQ(log.closes, 1);
  EXPECT_EQ(STREETLAYER.NLINK, 1234);
}

TEST_F(OpenStreetTest, ButtonRunsItWithTheWaitCursorAndRepaints) {
  zones().write(tmp.file("zones"));
  shell.dialogAnswers = {tmp.file("zones") + ".shp"};
  // All of these start at 1, so the sum of 0 below shows that the command ended each of the mouse
  // modes and dropped the drawn box.
  EDITSTOPTMMODE = EDITPNRMODE = ZOOMINMODE = MOUSEDOWN = 1;
  BOXDRAWN = 1;
  ASSERT_TRUE(RUNCOMMAND(IDC_OPENSHAPE));  // "Open Street or Zone Shape File"
  EXPECT_EQ(ZONELAYER.NLINK, 1);
  EXPECT_EQ(EDITSTOPTMMODE + EDITPNRMODE + ZOOMINMODE + MOUSEDOWN + BOXDRAWN, 0);
  EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
  EXPECT_EQ(mainwin.invalidates, 1);
  EXPECT_EQ(bar.statuses.back(), "Reading file...Done (#records=       1; max parts=     5)");
}

TEST_F(OpenStreetTest, FailedOpenIsNotReportedAsDone) {
  shell.dialogAnswers = {tmp.file("nothing.shp")};
  msg.answers = {MsgAnswer::OK};
  OPENSTREET();
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text.rfind("Error opening: ", 0), 0u);
  EXPECT_EQ(bar.statuses.back(), "Reading file...failed");
  // The progress bar is closed after a failure too.
  EXPECT_EQ(log.closes, 1);
}

TEST_F(LayerTest, SampleLayersLoad) {
  STREETFILE = std::string(VELOMARK_SAMPLES) + "/layers/streets.shp";
  ASSERT_TRUE(READHWYSHAPE());
  EXPECT_GT(STREETLAYER.NLINK, 10);
  // A missing attribute table gives blank names without any message, so a filled first name is
  // what shows that the table was found and read.
  EXPECT_FALSE(STREETLAYER.LINKNAME[0].blank());
  STREETFILE = std::string(VELOMARK_SAMPLES) + "/layers/zones.shp";
  ASSERT_TRUE(READHWYSHAPE());
  EXPECT_GT(ZONELAYER.NLINK, 1);
  EXPECT_FALSE(ZONELAYER.RECNAME[0].blank());
  EXPECT_TRUE(msg.shown.empty());
}
