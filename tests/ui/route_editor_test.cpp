// The route editor and its launchers: checks, add, edit, cancel, the Route selector afterwards.
#include <cstring>
#include <string>
#include <vector>

#include "resource.h"
#include "ui/editors/editors.h"
#include "ui/editor_fixture.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

// Each test queues a DialogScript and the message box answers first and presses the launcher
// afterwards, so the dialog finds its input already waiting. The assertions then read the global
// route tables, the fake bar and the boxes shown.
class RouteEditorTest : public vmtest::EditorTest {
 protected:
  // Add Route with the values typed and OK; when a message is expected the user answers its box
  // OK, the dialog stays open and the user cancels.
  void addRoute(const std::string& id, const std::string& agency, const std::string& type, bool accepted) {
    // The script is only a recording here. Nothing is typed until press() opens the dialog, so it
    // has to be queued before that call.
    DialogScript s(IDD_ROUTE);
    s.type(IDC_ROUTE_ID, id).type(IDC_ROUTE_SHORTNAME, "N").type(IDC_ROUTE_LONGNAME, "New line");
    s.type(IDC_ROUTE_AGENCY, agency).type(IDC_ROUTE_TYPE, type).click(IDC_ROUTE_OK);
    // A rejected OK leaves the dialog open, so the script needs a second click to close it and the
    // box needs an answer. An accepted OK closes the dialog by itself, and a Cancel would be left
    // over.
    if (!accepted) {
      s.click(IDC_ROUTE_CANCEL);
      msg.answers = {MsgAnswer::OK};
    }
    dialogs.script.push_back(s);
    press(IDC_ADDROUTE);
  }
};

// The trailing blank belongs to the expected text, because the boxes are compared as whole
// strings.
const std::string kBadType = "Route_type must be between 0 and 7. Returning to the route dialogue for correction. ";

// The rows that break several rules at once pin the order of the checks: "R1   " with XYZ and 9
// reports only the id, and RN with XYZ and 9 reports only the agency. Blanks after an id don't
// make it new, while "  R1" with blanks in front is accepted as a different id.
TEST_F(RouteEditorTest, AddChecksInOrderAndStoresWhatPasses) {
  struct Case {
    std::string id, agency, type;
    std::string message;  // "" = stored
    // Read only for rows with an empty message; rejected rows leave it at 0.
    int storedType = 0;
  } cases[] = {
      {"", "BMT", "3", "Route_id cannot be left blank. Please try again with an non-blank, unused route_id"},
      {"   ", "BMT", "3", "Route_id cannot be left blank. Please try again with an non-blank, unused route_id"},
      {"R1", "BMT", "3", "Route_id: R1 already exists. Please try again with an unused route_id"},
      {"R1   ", "XYZ", "9", "Route_id: R1 already exists. Please try again with an unused route_id"},
      {"RN", "XYZ", "9",
       "Agency_id: XYZ does not exist in the agency file. Please try again with an available agency_id"},
      {"RN", "BMT--", "8", kBadType},  // the text is cut at its first "--"
      {"RN", "BMT", "-1", kBadType},
      {"RN", "BMT", "abc", kBadType},
      {"RN", "BMT", "700", kBadType},
      {"r1", "BMT", "0", "", 0},  // another letter case is another id
      {"  R1", "BMT--Brindlemoor Transit", "7", "", 7},
      {"RN", "BMT  ", "", kBadType},  // an empty type is no type (not 0, a tram)
  };
  // The rows share one set of tables, so an accepted route stays for the rows after it. RN can be
  // used repeatedly because each row that has it is rejected.
  for (const Case& c : cases) {
    // Both snapshots are taken anew for each row, since earlier accepted rows have already changed
    // the count and the working copy.
    RECNO before = NROUTES;
    std::string routesBin = bin("routes");
    addRoute(c.id, c.agency, c.type, c.message.empty());
    std::vector<std::string> shown = boxes();
    if (!c.message.empty()) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.id;
      EXPECT_EQ(NROUTES, before) << c.id;
      EXPECT_EQ(bin("routes"), routesBin) << "cancel rewrote the working copy: " << c.id;
      continue;
    }
    EXPECT_TRUE(shown.empty()) << c.id;
    // An assertion that stops the test, because the next line reads the record at NROUTES as the
    // new one. Records count from 1, so the last one sits at index NROUTES itself.
    ASSERT_EQ(NROUTES, before + 1) << c.id;
    const RouteRec& r = ROUTES[NROUTES];
    // Only as many characters as were typed are compared, so whatever follows the id in the raw
    // field doesn't matter.
    EXPECT_EQ(std::string(r.route_id.raw().substr(0, c.id.size())), c.id);  // leading blanks kept
    EXPECT_EQ(r.agency_id.view(), "BMT");
    EXPECT_EQ(r.route_type, c.storedType);
    EXPECT_EQ(r.route_long_name.view(), "New line");
    EXPECT_EQ(UNSAVEDEDITS, 1);
    EXPECT_NE(bin("routes"), routesBin);
    // Cleared so that the next accepted row must raise it to 1 again.
    UNSAVEDEDITS = 0;
  }
}

// The first add fills the field with 100 characters. The second types 103, which become the same
// 100 once cut, so it must count as a duplicate.
TEST_F(RouteEditorTest, AnIdLongerThanItsFieldIsCheckedAsItWillBeStored) {
  std::string a100(100, 'A');
  addRoute(a100, "BMT", "3", true);
  ASSERT_EQ(ROUTES[NROUTES].route_id.view(), a100);
  RECNO n = NROUTES;
  addRoute(a100 + "XYZ", "BMT", "3", false);
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  // The message quotes the id as typed, all 103 characters, and is itself cut at 150. With the 10
  // characters of "Route_id: " in front, 37 remain for the rest, so the text ends at "again wit".
  EXPECT_EQ(shown[0], ("Route_id: " + a100 + "XYZ already exists. Please try again with an unused route_id").substr(0, 150));
  EXPECT_EQ(NROUTES, n);
}

TEST_F(RouteEditorTest, AddSelectsTheNewRouteWithEmptyLowerSelectors) {
  // Gives the selector an earlier choice, so the checks below show that the add replaced it.
  selectRoute("R1");
  addRoute("R50", "BMT", "3", true);
  RECNO r = NROUTES;
  EXPECT_EQ(SELROUTENO, r);
  // Position 0 would make the combo index below negative, so the test stops here in that case.
  ASSERT_GE(ROUTESELPOS, 1);
  EXPECT_EQ(ROUTESELLISTNO[ROUTESELPOS], r);
  // Selector positions count from 1 and combo items from 0: position 1 is item 0.
  EXPECT_EQ(bar.selected[IDC_ROUTECOMBO], ROUTESELPOS - 1);
  EXPECT_NE(bar.combos[IDC_ROUTECOMBO][static_cast<std::size_t>(ROUTESELPOS - 1)].find("R50 : N-New line"), std::string::npos);
  EXPECT_TRUE(bar.combos[IDC_TRIPGROUPCOMBO].empty());
  EXPECT_TRUE(bar.combos[IDC_TRIPCOMBO].empty());
  EXPECT_EQ(TGRPSELPOS, 0);
  EXPECT_EQ(TRIPSELPOS, 0);
  EXPECT_EQ(ROUTEBYID("R50"), r);  // indexed
  EXPECT_TRUE(mainwin.enabled);
}

TEST_F(RouteEditorTest, EditShowsTheRouteAndStoresAllButItsId) {
  selectRoute("R2");
  RECNO r = ROUTEBYID("R2");
  // Set to 0 beforehand so that the check after the edit shows what clearing the description did,
  // whatever the fixture had loaded.
  HAS_ROUTE_DESC = 0;
  dialogs.script.push_back(DialogScript(IDD_ROUTE)
                               .type(IDC_ROUTE_SHORTNAME, "2X")
                               .type(IDC_ROUTE_DESC, "")
                               .type(IDC_ROUTE_COLOR, "00FF00")
                               .click(IDC_ROUTE_OK));
  std::string routesBin = bin("routes");
  press(IDC_EDITROUTE);
  const auto& shown = lastRun().shown;
  EXPECT_FALSE(shown.at(IDC_ROUTE_ID).enabled);
  EXPECT_EQ(shown.at(IDC_ROUTE_ID).text, "R2");
  EXPECT_EQ(shown.at(IDC_ROUTE_LONGNAME).text, "Westfield - Eastbank, via Market St");
  EXPECT_EQ(shown.at(IDC_ROUTE_TYPE).text, "3");
  EXPECT_EQ(shown.at(IDC_ROUTE_AGENCY).text, "BMT--Brindlemoor Transit");
  EXPECT_EQ(shown.at(IDC_ROUTE_AGENCY).items, std::vector<std::string>{"BMT--Brindlemoor Transit"});
  EXPECT_EQ(ROUTES[r].route_short_name.view(), "2X");
  EXPECT_EQ(ROUTES[r].route_color.view(), "00FF00");
  EXPECT_TRUE(ROUTES[r].route_desc.blank());
  EXPECT_EQ(HAS_ROUTE_DESC, 0);  // a cleared field raises no flag
  EXPECT_EQ(UNSAVEDEDITS, 1);
  EXPECT_NE(bin("routes"), routesBin);
  EXPECT_EQ(SELROUTENO, r);  // an edit keeps the selection
}

TEST_F(RouteEditorTest, AnExtendedRouteTypeSurvivesAnEditButCannotBeTyped) {
  selectRoute("RX");
  RECNO r = ROUTEBYID("RX");
  dialogs.script.push_back(DialogScript(IDD_ROUTE).click(IDC_ROUTE_OK));
  press(IDC_EDITROUTE);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(ROUTES[r].route_type, 700);
  EXPECT_EQ(UNSAVEDEDITS, 1);  // OK without a change is still an accepted edit
  // Both attempts run in one dialog: 701 is rejected and its box answered, then 2 replaces it and
  // the second OK closes the dialog, so no Cancel is needed. A stored 700 doesn't open the way for
  // another extended value.
  dialogs.script.push_back(
      DialogScript(IDD_ROUTE).type(IDC_ROUTE_TYPE, "701").click(IDC_ROUTE_OK).type(IDC_ROUTE_TYPE, "2").click(IDC_ROUTE_OK));
  msg.answers = {MsgAnswer::OK};
  press(IDC_EDITROUTE);
  EXPECT_EQ(boxes(), std::vector<std::string>{kBadType});
  EXPECT_EQ(ROUTES[r].route_type, 2);
}

// The rows sit on the edges of the rule: 7 is the top of the normal range, 8 and 9 fall in the
// gap, and 10 is the lowest extended value tested that passes unchanged.
TEST_F(RouteEditorTest, OnlyAnExtendedStoredTypePassesAnUnchangedEdit) {
  selectRoute("RX");
  const RECNO r = ROUTEBYID("RX");
  struct Case {
    std::int16_t stored;
    bool kept;  // false: the unchanged OK is rejected with the route_type message
  } cases[] = {{7, true}, {8, false}, {9, false}, {10, true}, {700, true}};
  for (const Case& c : cases) {
    // Written straight into the record, because the editor would refuse to store 8 or 9.
    ROUTES[r].route_type = c.stored;
    DialogScript s(IDD_ROUTE);
    s.click(IDC_ROUTE_OK);
    if (!c.kept) {
      s.click(IDC_ROUTE_CANCEL);
      msg.answers = {MsgAnswer::OK};
    }
    dialogs.script.push_back(s);
    press(IDC_EDITROUTE);
    EXPECT_EQ(boxes(), c.kept ? std::vector<std::string>{} : std::vector<std::string>{kBadType}) << c.stored;
    // Holds on both paths: an accepted OK stores the same value back, and a rejected one ends in
    // Cancel.
    EXPECT_EQ(ROUTES[r].route_type, c.stored);
  }
}

TEST_F(RouteEditorTest, EveryLiveAgencyCanBeChosenFromTheList) {
  std::string longId(60, 'L');
  NAGENCY = 3;
  AGENCYID[2] = longId;
  AGENCYNAME[2] = "Long Line";
  AGENCYID[3] = "A--B";
  AGENCYNAME[3] = "Dashes";
  // With agency 1 deleted, list items 0 and 1 stand for agencies 2 and 3, so an item's index is
  // not its agency number.
  AGENCY_DELETED[1] = 1;
  for (int k : {0, 1}) {
    DialogScript s(IDD_ROUTE);
    // The ids RL0 and RL1 differ because the first route is still there on the second pass. No
    // type is entered, so the add relies on the one the dialog opens with.
    s.type(IDC_ROUTE_ID, "RL" + std::to_string(k)).select(IDC_ROUTE_AGENCY, k).click(IDC_ROUTE_OK);
    dialogs.script.push_back(s);
    press(IDC_ADDROUTE);
    EXPECT_EQ(lastRun().shown.at(IDC_ROUTE_AGENCY).items.size(), 2u);  // the deleted agency is not offered
    EXPECT_TRUE(boxes().empty());
    // An agency picked from the list keeps its whole id, even one of 60 characters or one with
    // "--" inside.
    EXPECT_EQ(ROUTES[NROUTES].agency_id.str(), k == 0 ? longId : "A--B");
  }
  // Typed by hand, an id holding "--" is cut there and matches nothing.
  dialogs.script.push_back(DialogScript(IDD_ROUTE).type(IDC_ROUTE_ID, "RL9").type(IDC_ROUTE_AGENCY, "A--B").click(IDC_ROUTE_OK).click(IDC_ROUTE_CANCEL));
  msg.answers = {MsgAnswer::OK};
  press(IDC_ADDROUTE);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Agency_id: A does not exist in the agency file. Please try again with an available agency_id"});
}

TEST_F(RouteEditorTest, LaunchersRefuseWithoutSelectionOrRoom) {
  // No dialog is scripted, because the launcher must refuse before opening one.
  msg.answers = {MsgAnswer::OK};
  press(IDC_EDITROUTE);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Select a route in the drop down list prior to clicking the Edit Route Button."});
  // boxes() has already taken the shown messages, so anything still counted here would be an extra
  // box.
  EXPECT_EQ(msg.shown.size(), 0u);
  // The count is set directly to leave room for one more route. The launcher then opens the dialog
  // with IROUTE at 2000, the last number allowed, and one more route makes it refuse.
  NROUTES = 1999;
  dialogs.script.push_back(DialogScript(IDD_ROUTE).click(IDC_ROUTE_CANCEL));
  press(IDC_ADDROUTE);
  EXPECT_EQ(IROUTE, 2000);
  NROUTES = 2000;
  msg.answers = {MsgAnswer::OK};
  press(IDC_ADDROUTE);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Number of routes already at program limit of   2000 New route cannot be added."});
  EXPECT_EQ(msg.shown.size(), 0u);
}

TEST_F(RouteEditorTest, CancelAfterRejectionsChangesNothing) {
  selectRoute("R1");
  RECNO r = ROUTEBYID("R1");
  RouteRec before = ROUTES[r];
  std::string routesBin = bin("routes");
  // The type is still 9 at the second OK, yet the agency message appears, since the agency is
  // checked before the type. Two rejections need two queued answers.
  dialogs.script.push_back(DialogScript(IDD_ROUTE)
                               .type(IDC_ROUTE_LONGNAME, "Changed")
                               .type(IDC_ROUTE_TYPE, "9")
                               .click(IDC_ROUTE_OK)
                               .type(IDC_ROUTE_AGENCY, "NOPE")
                               .click(IDC_ROUTE_OK)
                               .click(IDC_ROUTE_CANCEL));
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
  press(IDC_EDITROUTE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         kBadType, "Agency_id: NOPE does not exist in the agency file. Please try again with an available agency_id"}));
  EXPECT_EQ(lastRun().left.at(IDC_ROUTE_LONGNAME).text, "Changed");  // the typed values stayed
  // Comparing the bytes of the whole record also catches a change in a field this test doesn't
  // name.
  EXPECT_EQ(std::memcmp(&ROUTES[r], &before, sizeof before), 0);
  EXPECT_EQ(UNSAVEDEDITS, 0);
  EXPECT_EQ(bin("routes"), routesBin);
  EXPECT_TRUE(mainwin.enabled);
}

}  // namespace
