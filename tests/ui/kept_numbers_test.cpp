// Record dialogs that show a stored number with fewer digits than the file holds: a box the user
// left as shown keeps the stored value with all its digits, in memory and in the saved file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "core/units.h"
#include "editor_fixture.h"
#include "map/geometry.h"
#include "map/view.h"
#include "resource.h"
#include "save/workingcopy.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/mouse.h"
#include "ui/shared/clickmodes.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

// The sample feed with a stop, a park-and-ride lot, a transfer and a frequency whose values hold
// more digits than their dialogs show.
class KeptNumbersTest : public vmtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    replace("stops.txt", "45.477517,-122.599744", "45.47751723,-122.59974456");
    replace("pnr.txt", "45.497752,-122.546156,1,2.5", "45.49775234,-122.54615678,1,2.4567");
    replace("transfers.txt", "MN_MKT,MK_MAIN,2,180", "MN_MKT,MK_MAIN,2,180.5");
    replace("frequencies.txt", "R10-WKDY-LOOP,07:00:00,09:00:00", "R10-WKDY-LOOP,00:01:11,09:00:00");
    RESETALL();
    GTFSFILENAME = dir.path();
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    SAVEGTFSBINARY(99, 0);  // the working copy, as the first paint writes it
    LOADROUTEOPTIONS();
    msg.shown.clear();
    VIEWMAINANDSHORE();
  }
  void replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = dir.read(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file;
    dir.write(file, text.replace(at, from.size(), to));
  }
  // A box of a few pixels dragged around a place on the map.
  void boxAround(double lat, double lon) {
    const float clon = STREETCENTER[0], clat = STREETCENTER[1];
    const double perMileLon = DISTTOLONG(clat, clon, 1.0f) - clon, perMileLat = DISTTOLAT(clat, clon, 1.0f) - clat;
    const int x = static_cast<int>(std::lround(MAPCENTERXY[0] + (lon - clon) / perMileLon * MILES2XY));
    const int y =
        static_cast<int>(std::lround(MAPCENTERXY[1] - (lat - clat) / perMileLat * MILES2XY)) + CONTROLBARHEIGHT;
    MAPBUTTONDOWN(static_cast<std::int16_t>(x - 3), static_cast<std::int16_t>(y - 3));
    MAPMOUSEMOVE(static_cast<std::int16_t>(x + 3), static_cast<std::int16_t>(y + 3));
    MAPBUTTONUP(static_cast<std::int16_t>(x + 3), static_cast<std::int16_t>(y + 3));
  }
  // The row of a saved file that starts with `key`.
  std::string savedRow(const std::string& file, const std::string& key) {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    std::istringstream in(dir.read(file));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(key, 0) == 0) return line;
    }
    return "no row " + key;
  }
  template <class R>
  static std::string bytes(const R& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }
};

// Edit Stop: the coordinates the user did not change keep every digit; a typed one is taken as
// typed, the other kept. A pointing the user declined reopens the dialog with the texts as they
// were, and they too keep the stored values.
TEST_F(KeptNumbersTest, EditStopKeepsTheCoordinatesTheUserDidNotChange) {
  struct Case {
    const char* name;
    DialogScript edit;       // the stop dialog's first run
    bool declinedPointing;   // then Point, No, and the dialog again with OK
    double lat, lon;
    const char* row;
  } cases[] = {
      {"name only", DialogScript(IDD_STOP).type(IDC_STOP_NAME, "Main St & Shore Drive").click(IDC_STOP_OK), false,
       45.47751723, -122.59974456, "MN_SHORE,1002,\"Main St & Shore Drive\",,45.47751723,-122.59974456,1,0,,1"},
      {"stop_code only", DialogScript(IDD_STOP).type(IDC_STOP_CODE, "2002").click(IDC_STOP_OK), false, 45.47751723,
       -122.59974456, "MN_SHORE,2002,\"Main St & Shore Dr\",,45.47751723,-122.59974456,1,0,,1"},
      {"latitude typed", DialogScript(IDD_STOP).type(IDC_STOP_LAT, "45.4775").click(IDC_STOP_OK), false, 45.4775,
       -122.59974456, "MN_SHORE,1002,\"Main St & Shore Dr\",,45.477500,-122.59974456,1,0,,1"},
      {"the shown text typed again", DialogScript(IDD_STOP).type(IDC_STOP_LON, " -122.599745 ").click(IDC_STOP_OK),
       false, 45.47751723, -122.59974456, "MN_SHORE,1002,\"Main St & Shore Dr\",,45.47751723,-122.59974456,1,0,,1"},
      {"after a declined pointing", DialogScript(IDD_STOP).type(IDC_STOP_NAME, "Shore").click(IDC_STOP_POINT), true,
       45.47751723, -122.59974456, "MN_SHORE,1002,\"Shore\",,45.47751723,-122.59974456,1,0,,1"},
  };
  const std::string stops = dir.read("stops.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("stops.txt", stops);  // a save writes the feed in place
    const RECNO s = STOPBYID("MN_SHORE");
    ASSERT_EQ(STOP[s].stop_lat, 45.47751723);
    press(IDC_EDITSTOP);
    dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
    dialogs.script.push_back(c.edit);
    if (c.declinedPointing) {
      msg.answers.push_back(MsgAnswer::No);
      dialogs.script.push_back(DialogScript(IDD_STOP).click(IDC_STOP_OK));
    }
    boxAround(STOP[s].stop_lat, STOP[s].stop_lon);
    dialogs.verifyDone();
    EXPECT_EQ(dialogs.runs[1].shown.at(IDC_STOP_LAT).text, "45.477517");
    EXPECT_EQ(dialogs.runs[1].shown.at(IDC_STOP_LON).text, "-122.599745");
    EXPECT_EQ(STOP[s].stop_lat, c.lat);
    EXPECT_EQ(STOP[s].stop_lon, c.lon);
    EXPECT_EQ(savedRow("stops.txt", "MN_SHORE,"), c.row);
    // Put the stop back for the next case.
    STOP[s].stop_lat = 45.47751723;
    STOP[s].stop_lon = -122.59974456;
    STOP[s].stop_code = "1002";
    STOP[s].stop_name = "Main St & Shore Dr";
    dialogs.runs.clear();
    msg.shown.clear();
  }
}

// The working copy holds the kept value: a restore after a crash saves the same row.
TEST_F(KeptNumbersTest, AStopEditedByNameIsRestoredWithAllItsDigits) {
  const RECNO s = STOPBYID("MN_SHORE");
  press(IDC_EDITSTOP);
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_NAME, "Shore").click(IDC_STOP_OK));
  boxAround(STOP[s].stop_lat, STOP[s].stop_lon);
  CLOSEALLUNITS();
  RESETALL();
  GTFSFILENAME = dir.path();
  msg.answers = {MsgAnswer::Yes};  // restore the working copy
  READGTFS();
  EXPECT_EQ(STOP[s].stop_name.str(), "Shore");
  EXPECT_EQ(STOP[s].stop_lat, 45.47751723);
  EXPECT_EQ(savedRow("stops.txt", "MN_SHORE,"), "MN_SHORE,1002,\"Shore\",,45.47751723,-122.59974456,1,0,,1");
}

// Edit PNR: a lot whose name alone changes keeps its coordinates and its cost as read.
TEST_F(KeptNumbersTest, EditPnrKeepsTheNumbersTheUserDidNotChange) {
  const std::int32_t p = 3;
  STREETCENTER[0] = static_cast<float>(PNR[p].longitude);
  STREETCENTER[1] = static_cast<float>(PNR[p].latitude);
  const PnrRec before = PNR[p];
  press(IDC_EDITPNR);
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_PNR).type(IDC_PNR_NAME, "Eastbank Lot B").click(IDC_PNR_OK));
  boxAround(PNR[p].latitude, PNR[p].longitude);
  dialogs.verifyDone();
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_PNR_LAT).text, "45.497752");
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_PNR_COST).text, "   2.457");
  EXPECT_EQ(PNR[p].PNRname.str(), "Eastbank Lot B");
  EXPECT_EQ(PNR[p].latitude, before.latitude);
  EXPECT_EQ(PNR[p].longitude, before.longitude);
  EXPECT_EQ(PNR[p].PNRcost, before.PNRcost);
  EXPECT_EQ(savedRow("pnr.txt", "Eastbank Lot B,"), "Eastbank Lot B,45.49775234,-122.54615678,1,2.4567");
  // A cost typed is taken as typed.
  press(IDC_EDITPNR);
  dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_PNR).type(IDC_PNR_COST, "3").click(IDC_PNR_OK));
  boxAround(PNR[p].latitude, PNR[p].longitude);
  EXPECT_EQ(PNR[p].PNRcost, 3.0f);
  EXPECT_EQ(PNR[p].latitude, before.latitude);
}

// Edit Transfer: a transfer whose type alone changes keeps its minimum time as read.
TEST_F(KeptNumbersTest, EditTransferKeepsTheTimeTheUserDidNotChange) {
  const RECNO mkt = STOPBYID("MN_MKT");
  ASSERT_EQ(CODEDTRANSFER[1].min_transfer_time, 180.5f);
  press(IDC_EDITTRANSFER);
  dialogs.script.push_back(DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
  dialogs.script.push_back(DialogScript(IDD_TRANSFER).type(IDC_XFER_TYPE, "1").click(IDC_XFER_OK));
  boxAround(STOP[mkt].stop_lat, STOP[mkt].stop_lon);
  dialogs.verifyDone();
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_XFER_TIME).text, "  180");
  EXPECT_EQ(CODEDTRANSFER[1].transfer_type, 1);
  EXPECT_EQ(CODEDTRANSFER[1].min_transfer_time, 180.5f);
}

// The record editors: a number box left as the fill showed it keeps the stored value (a time in
// minutes that the dialog's whole seconds would give back a little apart).
TEST_F(KeptNumbersTest, RecordEditorsKeepTheNumbersTheUserDidNotChange) {
  const FreqRec before = FREQ[1];
  dialogs.script.push_back(DialogScript(IDD_FREQPICK).select(IDC_FREQPICK_LIST, 0).click(IDC_FREQPICK_SELECT));
  dialogs.script.push_back(DialogScript(IDD_FREQ).check(IDC_FREQ_EXACT, false).click(IDC_FREQ_OK));
  press(IDC_EDITFREQ);
  dialogs.verifyDone();
  EXPECT_EQ(dialogs.runs[1].shown.at(IDC_FREQ_STARTSEC).text, "11");
  EXPECT_EQ(FREQ[1].exact_times, 0);
  EXPECT_EQ(FREQ[1].start_time, before.start_time);
  EXPECT_EQ(FREQ[1].end_time, before.end_time);
  EXPECT_EQ(FREQ[1].FREQ_HDWYMIN, before.FREQ_HDWYMIN);
  // A time typed is taken as typed.
  dialogs.script.push_back(DialogScript(IDD_FREQPICK).select(IDC_FREQPICK_LIST, 0).click(IDC_FREQPICK_SELECT));
  dialogs.script.push_back(DialogScript(IDD_FREQ).type(IDC_FREQ_STARTSEC, "12").click(IDC_FREQ_OK));
  press(IDC_EDITFREQ);
  EXPECT_EQ(FREQ[1].start_time, 1.0f + 12.0f / 60.0f);
}

}  // namespace
