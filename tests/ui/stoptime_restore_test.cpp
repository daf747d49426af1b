// A crash restore gives each trip's stop times in the order they had: the working copy holds the
// place of every stop time an edit moved, and a Save after the restore writes what a Save without
// the crash writes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "port/commands.h"
#include "save/fileio.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"
#include "ui/stoptime_flow_fixture.h"

using namespace vm;
using namespace vmtest;

namespace {

class StopTimeRestoreTest : public StopTimeFlowTest {
 protected:
  // Add Stop Times on trip t: stop X at the proposed place after B, for this trip or its group.
  void addX(const std::string& t, bool group) {
    selectTrip(t);
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    dialogs.script.push_back(DialogScript(IDD_STOPTM).select(IDC_STOPTM_APPLYTO, group ? 1 : 0).click(IDC_STOPTM_OK));
    box(IDC_ADDSTOPTIMES, pixel("X").first, pixel("X").second);
    expectDone();
  }
  // Delete Stop Times on trip t: its stop time at stop s, for this trip or every trip of its group
  // (the group question comes only where the group holds other trips).
  void remove(const std::string& t, const std::string& s, bool group) {
    selectTrip(t);
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    msg.answers = {MsgAnswer::Yes};
    if (NTRIPSEL >= 2) msg.answers.emplace_back(group ? MsgAnswer::Yes : MsgAnswer::No);
    box(IDC_DELETESTOPTIMES, pixel(s).first, pixel(s).second);
    expectDone();
  }
  // Edit Stop Times on trip t: its stop time at stop s to hh:mm, this trip only.
  void retime(const std::string& t, const std::string& s, const char* hh, const char* mm) {
    selectTrip(t);
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    dialogs.script.push_back(timedTo(hh, mm).select(IDC_STOPTM_APPLYTO, 0).click(IDC_STOPTM_OK));
    box(IDC_EDITSTOPTIMES, pixel(s).first, pixel(s).second);
    expectDone();
  }
  // Delete Trip(s): the button `button` of its dialog (a restore takes the first deleted trip).
  void deleteTrips(int button) {
    DialogScript s(IDD_DELETETRIP);
    if (button == IDC_DELETETRIP_RESTORE) {
      s.select(IDC_DELETETRIP_LIST, 0);
      msg.answers = {MsgAnswer::OK};  // " restoring trip ..."
    }
    dialogs.script.push_back(s.click(button));
    ASSERT_TRUE(RUNCOMMAND(IDC_DELETETRIPS));
    expectDone();
  }
  // Add Trip or Edit Trip on the selected trip T2 with a start of 11:30, the stop times copied or
  // shifted.
  void editTrip(int command, DialogScript script) {
    selectTrip("T2");
    dialogs.script.push_back(script.type(IDC_TRIP_START_HOUR, "11")
                                 .type(IDC_TRIP_START_MIN, "30")
                                 .type(IDC_TRIP_START_SEC, "00")
                                 .click(IDC_TRIP_OK));
    msg.answers = {MsgAnswer::Yes};  // copy or shift the stop times
    ASSERT_TRUE(RUNCOMMAND(command));
    expectDone();
  }
  // Drags a box of +-3 pixels about a map pixel in the armed stop mode.
  void dragAt(std::pair<int, int> p) {
    MAPBUTTONDOWN(static_cast<std::int16_t>(p.first - 3), static_cast<std::int16_t>(p.second + 185 - 3));
    MAPBUTTONUP(static_cast<std::int16_t>(p.first + 3), static_cast<std::int16_t>(p.second + 185 + 3));
  }
  // Edit Stop on stop s: its stop_code typed.
  void editStopCode(const std::string& s, const char* code) {
    ASSERT_TRUE(RUNCOMMAND(IDC_EDITSTOP));
    dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
    dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_CODE, code).click(IDC_STOP_OK));
    dragAt(pixel(s));
    EDITSTOPMODE = 0;  // the next button disarms it
    EXPECT_TRUE(dialogs.script.empty());
  }
  // Add Stop: stop `id` at a map pixel.
  void addStop(const std::string& id, std::pair<int, int> p) {
    ASSERT_TRUE(RUNCOMMAND(IDC_ADDSTOP));
    dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_ID, id).type(IDC_STOP_NAME, "Stop " + id).click(IDC_STOP_OK));
    dragAt(p);
    EXPECT_TRUE(dialogs.script.empty());
  }
  // Edit Trip on trip t: its trip_short_name typed.
  void editTripShortName(const std::string& t, const char* name) {
    selectTrip(t);
    dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_SHORT_NAME, name).click(IDC_TRIP_OK));
    ASSERT_TRUE(RUNCOMMAND(IDC_EDITTRIP));
    EXPECT_TRUE(dialogs.script.empty());
  }
  // Edit Route on route r: its route_short_name typed.
  void editRouteShortName(const std::string& r, const char* name) {
    ASSERT_TRUE(SELECTROUTE(ROUTEBYID(r)));
    LOADTGRPOPTIONS();
    dialogs.script.push_back(DialogScript(IDD_ROUTE).type(IDC_ROUTE_SHORTNAME, name).click(IDC_ROUTE_OK));
    ASSERT_TRUE(RUNCOMMAND(IDC_EDITROUTE));
    EXPECT_TRUE(dialogs.script.empty());
  }
  // The texts of the boxes shown since the last call.
  std::vector<std::string> shownBoxes() {
    std::vector<std::string> t;
    for (const auto& b : msg.shown) t.push_back(b.text);
    msg.shown.clear();
    return t;
  }
  // The marks of files a failed write left behind.
  std::vector<std::string> marks() {
    std::vector<std::string> m;
    for (const std::string& n : fio::FILESIN(dir.path()))
      if (n.ends_with(WC_MISSED)) m.push_back(n);
    return m;
  }
  void expectDone() {
    EXPECT_TRUE(dialogs.script.empty());
    msg.expectAllAnswered();
    dialogs.runs.clear();
    msg.shown.clear();
  }
  // The run ends without a save; the next one restores its working copy.
  void crashAndRestore() {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers = {MsgAnswer::Yes};
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    msg.expectAllAnswered();
  }
  // The feed's trips and stop times after a Save.
  std::string saved() {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up first
    SAVEGTFS();
    msg.expectAllAnswered();
    return dir.read("trips.txt") + dir.read("stop_times.txt");
  }
  // The stop-time records as the working copy holds them: the whole table, then each appended
  // record over the one of its number.
  std::vector<StopTmRec> copied() {
    const WcTable& t = WCTABLE(9);
    const std::string b = dir.read("stop_times.bin");
    std::vector<StopTmRec> recs(1);
    for (std::size_t at = t.headerSize(); at + t.recordSize() <= b.size(); at += t.recordSize()) {
      std::int32_t n = 0;
      std::memcpy(&n, b.data() + at, sizeof n);
      if (n < 1) break;
      if (recs.size() <= static_cast<std::size_t>(n)) recs.resize(static_cast<std::size_t>(n) + 1);
      std::memcpy(&recs[static_cast<std::size_t>(n)], b.data() + at + sizeof n, sizeof(StopTmRec));
    }
    return recs;
  }
  // Every stop-time record whose copy differs from the table in its place (working and load
  // sequence, stop_sequence), its flags or a time it was given; "" when none. An untimed stop
  // time's carried times are worked out again by the restore.
  std::string copyDiffers() {
    const std::vector<StopTmRec> c = copied();
    std::string d;
    if (static_cast<RECNO>(c.size()) != NSTOPTM + 1) d += "the copy holds " + std::to_string(c.size() - 1) + " records; ";
    for (RECNO k = 1; k <= NSTOPTM && k < static_cast<RECNO>(c.size()); ++k) {
      const StopTmRec &m = STOPTM[k], &f = c[static_cast<std::size_t>(k)];
      const bool timesDiffer = m.STOPTM_TIMED != 0 && (m.arrival_time != f.arrival_time || m.departure_time != f.departure_time);
      if (m.STOPTM_TRIPNO != f.STOPTM_TRIPNO || m.STOPTM_STOPNO != f.STOPTM_STOPNO || m.STOPTM_SEQ != f.STOPTM_SEQ ||
          m.STOPTM_LOADSEQ != f.STOPTM_LOADSEQ || m.stop_sequence != f.stop_sequence ||
          m.STOPTM_DELETED != f.STOPTM_DELETED || m.STOPTM_TIMED != f.STOPTM_TIMED || timesDiffer)
        d += "record " + std::to_string(k) + " (trip " + TRIPS[m.STOPTM_TRIPNO].trip_id.str() + " stop " +
             STOP[m.STOPTM_STOPNO].stop_id.str() + "): sequences " + std::to_string(f.STOPTM_SEQ) + "/" +
             std::to_string(f.STOPTM_LOADSEQ) + " deleted " + std::to_string(f.STOPTM_DELETED) + " in the copy, " +
             std::to_string(m.STOPTM_SEQ) + "/" + std::to_string(m.STOPTM_LOADSEQ) + " deleted " +
             std::to_string(m.STOPTM_DELETED) + " in the table; ";
    }
    return d;
  }
};

// After each edit that re-indexes a trip's stop times, the working copy holds every record as the
// table holds it: a delete moves the stop times behind it up a place, and those places go to the
// copy with the deleted record.
TEST_F(StopTimeRestoreTest, TheWorkingCopyHoldsThePlaceOfEveryStopTimeAnEditMoved) {
  struct Case {
    const char* name;
    std::function<void()> edit;
  } cases[] = {
      {"a stop time deleted from one trip", [&] { remove("T3", "A", false); }},
      {"a stop time deleted from every trip of the group", [&] { remove("T1", "B", true); }},
      {"a stop time added, then one before it deleted, then one behind it edited",
       [&] {
         addX("T3", false);
         remove("T3", "A", false);
         retime("T3", "C", "10", "21");
       }},
      {"two deleted one after the other, then one added",
       [&] {
         remove("T2", "A", false);
         remove("T2", "C", false);
         addX("T2", false);
       }},
      {"a stop time deleted, then its trip deleted and restored",
       [&] {
         remove("T2", "B", false);
         selectTrip("T2");
         deleteTrips(IDC_DELETETRIP_TRIP);
         deleteTrips(IDC_DELETETRIP_RESTORE);
       }},
      {"a stop time deleted, then the trip group deleted",
       [&] {
         remove("T1", "C", false);
         selectTrip("T2");
         deleteTrips(IDC_DELETETRIP_GROUP);
       }},
      {"a stop time deleted, then the trip shifted",
       [&] {
         remove("T2", "B", false);
         editTrip(IDC_EDITTRIP, DialogScript(IDD_TRIP));
         EXPECT_EQ(STOPTM[at("T2", "C")].departure_time, hms(11, 50));
       }},
      {"a stop time deleted, then the trip copied",
       [&] {
         remove("T2", "B", false);
         editTrip(IDC_ADDTRIP, DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "T2B").select(IDC_TRIP_SOURCE, 1));
         EXPECT_EQ(pattern("T2B"), "ACD");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    setView();
    c.edit();
    EXPECT_EQ(copyDiffers(), "");
  }
}

// The session: T3 (A, B, C, D) gets X after B, loses A and has C edited; the run ends
// without a save and the next one restores. The trip is B, X, C, D as before the crash, a
// re-index keeps it so, and a Save writes what a Save without the crash writes. The same for the
// whole group, and from a copy an earlier version left, whose stop times behind a deleted one kept
// the places they had before it.
TEST_F(StopTimeRestoreTest, ACrashRestoreGivesTheTripsStopTimesInTheOrderTheyHad) {
  struct Case {
    const char* name;
    const char* trip;
    bool group;  // X added and A deleted for the whole group
    bool earlier;  // the copy as an earlier version wrote it
  } cases[] = {
      {"one trip", "T3", false, false},
      {"the whole group", "T1", true, false},
      {"a copy with the places before the delete", "T3", false, true},
  };
  const std::vector<std::string> files{"agency", "calendar", "routes", "trips", "stops", "stop_times"};
  std::vector<std::pair<std::string, std::string>> input;
  for (const std::string& f : files) input.emplace_back(f + ".txt", dir.read(f + ".txt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = [&] {
      for (const auto& [name, text] : input) dir.write(name, text);
      reload();
      setView();
      addX(c.trip, c.group);
      std::vector<RECNO> behind;  // the trip's stop times behind A
      for (std::int32_t q = 2; FINDSTOPTM(trip(c.trip), q) >= 1; ++q) behind.push_back(FINDSTOPTM(trip(c.trip), q));
      remove(c.trip, "A", c.group);
      if (c.earlier)  // the stop times behind A appended again with the places they had before
        for (RECNO k : behind) {
          ++STOPTM[k].STOPTM_SEQ;
          SAVEGTFSBINARY(10, k);
          --STOPTM[k].STOPTM_SEQ;
        }
      retime(c.trip, "C", c.trip == std::string("T3") ? "10" : "08", "21");
      ASSERT_EQ(pattern(c.trip), "BXCD");
    };
    session();
    const std::string direct = saved();
    session();
    crashAndRestore();
    EXPECT_EQ(pattern(c.trip), "BXCD");
    if (c.group) {
      EXPECT_EQ(pattern("T2"), "BXCD");
    }
    EXPECT_EQ(saved(), direct);
    STOPTMINDEX();
    EXPECT_EQ(pattern(c.trip), "BXCD") << "a re-index after the restore";
  }
}

// A disk that is full: every write of bytes fails (an empty file is still made).
bool fullDisk(fio::Step s, const std::string&) { return s == fio::Step::Write; }
// A write failure names its file: "... backup file: <folder>stops.bin The feed's working copy ...".
bool names(const std::vector<std::string>& boxes, const std::string& file) {
  return boxes.size() == 1 && boxes[0].find(file + " The feed's working copy") != std::string::npos;
}

// The disk is full when stop B gets the code 9002: the box says stops.bin was not written. With room
// again, trip T1 gets the short name 901 and route R3 the short name 3Y without a box; the run ends
// abruptly and the next restores: B, T1 and R3 are all as the user left them, and nothing lacks. If
// the run ends before any write succeeded, the restore gives the copy as it is and says that
// stops.bin lacks an edit; the next whole write makes the copy whole and takes the mark away.
TEST_F(StopTimeRestoreTest, AWriteMissedOnAFullDiskIsMadeGoodByTheNextOne) {
  for (bool roomAgain : {true, false}) {
    SCOPED_TRACE(roomAgain ? "room again for the next edits" : "the run ends before a write succeeds");
    reload();
    setView();
    fio::SETFAULTHOOK(fullDisk);
    msg.answers = {MsgAnswer::OK};
    editStopCode("B", "9002");
    EXPECT_TRUE(names(shownBoxes(), "stops.bin"));
    EXPECT_EQ(marks(), std::vector<std::string>{"stops.bin.missed"});
    if (roomAgain) {
      fio::SETFAULTHOOK(nullptr);
      editTripShortName("T1", "901");
      editRouteShortName("R3", "3Y");
      EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
      EXPECT_EQ(marks(), std::vector<std::string>{});
    }
    msg.expectAllAnswered();

    CLOSEALLUNITS();
    RESETALL();  // the run ends abruptly; the next one restores
    GTFSFILENAME = dir.path();
    msg.answers = {MsgAnswer::Yes};
    if (!roomAgain)
      msg.expect(MsgAnswer::OK,
                 "GTFS binary backup file: " + JOINPATH(dir.path() + "\\", "stops.bin") +
                     " lacks an edit: writing it failed, and the run ended before it was written again. The "
                     "previous run was restored without that edit; make it again.",
                 "Warning", MsgIcon::Warning);
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    msg.expectAllAnswered();
    EXPECT_EQ(STOP[stop("B")].stop_code.str(), roomAgain ? "9002" : "");
    EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), roomAgain ? "901" : "");
    EXPECT_EQ(ROUTES[ROUTEBYID("R3")].route_short_name.str(), roomAgain ? "3Y" : "3");
    SAVEGTFSBINARY(99, 0);  // the first paint
    EXPECT_EQ(marks(), std::vector<std::string>{});
  }
}

// Stop N is added while the disk is full (the box says stops.bin was not written), then T3 gets a
// stop time at N. With room again, the stop time's write first writes stops.bin whole, and a crash
// restore gives both. Where stops.bin stays unwritable (another program holds it), the stop time
// reaches the copy without its stop: the restore is refused as lacking the edit of stops.bin, and
// the box says so rather than calling stop_times.bin damaged.
TEST_F(StopTimeRestoreTest, AStopTimeAtAStopWhoseWriteWasMissed) {
  for (bool roomAgain : {true, false}) {
    SCOPED_TRACE(roomAgain ? "room again for the stop time" : "stops.bin held by another program");
    reload();
    setView();
    const auto c = pixel("C"), d = pixel("D");
    fio::SETFAULTHOOK(roomAgain ? fio::FaultHook(fullDisk) : [](fio::Step s, const std::string& p) {
      return s == fio::Step::Rename && p.find("stops.bin") != std::string::npos;
    });
    msg.answers = {MsgAnswer::OK};
    addStop("N", {(c.first + d.first) / 2, c.second});
    ASSERT_GE(stop("N"), 1);
    EXPECT_TRUE(names(shownBoxes(), "stops.bin"));
    if (roomAgain) fio::SETFAULTHOOK(nullptr);
    selectTrip("T3");
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    dialogs.script.push_back(DialogScript(IDD_STOPTM).select(IDC_STOPTM_APPLYTO, 0).click(IDC_STOPTM_OK));
    box(IDC_ADDSTOPTIMES, pixel("N").first, pixel("N").second);
    ASSERT_EQ(pattern("T3"), "ABCND");
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
    expectDone();
    fio::SETFAULTHOOK(nullptr);

    CLOSEALLUNITS();
    RESETALL();  // the run ends abruptly; the next one restores
    GTFSFILENAME = dir.path();
    if (roomAgain) {
      crashAndRestore();
      EXPECT_EQ(pattern("T3"), "ABCND");
      EXPECT_EQ(STOP[stop("N")].stop_name.str(), "Stop N");
      continue;
    }
    msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
    EXPECT_THROW(READGTFS(), RunEnd);
    ASSERT_EQ(msg.shown.size(), 2u);
    EXPECT_EQ(msg.shown[1].caption, "Errors found in GTFS");
    EXPECT_EQ(msg.shown[1].text.rfind("GTFS binary backup file: " + JOINPATH(dir.path() + "\\", "stops.bin") +
                                          " lacks an edit. Previous GTFS run NOT restored.\n"
                                          "  Writing it failed, and the run ended before it was written again.\n"
                                          "  Without that edit, stop_times.bin names a stop that does not exist in "
                                          "record 17.\n",
                                      0),
              0u)
        << msg.shown[1].text;
    EXPECT_EQ(msg.shown[1].text.find("damaged"), std::string::npos);
    EXPECT_EQ(marks(), std::vector<std::string>{"stops.bin.missed"}) << "a refused copy stays as it was";
    msg.shown.clear();
  }
}

}  // namespace
