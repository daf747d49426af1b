// The map's click editors of stops, park-and-rides and coded transfers, driven as the user does:
// a mode button, a box dragged on the map, the pick dialog and the record dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "editor_fixture.h"
#include "resource.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mapview.h"
#include "map/geometry.h"
#include "map/view.h"
#include "ui/mapwindow/mouse.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

class MapEditTest : public vmtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    VIEWMAINANDSHORE();
  }
  // The client pixel of a place (the scale is near enough linear over the test's few miles).
  struct Pixel {
    int x, y;
  };
  Pixel at(double lat, double lon) {
    const float clon = STREETCENTER[0], clat = STREETCENTER[1];
    const double perMileLon = DISTTOLONG(clat, clon, 1.0f) - clon, perMileLat = DISTTOLAT(clat, clon, 1.0f) - clat;
    const double x = MAPCENTERXY[0] + (lon - clon) / perMileLon * MILES2XY;
    const double y = MAPCENTERXY[1] - (lat - clat) / perMileLat * MILES2XY;
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)) + CONTROLBARHEIGHT};
  }
  void drag(int x0, int y0, int x1, int y1) {
    MAPBUTTONDOWN(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0));
    MAPMOUSEMOVE(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
    MAPBUTTONUP(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
  }
  void boxAround(RECNO stop, int half = 3) {
    const Pixel p = at(STOP[stop].stop_lat, STOP[stop].stop_lon);
    drag(p.x - half, p.y - half, p.x + half, p.y + half);
  }
  RECNO stop(const char* id) {
    const RECNO s = STOPBYID(id);
    EXPECT_GE(s, 1) << id;
    return s;
  }
  // The record bytes of a stop, to show that nothing changed.
  std::string bytes(const StopRec& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }
  std::string bytes(const PnrRec& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }
  std::string bytes(const XferRec& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }
};

// ---- Stops ----

TEST_F(MapEditTest, EditStopPicksFromTheBoxAndStoresIntoTheWorkingCopy) {
  const RECNO s = stop("MN_SHORE");
  press(IDC_EDITSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_NAME, "Main St & Shore Drive").click(IDC_STOP_OK));
  const std::string before = bin("stops");
  boxAround(s);
  ASSERT_EQ(dialogs.runs.size(), 2u);
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_PICK_LIST).items, (std::vector<std::string>{"00001. MN_SHORE--Main St & Shore Dr"}));
  const auto& shown = dialogs.runs[1].shown;
  EXPECT_EQ(shown.at(IDC_STOP_ID).text, "MN_SHORE");
  EXPECT_FALSE(shown.at(IDC_STOP_ID).enabled);
  EXPECT_EQ(shown.at(IDC_STOP_LAT).text, "45.477517");
  EXPECT_EQ(shown.at(IDC_STOP_LON).text, "-122.599744");
  EXPECT_EQ(shown.at(IDC_STOP_CODE).text, "1002");
  EXPECT_EQ(shown.at(IDC_STOP_LOCTYPE).text, "0");
  EXPECT_EQ(shown.at(IDC_STOP_WHEELCHAIR).text, "1");
  ASSERT_FALSE(shown.at(IDC_STOP_SERVED).items.empty());
  EXPECT_EQ(shown.at(IDC_STOP_SERVED).items[0].rfind("Route: ", 0), 0u);
  EXPECT_EQ(STOP[s].stop_name.str(), "Main St & Shore Drive");
  EXPECT_EQ(STOP[s].stop_lat, 45.477517);  // the six decimals shown
  EXPECT_EQ(UNSAVEDEDITS, 1);
  EXPECT_NE(bin("stops"), before);
  EXPECT_NE(bin("stops").find("Main St & Shore Drive"), std::string::npos);
  EXPECT_EQ(EDITSTOPMODE, 1);  // the next box is again an edit pass
  EXPECT_EQ(mainwin.cursor, IDCUR_STOP);
  EXPECT_TRUE(mainwin.enabled);
  EXPECT_EQ(BOXDRAWN, 0);
}

TEST_F(MapEditTest, StopDialogChecks) {
  struct Case {
    int control;
    const char* value;
    const char* message;  // nullptr: stored
    double stored = 0;    // the value stored, when stored
  };
  static const char* kLat = "Latitude must be a real number between -90.0 and +90.0. Returning to the stop dialogue for correction.";
  static const char* kLon = "Longitude must be a real number between -180.0 and +180.0. Returning to the stop dialogue for correction.";
  const Case cases[] = {
      {IDC_STOP_LOCTYPE, "2", "Location_type must be between 0 and 1. Returning to the stop dialogue for correction."},
      {IDC_STOP_LOCTYPE, "x", "Location_type must be between 0 and 1. Returning to the stop dialogue for correction."},
      {IDC_STOP_LOCTYPE, "10", "Location_type must be between 0 and 1. Returning to the stop dialogue for correction."},
      {IDC_STOP_LOCTYPE, "", nullptr, 0},
      {IDC_STOP_WHEELCHAIR, "3", "Wheelchair_boarding must be between 0 and 2. Returning to the stop dialogue for correction."},
      {IDC_STOP_WHEELCHAIR, "2", nullptr, 2},
      {IDC_STOP_LAT, "north", kLat},
      {IDC_STOP_LAT, "90.000001", kLat},
      {IDC_STOP_LAT, "-90", nullptr, -90},
      {IDC_STOP_LAT, "45.4 7", kLat},  // a blank inside is no part of a number
      {IDC_STOP_LAT, " 45.1234567890123 ", nullptr, 45.1234567890123},  // the whole box
      {IDC_STOP_LAT, "", nullptr, 0},
      {IDC_STOP_LON, "-180.5", kLon},
      {IDC_STOP_LON, "1e2", nullptr, 100},
      {IDC_STOP_LON, "180", nullptr, 180},
  };
  const RECNO s = stop("MN_SHORE");
  const StopRec original = STOP[s];
  auto field = [&](int control) -> double {
    const StopRec& r = STOP[s];
    switch (control) {
      case IDC_STOP_LOCTYPE: return r.location_type;
      case IDC_STOP_WHEELCHAIR: return r.wheelchair_boarding;
      case IDC_STOP_LAT: return r.stop_lat;
      default: return r.stop_lon;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    STOP[s] = original;
    EDITSTOPMODE = 1;
    dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
    DialogScript d(IDD_STOP);
    d.type(c.control, c.value).click(IDC_STOP_OK);
    if (c.message) d.click(IDC_STOP_CANCEL);
    dialogs.script.push_back(d);
    if (c.message) msg.expectOk({c.message});
    boxAround(s);
    const auto shown = boxes();
    if (c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
      EXPECT_EQ(bytes(STOP[s]), bytes(original));  // cancelled after the refusal: nothing changed
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(field(c.control), c.stored);
    }
    dialogs.verifyDone();
  }
  EXPECT_EQ(HAS_WHEELCHAIR_BOARDING, 1);
}

TEST_F(MapEditTest, LatitudeCheckedBeforeLongitudeRangeAndNumberBeforeRange) {
  const RECNO s = stop("MN_SHORE");
  EDITSTOPMODE = 1;
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_LAT, "95").type(IDC_STOP_LON, "east")
                               .click(IDC_STOP_OK).click(IDC_STOP_CANCEL));
  msg.expectOk({"Longitude must be a real number between -180.0 and +180.0. Returning to the stop dialogue for correction."});
  boxAround(s);
}

TEST_F(MapEditTest, AddStopChecksItsIdentifierAndEndsTheMode) {
  const RECNO n = NSTOP;
  press(IDC_ADDSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOP)
                               .click(IDC_STOP_OK)
                               .type(IDC_STOP_ID, "HARB").click(IDC_STOP_OK)
                               .type(IDC_STOP_ID, "harb").type(IDC_STOP_NAME, "Harbor Annex").click(IDC_STOP_OK));
  msg.expectOk({"stop_id must not be blank. Returning to the stop dialogue for correction.",
                "stop_id HARB is already in use. Returning to the stop dialogue for correction."});
  drag(300, 400, 310, 410);
  const auto& shown = dialogs.runs[0].shown;
  EXPECT_TRUE(shown.at(IDC_STOP_ID).enabled);
  EXPECT_EQ(shown.at(IDC_STOP_SERVED).items, std::vector<std::string>{"No routes/trip groups serve this stop"});
  ASSERT_EQ(NSTOP, n + 1);
  EXPECT_EQ(STOPBYID("harb"), NSTOP);  // the index knows the new stop
  EXPECT_EQ(STOP[NSTOP].stop_name.str(), "Harbor Annex");
  const auto box = PIXELBOX(299, 311, 400 - 185 - 1, 410 - 185 + 1);
  EXPECT_NEAR(STOP[NSTOP].stop_lat, (box->south + box->north) * 0.5, 1e-6);
  EXPECT_NEAR(STOP[NSTOP].stop_lon, (box->west + box->east) * 0.5, 1e-6);
  EXPECT_EQ(EDITSTOPMODE + ADDSTOPMODE + STOPMOVESTATE, 0);
  EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
  EXPECT_NE(bin("stops").find("Harbor Annex"), std::string::npos);
}

TEST_F(MapEditTest, CancelledAddStopCountsNothingAndStaysArmed) {
  const RECNO n = NSTOP;
  const std::string before = bin("stops");
  press(IDC_ADDSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_ID, "NEW").click(IDC_STOP_CANCEL));
  drag(300, 400, 300, 400);
  EXPECT_EQ(NSTOP, n);
  EXPECT_EQ(ADDSTOPMODE, 1);
  EXPECT_EQ(EDITSTOPMODE, 1);
  EXPECT_EQ(bin("stops"), before);
  EXPECT_EQ(UNSAVEDEDITS, 0);
  // A full table: the message on each click, no dialog.
  NSTOP = MAXSTOP;
  msg.expectOk({"Number of stops already at program limits " + std::to_string(MAXSTOP) + ". No stations can be added"});
  drag(300, 400, 300, 400);
  NSTOP = n;
}

TEST_F(MapEditTest, PointToNewLocationKeepsTheTypedTextsAndTakesTheClick) {
  const RECNO s = stop("MN_SHORE");
  const RECNO other = stop("MN_CANN");
  press(IDC_EDITSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_NAME, "Moved").click(IDC_STOP_POINT));
  msg.answers.push_back(MsgAnswer::Yes);
  boxAround(s);
  EXPECT_EQ(STOPMOVESTATE, 1);
  EXPECT_EQ(EDITSTOPMODE, 0);
  EXPECT_EQ(mainwin.cursor, IDCUR_MOVESTOP);
  EXPECT_EQ(HOLDSTOP.name, "Moved");
  EXPECT_EQ(msg.shown.back().buttons, MsgButtons::YesNo);
  // The next release (a drag counts by its end) gives the position; the dialog opens again.
  const Pixel p = at(STOP[other].stop_lat, STOP[other].stop_lon);
  dialogs.script.push_back(DialogScript(IDD_STOP).click(IDC_STOP_OK));
  drag(p.x - 40, p.y - 40, p.x, p.y);
  const auto& shown = dialogs.runs.back().shown;
  EXPECT_EQ(shown.at(IDC_STOP_NAME).text, "Moved");
  EXPECT_EQ(shown.at(IDC_STOP_LAT).text.size(), 13u);  // right-aligned in 13 columns
  EXPECT_EQ(shown.at(IDC_STOP_LAT).text[0], ' ');
  EXPECT_EQ(STOP[s].stop_name.str(), "Moved");
  EXPECT_NEAR(STOP[s].stop_lat, STOP[other].stop_lat, 0.00002);
  EXPECT_NEAR(STOP[s].stop_lon, STOP[other].stop_lon, 0.00002);
  EXPECT_EQ(EDITSTOPMODE, 1);
  EXPECT_EQ(STOPMOVESTATE, 0);
}

TEST_F(MapEditTest, PointingDeclinedReopensAtOnceAndCancelKeepsTheStop) {
  const RECNO s = stop("MN_SHORE");
  const std::string before = bytes(STOP[s]);
  press(IDC_EDITSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_NAME, "Typed").click(IDC_STOP_POINT));
  dialogs.script.push_back(DialogScript(IDD_STOP).click(IDC_STOP_CANCEL));
  msg.answers.push_back(MsgAnswer::No);
  boxAround(s);
  ASSERT_EQ(dialogs.runs.size(), 3u);
  EXPECT_EQ(dialogs.runs[2].shown.at(IDC_STOP_NAME).text, "Typed");
  EXPECT_EQ(bytes(STOP[s]), before);
  EXPECT_EQ(STOPMOVESTATE, 0);
  EXPECT_EQ(EDITSTOPMODE, 1);
}

TEST_F(MapEditTest, StopPickListOrderAndEmptyBoxes) {
  // Shorter identifiers first (the label is right-aligned), equal labels by stop number.
  for (const char* id : {"100", "9", "10", "9"}) {
    StopRec& r = STOP[++NSTOP];
    r.stop_id = id;
    r.stop_name = "X";
    r.stop_lat = 10.0;
    r.stop_lon = 10.0;
  }
  const PickList list = STOPSINBOX(LonLatBox{9.9f, 10.1f, 9.9f, 10.1f});
  EXPECT_EQ(list.lines, (std::vector<std::string>{"00001. 9--X", "00002. 9--X", "00003. 10--X", "00004. 100--X"}));
  EXPECT_EQ(list.recnos, (std::vector<RECNO>{static_cast<std::int32_t>(NSTOP - 2), static_cast<std::int32_t>(NSTOP),
                                                     static_cast<std::int32_t>(NSTOP - 1), static_cast<std::int32_t>(NSTOP - 3)}));
  // An empty box, and a pick closed without a line: no stop dialog, the mode stays armed.
  press(IDC_EDITSTOP);
  msg.expectOk({"No stops in the selected area.  Please try again."});
  drag(5, 200, 6, 201);
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).click(IDC_PICK_OK));
  boxAround(stop("MN_SHORE"));
  EXPECT_EQ(EDITSTOPMODE, 1);
  EXPECT_EQ(mainwin.cursor, IDCUR_STOP);
}

// The stops without a position are listed by a box that holds 0,0 (and by no other box), so
// that Edit Stop reaches them and its Point button gives one a position.
TEST_F(MapEditTest, ABoxAtZeroZeroListsTheStopsWithoutAPosition) {
  for (const char* id : {"NOPOS", "LATONLY"}) {
    StopRec& r = STOP[++NSTOP];
    r = StopRec{};
    r.stop_id = id;
    r.stop_name = "Platform";
  }
  const RECNO nopos = NSTOP - 1, latOnly = NSTOP;
  STOP[latOnly].stop_lat = 45.47;
  struct Case {
    LonLatBox box;
    std::vector<RECNO> listed;
  } cases[] = {
      {{-0.1f, 0.1f, -0.1f, 0.1f}, {nopos, latOnly}},
      {{0.0f, 0.0f, 0.0f, 0.0f}, {nopos, latOnly}},   // a box of one point, 0,0
      {{0.0f, 0.1f, -0.1f, 0.1f}, {nopos, latOnly}},  // 0,0 on its edge
      {{0.01f, 0.1f, -0.1f, 0.1f}, {}},               // near 0,0 but not holding it
      {{-122.7f, -122.5f, 45.46f, 45.48f}, {}},       // where LATONLY's latitude lies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.west);
    std::vector<RECNO> listed;
    for (RECNO s : STOPSINBOX(c.box).recnos)
      if (s == nopos || s == latOnly) listed.push_back(s);
    EXPECT_EQ(listed, c.listed);
  }

  // Edit Stop with the view on 0,0: the pick, Point, and the click that gives the position.
  const RECNO target = stop("MN_CANN");
  const Pixel p = at(STOP[target].stop_lat, STOP[target].stop_lon);
  const float clon = STREETCENTER[0], clat = STREETCENTER[1];
  STREETCENTER[0] = STREETCENTER[1] = 0.0f;
  press(IDC_EDITSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 1).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).click(IDC_STOP_POINT));
  msg.answers.push_back(MsgAnswer::Yes);
  drag(497, 260 + CONTROLBARHEIGHT - 3, 503, 260 + CONTROLBARHEIGHT + 3);
  ASSERT_EQ(dialogs.runs.size(), 2u);
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_PICK_LIST).items,
            (std::vector<std::string>{"00001. NOPOS--Platform", "00002. LATONLY--Platform"}));
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_STOP_ID).text, "LATONLY");
  EXPECT_EQ(STOPMOVESTATE, 1);
  STREETCENTER[0] = clon;
  STREETCENTER[1] = clat;
  dialogs.script.push_back(DialogScript(IDD_STOP).click(IDC_STOP_OK));
  drag(p.x, p.y, p.x, p.y);
  EXPECT_NEAR(STOP[latOnly].stop_lat, STOP[target].stop_lat, 0.00002);
  EXPECT_NEAR(STOP[latOnly].stop_lon, STOP[target].stop_lon, 0.00002);
  EXPECT_TRUE(HASPOSITION(STOP[latOnly].stop_lat, STOP[latOnly].stop_lon));
}

TEST_F(MapEditTest, ServedByListsEachTripGroupOnce) {
  const RECNO s = stop("MN_SHORE");
  const auto lines = STOPSERVEDBY(s);
  ASSERT_FALSE(lines.empty());
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (std::size_t j = k + 1; j < lines.size(); ++j) EXPECT_NE(lines[k], lines[j]);
  EXPECT_NE(lines[0].find(", Trip Grp: "), std::string::npos);
  StopRec& r = STOP[++NSTOP];
  r.stop_id = "LONELY";
  EXPECT_TRUE(STOPSERVEDBY(NSTOP).empty());
}

// ---- Park-and-rides ----

TEST_F(MapEditTest, PnrDialogChecks) {
  struct Case {
    int control;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {IDC_PNR_TYPE, "", "PNR_type must be between 1 and 4. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_TYPE, "257", "PNR_type must be between 1 and 4. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_TYPE, "4", nullptr},
      {IDC_PNR_COST, "-1", "PNRCost must be between 0 and 300 minutes. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_COST, "300.5", "PNRCost must be between 0 and 300 minutes. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_COST, "********", "Non numeric entry in pnr_cost. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_COST, "300", nullptr},
      {IDC_PNR_COST, "0", nullptr},
      {IDC_PNR_LAT, "n", "Non numeric entry in pnr_latitude. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_LAT, "95", "PNR Latitude must be between -90 and +90 degrees. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_LON, "w", "Non numeric entry in pnr_longitude. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_LON, "181", "PNR Longitude must be between -180 and +180 degrees. Returning to the PNR dialogue for correction. "},
      {IDC_PNR_LON, "", nullptr},
  };
  const std::int32_t p = 1;  // Northgate Park & Ride
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    const std::string before = bytes(PNR[p]);
    FULLCLICKRESET();
    EDITPNRMODE = 1;
    const Pixel at1 = at(PNR[p].latitude, PNR[p].longitude);
    dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
    DialogScript d(IDD_PNR);
    d.type(c.control, c.value).click(IDC_PNR_OK);
    if (c.message) d.click(IDC_PNR_CANCEL);
    dialogs.script.push_back(d);
    if (c.message) msg.expectOk({c.message});
    drag(at1.x - 2, at1.y - 2, at1.x + 2, at1.y + 2);
    const auto shown = boxes();
    if (c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
      EXPECT_EQ(bytes(PNR[p]), before);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    dialogs.verifyDone();
  }
  EXPECT_EQ(PNR[p].PNRtype, 4);
  EXPECT_EQ(PNR[p].PNRcost, 0.0f);
  EXPECT_EQ(HAS_PNRCOST, 1);  // as loaded: the feed has the column
  EXPECT_EQ(PNR[p].longitude, 0.0);
  EXPECT_NE(bin("pnr").size(), 0u);
}

TEST_F(MapEditTest, UnchangedPnrOkMovesNothing) {
  const std::int32_t p = 3;
  const Pixel a = at(PNR[p].latitude, PNR[p].longitude);
  STREETCENTER[0] = static_cast<float>(PNR[p].longitude);
  STREETCENTER[1] = static_cast<float>(PNR[p].latitude);
  const Pixel c = at(PNR[p].latitude, PNR[p].longitude);
  (void)a;
  const double lat = PNR[p].latitude, lon = PNR[p].longitude;
  press(IDC_EDITPNR);
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_PNR).click(IDC_PNR_OK));
  drag(c.x - 2, c.y - 2, c.x + 2, c.y + 2);
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_PNR_COST).text, "   2.500");
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_PNR_ID).text, "   3");
  EXPECT_FALSE(dialogs.runs[1].shown.at(IDC_PNR_ID).enabled);
  EXPECT_EQ(PNR[p].latitude, lat);
  EXPECT_EQ(PNR[p].longitude, lon);
  EXPECT_EQ(EDITPNRMODE, 1);
}

// The park-and-rides without a position are listed by a box that holds 0,0 (and by no other box),
// so that Edit PNR reaches them and its Point button gives one a position.
TEST_F(MapEditTest, ABoxAtZeroZeroListsTheParkAndRidesWithoutAPosition) {
  for (const char* name : {"No Position Lot", "Latitude Only Lot"}) {
    PnrRec& r = PNR[++NPNR];
    r = PnrRec{};
    r.PNRname = name;
    r.PNRtype = 1;
  }
  const std::int32_t nopos = NPNR - 1, latOnly = NPNR;
  PNR[latOnly].latitude = 45.47;
  struct Case {
    LonLatBox box;
    std::vector<std::int32_t> listed;
  } cases[] = {
      {{-0.1f, 0.1f, -0.1f, 0.1f}, {latOnly, nopos}},  // listed by name
      {{0.0f, 0.0f, 0.0f, 0.0f}, {latOnly, nopos}},    // a box of one point, 0,0
      {{0.0f, 0.1f, -0.1f, 0.1f}, {latOnly, nopos}},   // 0,0 on its edge
      {{0.01f, 0.1f, -0.1f, 0.1f}, {}},                // near 0,0 but not holding it
      {{-122.7f, -122.5f, 45.46f, 45.48f}, {}},        // where the latitude-only lot's latitude lies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.west);
    std::vector<std::int32_t> listed;
    for (std::int32_t p : PNRSINBOX(c.box).recnos)
      if (p == nopos || p == latOnly) listed.push_back(p);
    EXPECT_EQ(listed, c.listed);
  }

  // Edit PNR with the view on 0,0: the pick, Point, and the click that gives the position.
  const RECNO target = stop("MN_CANN");
  const Pixel p = at(STOP[target].stop_lat, STOP[target].stop_lon);
  const float clon = STREETCENTER[0], clat = STREETCENTER[1];
  STREETCENTER[0] = STREETCENTER[1] = 0.0f;
  press(IDC_EDITPNR);
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 1).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_PNR).click(IDC_PNR_POINT));
  msg.answers.push_back(MsgAnswer::Yes);
  drag(497, 260 + CONTROLBARHEIGHT - 3, 503, 260 + CONTROLBARHEIGHT + 3);
  ASSERT_EQ(dialogs.runs.size(), 2u);
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_PICK_LIST).items,
            (std::vector<std::string>{"00001. Latitude Only Lot", "00002. No Position Lot"}));
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_PNR_NAME).text, "No Position Lot");
  EXPECT_EQ(PNRMOVESTATE, 2);
  STREETCENTER[0] = clon;
  STREETCENTER[1] = clat;
  dialogs.script.push_back(DialogScript(IDD_PNR).click(IDC_PNR_OK));
  drag(p.x, p.y, p.x, p.y);
  EXPECT_NEAR(PNR[nopos].latitude, STOP[target].stop_lat, 0.00002);
  EXPECT_NEAR(PNR[nopos].longitude, STOP[target].stop_lon, 0.00002);
  EXPECT_TRUE(HASPOSITION(PNR[nopos].latitude, PNR[nopos].longitude));
  EXPECT_NE(bin("pnr").find("No Position Lot"), std::string::npos);
}

TEST_F(MapEditTest, AddPnrCountsOnlyWhenStored) {
  const std::int32_t n = NPNR;
  press(IDC_ADDPNR);
  dialogs.script.push_back(DialogScript(IDD_PNR).type(IDC_PNR_NAME, "Gone").click(IDC_PNR_CANCEL));
  drag(300, 400, 300, 400);
  EXPECT_EQ(NPNR, n);  // a cancelled Add PNR leaves no record
  EXPECT_EQ(ADDPNRMODE, 1);
  dialogs.script.push_back(DialogScript(IDD_PNR).type(IDC_PNR_NAME, "Harbor Lot").type(IDC_PNR_COST, "5").click(IDC_PNR_OK));
  drag(300, 400, 300, 400);
  const auto& shown = dialogs.runs.back().shown;
  EXPECT_EQ(shown.at(IDC_PNR_ID).text, fmt::I(n + 1, 4));
  EXPECT_TRUE(shown.at(IDC_PNR_ID).enabled);
  EXPECT_EQ(shown.at(IDC_PNR_TYPE).text, "4");
  ASSERT_EQ(NPNR, n + 1);
  EXPECT_EQ(PNR[NPNR].PNRname.str(), "Harbor Lot");
  EXPECT_EQ(PNR[NPNR].PNRcost, 5.0f);
  EXPECT_EQ(EDITPNRMODE + ADDPNRMODE + PNRMOVESTATE, 0);
  EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
  EXPECT_NE(bin("pnr").find("Harbor Lot"), std::string::npos);
  // A full table: the limit message, nothing made.
  NPNR = MAXPNR;
  press(IDC_ADDPNR);
  msg.expectOk({"Number of PNRs already at program limits  1000. No PNRs can be added"});
  drag(300, 400, 300, 400);
  NPNR = n + 1;
}

TEST_F(MapEditTest, PnrPointToNewLocationAndDeletedPnrsAreListed) {
  const std::int32_t p = 1;
  PNR[p].PNR_DELETED = 1;
  const Pixel a = at(PNR[p].latitude, PNR[p].longitude);
  press(IDC_EDITPNR);
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_PNR).check(IDC_PNR_DELETED, false).type(IDC_PNR_NAME, "North").click(IDC_PNR_POINT));
  msg.answers.push_back(MsgAnswer::Yes);
  drag(a.x - 2, a.y - 2, a.x + 2, a.y + 2);
  EXPECT_TRUE(dialogs.runs[1].shown.at(IDC_PNR_DELETED).checked);
  EXPECT_EQ(PNRMOVESTATE, 2);
  EXPECT_EQ(mainwin.cursor, IDCUR_MOVEPNR);
  dialogs.script.push_back(DialogScript(IDD_PNR).click(IDC_PNR_OK));
  drag(500, 445, 500, 445);  // the map centre
  const auto& shown = dialogs.runs.back().shown;
  EXPECT_EQ(shown.at(IDC_PNR_NAME).text, "North");
  EXPECT_EQ(shown.at(IDC_PNR_LAT).text.size(), 13u);
  EXPECT_NEAR(PNR[p].latitude, STREETCENTER[1], 0.0001);
  EXPECT_NEAR(PNR[p].longitude, STREETCENTER[0], 0.0001);
  EXPECT_EQ(PNR[p].PNR_DELETED, 0);
  EXPECT_EQ(PNR[p].PNRname.str(), "North");
  EXPECT_EQ(EDITPNRMODE, 1);
}

// ---- Coded transfers ----

TEST_F(MapEditTest, TransferSearchListsEndsInTheBoxAndTransfersWithoutAStop) {
  ASSERT_EQ(NCODEDTRANSFER, 2);
  CODEDTRANSFER[3] = XferRec{};
  CODEDTRANSFER[3].XFER_TOSTOPNO = stop("HARB");
  CODEDTRANSFER[3].min_transfer_time = 90.5f;
  NCODEDTRANSFER = 3;
  const RECNO mkt = stop("MN_MKT");
  const PickList list = TRANSFERSINBOX(LonLatBox{static_cast<float>(STOP[mkt].stop_lon) - 0.0001f,
                                                 static_cast<float>(STOP[mkt].stop_lon) + 0.0001f,
                                                 static_cast<float>(STOP[mkt].stop_lat) - 0.0001f,
                                                 static_cast<float>(STOP[mkt].stop_lat) + 0.0001f});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.recnos, (std::vector<RECNO>{1, 3}));
  EXPECT_EQ(list.lines[1], "000003: from stop: Unknown from_stop_id, to:HARB--Harbor Station, transfer time   90.50 sec.");
  EXPECT_EQ(TRANSFERSINBOX(LonLatBox{0, 1, 0, 1}).recnos, std::vector<RECNO>{3});
  // A stop number beyond the stop table labels its end as unknown, in both builds.
  CODEDTRANSFER[1].XFER_TOSTOPNO = NSTOP + 1;
  const PickList again = TRANSFERSINBOX(LonLatBox{static_cast<float>(STOP[mkt].stop_lon) - 0.0001f,
                                                  static_cast<float>(STOP[mkt].stop_lon) + 0.0001f,
                                                  static_cast<float>(STOP[mkt].stop_lat) - 0.0001f,
                                                  static_cast<float>(STOP[mkt].stop_lat) + 0.0001f});
  ASSERT_GE(again.size(), 1u);
  EXPECT_NE(again.lines[0].find(", to:Unknown to_stop_id, "), std::string::npos) << again.lines[0];
}

TEST_F(MapEditTest, TransferDialogChecks) {
  struct Case {
    int control;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {IDC_XFER_FROM, " MN_MKT", "From_stop_id is not a valid stop. Returning to the transfer dialog for correction. "},
      {IDC_XFER_FROM, "mn_mkt", "From_stop_id is not a valid stop. Returning to the transfer dialog for correction. "},
      {IDC_XFER_TO, "nowhere", "To_stop_id is not a valid stop. Returning to the transfer dialog for correction. "},
      {IDC_XFER_TYPE, "4", "transfer_type must be between 0 and 3. Returning to the transfer dialogue for correction. "},
      {IDC_XFER_TYPE, "256", "transfer_type must be between 0 and 3. Returning to the transfer dialogue for correction. "},
      {IDC_XFER_TYPE, "two", "transfer_type must be between 0 and 3. Returning to the transfer dialogue for correction. "},
      {IDC_XFER_TIME, "50001", "transfer time must be between 0 and 50000 seconds. Returning to the transfer dialogue for correction. "},
      {IDC_XFER_TIME, "abc", "Non numeric entry in min_transfer time field. Returning to the transfer dialogue for correction. "},
      {IDC_XFER_TIME, "50000", nullptr},
      {IDC_XFER_TIME, "", nullptr},
      {IDC_XFER_TYPE, "", nullptr},
      {IDC_XFER_TYPE, "2.7", "transfer_type must be between 0 and 3. Returning to the transfer dialogue for correction. "},
      {IDC_XFER_TYPE, "2", nullptr},
      {IDC_XFER_TIME, "90.5", nullptr},
  };
  const RECNO mkt = stop("MN_MKT");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    const std::string before = bytes(CODEDTRANSFER[1]);
    press(IDC_EDITTRANSFER);
    dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
    DialogScript d(IDD_TRANSFER);
    d.type(c.control, c.value).click(IDC_XFER_OK);
    if (c.message) d.click(IDC_XFER_CANCEL);
    dialogs.script.push_back(d);
    if (c.message) msg.expectOk({c.message});
    boxAround(mkt);
    const auto shown = boxes();
    if (c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
      EXPECT_EQ(bytes(CODEDTRANSFER[1]), before);
      EXPECT_EQ(EDITXFERMODE, 0);  // Cancel ends every transfer mode
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(EDITXFERMODE, 1);  // an edited transfer leaves Edit Transfer armed
    }
    dialogs.verifyDone();
  }
  EXPECT_EQ(CODEDTRANSFER[1].transfer_type, 2);
  EXPECT_EQ(CODEDTRANSFER[1].min_transfer_time, 90.5f);
  // The next fill shows the time cut to whole seconds, right-aligned in five columns.
  press(IDC_EDITTRANSFER);
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).check(IDC_XFER_DELETED, true).click(IDC_XFER_OK));
  boxAround(mkt);
  EXPECT_EQ(dialogs.runs.back().shown.at(IDC_XFER_TIME).text, "   90");
  EXPECT_EQ(dialogs.runs.back().shown.at(IDC_XFER_FROM).text, "MN_MKT");
  EXPECT_EQ(CODEDTRANSFER[1].XFER_DELETED, 1);
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

TEST_F(MapEditTest, AddTransferPointsBothStopsThenStores) {
  const RECNO a = stop("HARB1"), b = stop("MN_SHORE");
  const std::string before = bin("transfers");
  msg.answers.push_back(MsgAnswer::Yes);
  press(IDC_ADDTRANSFER);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  msg.shown.clear();
  ASSERT_EQ(NCODEDTRANSFER, 3);
  EXPECT_EQ(XFERPICKSTATE, 2);
  EXPECT_EQ(bar.statuses.back(), "Draw a box around the new from_stop. ");
  dialogs.script.push_back(DialogScript(IDD_FROMSTOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).type(IDC_XFER_TIME, "120").click(IDC_XFER_POINTTO));
  boxAround(a, 2);
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_XFER_FROM).text, "HARB1");
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_XFER_TO).text, "no stop identified");
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_XFER_TYPE).text, "2");
  EXPECT_EQ(CODEDTRANSFER[3].XFER_FROMSTOPNO, a);  // written at once
  EXPECT_EQ(XFERPICKSTATE, 2);
  EXPECT_EQ(XFERPICKEND, 2);
  EXPECT_EQ(bar.statuses.back(), "Draw a box around the new to_stop.");
  dialogs.script.push_back(DialogScript(IDD_TOSTOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_OK));
  boxAround(b, 2);
  EXPECT_EQ(dialogs.runs[3].shown.at(IDC_XFER_TIME).text, "120");  // kept across the pointing
  EXPECT_EQ(CODEDTRANSFER[3].XFER_TOSTOPNO, b);
  EXPECT_EQ(CODEDTRANSFER[3].min_transfer_time, 120.0f);
  EXPECT_EQ(NCODEDTRANSFER, 3);
  EXPECT_EQ(EDITXFERMODE + ADDXFERMODE + XFERPICKSTATE, 0);
  EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
  EXPECT_EQ(UNSAVEDEDITS, 1);
  EXPECT_NE(bin("transfers"), before);
}

TEST_F(MapEditTest, AbandonedOrCancelledAddTransferLeavesNoRecord) {
  const RECNO a = stop("HARB1");
  // Cancel after the from stop was pointed.
  msg.answers.push_back(MsgAnswer::Yes);
  press(IDC_ADDTRANSFER);
  dialogs.script.push_back(DialogScript(IDD_FROMSTOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_CANCEL));
  boxAround(a, 2);
  EXPECT_EQ(NCODEDTRANSFER, 2);
  EXPECT_EQ(EDITXFERMODE + ADDXFERMODE + XFERPICKSTATE, 0);
  // Another mode chosen while the from stop is awaited, and Add Transfer pressed twice.
  msg.answers.push_back(MsgAnswer::Yes);
  msg.answers.push_back(MsgAnswer::Yes);
  press(IDC_ADDTRANSFER);
  press(IDC_ADDTRANSFER);
  EXPECT_EQ(NCODEDTRANSFER, 3);
  press(IDC_EDITSTOP);
  EXPECT_EQ(NCODEDTRANSFER, 2);
  // Declined: nothing armed, nothing added.
  msg.answers.push_back(MsgAnswer::No);
  press(IDC_ADDTRANSFER);
  EXPECT_EQ(NCODEDTRANSFER, 2);
  EXPECT_EQ(XFERPICKSTATE, 0);
  // A full table.
  NCODEDTRANSFER = MAXXFER;
  msg.answers.push_back(MsgAnswer::Yes);
  msg.expectOk({"Number of transfer records already at program limits 10000. No transfers can be added"});
  press(IDC_ADDTRANSFER);
  EXPECT_EQ(NCODEDTRANSFER, MAXXFER);
  EXPECT_EQ(XFERPICKSTATE, 0);
  NCODEDTRANSFER = 2;
}

TEST_F(MapEditTest, CancelledTransferEditGetsBackItsStops) {
  const RECNO mkt = stop("MN_MKT"), harb = stop("HARB");
  const std::string before = bytes(CODEDTRANSFER[1]);
  press(IDC_EDITTRANSFER);
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_POINTFROM));
  boxAround(mkt);
  EXPECT_EQ(ICODEDTRANSFER_MARK, 1);
  EXPECT_EQ(XFERPICKSTATE, 2);
  dialogs.script.push_back(DialogScript(IDD_FROMSTOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).type(IDC_XFER_TO, "bad").click(IDC_XFER_OK).click(IDC_XFER_CANCEL));
  msg.expectOk({"To_stop_id is not a valid stop. Returning to the transfer dialog for correction. "});
  boxAround(harb, 2);
  EXPECT_EQ(bytes(CODEDTRANSFER[1]), before);
  // A plain click while pointing finds no stop: the message, and the editor again.
  press(IDC_EDITTRANSFER);
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_POINTTO));
  boxAround(mkt);
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_POINTTO));
  msg.expectOk({" No stops occured within the selected area. No update to \"from\" or \"to\" stops"});
  drag(5, 200, 5, 200);
  // Leaving for another mode while pointing: the transfer keeps its stops.
  dialogs.script.push_back(DialogScript(IDD_TOSTOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_POINTFROM));
  boxAround(harb, 2);
  EXPECT_EQ(CODEDTRANSFER[1].XFER_TOSTOPNO, harb);
  press(IDC_ZOOMIN);
  EXPECT_EQ(bytes(CODEDTRANSFER[1]), before);
}

TEST_F(MapEditTest, AddTransferWhileAnEndIsPointedPutsTheOriginalStopsBack) {
  const RECNO mkt = stop("MN_MKT"), harb = stop("HARB");
  const std::string before = bytes(CODEDTRANSFER[1]);
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    // The to stop is pointed (and written at once), then the editor asks for the from stop.
    press(IDC_EDITTRANSFER);
    dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
    dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_POINTTO));
    boxAround(mkt);
    dialogs.script.push_back(DialogScript(IDD_TOSTOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
    dialogs.script.push_back(DialogScript(IDD_TRANSFER).click(IDC_XFER_POINTFROM));
    boxAround(harb, 2);
    ASSERT_EQ(CODEDTRANSFER[1].XFER_TOSTOPNO, harb);
    ASSERT_EQ(XFERPICKSTATE, 2);
    msg.answers.push_back(answer);
    press(IDC_ADDTRANSFER);
    EXPECT_EQ(bytes(CODEDTRANSFER[1]), before) << static_cast<int>(answer);
    if (answer == MsgAnswer::Yes) press(IDC_ZOOMIN);  // leaves the new transfer unpointed
    EXPECT_EQ(NCODEDTRANSFER, 2);
  }
}

// ---- What a save leaves armed ----

// Save disarms the map but for the edit of lots or transfers. The cursor and the status line then
// show what a box on the map does: nothing, or the pick of the edit that stays armed.
TEST_F(MapEditTest, SaveShowsWhatItLeavesArmed) {
  const RECNO shore = stop("MN_SHORE"), mkt = stop("MN_MKT");
  const Pixel lot = at(PNR[1].latitude, PNR[1].longitude);
  const char* kNothing = "Nothing is armed on the map";
  struct Case {
    int button;
    int cursor;
    const char* status;
    int pick;  // the pick dialog a box then opens, 0 for none
  } cases[] = {
      {IDC_EDITSTOP, IDCUR_ARROW, kNothing, 0},
      {IDC_ADDSTOP, IDCUR_ARROW, kNothing, 0},
      {IDC_ZOOMIN, IDCUR_ARROW, kNothing, 0},
      {IDC_ADDPNR, IDCUR_PNR, "Click on a PNR or PNR range to edit", IDD_PNRPICK},
      {IDC_EDITPNR, IDCUR_PNR, "Click on a PNR or PNR range to edit", IDD_PNRPICK},
      {IDC_EDITTRANSFER, IDCUR_STOP, "Click on a stop or stop range to edit transfers serving those stops",
       IDD_TRANSFERPICK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    press(c.button);
    msg.answers = {MsgAnswer::No, MsgAnswer::OK};  // the save declined: the map is disarmed all the same
    press(IDC_SAVE);
    msg.shown.clear();
    EXPECT_EQ(mainwin.cursor, c.cursor);
    EXPECT_EQ(bar.statuses.back(), c.status);
    const double scale = MILES2XY;
    dialogs.runs.clear();
    if (c.pick == IDD_PNRPICK) {
      dialogs.script.push_back(DialogScript(IDD_PNRPICK).click(IDC_PICK_CANCEL));
      drag(lot.x - 2, lot.y - 2, lot.x + 2, lot.y + 2);
    } else if (c.pick == IDD_TRANSFERPICK) {
      dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).click(IDC_TRANSFERPICK_CANCEL));
      boxAround(mkt);
    } else {
      boxAround(shore);  // a dialog not scripted would fail the test
    }
    EXPECT_EQ(dialogs.runs.size(), c.pick ? 1u : 0u);
    EXPECT_EQ(MILES2XY, scale);
    dialogs.verifyDone();
    FULLCLICKRESET();
  }
  // With nothing armed, Save leaves the status line as it was.
  STATUSMESSAGE("No selected route");
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};
  press(IDC_SAVE);
  EXPECT_EQ(bar.statuses.back(), "No selected route");
}

}  // namespace
