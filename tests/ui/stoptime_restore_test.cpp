// A crash restore gives each trip's stop times in the order they had: the working copy holds the
// place of every stop time an edit moved, and a Save after the restore writes what a Save without
// the crash writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "port/commands.h"
#include "feed/sidevalues.h"
#include "index/times.h"
#include "load/restore.h"
#include "save/fileio.h"
#include "save/sidefile.h"
#include "save/small_feed.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"
#include "ui/mapwindow/closeexit.h"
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
  // The marks of the edits a failed write left out.
  std::vector<std::string> marks() {
    std::vector<std::string> m;
    for (const WcMark& k : WCMARKS(dir.path())) m.push_back(k.name);
    return m;
  }
  // A feed of a group of three trips whose stop times hold values of columns the table
  // does not hold: T1 at B arrives 08:10:00 and leaves 08:10:30, T2 and T3 likewise an hour and two
  // later; a headsign with a comma, timepoints, distances and an extra column; and calendar dates
  // with an extra column whose second row ends with a quoted value.
  void groupFeed() {
    std::string st = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,timepoint,"
                     "shape_dist_traveled,note\n";
    for (int k = 0; k < 3; ++k) {
      const std::string t = "T" + std::to_string(k + 1), h = k == 2 ? "10" : "0" + std::to_string(8 + k);
      st += t + "," + h + ":00:00," + h + ":00:00,A,1,,1,0,a\n";
      st += t + "," + h + ":10:00," + h + ":10:30,B,2," + (t == "T1" ? "\"To Downtown, Main\"" : "") + ",1,0.5,b\n";
      st += t + "," + h + ":20:00," + h + ":20:00,C,3,,0,1.0,c\n";
      st += t + "," + h + ":30:00," + h + ":30:00,D,4,,1,1.5,d\n";
    }
    dir.write("stop_times.txt", st);
    dir.write("calendar_dates.txt", "service_id,date,exception_type,note\nALL,20261225,2,x\nALL,20261226,2,\"boxing, day\"\n");
    reload();
    setView();
  }
  // Pop Out on T1, and in popout.csv its arrival at C changed from 08:20 to 08:21, for a Pop In.
  void popOutT1WithCAt0821() {
    selectTrip("T1");
    ASSERT_TRUE(RUNCOMMAND(IDC_POPOUT));
    std::string file = dir.read("popout.csv");
    const std::size_t c = file.find("08:20:00");
    ASSERT_NE(c, std::string::npos) << file;
    dir.write("popout.csv", file.replace(c, 8, "08:21:00"));
    msg.shown.clear();
  }
  // Edit Stop Times at B of T1: the departure's seconds typed 45, for every trip of the group.
  void departAtSecond45() {
    selectTrip("T1");
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    dialogs.script.push_back(
        DialogScript(IDD_STOPTM).type(IDC_STOPTM_DEP_SEC, "45").select(IDC_STOPTM_APPLYTO, 1).click(IDC_STOPTM_OK));
    box(IDC_EDITSTOPTIMES, pixel("B").first, pixel("B").second);
  }
  // Add Trip: T1C, a copy of the selected trip T1 at its own times.
  void copyT1() {
    selectTrip("T1");
    dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "T1C").select(IDC_TRIP_SOURCE, 1).click(IDC_TRIP_OK));
    msg.answers.emplace_front(MsgAnswer::Yes);  // copy the stop times
    ASSERT_TRUE(RUNCOMMAND(IDC_ADDTRIP));
  }
  // The departures at B of T1, T2 and T3 as "hh:mm:ss" texts.
  static std::string departuresAtB() {
    std::string d;
    for (const char* t : {"T1", "T2", "T3"})
      d += (d.empty() ? "" : " ") + std::string(TRIMBOTH(MIN2TIME(STOPTM[at(t, "B")].departure_time)));
    return d;
  }
  // The run ends abruptly; the next start answers Yes to the restore question (where it asks one)
  // and OK to each box `said` lists, in order.
  void restart(bool asked, const std::vector<std::string>& said) {
    fio::SETFAULTHOOK(nullptr);
    fio::SETDISKROOM(-1);
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers.clear();
    msg.shown.clear();
    if (asked) msg.answers.emplace_back(MsgAnswer::Yes, "", "Question");
    for (const std::string& t : said) msg.answers.emplace_back(MsgAnswer::OK, t);
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    msg.expectAllAnswered();
    LOADROUTEOPTIONS();
  }
  // Runs `op` with the run ending at its k-th file step (each open, read, write, close, rename,
  // copy and removal counts), under `fault` where one is given; true when the run ended there,
  // false when `op` took fewer steps.
  static bool endsAtStep(int k, const std::function<void()>& op, fio::FaultHook fault = nullptr) {
    int n = 0;
    fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) -> bool {
      if (++n == k) throw std::runtime_error("the run ends");
      return fault && fault(st, p);
    });
    bool ended = false;
    try {
      op();
    } catch (const std::runtime_error&) {
      ended = true;
    }
    fio::SETFAULTHOOK(nullptr);
    return ended;
  }
  // The next start, answering Yes to the restore question, with the run ending at its k-th file
  // step; true when it ended there.
  bool restartEndingAt(int k) {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers.assign(4, vmtest::ScriptedAnswer(MsgAnswer::Yes, ""));
    const bool ended = endsAtStep(k, [] { READGTFS(); });
    msg.answers.clear();
    msg.shown.clear();
    dialogs.script.clear();
    return ended;
  }
  // "<folder>\\": the folder as the restore's boxes name it.
  std::string folder() const { return dir.path() + "\\"; }
  std::string keptText() const { return " Its files are kept in " + folder() + " with the ending .K00."; }
  // Removes the working copies that restores kept aside (every ".Knn" set).
  void dropKept() {
    for (const std::string& n : fio::FILESIN(dir.path()))
      if (n.size() > 4 && n.compare(n.size() - 4, 2, ".K") == 0 && std::isdigit(static_cast<unsigned char>(n[n.size() - 2])) &&
          std::isdigit(static_cast<unsigned char>(n.back())))
        fio::REMOVEFILE(dir.file(n));
  }
  void expectDone() {
    EXPECT_TRUE(dialogs.script.empty());
    msg.expectAllAnswered();
    dialogs.runs.clear();
    msg.shown.clear();
  }
  // The run ends without a save; the next one restores its working copy.
  void crashAndRestore() { CoreTest::crashAndRestore(dir.path()); }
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

// Edits in a row on one trip: T3 (A, B, C, D) gets X after B, loses A and has C edited; the run
// ends without a save and the next one restores. The trip is B, X, C, D as before the crash, a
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
// The box of a write of the working copy that failed at `file` on a full disk.
std::string writeFailure(const std::string& folder, const std::string& file) {
  return "Error: Could not write output GTFS binary backup file: " + folder + file +
         " The feed's working copy (used to restore after a crash) was not written; the GTFS files themselves are "
         "not changed. Make sure that the disk is not full and the file is not open in another program.";
}
// A write failure names its file: "... backup file: <folder>stops.bin The feed's working copy ...".
bool names(const std::vector<std::string>& boxes, const std::string& file) {
  return boxes.size() == 1 && boxes[0].find(file + " The feed's working copy") != std::string::npos;
}

// The disk is full when stop B gets the code 9002: the box says stops.bin was not written. With room
// again, trip T1 gets the short name 901 and route R3 the short name 3Y without a box; the run ends
// abruptly and the next restores: B, T1 and R3 are all as the user left them, and nothing lacks. If
// the run ends before any write succeeded, the restore gives the copy without that edit, says so,
// and keeps the copy's files aside; the run's first whole write makes a copy of its own.
TEST_F(StopTimeRestoreTest, AWriteMissedOnAFullDiskIsMadeGoodByTheNextOne) {
  for (bool roomAgain : {true, false}) {
    SCOPED_TRACE(roomAgain ? "room again for the next edits" : "the run ends before a write succeeds");
    reload();
    setView();
    fio::SETFAULTHOOK(fullDisk);
    msg.answers = {MsgAnswer::OK};
    editStopCode("B", "9002");
    EXPECT_TRUE(names(shownBoxes(), "stops.bin"));
    EXPECT_EQ(marks(), std::vector<std::string>{"stops.bin.2.missed"});
    if (roomAgain) {
      fio::SETFAULTHOOK(nullptr);
      editTripShortName("T1", "901");
      editRouteShortName("R3", "3Y");
      EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
      EXPECT_EQ(marks(), std::vector<std::string>{});
    }
    msg.expectAllAnswered();

    restart(true, roomAgain ? std::vector<std::string>{}
                            : std::vector<std::string>{"GTFS binary backup file: " + folder() +
                                                       "stops.bin lacks an edit: writing it failed, and the run ended "
                                                       "before it was written again. The previous run was restored "
                                                       "without that edit; make it again." + keptText()});
    EXPECT_EQ(STOP[stop("B")].stop_code.str(), roomAgain ? "9002" : "");
    EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), roomAgain ? "901" : "");
    EXPECT_EQ(ROUTES[ROUTEBYID("R3")].route_short_name.str(), roomAgain ? "3Y" : "3");
    EXPECT_EQ(fio::EXISTS(dir.file("stops.bin.2.missed.K00")), !roomAgain);
    SAVEGTFSBINARY(99, 0);  // the first paint
    EXPECT_EQ(marks(), std::vector<std::string>{});
    if (!roomAgain) {
      restart(true, {});  // the run's own copy
      EXPECT_EQ(STOP[stop("B")].stop_code.str(), "");
    }
    dropKept();
  }
}

// Stop N is added, then T3 gets a stop time at N. Where stops.bin could not be written for a while
// (a full disk), the stop time's edit writes it whole with its own, and a crash restore gives both.
// Where another program holds stops.bin, the rename of its new version fails after the edit became
// part of the copy: the restore reads that version, and gives both without a box. Where stops.bin
// cannot be written at all, neither edit is part of the copy, and each says so in its box (the stop
// time's names stops.bin, which it writes with its own): the restore gives neither and names both,
// never the stop time without its stop.
TEST_F(StopTimeRestoreTest, AStopTimeAtAStopWhoseWriteWasMissed) {
  struct Case {
    const char* name;
    fio::FaultHook fault;
    bool lasts;       // the fault lasts for the stop time's edit
    bool boxAtStop;   // the stop's edit shows a box
    bool restored;    // the restore gives both edits
  } cases[] = {
      {"room again for the stop time", fullDisk, false, true, true},
      {"stops.bin held by another program",
       [](fio::Step st, const std::string& p) { return st == fio::Step::Rename && p.ends_with("stops.bin"); }, true,
       false, true},
      {"stops.bin cannot be written", [](fio::Step st, const std::string& p) { return st == fio::Step::Write && p.find("stops.bin") != std::string::npos; },
       true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    setView();
    const auto pc = pixel("C"), pd = pixel("D");
    fio::SETFAULTHOOK(c.fault);
    if (c.boxAtStop) msg.answers = {MsgAnswer::OK};
    addStop("N", {(pc.first + pd.first) / 2, pc.second});
    ASSERT_GE(stop("N"), 1);
    EXPECT_EQ(names(shownBoxes(), "stops.bin"), c.boxAtStop);
    if (!c.lasts) fio::SETFAULTHOOK(nullptr);
    selectTrip("T3");
    dialogs.script.push_back(DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
    dialogs.script.push_back(DialogScript(IDD_STOPTM).select(IDC_STOPTM_APPLYTO, 0).click(IDC_STOPTM_OK));
    if (!c.restored) msg.answers = {MsgAnswer::OK};
    box(IDC_ADDSTOPTIMES, pixel("N").first, pixel("N").second);
    ASSERT_EQ(pattern("T3"), "ABCND");
    EXPECT_EQ(shownBoxes(), c.restored ? std::vector<std::string>{}
                                       : std::vector<std::string>{writeFailure(folder(), "stops.bin")});
    expectDone();

    restart(true, c.restored ? std::vector<std::string>{}
                             : std::vector<std::string>{"GTFS binary backup files in " + folder() +
                                                        " lack an edit of stops.bin and an edit of stop_times.bin: "
                                                        "writing them failed, and the run ended before they were written "
                                                        "again. The previous run was restored without those edits; make "
                                                        "them again." + keptText()});
    EXPECT_EQ(pattern("T3"), c.restored ? "ABCND" : "ABCD");
    EXPECT_EQ(stop("N") >= 1, c.restored);
    if (c.restored) {
      EXPECT_EQ(STOP[stop("N")].stop_name.str(), "Stop N");
    }
    dropKept();
  }
}

// Each edit is one unit of the working copy: a restore takes it with all its records in every file,
// or leaves it out whole, and its box names what it left out and why. A group stop-time edit on a
// disk that fills part way through its records, or in a run that ends there; Add Trip's copy of a
// trip whose stop-time file cannot be opened, whose side file cannot be written, or whose run ends
// between its files.
TEST_F(StopTimeRestoreTest, AnEditIsRestoredWholeOrLeftOutWholeAndTheBoxSaysWhich) {
  const auto record = static_cast<std::int64_t>(WCTABLE(9).recordSize());
  const auto kill = [] { throw std::runtime_error("the run ends"); };
  const std::string groupFailed = "GTFS binary backup file: " + folder() +
                                  "stop_times.bin lacks an edit: writing it failed, and the run ended before it was "
                                  "written again. The previous run was restored without that edit; make it again.";
  const std::string groupEnded = "GTFS binary backup file: " + folder() +
                                 "stop_times.bin lacks an edit: the run ended while it was being written. The previous "
                                 "run was restored without that edit; make it again.";
  const std::string copyOf = "GTFS binary backup files in " + folder() +
                             " lack an edit of trips.bin, stop_times.bin, services.bin and sidevalues.bin: ";
  const std::string copyFailed = copyOf + "writing it failed, and the run ended before it was written again. The "
                                          "previous run was restored without that edit; make it again.";
  const std::string copyEnded =
      copyOf + "the run ended while it was being written. The previous run was restored without that edit; make it again.";
  struct Case {
    const char* name;
    std::function<void()> fault;
    bool group;    // the group edit, else Add Trip's copy
    bool killed;   // the run ends inside the edit's write
    std::string said;  // the restore's box
  } cases[] = {
      {"the disk fills after the first record", [&] { fio::SETDISKROOM(record); }, true, false, groupFailed},
      {"the disk fills after the second record", [&] { fio::SETDISKROOM(2 * record); }, true, false, groupFailed},
      {"the disk fills inside the third record", [&] { fio::SETDISKROOM(2 * record + 5); }, true, false, groupFailed},
      {"the disk fills after the records, before the commit record", [&] { fio::SETDISKROOM(3 * record); }, true, false,
       groupFailed},
      {"the run ends after the first record", [&] { fio::SETDISKROOM(record, kill); }, true, true, groupEnded},
      {"the run ends inside the second record", [&] { fio::SETDISKROOM(record + 9, kill); }, true, true, groupEnded},
      {"stop_times.bin cannot be opened",
       [&] {
         fio::SETFAULTHOOK([](fio::Step st, const std::string& p) { return st == fio::Step::Open && p.ends_with("stop_times.bin"); });
       },
       false, false, copyFailed},
      {"sidevalues.bin cannot be written",
       [] {
         fio::SETFAULTHOOK([](fio::Step st, const std::string& p) {
           return st == fio::Step::Write && p.find(WC_SIDEFILE) != std::string::npos;
         });
       },
       false, false, copyFailed},
      {"the run ends between the side file and the stop-time records",
       [&] {
         fio::SETFAULTHOOK([](fio::Step st, const std::string& p) -> bool {
           if (st == fio::Step::Open && p.ends_with("stop_times.bin")) throw std::runtime_error("the run ends");
           return false;
         });
       },
       false, true, copyEnded},
      {"the run ends between the marks of the edit, after the first",
       [&] {
         fio::SETFAULTHOOK([n = 0](fio::Step st, const std::string& p) mutable -> bool {
           if (st == fio::Step::Open && p.ends_with(".writing") && ++n == 2) throw std::runtime_error("the run ends");
           return false;
         });
       },
       false, true, copyEnded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    groupFeed();
    ASSERT_EQ(departuresAtB(), "08:10:30 09:10:30 10:10:30");
    c.fault();
    if (!c.killed) msg.answers.emplace_back(MsgAnswer::OK);  // the write failure
    if (c.group) {
      if (c.killed) EXPECT_THROW(departAtSecond45(), std::runtime_error);
      else departAtSecond45();
      EXPECT_EQ(departuresAtB(), "08:10:45 09:10:45 10:10:45");
    } else {
      if (c.killed) EXPECT_THROW(copyT1(), std::runtime_error);
      else copyT1();
      EXPECT_GE(trip("T1C"), 1);
    }
    if (!c.killed) {
      ASSERT_EQ(msg.shown.size(), 1u + !c.group) << msg.shown[0].text;
      EXPECT_NE(msg.shown.back().text.find("Could not "), std::string::npos) << msg.shown.back().text;
    }
    restart(true, {c.said + keptText()});
    EXPECT_EQ(departuresAtB(), "08:10:30 09:10:30 10:10:30");
    EXPECT_EQ(trip("T1C"), 0);
    // The next edits go into a copy of the run's own, which a later restore takes whole.
    SAVEGTFSBINARY(99, 0);
    copyT1();
    msg.expectAllAnswered();
    restart(true, {});
    ASSERT_GE(trip("T1C"), 1);
    EXPECT_EQ(pattern("T1C"), "ABCD");
    EXPECT_EQ(SIDEVALUES[SIDE_STOPTIMES].records(), 16);
    dropKept();
  }
}

// agency.bin cannot be written from the load on; Edit Stop gives B the code 9002 and Edit Trip gives
// T1 the short name 901, and the run ends. Where another program holds agency.bin, only the rename
// of its new version fails, after each edit became part of the copy: no box, and the restore gives
// both edits. Where the disk is too full for it, or for every file, the first paint's write of the
// whole copy fails (one box) and every edit after it with it (a box at each, naming the edit's own
// file where it fails too, else agency.bin): the copy never held a whole write. The next start says
// so, names each edit (not the first paint's write, which holds none of the user's), keeps the files
// aside and reads the text files.
TEST_F(StopTimeRestoreTest, ACopyThatCannotBeWrittenFromTheLoadOnIsNeverPassedOverInSilence) {
  struct Case {
    const char* name;
    fio::FaultHook fault;
    bool restorable;
    const char* stopBox;  // the file the box of each edit names (none where the edit is part of the copy)
    const char* tripBox;
  } cases[] = {
      {"agency.bin held by another program",
       [](fio::Step st, const std::string& p) { return st == fio::Step::Rename && p.ends_with("agency.bin"); }, true,
       nullptr, nullptr},
      {"no room for agency.bin",
       [](fio::Step st, const std::string& p) { return st == fio::Step::Write && p.find("agency.bin") != std::string::npos; },
       false, "agency.bin", "agency.bin"},
      {"a full disk", fullDisk, false, "stops.bin", "trips.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLOSEALLUNITS();
    MOVEWORKINGCOPYASIDE(dir.path());
    RESETALL();
    fio::SETFAULTHOOK(c.fault);  // from the load's write of the whole copy on
    if (!c.restorable) msg.answers = {MsgAnswer::OK};
    GTFSFILENAME = dir.path();
    READGTFS();
    msg.shown.clear();
    WCWRITEUNMARKED();  // the first paint
    LOADROUTEOPTIONS();
    EXPECT_EQ(shownBoxes().size(), c.restorable ? 0u : 1u);
    msg.expectAllAnswered();
    setView();
    if (!c.restorable) msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
    editStopCode("B", "9002");
    editTripShortName("T1", "901");
    const std::vector<std::string> told = shownBoxes();
    ASSERT_EQ(told.size(), c.restorable ? 0u : 2u);
    if (!c.restorable) {
      EXPECT_TRUE(names({told[0]}, c.stopBox)) << told[0];
      EXPECT_TRUE(names({told[1]}, c.tripBox)) << told[1];
    }
    msg.expectAllAnswered();
    restart(c.restorable,
            c.restorable
                ? std::vector<std::string>{}
                : std::vector<std::string>{
                      "Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that could be "
                      "restored. GTFS binary backup files in " + folder() +
                      " lack an edit of stops.bin and an edit of trips.bin and services.bin: writing them failed, and "
                      "the run ended before they were written again." + keptText() +
                      " The GTFS text files are read as they currently exist."});
    EXPECT_EQ(STOP[stop("B")].stop_code.str(), c.restorable ? "9002" : "");
    EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), c.restorable ? "901" : "");
    EXPECT_EQ(fio::EXISTS(dir.file("stops.bin.2.missed.K00")), !c.restorable);
    dropKept();
  }
}

// An edit of several writes is one unit of the working copy however full the disk gets after its
// first commit: Add Trip's copy of T1 (the trip, then its stop times) and Pop In on T1's group (its
// frequencies, then the whole copy) each reach the disk whole, and a crash restore gives them whole.
TEST_F(StopTimeRestoreTest, AnEditWhoseDiskFillsJustAfterItsFirstCommitIsRestoredWhole) {
  // The disk fills as the first commit record of the edit is renamed into place.
  auto fillAfterCommit = [] {
    fio::SETFAULTHOOK([](fio::Step st, const std::string& p) {
      if (st == fio::Step::Rename && p.ends_with(WC_COMMITFILE)) fio::SETDISKROOM(0);
      return false;
    });
  };
  for (bool popIn : {false, true}) {
    SCOPED_TRACE(popIn ? "Pop In" : "Add Trip's copy");
    groupFeed();
    if (popIn) {
      popOutT1WithCAt0821();
      fillAfterCommit();
      ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
      EXPECT_EQ(STOPTM[at("T1", "C")].arrival_time, hms(8, 21));
    } else {
      fillAfterCommit();
      copyT1();
      ASSERT_GE(trip("T1C"), 1);
    }
    for (const std::string& b : shownBoxes()) EXPECT_EQ(b.find("Could not"), std::string::npos) << b;
    restart(true, {});
    if (popIn) {
      EXPECT_EQ(STOPTM[at("T1", "C")].arrival_time, hms(8, 21));
    } else {
      ASSERT_GE(trip("T1C"), 1);
      EXPECT_EQ(pattern("T1C"), "ABCD");
    }
  }
}

// A Pop In writes every file of the working copy as one edit. One that the copy lacks (its run
// ended while it was written, or its write failed) is named at the next start as the Pop In it was,
// which the user can make again, not as a write of the whole copy.
TEST_F(StopTimeRestoreTest, ALostPopInIsNamedAsAPopIn) {
  struct Case {
    const char* name;
    bool fails;
    const char* cause;
  } cases[] = {
      {"the run ends in its write", false, "the run ended while it was being written"},
      {"its write fails", true, "writing it failed, and the run ended before it was written again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    groupFeed();
    popOutT1WithCAt0821();
    if (c.fails) {
      fio::SETFAULTHOOK(fullDisk);
      msg.answers = {MsgAnswer::OK};
      ASSERT_TRUE(RUNCOMMAND(IDC_POPIN));
    } else {
      fio::SETFAULTHOOK([](fio::Step st, const std::string& p) -> bool {
        if (st == fio::Step::Open && p.ends_with(std::string(WC_COMMITFILE) + WC_TEMP)) throw std::runtime_error("the run ends");
        return false;
      });
      EXPECT_THROW(RUNCOMMAND(IDC_POPIN), std::runtime_error);
    }
    fio::SETFAULTHOOK(nullptr);
    msg.expectAllAnswered();
    restart(true, {"GTFS binary backup files in " + folder() + " lack a Pop In: " + c.cause +
                   ". The previous run was restored without that edit; make it again." + keptText()});
    EXPECT_EQ(STOPTM[at("T1", "C")].arrival_time, hms(8, 20));
    dropKept();
  }
}

// The restore names exactly the edits it left out: two failed edits of one file are two; an edit
// made good by a later one is none, even where the run ended before the later one took its mark
// away; and a stop-time edit whose record reached the disk but not the commit record is left out,
// as the tables it gives show.
TEST_F(StopTimeRestoreTest, TheRestoreNamesExactlyTheEditsItLeftOut) {
  // Two edits of stops.bin on a full disk.
  fio::SETFAULTHOOK(fullDisk);
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
  editStopCode("B", "9002");
  editStopCode("C", "9003");
  msg.expectAllAnswered();
  restart(true, {"GTFS binary backup file: " + folder() +
                 "stops.bin lacks 2 edits: writing them failed, and the run ended before they were written again. The "
                 "previous run was restored without those edits; make them again." + keptText()});
  EXPECT_EQ(STOP[stop("B")].stop_code.str() + STOP[stop("C")].stop_code.str(), "");
  dropKept();

  // A failed edit made good by the next, whose run ends as it takes the marks away.
  reload();
  setView();
  fio::SETFAULTHOOK(fullDisk);
  msg.answers = {MsgAnswer::OK};
  editStopCode("B", "9002");
  fio::SETFAULTHOOK([](fio::Step st, const std::string& p) -> bool {
    if (st == fio::Step::Remove && p.ends_with(".missed")) throw std::runtime_error("the run ends");
    return false;
  });
  EXPECT_THROW(editTripShortName("T1", "901"), std::runtime_error);
  msg.expectAllAnswered();
  dialogs.script.clear();
  restart(true, {});
  EXPECT_EQ(STOP[stop("B")].stop_code.str(), "9002");
  EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), "901");

  // One trip's stop time: its record fits on the disk, the commit record does not.
  reload();
  setView();
  fio::SETDISKROOM(static_cast<std::int64_t>(WCTABLE(9).recordSize()));
  msg.answers = {MsgAnswer::OK};
  retime("SOLO", "A", "09", "05");
  EXPECT_EQ(STOPTM[at("SOLO", "A")].departure_time, hms(9, 5));
  restart(true, {"GTFS binary backup file: " + folder() +
                 "stop_times.bin lacks an edit: writing it failed, and the run ended before it was written again. The "
                 "previous run was restored without that edit; make it again." + keptText()});
  EXPECT_EQ(STOPTM[at("SOLO", "A")].departure_time, hms(9, 0));
}

// The cause a start gives fits the edits it names, whichever of them failed and whichever a run
// ended in: the marks of a copy that never held a whole write can be of several runs, each of
// which ended in one edit at most.
TEST_F(StopTimeRestoreTest, TheCauseFitsTheEditsNamedFailedOrCutOff) {
  struct Case {
    std::vector<std::string> marks;
    const char* lack;
  } cases[] = {
      {{"stops.bin.2.writing", "routes.bin.3.writing"},
       "an edit of stops.bin and an edit of routes.bin: the runs ended while they were being written"},
      {{"stops.bin.2.missed", "routes.bin.3.writing"},
       "an edit of stops.bin and an edit of routes.bin: writing the first failed, and the run ended while the last "
       "was being written"},
      {{"stops.bin.2.writing", "routes.bin.3.missed"},
       "an edit of stops.bin and an edit of routes.bin: writing one of them failed, and the run ended while the other "
       "was being written"},
      {{"stops.bin.2.missed", "routes.bin.3.writing", "pnr.bin.4.writing"},
       "an edit of stops.bin, an edit of routes.bin and an edit of pnr.bin: writing one of them failed, and the runs "
       "ended while the other 2 were being written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lack);
    CLOSEALLUNITS();
    MOVEWORKINGCOPYASIDE(dir.path());
    for (const std::string& m : c.marks) dir.write(m, "");
    restart(false, {"Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that could be "
                    "restored. GTFS binary backup files in " + folder() + " lack " + c.lack + "." + keptText() +
                    " The GTFS text files are read as they currently exist."});
    dropKept();
  }
}

// A copy of the version before the commit record whose agency.bin was never written (its write
// failed, its mark says so), while the run's other files were: the next start says that it cannot
// be restored, keeps its files aside and reads the text files.
TEST_F(StopTimeRestoreTest, ACopyOfAnEarlierVersionWithoutItsAgencyFileIsNotPassedOverInSilence) {
  editStopCode("B", "9002");
  vmtest::ASEARLIERVERSION(dir.path());
  fio::REMOVEFILE(dir.file("agency.bin"));
  dir.write("agency.bin.missed", "");
  restart(false, {"Previous run of Velomark was unexpectedly ended, but its backup cannot be restored: " + folder() +
                  "agency.bin does not exist: writing it failed." + keptText() +
                  " The GTFS text files are read as they currently exist."});
  EXPECT_EQ(STOP[stop("B")].stop_code.str(), "");
  EXPECT_TRUE(fio::EXISTS(dir.file("stops.bin.K00")));
  EXPECT_TRUE(fio::EXISTS(dir.file("agency.bin.missed.K00")));
  EXPECT_TRUE(WCFILESIN(dir.path()).empty());
}

}  // namespace

namespace {

// How the copy that a restore reads came about: B got the code 9002, then T1 the short name 901
// (and, in a copy restored without edits, C the code 9003).
enum class CopyKind {
  Partial,  // T1's and C's writes failed on a full disk: the copy is restored without them
  Whole,    // every write went well
  Earlier,  // as an earlier version wrote it, without a commit record
};

class SecondCrashTest : public StopTimeRestoreTest {
 protected:
  // The run that leaves the copy, and the box its restore shows ("" for none).
  std::string crashedRun(CopyKind kind) {
    reload();
    setView();
    editStopCode("B", "9002");
    if (kind == CopyKind::Partial) {
      fio::SETFAULTHOOK(fullDisk);
      msg.answers = {MsgAnswer::OK};  // the write failure
    }
    editTripShortName("T1", "901");
    if (kind == CopyKind::Partial) {
      msg.answers = {MsgAnswer::OK};
      editStopCode("C", "9003");
    }
    fio::SETFAULTHOOK(nullptr);
    msg.expectAllAnswered();
    msg.shown.clear();
    if (kind == CopyKind::Earlier) vmtest::ASEARLIERVERSION(dir.path());
    if (kind != CopyKind::Partial) return {};
    return "GTFS binary backup files in " + folder() +
           " lack an edit of trips.bin and services.bin and an edit of stops.bin: writing them failed, and the run "
           "ended before they were written again. The previous run was restored without those edits; make them "
           "again." + keptText();
  }
  // The state the copy holds.
  void expectRestored(CopyKind kind) {
    EXPECT_EQ(STOP[stop("B")].stop_code.str(), "9002");
    EXPECT_EQ(STOP[stop("C")].stop_code.str(), "");
    EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), kind == CopyKind::Partial ? "" : "901");
  }
  static std::vector<std::string> boxes(const std::string& said) {
    return said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said};
  }
  // Every file of the folder, and the folder put back as they were.
  std::map<std::string, std::string> folderFiles() const {
    std::map<std::string, std::string> files;
    for (const std::string& n : fio::FILESIN(dir.path())) files[n] = dir.read(n);
    return files;
  }
  void putBack(const std::map<std::string, std::string>& files) const {
    for (const std::string& n : fio::FILESIN(dir.path()))
      if (!files.count(n)) fio::REMOVEFILE(dir.file(n));
    for (const auto& [n, bytes] : files) dir.write(n, bytes);
  }
  // A run on the text files whose disk is full from its first paint on (or as `fill` leaves it): the
  // first paint's write of the whole copy fails, and every write after it; the boxes they show take
  // `failures` answers.
  void fullFromTheLoadOn(int failures, const std::function<void()>& fill = [] { fio::SETFAULTHOOK(fullDisk); }) {
    CLOSEALLUNITS();
    MOVEWORKINGCOPYASIDE(dir.path());
    RESETALL();
    GTFSFILENAME = dir.path();
    READGTFS();
    fill();
    msg.answers.assign(static_cast<std::size_t>(failures), MsgAnswer::OK);
    WCWRITEUNMARKED();
    LOADROUTEOPTIONS();
    setView();
  }
  // Route R3 gets the short name 3Y; the run ends as the edit opens its commit record's new
  // version, routes.bin's new version written.
  void endRunInR3sEdit() {
    fio::SETFAULTHOOK([](fio::Step st, const std::string& p) -> bool {
      if (st == fio::Step::Open && p.ends_with(std::string(WC_COMMITFILE) + WC_TEMP)) throw std::runtime_error("the run ends");
      return false;
    });
    EXPECT_THROW(editRouteShortName("R3", "3Y"), std::runtime_error);
    fio::SETFAULTHOOK(nullptr);
    dialogs.script.clear();
  }
  // Cuts the run at each step of the restore (`inRestore`) or of the restored run's first write,
  // each time from the folder as it is now; the restore after each cut shows `said`, and `check`
  // holds after it. Returns the steps cut.
  int cutAtEveryStep(bool inRestore, const std::string& said, const std::function<void()>& check) {
    const std::map<std::string, std::string> crashed = folderFiles();
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE((inRestore ? "the restore ends at its step " : "the restored run's first write ends at its step ") +
                   std::to_string(k));
      if (k >= 200) {
        ADD_FAILURE() << "the cuts take more steps each time";
        break;
      }
      putBack(crashed);
      if (!inRestore) restart(true, boxes(said));
      if (!(inRestore ? restartEndingAt(k) : endsAtStep(k, WCWRITEUNMARKED))) break;
      restart(true, boxes(said));
      check();
    }
    return k - 1;
  }
};

const CopyKind kinds[] = {CopyKind::Partial, CopyKind::Whole, CopyKind::Earlier};
const char* const kindNames[] = {"a copy restored without an edit", "a whole copy", "a copy of an earlier version"};

// The copy a restore read stays the copy of record until the restored run's first write is part
// of a copy: the run ending at any step of the restore (its reads, the copies it keeps aside) or of
// the first paint's write leaves a next start that restores the same state again, with the same
// box (the same files kept aside), and no box where nothing was left out: that write held no edit
// of the user's.
TEST_F(SecondCrashTest, ARestoreCutAtAnyStepOrAtAnyStepOfItsRunsFirstWriteIsRestoredAgain) {
  for (CopyKind kind : kinds) {
    SCOPED_TRACE(kindNames[static_cast<int>(kind)]);
    const std::string said = crashedRun(kind);
    const auto restoredAgain = [&] {
      expectRestored(kind);
      EXPECT_FALSE(fio::EXISTS(dir.file(std::string("agency.bin.K01"))));
      // And once more: a restore run again gives the same again.
      restart(true, boxes(said));
      expectRestored(kind);
    };
    EXPECT_GT(cutAtEveryStep(true, said, restoredAgain), 20);
    EXPECT_GT(cutAtEveryStep(false, said, restoredAgain), 40);
    // Once the first write is part of the copy, the copy holds the restored state on its own.
    WCWRITEUNMARKED();
    EXPECT_EQ(marks(), std::vector<std::string>{});
    restart(true, {});
    expectRestored(kind);
    dropKept();
  }
}

// The disk is still full after the restore: the first paint's write fails (its box), and so does
// route R3's short name 3Y (its box); the run ends. The next start restores the same copy again and
// names only R3's edit besides what it named before; the first write held no edit of the user's.
TEST_F(SecondCrashTest, ARestoredRunWhoseWritesAllFailLeavesTheCopyItRestored) {
  for (CopyKind kind : kinds) {
    SCOPED_TRACE(kindNames[static_cast<int>(kind)]);
    const std::string said = crashedRun(kind);
    restart(true, boxes(said));
    expectRestored(kind);
    shownBoxes();
    fio::SETFAULTHOOK(fullDisk);
    msg.answers = {MsgAnswer::OK};
    WCWRITEUNMARKED();
    EXPECT_TRUE(names(shownBoxes(), "agency.bin"));
    msg.answers = {MsgAnswer::OK};
    editRouteShortName("R3", "3Y");
    EXPECT_TRUE(names(shownBoxes(), "routes.bin"));
    restart(true, {kind == CopyKind::Partial
                       ? "GTFS binary backup files in " + folder() +
                             " lack an edit of trips.bin and services.bin, an edit of stops.bin and an edit of routes.bin: "
                             "writing them failed, and the run ended before they were written again. The previous run was "
                             "restored without those edits; make them again." + keptText()
                       : "GTFS binary backup file: " + folder() +
                             "routes.bin lacks an edit: writing it failed, and the run ended before it was written again. "
                             "The previous run was restored without that edit; make it again." + keptText()});
    expectRestored(kind);
    EXPECT_EQ(ROUTES[ROUTEBYID("R3")].route_short_name.str(), "3");
    dropKept();
  }
}

// After a restore whose first write failed, the run's next edit is its first commit: the marks it
// tells are those of the edits the restore left out, never its own. Its run ends as it writes the
// commit record: the next restore names it (with T1's and C's edits) and keeps its marks aside as
// they were made; and a cut of that restore's first write at any step names the same three.
TEST_F(SecondCrashTest, TheFirstCommitAfterARestoreTellsOnlyTheEditsTheRestoreLeftOut) {
  const std::string said = crashedRun(CopyKind::Partial);
  restart(true, {said});
  fio::SETFAULTHOOK(fullDisk);
  msg.answers = {MsgAnswer::OK};
  WCWRITEUNMARKED();
  msg.expectAllAnswered();
  endRunInR3sEdit();
  for (const std::string& m : marks()) {
    if (m.starts_with("routes.bin")) {
      EXPECT_FALSE(m.ends_with(WC_TOLD)) << m;
    }
  }
  const std::string three = "GTFS binary backup files in " + folder() +
                            " lack an edit of trips.bin and services.bin, an edit of stops.bin and an edit of routes.bin: "
                            "writing the first 2 failed, and the run ended while the last was being written. The previous "
                            "run was restored without those edits; make them again." + keptText();
  restart(true, {three});
  EXPECT_TRUE(fio::EXISTS(dir.file("routes.bin.6.writing.K00")));
  cutAtEveryStep(false, three, [] { EXPECT_EQ(ROUTES[ROUTEBYID("R3")].route_short_name.str(), "3"); });
  dropKept();
}

// A set kept aside by an earlier run holds marks of the same names (every run numbers its edits
// anew): run A loses T1's, C's and R3's edits, keeps its copy aside (.K00) and closes; run B loses
// T1's and C's. A cut of B's restored run's first write at any step names B's two edits, never A's
// third, and keeps B's set (.K01).
TEST_F(SecondCrashTest, ARestoreNamesTheEditsOfItsOwnRunBesideASetKeptByAnother) {
  crashedRun(CopyKind::Partial);
  fio::SETFAULTHOOK(fullDisk);
  msg.answers = {MsgAnswer::OK};
  editRouteShortName("R3", "3Y");
  fio::SETFAULTHOOK(nullptr);
  msg.shown.clear();
  restart(true, {"GTFS binary backup files in " + folder() +
                 " lack an edit of trips.bin and services.bin, an edit of stops.bin and an edit of routes.bin: writing "
                 "them failed, and the run ended before they were written again. The previous run was restored without "
                 "those edits; make them again." + keptText()});
  WCWRITEUNMARKED();
  CLOSEALLUNITS();
  ROTATEWORKINGCOPY();
  std::string saidB = crashedRun(CopyKind::Partial);
  saidB.replace(saidB.rfind(".K00."), 5, ".K01.");
  restart(true, {saidB});
  cutAtEveryStep(false, saidB, [&] { expectRestored(CopyKind::Partial); });
  dropKept();
}

// A file that cannot be kept aside is named in the box, and no part of it is left as kept: one
// another program holds, which gets no second name and cannot be copied, and one whose copy fills
// the disk where the file system keeps no second names (a copy restored without an edit); one
// another program holds in a copy that never held a whole write. One kept before with its bytes (by
// a restore that ended before its box) stays kept, also where the file system keeps no second
// names and the disk is full. Where it keeps none, the box that says the files are kept is true:
// each is a copy.
TEST_F(SecondCrashTest, TheBoxNamesTheFilesThatCouldNotBeKeptAside) {
  // A copy restored without T1's and C's edits.
  const fio::FaultHook heldKept = [](fio::Step st, const std::string& p) {
    return (st == fio::Step::Link || st == fio::Step::Copy) && p.ends_with("stop_times.bin.K00");
  };
  const fio::FaultHook noLinks = [](fio::Step st, const std::string&) { return st == fio::Step::Link; };
  enum class Fs { Held, NoLinks };  // another program holds stop_times.bin; the file system keeps no second names
  struct Case {
    const char* name;
    Fs fs;
    bool diskFills;   // the disk has room for the files before stop_times.bin and half of it
    bool keptBefore;  // a restore that ended before its box kept the set (on the same file system)
  } cases[] = {
      {"another program holds stop_times.bin", Fs::Held, false, false},
      {"no second names, and the disk fills in the copy of stop_times.bin", Fs::NoLinks, true, false},
      {"another program holds stop_times.bin, kept before", Fs::Held, false, true},
      {"no second names", Fs::NoLinks, false, false},
      {"no second names, kept before, and the disk fills", Fs::NoLinks, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string said = crashedRun(CopyKind::Partial);
    const std::string head = said.substr(0, said.size() - keptText().size());
    std::int64_t room = fio::FILESIZE(dir.file(WC_COMMITFILE)) + fio::FILESIZE(dir.file("stop_times.bin")) / 2;
    for (const std::string& n : WCFILESIN(dir.path()))
      if (n < std::string("stop_times.bin") && n != WC_COMMITFILE) room += fio::FILESIZE(dir.file(n));
    if (c.keptBefore) {
      fio::SETFAULTHOOK(c.fs == Fs::NoLinks ? noLinks : nullptr);
      EXPECT_EQ(KEEPWORKINGCOPYASIDE(dir.path(), true).ending, "K00");
    }
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    fio::SETFAULTHOOK(c.fs == Fs::NoLinks ? noLinks : heldKept);
    if (c.diskFills) fio::SETDISKROOM(room);
    msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
    READGTFS();
    fio::SETDISKROOM(-1);
    msg.expectAllAnswered();
    ASSERT_EQ(msg.shown.size(), 2u);
    const std::string except = head + " Its files are kept in " + folder() + " with the ending .K00, except stop_times.bin";
    const bool allKept = c.keptBefore || (c.fs == Fs::NoLinks && !c.diskFills);
    if (allKept) {
      EXPECT_EQ(msg.shown[1].text, said);
    } else {
      EXPECT_EQ(msg.shown[1].text.substr(0, except.size()), except);
      EXPECT_TRUE(msg.shown[1].text.ends_with(", which could not be kept aside.")) << msg.shown[1].text;
    }
    expectRestored(CopyKind::Partial);
    EXPECT_EQ(fio::EXISTS(dir.file("stop_times.bin.K00")), allKept);
    EXPECT_TRUE(fio::EXISTS(dir.file("agency.bin.K00")));
    for (const std::string& n : fio::FILESIN(dir.path()))
      if (n.ends_with(".K00")) {
        EXPECT_EQ(dir.read(n), dir.read(n.substr(0, n.size() - 4))) << n;
      }
    dropKept();
  }

  // A copy that never held a whole write (a full disk from the load on), whose mark of the first
  // stop's edit another program holds.
  fullFromTheLoadOn(3);  // the first paint's write, the stops' edits
  editStopCode("B", "9002");
  editStopCode("C", "9003");
  msg.expectAllAnswered();
  fio::SETFAULTHOOK(nullptr);
  const std::string mark = "stops.bin.2.missed";
  ASSERT_TRUE(fio::EXISTS(dir.file(mark)));
  CLOSEALLUNITS();
  RESETALL();
  GTFSFILENAME = dir.path();
  fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) {
    return (st == fio::Step::Link || st == fio::Step::Copy) && p.ends_with(mark + ".K00");
  });
  msg.answers = {{MsgAnswer::OK,
                  "Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that could be "
                  "restored. GTFS binary backup file: " + folder() +
                      "stops.bin lacks 2 edits: writing them failed, and the run ended before they were written again. "
                      "Its files are kept in " + folder() + " with the ending .K00, except " + mark +
                      ", which could not be kept aside. The GTFS text files are read as they currently exist."}};
  READGTFS();
  msg.expectAllAnswered();
  EXPECT_TRUE(fio::EXISTS(dir.file("stops.bin.3.missed.K00")));  // the second stop's edit
  EXPECT_TRUE(fio::EXISTS(dir.file(mark)));
  // The marks stay where they lie until the run's first write is part of a copy of its own.
  SAVEGTFSBINARY(99, 0);
  EXPECT_FALSE(fio::EXISTS(dir.file(mark)));
  dropKept();
}

// Keeping a copy aside takes no room the restored run needs, and the run's writes leave the set as
// it was kept. The run that leaves the copy ends after writing R3's new routes.bin, before the
// edit's commit record. On a disk with room for one working copy and an edit, but not two copies,
// the restored run's first write and R3's short name made again are written without a box, every
// file of the set keeps the bytes it had (R3's new routes.bin too, which the run writes anew), and a
// crash restores R3's short name.
TEST_F(SecondCrashTest, KeepingACopyAsideTakesNoRoomTheRestoredRunNeeds) {
  crashedRun(CopyKind::Partial);
  endRunInR3sEdit();
  ASSERT_TRUE(fio::EXISTS(dir.file("routes.bin.tmp")));
  std::map<std::string, std::string> crashed;
  std::int64_t copy = 0;
  for (const std::string& n : WCFILESIN(dir.path())) {
    crashed[n] = dir.read(n);
    copy += fio::FILESIZE(dir.file(n));
  }
  CLOSEALLUNITS();
  RESETALL();
  GTFSFILENAME = dir.path();
  fio::SETDISKROOM(copy + fio::FILESIZE(dir.file("routes.bin")) + 1024);
  msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};  // the box names T1's, C's and R3's edits
  READGTFS();
  LOADROUTEOPTIONS();
  WCWRITEUNMARKED();
  editRouteShortName("R3", "3Z");
  msg.expectAllAnswered();
  for (const auto& [n, bytes] : crashed) EXPECT_EQ(dir.read(n + ".K00"), bytes) << n;
  restart(true, {});
  EXPECT_EQ(ROUTES[ROUTEBYID("R3")].route_short_name.str(), "3Z");
  dropKept();
}

// A set kept aside stays as it was kept. The run ends as T1's short name 901 renames its commit
// record into place: trips.bin.tmp holds 901, and the restore keeps it aside (.K00) with the rest
// of the copy, commit.bin.tmp too. Where the old trips.bin.tmp or commit.bin.tmp cannot be removed
// (another program holds it without delete sharing), the restored run's first write fails with its
// box rather than write into the file that the kept name names. With that write cut at any step
// instead, the next start restores the same copy with the same box, and keeps the same set: each
// kept file holds the bytes it was kept with, though the run wrote its own trips.bin.tmp.
TEST_F(SecondCrashTest, ASetKeptAsideStaysAsItWasKept) {
  reload();
  setView();
  editStopCode("B", "9002");
  fio::SETFAULTHOOK([](fio::Step st, const std::string& p) -> bool {
    if (st == fio::Step::Rename && p.ends_with(WC_COMMITFILE)) throw std::runtime_error("the run ends");
    return false;
  });
  EXPECT_THROW(editTripShortName("T1", "901"), std::runtime_error);
  fio::SETFAULTHOOK(nullptr);
  dialogs.script.clear();
  msg.shown.clear();
  std::map<std::string, std::string> copy;
  for (const std::string& n : WCFILESIN(dir.path())) copy[n] = dir.read(n);
  ASSERT_TRUE(copy.count("trips.bin.tmp") && copy.count(std::string(WC_COMMITFILE) + WC_TEMP));
  const std::map<std::string, std::string> crashed = folderFiles();
  const std::string said = "GTFS binary backup files in " + folder() +
                           " lack an edit of trips.bin and services.bin: the run ended while it was being written. The "
                           "previous run was restored without that edit; make it again." + keptText();
  const auto keptAsItWas = [&] {
    expectRestored(CopyKind::Partial);
    for (const auto& [n, bytes] : copy)
      EXPECT_EQ(fio::EXISTS(dir.file(n + ".K00")) ? dir.read(n + ".K00") : "(none)", bytes) << n;
  };

  restart(true, {said});
  keptAsItWas();
  for (const std::string file : {"trips.bin", WC_COMMITFILE}) {
    SCOPED_TRACE("another program holds " + file + WC_TEMP);
    fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) { return st == fio::Step::Remove && p.ends_with(file + WC_TEMP); });
    msg.answers = {{MsgAnswer::OK, "Error: Could not create output GTFS binary backup file: " + folder() + file +
                                       " The feed's working copy (used to restore after a crash) was not written; the "
                                       "GTFS files themselves are not changed. Make sure that the directory exists and "
                                       "the file is not open in another program."}};
    WCWRITEUNMARKED();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
    keptAsItWas();
    restart(true, {said});
    keptAsItWas();
  }

  putBack(crashed);
  EXPECT_GT(cutAtEveryStep(false, said, keptAsItWas), 40);
  dropKept();
}

// The restores that keep a set kept before again are a suite of their own, run beside the others.
class KeptAgainCrashTest : public SecondCrashTest {
 protected:
  // Edit Trip's short name of trip t, cut as its commit record is renamed into place: its new
  // versions written, and none of it part of the copy.
  void cutAtTheCommit(const std::string& t, const char* name) {
    fio::SETFAULTHOOK([](fio::Step st, const std::string& p) -> bool {
      if (st == fio::Step::Rename && p.ends_with(WC_COMMITFILE)) throw std::runtime_error("the run ends");
      return false;
    });
    EXPECT_THROW(editTripShortName(t, name), std::runtime_error);
    fio::SETFAULTHOOK(nullptr);
    dialogs.script.clear();
    msg.shown.clear();
  }
  // B's code 9002 written, T1's short name 901 cut at its commit, and the start after it restored
  // without T1's edit (.K00 kept): the copy's files as the restore found them.
  std::map<std::string, std::string> restoredWithoutT1() {
    reload();
    setView();
    editStopCode("B", "9002");
    cutAtTheCommit("T1", "901");
    std::map<std::string, std::string> first;
    for (const std::string& n : WCFILESIN(dir.path())) first[n] = dir.read(n);
    restart(true, {"GTFS binary backup files in " + folder() +
                   " lack an edit of trips.bin and services.bin: the run ended while it was being written. The "
                   "previous run was restored without that edit; make it again." + keptText()});
    return first;
  }
  // The restored run's first write, under `fault`, with its box where it fails.
  void firstWrite(const fio::FaultHook& fault, bool fails) {
    fio::SETFAULTHOOK(fault);
    if (fails) msg.answers = {MsgAnswer::OK};
    WCWRITEUNMARKED();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
  }
  // The files of the copy whose bytes differ from `before` (or that it lacks): the new versions
  // written since.
  std::map<std::string, std::string> changedSince(const std::map<std::string, std::string>& before) const {
    std::map<std::string, std::string> changed;
    for (const std::string& n : WCFILESIN(dir.path()))
      if (n.ends_with(WC_TEMP) && (!before.count(n) || before.at(n) != dir.read(n))) changed[n] = dir.read(n);
    return changed;
  }
  // The restore's box names a set that holds each of `versions` with its bytes: one of the endings it
  // gives, or it says the file could not be kept.
  std::string unheld(const std::string& box, const std::map<std::string, std::string>& versions) const {
    std::string missing;
    for (const auto& [n, bytes] : versions) {
      bool held = box.find(n) != std::string::npos && box.find("could not be kept") != std::string::npos;
      const std::string with = " with the ending .";
      for (std::size_t at = box.find(with); at != std::string::npos && !held; at = box.find(with, at + 1)) {
        const std::string kept = n + box.substr(at + with.size() - 1, 4);
        held = fio::EXISTS(dir.file(kept)) && dir.read(kept) == bytes;
      }
      if (!held) missing += " " + n;
    }
    return missing;
  }
};

// A second restore of the same copy keeps what the first kept and what changed since. T1's short
// name 901 is cut as its commit record is renamed into place; restore 1 keeps the set (.K00, its
// trips.bin.tmp holding 901), and its first write fails (another program holds trips.bin.tmp). T2's
// short name 902 is then cut the same way: restore 2 keeps the set as it was kept, and the new
// versions that changed since (trips.bin.tmp holding 902) as they are now, under a second ending
// that its box names. A restore 2 cut at any step, run again, keeps and names the same; so does the
// restored run's first write, which writes trips.bin.tmp anew, leave every kept file as it was kept.
TEST_F(KeptAgainCrashTest, ASecondRestoreKeepsTheNewVersionsItFindsBesideASetKeptBefore) {
  const std::map<std::string, std::string> first = restoredWithoutT1();
  fio::SETFAULTHOOK([](fio::Step st, const std::string& p) { return st == fio::Step::Remove && p.ends_with("trips.bin.tmp"); });
  msg.answers = {MsgAnswer::OK};  // the write's box
  WCWRITEUNMARKED();
  msg.expectAllAnswered();
  fio::SETFAULTHOOK(nullptr);
  cutAtTheCommit("T2", "902");
  ASSERT_NE(dir.read("trips.bin.tmp").find("902"), std::string::npos);
  ASSERT_NE(dir.read("trips.bin.tmp"), first.at("trips.bin.tmp"));
  std::map<std::string, std::string> changed;  // the new versions written since restore 1 kept them
  for (const auto& [n, bytes] : first)
    if (fio::EXISTS(dir.file(n)) && dir.read(n) != bytes) changed[n] = dir.read(n);
  ASSERT_TRUE(changed.count("trips.bin.tmp"));
  std::vector<std::string> names;
  for (const auto& [n, bytes] : changed) names.push_back(n);
  const std::string said = "GTFS binary backup files in " + folder() +
                           " lack 2 edits of trips.bin and services.bin: the runs ended while they were being written. "
                           "The previous run was restored without those edits; make them again. Its files are kept in " +
                           folder() + " with the ending .K00, and " + LISTED(names) +
                           (names.size() == 1 ? " as it is" : " as they are") + " now with the ending .K01.";
  const auto keptAsTheyWere = [&] {
    for (const auto& [n, bytes] : first)
      EXPECT_TRUE(fio::EXISTS(dir.file(n + ".K00")) && dir.read(n + ".K00") == bytes) << n << ".K00";
    for (const auto& [n, bytes] : changed)
      EXPECT_TRUE(fio::EXISTS(dir.file(n + ".K01")) && dir.read(n + ".K01") == bytes) << n << ".K01";
  };
  const std::map<std::string, std::string> crashed = folderFiles();
  restart(true, {said});
  keptAsTheyWere();
  WCWRITEUNMARKED();
  keptAsTheyWere();
  // Restore 2 cut at each of its steps that changes the folder (the others are reads, and leave
  // it as the crash did): the next start keeps and names the same.
  putBack(crashed);
  std::vector<int> changing;
  int steps = 0;
  CLOSEALLUNITS();
  RESETALL();
  GTFSFILENAME = dir.path();
  msg.answers.assign(4, vmtest::ScriptedAnswer(MsgAnswer::Yes, ""));
  fio::SETFAULTHOOK([&](fio::Step st, const std::string&) {
    if (st != fio::Step::Read && st != fio::Step::Open) changing.push_back(steps + 1);
    return ++steps, false;
  });
  READGTFS();
  fio::SETFAULTHOOK(nullptr);
  EXPECT_GT(changing.size(), 10u);
  for (int k : changing) {
    SCOPED_TRACE("restore 2 ends at its step " + std::to_string(k));
    putBack(crashed);
    ASSERT_TRUE(restartEndingAt(k));
    restart(true, {said});
    keptAsTheyWere();
  }
  // Where they cannot be kept (the second names fail, and so do the copies), the box says so.
  putBack(crashed);
  CLOSEALLUNITS();
  RESETALL();
  GTFSFILENAME = dir.path();
  fio::SETFAULTHOOK([](fio::Step st, const std::string& p) {
    return (st == fio::Step::Link || st == fio::Step::Copy) && p.find(".K01") != std::string::npos;
  });
  msg.answers = {{MsgAnswer::Yes, "", "Question"},
                 {MsgAnswer::OK, said.substr(0, said.find(", and ")) + "; " + LISTED(names) +
                                     (names.size() == 1 ? " as it is" : " as they are") + " now could not be kept aside."}};
  READGTFS();
  msg.expectAllAnswered();
  fio::SETFAULTHOOK(nullptr);
  for (const auto& [n, bytes] : changed) EXPECT_FALSE(fio::EXISTS(dir.file(n + ".K01"))) << n;
  // Where the read of a new version's stamp fails, it is not taken for one that no edit of the
  // user's wrote: the box says it could not be kept.
  for (const std::string unread : {"trips.bin.tmp", "commit.bin.tmp"}) {
    SCOPED_TRACE(unread + " cannot be read");
    putBack(crashed);
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) {
      return (st == fio::Step::Open || st == fio::Step::Read) && p.ends_with(unread);
    });
    std::vector<std::string> others;
    for (const std::string& n : names)
      if (n != unread) others.push_back(n);
    msg.answers = {{MsgAnswer::Yes, "", "Question"},
                   {MsgAnswer::OK, said.substr(0, said.find(", and ")) + ", and " + LISTED(others) +
                                       " as they are now with the ending .K01; " + unread +
                                       " as it is now could not be kept aside."}};
    READGTFS();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
    EXPECT_FALSE(fio::EXISTS(dir.file(unread + ".K01")));
  }
  dropKept();
}

// Restore 1 keeps T1's cut edit (901) aside (.K00) and its first write goes through, but another
// program holds the two marks it told, so they stay; T2's short name 902 is then cut the same way.
// Restore 2 names both edits: T1's from the set kept before, and T2's new versions, kept as they
// are now under a second ending that its box names; the restored run's first write leaves them so.
TEST_F(KeptAgainCrashTest, WhereToldMarksStayALaterEditsNewVersionsAreKeptAndNamed) {
  const std::map<std::string, std::string> first = restoredWithoutT1();
  firstWrite([](fio::Step st, const std::string& p) { return st == fio::Step::Remove && p.ends_with(WC_TOLD); }, false);
  std::vector<std::string> told;
  for (const std::string& m : marks())
    if (m.ends_with(WC_TOLD)) told.push_back(m);
  ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(marks());
  cutAtTheCommit("T2", "902");
  const std::map<std::string, std::string> later = changedSince(first);
  ASSERT_TRUE(later.count("trips.bin.tmp"));
  ASSERT_NE(later.at("trips.bin.tmp").find("902"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& [n, bytes] : later) names.push_back(n);
  const std::string said = "GTFS binary backup files in " + folder() +
                           " lack 2 edits of trips.bin and services.bin: the runs ended while they were being written. "
                           "The previous run was restored without those edits; make them again. Its files are kept in " +
                           folder() + " with the ending .K00, and " + LISTED(names) + " as they are now with the ending .K01.";
  restart(true, {said});
  EXPECT_EQ(dir.read("trips.bin.tmp.K00"), first.at("trips.bin.tmp"));
  EXPECT_EQ(unheld(said, later), "");
  WCWRITEUNMARKED();
  EXPECT_EQ(unheld(said, later), "");
  dropKept();
}

// Every lost edit a restore's box names is in a kept set that the box names. T1's short name 901
// is cut as its commit record is renamed into place; restore 1 keeps it (.K00), and its first
// write fails (another program holds trips.bin.tmp); T2's 902 is cut the same way, and restore 2
// keeps its new versions (.K01). Where restore 2's first write is cut at any step, the next start's
// box names a set for each version of both edits; so does a third restore, after restore 2's
// first write failed too and T3's 903 was cut.
TEST_F(KeptAgainCrashTest, EveryLostEditARestoreNamesIsInASetItsBoxNames) {
  const std::map<std::string, std::string> first = restoredWithoutT1();
  std::map<std::string, std::string> versions;  // the new versions of the edits left out
  for (const auto& [n, bytes] : first)
    if (n.ends_with(WC_TEMP)) versions[n + " of T1"] = bytes;
  const fio::FaultHook heldTemp = [](fio::Step st, const std::string& p) {
    return st == fio::Step::Remove && p.ends_with("trips.bin.tmp");
  };
  firstWrite(heldTemp, true);
  cutAtTheCommit("T2", "902");
  std::map<std::string, std::string> now;
  for (const std::string& n : WCFILESIN(dir.path())) now[n] = dir.read(n);
  for (const auto& [n, bytes] : changedSince(first)) versions[n + " of T2"] = bytes;
  // Each version by its file's name; the box is checked for every version of the edits it names.
  const auto unheldVersions = [&](const std::string& box) {
    std::string missing;
    for (const auto& [n, bytes] : versions)
      missing += unheld(box, {{n.substr(0, n.find(' ')), bytes}});
    return missing;
  };
  // The next start, answering Yes, and the box it shows.
  const auto nextStart = [&] {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.shown.clear();
    msg.answers = {{MsgAnswer::Yes, "", "Question"}, MsgAnswer::OK};
    READGTFS();
    EXPECT_EQ(NERRMESS, 0);
    msg.answers.clear();
    std::string box;
    for (const auto& b : msg.shown)
      if (b.caption != "Question") box += b.text;
    msg.shown.clear();
    LOADROUTEOPTIONS();
    return box;
  };
  std::string said = nextStart();
  ASSERT_NE(said.find(" lack 2 edits"), std::string::npos) << said;
  EXPECT_EQ(unheldVersions(said), "") << said;
  const std::map<std::string, std::string> restored2 = folderFiles();
  int named = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("restore 2's first write ends at its step " + std::to_string(k));
    ASSERT_LT(k, 300);
    putBack(restored2);
    restart(true, {said});
    const bool ended = endsAtStep(k, WCWRITEUNMARKED);
    const std::string box = nextStart();
    if (box.find(" lack 2 edits") != std::string::npos) {
      ++named;
      EXPECT_EQ(unheldVersions(box), "") << box;
    }
    if (!ended) break;
  }
  EXPECT_GT(named, 10);
  // A third restore: restore 2's first write fails as well, and T3's 903 is cut.
  putBack(restored2);
  restart(true, {said});
  firstWrite(heldTemp, true);
  now.clear();
  for (const std::string& n : WCFILESIN(dir.path())) now[n] = dir.read(n);
  cutAtTheCommit("T3", "903");
  for (const auto& [n, bytes] : changedSince(now)) versions[n + " of T3"] = bytes;
  const std::string third = nextStart();
  ASSERT_NE(third.find(" lack 3 edits"), std::string::npos) << third;
  EXPECT_EQ(unheldVersions(third), "") << third;
  dropKept();
}

// A copy that never held a whole write (the disk full from the load on: the first paint's write of
// the whole copy, edit 1, then B's code, T1's short name and R3's short name, edits 2 to 4, each
// fail) is named whole by every start until a run's write is part of a copy of its own: after a
// start cut at any step (its files are kept aside as it starts), and after a run that ends at any
// step of its first write before its commit. The starts name exactly the user's three edits: no
// first paint's write, cut or failed, holds one of them. Once that write is part of the copy, a
// crash restores it and names nothing.
TEST_F(SecondCrashTest, ACopyThatNeverHeldAWholeWriteIsNamedWholeUntilARunsWriteIsPartOfACopy) {
  fullFromTheLoadOn(4);
  editStopCode("B", "9002");
  editTripShortName("T1", "901");
  editRouteShortName("R3", "3Y");
  fio::SETFAULTHOOK(nullptr);
  msg.expectAllAnswered();
  msg.shown.clear();
  const std::map<std::string, std::string> crashed = folderFiles();
  // The next start: it names the three edits, in a box, and reads the text files.
  auto namesAllThree = [&] {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    msg.expectAllAnswered();
    EXPECT_EQ(RESTORELEFTOUTEDITS(), (std::vector<std::uint64_t>{2, 3, 4}));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_NE(msg.shown[0].text.find("it never wrote a whole backup"), std::string::npos) << msg.shown[0].text;
    EXPECT_EQ(STOP[stop("B")].stop_code.str(), "");
    msg.shown.clear();
    LOADROUTEOPTIONS();
  };
  for (int k = 1;; ++k) {
    SCOPED_TRACE("the start ends at its step " + std::to_string(k));
    ASSERT_LT(k, 300);
    putBack(crashed);
    const bool ended = restartEndingAt(k);
    namesAllThree();
    if (!ended) break;
  }
  int named = 0, committed = 0;  // the cuts of the first write before its commit, and after it
  for (int k = 1;; ++k) {
    SCOPED_TRACE("the run's first write ends at its step " + std::to_string(k));
    ASSERT_LT(k, 300);
    putBack(crashed);
    namesAllThree();
    if (!endsAtStep(k, WCWRITEUNMARKED)) break;
    if (fio::EXISTS(dir.file(WC_COMMITFILE))) {
      ++committed;
      restart(true, {});
      EXPECT_EQ(STOP[stop("B")].stop_code.str(), "");
    } else {
      ++named;
      namesAllThree();
    }
  }
  EXPECT_GT(named, 20);
  EXPECT_GT(committed, 5);
  // The last run's first write went whole: its copy holds the text files, and the marks are gone.
  EXPECT_EQ(marks(), std::vector<std::string>{});
  restart(true, {});
  EXPECT_EQ(STOP[stop("B")].stop_code.str(), "");
  dropKept();
}

// A disk with room for every file of the copy but the side file (written last): the first paint's
// write of the whole copy fails there, with its box, and so does every edit after it, which writes
// the whole copy with its own files: a stop time, Edit Stop and Edit Trip each show the box at the
// edit. The next start names those three edits, not the first paint's write. And where an edit's
// own records fit but the file an earlier failed edit left behind does not: Edit Trip fails at
// trips.bin, and the group stop-time edit after it, whose records would fit, fails at trips.bin
// again and says so.
TEST_F(SecondCrashTest, AnEditTheCopyDoesNotTakeShowsItsBoxWhicheverFileFailed) {
  groupFeed();
  std::int64_t room = fio::FILESIZE(dir.file(WC_SIDEFILE)) / 2;
  ASSERT_GT(room, 0);
  for (int k = 0; k < WC_SIDEINDEX; ++k) room += fio::FILESIZE(dir.file(WCFILENAME(k)));
  // The room is the same before each write: a failed write's new versions go again.
  const auto allButTheSideFile = [room] { fio::SETDISKROOM(room); };
  fullFromTheLoadOn(1, allButTheSideFile);
  EXPECT_EQ(shownBoxes(), std::vector<std::string>{writeFailure(folder(), WC_SIDEFILE)});
  msg.expectAllAnswered();
  struct Edit {
    const char* name;
    std::function<void()> make;
  } edits[] = {
      {"a stop time", [&] { retime("T3", "C", "10", "21"); }},
      {"Edit Stop", [&] { editStopCode("B", "9002"); }},
      {"Edit Trip", [&] { editTripShortName("T1", "901"); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    allButTheSideFile();
    msg.expectOk({writeFailure(folder(), WC_SIDEFILE)});
    e.make();
    msg.expectAllAnswered();
  }
  restart(false, {"Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that could be "
                  "restored. GTFS binary backup files in " + folder() +
                  " lack an edit of stop_times.bin, an edit of stops.bin and an edit of trips.bin and services.bin: "
                  "writing them failed, and the run ended before they were written again." + keptText() +
                  " The GTFS text files are read as they currently exist."});
  EXPECT_EQ(RESTORELEFTOUTEDITS(), (std::vector<std::uint64_t>{2, 3, 4}));
  dropKept();

  groupFeed();
  const std::int64_t trips = fio::FILESIZE(dir.file("trips.bin"));
  ASSERT_GT(trips - 1, 3 * static_cast<std::int64_t>(WCTABLE(9).recordSize()));  // the group edit's three records
  fio::SETDISKROOM(trips - 1);
  msg.expectOk({writeFailure(folder(), "trips.bin")});
  editTripShortName("T1", "901");
  msg.expectAllAnswered();
  fio::SETDISKROOM(trips - 1);
  msg.expectOk({writeFailure(folder(), "trips.bin")});
  departAtSecond45();
  msg.expectAllAnswered();
  EXPECT_EQ(departuresAtB(), "08:10:45 09:10:45 10:10:45");
  restart(true, {"GTFS binary backup files in " + folder() +
                 " lack an edit of trips.bin and services.bin and an edit of stop_times.bin: writing them failed, and the "
                 "run ended before they were written again. The previous run was restored without those edits; make "
                 "them again." + keptText()});
  EXPECT_EQ(departuresAtB(), "08:10:30 09:10:30 10:10:30");
  EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), "");
  dropKept();
}

// Runs cut in their first write on a full disk, and the first paint's writes that fail, hold no
// edit of the user's, and no start names them. Run A: its first write fails, B's code fails and the
// run ends while T1's short name is written. Run B ends in its first write. Run C: its first write
// fails, R3's short name fails and the run ends while C's code is written. Each start names the
// user's edits only, with a cause that fits them: A's failed one and its cut one, then also C's,
// two failed and two cut off by the end of their runs. A run that ends in its first write with no
// edit before it leaves nothing to name.
TEST_F(SecondCrashTest, AStartNamesOnlyTheUsersEditsOfRunsCutInTheirFirstWrite) {
  // The run ends as a write of the whole copy opens the new version of `file`, on a full disk or not.
  const auto endsAtTheOpenOf = [](const std::string& file, bool full) -> fio::FaultHook {
    return [file, full](fio::Step st, const std::string& p) -> bool {
      if (st == fio::Step::Open && p.ends_with(file + WC_TEMP)) throw std::runtime_error("the run ends");
      return full && fullDisk(st, p);
    };
  };
  const fio::FaultHook endsInTheWrite = endsAtTheOpenOf("agency.bin", true);
  const auto neverWhole = [&](const std::string& lack) {
    return "Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that could be restored. "
           "GTFS binary backup files in " + folder() + lack + keptText() +
           " The GTFS text files are read as they currently exist.";
  };
  fullFromTheLoadOn(2);  // the first paint's write, B's code
  editStopCode("B", "9002");
  fio::SETFAULTHOOK(endsInTheWrite);
  EXPECT_THROW(editTripShortName("T1", "901"), std::runtime_error);
  dialogs.script.clear();
  msg.expectAllAnswered();
  const std::string runA = neverWhole(
      " lack an edit of stops.bin and an edit of trips.bin and services.bin: writing the first failed, and the run "
      "ended while the last was being written.");
  restart(false, {runA});
  EXPECT_EQ(RESTORELEFTOUTEDITS(), (std::vector<std::uint64_t>{2, 3}));

  fio::SETFAULTHOOK(endsInTheWrite);
  EXPECT_THROW(WCWRITEUNMARKED(), std::runtime_error);
  restart(false, {runA});
  EXPECT_EQ(RESTORELEFTOUTEDITS(), (std::vector<std::uint64_t>{2, 3}));

  fio::SETFAULTHOOK(fullDisk);
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};  // the first paint's write, R3's short name
  WCWRITEUNMARKED();
  setView();
  editRouteShortName("R3", "3Y");
  fio::SETFAULTHOOK(endsInTheWrite);
  EXPECT_THROW(editStopCode("C", "9003"), std::runtime_error);
  dialogs.script.clear();
  EDITSTOPMODE = 0;
  msg.expectAllAnswered();
  restart(false, {neverWhole(" lack 2 edits of stops.bin, an edit of trips.bin and services.bin and an edit of routes.bin: "
                             "writing 2 of them failed, and the runs ended while the other 2 were being written.")});
  EXPECT_EQ(RESTORELEFTOUTEDITS(), (std::vector<std::uint64_t>{2, 3, 5, 6}));
  EXPECT_EQ(STOP[stop("B")].stop_code.str() + STOP[stop("C")].stop_code.str(), "");
  dropKept();

  // A run that ends in its first write, the new versions of some files written.
  CLOSEALLUNITS();
  MOVEWORKINGCOPYASIDE(dir.path());
  RESETALL();
  GTFSFILENAME = dir.path();
  READGTFS();
  fio::SETFAULTHOOK(endsAtTheOpenOf("stop_times.bin", false));
  EXPECT_THROW(WCWRITEUNMARKED(), std::runtime_error);
  ASSERT_TRUE(fio::EXISTS(dir.file(std::string("stops.bin") + WC_TEMP)));
  restart(false, {});
  EXPECT_EQ(RESTORELEFTOUTEDITS(), std::vector<std::uint64_t>{});
  WCWRITEUNMARKED();
  restart(true, {});
}

// The crashes around a copy that is ended (at a normal close, or when the user declines to restore
// it) are a suite of their own: a parallel run then takes them beside the restores above.
class EndedCopyCrashTest : public SecondCrashTest {
 protected:
  // A start whose Yes is refused (a file of the copy is damaged): its last box advises No.
  void refusedStartAdvisesNo() {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.shown.clear();
    msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
    EXPECT_THROW(READGTFS(), RunEnd);
    ASSERT_FALSE(msg.shown.empty());
    EXPECT_NE(msg.shown.back().text.find("At the next start, click No to re-read the GTFS text files; the working copy "
                                         "is then kept aside as .bkb files."),
              std::string::npos)
        << msg.shown.back().text;
  }
};

// A close (or a declined restore) that cannot remove agency.bin, which another program holds from
// then on: the next run's first write cannot end what is left of that copy either. Where that
// run ends at any step of its first write, the start after it offers no copy it would refuse: it
// restores that run's copy where the write was part of it, else asks nothing and shows at most the
// box of a copy that never held a whole write. Where the disk is full for that write and for C's
// code 9003, the start after it names C's edit (that write holds none of the user's); with room
// again, the run's writes make a copy of its own, which a crash restores.
TEST_F(EndedCopyCrashTest, AFileOfAnEndedCopyLeftBehindIsNeverOfferedAsACopy) {
  const fio::FaultHook held = [](fio::Step st, const std::string& p) {
    return (st == fio::Step::Remove || st == fio::Step::Rename) && p.ends_with("agency.bin");
  };
  // The run after the close (or the one that declines), under `fault`, from its first paint on.
  auto runAfterTheEnd = [&](bool declined, const fio::FaultHook& fault) {
    reload();
    setView();
    editStopCode("B", "9002");
    CLOSEALLUNITS();
    if (!declined) {
      fio::SETFAULTHOOK(held);
      ROTATEWORKINGCOPY();
      restart(false, {});
    } else {
      RESETALL();
      GTFSFILENAME = dir.path();
      fio::SETFAULTHOOK(held);
      msg.answers = {MsgAnswer::No};
      READGTFS();
      msg.expectAllAnswered();
      LOADROUTEOPTIONS();
    }
    ASSERT_TRUE(fio::EXISTS(dir.file("agency.bin")));
    EXPECT_FALSE(fio::EXISTS(dir.file(WC_COMMITFILE)));
    setView();
    fio::SETFAULTHOOK(fault);
  };
  // The next start, with agency.bin still held: a question only where the run's copy holds a
  // commit, and no error; the boxes it showed besides the question.
  auto nextStart = [&] {
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    fio::SETFAULTHOOK(held);
    const bool committed = fio::EXISTS(dir.file(WC_COMMITFILE));
    msg.shown.clear();
    msg.answers = {committed ? MsgAnswer::Yes : MsgAnswer::OK};
    READGTFS();
    EXPECT_EQ(NERRMESS, 0) << ERRMESS[1].str();
    msg.answers.clear();
    std::vector<std::string> shown;
    for (const auto& b : msg.shown) {
      if (b.caption == "Question") {
        EXPECT_TRUE(committed) << b.text;
        continue;
      }
      shown.push_back(b.text);
    }
    msg.shown.clear();
    LOADROUTEOPTIONS();
    setView();
    return shown;
  };
  for (bool declined : {false, true}) {
    SCOPED_TRACE(declined ? "a declined restore" : "a close");
    for (int k = 1;; ++k) {
      SCOPED_TRACE("the next run's first write ends at its step " + std::to_string(k));
      ASSERT_LT(k, 300);
      runAfterTheEnd(declined, nullptr);
      const bool ended = endsAtStep(k, WCWRITEUNMARKED, held);
      for (const std::string& b : nextStart()) EXPECT_NE(b.find("it never wrote a whole backup"), std::string::npos) << b;
      dropKept();
      if (!ended) break;
    }
    runAfterTheEnd(declined, [&](fio::Step st, const std::string& p) { return held(st, p) || fullDisk(st, p); });
    msg.answers = {MsgAnswer::OK, MsgAnswer::OK};  // the first write's failure, C's
    WCWRITEUNMARKED();
    editStopCode("C", "9003");
    msg.expectAllAnswered();
    EXPECT_EQ(nextStart(), std::vector<std::string>{
                               "Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that "
                               "could be restored. GTFS binary backup file: " + folder() +
                               "stops.bin lacks an edit: writing it failed, and the run ended before it was written "
                               "again." + keptText() + " The GTFS text files are read as they currently exist."});
    EXPECT_EQ(RESTORELEFTOUTEDITS(), (std::vector<std::uint64_t>{2}));
    fio::SETFAULTHOOK(held);
    WCWRITEUNMARKED();
    editStopCode("C", "9003");
    restart(true, {});
    EXPECT_EQ(STOP[stop("C")].stop_code.str(), "9003");
    dropKept();
  }
}

// A restore refused (routes.bin cut short) says: "At the next start, click No to re-read the GTFS
// text files; the working copy is then kept aside as .bkb files." At that start, on a drive without
// second names and with less free room than the copy's files, every file of the copy still becomes
// its .bkb (a rename takes no room): B's code 9002 and T1's short name 901 are in stops.bkb and
// trips.bkb. A file whose .bkb cannot be made in any way (another program holds the name) is kept
// under a kept name instead, which a box names, and which the start's first write leaves as it is.
TEST_F(EndedCopyCrashTest, FollowingARefusedRestoresAdviceKeepsTheCopyAsBkbFiles) {
  reload();
  setView();
  editStopCode("B", "9002");
  editTripShortName("T1", "901");
  CLOSEALLUNITS();
  const std::string routes = dir.read("routes.bin");
  dir.write("routes.bin", routes.substr(0, routes.size() / 2));
  std::map<std::string, std::string> copy;  // each .bkb, with the bytes of its file of the copy
  for (const std::string& n : WCFILESIN(dir.path()))
    if (n.ends_with(".bin") && n != WC_COMMITFILE) copy[n.substr(0, n.size() - 4) + ".bkb"] = dir.read(n);
  ASSERT_GE(copy.size(), 10u);
  for (const char* bkb : {"stops.bkb", "trips.bkb", "stop_times.bkb", "services.bkb"}) ASSERT_TRUE(copy.count(bkb)) << bkb;
  // No .bkb of a close before: none has room for a new one.
  for (const std::string& n : fio::FILESIN(dir.path()))
    if (n.ends_with(".bkb")) fio::REMOVEFILE(dir.file(n));
  const std::map<std::string, std::string> crashed = folderFiles();

  for (const std::string held : {"", "stops.bkb", "trips.bkb stop_times.bkb"}) {
    SCOPED_TRACE("held: " + held);
    putBack(crashed);
    refusedStartAdvisesNo();
    // The next start: No, on a drive that keeps no second names, 10 bytes free.
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) {
      return st == fio::Step::Link ||
             (st == fio::Step::Rename &&
              (" " + held + " ").find(" " + p.substr(p.find_last_of("/\\") + 1) + " ") != std::string::npos);
    });
    fio::SETDISKROOM(10, {}, true);
    msg.answers = {MsgAnswer::No};
    if (held == "stops.bkb")
      msg.answers.emplace_back(MsgAnswer::OK, "Error: Could not write GTFS binary backup file: " + folder() +
                                                  "stops.bkb. The previous run's working copy of it is kept in " + folder() +
                                                  "stops.bin.K00. Make sure that the disk is not full and the file is not "
                                                  "open in another program.");
    if (held == "trips.bkb stop_times.bkb")
      msg.answers.emplace_back(MsgAnswer::OK, "Error: Could not write GTFS binary backup files in " + folder() +
                                                  ": trips.bkb and stop_times.bkb. The previous run's working copy of "
                                                  "them is kept in trips.bin.K00 and stop_times.bin.K00. Make sure that "
                                                  "the disk is not full and the files are not open in another program.");
    READGTFS();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
    fio::SETDISKROOM(-1);
    EXPECT_EQ(NERRMESS, 0);
    EXPECT_FALSE(fio::EXISTS(dir.file(WC_COMMITFILE)));
    // The box's claim: each .bkb holds its file of the copy, and each one it names is kept under the
    // name it gives; so after the start's first write too.
    for (bool written : {false, true}) {
      SCOPED_TRACE(written ? "after the first write" : "before the first write");
      if (written) {
        LOADROUTEOPTIONS();
        setView();
        WCWRITEUNMARKED();
      }
      for (const auto& [bkb, bytes] : copy) {
        const std::string bin = bkb.substr(0, bkb.size() - 4) + ".bin";
        const bool named = (" " + held + " ").find(" " + bkb + " ") != std::string::npos;
        const std::string holder = named ? bin + ".K00" : bkb;
        EXPECT_TRUE(fio::EXISTS(dir.file(holder)) && dir.read(holder) == bytes) << holder << " does not hold the copy's file";
      }
    }
    dropKept();
  }
}

// A declined restore's box says where the copy stays, and it stays there: with the .bkb files of a
// close before, T1's short name 901 is written and the run ends; stops.bin is damaged, so Yes is
// refused and its box advises No. At that No another program holds trips.bkb (it cannot be replaced
// nor removed): trips.bin is kept as trips.bin.K00, the box and the report say so, and the start's
// first write leaves 901 there. Where the kept name cannot be made either, they say it could not be
// kept.
TEST_F(EndedCopyCrashTest, ADeclinedRestoresBoxSaysWhereTheCopyIsKeptAndItStaysThere) {
  reload();
  setView();
  ASSERT_TRUE(fio::EXISTS(dir.file("trips.bkb")));
  editTripShortName("T1", "901");
  CLOSEALLUNITS();
  const std::string trips = dir.read("trips.bin"), stops = dir.read("stops.bin");
  ASSERT_NE(trips.find("901"), std::string::npos);
  dir.write("stops.bin", stops.substr(0, stops.size() / 2));
  const std::map<std::string, std::string> crashed = folderFiles();
  for (bool keepable : {true, false}) {
    SCOPED_TRACE(keepable ? "the kept name can be made" : "the kept name cannot be made");
    putBack(crashed);
    refusedStartAdvisesNo();
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) {
      return ((st == fio::Step::Rename || st == fio::Step::Remove) && p.ends_with("trips.bkb")) ||
             (!keepable && st == fio::Step::Rename && p.ends_with(".K00"));
    });
    const std::string box = "Error: Could not write GTFS binary backup file: " + folder() +
                            "trips.bkb. The previous run's working copy of it " +
                            (keepable ? "is kept in " + folder() + "trips.bin.K00." : std::string("could not be kept.")) +
                            " Make sure that the disk is not full and the file is not open in another program.";
    msg.answers = {MsgAnswer::No, {MsgAnswer::OK, box}};
    READGTFS();
    msg.expectAllAnswered();
    EXPECT_NE(dir.read("report.prn").find("Restore: " + box), std::string::npos);
    LOADROUTEOPTIONS();
    setView();
    WCWRITEUNMARKED();
    fio::SETFAULTHOOK(nullptr);
    if (keepable) {
      EXPECT_TRUE(fio::EXISTS(dir.file("trips.bin.K00")) && dir.read("trips.bin.K00") == trips);
    }
    // The first write made a copy of its own, which a crash restores.
    restart(true, {});
    EXPECT_EQ(TRIPS[trip("T1")].trip_short_name.str(), "");
    dropKept();
  }
}

// A normal close has one step after which its copy is no copy to restore: the run ending at any
// step of the close before it leaves the copy restorable (the state the user saved, or the edits
// the user chose to drop), and at any step after it a next start that asks nothing, refuses
// nothing and shows no box. The same for the copy the user declines to restore, and for a close
// whose .bkb copy of stops.bin cannot be made (a folder stands in its place), or which cannot remove
// agency.bin (another program holds it).
TEST_F(EndedCopyCrashTest, ACloseCutAtAnyStepLeavesACopyToRestoreOrNothing) {
  struct Case {
    const char* name;
    bool saved;     // the user saved the edit before the close, else chose to drop it
    bool declined;  // the copy is the one the next start's user declined, cut as it is moved aside
  } cases[] = {
      {"a close after a save", true, false},
      {"a close that drops the edit", false, false},
      {"a declined restore", false, true},
  };
  const std::string stops = dir.read("stops.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int offered = 0, notOffered = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE("the run ends at the close's step " + std::to_string(k));
      ASSERT_LT(k, 300);
      dir.write("stops.txt", stops);
      reload();
      setView();
      editStopCode("B", "9002");
      if (c.saved) saved();
      bool ended;
      if (c.declined) {
        CLOSEALLUNITS();
        RESETALL();
        GTFSFILENAME = dir.path();
        msg.answers = {MsgAnswer::No};
        ended = endsAtStep(k, [] { MOVEWORKINGCOPYASIDE(std::string(TRIMBOTH(GTFSFILENAME.raw())), true); });
        msg.answers.clear();
      } else {
        CLOSEALLUNITS();
        ended = endsAtStep(k, ROTATEWORKINGCOPY);
      }
      const bool restorable = fio::EXISTS(dir.file(WC_COMMITFILE));
      (restorable ? offered : notOffered) += 1;
      EXPECT_FALSE(restorable && notOffered > 0) << "the copy is restorable again after a later step";
      restart(restorable, {});
      EXPECT_EQ(STOP[stop("B")].stop_code.str(), restorable || c.saved ? "9002" : "");
      if (!ended) break;
    }
    EXPECT_GT(offered, 10);
    EXPECT_GT(notOffered, 10);
  }
  // A close that cannot make the .bkb of stops.bin, or cannot remove agency.bin.
  for (bool bkbFails : {true, false}) {
    SCOPED_TRACE(bkbFails ? "a folder stands where stops.bkb goes" : "agency.bin is held by another program");
    reload();
    setView();
    editStopCode("B", "9002");
    std::filesystem::remove_all(dir.file("stops.bkb"));
    if (bkbFails) std::filesystem::create_directories(dir.file("stops.bkb") + "/inside");
    fio::SETFAULTHOOK([&](fio::Step st, const std::string& p) {
      return !bkbFails && st == fio::Step::Remove && p.ends_with("agency.bin");
    });
    CLOSEALLUNITS();
    if (bkbFails)
      msg.answers = {{MsgAnswer::OK, "Error: Could not write GTFS binary backup file: " + folder() +
                                         "stops.bkb. It does not hold this run's working copy. Make sure that the disk "
                                         "is not full and the file is not open in another program."}};
    ROTATEWORKINGCOPY();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
    EXPECT_FALSE(fio::EXISTS(dir.file(WC_COMMITFILE)));
    EXPECT_EQ(fio::EXISTS(dir.file("agency.bin")), !bkbFails);
    restart(false, {});
    EXPECT_EQ(STOP[stop("B")].stop_code.str(), "");
    // The run's first write ends what is left before it writes a copy of its own, which a crash
    // then restores.
    WCWRITEUNMARKED();
    EXPECT_FALSE(WCENDED(dir.path()));
    restart(true, {});
    std::filesystem::remove_all(dir.file("stops.bkb"));
  }
}

}  // namespace
