// Find Stop, Find PNR, Find Transfer and Pt.Zoom: their lists, dialogs and the view they set.
#include <gtest/gtest.h>

#include "feed/tables.h"
#include "index/index_fixture.h"
#include "map/geometry.h"
#include "resource.h"
#include "ui/mapwindow/findtools.h"
#include "ui/mapwindow/mapview.h"
#include "ui/shared/picklist.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

class FindTest : public vmtest::IndexTest {
 protected:
  RECNO stopAt(const std::string& id, const std::string& name, double lat, double lon) {
    RECNO s = addStop(id, name);
    STOP[s].stop_lat = lat;
    STOP[s].stop_lon = lon;
    return s;
  }
};

TEST_F(FindTest, FindStopListsByTextAndCentresOnTheChoice) {
  stopAt("b", "Low", 40.1, -80.1);
  RECNO big = stopAt("B", "High", 40.2, -80.2);
  stopAt("", "No Id", 40.3, -80.3);
  const PickList list = STOPFINDLIST();
  EXPECT_EQ(list.lines, (std::vector<std::string>{"00001. --No Id", "00002. B--High", "00003. b--Low"}));
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 1).click(IDC_PICK_OK));
  FINDSTOP();
  EXPECT_EQ(FINDSTOPNO, big);
  EXPECT_NEAR(STREETCENTER[0], -80.2, 0.0001);
  EXPECT_NEAR(STREETCENTER[1], 40.2 + 92.0 / 2000 / 69.1, 0.002);  // the map area lies below the bar
  EXPECT_NEAR(VIEWMILES[0], 1004.0 / 2000.0, 0.001);
  EXPECT_EQ(mainwin.invalidates, 1);
  EXPECT_TRUE(mainwin.enabled);
  // Cancel changes nothing.
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_CANCEL));
  FINDSTOP();
  EXPECT_EQ(FINDSTOPNO, big);
  EXPECT_EQ(mainwin.invalidates, 1);
}

TEST_F(FindTest, FindPnrListsEverySiteAndCentresOnTheChoice) {
  FINDPNR();  // no site: no dialog (the scripted dialogs fail on one they were not told about)
  EXPECT_EQ(mainwin.invalidates, 0);
  FINDSTOPNO = 7;
  NPNR = 2;
  PNR[1].PNRname = "Westgate Lot";
  PNR[1].latitude = 40.5;
  PNR[1].longitude = -80.5;
  PNR[1].PNR_DELETED = 1;  // deleted sites are listed too
  PNR[2].PNRname = "  East Garage";
  PNR[2].latitude = 40.6;
  PNR[2].longitude = -80.6;
  const PickList list = PNRFINDLIST();
  EXPECT_EQ(list.lines, (std::vector<std::string>{"00001. East Garage", "00002. Westgate Lot"}));
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 1).click(IDC_PICK_OK));
  FINDPNR();
  EXPECT_EQ(FINDPNRNO, 1);
  EXPECT_EQ(FINDSTOPNO, 7);  // the stop circle stays
  EXPECT_NEAR(STREETCENTER[0], -80.5, 0.0001);
  EXPECT_NEAR(VIEWMILES[0], 1004.0 / 2000.0, 0.001);
  EXPECT_EQ(mainwin.invalidates, 1);
  // Cancel, and OK with no item chosen, change nothing.
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_CANCEL));
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).click(IDC_PICK_OK));
  FINDPNR();
  FINDPNR();
  EXPECT_EQ(FINDPNRNO, 1);
  EXPECT_NEAR(STREETCENTER[0], -80.5, 0.0001);
  EXPECT_EQ(mainwin.invalidates, 1);
}

TEST(PickList, NumbersKeepTheOrderPastNinetyNineThousandLines) {
  std::vector<PickEntry> entries;
  for (int i = 1; i <= 100000; ++i) entries.push_back({fmt::L("S", 100), i});
  const PickList list = NUMBEREDPICKLIST(entries, 99, 59);
  EXPECT_EQ(list.lines.front(), "000001. S");
  EXPECT_EQ(list.lines.back(), "100000. S");
  EXPECT_TRUE(std::is_sorted(list.lines.begin(), list.lines.end()));  // as the list box sorts them
  EXPECT_EQ(list.recnos.back(), 100000);
  EXPECT_EQ(NUMBEREDPICKLIST({{fmt::L(std::string(80, 'x'), 100), 7}}, 99, 59).lines[0].size(), 59u);
}

// Record numbers up to the capacity of the largest table travel beside the lines: equal labels
// keep the order of their numbers (the stop first, then the record), and the numbers come back
// whole, however many digits they have.
TEST(PickList, CarriesRecordNumbersUpToTheTableCapacity) {
  struct Case {
    RECNO recno, order;
  };
  const Case cases[] = {{999999, 9}, {1000000, 9}, {MAXSTOPTM, 9}, {MAXSTOPTM - 1, 10}, {1000001, 8}, {12, 100000}};
  std::vector<PickEntry> entries;
  for (const Case& c : cases) entries.push_back({fmt::L("A (08:00:00) --Stop", 108), c.recno, c.order});
  const PickList list = NUMBEREDPICKLIST(entries, 108, 59);
  EXPECT_EQ(list.recnos, (std::vector<RECNO>{1000001, 999999, 1000000, MAXSTOPTM, MAXSTOPTM - 1, 12}));
  EXPECT_EQ(list.lines[3], "00004. A (08:00:00) --Stop");
  EXPECT_EQ(list.at(4), MAXSTOPTM);
  EXPECT_EQ(list.at(0), 0);
  EXPECT_EQ(list.at(7), 0);
}

TEST_F(FindTest, FindTransferListsLiveTransfersAndFitsBothEnds) {
  msg.answers = {MsgAnswer::OK};
  FINDTRANSFER();
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "No existing transfer records to edit.  Use add function to create new transfer records");
  EXPECT_EQ(msg.shown[0].caption, "Information");
  RECNO a = stopAt("A1", "Main Street and a very long name", 40.0, -80.0);
  RECNO b = stopAt("B2", "Oak", 40.0, -80.1);
  NCODEDTRANSFER = 3;
  CODEDTRANSFER[1].XFER_TOSTOPNO = b;  // no from stop
  CODEDTRANSFER[1].min_transfer_time = 120;
  CODEDTRANSFER[2].XFER_FROMSTOPNO = a;
  CODEDTRANSFER[2].XFER_TOSTOPNO = b;
  CODEDTRANSFER[2].XFER_DELETED = 1;  // not listed
  CODEDTRANSFER[3].XFER_FROMSTOPNO = a;
  CODEDTRANSFER[3].XFER_TOSTOPNO = a;  // both ends at one place
  const PickList list = TRANSFERFINDLIST();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.lines[0], "000001: from stop: Unknown from_stop_id, to:B2--Oak, transfer time  120.00 sec.");
  EXPECT_EQ(list.lines[1], "000003: from stop: A1--Main Street and a ver, to:A1--Main Street and a ver, transfer time    0.00 sec.");
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
  FINDTRANSFER();
  EXPECT_EQ(mainwin.invalidates, 0);  // no from stop: the view stays
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 1).click(IDC_TRANSFERPICK_OK));
  FINDTRANSFER();
  EXPECT_EQ(mainwin.invalidates, 1);
  EXPECT_EQ(FINDXFERNO, 3);
  EXPECT_NEAR(VIEWMILES[0], 1004.0 / 2000.0, 0.001);  // one place: the find scale
  // Two places: centred between them, which lie half the map area's smaller side apart.
  NCODEDTRANSFER = 4;
  CODEDTRANSFER[4].XFER_FROMSTOPNO = a;
  CODEDTRANSFER[4].XFER_TOSTOPNO = b;
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 2).click(IDC_TRANSFERPICK_OK));
  FINDTRANSFER();
  EXPECT_EQ(FINDXFERNO, 4);
  const double d = LL2D(40.0f, -80.0f, 40.0f, -80.1f);
  const double scale = (526 - 185) * 0.5 / d;  // the main window's client area is 1004 x 526
  EXPECT_NEAR(VIEWMILES[0], 1004.0 / scale, 0.01 * 1004.0 / scale);
  EXPECT_NEAR(STREETCENTER[0], -80.05f, 1e-3);
  EXPECT_NEAR(STREETCENTER[1], 40.0f, 1e-3);
}

// Find Stop on a stop without a position, and Find Transfer to or from one: the status line says
// so and the view, the found stop and the found transfer stay as they were.
TEST_F(FindTest, AStopWithoutAPositionIsNamedInTheStatusLineAndTheViewStays) {
  const RECNO a = stopAt("A1", "Main", 45.0, -122.0);
  const RECNO z = stopAt("Z9", "Blank", 0.0, 0.0);
  const RECNO y = stopAt(" Y8", "Latitude only", 45.1, 0.0);
  NCODEDTRANSFER = 2;
  CODEDTRANSFER[1].XFER_FROMSTOPNO = a;
  CODEDTRANSFER[1].XFER_TOSTOPNO = z;
  CODEDTRANSFER[2].XFER_FROMSTOPNO = y;
  CODEDTRANSFER[2].XFER_TOSTOPNO = a;
  STREETCENTER[0] = -122.5f;
  STREETCENTER[1] = 45.5f;
  VIEWMILES[0] = 7.0f;
  FINDSTOPNO = 1;
  FINDXFERNO = 0;
  const PickList stops = STOPFINDLIST();
  auto line = [&](RECNO s) {
    for (std::size_t k = 0; k < stops.recnos.size(); ++k)
      if (stops.recnos[k] == s) return static_cast<int>(k);
    return -1;
  };
  struct Case {
    bool transfer;
    int item;
    const char* status;
  } cases[] = {
      {false, line(z), "Stop Z9 has no position."},
      {false, line(y), "Stop Y8 has no position."},
      {true, 0, "Stop Z9 has no position."},
      {true, 1, "Stop Y8 has no position."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    bar.statuses.clear();
    if (c.transfer) {
      dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, c.item).click(IDC_TRANSFERPICK_OK));
      FINDTRANSFER();
    } else {
      dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, c.item).click(IDC_PICK_OK));
      FINDSTOP();
    }
    EXPECT_EQ(bar.statuses, std::vector<std::string>{c.status});
    EXPECT_EQ(STREETCENTER[0], -122.5f);
    EXPECT_EQ(STREETCENTER[1], 45.5f);
    EXPECT_EQ(VIEWMILES[0], 7.0f);
    EXPECT_EQ(mainwin.invalidates, 0);
    EXPECT_EQ(FINDSTOPNO, 1);
    EXPECT_EQ(FINDXFERNO, 0);
  }
  // A stop with a position is found as before.
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, line(a)).click(IDC_PICK_OK));
  FINDSTOP();
  EXPECT_EQ(FINDSTOPNO, a);
  EXPECT_NEAR(STREETCENTER[0], -122.0, 0.0001);
}

// Find PNR on a lot without a position (both coordinates blank, or one): the status line names it
// (by its record number when it has no name), and the view and the found lot stay as they were.
TEST_F(FindTest, AParkAndRideWithoutAPositionIsNamedInTheStatusLineAndTheViewStays) {
  NPNR = 4;
  PNR[1].PNRname = "Main Lot";
  PNR[1].latitude = 45.0;
  PNR[1].longitude = -122.0;
  PNR[2].PNRname = " Blank Lot";
  PNR[3].PNRname = "Lat Lot";
  PNR[3].latitude = 45.1;
  PNR[4].PNRname = "";
  PNR[4].longitude = -122.1;
  STREETCENTER[0] = -122.5f;
  STREETCENTER[1] = 45.5f;
  VIEWMILES[0] = 7.0f;
  FINDPNRNO = 1;
  FINDSTOPNO = 0;
  const PickList lots = PNRFINDLIST();
  auto line = [&](std::int32_t p) {
    for (std::size_t k = 0; k < lots.recnos.size(); ++k)
      if (lots.recnos[k] == p) return static_cast<int>(k);
    return -1;
  };
  struct Case {
    std::int32_t lot;
    const char* status;
  } cases[] = {
      {2, "PNR Blank Lot has no position."},
      {3, "PNR Lat Lot has no position."},
      {4, "PNR 4 has no position."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    bar.statuses.clear();
    dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, line(c.lot)).click(IDC_PICK_OK));
    FINDPNR();
    EXPECT_EQ(bar.statuses, std::vector<std::string>{c.status});
    EXPECT_EQ(STREETCENTER[0], -122.5f);
    EXPECT_EQ(STREETCENTER[1], 45.5f);
    EXPECT_EQ(VIEWMILES[0], 7.0f);
    EXPECT_EQ(mainwin.invalidates, 0);
    EXPECT_EQ(FINDPNRNO, 1);
  }
  // A lot with a position is found as before.
  bar.statuses.clear();
  FINDPNRNO = 0;
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, line(1)).click(IDC_PICK_OK));
  FINDPNR();
  EXPECT_EQ(FINDPNRNO, 1);
  EXPECT_NEAR(STREETCENTER[0], -122.0, 0.0001);
  EXPECT_TRUE(bar.statuses.empty());
}

TEST_F(FindTest, PtZoomChecksItsFields) {
  STREETCENTER[0] = -80.0f;
  STREETCENTER[1] = 40.0f;
  VIEWMILES[0] = 10.0f;
  dialogs.script.push_back(DialogScript(IDD_PTZOOM)
                               .type(IDC_PTZOOM_LAT, "91").click(IDC_PTZOOM_OK)
                               .type(IDC_PTZOOM_LAT, "-90").type(IDC_PTZOOM_LON, "181").click(IDC_PTZOOM_OK)
                               .type(IDC_PTZOOM_LON, "180").type(IDC_PTZOOM_MILES, "0.0005").click(IDC_PTZOOM_OK)
                               // a box is read whole: what follows a number makes it none
                               .type(IDC_PTZOOM_MILES, "2").type(IDC_PTZOOM_LAT, "41.0000000000 N").click(IDC_PTZOOM_OK)
                               .type(IDC_PTZOOM_LAT, "41").type(IDC_PTZOOM_LON, "-81").type(IDC_PTZOOM_MILES, "2")
                               .click(IDC_PTZOOM_OK));
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK};  // one a refused field
  PTZOOM();
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_PTZOOM_LAT).text, "40.000000");
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_PTZOOM_MILES).text, "10.000");
  ASSERT_EQ(msg.shown.size(), 4u);
  EXPECT_EQ(msg.shown[0].text, "ERROR: Latitude must be a real number between -90. and +90. Returning to Point Dialog");
  EXPECT_EQ(msg.shown[3].text, msg.shown[0].text);
  EXPECT_EQ(msg.shown[1].text, "ERROR: Longitude must be a real number between -180. and +180. Returning to Point Dialog");
  EXPECT_EQ(msg.shown[2].text, "ERROR: East-West Miles must be a real number between 0.001. and 200. Returning to Point Dialog");
  EXPECT_NEAR(VIEWMILES[0], 2.0, 0.01);
  EXPECT_NEAR(STREETCENTER[0], -81.0, 0.001);
}

}  // namespace
