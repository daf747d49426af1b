// The agency editor, its Add button and its pick list.
#include <string>
#include <vector>

#include "resource.h"
#include "ui/editors/picklists.h"
#include "ui/editor_fixture.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

class AgencyEditorTest : public vmtest::EditorTest {
 protected:
  void addAgency(const std::string& id, bool accepted) {
    DialogScript s(IDD_AGENCY);
    s.type(IDC_AGENCY_ID, id).type(IDC_AGENCY_NAME, "Other Line").click(IDC_AGENCY_OK);
    if (!accepted) {  // the refusal's box answered OK, then Cancel
      s.click(IDC_AGENCY_CANCEL);
      msg.answers = {MsgAnswer::OK};
    }
    dialogs.script.push_back(s);
    press(IDC_ADDAGENCY);
  }
};

const std::string kDuplicate =
    "This agency_id duplicates another agency_id in the agency file.  Please select another agency_id";

TEST_F(AgencyEditorTest, AddRefusesAnIdThatAnyOtherAgencyHolds) {
  AGENCY_DELETED[1] = 1;  // a deleted agency keeps its id
  std::string a100(100, 'A');
  struct Case {
    std::string id;
    bool accepted;
  } cases[] = {
      {"BMT", false}, {"BMT  ", false}, {"bmt", true},  {"", true},
      {"", false},  // a second blank id
      {a100, true},   {a100 + "B", false},  // compared as stored, cut to 100 characters
  };
  for (const Case& c : cases) {
    std::int16_t before = NAGENCY;
    std::string agencyBin = bin("agency");
    addAgency(c.id, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(boxes(), std::vector<std::string>{kDuplicate}) << c.id;
      EXPECT_EQ(msg.shown.size(), 0u);
      EXPECT_EQ(NAGENCY, before) << c.id;
      EXPECT_EQ(bin("agency"), agencyBin);
      continue;
    }
    EXPECT_TRUE(boxes().empty()) << c.id;
    ASSERT_EQ(NAGENCY, before + 1) << c.id;
    EXPECT_EQ(AGENCYID[NAGENCY].view(), std::string_view(c.id).substr(0, 100));
    EXPECT_EQ(AGENCYNAME[NAGENCY].view(), "Other Line");
    EXPECT_EQ(AGENCY_DELETED[NAGENCY], 0);
    EXPECT_NE(bin("agency"), agencyBin);
  }
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

TEST_F(AgencyEditorTest, AddShowsAnEmptyAgencyAndCanStoreItDeleted) {
  NAGENCY = 1;
  AGENCYID[2] = "LEFTOVER";  // a record beyond the count is prepared afresh
  dialogs.script.push_back(DialogScript(IDD_AGENCY).type(IDC_AGENCY_ID, "NEW").check(IDC_AGENCY_DELETE, true).click(IDC_AGENCY_OK));
  press(IDC_ADDAGENCY);
  EXPECT_EQ(lastRun().shown.at(IDC_AGENCY_ID).text, "");
  EXPECT_TRUE(lastRun().shown.at(IDC_AGENCY_ID).enabled);
  EXPECT_TRUE(lastRun().shown.at(IDC_AGENCY_DELETE).enabled);
  EXPECT_EQ(AGENCY_DELETED[2], 1);
  EXPECT_EQ(NAGENCY, 2);
}

TEST_F(AgencyEditorTest, EditThroughThePickListStoresThePhone) {
  dialogs.script.push_back(DialogScript(IDD_AGENCYPICK).select(IDC_AGENCYPICK_LIST, 0).click(IDC_AGENCYPICK_SELECT));
  dialogs.script.push_back(DialogScript(IDD_AGENCY).type(IDC_AGENCY_PHONE, "555-0199").click(IDC_AGENCY_OK));
  std::string agencyBin = bin("agency");
  press(IDC_EDITAGENCY);
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_AGENCYPICK_LIST).items,
            std::vector<std::string>{"000001: Agency: BMT-Brindlemoor Transit"});
  const auto& shown = lastRun().shown;
  EXPECT_EQ(shown.at(IDC_AGENCY_ID).text, "BMT");
  EXPECT_FALSE(shown.at(IDC_AGENCY_ID).enabled);
  EXPECT_EQ(shown.at(IDC_AGENCY_TIMEZONE).text, "America/Los_Angeles");
  EXPECT_EQ(shown.at(IDC_AGENCY_PHONE).text, "555-0142");
  EXPECT_FALSE(shown.at(IDC_AGENCY_DELETE).enabled);  // routes name it
  EXPECT_EQ(AGENCYPHONE[1].view(), "555-0199");
  EXPECT_EQ(AGENCYID[1].view(), "BMT");
  EXPECT_EQ(NAGENCY, 1);
  EXPECT_EQ(UNSAVEDEDITS, 1);
  EXPECT_NE(bin("agency"), agencyBin);
}

TEST_F(AgencyEditorTest, TwoAgenciesSharingAnIdCanBothBeEdited) {
  NAGENCY = 2;
  AGENCYID[2] = "BMT";
  AGENCYNAME[2] = "Copy";
  AGENCY_DELETED[2] = 1;
  dialogs.script.push_back(DialogScript(IDD_AGENCYPICK).select(IDC_AGENCYPICK_LIST, 1).click(IDC_AGENCYPICK_SELECT));
  dialogs.script.push_back(DialogScript(IDD_AGENCY).type(IDC_AGENCY_NAME, "Copy 2").click(IDC_AGENCY_OK));
  press(IDC_EDITAGENCY);
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_AGENCYPICK_LIST).items[1], "000002: Agency: BMT-Copy<marked for deletion>");
  EXPECT_TRUE(boxes().empty());  // no duplicate refusal of an id that cannot change
  EXPECT_EQ(AGENCYNAME[2].view(), "Copy 2");
  EXPECT_FALSE(lastRun().shown.at(IDC_AGENCY_DELETE).enabled);  // routes name BMT
  EXPECT_EQ(AGENCY_DELETED[2], 1);
}

TEST_F(AgencyEditorTest, PickListCancelledOrEmptyAndTableFull) {
  dialogs.script.push_back(DialogScript(IDD_AGENCYPICK).select(IDC_AGENCYPICK_LIST, 0).click(IDC_AGENCYPICK_CANCEL));
  press(IDC_EDITAGENCY);
  dialogs.script.push_back(DialogScript(IDD_AGENCYPICK).click(IDC_AGENCYPICK_SELECT));  // nothing highlighted
  press(IDC_EDITAGENCY);
  EXPECT_EQ(IAGENCY, 0);
  EXPECT_EQ(UNSAVEDEDITS, 0);
  NAGENCY = 0;
  msg.answers = {MsgAnswer::OK};
  press(IDC_EDITAGENCY);
  EXPECT_EQ(boxes(), std::vector<std::string>{"No existing agency records "});
  NAGENCY = 200;
  msg.answers = {MsgAnswer::OK};
  press(IDC_ADDAGENCY);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Number of agency records already at program limits. Contact Kelvane for assistance. "});
  EXPECT_EQ(IAGENCY, 0);
}

}  // namespace
