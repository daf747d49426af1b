// The trip editor, Add Trip and Edit Trip: checks, the shift of an edited trip and the copy of a
// source trip's stop times, and the selectors afterwards.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "feed/fields.h"
#include "feed/sidevalues.h"
#include "index/stoptimes.h"
#include "save/sidefile.h"
#include "save/workingcopy.h"
#include "resource.h"
#include "ui/editor_fixture.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

class TripEditorTest : public vmtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_EQ(SERVICE[SERVICEBYID("WKDY")].SERVICE_ACTIVE, 1);
    ASSERT_NE(SERVICE[SERVICEBYID("SAT")].SERVICE_ACTIVE, 1);
  }
  static DialogScript start(DialogScript s, const std::string& h, const std::string& m, const std::string& sec) {
    return s.type(IDC_TRIP_START_HOUR, h).type(IDC_TRIP_START_MIN, m).type(IDC_TRIP_START_SEC, sec);
  }
  // The times of trip t's stop times in working order: departure, arrival, timed.
  static std::vector<std::vector<float>> times(RECNO t) {
    std::vector<std::vector<float>> v;
    for (std::int64_t s = 1; FINDSTOPTM(t, s) >= 1; ++s) {
      const StopTmRec& st = STOPTM[FINDSTOPTM(t, s)];
      v.push_back({st.departure_time, st.arrival_time, static_cast<float>(st.STOPTM_TIMED)});
    }
    return v;
  }
  RECNO selectedTrip() { return SELECTEDTRIP(); }
  int serviceItem(const std::string& sid) {
    const auto& items = lastRun().shown.at(IDC_TRIP_SERVICE).items;
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k] == sid) return static_cast<int>(k);
    return -1;
  }
};

TEST_F(TripEditorTest, AddTripCopiesTheSelectedTripTenMinutesLaterAndSelectsIt) {
  selectTrip("R1-WKDY-0610-N");
  RECNO source = TRIPBYID("R1-WKDY-0610-N");
  RECNO ntrips = NTRIPS, nstoptm = NSTOPTM;
  std::size_t binBefore = bin("stop_times").size();
  DialogScript s(IDD_TRIP);
  s.type(IDC_TRIP_ID, "R1-WKDY-0620-N").type(IDC_TRIP_HEADSIGN, "Northgate").select(IDC_TRIP_SOURCE, 1);
  dialogs.script.push_back(start(s, "6", "20", "").click(IDC_TRIP_OK));
  msg.answers.push_back(MsgAnswer::Yes);  // copy the stop times
  press(IDC_ADDTRIP);
  const auto& shown = lastRun().shown;
  EXPECT_EQ(shown.at(IDC_TRIP_SOURCE).items.size(), 2u);
  EXPECT_EQ(shown.at(IDC_TRIP_SOURCE).items[0], "No trip selected");
  EXPECT_FALSE(shown.at(IDC_TRIP_ROUTE).enabled);
  EXPECT_TRUE(shown.at(IDC_TRIP_ID).enabled);
  EXPECT_EQ(shown.at(IDC_TRIP_SERVICE).selected, serviceItem("WKDY"));  // the first active service
  EXPECT_EQ(boxes(), std::vector<std::string>{"Stop times from R1-WKDY-0610-N will be added to this trip with a time "
                                              "offset of    10.00 minutes.  Click Yes to Confirm or No to not copy stop times."});
  ASSERT_EQ(NTRIPS, ntrips + 1);
  RECNO t = NTRIPS;
  EXPECT_EQ(TRIPBYID("R1-WKDY-0620-N"), t);
  EXPECT_EQ(TRIPS[t].TRIP_SERVICENO, SERVICEBYID("WKDY"));
  EXPECT_EQ(TRIPS[t].TRIP_ROUTENO, ROUTEBYID("R1"));
  EXPECT_EQ(NSTOPTM, nstoptm + 12);
  auto src = times(source), copy = times(t);
  ASSERT_EQ(copy.size(), src.size());
  for (std::size_t k = 0; k < src.size(); ++k) {
    EXPECT_FLOAT_EQ(copy[k][0], src[k][0] + 10.0f);
    EXPECT_FLOAT_EQ(copy[k][1], src[k][1] + 10.0f);
  }
  EXPECT_EQ(STOPTM[FINDSTOPTM(t, 1)].pickup_type, 0);
  EXPECT_EQ(STOPTM[FINDSTOPTM(t, 12)].pickup_type, 1);
  EXPECT_GT(bin("stop_times").size(), binBefore);  // the copies were appended to the working copy
  EXPECT_EQ(selectedTrip(), t);
  EXPECT_EQ(TRIPS[t].TRIP_GROUP, TRIPS[source].TRIP_GROUP);
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

TEST_F(TripEditorTest, CopyKeepsUntimedStopTimesAndNoLeavesTheTripWithoutStopTimes) {
  selectRoute("RX");
  RECNO source = TRIPBYID("RX-WKDY-0530-E");
  // Every listed trip of the route is offered when no trip is selected.
  selectTrip("RX-WKDY-0530-E");
  TRIPSELPOS = 0;
  int k = 0;
  for (std::int32_t j = 1; j <= NTRIPSEL; ++j)
    if (TRIPSELLISTNO[j] == source) k = j;
  ASSERT_GE(k, 1);
  std::size_t listed = static_cast<std::size_t>(NTRIPSEL) + 1;
  DialogScript s(IDD_TRIP);
  s.type(IDC_TRIP_ID, "RX-COPY").select(IDC_TRIP_SOURCE, k);
  dialogs.script.push_back(start(s, "05", "40", "00").click(IDC_TRIP_OK));
  msg.answers.push_back(MsgAnswer::Yes);  // copy the stop times
  press(IDC_ADDTRIP);
  EXPECT_EQ(lastRun().shown.at(IDC_TRIP_SOURCE).items.size(), listed);
  boxes();
  auto src = times(source), copy = times(NTRIPS);
  ASSERT_EQ(copy.size(), src.size());
  // Stop times without their own time stay so, and are completed from their timed neighbours.
  int untimed = 0;
  for (std::size_t j = 0; j < src.size(); ++j) {
    untimed += src[j][2] != 1;
    EXPECT_EQ(copy[j][2], src[j][2]) << j;
    EXPECT_FLOAT_EQ(copy[j][0], src[j][0] + 10.0f) << j;
  }
  EXPECT_GE(untimed, 1);

  // No to the copy: the trip is stored without stop times and the working copy is untouched.
  std::string before = bin("stop_times");
  RECNO nstoptm = NSTOPTM;
  msg.answers.push_back(MsgAnswer::No);
  dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "RX-EMPTY").select(IDC_TRIP_SOURCE, 1).click(IDC_TRIP_OK));
  press(IDC_ADDTRIP);
  EXPECT_NE(boxes()[0].find("offset of     0.00 minutes"), std::string::npos);
  EXPECT_EQ(TRIPBYID("RX-EMPTY"), NTRIPS);
  EXPECT_EQ(NSTOPTM, nstoptm);
  EXPECT_EQ(bin("stop_times"), before);
}

// A table file's rows as cells by column name, the header first.
std::vector<std::map<std::string, std::string>> rowsOf(const std::string& text) {
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    CsvLine csv(line);
    if (names.empty()) {
      for (int c = 1; c <= csv.count(); ++c) names.emplace_back(csv.text(c));
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < names.size(); ++c) row[names[c]] = csv.text(static_cast<int>(c) + 1);
    rows.push_back(row);
  }
  return rows;
}

TEST_F(TripEditorTest, ACopyCarriesItsStopTimesKeptValuesThroughASaveAndARestore) {
  // The feed's stop times get columns the tables do not hold, its trips one more column.
  std::string st = dir.read("stop_times.txt"), out;
  int row = 0;
  for (std::size_t at = 0; at < st.size();) {
    std::size_t end = st.find('\n', at);
    std::string line = st.substr(at, end - at);
    at = end == std::string::npos ? st.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    out += line + (row == 0 ? ",stop_headsign,timepoint,shape_dist_traveled,x_note"
                            : ",To Stop " + std::to_string(row) + "," + std::to_string(row % 2) + "," +
                                  std::to_string(row) + ".5,\"note, " + std::to_string(row) + "\"") + "\r\n";
    ++row;
  }
  dir.write("stop_times.txt", out);
  std::string trips = dir.read("trips.txt");
  std::size_t eol = trips.find('\n');
  trips.insert(eol - (trips[eol - 1] == '\r'), ",trip_note");
  for (std::size_t at = trips.find('\n', eol + 1); at != std::string::npos; at = trips.find('\n', at + 1)) {
    std::size_t cut = at - (trips[at - 1] == '\r');
    trips.insert(cut, ",own note");
    at += 9;
  }
  dir.write("trips.txt", trips);
  RESETALL();
  GTFSFILENAME = dir.path();
  READGTFS();
  ASSERT_EQ(NERRMESS, 0);
  SAVEGTFSBINARY(99, 0);  // as the first paint does
  LOADROUTEOPTIONS();
  msg.shown.clear();

  selectTrip("R1-WKDY-0610-N");
  DialogScript s(IDD_TRIP);
  s.type(IDC_TRIP_ID, "R1-WKDY-0620-N").select(IDC_TRIP_SOURCE, 1);
  dialogs.script.push_back(start(s, "6", "20", "").click(IDC_TRIP_OK));
  msg.answers.push_back(MsgAnswer::Yes);  // copy the stop times
  press(IDC_ADDTRIP);
  ASSERT_EQ(TRIPBYID("R1-WKDY-0620-N"), NTRIPS);

  const char* const files[] = {"agency", "calendar", "calendar_dates", "routes", "trips",
                               "frequencies", "transfers", "pnr", "stops", "stop_times"};
  auto save = [&] {
    SAVEMODE = 1;
    msg.answers.insert(msg.answers.end(), 2, MsgAnswer::Yes);  // save here, back up first
    SAVEGTFS();
    EXPECT_EQ(UNSAVEDEDITS, 0);
    std::map<std::string, std::string> saved;
    for (auto* f : files) saved[f] = dir.read(std::string(f) + ".txt");
    return saved;
  };
  auto first = save();
  // The copy's stop times carry the source's kept values; the new trip's own column stays empty.
  std::vector<std::map<std::string, std::string>> source, copy;
  for (auto& r : rowsOf(first["stop_times"])) {
    if (r["trip_id"] == "R1-WKDY-0610-N") source.push_back(r);
    if (r["trip_id"] == "R1-WKDY-0620-N") copy.push_back(r);
  }
  ASSERT_EQ(source.size(), 12u);
  ASSERT_EQ(copy.size(), source.size());
  for (std::size_t k = 0; k < source.size(); ++k)
    for (const char* c : {"stop_id", "stop_sequence", "stop_headsign", "timepoint", "shape_dist_traveled", "x_note"})
      EXPECT_EQ(copy[k][c], source[k][c]) << k << " " << c;
  EXPECT_EQ(copy[0]["stop_headsign"], "To Stop 1");
  EXPECT_EQ(copy[0]["x_note"], "note, 1");
  for (auto& r : rowsOf(first["trips"]))
    EXPECT_EQ(r["trip_note"], r["trip_id"] == "R1-WKDY-0620-N" ? "" : "own note") << r["trip_id"];

  // The run ends abruptly after the copy; the next one restores the working copy and saves the
  // same files.
  RESETALL();
  GTFSFILENAME = dir.path();
  msg.answers = {MsgAnswer::Yes};
  READGTFS();
  ASSERT_EQ(NERRMESS, 0);
  ASSERT_EQ(TRIPBYID("R1-WKDY-0620-N"), NTRIPS);
  auto restored = save();
  for (auto* f : files) EXPECT_EQ(restored[f], first[f]) << f;
}

TEST_F(TripEditorTest, ChecksRefuseEachBadEntryAndKeepTheRecord) {
  const std::string dir = "Direction_id must be between 0 and 1. Returning to the trip dialogue for correction. ";
  const std::string wheel = "Wheelchair_accessible must be between 0 and 2. Returning to the trip dialogue for correction. ";
  const std::string bikes = "Bikes_allowed must be between 0 and 2. Returning to the trip dialogue for correction. ";
  const std::string badStart = "Improperly entered new start time.  Returning to the trip dialogue for correction.";
  struct Case {
    std::string id, direction, wheelchair, bikes, hour, minute, second;
    std::string box;  // "" = stored
    int storedDirection = 0, storedWheelchair = 0;
  } cases[] = {
      {"", "", "", "", "", "", "", "Trip_id cannot be left blank. Please try again with an non-blank, unused trip_id"},
      {"R1-WKDY-0610-N", "", "", "", "", "", "", "Trip_id: R1-WKDY-0610-N already exists. Please try again with an unused trip_id"},
      {std::string(100, 'A'), "", "", "", "", "", "", "", -1},
      {std::string(100, 'A') + "B", "", "", "", "", "", "", "Trip_id: " + std::string(100, 'A') + "B already exists"},
      {"r1-wkdy-0610-n", "", "", "", "", "", "", "", -1},  // another id in letter case; blank direction
      {"N1", "0", "", "", "", "", "", "", 0},
      {"N2", "10", "2", "", "", "", "", dir},  // the whole box is read: 10 is no direction
      {"N3", "2", "", "", "", "", "", dir},
      {"N4", "", "3", "", "", "", "", wheel},
      {"N5", "", "", "3", "", "", "", bikes},
      {"N6", "", "", "", "36", "59", "59", "", -1},
      {"N7", "", "", "", "37", "0", "0", badStart},
      {"N8", "", "", "", "", "30", "", "", -1},  // no hours: no new start
      {"N9", "", "", "", "7", "60", "", badStart},
  };
  selectRoute("R1");
  for (const Case& c : cases) {
    RECNO ntrips = NTRIPS;
    i8 hasDirection = HAS_DIRECTION_ID = 0;
    DialogScript s(IDD_TRIP);
    s.type(IDC_TRIP_ID, c.id).type(IDC_TRIP_DIRECTION_ID, c.direction).type(IDC_TRIP_WHEELCHAIR, c.wheelchair);
    s.type(IDC_TRIP_BIKES, c.bikes);
    s = start(s, c.hour, c.minute, c.second).click(IDC_TRIP_OK);
    if (!c.box.empty()) {
      s.click(IDC_TRIP_CANCEL);
      msg.answers = {MsgAnswer::OK};
    }
    UNSAVEDEDITS = 0;
    std::string tripsBin = bin("trips");
    dialogs.script.push_back(s);
    press(IDC_ADDTRIP);
    std::vector<std::string> shown = boxes();
    if (!c.box.empty()) {
      ASSERT_EQ(shown.size(), 1u) << c.id << "/" << c.direction << "/" << c.hour << "/" << c.minute;
      EXPECT_EQ(shown[0].substr(0, c.box.size()), c.box.substr(0, 150)) << c.id;
      EXPECT_EQ(NTRIPS, ntrips) << c.id;
      EXPECT_EQ(TRIPEDITCANCEL, 1);
      EXPECT_EQ(UNSAVEDEDITS, 0);
      EXPECT_EQ(bin("trips"), tripsBin);
      continue;
    }
    EXPECT_TRUE(shown.empty()) << c.id << ": " << (shown.empty() ? "" : shown[0]);
    ASSERT_EQ(NTRIPS, ntrips + 1) << c.id;
    EXPECT_EQ(TRIPS[NTRIPS].trip_id.str(), c.id.substr(0, 100));
    EXPECT_EQ(TRIPS[NTRIPS].direction_id, c.storedDirection) << c.id;
    EXPECT_EQ(TRIPS[NTRIPS].wheelchair_accessible, c.storedWheelchair) << c.id;
    EXPECT_EQ(HAS_DIRECTION_ID, hasDirection) << c.id;  // the save, not the editor, adds the column
    EXPECT_NE(bin("trips"), tripsBin);
  }
}

TEST_F(TripEditorTest, AServiceThatDoesNotRunNeedsAYesAndAFeedWithoutServicesTakesNoTrip) {
  selectRoute("R2");
  const std::string question = "Service id specified for this trip does not run on the operating day.  Is this OK? "
                               "Click Yes to Accept or No to change the service id";
  DialogScript probe(IDD_TRIP);
  dialogs.script.push_back(probe.click(IDC_TRIP_CANCEL));
  press(IDC_ADDTRIP);
  int sat = serviceItem("SAT");
  ASSERT_GE(sat, 0);
  msg.answers = {MsgAnswer::No, MsgAnswer::Yes};
  DialogScript s(IDD_TRIP);
  s.type(IDC_TRIP_ID, "R2-SAT-NEW").select(IDC_TRIP_SERVICE, sat).click(IDC_TRIP_OK).click(IDC_TRIP_OK);
  dialogs.script.push_back(s);
  press(IDC_ADDTRIP);
  EXPECT_EQ(boxes(), (std::vector<std::string>{question, question}));
  EXPECT_EQ(TRIPS[NTRIPS].TRIP_SERVICENO, SERVICEBYID("SAT"));
  EXPECT_EQ(TRIPS[NTRIPS].TRIP_GROUP, 0);
  EXPECT_EQ(TRIPSELPOS, 0);  // a trip that does not run is not selected

  RECNO ntrips = NTRIPS;
  NSERVICE = 0;
  dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "NOSERVICE").click(IDC_TRIP_OK).click(IDC_TRIP_CANCEL));
  msg.answers = {MsgAnswer::OK};
  press(IDC_ADDTRIP);
  EXPECT_EQ(boxes(), std::vector<std::string>{"No service id, was entered.  Temporarily resetting service id to "});
  EXPECT_EQ(NTRIPS, ntrips);
}

// A service_id is compared without its trailing blanks only: one with a leading blank still
// matches its own record, and an unchanged trip keeps its service without a word.
TEST_F(TripEditorTest, AServiceIdWithALeadingBlankKeepsItsRecord) {
  selectTrip("R1-WKDY-0610-N");
  const RECNO t = TRIPBYID("R1-WKDY-0610-N"), s = SERVICEBYID("SAT");
  ASSERT_NE(s, 1);
  TRIPS[t].TRIP_SERVICENO = s;
  SERVICE[s].SERVICE_ACTIVE = 1;
  SERVICE[s].service_id = " SAT";
  dialogs.script.push_back(DialogScript(IDD_TRIP).click(IDC_TRIP_OK));
  press(IDC_EDITTRIP);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(TRIPS[t].TRIP_SERVICENO, s);
}

TEST_F(TripEditorTest, EditTripShiftsPastMidnightAndWritesTheShiftToTheWorkingCopy) {
  selectTrip("R1-WKDY-2350-N");
  RECNO t = TRIPBYID("R1-WKDY-2350-N");
  auto before = times(t);
  std::size_t binBefore = bin("stop_times").size();
  dialogs.script.push_back(start(DialogScript(IDD_TRIP), "24", "00", "00").click(IDC_TRIP_OK));
  msg.answers.push_back(MsgAnswer::Yes);  // adjust the stop times
  press(IDC_EDITTRIP);
  const auto& shown = lastRun().shown;
  EXPECT_EQ(shown.at(IDC_TRIP_SOURCE_START).text, "23:50:00   ");
  EXPECT_FALSE(shown.at(IDC_TRIP_ID).enabled);
  EXPECT_FALSE(shown.at(IDC_TRIP_SOURCE).enabled);
  EXPECT_TRUE(shown.at(IDC_TRIP_SOURCE).items.empty());
  EXPECT_EQ(boxes(), std::vector<std::string>{"Stop times from will be adjusted by    10.00 minutes. Click Yes to "
                                              "Confirm or No to not adjust stop times."});
  EXPECT_FLOAT_EQ(TRIPTIMEOFFSET, 10.0f);
  auto after = times(t);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_FLOAT_EQ(after[k][0], before[k][0] + 10.0f);
  EXPECT_GT(after.back()[0], 1440.0f);
  EXPECT_GT(bin("stop_times").size(), binBefore);
  EXPECT_EQ(selectedTrip(), t);

  // The own start again: no question, nothing moves; No to a shift: nothing moves either.
  dialogs.script.push_back(start(DialogScript(IDD_TRIP), "24", "00", "00").click(IDC_TRIP_OK));
  press(IDC_EDITTRIP);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FLOAT_EQ(TRIPTIMEOFFSET, 0.0f);
  msg.answers.push_back(MsgAnswer::No);
  dialogs.script.push_back(start(DialogScript(IDD_TRIP), "25", "0", "0").click(IDC_TRIP_OK));
  press(IDC_EDITTRIP);
  EXPECT_NE(boxes()[0].find("    60.00 minutes"), std::string::npos);
  EXPECT_FLOAT_EQ(TRIPTIMEOFFSET, 0.0f);
  EXPECT_EQ(times(t), after);
}

// A shift earlier moves the untimed stop times with the timed ones: each still carries the
// departure before it, as a rebuild of the order gives it, so no time runs backwards.
TEST_F(TripEditorTest, EditTripMovesTheCarriedTimesOfUntimedStopTimes) {
  selectTrip("RX-WKDY-0530-E");
  RECNO t = TRIPBYID("RX-WKDY-0530-E");
  auto before = times(t);
  ASSERT_EQ(before[1][2], 0.0f);  // the second stop time is untimed
  dialogs.script.push_back(start(DialogScript(IDD_TRIP), "0", "0", "0").click(IDC_TRIP_OK));
  msg.answers.push_back(MsgAnswer::Yes);  // adjust the stop times
  press(IDC_EDITTRIP);
  ASSERT_FLOAT_EQ(TRIPTIMEOFFSET, -330.0f);
  auto after = times(t);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_FLOAT_EQ(after[k][0], before[k][0] - 330.0f) << k;
    EXPECT_FLOAT_EQ(after[k][1], before[k][1] - 330.0f) << k;
    if (k > 0) {
      EXPECT_GE(after[k][1], after[k - 1][0]) << k;
    }
  }
}

// A shift leaves the trip's stop times as a whole build of the index gives them, a deleted untimed
// one included (it carries the last departure of the trip), so a build after a crash restore holds
// the records the session held.
TEST_F(TripEditorTest, EditTripLeavesTheStopTimesAsAWholeBuildGivesThem) {
  selectTrip("RX-WKDY-0530-E");
  RECNO t = TRIPBYID("RX-WKDY-0530-E");
  const RECNO untimed = FINDSTOPTM(t, 2);
  ASSERT_EQ(STOPTM[untimed].STOPTM_TIMED, 0);
  STOPTM[untimed].STOPTM_DELETED = 1;
  STOPTMINDEX();
  dialogs.script.push_back(start(DialogScript(IDD_TRIP), "7", "0", "0").click(IDC_TRIP_OK));
  msg.answers.push_back(MsgAnswer::Yes);  // adjust the stop times
  press(IDC_EDITTRIP);
  ASSERT_NE(TRIPTIMEOFFSET, 0.0f);
  std::vector<StopTmRec> held(&STOPTM[1], &STOPTM[1] + NSTOPTM);
  NSTOPTMLIST = 0;  // the next index is built whole
  STOPTMINDEX();
  for (RECNO k = 1; k <= NSTOPTM; ++k) {
    EXPECT_EQ(STOPTM[k].arrival_time, held[static_cast<std::size_t>(k - 1)].arrival_time) << k;
    EXPECT_EQ(STOPTM[k].departure_time, held[static_cast<std::size_t>(k - 1)].departure_time) << k;
  }
}

TEST_F(TripEditorTest, EditTripNeedsARouteAndATripAndAServiceChangeRebuildsTheGroups) {
  const std::string need = "Select a trip in the drop down list prior to clicking the Edit Trip Button.";
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
  press(IDC_EDITTRIP);
  selectTrip("R2-WKDY-0630-E");
  ROUTESELPOS = SELROUTENO = 0;  // as after a change of the operating day
  press(IDC_EDITTRIP);
  EXPECT_EQ(boxes(), (std::vector<std::string>{need, need}));

  selectTrip("R2-WKDY-0630-E");
  RECNO t = TRIPBYID("R2-WKDY-0630-E");
  DialogScript probe(IDD_TRIP);
  dialogs.script.push_back(probe.click(IDC_TRIP_CANCEL));
  press(IDC_EDITTRIP);
  EXPECT_EQ(TRIPEDITCANCEL, 1);
  EXPECT_EQ(lastRun().shown.at(IDC_TRIP_SERVICE).selected, serviceItem("WKDY"));
  int sat = serviceItem("SAT");
  msg.answers.push_back(MsgAnswer::Yes);
  dialogs.script.push_back(DialogScript(IDD_TRIP).select(IDC_TRIP_SERVICE, sat).type(IDC_TRIP_HEADSIGN, "Eastbank").click(IDC_TRIP_OK));
  press(IDC_EDITTRIP);
  EXPECT_EQ(TRIPS[t].TRIP_SERVICENO, SERVICEBYID("SAT"));
  EXPECT_EQ(TRIPS[t].trip_headsign.str(), "Eastbank");
  EXPECT_EQ(TRIPS[t].TRIP_ACTIVE, 0);  // the groups were rebuilt for the new service
  EXPECT_EQ(SELECTEDTRIP(), 0);
  EXPECT_EQ(SELECTEDROUTE(), ROUTEBYID("R2"));
}

}  // namespace

namespace {

// A copy to a start at odd seconds, and a shift to one, hold every moved time on the whole second
// a save writes, exactly as the load reads it back (each case from the trip as loaded, 06:10:00 to
// 06:36:00; the typed start in single precision differs from the read one in its last bit).
TEST_F(TripEditorTest, ShiftedAndCopiedTimesAreHeldOnTheWholeSecondsASaveWrites) {
  struct Case {
    bool add;
    const char *h, *m, *s;
  } cases[] = {{true, "8", "06", "07"}, {true, "8", "06", "22"}, {false, "8", "06", "05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.h) + ":" + c.m + ":" + c.s);
    selectTrip("R1-WKDY-0610-N");
    DialogScript s(IDD_TRIP);
    if (c.add) s.type(IDC_TRIP_ID, std::string("R1-COPY-") + c.h + c.m + c.s).select(IDC_TRIP_SOURCE, 1);
    dialogs.script.push_back(start(s, c.h, c.m, c.s).click(IDC_TRIP_OK));
    msg.answers.push_back(MsgAnswer::Yes);  // move or copy the stop times
    press(c.add ? IDC_ADDTRIP : IDC_EDITTRIP);
    const RECNO t = c.add ? NTRIPS : TRIPBYID("R1-WKDY-0610-N");
    ASSERT_GE(FINDSTOPTM(t, 1), 1);
    EXPECT_EQ(TIMESECONDS(STOPTM[FINDSTOPTM(t, 1)].departure_time),
              std::stoi(c.h) * 3600 + std::stoi(c.m) * 60 + std::stoi(c.s));
    EXPECT_EQ(vmtest::NOTWHOLESECONDS({t}), "");
    msg.shown.clear();
  }
}

}  // namespace
