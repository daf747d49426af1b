// A save without edits loses nothing: columns the tables do not hold, values longer than their
// fields, the file's stop_sequence values and trips without a direction come back as they were
// read, also after a crash and a restore; an edited trip is numbered 1 to n.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "feed/columns.h"
#include "feed/errors.h"
#include "feed/fields.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "load/loader.h"
#include "save/savegtfs.h"
#include "save/fileio.h"
#include "save/sidefile.h"
#include "save/small_feed.h"
#include "save/workingcopy.h"
#include "support/scripted_ports.h"
#include "support/tablerecords.h"
#include "ui/mapwindow/mapedit.h"

using namespace vm;

namespace {

const char* const TEN[] = {"agency", "calendar", "calendar_dates", "routes", "trips",
                           "frequencies", "transfers", "pnr", "stops", "stop_times"};

// A table file as values: each row a map from column name to value, in file order.
using Rows = std::vector<std::map<std::string, std::string>>;
Rows values(const std::string& text) {
  Rows rows;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(in, line)) {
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
std::string show(const Rows& rows) {
  std::string s;
  for (auto& row : rows) {
    for (auto& [k, v] : row) s += k + "=" + v + "|";
    s += "\n";
  }
  return s;
}

class LosslessTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir dir;
  std::map<std::string, std::string> input;
  void SetUp() override {
    CoreTest::SetUp();
    std::filesystem::copy(VELOMARK_FIXTURES "/lossless", dir.path());
    readInput();
  }
  void readInput() {
    for (auto* t : TEN) input[t] = dir.read(std::string(t) + ".txt");
  }
  // A fresh run loading the feed folder; `answer` answers its last box: the question a working copy
  // raises, or else the warning that values were cut (and are kept); `before` the boxes before it.
  void load(MsgAnswer answer = MsgAnswer::OK, std::initializer_list<vmtest::ScriptedAnswer> before = {}) {
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers.assign(before.begin(), before.end());
    msg.answers.push_back(answer);
    msg.shown.clear();
    try {
      READGTFS();
    } catch (const RunEnd&) {
      FAIL() << "the load ended: " << (NERRMESS > 0 ? ERRMESS[1].str() : std::string());
    }
  }
  void save() {
    SAVEMODE = 1;
    UNSAVEDEDITS = 1;
    msg.answers.insert(msg.answers.end(), 2, MsgAnswer::Yes);  // save here, back up first
    SAVEGTFS();
    ASSERT_EQ(UNSAVEDEDITS, 0);
  }
  std::string saved(const char* t) { return dir.read(std::string(t) + ".txt"); }
  // A restructured save into `out` that keeps every route and stop under its own id and names.
  void restructureKeepingAll(const vmtest::TempDir& out) {
    RESTRUCTDIR = out.path() + "/";
    SAVEMODE = 2;
    for (RECNO k = 1; k <= NROUTES; ++k) {
      RouteRec& r = ROUTES[k];
      r.ROUTE_KEEP = 1;
      r.ROUTE_NEWID = r.route_id.view();
      r.ROUTE_NEWSHORTNAME = r.route_short_name.view();
      r.ROUTE_NEWLONGNAME = r.route_long_name.view();
      r.ROUTE_NEWTYPE = r.route_type;
    }
    for (RECNO k = 1; k <= NSTOP; ++k) {
      STOP[k].STOP_KEEP = 1;
      STOP[k].STOP_NEWID = STOP[k].stop_id.view();
      STOP[k].STOP_NEWNAME = STOP[k].stop_name.view();
    }
  }
  void expectInputValues() {
    for (auto* t : TEN) EXPECT_EQ(show(values(saved(t))), show(values(input[t]))) << t;
  }
};

TEST_F(LosslessTest, TheLoadKeepsWhatTheTablesCannotHold) {
  load();
  EXPECT_EQ(SIDEVALUES[SIDE_STOPTIMES].columns(), (std::vector<std::string>{"timepoint", "shape_dist_traveled"}));
  EXPECT_EQ(SIDEVALUES[SIDE_STOPTIMES].records(), 8);
  EXPECT_EQ(SIDEVALUES[SIDE_STOPTIMES].cell(3, 1), "3.25");
  EXPECT_EQ(SIDEVALUES[SIDE_TRIPS].cell(2, 0), "b,c");
  EXPECT_EQ(SIDEVALUES[SIDE_ROUTES].cut(1, 4).size(), 300u);
  EXPECT_EQ(ROUTES[1].route_desc.view(), TRIM(SIDEVALUES[SIDE_ROUTES].cut(1, 4).substr(0, 80)));
  EXPECT_EQ(TRIPS[2].direction_id, -1);  // an empty cell: no direction
  EXPECT_EQ(SIDEVALUES[SIDE_TRIPS].cut(3, 6).size(), 110u);
  EXPECT_EQ(TRIPS[3].trip_headsign.view(), SIDEVALUES[SIDE_TRIPS].cut(3, 6).substr(0, 100));
  EXPECT_EQ(SIDEVALUES[SIDE_CALENDAR].cut(2, 1).size(), 60u);  // a service_id longer than 50
  EXPECT_EQ(STOPTM[1].stop_sequence, 10);
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cut(2, 4), "41.88001234");  // more decimals than a save writes
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cut(1, 4), "");
  // The Warning box says that the cut values are kept.
  ASSERT_FALSE(msg.shown.empty());
  EXPECT_EQ(msg.shown.back().caption, "Warning");
  EXPECT_NE(msg.shown.back().text.find("full values are kept"), std::string::npos);
}

TEST_F(LosslessTest, ASaveWithoutEditsWritesEveryValueAsRead) {
  load();
  save();
  expectInputValues();
  // The extra columns follow the known ones in their original order.
  EXPECT_EQ(saved("stop_times").substr(0, saved("stop_times").find('\r')),
            "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type,timepoint,"
            "shape_dist_traveled");
  // A second load and save writes the same files.
  std::map<std::string, std::string> first;
  for (auto* t : TEN) first[t] = saved(t);
  load();
  save();
  for (auto* t : TEN) EXPECT_EQ(saved(t), first[t]) << t;
}

TEST_F(LosslessTest, TripsWithoutADirectionColumnGetNone) {
  std::string trips = input["trips"];
  for (auto [from, to] : {std::pair<const char*, const char*>{",direction_id", ""},
                          {"\",0,SH1", "\",SH1"}, {"Uptown,,SH1", "Uptown,SH1"}, {",1,,\r", ",,\r"},
                          {"Weekend,1,SH1", "Weekend,SH1"}}) {
    std::size_t at = trips.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    trips.replace(at, std::strlen(from), to);
  }
  dir.write("trips.txt", trips);
  readInput();
  load();
  EXPECT_EQ(TRIPS[3].direction_id, -1);
  EXPECT_EQ(TRIPS[4].shape_id.str(), "SH1");
  save();
  expectInputValues();
  EXPECT_EQ(saved("trips").find("direction_id"), std::string::npos);
}

TEST_F(LosslessTest, ACrashAndRestoreLoseNothing) {
  load();
  SAVEGTFSBINARY(99, 0);  // as the first paint does
  EXPECT_EQ(SIDEFILEPENDING, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file(WC_SIDEFILE)));
  SAVEGTFSBINARY(99, 0);  // a later whole write leaves the side file as it is
  // The run ends abruptly; the next one restores the working copy and saves it.
  load(MsgAnswer::Yes);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(STOPTM[2].stop_sequence, 20);
  save();
  expectInputValues();
  // A second crash after the restore keeps them too.
  SAVEGTFSBINARY(99, 0);
  load(MsgAnswer::Yes);
  save();
  expectInputValues();
  // A copy whose side file the version before last wrote (its mark "VMSIDE02": no cell kept by its
  // bytes) is restored as it was.
  SAVEGTFSBINARY(99, 0);
  ASSERT_EQ(dir.read(WC_SIDEFILE).substr(0, 8), "VMSIDE04");
  vmtest::ASEARLIERVERSION(dir.path());
  std::string side = dir.read(WC_SIDEFILE);
  ASSERT_EQ(side.substr(0, 8), "VMSIDE03");
  dir.write(WC_SIDEFILE, "VMSIDE02" + side.substr(8));
  load(MsgAnswer::Yes);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(SIDEVALUES[SIDE_TRIPS].cell(2, 0), "b,c");
  save();
  expectInputValues();
}

// After a crash the user declines the restore, and the new run's first whole write fails at some
// step (a full disk): the next restore never takes tables of the declined run together with
// tables of the new one, and the declined copy is kept aside.
TEST_F(LosslessTest, ADeclinedRestoreNeverMixesWithTheNextWorkingCopy) {
  load();
  STOP[1].stop_name = "Declined run";
  SAVEGTFSBINARY(99, 0);  // then the run ends abruptly
  const std::string declined = dir.read("stops.bin");
  for (int k = 1;; ++k) {
    SCOPED_TRACE(k);
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers = {MsgAnswer::No, MsgAnswer::OK};  // no restore; the values-kept warning
    msg.shown.clear();
    if (k == 1) {
      ASSERT_NO_THROW(READGTFS());
      EXPECT_FALSE(std::filesystem::exists(dir.file("stops.bin")));
      EXPECT_EQ(dir.read("stops.bkb"), declined);
    } else {
      for (const std::string& n : WCFILESIN(dir.path())) fio::REMOVEFILE(dir.file(n));  // no copy left
      msg.answers = {MsgAnswer::OK};
      ASSERT_NO_THROW(READGTFS());
    }
    // The new run's first whole write fails at its k-th step.
    int n = 0;
    fio::SETFAULTHOOK([&](fio::Step, const std::string&) { return ++n == k; });
    msg.answers.assign(20, vmtest::ScriptedAnswer(MsgAnswer::OK, ""));
    SAVEGTFSBINARY(99, 0);
    fio::SETFAULTHOOK(nullptr);
    if (n < k) break;  // every step passed
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers.assign(20, vmtest::ScriptedAnswer(MsgAnswer::Yes, ""));
    try {
      READGTFS();
      EXPECT_NE(STOP[1].stop_name.str(), "Declined run");
    } catch (const RunEnd&) {
      // refused: a table of the copy is missing
    }
    EXPECT_EQ(dir.read("stops.bkb"), declined);
  }
  msg.answers.clear();
}

// After a crash the user declines the restore, the declined copy's tables cannot be removed (another
// program holds them: they stay), and the new run's first whole write fails at its k-th step, for every k:
// the next start restores the new run's copy whole, or, where that write never became part of a
// copy, says so in a box and reads the text files; it never takes the declined copy for the new
// run's, nor tables of both runs.
TEST_F(LosslessTest, AWholeWriteThatFailsPartWayNeverMixesTwoRuns) {
  load();
  STOP[1].stop_name = "Declined run";
  SAVEGTFSBINARY(99, 0);  // then the run ends abruptly
  std::map<std::string, std::string> declined;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".bin") declined[e.path().filename().string()] = dir.read(e.path().filename().string());
  bool toldUnrestorable = false;
  for (int k = 1;; ++k) {
    SCOPED_TRACE(k);
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().find(".bin") != std::string::npos) std::filesystem::remove(e.path());
    for (auto& [name, bytes] : declined) dir.write(name, bytes);
    RESETALL();
    GTFSFILENAME = dir.path();
    fio::SETFAULTHOOK([](fio::Step s, const std::string& p) { return s == fio::Step::Remove && p.ends_with(".bin"); });
    msg.answers = {MsgAnswer::No, MsgAnswer::OK};  // no restore; the values-kept warning
    msg.shown.clear();
    ASSERT_NO_THROW(READGTFS());
    ASSERT_EQ(dir.read("stops.bin"), declined["stops.bin"]) << "a copy not moved aside stays";
    const std::string text = STOP[1].stop_name.str();
    STOP[1].stop_name = "New run";
    int n = 0;
    fio::SETFAULTHOOK([&](fio::Step, const std::string&) { return ++n == k; });
    msg.answers.assign(20, vmtest::ScriptedAnswer(MsgAnswer::OK, ""));
    SAVEGTFSBINARY(99, 0);
    fio::SETFAULTHOOK(nullptr);
    bool whole = n < k;  // every step passed
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers.assign(20, vmtest::ScriptedAnswer(MsgAnswer::Yes, ""));
    msg.shown.clear();
    ASSERT_NO_THROW(READGTFS());
    ASSERT_EQ(NERRMESS, 0);
    const std::string restored = STOP[1].stop_name.str();
    EXPECT_NE(restored, "Declined run");
    if (restored != "New run") {
      // The new run's write is part of no copy: the box says so, and the text files are read.
      EXPECT_FALSE(whole);
      EXPECT_EQ(restored, text);
      ASSERT_FALSE(msg.shown.empty());
      EXPECT_EQ(msg.shown[0].caption, "Warning");
      EXPECT_EQ(msg.shown[0].text.rfind("Previous run of Velomark was unexpectedly ended, but it never wrote a whole "
                                        "backup that could be restored. GTFS binary backup files in ",
                                        0),
                0u)
          << msg.shown[0].text;
      toldUnrestorable = true;
    }
    if (whole) break;
  }
  EXPECT_TRUE(toldUnrestorable);
  msg.answers.clear();
}

// After a crash the user declines the restore, and the new run's first whole write cannot write
// the side file (a nearly full disk); the run ends abruptly again. Its write is part of no copy:
// the next start says so in a box, keeps its files aside and reads the text files, which still hold
// every value.
TEST_F(LosslessTest, ACopyWithoutItsSideFileIsNotRestoredAndTheBoxSaysWhy) {
  load();
  SAVEGTFSBINARY(99, 0);  // then the run ends abruptly
  RESETALL();
  GTFSFILENAME = dir.path();
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};  // no restore; the values-kept warning
  ASSERT_NO_THROW(READGTFS());
  ASSERT_FALSE(std::filesystem::exists(dir.file(WC_SIDEFILE))) << "moved aside";
  fio::SETFAULTHOOK([](fio::Step, const std::string& p) { return p.find(WC_SIDEFILE) != std::string::npos; });
  msg.answers = {MsgAnswer::OK};  // the write failure
  msg.shown.clear();
  SAVEGTFSBINARY(99, 0);
  fio::SETFAULTHOOK(nullptr);
  ASSERT_EQ(msg.shown.size(), 1u);
  ASSERT_FALSE(std::filesystem::exists(dir.file(WC_SIDEFILE)));

  RESETALL();  // the run ends abruptly; the next one starts
  GTFSFILENAME = dir.path();
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};  // the box, then the values-kept warning
  msg.shown.clear();
  ASSERT_NO_THROW(READGTFS());
  ASSERT_FALSE(msg.shown.empty());
  EXPECT_EQ(msg.shown[0].caption, "Warning");
  EXPECT_EQ(msg.shown[0].text,
            "Previous run of Velomark was unexpectedly ended, but it never wrote a whole backup that could be restored. "
            "GTFS binary backup files in " + dir.path() +
                "\\ lack the write of the whole copy: writing it failed, and the run ended before it was written "
                "again. Its files are kept in " + dir.path() +
                "\\ with the ending .K00. The GTFS text files are read as they currently exist.");
  save();
  expectInputValues();
}

TEST_F(LosslessTest, ADamagedSideFileStopsTheRestore) {
  load();
  SAVEGTFSBINARY(99, 0);
  std::string side = dir.read(WC_SIDEFILE);
  for (std::size_t cut : {side.size() - 1, std::size_t{12}, std::size_t{3}}) {
    dir.write(WC_SIDEFILE, side.substr(0, cut));
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
    EXPECT_THROW(READGTFS(), RunEnd);
    ASSERT_GE(NERRMESS, 1);
    EXPECT_NE(ERRMESS[1].str().find("sidevalues.bin is damaged"), std::string::npos) << cut;
  }
}

TEST_F(LosslessTest, EditsAreWrittenAsEdited) {
  load();
  // Trip T1 (loaded 10, 20, 30) gets a stop time at its second place: the editor first sets the
  // trip's load sequences to its working sequences, then places the new one between them.
  for (RECNO k = 1; k <= 3; ++k) STOPTM[k].STOPTM_LOADSEQ = STOPTM[k].STOPTM_SEQ;
  StopTmRec added = STOPTM[2];
  added.stop_sequence = 0;
  added.STOPTM_LOADSEQ = 2;
  for (RECNO k = 2; k <= 3; ++k) ++STOPTM[k].STOPTM_LOADSEQ;
  STOPTM[++NSTOPTM] = added;
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  // A value cut at the load and edited since is written as edited; a new route has blank extra cells.
  ROUTES[1].route_desc = "Express service";
  ++NROUTES;
  ROUTES[NROUTES] = ROUTES[1];
  ROUTES[NROUTES].route_id = "R9";
  STOP[2].stop_lat = 41.5;  // a moved stop: six decimals
  save();
  Rows st = values(saved("stop_times"));
  ASSERT_EQ(st.size(), 9u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(st[static_cast<std::size_t>(i)]["trip_id"], "T1");
    EXPECT_EQ(st[static_cast<std::size_t>(i)]["stop_sequence"], std::to_string(i + 1));
  }
  EXPECT_EQ(st[1]["timepoint"], "");        // the added stop time has no extra cells
  EXPECT_EQ(st[2]["timepoint"], "0");       // the others keep theirs
  EXPECT_EQ(st[4]["stop_sequence"], "0");   // T2 is untouched: 0, 1, 2
  Rows routes = values(saved("routes"));
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[0]["route_desc"], "Express service");
  EXPECT_EQ(routes[0]["network_id"], "core");
  EXPECT_EQ(routes[2]["route_id"], "R9");
  EXPECT_EQ(routes[2]["network_id"], "");
  EXPECT_EQ(routes[2]["route_sort_order"], "");
  Rows stops = values(saved("stops"));
  EXPECT_EQ(stops[1]["stop_lat"], "41.500000");
  EXPECT_EQ(stops[1]["stop_lon"], "-87.6300055");
}

// Each row of a table file as its (column, value) pairs, ordered by column name with columns of one
// name in file order: a strict comparison that also tells two columns of one name apart.
using Cells = std::vector<std::vector<std::pair<std::string, std::string>>>;
Cells cells(const std::string& text) {
  Cells rows;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    CsvLine csv(line);
    if (names.empty()) {
      for (int c = 1; c <= csv.count(); ++c) names.emplace_back(csv.text(c));
      continue;
    }
    std::vector<std::pair<std::string, std::string>> row;
    for (std::size_t c = 0; c < names.size(); ++c) row.emplace_back(names[c], csv.text(static_cast<int>(c) + 1));
    std::stable_sort(row.begin(), row.end(), [](auto& a, auto& b) { return a.first < b.first; });
    rows.push_back(row);
  }
  return rows;
}

// Stop files of real feeds' quirks: an unedited save writes back every value of every column.
TEST_F(LosslessTest, QuirkyStopFilesComeBackAsTheyWere) {
  struct Case {
    const char* what;
    const char* stops;
    RECNO stop;         // a stop to look at after the load
    const char* name;   // its name
    double lat;         // its latitude as loaded
  } cases[] = {
      {"a stray quote inside unquoted fields",
       "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,location_type,parent_station,level_id\r\n"
       "S1,101,\"Central, Bay 1\",,41.878300,-87.629500,0,,L1\r\n"
       "S2,102,Palo Alto 12\" Caltrain,Platform 2\" wide,41.880000,-87.630000,0,,L0\r\n"
       "S3,,Second,,41.890000,-87.640000,0,,L2\r\n",
       2, "Palo Alto 12\" Caltrain", 41.88},
      {"a column named twice: the first is read, the later one kept as it was",
       "stop_code,stop_id,stop_code,stop_name,stop_lat,stop_lon,level_id\r\n"
       "old1,S1,101,One,41.100000,-87.100000,L1\r\nold2,S2,102,Two,41.200000,-87.200000,L2\r\n"
       "old3,S3,103,Three,41.300000,-87.300000,L3\r\n",
       1, "One", 41.1},
      {"empty positions of a generic node and a boarding area, and a written 0",
       "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n"
       "ST,Central Station,41.878100,-87.629800,1,\r\n"
       "S1,Bay 1,41.878300,-87.629500,0,ST\r\nS2,Bay 2,41.880000,-87.630000,0,ST\r\n"
       "S3,Third,41.890000,-87.640000,0,\r\n"
       "N1,Walkway node,,,3,ST\r\nB1,Boarding area, , ,4,S1\r\nZ0,Null point,0.0,0,3,ST\r\n",
       5, "Walkway node", 0.0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("stops.txt", c.stops);
    readInput();
    load();
    ASSERT_GE(NSTOP, c.stop);
    EXPECT_EQ(STOP[c.stop].stop_name.str(), c.name);
    EXPECT_DOUBLE_EQ(STOP[c.stop].stop_lat, c.lat);
    if (c.stop == 1) {
      EXPECT_EQ(STOP[1].stop_code.str(), "old1");
      EXPECT_EQ(SIDEVALUES[SIDE_STOPS].columns(), (std::vector<std::string>{"stop_code", "level_id"}));
      EXPECT_NE(dir.read("report.prn").find("Warning: stops.txt has the column stop_code more than once: column 1 is "
                                            "read, column 3 is kept as it is"),
                std::string::npos);
    }
    // A stop without a position stays out of the extent and of every box.
    EXPECT_GT(STOPLATMIN, 41.0f);
    EXPECT_LT(STOPLONMAX, -87.0f);
    for (RECNO k = 1; k <= NSTOP; ++k)
      EXPECT_EQ((LonLatBox{-180, 180, -90, 90}.holds(STOP[k].stop_lat, STOP[k].stop_lon)), STOP[k].stop_lat != 0.0) << k;
    EXPECT_EQ(dir.read("report.prn").find("has an empty stop_lat or stop_lon"), std::string::npos);
    save();
    EXPECT_EQ(cells(saved("stops")), cells(c.stops));
    expectInputValues();
    std::filesystem::remove_all(dir.path());
    std::filesystem::copy(VELOMARK_FIXTURES "/lossless", dir.path());
  }
}

// A quoted value that holds line breaks: its record is read whole (no stop made of its tail), named
// in the report, and written back quoted with its breaks; a value cut to its field and an extra
// column's cell keep theirs too, and so does a two-line name in a row that leaves off its trailing
// columns.
TEST_F(LosslessTest, AQuotedLineBreakIsReadWholeAndWrittenBackQuoted) {
  const std::string longDesc = std::string(90, 'd') + "\nsecond line";
  const std::string stops =
      "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,location_type,parent_station,platform_code\r\n"
      "S1,101,\"Central, Bay 1\",,41.878300,-87.629500,Z1,0,,A\r\n"
      "S2,102,Second,,41.880000,-87.630000,Z1,0,,\r\n"
      "C,1003,\"Name\",\"multi\r\nline desc\",45.000000,-121.980000,Z2,0,,m3\r\n"
      "S3,,Third,\"" + longDesc + "\",41.890000,-87.640000,Z3,0,,\"B\nover\nlines\"\r\n";
  dir.write("stops.txt", stops);
  // The values over a line break are told, then the value cut to its field.
  load(MsgAnswer::OK, {{MsgAnswer::OK,
                        "3 values of the feed hold a line break. A GTFS value holds none, and a quote whose closing "
                        "quote was lost joins the rows after it into one value this way. They are loaded and saved as "
                        "written; the report file lists each one with its table, column and lines.",
                        "Warning", MsgIcon::Warning}});
  ASSERT_EQ(NSTOP, 4);
  EXPECT_EQ(STOP[3].stop_id.str(), "C");
  EXPECT_EQ(STOP[3].stop_desc.str(), "multi\r\nline desc");
  EXPECT_DOUBLE_EQ(STOP[3].stop_lat, 45.0);
  EXPECT_DOUBLE_EQ(STOP[3].stop_lon, -121.98);
  EXPECT_EQ(STOP[3].zone_id.str(), "Z2");
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(3, 0), "m3");
  EXPECT_EQ(STOP[4].stop_id.str(), "S3");
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cut(4, StopCol::stop_desc), longDesc);
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(4, 0), "B\nover\nlines");
  const std::string report = dir.read("report.prn");
  for (const char* told :
       {"stops.txt data line 3, column stop_desc: its value holds a line break, from line 4 to line 5 of the file",
        "stops.txt data line 5, column stop_desc: its value holds a line break, from line 6 to line 7 of the file",
        "stops.txt data line 5, column platform_code: its value holds a line break, from line 7 to line 9 of the file"})
    EXPECT_NE(report.find(std::string("Warning: ") + told), std::string::npos) << told;
  save();
  const std::string out = saved("stops");
  EXPECT_NE(out.find(",\"multi\r\nline desc\","), std::string::npos) << out;
  EXPECT_NE(out.find(",\"" + longDesc + "\","), std::string::npos) << out;
  EXPECT_NE(out.find(",\"B\nover\nlines\"\r\n"), std::string::npos) << out;
  EXPECT_EQ(vmtest::SHOWRECORDS(vmtest::READRECORDS(dir.file("stops.txt"))),
            vmtest::SHOWRECORDS(vmtest::READRECORDS(dir.file("stops.T00"))));
  // Loaded again, the saved file gives the same records and the same file.
  load(MsgAnswer::OK, {MsgAnswer::OK});
  EXPECT_EQ(NSTOP, 4);
  EXPECT_EQ(STOP[3].stop_desc.str(), "multi\r\nline desc");
  save();
  EXPECT_EQ(saved("stops"), out);
}

// A two-line name in a row that leaves off its trailing columns, and an extra column's cell that
// holds a line break (CRLF), are written back whole, and the saved file loads again the same.
TEST_F(LosslessTest, ARaggedRowAndAnExtraCellWithALineBreakAreWrittenBackWhole) {
  const std::string stops =
      "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,my extra\r\n"
      "S1,101,First,,41.878300,-87.629500,Z1,,a\r\n"
      "N1X,1009,\"Stop N1X\r\n(north side)\",,45.001000,-122.001000,Z1\r\n"
      "S2,102,Second,,41.880000,-87.630000,Z1,,\"b\r\nc\"\r\n"
      "S3,103,Third,,41.890000,-87.640000,Z1,,\r\n";
  dir.write("stops.txt", stops);
  load(MsgAnswer::OK, {MsgAnswer::OK});  // the values over a line break are told, then those cut
  ASSERT_EQ(NSTOP, 4);
  EXPECT_EQ(STOP[2].stop_name.str(), "Stop N1X\r\n(north side)");
  EXPECT_EQ(STOP[2].zone_id.str(), "Z1");
  ASSERT_EQ(SIDEVALUES[SIDE_STOPS].columns(), std::vector<std::string>{"my extra"});
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(3, 0), "b\r\nc");
  save();
  const std::string out = saved("stops");
  EXPECT_NE(out.find("N1X,1009,\"Stop N1X\r\n(north side)\",,45.001000,-122.001000,Z1,"), std::string::npos) << out;
  EXPECT_NE(out.find(",\"b\r\nc\"\r\n"), std::string::npos) << out;
  EXPECT_EQ(vmtest::SHOWRECORDS(vmtest::READRECORDS(dir.file("stops.txt"))),
            vmtest::SHOWRECORDS(vmtest::READRECORDS(dir.file("stops.T00"))));
  load(MsgAnswer::OK, {MsgAnswer::OK});
  EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(3, 0), "b\r\nc");
  save();
  EXPECT_EQ(saved("stops"), out);
}

// Small values stand as the file wrote them: an empty min_transfer_time beside a written one stays
// empty (a written 0 stays 0), and a quoted value with text after its closing quote is written as
// it stood; edited, each is written as edited.
TEST_F(LosslessTest, SmallValuesAreWrittenAsTheyStood) {
  dir.write("transfers.txt", "from_stop_id,to_stop_id,from_trip_id,to_trip_id,transfer_type,min_transfer_time\r\n"
                             "S1,S3,T1,T2,2,180\r\nS3,S1,,,1,\r\nS2,S1,,,2,0\r\n");
  dir.write("stops.txt", "stop_id,stop_code,stop_name,stop_lat,stop_lon,platform_code,level_id\r\n"
                         "S1,101,\"Central, Bay 1\",41.878300,-87.629500,A,L1\r\n"
                         "S2,\"10\"2,\"Palo Alto\" Caltrain,41.880000,-87.630000,,L0\r\n"
                         "S3,,\"Harbor \"Drive\", south\",41.890000,-87.640000,\"B, east\",\r\n");
  readInput();
  load();
  EXPECT_EQ(STOP[2].stop_name.str(), "Palo Alto\" Caltrain");
  EXPECT_EQ(STOP[2].stop_code.str(), "10\"2");
  save();
  Rows x = values(saved("transfers"));
  ASSERT_EQ(x.size(), 3u);
  EXPECT_EQ(x[0]["min_transfer_time"], "180");
  EXPECT_EQ(x[1]["min_transfer_time"], "");
  EXPECT_EQ(x[2]["min_transfer_time"], "0");
  std::string stops = saved("stops");
  EXPECT_NE(stops.find("S2,\"10\"2,\"Palo Alto\" Caltrain,"), std::string::npos) << stops;
  EXPECT_NE(stops.find(",\"Harbor \"Drive\", south\","), std::string::npos) << stops;
  expectInputValues();
  // Edited values are written as edited.
  CODEDTRANSFER[2].min_transfer_time = 60;
  STOP[2].stop_name = "Palo Alto Caltrain";
  save();
  EXPECT_EQ(values(saved("transfers"))[1]["min_transfer_time"], "60");
  stops = saved("stops");
  EXPECT_NE(stops.find("S2,\"10\"2,\"Palo Alto Caltrain\","), std::string::npos) << stops;
}

// A table file as a common CSV reader reads it (the quoting of RFC 4180 as spreadsheets and
// scripting languages read it): a quoted part ends at its closing quote and the text after it is
// taken as it stands, so `"x" tail` reads as `x tail`; a quote inside an unquoted value is a
// character.
std::vector<std::vector<std::string>> csvCells(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  enum { Start, Plain, Quoted, QuoteInQuoted } state = Start;
  auto endCell = [&] { row.push_back(cell), cell.clear(); };
  auto endRow = [&] { endCell(), rows.push_back(row), row.clear(); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool lineEnd = c == '\n' || c == '\r';
    if (lineEnd && state != Quoted) {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
      state = Start;
      continue;
    }
    switch (state) {
      case Start:
        if (c == '"') state = Quoted;
        else if (c == ',') endCell();
        else cell += c, state = Plain;
        break;
      case Plain:
        if (c == ',') endCell(), state = Start;
        else cell += c;
        break;
      case Quoted:
        if (c == '"') state = QuoteInQuoted;
        else cell += c;
        break;
      case QuoteInQuoted:
        if (c == '"') cell += c, state = Quoted;
        else if (c == ',') endCell(), state = Start;
        else cell += c, state = Plain;
        break;
    }
  }
  if (state != Start || !cell.empty() || !row.empty()) endRow();
  return rows;
}
std::string showCells(const std::vector<std::vector<std::string>>& rows) {
  std::string s;
  for (auto& row : rows) {
    for (auto& c : row) s += "[" + c + "]";
    s += "\n";
  }
  return s;
}

// A feed whose text values of every kind are written `"x" tail` (a quoted part with text after
// it): fixed fields of every table, values longer than their field, extra columns of every table,
// and the references to them. Apart from these values the files are written as a save writes them.
const std::map<std::string, std::string> ASSTOOD = {
    {"agency", "agency_id,agency_name,agency_url,agency_timezone,ticket_url\r\n"
               "LA,\"Lakeside\" Transit,http://lt.example,America/Chicago,\"http://lt.example/buy\" now\r\n"},
    {"calendar", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date,service_name\r\n"
                 "\"WK\" 1,1,1,1,1,1,0,0,20250106,20261231,\"Weekdays\" all\r\n"},
    {"calendar_dates", "service_id,date,exception_type,holiday_name\r\n\"WK\" 1,20250704,2,\"Independence\" Day\r\n"},
    {"routes", "route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,network_id\r\n"
               "\"R\" 1,LA,\"1\" A,\"Main\" Line,\"The long description\" of route 1 which runs from the lakefront "
               "through downtown to the western suburbs,3,\"core\" net\r\n"
               "R2,LA,2,Second,,3,net\r\n"},
    {"trips", "route_id,service_id,trip_id,trip_headsign,direction_id,block_id,shape_id,trip_note\r\n"
              "\"R\" 1,\"WK\" 1,\"T\" 1,\"Downtown\" via Main,0,\"B\" 7,SH1,\"a\" note\r\n"
              "R2,\"WK\" 1,T2,\"Westbound\" to the Airport Transit Center via Main Street and Harbor Drive to "
              "Union Station and the Convention Center,1,,SH1,plain\r\n"},
    {"frequencies", "trip_id,start_time,end_time,headway_secs,freq_note\r\n"
                    "\"T\" 1,06:00:00,09:00:00,600,\"peak\" weekday\r\n"},
    {"transfers", "from_stop_id,to_stop_id,transfer_type,min_transfer_time,from_trip_id,to_trip_id\r\n"
                  "\"S\" 1,S2,2,180,\"T\" 1,T2\r\n"},
    {"pnr", "PNRname,latitude,longitude,PNRtype,PNRcost,capacity\r\n"
            "\"North\" Lot,41.950000,-87.650000,1,2.50,\"120\" spaces\r\n"},
    {"stops", "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,parent_station,platform_code,level_id,"
              "tts_stop_name\r\n"
              "\"S\" 1,\"10\" 1,\"Palo Alto\" Caltrain,\"North\" side,41.878300,-87.629500,\"Z\" 1,,\"A\" 2,\"L\" 1,"
              "\"Palo\" Alto\r\n"
              "S2,102,\"Second\",,41.880000,-87.630000,Z1,\"S\" 1,B,L0,Second\r\n"
              "S3,,\"Harbor Drive & Union Station Concourse, Northbound Platform for Routes 1, 2 and Express\",,"
              "41.890000,-87.640000,Z1,,,,\r\n"},
    {"stop_times", "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign\r\n"
                   "\"T\" 1,08:00:00,08:00:00,\"S\" 1,1,\"To\" Downtown\r\n"
                   "\"T\" 1,08:05:00,08:05:00,S2,2,\r\n"
                   "T2,09:00:00,09:00:00,S2,1,\"x\" tail\r\n"
                   "T2,09:05:00,09:05:00,\"S\" 1,2,\r\n"},
};

// A value that the user did not change is written as the file wrote it, whatever column holds it,
// also after a crash and a restore: each file comes back byte for byte, and a CSV reader reads
// every cell as it read the input. A value the user changes is written in the quoted form.
TEST_F(LosslessTest, EveryUneditedValueIsWrittenAsItStood) {
  for (auto& [t, text] : ASSTOOD) dir.write(t + ".txt", text);
  readInput();
  auto expectAsInput = [&](const char* when) {
    for (auto* t : TEN) {
      EXPECT_EQ(showCells(csvCells(saved(t))), showCells(csvCells(input[t]))) << when << ": " << t;
      EXPECT_EQ(saved(t), input[t]) << when << ": " << t;
    }
  };
  load();
  ASSERT_EQ(NSTOPTM, 4);
  EXPECT_EQ(STOP[1].stop_name.str(), "Palo Alto\" Caltrain");  // as the program reads it
  save();
  expectAsInput("saved");
  SAVEGTFSBINARY(99, 0);
  load(MsgAnswer::Yes);  // the run ended without a save; its copy is restored
  ASSERT_EQ(msg.shown[0].caption, "Question");
  save();
  expectAsInput("restored");
  // Edited values are written quoted; the other values of their rows stand as they stood.
  STOP[1].stop_name = "Palo Alto Caltrain";
  TRIPS[1].trip_headsign = "Downtown \"via\" Main";
  ROUTES[1].route_desc = "Short";
  save();
  auto cellsOf = [&](const char* t) { return csvCells(saved(t)); };
  EXPECT_EQ(cellsOf("stops")[1][2], "Palo Alto Caltrain");
  EXPECT_NE(saved("stops").find("\"S\" 1,\"10\" 1,\"Palo Alto Caltrain\",\"North\" side,"), std::string::npos);
  EXPECT_NE(saved("trips").find(",\"T\" 1,\"Downtown \"\"via\"\" Main\",0,\"B\" 7,"), std::string::npos);
  EXPECT_EQ(cellsOf("trips")[1][3], "Downtown \"via\" Main");
  EXPECT_NE(saved("routes").find(",\"Main\" Line,Short,3,\"core\" net\r\n"), std::string::npos);
}

// A restructured feed goes through the same writer: what the restructure leaves as it was stands
// as the file wrote it, in every table; a new id or name is written quoted where it needs it.
TEST_F(LosslessTest, ARestructuredFeedWritesWhatItLeftAsItStood) {
  for (auto& [t, text] : ASSTOOD) dir.write(t + ".txt", text);
  readInput();
  load();
  vmtest::TempDir out;
  restructureKeepingAll(out);
  ROUTES[2].ROUTE_NEWID = "N2";
  STOP[2].STOP_NEWID = "S9";
  STOP[1].STOP_NEWNAME = "Palo Alto \"Caltrain\"";
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> renamed = {
      {"routes", {{"\r\nR2,", "\r\nN2,"}}},
      {"trips", {{"\r\nR2,", "\r\nN2,"}}},
      {"stops", {{"\r\nS2,", "\r\nS9,"}, {"\"Palo Alto\" Caltrain", "\"Palo Alto \"\"Caltrain\"\"\""}}},
      {"stop_times", {{",S2,", ",S9,"}, {",S2,", ",S9,"}}},
      {"transfers", {{",S2,", ",S9,"}}},
  };
  for (auto* t : TEN) {
    std::string expected = input[t];
    for (auto& [from, to] : renamed[t]) {
      std::size_t at = expected.find(from);
      ASSERT_NE(at, std::string::npos) << t << ": " << from;
      expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(out.read(std::string(t) + ".txt"), expected) << t;
  }
}

TEST_F(LosslessTest, AStopThatNeedsAPositionAndHasNoneIsNamedInTheReport) {
  dir.write("stops.txt", "stop_id,stop_name,stop_lat,stop_lon,location_type\r\n"
                         "S1,One,41.1,-87.1,0\r\nS2,Two,,-87.2,\r\nS3,Three,41.3,-87.3,0\r\nE1,Gate,,,2\r\n"
                         "N1,Node,,,3\r\n");
  load();
  std::string report = dir.read("report.prn");
  for (const char* id : {"S2", "E1"})
    EXPECT_NE(report.find(std::string("Warning: Stop ") + id +
                          " has an empty stop_lat or stop_lon; it has no position and is not shown on the map"),
              std::string::npos) << id;
  EXPECT_EQ(report.find("Warning: Stop N1"), std::string::npos);
  save();
  Rows stops = values(saved("stops"));
  EXPECT_EQ(stops[1]["stop_lat"], "");
  EXPECT_EQ(stops[1]["stop_lon"], "-87.200000");
}

// A park-and-ride whose latitude and longitude are empty has no position through the load, the
// working copy and its restore, and a save writes its cells back empty (a written 0 as written),
// also after an edit of its name.
TEST_F(LosslessTest, AParkAndRideWithoutAPositionKeepsItsEmptyCells) {
  const std::string pnr = "PNRname,latitude,longitude,PNRtype,PNRcost,capacity\r\n"
                          "\"North Lot, Level 2\",41.9500001,-87.650000,1,2.50,120\r\n"
                          "Blank Lot,,,2,0.00,40\r\nHalf Lot,41.900000,,3,1.00,\r\nZero Lot,0,0.0,4,0.00,\r\n";
  dir.write("pnr.txt", pnr);
  readInput();
  load();
  ASSERT_EQ(NPNR, 4);
  for (std::int32_t p = 2; p <= 4; ++p) EXPECT_FALSE(HASPOSITION(PNR[p].latitude, PNR[p].longitude)) << p;
  save();
  EXPECT_EQ(cells(saved("pnr")), cells(pnr));
  // The run ends abruptly; the next one restores the working copy and saves it.
  SAVEGTFSBINARY(99, 0);
  load(MsgAnswer::Yes);
  ASSERT_EQ(NPNR, 4);
  EXPECT_FALSE(HASPOSITION(PNR[2].latitude, PNR[2].longitude));
  save();
  EXPECT_EQ(cells(saved("pnr")), cells(pnr));
  PNR[2].PNRname = "Blank Lot East";
  save();
  Rows lots = values(saved("pnr"));
  ASSERT_EQ(lots.size(), 4u);
  EXPECT_EQ(lots[1]["PNRname"], "Blank Lot East");
  EXPECT_EQ(lots[1]["latitude"], "");
  EXPECT_EQ(lots[1]["longitude"], "");
}

// Dates stand as the file wrote them until they are changed: a blank, 00000000, a month 13, a 30
// February, seven or nine digits load as the days they roll over to and come back as written, also
// after a crash and a restore and in a restructured feed. A date changed since is written as
// YYYYMMDD, and so are a new record's; a date set to the day it already held stands as written.
TEST_F(LosslessTest, DatesStandAsWrittenUntilChanged) {
  struct Case {
    std::string written;  // the start_date and end_date of a calendar record, the date of a calendar date
    std::int64_t day;     // the day it loads as
    std::int64_t edited;  // the start_date and date set after the load (0: none)
    std::string saved;    // as the edited record writes them
  } cases[] = {
      {"", PACKDATE(0, 0, 0), 0, ""},
      {"00000000", PACKDATE(0, 0, 0), 0, "00000000"},
      {"20241301", PACKDATE(2025, 1, 1), 0, "20241301"},
      {"20240230", PACKDATE(2024, 3, 1), 0, "20240230"},
      {"2024011", PACKDATE(2024, 1, 1), 0, "2024011"},
      {"202401011", PACKDATE(2024, 1, 1), 0, "202401011"},
      {"20240101", PACKDATE(2024, 1, 1), 0, "20240101"},
      {"\"20240101\" x", PACKDATE(2024, 1, 1), 0, "\"20240101\" x"},  // bytes a quoting would not give back
      {"20241301", PACKDATE(2025, 1, 1), PACKDATE(2025, 2, 1), "20250201"},
      {"", PACKDATE(0, 0, 0), PACKDATE(2026, 1, 1), "20260101"},
      {"00000000", PACKDATE(0, 0, 0), PACKDATE(2026, 1, 1), "20260101"},
      {"20240230", PACKDATE(2024, 3, 1), PACKDATE(2024, 3, 1), "20240230"},  // the same day again
  };
  const int n = static_cast<int>(std::size(cases));
  auto calendarRow = [](int i, const std::string& start, const std::string& end) {
    return "D" + std::to_string(i) + ",1,1,1,1,1,0,0," + start + "," + end + "\r\n";
  };
  auto dateRow = [](int i, const std::string& date) { return "D" + std::to_string(i) + "," + date + ",1\r\n"; };
  std::string calendar = "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
                         "WK,1,1,1,1,1,0,0,20250106,20261231\r\n"
                         "WEEKEND-AND-HOLIDAY-SERVICE-XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX,0,0,0,0,0,1,1,20250104,20261231\r\n";
  std::string dates = "service_id,date,exception_type\r\n";
  std::string calendarEdited = calendar, datesEdited = dates;
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[i];
    calendar += calendarRow(i, c.written, c.written);
    dates += dateRow(i, c.written);
    calendarEdited += calendarRow(i, c.saved, c.written);
    datesEdited += dateRow(i, c.saved);
  }
  dir.write("calendar.txt", calendar);
  dir.write("calendar_dates.txt", dates);
  load();
  ASSERT_EQ(NCALENDAR, n + 2);
  ASSERT_EQ(NCALENDAR_DATES, n);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(CALENDAR[i + 3].start_date, cases[i].day) << i;
    EXPECT_EQ(CALENDAR[i + 3].end_date, cases[i].day) << i;
    EXPECT_EQ(CALENDAR_DATES[i + 1].date, cases[i].day) << i;
  }
  save();
  EXPECT_EQ(saved("calendar"), calendar);
  EXPECT_EQ(saved("calendar_dates"), dates);
  SAVEGTFSBINARY(99, 0);
  load(MsgAnswer::Yes);  // the run ended without a save; its copy is restored
  ASSERT_EQ(msg.shown[0].caption, "Question");
  save();
  EXPECT_EQ(saved("calendar"), calendar);
  EXPECT_EQ(saved("calendar_dates"), dates);
  vmtest::TempDir out;
  restructureKeepingAll(out);
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  EXPECT_EQ(out.read("calendar.txt"), calendar);
  EXPECT_EQ(out.read("calendar_dates.txt"), dates);
  // Edited dates, and a record added as a copy of one whose dates were written otherwise.
  SAVEMODE = 1;
  for (int i = 0; i < n; ++i) {
    if (cases[i].edited == 0) continue;
    CALENDAR[i + 3].start_date = cases[i].edited;
    CALENDAR_DATES[i + 1].date = CALENDAR_DATES[i + 1].CALENDARDATE_END = cases[i].edited;
  }
  CALENDAR[++NCALENDAR] = CALENDAR[5];
  CALENDAR[NCALENDAR].service_id = "NEW";
  CALENDAR_DATES[++NCALENDAR_DATES] = CALENDAR_DATES[3];
  save();
  EXPECT_EQ(saved("calendar"), calendarEdited + "NEW,1,1,1,1,1,0,0,20250101,20250101\r\n");
  EXPECT_EQ(saved("calendar_dates"), datesEdited + "D2,20250101,1\r\n");
}

TEST(SideTableTest, StoredFormHoldsCellsAndCuts) {
  SideTable t;
  t.setColumns({"a", "b"});
  t.addRecord({"x", ""});
  t.addCut(1, 10, std::string(120, 'q'));  // slot 10 is the separator's byte value less 32
  t.addCut(1, 3, "full three");
  t.addRecord({"", "y,z"});
  EXPECT_EQ(t.cell(1, 0), "x");
  EXPECT_EQ(t.cell(1, 1), "");
  EXPECT_EQ(t.cut(1, 10), std::string(120, 'q'));
  EXPECT_EQ(t.cut(1, 3), "full three");
  EXPECT_EQ(t.cut(1, 4), "");
  EXPECT_EQ(t.cell(2, 1), "y,z");
  EXPECT_EQ(t.cut(2, 3), "");
  EXPECT_EQ(t.cell(3, 0), "");  // a record added later has none
  // Without extra columns, cuts alone.
  SideTable u;
  u.setColumns({});
  u.addCut(3, 1, "long id");
  EXPECT_EQ(u.records(), 3);
  EXPECT_EQ(u.cut(3, 1), "long id");
  EXPECT_EQ(u.cut(2, 1), "");
  // A stored form read back must hold together.
  SideTable v;
  EXPECT_TRUE(v.assign(t.columns(), t.ends(), t.text()));
  EXPECT_EQ(v.cut(1, 3), "full three");
  EXPECT_FALSE(v.assign({"a"}, {0, 5}, "abc"));
  EXPECT_FALSE(v.assign({"a"}, {0, 3, 2}, "abc"));
  EXPECT_TRUE(v.empty());
}

// A value over several lines keeps its line breaks; the separator inside a value never splits it.
TEST(SideTableTest, ValuesHoldLineBreaks) {
  const std::string multi = "multi\r\nline", esc = std::string("a\x10J\x10") + "\n";
  SideTable t;
  t.setColumns({"a", "b"});
  t.addRecord({multi, "\n"});
  t.addCut(1, 4, esc);
  t.addCut(1, 5, "plain");
  t.addRecord({"x", esc});
  // Views of several values are held at once.
  std::string_view c1 = t.cell(1, 0), c2 = t.cell(1, 1), k1 = t.cut(1, 4), c4 = t.cell(2, 1);
  EXPECT_EQ(c1, multi);
  EXPECT_EQ(c2, "\n");
  EXPECT_EQ(k1, esc);
  EXPECT_EQ(c4, esc);
  EXPECT_EQ(t.cut(1, 5), "plain");
  EXPECT_EQ(t.cell(2, 0), "x");
  EXPECT_TRUE(t.copyRecord(1, 3));
  EXPECT_EQ(t.cell(3, 0), multi);
  EXPECT_EQ(t.cut(3, 4), esc);
  SideTable v;
  ASSERT_TRUE(v.assign(t.columns(), t.ends(), t.text()));
  EXPECT_EQ(v.cell(1, 0), multi);
  EXPECT_EQ(v.cut(1, 4), esc);
  EXPECT_EQ(v.cell(2, 1), esc);
}

// A cell kept by the bytes the file wrote it as gives its value as the load read it and its bytes,
// also with escapes inside, through a copy and through the stored form.
TEST(SideTableTest, ACellKeepsTheBytesTheFileWroteItAs) {
  const std::string multi = "\"a\nb\" c\x10" "d";
  SideTable t;
  t.setColumns({"a", "b", "c"});
  t.addRecord({"x\" tail", "plain", "a\nb\" c\x10" "d"}, {"\"x\" tail", "", multi});
  t.addRecord({"F", "\x10" "F"});  // values that look like the mark are values
  std::string_view form;
  auto formOf = [](const SideTable& s, std::int64_t k, std::size_t c) {
    std::string_view f;
    s.cell(k, c, f);
    return f;
  };
  EXPECT_EQ(t.cell(1, 0, form), "x\" tail");
  EXPECT_EQ(form, "\"x\" tail");
  EXPECT_EQ(t.cell(1, 1, form), "plain");
  EXPECT_EQ(form, "");
  EXPECT_EQ(t.cell(1, 2), "a\nb\" c\x10" "d");
  EXPECT_EQ(formOf(t, 1, 2), multi);
  EXPECT_EQ(t.cell(2, 0), "F");
  EXPECT_EQ(t.cell(2, 1), "\x10" "F");
  EXPECT_EQ(formOf(t, 2, 1), "");
  EXPECT_EQ(formOf(t, 3, 0), "");
  ASSERT_TRUE(t.copyRecord(1, 3));
  EXPECT_EQ(formOf(t, 3, 2), multi);
  SideTable v;
  ASSERT_TRUE(v.assign(t.columns(), t.ends(), t.text()));
  EXPECT_EQ(v.cell(1, 0, form), "x\" tail");
  EXPECT_EQ(form, "\"x\" tail");
  EXPECT_EQ(v.cell(3, 2), "a\nb\" c\x10" "d");
  EXPECT_EQ(formOf(v, 3, 2), multi);
  EXPECT_EQ(v.cell(2, 1), "\x10" "F");
}

TEST(SideTableTest, ACopiedRecordTakesItsSourcesValues) {
  SideTable t;
  t.setColumns({"a", "b"});
  t.addRecord({"x", "y"});
  t.addCut(1, 3, "full three");
  t.addRecord({"", ""});
  t.addRecord({"p", ""});
  // Record 6 copies record 1 (records 4 and 5, added without values, get none), then 7 copies 6,
  // 8 copies 3 through a text that grows while it is read.
  EXPECT_TRUE(t.copyRecord(1, 6));
  EXPECT_EQ(t.records(), 6);
  EXPECT_TRUE(t.copyRecord(6, 7));
  EXPECT_TRUE(t.copyRecord(3, 8));
  for (std::int64_t k : {6, 7}) {
    EXPECT_EQ(t.cell(k, 0), "x") << k;
    EXPECT_EQ(t.cell(k, 1), "y") << k;
    EXPECT_EQ(t.cut(k, 3), "full three") << k;
  }
  EXPECT_EQ(t.cell(8, 0), "p");
  EXPECT_EQ(t.cut(8, 3), "");
  for (std::int64_t k : {4, 5}) EXPECT_EQ(t.cell(k, 0), "") << k;
  // Nothing is added for a record without values or at a record already held.
  EXPECT_FALSE(t.copyRecord(5, 9));
  EXPECT_FALSE(t.copyRecord(20, 9));
  EXPECT_FALSE(t.copyRecord(1, 8));
  EXPECT_EQ(t.records(), 8);
  // The stored form holds the copies.
  SideTable v;
  ASSERT_TRUE(v.assign(t.columns(), t.ends(), t.text()));
  EXPECT_EQ(v.cut(7, 3), "full three");
  // A table without values takes none.
  SideTable none;
  EXPECT_FALSE(none.copyRecord(1, 2));
  EXPECT_TRUE(none.empty());
}

TEST(SideTableTest, ADroppedValueIsKeptNoLongerAndMovesNoOther) {
  SideTable t;
  t.setColumns({"a"});
  t.addRecord({"x"});
  t.addCut(1, 9, "20241301");
  t.addCut(1, 9 + FORMSLOT, "\"20241301\" x");
  t.addCut(1, 10, "20240230");
  t.addRecord({"y"});
  t.addCut(2, 9, "2024011");
  const std::string text = t.text();
  EXPECT_TRUE(t.dropCut(1, 9));
  EXPECT_EQ(t.cut(1, 9), "");
  EXPECT_EQ(t.cut(1, 9 + FORMSLOT), "\"20241301\" x");  // a slot of its own
  EXPECT_EQ(t.cut(1, 10), "20240230");
  EXPECT_EQ(t.cell(1, 0), "x");
  EXPECT_EQ(t.cell(2, 0), "y");
  EXPECT_EQ(t.cut(2, 9), "2024011");
  EXPECT_EQ(t.text().size(), text.size());
  // Nothing to drop: gone already, never kept, a record without values, no slot.
  EXPECT_FALSE(t.dropCut(1, 9));
  EXPECT_FALSE(t.dropCut(2, 10));
  EXPECT_FALSE(t.dropCut(5, 9));
  EXPECT_FALSE(t.dropCut(1, 0));
  EXPECT_EQ(t.cut(1, 0), "");
  // The stored form and a copy of the record keep it dropped.
  SideTable v;
  ASSERT_TRUE(v.assign(t.columns(), t.ends(), t.text()));
  EXPECT_EQ(v.cut(1, 9), "");
  EXPECT_EQ(v.cut(1, 10), "20240230");
  ASSERT_TRUE(v.copyRecord(1, 3));
  EXPECT_EQ(v.cut(3, 9), "");
  EXPECT_EQ(v.cut(3, 10), "20240230");
}

}  // namespace
