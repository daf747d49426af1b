// The "Change View Parameters" dialog: its fields, the checks after OK, and the view history steps.
#include <gtest/gtest.h>

#include "map/layers.h"
#include "resource.h"
#include "support/scripted_ports.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/viewdialog.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

// Runs CHANGEVIEW against scripted dialogs and message boxes, then reads the outcome from the
// globals the map view shares with the dialog. The fixture's history() must run first, because the
// history and the current view have to agree before the dialog opens. A test then queues a
// DialogScript, queues one answer for each expected error box, and calls CHANGEVIEW. What the
// dialog showed is read from dialogs.runs, the boxes from msg.shown and repaint requests from
// mainwin.invalidates. READFIXEDREAL is tested apart, without the fixture.
class ViewDialogTest : public vmtest::CoreTest {
 protected:
  // Views 1..n recorded, at scales 100, 200, ... about 80 W, 40 N; the view shown is entry `at`.
  void history(int n, int at) {
    // Entries count from 1 and share one centre, so the scale alone tells them apart: entry 4
    // holds 400.
    for (int k = 1; k <= n; ++k) {
      STREETCENTERHISTORY[k][0] = -80.0f;
      STREETCENTERHISTORY[k][1] = 40.0f;
      MILES2XYHISTORY[k] = 100.0f * k;
    }
    NVIEWHISTORY = n;
    IVIEWHISTORY = at;
    // The current view must equal entry `at`, as if that entry were on screen.
    MILES2XY = MILES2XYHISTORY[at];
    STREETCENTER[0] = -80.0f;
    STREETCENTER[1] = 40.0f;
  }
};

TEST(ReadFixedReal, NumbersInFixedWidthFields) {
  struct Case {
    const char* text;
    std::size_t width;
    // nullopt means the text is no number; a blank field is a valid 0.0, so the two must stay
    // distinct.
    std::optional<double> value;
  } cases[] = {
      {"  12.5 ", 10, 12.5}, {"7", 10, 7.0}, {"", 10, 0.0}, {"    ", 10, 0.0}, {"-0.25", 10, -0.25},
      {"abc", 10, std::nullopt}, {"1.5x", 10, std::nullopt}, {"inf", 10, std::nullopt},
      {"12345678901", 10, 1234567890.0},  // only the first 10 characters count
  };
  for (const Case& c : cases) EXPECT_EQ(READFIXEDREAL(c.text, c.width), c.value) << c.text;
}

TEST_F(ViewDialogTest, BackAndForwardEnabledByTheHistory) {
  struct Case {
    int n, at;
    // With 5 entries the ends stop the steps: no Back at 1, no Forward at 5. With 1000 the ring is
    // full, so both ends wrap and both buttons stay enabled.
    bool back, forward;
  } cases[] = {{1, 1, false, false}, {5, 5, true, false}, {5, 3, true, true}, {5, 1, false, true},
               {1000, 1, true, true}, {1000, 1000, true, true}};
  for (const Case& c : cases) {
    history(c.n, c.at);
    dialogs.script.push_back(DialogScript(IDD_VIEW).click(IDC_VIEW_CANCEL));
    CHANGEVIEW();
    const auto& shown = dialogs.runs.back().shown;
    EXPECT_EQ(shown.at(IDC_VIEW_BACK).enabled, c.back) << c.n << " " << c.at;
    EXPECT_EQ(shown.at(IDC_VIEW_FORWARD).enabled, c.forward) << c.n << " " << c.at;
  }
  // Left from the last case, entry 1000: 100 * 1000 = 100000.00, padded to ten characters.
  EXPECT_EQ(dialogs.runs.back().shown.at(IDC_VIEW_SCALE).text, " 100000.00");
  EXPECT_EQ(dialogs.runs.back().shown.at(IDC_VIEW_LAT).text, "  40.000000");
  EXPECT_FALSE(dialogs.runs.back().shown.at(IDC_VIEW_A1_SCALE).enabled);  // no street layer
  EXPECT_TRUE(dialogs.runs.back().shown.at(IDC_VIEW_STOP_ON).checked);
  EXPECT_EQ(mainwin.invalidates, 0);  // cancel changes no view
}

TEST_F(ViewDialogTest, StepsThroughTheRingBothWays) {
  struct Case {
    int n, at, button, after;
  } cases[] = {{5, 5, IDC_VIEW_BACK, 4}, {5, 4, IDC_VIEW_FORWARD, 5}, {1000, 1, IDC_VIEW_BACK, 1000},
               {1000, 1000, IDC_VIEW_FORWARD, 1}};
  for (const Case& c : cases) {
    history(c.n, c.at);
    // Set before each run so that the reset to 0 below can be seen.
    ZOOMINMODE = 1;
    const int inval = mainwin.invalidates;
    // The step button ends the dialog by itself, so no OK or Cancel follows.
    dialogs.script.push_back(DialogScript(IDD_VIEW).click(c.button));
    CHANGEVIEW();
    EXPECT_EQ(IVIEWHISTORY, c.after) << c.n << " " << c.at;
    EXPECT_FLOAT_EQ(MILES2XY, 100.0f * c.after);
    EXPECT_NEAR(STREETCENTER[0], -80.0f, 0.001);
    EXPECT_NEAR(STREETCENTER[1], 40.0f, 0.01);
    EXPECT_EQ(mainwin.invalidates, inval + 1);
    EXPECT_EQ(ZOOMINMODE, 0);  // the dialog resets the click modes
    EXPECT_TRUE(mainwin.enabled);
  }
}

TEST_F(ViewDialogTest, OkChecksTheFieldsAndSetsTheView) {
  history(1, 1);
  // A refused OK leaves the dialog open with its entries kept. Each round mends the last bad field
  // and spoils another, so just one field is wrong per OK; the fifth OK is accepted.
  dialogs.script.push_back(DialogScript(IDD_VIEW)
                               .type(IDC_VIEW_SCALE, "abc").click(IDC_VIEW_OK)
                               .type(IDC_VIEW_SCALE, "0").click(IDC_VIEW_OK)
                               .type(IDC_VIEW_SCALE, "250").type(IDC_VIEW_LAT, "91").click(IDC_VIEW_OK)
                               .type(IDC_VIEW_LAT, "41.5").type(IDC_VIEW_STOP_SCALE, "x").click(IDC_VIEW_OK)
                               .type(IDC_VIEW_STOP_SCALE, "1000").check(IDC_VIEW_PNR_ON, false).click(IDC_VIEW_OK));
  msg.answers.assign(4, MsgAnswer::OK);  // one a refused field
  CHANGEVIEW();
  ASSERT_EQ(msg.shown.size(), 4u);
  EXPECT_EQ(msg.shown[0].text, "Pixels per Mile must be coded as a real number.  Please update this value and try again.");
  // rfind from position 0 tests for a prefix only.
  EXPECT_EQ(msg.shown[1].text.rfind("Pixels per Mile must be a real number greater than 0.", 0), 0u);
  EXPECT_EQ(msg.shown[2].text.rfind("Latitude must be a real number between -90. and +90.", 0), 0u);
  EXPECT_EQ(msg.shown[3].text, "Transit Stop Layer Scale must be coded as a real number.  Please update this value and try again.");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_FLOAT_EQ(STOPLAYERSCALE, 1000.0f);
  EXPECT_FALSE(PNRLAYERON);
  EXPECT_TRUE(STOPLAYERON);
  EXPECT_NEAR(STREETCENTER[1], 41.5f, 0.01);
  // 1004 / 250 is about 4.02 miles; a scale left at 100 would give 10.04.
  EXPECT_NEAR(VIEWMILES[0], 1004.0 / 250.0, 0.05);  // the next paint derives 250 pixels per mile
  EXPECT_EQ(IVIEWHISTORY, 1);  // the dialog records no history entry itself
}

// Each box is read whole: a number longer than the box's old reading width keeps its digits, and
// characters past that width still make the text no number.
TEST_F(ViewDialogTest, EveryBoxIsReadWhole) {
  history(1, 1);
  dialogs.script.push_back(DialogScript(IDD_VIEW)
                               .type(IDC_VIEW_STOP_SCALE, "12345678901").click(IDC_VIEW_OK));
  CHANGEVIEW();
  EXPECT_TRUE(msg.shown.empty());
  // Cut to ten characters, this would be 1234567890, about a tenth of the value.
  EXPECT_FLOAT_EQ(STOPLAYERSCALE, 12345678901.0f);

  // Both bad texts start with a good number, 41.5 and 1000000000, so a cut reading would accept
  // them. Cancel closes the dialog after the second refusal.
  dialogs.script.push_back(DialogScript(IDD_VIEW)
                               .type(IDC_VIEW_STOP_SCALE, "1000").type(IDC_VIEW_LAT, "41.50000000000 x")
                               .click(IDC_VIEW_OK)
                               .type(IDC_VIEW_LAT, "41.5").type(IDC_VIEW_PNR_SCALE, "1000000000x").click(IDC_VIEW_OK)
                               .click(IDC_VIEW_CANCEL));
  msg.answers.assign(2, MsgAnswer::OK);
  CHANGEVIEW();
  ASSERT_EQ(msg.shown.size(), 2u);
  EXPECT_EQ(msg.shown[0].text, "Latitude must be coded as a real number.  Please update this value and try again.");
  EXPECT_EQ(msg.shown[1].text, "Transit PNR Scale must be coded as a real number.  Please update this value and try again.");
}

}  // namespace
