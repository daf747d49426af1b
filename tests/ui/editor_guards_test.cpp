// The record editors across the board: the caption and icon of their rejection boxes and
// questions, the optional columns that stored values add to the saved files, and the frequency
// pick list's filter by the chosen trip.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "resource.h"
#include "ui/editors/picklists.h"
#include "ui/editor_fixture.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

class EditorGuardsTest : public vmtest::EditorTest {};

const std::string kBlankService = "Service_id cannot be left blank. Please try again with a non-blank service_id";

TEST_F(EditorGuardsTest, RejectionsAndQuestionsCarryTheirCaptionAndIcon) {
  struct Box {
    MsgAnswer answer;
    std::string text;  // "": not checked here (the editor's own tests check it)
    std::string caption;
    MsgIcon icon;
  };
  struct Case {
    const char* name;
    std::function<void(EditorGuardsTest&)> select;  // the selection before the button
    std::vector<DialogScript> dialogs;
    int button;
    std::vector<Box> boxes;
  };
  const MsgIcon stop = MsgIcon::Error, exclamation = MsgIcon::Warning;
  // The position of SAT, a service that does not run today, in the trip dialog's service list.
  ASSERT_TRUE(SELECTROUTE(ROUTEBYID("R2")));
  dialogs.script.push_back(DialogScript(IDD_TRIP).click(IDC_TRIP_CANCEL));
  press(IDC_ADDTRIP);
  const auto& services = lastRun().shown.at(IDC_TRIP_SERVICE).items;
  const int sat = static_cast<int>(std::find(services.begin(), services.end(), "SAT") - services.begin());
  ASSERT_LT(sat, static_cast<int>(services.size()));
  auto none = [](EditorGuardsTest&) {};
  auto trip = [](const char* id) { return [id](EditorGuardsTest&) { vmtest::SELECTTRIPBYID(id); }; };
  auto route = [](const char* id) {
    return [id](EditorGuardsTest&) { ASSERT_TRUE(SELECTROUTE(ROUTEBYID(id))); LOADTGRPOPTIONS(); };
  };
  auto nothing = [](EditorGuardsTest&) { ROUTESELPOS = TGRPSELPOS = TRIPSELPOS = 0; };
  const Case cases[] = {
      {"edit route without a route", nothing, {}, IDC_EDITROUTE,
       {{MsgAnswer::OK, "Select a route in the drop down list prior to clicking the Edit Route Button.", "Error", stop}}},
      {"edit trip without a trip", nothing, {}, IDC_EDITTRIP,
       {{MsgAnswer::OK, "Select a trip in the drop down list prior to clicking the Edit Trip Button.", "Error", stop}}},
      {"route", none, {DialogScript(IDD_ROUTE).click(IDC_ROUTE_OK).click(IDC_ROUTE_CANCEL)}, IDC_ADDROUTE,
       {{MsgAnswer::OK, "Route_id cannot be left blank. Please try again with an non-blank, unused route_id", "Error", stop}}},
      {"agency", none,
       {DialogScript(IDD_AGENCY).type(IDC_AGENCY_ID, "BMT").click(IDC_AGENCY_OK).click(IDC_AGENCY_CANCEL)}, IDC_ADDAGENCY,
       {{MsgAnswer::OK, "This agency_id duplicates another agency_id in the agency file.  Please select another agency_id",
         "Information", exclamation}}},
      {"calendar", none, {DialogScript(IDD_CALENDAR).click(IDC_CAL_OK).click(IDC_CAL_CANCEL)}, IDC_ADDCALENDAR,
       {{MsgAnswer::OK, kBlankService, "Information", exclamation}}},
      {"calendar date", none, {DialogScript(IDD_CALENDARDATE).click(IDC_CALDATE_OK).click(IDC_CALDATE_CANCEL)},
       IDC_ADDCALENDARDATE, {{MsgAnswer::OK, kBlankService, "Information", exclamation}}},
      {"frequency", trip("R10-WKDY-LOOP"),
       {DialogScript(IDD_FREQPICK).select(IDC_FREQPICK_LIST, 0).click(IDC_FREQPICK_SELECT),
        DialogScript(IDD_FREQ).type(IDC_FREQ_HEADWAY, "x").click(IDC_FREQ_OK).click(IDC_FREQ_CANCEL)},
       IDC_EDITFREQ,
       {{MsgAnswer::OK, "Bad Headway Seconds.  Value must be >=0 and <=86400. ", "Error", stop},
        {MsgAnswer::OK, "Errors found in edited frequency record. Correct errors and try again. ", "Error", stop}}},
      {"trip id", route("R1"), {DialogScript(IDD_TRIP).click(IDC_TRIP_OK).click(IDC_TRIP_CANCEL)}, IDC_ADDTRIP,
       {{MsgAnswer::OK, "Trip_id cannot be left blank. Please try again with an non-blank, unused trip_id", "Error", stop}}},
      {"trip start time", route("R1"),
       {DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "N7").type(IDC_TRIP_START_HOUR, "37").click(IDC_TRIP_OK).click(IDC_TRIP_CANCEL)},
       IDC_ADDTRIP,
       {{MsgAnswer::OK, "Improperly entered new start time.  Returning to the trip dialogue for correction.", "Warning",
         exclamation}}},
      {"trip service question", route("R2"),
       {DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "N8").select(IDC_TRIP_SERVICE, sat).click(IDC_TRIP_OK).click(IDC_TRIP_CANCEL)},
       IDC_ADDTRIP,
       {{MsgAnswer::No,
         "Service id specified for this trip does not run on the operating day.  Is this OK? Click Yes to Accept or "
         "No to change the service id",
         "Warning", exclamation}}},
      {"trip copy question", trip("R1-WKDY-0610-N"),
       {DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "N9").select(IDC_TRIP_SOURCE, 1).type(IDC_TRIP_START_HOUR, "6")
            .type(IDC_TRIP_START_MIN, "20").click(IDC_TRIP_OK)},
       IDC_ADDTRIP, {{MsgAnswer::No, "", "Question", exclamation}}},
      {"trip shift question", trip("R2-WKDY-0630-E"),
       {DialogScript(IDD_TRIP).type(IDC_TRIP_START_HOUR, "7").click(IDC_TRIP_OK)}, IDC_EDITTRIP,
       {{MsgAnswer::No, "", "Question", exclamation}}},
      // Last: a feed without services (the list is emptied here) cannot take a trip.
      {"trip without services", [](EditorGuardsTest&) { ASSERT_TRUE(SELECTROUTE(ROUTEBYID("R1"))); NSERVICE = 0; },
       {DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "N10").click(IDC_TRIP_OK).click(IDC_TRIP_CANCEL)}, IDC_ADDTRIP,
       {{MsgAnswer::OK, "", "Warning", exclamation}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.select(*this);
    for (const DialogScript& d : c.dialogs) dialogs.script.push_back(d);
    for (const Box& b : c.boxes) msg.expect(b.answer, b.text, b.caption, b.icon);
    press(c.button);
    ASSERT_EQ(msg.shown.size(), c.boxes.size());
    for (std::size_t k = 0; k < c.boxes.size(); ++k)  // the questions, answered No here, ask Yes or No
      EXPECT_EQ(msg.shown[k].buttons == MsgButtons::YesNo, c.boxes[k].answer == MsgAnswer::No) << k;
    msg.shown.clear();
    dialogs.verifyDone();
  }
}

// An optional column that the loaded file lacked is saved while some record holds a value for it,
// and only then: an editor leaves the column flags (and so the working copy's header) as loaded,
// a value typed and cleared again before the save adds no column, and a new trip in a feed
// without direction_id is offered no direction.
TEST_F(EditorGuardsTest, AnOptionalColumnIsSavedWhileARecordHoldsAValue) {
  auto header = [this](const std::string& file) {
    SAVEMODE = 1;
    UNSAVEDEDITS = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    EXPECT_EQ(UNSAVEDEDITS, 0);
    EXPECT_EQ(boxes().size(), 2u);  // the two questions
    std::string text = dir.read(file);
    return text.substr(0, text.find('\r'));
  };
  auto editShortName = [this](const std::string& typed) {
    vmtest::SELECTTRIPBYID("R2-WKDY-0630-E");
    dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_SHORT_NAME, typed).click(IDC_TRIP_OK));
    press(IDC_EDITTRIP);
  };
  // The sample's trips file has no trip_short_name column.
  ASSERT_EQ(HAS_TRIP_SHORT_NAME, 0);
  editShortName("X9");
  EXPECT_EQ(HAS_TRIP_SHORT_NAME, 0);
  EXPECT_EQ(bin("trips").at(BUILD32 ? 7 : 11), 0);  // the working copy's HAS_TRIP_SHORT_NAME
  editShortName("");
  EXPECT_EQ(header("trips.txt").find("trip_short_name"), std::string::npos);
  editShortName("X9");
  EXPECT_NE(header("trips.txt").find("trip_short_name"), std::string::npos);

  // A feed without direction_id: a new trip left as offered adds no column.
  HAS_DIRECTION_ID = 0;
  for (RECNO t = 1; t <= NTRIPS; ++t) TRIPS[t].direction_id = -1;
  ASSERT_TRUE(SELECTROUTE(ROUTEBYID("R1")));
  LOADTGRPOPTIONS();
  dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "NEW1").click(IDC_TRIP_OK));
  press(IDC_ADDTRIP);
  EXPECT_EQ(lastRun().shown.at(IDC_TRIP_DIRECTION_ID).text, "");
  ASSERT_EQ(TRIPS[NTRIPS].trip_id.view(), "NEW1");
  EXPECT_EQ(TRIPS[NTRIPS].direction_id, -1);
  EXPECT_EQ(header("trips.txt").find("direction_id"), std::string::npos);
  for (const std::string& b : boxes()) ADD_FAILURE() << b;
}

// The route colour and the trip headsign, after an add and an edit with and without a value, in a
// feed where no record holds one and the loaded file had no such column.
TEST_F(EditorGuardsTest, AnAddOrEditWithAValueSavesItsColumn) {
  struct Case {
    const char* name;
    bool edit;  // false: a new record
    std::string typed;
  } cases[] = {{"add with", false, "CC0000"}, {"add without", false, ""},
               {"edit with", true, "00CC00"}, {"edit without", true, ""}};
  auto header = [this](const std::string& file) {
    SAVEMODE = 1;
    UNSAVEDEDITS = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    std::string text = dir.read(file);
    return text.substr(0, text.find('\r'));
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool column = !c.typed.empty();
    // The route colour.
    for (RECNO r = 1; r <= NROUTES; ++r) ROUTES[r].route_color = "";
    HAS_ROUTE_COLOR = 0;
    DialogScript r(IDD_ROUTE);
    if (c.edit)
      ASSERT_TRUE(SELECTROUTE(ROUTEBYID("R2")));
    else
      r.type(IDC_ROUTE_ID, "NR" + std::to_string(++n)).type(IDC_ROUTE_AGENCY, "BMT");
    dialogs.script.push_back(r.type(IDC_ROUTE_COLOR, c.typed).click(IDC_ROUTE_OK));
    press(c.edit ? IDC_EDITROUTE : IDC_ADDROUTE);
    EXPECT_EQ(header("routes.txt").find(",route_color") != std::string::npos, column);
    // The trip headsign.
    for (RECNO t = 1; t <= NTRIPS; ++t) TRIPS[t].trip_headsign = "";
    HAS_TRIP_HEADSIGN = 0;
    DialogScript t(IDD_TRIP);
    if (c.edit) {
      vmtest::SELECTTRIPBYID("R2-WKDY-0630-E");
    } else {
      ASSERT_TRUE(SELECTROUTE(ROUTEBYID("R1")));
      LOADTGRPOPTIONS();
      t.type(IDC_TRIP_ID, "NT" + std::to_string(++n));
    }
    dialogs.script.push_back(t.type(IDC_TRIP_HEADSIGN, c.typed).click(IDC_TRIP_OK));
    press(c.edit ? IDC_EDITTRIP : IDC_ADDTRIP);
    EXPECT_EQ(header("trips.txt").find("trip_headsign") != std::string::npos, column);
    EXPECT_EQ(boxes().size(), 4u);  // the two questions of each save
  }
}

TEST_F(EditorGuardsTest, TheFrequencyListKeepsToTheChosenTrip) {
  // Two trips of one trip group.
  RECNO chosen = 0, sibling = 0;
  for (RECNO a = 1; a <= NTRIPS && sibling == 0; ++a)
    for (RECNO b = a + 1; b <= NTRIPS && sibling == 0; ++b)
      if (TRIPS[a].TRIP_GROUP > 0 && TRIPS[a].TRIP_GROUP == TRIPS[b].TRIP_GROUP) chosen = a, sibling = b;
  ASSERT_GE(sibling, 1);
  vmtest::SELECTTRIPBYID(TRIPS[chosen].trip_id.str());
  FREQ[1].FREQ_TRIPNO = chosen;
  FREQ[2].FREQ_TRIPNO = sibling;
  BUILDFREQPICKLIST();
  EXPECT_EQ(FREQPICKLIST.recnos, (std::vector<RECNO>{1}));
  TRIPSELPOS = 0;  // the trip group alone: both
  BUILDFREQPICKLIST();
  EXPECT_EQ(FREQPICKLIST.recnos, (std::vector<RECNO>{1, 2}));
}

}  // namespace
