// The control bar: commands with their notification codes, the selector cascade, the map's
// click-mode buttons and their resets, the operating-day change and the service listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/units.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "index/index_fixture.h"
#include "index/sellists.h"
#include "index/services.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "port/messages.h"
#include "resource.h"
#include "save/wclayout.h"
#include "ui/controlbar/controlbar.h"
#include "ui/shared/clickmodes.h"
#include "ui/shared/currentrecords.h"

using namespace vm;

namespace {

using Items = std::vector<std::string>;
// Combo box notifications other than the close-up. The selectors answer them with the click-mode
// reset alone and do not act on the chosen item.
constexpr int SELCHANGE = 1, EDITCHANGE = 5, DROPDOWN = 7;

// The order is a contract: the enum below names these positions and armed() reports them. A new
// mode goes in at the same place in both, and the loop bound in armed() grows with it.
std::int16_t* const FLAGS[] = {&ZOOMINMODE, &ZOOMOUTMODE, &DRAGMODE, &EDITSTOPMODE, &ADDSTOPMODE,
                               &STOPMOVESTATE, &EDITPNRMODE, &ADDPNRMODE, &PNRMOVESTATE, &EDITXFERMODE,
                               &ADDXFERMODE, &XFERPICKSTATE, &ADDSTOPTMMODE, &EDITSTOPTMMODE,
                               &DELETESTOPTMMODE, &MOUSEDOWN};
// Starting from every flag at 1 makes a reset visible flag by flag: what armed() still reports
// afterwards is exactly what the command spared or set again.
void armAll() {
  for (auto* f : FLAGS) *f = 1;
}
// The flags still armed, as their positions in FLAGS.
std::vector<int> armed() {
  std::vector<int> on;
  // The bound is the length of FLAGS. Positions come out in ascending order and are compared as
  // whole vectors, so the expected lists must be ascending too.
  for (int i = 0; i < 16; ++i)
    if (*FLAGS[i] != 0) on.push_back(i);
  return on;
}
// Positions in FLAGS under short names. ESTOP is 3 and ASTOP is 4, so armed() gives {3, 4} when
// EDITSTOPMODE and ADDSTOPMODE are the only flags on.
enum { ZIN, ZOUT, DRG, ESTOP, ASTOP, SMOVE, EPNR, APNR, PMOVE, EXFER, AXFER, XPICK, ASTM, ESTM, DSTM, MDOWN };

// Two routes: R1 runs two patterns on weekdays, R2 one pattern on Saturdays.
class ControlBarTest : public vmtest::IndexTest {
 protected:
  vmtest::TempDir dir;
  // Record numbers of the two routes and four trips, set in SetUp. Stops and services are numbered
  // from 1 in the order they are added, which is why the tests can write stop 3 or SERVICE[2]
  // directly.
  RECNO r1 = 0, r2 = 0, a1 = 0, a2 = 0, b1 = 0, s1 = 0;
  void SetUp() override {
    IndexTest::SetUp();
    r1 = addRoute("R1", "1", "Main");
    r2 = addRoute("R2", "2", "Weekend");
    RECNO wk = addService("WK", false), sat = addService("SAT", false);
    calendar("WK", {0, 1, 1, 1, 1, 1, 0});
    calendar("SAT", {0, 0, 0, 0, 0, 0, 1});
    addStop("S1", "First");
    addStop("S2", "Second");
    addStop("S3", "Third");
    // A1 and A2 call at stops 1 and 2 and so share one trip group, while B1 ends at stop 3 and
    // makes a second. A2 is added later but starts earlier (420 minutes is 07:00, 480 is 08:00),
    // so a trip list in record order would fail the tests.
    a1 = trip("A1", r1, wk, {{1, 480}, {2, 490}});
    a2 = trip("A2", r1, wk, {{1, 420}, {2, 430}});
    b1 = trip("B1", r1, wk, {{1, 500}, {3, 515}});
    // R2 runs on Saturdays only, so it has no trip group on the Monday that SetUp chooses.
    s1 = trip("S1", r2, sat, {{3, 600}, {1, 630}});
    // Runs after the last addStopTime, so that the index covers all eight stop times.
    STOPTMINDEX();
    // The day change writes its lines to this unit, and OperatingDayTest reads them back from the
    // same file. It has to be open before any date is picked.
    ASSERT_TRUE(OPENUNIT(UNIT_REPORT, dir.file("report.prn"), "wb"));
    setDay(2026, 12, 14);  // a Monday
  }
  // The days run from Sunday to Saturday, so {0, 1, 1, 1, 1, 1, 0} means Monday to Friday. The
  // dates cover 2026 and 2027 only; a day in 2030 therefore has no service, whatever its weekday.
  void calendar(const std::string& id, std::array<int, 7> days) {
    // Records count from 1: the counter is raised before it is used, so slot 0 stays untouched and
    // NCALENDAR is the number of the last record.
    CalendarRec& c = CALENDAR[++NCALENDAR];
    c.service_id = id;
    // Takes the seven day fields as a row that begins at sunday, so it relies on their order in
    // CalendarRec.
    for (int w = 0; w < 7; ++w) (&c.sunday)[w] = static_cast<std::int8_t>(days[static_cast<std::size_t>(w)]);
    c.start_date = PACKDATE(2026, 1, 1);
    c.end_date = PACKDATE(2027, 12, 31);
  }
  // Each call is a stop's record number and a time in minutes after midnight. The sequence numbers
  // follow the order of the list, not the stop numbers: {{3, 600}, {1, 630}} calls at stop 3
  // first.
  RECNO trip(const std::string& id, RECNO route, RECNO service, std::initializer_list<std::pair<RECNO, float>> calls) {
    RECNO t = addTrip(id, route, service);
    int seq = 0;
    for (auto [stop, minutes] : calls) addStopTime(t, stop, ++seq, minutes);
    return t;
  }
  // The feed's state at the start of a run on that day, as the first paint leaves it.
  void setDay(int y, int m, int d) {
    OPERATINGDAY = PACKDATE(y, m, d);
    // The picker is given the same day as OPERATINGDAY. A later notification counts as a change
    // only if the two differ, so a picker left on another day would trigger one by itself.
    bar.setOperatingDay(y, m, d);
    // The active services come first, because the trip groups of a day depend on them: on a Monday
    // R1 has two groups and R2 none.
    UPDATESERVICE();
    BUILDTRIPGROUPS();
    LOADROUTEOPTIONS();
  }
  // Returns a copy, so a list taken before a command can be compared with the one after it.
  Items combo(int id) { return bar.combos[id]; }
  // The user picks item index0 of a selector and its list closes up (or another notification).
  void choose(int id, int index0, int code = NOTIFY_COMBOCLOSEUP) {
    // The command carries only an id and a code and finds the choice in the bar, so this must be
    // set first. index0 counts from 0 with -1 for no item, while the position variables count from
    // 1 with 0 for none: item 1 of the route list gives ROUTESELPOS 2.
    bar.selected[id] = index0;
    ASSERT_TRUE(RUNCOMMAND(id, code));
  }
  // Before the first status there is no last element to read, so the result is then the empty
  // text.
  std::string status() { return bar.statuses.empty() ? "" : bar.statuses.back(); }
};

TEST_F(ControlBarTest, ButtonsIgnoreTheCodeAndUnknownIdsDoNothing) {
  EXPECT_TRUE(RUNCOMMAND(IDC_ZOOMIN, 0));
  EXPECT_EQ(ZOOMINMODE, 1);
  // Disarms the mode again; otherwise the check after the next command would pass on the flag left
  // by the first one.
  FULLCLICKRESET();
  EXPECT_TRUE(RUNCOMMAND(IDC_ZOOMIN, 5));  // any code: the button's command
  EXPECT_EQ(ZOOMINMODE, 1);
  // Enter and Escape in the bar arrive as 1 and 2: no command, nothing changes.
  for (int id : {1, 2}) EXPECT_FALSE(RUNCOMMAND(id, 0)) << id;
  EXPECT_EQ(ZOOMINMODE, 1);
  // Only the date picker's notifications reach the core.
  EXPECT_FALSE(RUNNOTIFY(IDC_ROUTECOMBO, NOTIFY_KILLFOCUS));
  EXPECT_FALSE(RUNNOTIFY(IDC_ZOOMIN, -12));
}

TEST_F(ControlBarTest, RouteListShowsEveryRouteAndTheFirstPaintLeavesNothingChosen) {
  // The placeholder takes item 0, so the routes begin at item 1 and choosing index 1 means R1.
  EXPECT_EQ(combo(IDC_ROUTECOMBO), (Items{"-- no route selected --", "R1 : 1-Main", "R2 : 2-Weekend"}));
  EXPECT_TRUE(combo(IDC_TRIPGROUPCOMBO).empty());
  // 0 means that nothing was ever chosen. Picking the placeholder itself gives 1 instead, as the
  // table of empty choices further down expects.
  EXPECT_EQ(ROUTESELPOS, 0);
  EXPECT_EQ(SELECTEDTRIP(), 0);
}

TEST_F(ControlBarTest, SelectorCascade) {
  // Route R1: the trip groups of the route, no trip list yet.
  choose(IDC_ROUTECOMBO, 1);
  EXPECT_EQ(status(), "    2    1++Selected route=R1 : 1-Main");
  // The position counts the placeholder and the route number does not, so the two must not be
  // mixed up: R1 is the second item of the list but has record number r1.
  EXPECT_EQ(ROUTESELPOS, 2);
  EXPECT_EQ(SELROUTENO, r1);
  ASSERT_EQ(combo(IDC_TRIPGROUPCOMBO), (Items{"A1 : First-to-Second", "B1 : First-to-Third"}));
  EXPECT_TRUE(combo(IDC_TRIPCOMBO).empty());
  EXPECT_EQ(TGRPSELPOS, 0);
  EXPECT_EQ(SELGROUPTRIPNO, 0);
  // Noted here so that the check after the trip group is chosen can demand exactly one more
  // repaint of the map.
  int invalidates = mainwin.invalidates;

  // Trip group A1: the group's pattern is drawn, its trips by start time, the status unchanged.
  BOXDRAWN = LINEDRAWN = 1;
  choose(IDC_TRIPGROUPCOMBO, 0);
  EXPECT_EQ(TGRPSELPOS, 1);
  RECNO g = TRIPS[a1].TRIP_GROUP;
  EXPECT_EQ(ITRIP, TRIPGROUPTRIPNO[g]);
  EXPECT_EQ(SELGROUPTRIPNO, ITRIP);
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(ISTOP2, 2);
  // Both were set to 1 just before the choice, so a sum of 0 shows that choosing the group cleared
  // them.
  EXPECT_EQ(BOXDRAWN + LINEDRAWN, 0);
  EXPECT_EQ(status(), "    2    1++Selected route=R1 : 1-Main");
  EXPECT_EQ(combo(IDC_TRIPCOMBO), (Items{"07:00:00   --R1 : A2", "08:00:00   --R1 : A1"}));
  EXPECT_EQ(TRIPSELPOS, 0);
  EXPECT_EQ(mainwin.invalidates, invalidates + 1);

  // Trip A1 (the second by start time).
  choose(IDC_TRIPCOMBO, 1);
  EXPECT_EQ(TRIPSELPOS, 2);
  EXPECT_EQ(ITRIP, a1);
  EXPECT_EQ(SELECTEDTRIP(), a1);
  EXPECT_EQ(status(), "Selected trip=A1");
  EXPECT_EQ(MESSAGE, "Selected trip=A1");

  // The same route again clears the lower selections and lists again.
  choose(IDC_ROUTECOMBO, 1);
  EXPECT_EQ(combo(IDC_TRIPGROUPCOMBO).size(), 2u);
  EXPECT_TRUE(combo(IDC_TRIPCOMBO).empty());
  EXPECT_EQ(TGRPSELPOS + TRIPSELPOS + SELGROUPTRIPNO, 0);
  EXPECT_EQ(SELECTEDTRIP(), 0);
}

TEST_F(ControlBarTest, ChoosingNothingInASelectorClearsWhatDependsOnIt) {
  struct Case {
    const char* name;
    int combo, index0;  // what the user leaves chosen
    const char* status;
    // What is expected after the choice. A groupTrip of -1 stands for the value held before it:
    // leaving the trip empty keeps the group's trip, while losing the route or the group sets it
    // to 0.
    std::int32_t routePos, groupPos, tripPos, groupTrip;
    bool groupsListed, tripsListed;
  } cases[] = {
      {"route placeholder", IDC_ROUTECOMBO, 0, "No selected route", 1, 0, 0, 0, false, false},
      {"route typed, none", IDC_ROUTECOMBO, -1, "No selected route", 0, 0, 0, 0, false, false},
      {"route past the list", IDC_ROUTECOMBO, 7, "No selected route", 0, 0, 0, 0, false, false},
      {"no trip group", IDC_TRIPGROUPCOMBO, -1, "No selected trip group", 2, 0, 0, 0, true, false},
      {"trip group past the list", IDC_TRIPGROUPCOMBO, 2, "No selected trip group", 2, 0, 0, 0, true, false},
      {"no trip", IDC_TRIPCOMBO, -1, "No selected trip", 2, 1, 0, -1, true, true},
      {"trip past the list", IDC_TRIPCOMBO, 5, "No selected trip", 2, 1, 0, -1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a full choice of route, group and trip, so a 0 found afterwards was
    // cleared by the case and not simply left over from the start.
    choose(IDC_ROUTECOMBO, 1);
    choose(IDC_TRIPGROUPCOMBO, 0);
    choose(IDC_TRIPCOMBO, 0);
    std::int32_t groupTrip = SELGROUPTRIPNO;
    choose(c.combo, c.index0);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(ROUTESELPOS, c.routePos);
    EXPECT_EQ(TGRPSELPOS, c.groupPos);
    EXPECT_EQ(TRIPSELPOS, c.tripPos);
    EXPECT_EQ(SELGROUPTRIPNO, c.groupTrip < 0 ? groupTrip : c.groupTrip);
    EXPECT_EQ(!combo(IDC_TRIPGROUPCOMBO).empty(), c.groupsListed);
    EXPECT_EQ(!combo(IDC_TRIPCOMBO).empty(), c.tripsListed);
  }
}

TEST_F(ControlBarTest, ASelectorThatDoesNotCloseUpOnlyDisarmsTheMap) {
  choose(IDC_ROUTECOMBO, 1);
  choose(IDC_TRIPGROUPCOMBO, 0);
  for (int id : {IDC_ROUTECOMBO, IDC_TRIPGROUPCOMBO, IDC_TRIPCOMBO}) {
    for (int code : {SELCHANGE, EDITCHANGE, DROPDOWN}) {
      // Armed anew in each round, because the reset of the round before has already cleared the
      // flags and would hide one that is missing here.
      armAll();
      mainwin.cursor = IDCUR_STOP;
      std::size_t statuses = bar.statuses.size();
      Items groups = combo(IDC_TRIPGROUPCOMBO), trips = combo(IDC_TRIPCOMBO);
      // Item 0 of the route list is the placeholder. Were one of these codes taken for a close-up,
      // ROUTESELPOS would turn from 2 to 1 and the group list would empty.
      choose(id, 0, code);
      EXPECT_TRUE(armed().empty()) << id << " " << code;
      EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
      EXPECT_EQ(bar.statuses.size(), statuses);
      EXPECT_EQ(combo(IDC_TRIPGROUPCOMBO), groups);
      EXPECT_EQ(combo(IDC_TRIPCOMBO), trips);
      EXPECT_EQ(ROUTESELPOS, 2);
      EXPECT_EQ(TGRPSELPOS, 1);
    }
  }
}

TEST_F(ControlBarTest, ModeButtonsArmTheirOwnModesAfterAFullReset) {
  choose(IDC_ROUTECOMBO, 1);
  choose(IDC_TRIPGROUPCOMBO, 0);
  // The stop-time buttons in the table need a chosen trip, or they show a box and arm nothing.
  // Item 0 is A2, the earliest trip, hence the a2 expected after the loop.
  choose(IDC_TRIPCOMBO, 0);
  struct Case {
    int id;
    std::vector<int> armed;
    int cursor;
    const char* prompt;  // nullptr: the status line is not written
  } cases[] = {
      {IDC_ZOOMIN, {ZIN}, IDCUR_ZOOMIN, nullptr},
      {IDC_ZOOMOUT, {ZOUT}, IDCUR_ZOOMOUT, nullptr},
      {IDC_DRAG, {DRG}, IDCUR_HAND, nullptr},
      {IDC_EDITSTOP, {ESTOP}, IDCUR_STOP, "Click on a stop or stop range to edit"},
      {IDC_ADDSTOP, {ESTOP, ASTOP}, IDCUR_STOP, "Click on a point to create a new stop"},
      {IDC_EDITPNR, {EPNR}, IDCUR_PNR, "Click on a PNR or PNR range to edit"},
      {IDC_ADDPNR, {EPNR, APNR}, IDCUR_PNR, "Click on a point to create a new PNR"},
      {IDC_EDITTRANSFER, {EXFER}, IDCUR_STOP, "Click on a stop or stop range to edit transfers serving those stops"},
      {IDC_ADDSTOPTIMES, {ASTM}, IDCUR_STOP, "Click on a stop to create a new stop_time"},
      {IDC_EDITSTOPTIMES, {ESTM}, IDCUR_STOPTM, "Click on a stop on this trip to edit an existing stop_time"},
      {IDC_DELETESTOPTIMES, {DSTM}, IDCUR_STOPTM, "Click on a stop on this trip to delete a stop_time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    armAll();
    // A known text, so that the zoom and drag cases can show that they leave MESSAGE alone as well
    // as the status line.
    MESSAGE = "before";
    std::size_t statuses = bar.statuses.size();
    ASSERT_TRUE(RUNCOMMAND(c.id));
    EXPECT_EQ(armed(), c.armed);
    EXPECT_EQ(mainwin.cursor, c.cursor);
    if (c.prompt) {
      EXPECT_EQ(MESSAGE, c.prompt);
      EXPECT_EQ(status(), c.prompt);
    } else {
      EXPECT_EQ(bar.statuses.size(), statuses);
      EXPECT_EQ(MESSAGE, "before");
    }
  }
  EXPECT_EQ(ITRIP, a2);  // the stop-time buttons leave the chosen trip as the current trip
  EXPECT_TRUE(msg.shown.empty());
  // Edit Stop after Add Stop leaves only the stop edit mode armed.
  RUNCOMMAND(IDC_ADDSTOP);
  RUNCOMMAND(IDC_EDITSTOP);
  EXPECT_EQ(armed(), std::vector<int>{ESTOP});
}

// Ports that let any command run to its end: every dialog and file dialog is cancelled, every
// question answered No; what was shown is not checked here.
struct CancellingDialogs : DialogPort {
  // The dialog's logic is never called, so the command gets its cancel without any field having
  // been filled in or changed.
  int run(int, DialogLogic&) override { return DLG_CANCEL; }
};
struct DecliningBoxes : MessageBoxPort {
  // Chooses by the buttons offered: No where there is one, otherwise Cancel, otherwise OK. No
  // answers have to be scripted, however many boxes a command shows.
  MsgAnswer show(const std::string&, const std::string&, MsgIcon, MsgButtons b) override {
    return b == MsgButtons::YesNo || b == MsgButtons::YesNoCancel ? MsgAnswer::No
           : b == MsgButtons::OKCancel                           ? MsgAnswer::Cancel
                                                                 : MsgAnswer::OK;
  }
};
struct CancellingShell : ShellPort {
  void showInEditor(const std::string&) override {}
  void openAssociated(const std::string&) override {}
  // False reports the cancel, and the path argument is left as the caller set it.
  bool openFileDialog(const std::string&, const std::string&, const std::string&, std::string&) override { return false; }
  LocalTime now() override { return {2026, 12, 14, 9, 0, 0}; }
};

TEST_F(ControlBarTest, EveryCommandDoesItsClickModeReset) {
  // The service listing is written to this directory, so it lands in the temporary one.
  GTFSDIR = dir.path() + "/";
  GTFSFILENAME = dir.path();  // Save rewrites the working copy there
  CancellingDialogs dlg;
  DecliningBoxes boxes;
  CancellingShell sh;
  PORTS().dialog = &dlg;
  PORTS().msg = &boxes;
  PORTS().shell = &sh;
  const std::vector<int> all{ZIN, ZOUT, DRG, ESTOP, ASTOP, SMOVE, EPNR, APNR, PMOVE, EXFER, AXFER, XPICK, ASTM, ESTM, DSTM, MDOWN};
  // The partial reset spares four of the six PNR and transfer flags; the two adding modes, APNR
  // and AXFER, are cleared with the rest.
  const std::vector<int> full{}, partial{EPNR, PMOVE, EXFER, XPICK};
  constexpr int kKept = -1;  // the cursor is left as it was
  struct Case {
    int id;
    std::vector<int> armed;  // after the command
    int cursor;
  } cases[] = {
      // The full reset.
      {IDC_CHANGEVIEW, full, IDCUR_ARROW},
      {IDC_OPENSHAPE, full, IDCUR_ARROW},
      {IDC_ZOOMIN, {ZIN}, IDCUR_ZOOMIN},
      {IDC_ZOOMOUT, {ZOUT}, IDCUR_ZOOMOUT},
      {IDC_DRAG, {DRG}, IDCUR_HAND},
      {IDC_EDITSTOP, {ESTOP}, IDCUR_STOP},
      {IDC_ADDSTOP, {ESTOP, ASTOP}, IDCUR_STOP},
      {IDC_EDITPNR, {EPNR}, IDCUR_PNR},
      {IDC_ADDPNR, {EPNR, APNR}, IDCUR_PNR},
      {IDC_ADDSTOPTIMES, {ASTM}, IDCUR_STOP},
      {IDC_EDITSTOPTIMES, {ESTM}, IDCUR_STOPTM},
      {IDC_DELETESTOPTIMES, {DSTM}, IDCUR_STOPTM},
      {IDC_EDITTRANSFER, {EXFER}, IDCUR_STOP},
      {IDC_ROUTECOMBO, full, IDCUR_ARROW},
      {IDC_TRIPGROUPCOMBO, full, IDCUR_ARROW},
      {IDC_TRIPCOMBO, full, IDCUR_ARROW},
      {IDC_ADDFREQ, full, kKept},
      {IDC_ADDAGENCY, full, kKept},
      {IDC_ADDCALENDAR, full, kKept},
      {IDC_ADDCALENDARDATE, full, kKept},
      // The partial reset: an armed PNR or transfer edit survives it.
      {IDC_ADDROUTE, partial, kKept},
      {IDC_EDITROUTE, partial, kKept},
      {IDC_ADDTRIP, partial, kKept},
      {IDC_EDITTRIP, partial, kKept},
      {IDC_EDITAGENCY, partial, kKept},
      {IDC_EDITCALENDAR, partial, kKept},
      {IDC_EDITCALENDARDATE, partial, kKept},
      {IDC_SHOWSERVICEIDS, partial, kKept},
      {IDC_EDITFREQ, partial, kKept},
      {IDC_POPOUT, partial, kKept},
      {IDC_DELETETRIPS, partial, kKept},
      {IDC_DELETEFREQ, partial, kKept},
      {IDC_DELETEROUTE, partial, kKept},
      {IDC_SAVE, partial, kKept},  // no reset of its own; the save does the partial one
      // Their own sets.
      {IDC_ADDTRANSFER, {EPNR, PMOVE}, kKept},
      {IDC_FINDTRANSFER, {PMOVE, EXFER, XPICK}, kKept},
      // No reset.
      {IDC_FINDSTOP, all, kKept},
      {IDC_FINDPNR, all, kKept},
      {IDC_PTZOOM, all, kKept},
      {IDC_DEFINERESTRUCTURE, all, kKept},
      {IDC_APPLYRESTRUCTURE, all, kKept},
      {IDC_OPSTATS, all, kKept},
      {IDC_POPIN, all, kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    choose(IDC_ROUTECOMBO, 1);  // a trip is chosen, so the stop-time buttons go on to their reset
    choose(IDC_TRIPGROUPCOMBO, 0);
    choose(IDC_TRIPCOMBO, 0);
    // Has to follow the three choices, since each of them does the full reset itself and would
    // disarm the flags again.
    armAll();
    // Matches no cursor in the table, so finding it afterwards shows that the command set none.
    mainwin.cursor = 4242;
    ASSERT_TRUE(RUNCOMMAND(c.id, DROPDOWN));  // the selectors reset on any notification
    EXPECT_EQ(armed(), c.armed);
    EXPECT_EQ(mainwin.cursor, c.cursor == kKept ? 4242 : c.cursor);
  }
  // The three ports above are local to this test. The fixture's own are put back before they go
  // out of scope, or PORTS() would keep pointers to destroyed objects.
  PORTS().dialog = &dialogs;
  PORTS().msg = &msg;
  PORTS().shell = &shell;
}

TEST_F(ControlBarTest, StopTimeButtonsNeedAChosenTrip) {
  struct Case {
    const char* name;
    int routeIndex, groupIndex;  // -2: not chosen at all
  } setups[] = {
      {"nothing chosen", -2, -2},
      {"route placeholder", 0, -2},
      {"trip group but no trip", 1, 0},
  };
  for (const Case& s : setups) {
    SCOPED_TRACE(s.name);
    RESETALL();
    setDay(2026, 12, 14);
    if (s.routeIndex != -2) choose(IDC_ROUTECOMBO, s.routeIndex);
    if (s.groupIndex != -2) choose(IDC_TRIPGROUPCOMBO, s.groupIndex);
    for (int id : {IDC_ADDSTOPTIMES, IDC_EDITSTOPTIMES, IDC_DELETESTOPTIMES}) {
      msg.shown.clear();
      // An unrelated mode, armed with its own cursor. That both survive shows that the button
      // turned back at the missing trip before it reached its reset.
      EDITPNRMODE = 1;
      mainwin.cursor = IDCUR_PNR;
      MESSAGE = "kept";
      msg.answers = {MsgAnswer::OK};
      ASSERT_TRUE(RUNCOMMAND(id));
      ASSERT_EQ(msg.shown.size(), 1u);
      EXPECT_EQ(msg.shown[0].caption, "Information");
      EXPECT_EQ(msg.shown[0].icon, MsgIcon::Warning);
      EXPECT_EQ(msg.shown[0].text, id == IDC_DELETESTOPTIMES
                                       ? "No trip was selected for stop_time deletion.  Pick a trip before proceeding. "
                                       : "No trip was selected for stop_time change.  Pick a trip before proceeding. ");
      EXPECT_EQ(armed(), std::vector<int>{EPNR});  // no reset
      EXPECT_EQ(mainwin.cursor, IDCUR_PNR);
      EXPECT_EQ(ITRIP, 0);
    }
  }
}

TEST_F(ControlBarTest, ShowActiveServiceIdsKeepsAnArmedPnrOrTransferEdit) {
  GTFSDIR = dir.path() + "/";
  armAll();
  ASSERT_TRUE(RUNCOMMAND(IDC_SHOWSERVICEIDS));
  EXPECT_EQ(armed(), (std::vector<int>{EPNR, PMOVE, EXFER, XPICK}));
  // Add Agency's full reset would disarm them; Save (no reset of its own) keeps them too.
}

TEST_F(ControlBarTest, ShowActiveServiceIdsWritesTheListingAndShowsIt) {
  GTFSDIR = dir.path() + "/";
  // If the old file were kept and a shorter listing written over its start, some of these marks
  // would remain for the search below to find.
  dir.write("Service_ID_Listing.prn", std::string(5000, '@'));  // written over
  ASSERT_TRUE(RUNCOMMAND(IDC_SHOWSERVICEIDS));
  ASSERT_EQ(shell.editorShown, Items{dir.file("Service_ID_Listing.prn")});
  std::string listing = dir.read("Service_ID_Listing.prn");
  EXPECT_EQ(listing.find('@'), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this checks the first
  // bytes of the file.
  EXPECT_EQ(listing.rfind(" \r\nService_ID analysis for date: 20261214\r\n", 0), 0u) << listing.substr(0, 80);
  // The answer stands in a fixed column after 57 characters: 2 of the id and 55 blanks for WK, 3
  // and 54 for SAT. "No " is padded to the width of "Yes".
  EXPECT_NE(listing.find("WK" + std::string(55, ' ') + "Yes\r\n"), std::string::npos);
  EXPECT_NE(listing.find("SAT" + std::string(54, ' ') + "No \r\n"), std::string::npos);
  EXPECT_NE(listing.find("Trips using earch service ID"), std::string::npos);  // the full form
  EXPECT_FALSE(UNITOPEN(UNIT_LISTING));
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(ControlBarTest, ServiceListingThatCannotBeCreatedIsReported) {
  // Opening a file for writing does not create its directory, so the listing cannot be made here.
  GTFSDIR = dir.path() + "/no such folder/";
  msg.answers = {MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(IDC_SHOWSERVICEIDS));
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, " Could not create output service ID listing report file:" + dir.path() +
                                   "/no such folder/Service_ID_Listing.prn");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(shell.editorShown.empty());
}

TEST(ControlBarFileError, TextPathAndHint) {
  vmtest::RecordingControlBar bar;
  struct Case {
    // Blanks at the end of the path are cut before the hint follows, so "p  " with an empty hint
    // gives " No hint:p". Leading blanks of the text and an ampersand in the hint come through
    // unchanged.
    const char *text, *path, *hint, *want;
  } cases[] = {
      {"Error: Could not open file:", "C:\\feed\\popout.csv   ",
       " Make sure that the directory exists and the file is not open in another program.",
       "Error: Could not open file:C:\\feed\\popout.csv Make sure that the directory exists and the file is not open "
       "in another program."},
      {"Could not read:", "C:\\f\\x.csv",
       " Make sure that the file&directory exists and the file is not open in another program.",
       "Could not read:C:\\f\\x.csv Make sure that the file&directory exists and the file is not open in another "
       "program."},
      {" No hint:", "p  ", "", " No hint:p"},
  };
  vmtest::ScriptedMessageBox msg;
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK};
  PORTS().msg = &msg;
  for (const Case& c : cases) FILEERROR(c.text, c.path, c.hint);
  RESETPORTS();
  ASSERT_EQ(msg.shown.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(msg.shown[i].text, cases[i].want);
    EXPECT_EQ(msg.shown[i].caption, "Error");
  }
  EXPECT_EQ(LONGMESSAGE, " No hint:p");
  // The 500 letters and the path are more than 450 characters, so the end is lost. The ports were
  // reset above, so this call does not reach the scripted box and needs no fourth answer.
  FILEERROR(std::string(500, 'a'), "p");
  EXPECT_EQ(LONGMESSAGE.size(), 450u);  // cut at the long message buffer
  RESETALL();
}

class OperatingDayTest : public ControlBarTest {
 protected:
  std::string report() { return dir.read("report.prn"); }
  // The notification carries only an id and a code; the core reads the day from the bar, so the
  // fields are set first. RUNNOTIFY is also expected to return true for picker codes that change
  // nothing, so its result does not tell whether the day changed.
  void pick(int y, int m, int d, int code = NOTIFY_DATECLOSEUP) {
    bar.dayYear = y, bar.dayMonth = m, bar.dayDay = d;
    ASSERT_TRUE(RUNNOTIFY(IDC_OPERATINGDAY, code));
  }
};

TEST_F(OperatingDayTest, SameDayOnlyShowsTheMessageBufferAgain) {
  choose(IDC_ROUTECOMBO, 1);
  choose(IDC_TRIPGROUPCOMBO, 0);
  // An arbitrary text, to show that the status comes from the buffer as it stands and is not
  // composed anew.
  MESSAGE = "whatever the buffer holds";
  std::size_t combos = bar.combos[IDC_ROUTECOMBO].size();
  for (int code : {NOTIFY_DATECLOSEUP, NOTIFY_KILLFOCUS}) {
    bar.statuses.clear();
    pick(2026, 12, 14, code);
    EXPECT_EQ(bar.statuses, Items{"whatever the buffer holds"});
  }
  // An empty report shows that the unchanged day was not logged and that no service analysis was
  // written.
  EXPECT_EQ(report(), "");
  EXPECT_EQ(bar.combos[IDC_ROUTECOMBO].size(), combos);
  EXPECT_EQ(TGRPSELPOS, 1);
  EXPECT_NE(SELGROUPTRIPNO, 0);
}

TEST_F(OperatingDayTest, OtherNotificationsOfThePickerDoNothing) {
  MESSAGE = "x";
  bar.statuses.clear();
  for (int code : {-759 /* date changed */, -754 /* drop-down */, -7 /* set focus */}) {
    // The picker already shows the 12th while the core holds the 14th, so a code wrongly acted on
    // would move OPERATINGDAY and write to the report.
    pick(2026, 12, 12, code);
  }
  EXPECT_TRUE(bar.statuses.empty());
  EXPECT_EQ(OPERATINGDAY, PACKDATE(2026, 12, 14));
  EXPECT_EQ(report(), "");
}

TEST_F(OperatingDayTest, NewDayRebuildsServicesTripGroupsAndTheRouteList) {
  struct Case {
    const char* name;
    int y, m, d;
    const char* line;
    // Which services run on the new day. 20300105 is a Saturday like 20261212, but it lies after
    // the calendars' end date of 20271231, so not even SAT is active.
    bool wk, sat;
    std::size_t r1Groups, r2Groups;
  } cases[] = {
      {"Saturday", 2026, 12, 12, "User updated analysis date to: 20261212", false, true, 0, 1},
      {"no service at all", 2030, 1, 5, "User updated analysis date to: 20300105", false, false, 0, 0},
      {"back to Monday", 2026, 12, 14, "User updated analysis date to: 20261214", true, false, 2, 0},
  };
  // The cases depend on their order: each starts from the day the one before it left, which makes
  // every pick a real change, the return to Monday included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(IDC_ROUTECOMBO, c.wk ? 2 : 1);
    // Only in the first case is this a real group, of R1 on the Monday. In the other two the
    // chosen route has no group on the old day, and item 0 lies past an empty list.
    choose(IDC_TRIPGROUPCOMBO, 0);
    // The report grows from case to case, so only the part added after this point belongs to the
    // pick under test.
    std::size_t before = report().size();
    MESSAGE = "status";
    pick(c.y, c.m, c.d, NOTIFY_KILLFOCUS);
    EXPECT_EQ(OPERATINGDAY, PACKDATE(c.y, c.m, c.d));
    std::string added = report().substr(before);
    EXPECT_EQ(added.rfind(std::string(c.line) + "\r\n \r\nService_ID analysis for date: ", 0), 0u) << added;
    EXPECT_NE(added.find("WK" + std::string(55, ' ') + (c.wk ? "Yes" : "No ")), std::string::npos);
    EXPECT_EQ(SERVICE[1].SERVICE_ACTIVE, c.wk ? 1 : 0);
    EXPECT_EQ(SERVICE[2].SERVICE_ACTIVE, c.sat ? 1 : 0);
    // The route list does not depend on the active services: both routes stay in it even on a day
    // without any service.
    EXPECT_EQ(combo(IDC_ROUTECOMBO), (Items{"-- no route selected --", "R1 : 1-Main", "R2 : 2-Weekend"}));
    EXPECT_TRUE(combo(IDC_TRIPGROUPCOMBO).empty());
    // Positions and numbers chosen among the old day's groups mean nothing once the groups are
    // rebuilt, so all four must be back at 0.
    EXPECT_EQ(ROUTESELPOS + SELROUTENO + TGRPSELPOS + SELGROUPTRIPNO, 0);
    EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
    // The trip groups of the new day.
    choose(IDC_ROUTECOMBO, 1);
    EXPECT_EQ(combo(IDC_TRIPGROUPCOMBO).size(), c.r1Groups);
    choose(IDC_ROUTECOMBO, 2);
    EXPECT_EQ(combo(IDC_TRIPGROUPCOMBO).size(), c.r2Groups);
  }
}

}  // namespace
