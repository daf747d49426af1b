// The working copy: its layout in this build, the append protocol, failures that must lose
// nothing, and the restore's refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "core/memfiles.h"
#include "core/runtime.h"
#include "core/units.h"
#include "feed/errors.h"
#include "load/loader.h"
#include "load/restore.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/stoptimes.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/sidefile.h"
#include "save/small_feed.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"
#include "support/scripted_ports.h"

using namespace vm;

namespace {

class WorkingCopyTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir dir;
  void SetUp() override {
    CoreTest::SetUp();
    GTFSFILENAME = dir.path() + "/";
  }
  std::string bytes(const std::string& name) { return dir.read(name); }
  std::int64_t size(const std::string& name) { return static_cast<std::int64_t>(bytes(name).size()); }
  template <class T>
  T at(const std::string& name, std::size_t offset) {
    T v;
    std::memcpy(&v, bytes(name).data() + offset, sizeof v);
    return v;
  }
  // Restores into clean tables; "" or the error.
  std::string restore() {
    RESETALL();
    GTFSFILENAME = dir.path() + "/";
    return READWORKINGCOPY(dir.path() + "/");
  }
  void fresh() {
    RESETALL();
    GTFSFILENAME = dir.path() + "/";
    vmtest::FILLSMALLFEED();
  }
  void asEarlierVersion() { vmtest::ASEARLIERVERSION(dir.path() + "/"); }
};

constexpr std::int64_t W = BUILD32 ? 4 : 8;  // record-number width of this build
constexpr std::int64_t M = 16;                // the run mark and the edit's stamp that end every header

TEST_F(WorkingCopyTest, LayoutOfEveryFileInThisBuild) {
  SAVEGTFSBINARY(99, 0);
  // Empty tables: each file is its header alone.
  struct { const char* file; std::int64_t header, record; } files[] = {
      {"agency.bin", 8 + M, 807},          {"calendar.bin", 2 + M, 80},         {"calendar_dates.bin", 4 + M, 74},
      {"routes.bin", 2 * 5 + W + M, 825},  {"trips.bin", 7 + W + M, 436 + 2 * W}, {"frequencies.bin", 4 + W + M, 21 + W},
      {"transfers.bin", 8 + M, 14 + 4 * W}, {"pnr.bin", 8 + M, 68},             {"stops.bin", 16 + W + M, 722},
      {"stop_times.bin", 8 + W + M, 26 + 2 * W}};
  for (auto& f : files) EXPECT_EQ(size(f.file), f.header) << f.file;
  EXPECT_EQ(size("stops.bin"), BUILD32 ? 36 : 40);
  // The run mark, the same in every file of one copy, and the stamp of the edit that wrote the
  // file end every header; the commit record names each file's stamp and size.
  WcCommit c;
  ASSERT_EQ(READWCCOMMIT(dir.path() + "/", c), "");
  EXPECT_EQ(size(WC_COMMITFILE), 8 + 8 + 8 + 12 * 16 + 8 + 8);
  EXPECT_EQ(c.runMark, WCRUNMARK);
  EXPECT_EQ(c.edit, 1u);
  for (int k = 0; k < 10; ++k) {
    const auto& f = files[k];
    EXPECT_EQ(at<std::uint64_t>(f.file, static_cast<std::size_t>(f.header - M)), WCRUNMARK) << f.file;
    EXPECT_EQ(at<std::uint64_t>(f.file, static_cast<std::size_t>(f.header - 8)), 1u) << f.file;
    EXPECT_EQ(c.stamp[k], 1u) << f.file;
    EXPECT_EQ(c.size[k], f.header) << f.file;
  }
  EXPECT_EQ(c.stamp[WC_SERVICES], 1u);
  EXPECT_EQ(c.stamp[WC_SIDEINDEX], 0u) << "no side values, no side file";

  vmtest::FILLSMALLFEED();
  ISTOP2 = 4242;
  SAVEGTFSBINARY(99, 0);
  std::int64_t counts[] = {2, 2, 2, 3, 4, 2, 2, 1, 5, 8};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(size(files[i].file), files[i].header + counts[i] * files[i].record) << files[i].file;
  EXPECT_TRUE(msg.shown.empty());

  // Item offsets that the layout fixes.
  EXPECT_EQ(at<std::int32_t>("agency.bin", 8 + M), 1);
  EXPECT_EQ(bytes("agency.bin").substr(8 + M + 4, 3), "MTA");
  std::string a = bytes("agency.bin");
  EXPECT_EQ(static_cast<unsigned char>(a[a.size() - 2]), 0xF1);
  EXPECT_EQ(static_cast<unsigned char>(a[a.size() - 1]), 0xD8);
  std::size_t routes = 10 + W + M + 825;  // second route record
  EXPECT_EQ(at<std::int16_t>("routes.bin", routes + 344), 700);
  std::size_t trip1 = 7 + W + M;
  EXPECT_EQ(bytes("trips.bin").substr(trip1 + 4 + 2 * W, 2), "T1");
  std::size_t xfer1 = 8 + M;
  EXPECT_EQ(at<RECNO>("transfers.bin", xfer1 + 4 + W), 2);           // XFER_TOSTOPNO
  EXPECT_EQ(at<float>("transfers.bin", xfer1 + 6 + 2 * W), 120.0f);  // min_transfer_time
  EXPECT_EQ(at<RECNO>("transfers.bin", xfer1 + 12 + 3 * W), 4242);   // ISTOP2 in every record
  EXPECT_EQ(at<RECNO>("transfers.bin", xfer1 + 14 + 4 * W + 12 + 3 * W), 4242);
  std::size_t st1 = 8 + W + M;
  EXPECT_EQ(at<float>("stop_times.bin", st1 + 5 + 2 * W), 481.5f);  // departure before arrival
  EXPECT_EQ(at<float>("stop_times.bin", st1 + 9 + 2 * W), 480.0f);
  EXPECT_EQ(at<std::int32_t>("stop_times.bin", 8), BUILD32 ? 1 : 0);  // the drop-off flag, then pickup
}

TEST_F(WorkingCopyTest, RestoreGivesBackEveryRecord) {
  vmtest::FILLSMALLFEED();
  TRIPS[2].TRIP_DELETED = 1;  // deleted records are kept with their flag
  ROUTES[3].ROUTE_DELETED = 1;
  SAVEGTFSBINARY(99, 0);
  std::string before = vmtest::TABLEIMAGE(false);
  std::int16_t seq[9];
  for (int k = 1; k <= 8; ++k) seq[k] = STOPTM[k].STOPTM_SEQ;
  ASSERT_EQ(restore(), "");
  EXPECT_EQ(vmtest::TABLEIMAGE(false), before);
  ASSERT_EQ(NSTOPTM, 8);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(STOPTM[k].stop_sequence, seq[k]);  // the working sequence becomes the load sequence
    EXPECT_EQ(STOPTM[k].STOPTM_SEQ, 0);
  }
  EXPECT_EQ(MAXSTOPSEQUENCE, 3);
  EXPECT_EQ(NSERVICE, 3);  // as it was: trips name services by number
  EXPECT_FLOAT_EQ(STOPLATMIN, 40.722784f);
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(WorkingCopyTest, AppendedStopTimesReplaceAndExtend) {
  vmtest::FILLSMALLFEED();
  SAVEGTFSBINARY(99, 0);
  STOPTM[4].departure_time = 361.0f;
  SAVEGTFSBINARY(11, 0);
  SAVEGTFSBINARY(10, 4);
  STOPTM[4].departure_time = 362.0f;
  SAVEGTFSBINARY(10, 4);
  STOPTM[9] = STOPTM[8];
  STOPTM[9].STOPTM_SEQ = 2;
  NSTOPTM = 9;
  SAVEGTFSBINARY(10, 9);
  SAVEGTFSBINARY(12, 0);
  std::int64_t rec = 26 + 2 * W;
  // Record 4 goes once, as the table holds it when the edit is written.
  EXPECT_EQ(size("stop_times.bin"), 8 + W + M + 10 * rec);
  EXPECT_EQ(at<RECNO>("stop_times.bin", 0), 8);  // the header keeps the count of the full write
  ASSERT_EQ(restore(), "");
  EXPECT_EQ(NSTOPTM, 9);
  EXPECT_EQ(STOPTM[4].departure_time, 362.0f);
  EXPECT_EQ(STOPTM[9].STOPTM_TRIPNO, 4);
  // A full write drops the appended records again.
  SAVEGTFSBINARY(99, 0);
  EXPECT_EQ(size("stop_times.bin"), 8 + W + M + 9 * rec);
}

TEST_F(WorkingCopyTest, SingleAppendsWithoutOpeningAndCodesThatWriteNothing) {
  vmtest::FILLSMALLFEED();
  SAVEGTFSBINARY(99, 0);
  std::int64_t full = size("stop_times.bin");
  SAVEGTFSBINARY(10, 2);  // no code 11 before: the record is appended on its own
  EXPECT_EQ(size("stop_times.bin"), full + 26 + 2 * W);
  SAVEGTFSBINARY(12, 0);  // nothing open: nothing happens
  OUTPUTDIR = "elsewhere";
  std::string before = bytes("stops.bin");
  SAVEGTFSBINARY(13, 0);
  EXPECT_EQ(OUTPUTDIR, dir.path() + "/");
  EXPECT_EQ(bytes("stops.bin"), before);
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(WorkingCopyTest, ZeroTripRecordsGiveOneBoxWithTheirCount) {
  vmtest::FILLSMALLFEED();
  STOPTM[3].STOPTM_TRIPNO = 0;
  STOPTM[5].STOPTM_TRIPNO = 0;
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};  // the full write, then the single append
  SAVEGTFSBINARY(9, 0);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Writing a type 9 stoptm record with 0 trip no      3 (2 such records, all written)");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_EQ(size("stop_times.bin"), 8 + W + M + 8 * (26 + 2 * W));
  SAVEGTFSBINARY(11, 0);
  SAVEGTFSBINARY(10, 5);
  SAVEGTFSBINARY(12, 0);
  ASSERT_EQ(msg.shown.size(), 2u);
  EXPECT_EQ(msg.shown[1].text, "Writing a type 10 stoptm record with 0 trip no      5");
}

TEST_F(WorkingCopyTest, RestoredStopTimesWithoutTripAreReportedOnce) {
  vmtest::FILLSMALLFEED();
  STOPTM[3].STOPTM_TRIPNO = 0;
  STOPTM[5].STOPTM_TRIPNO = 0;
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};  // the write, then the restore
  SAVEGTFSBINARY(99, 0);
  msg.shown.clear();
  ASSERT_EQ(restore(), "");
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Reading a stoptm record with 0 trip no      3 (2 such records)");
  EXPECT_EQ(NSTOPTM, 8);  // kept as read
}

TEST_F(WorkingCopyTest, MissingFolderShowsOneBoxAndWritesNothing) {
  GTFSFILENAME = dir.path() + "/absent/";
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
  // The write after the load: no save is under way, so the box speaks of the working copy only.
  SAVEGTFSBINARY(99, 0);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Error: Could not create output GTFS binary backup file: " + dir.path() +
                                   "/absent/agency.bin The feed's working copy (used to restore after a crash) was "
                                   "not written; the GTFS files themselves are not changed. Make sure that the "
                                   "directory exists and the file is not open in another program.");
  EXPECT_EQ(msg.shown[0].text.find("NOT** saved"), std::string::npos);
  // An append that cannot open its file is reported once; its records then write nothing.
  SAVEGTFSBINARY(11, 0);
  SAVEGTFSBINARY(10, 1);
  SAVEGTFSBINARY(10, 2);
  SAVEGTFSBINARY(12, 0);
  EXPECT_EQ(msg.shown.size(), 2u);
}

TEST_F(WorkingCopyTest, AFailureRightAfterACompletedSaveSaysTheFeedWasSaved) {
  vmtest::FILLSMALLFEED();
  STOPTMINDEX();
  GTFSFILENAME = dir.path() + "/";
  SAVEMODE = 1;
  UNSAVEDEDITS = 1;
  msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::OK, MsgAnswer::OK};
  SAVEGTFS();
  ASSERT_EQ(UNSAVEDEDITS, 0);
  fio::SETFAULTHOOK([](fio::Step s, const std::string& p) { return s == fio::Step::Write && p.find("stops.bin") != std::string::npos; });
  SAVEGTFSBINARY(99, 0);
  EXPECT_EQ(msg.shown.back().text, "Error: Could not write output GTFS binary backup file: " + dir.path() +
                                       "/stops.bin The GTFS feed was saved; only its working copy (used to restore "
                                       "after a crash) was not written. Make sure that the disk is not full and the "
                                       "file is not open in another program.");
  // A later write that fails is not the save's: the feed is not said to be saved.
  SAVEGTFSBINARY(99, 0);
  EXPECT_NE(msg.shown.back().text.find("stops.bin The feed's working copy (used to restore after a crash) was not "
                                       "written; the GTFS files themselves are not changed."),
            std::string::npos);
}

// A write of stops.bin that fails (at its write, close, or the rename of the commit record) keeps
// the previous copy, which a restore gives whole, and says so in a box; the new version's file goes.
// A rename of the new version over stops.bin that fails comes after the commit: the copy holds the
// edit in the new version's file, and no box is needed. A run stopped in the middle of the write
// leaves the previous copy.
TEST_F(WorkingCopyTest, AFailedOrStoppedWriteKeepsThePreviousCopy) {
  const std::string folder = dir.path() + "/";
  struct Case {
    const char* name;
    fio::FaultHook fault;
    bool held;  // the edit is part of the copy
  } cases[] = {
      {"write", [](fio::Step s, const std::string& p) { return s == fio::Step::Write && p.find("stops.bin") != std::string::npos; }, false},
      {"close", [](fio::Step s, const std::string& p) { return s == fio::Step::Close && p.find("stops.bin") != std::string::npos; }, false},
      {"the commit record's rename", [](fio::Step s, const std::string& p) { return s == fio::Step::Rename && p.ends_with(WC_COMMITFILE); }, false},
      {"the rename after the commit", [](fio::Step s, const std::string& p) { return s == fio::Step::Rename && p.ends_with("/stops.bin"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    SAVEGTFSBINARY(99, 0);
    const std::string stops = bytes("stops.bin");
    STOP[1].stop_name = "Renamed";
    fio::SETFAULTHOOK(c.fault);
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    SAVEGTFSBINARY(8, 0);
    fio::SETFAULTHOOK(nullptr);
    EXPECT_EQ(bytes("stops.bin"), stops);
    EXPECT_EQ(fio::EXISTS(dir.file("stops.bin.tmp")), c.held);
    if (c.held) {
      EXPECT_TRUE(msg.shown.empty());
    } else {
      ASSERT_EQ(msg.shown.size(), 1u);
      EXPECT_NE(msg.shown[0].text.find("Could not write output GTFS binary backup file"), std::string::npos);
    }
    msg.answers.clear();
    EXPECT_EQ(restore(), "");
    EXPECT_EQ(STOP[1].stop_name.str() == "Renamed", c.held);
  }
  // The program stopped in the middle of writing the stops: the old copy is still whole.
  fresh();
  SAVEGTFSBINARY(99, 0);
  const std::string stops = bytes("stops.bin"), times = bytes("stop_times.bin");
  NSTOP = 4;
  fio::SETFAULTHOOK([](fio::Step s, const std::string& p) {
    if (s == fio::Step::Write && p.find("stops.bin") != std::string::npos) throw std::runtime_error("crash");
    return false;
  });
  EXPECT_THROW(SAVEGTFSBINARY(99, 0), std::runtime_error);
  fio::SETFAULTHOOK(nullptr);
  EXPECT_EQ(bytes("stops.bin"), stops);
  EXPECT_EQ(bytes("stop_times.bin"), times);
  EXPECT_EQ(restore(), "");
  EXPECT_EQ(NSTOP, 5);
  (void)folder;
}

// A fault hook on the files whose name holds `file`: `step` fails there (a full disk fails every
// Write, and nothing else: an empty file still opens and closes).
fio::FaultHook failing(const std::string& file, fio::Step step) {
  return [file, step](fio::Step s, const std::string& p) { return s == step && p.find(file) != std::string::npos; };
}
// The same on the file of exactly this path (not its temporary file): an append.
fio::FaultHook failingExactly(const std::string& path, fio::Step step) {
  return [path, step](fio::Step s, const std::string& p) { return s == step && p == path; };
}

// What a restore must give back: the tables, the service list, the stop times' trips, stops and
// times (the restore renumbers their sequences) and the stops' side values.
std::string heldState() {
  std::string s = vmtest::TABLEIMAGE(false) + vmtest::TABLEIMAGES()[WC_SERVICES];
  for (RECNO k = 1; k <= NSTOPTM; ++k)
    s += std::to_string(STOPTM[k].STOPTM_TRIPNO) + "/" + std::to_string(STOPTM[k].STOPTM_STOPNO) + "/" +
         std::to_string(STOPTM[k].arrival_time) + "/" + std::to_string(STOPTM[k].departure_time) + ";";
  for (RECNO k = 1; k <= SIDEVALUES[SIDE_STOPTIMES].records(); ++k) s += std::string(SIDEVALUES[SIDE_STOPTIMES].cell(k, 0));
  return s;
}

// Trip 3 runs on a service added during the run, written as Edit Trip writes it.
void giveATripANewService() {
  NSERVICE = 4;
  SERVICE[4].service_id = "SUMMER";
  TRIPS[3].TRIP_SERVICENO = 4;
  SAVEGTFSBINARY(4, 0);
}

// The last stop time copied with its side value, written as a copy of a trip's stop times is.
void copyLastStopTime() {
  STOPTM[9] = STOPTM[8];
  STOPTM[9].departure_time = 999.0f;
  NSTOPTM = 9;
  SIDEVALUES[SIDE_STOPTIMES].addRecord({"copied"});
  SIDEFILEPENDING = 1;
  SAVEGTFSBINARY(11, 0);
  SAVEGTFSBINARY(10, 9);
  SAVEGTFSBINARY(12, 0);
}

// The marks of files a failed write left behind, in name order.
std::vector<std::string> marks(const std::string& folder) {
  std::vector<std::string> m;
  for (const WcMark& k : WCMARKS(folder)) m.push_back(k.name);
  return m;
}

// Each way a write can fail leaves its file behind; the next write, of any table, writes it whole,
// so that a restore gives back exactly what the tables held. While the fault lasts, an edit of
// another file that writes the failed one with it and fails there again is not part of the copy
// either: it shows its own box, naming that file. (The file left behind by a failed append is
// written whole, as a new version, which the fault does not hold.)
TEST_F(WorkingCopyTest, AFileAFailedWriteLeftBehindIsWrittenWholeByTheNextWrite) {
  const std::string folder = dir.path() + "/";
  struct Case {
    const char* name;
    const char* file;  // the file the box names
    fio::FaultHook fault;
    std::function<void()> edit;  // changes the tables and writes them as an edit does
    bool again;  // the next edit, of routes.bin, fails at the file while the fault lasts
  } cases[] = {
      {"a table file on a full disk", "stops.bin", failing("stops.bin", fio::Step::Write),
       [] {
         STOP[2].stop_code = "9002";
         SAVEGTFSBINARY(8, 0);
       },
       true},
      {"the service list that goes with the trips", "services.bin", failing("services.bin", fio::Step::Write),
       giveATripANewService, true},
      {"the open of an append (code 11)", "stop_times.bin", failingExactly(folder + "stop_times.bin", fio::Step::Open),
       [] {
         STOPTM[4].departure_time = 361.0f;
         SAVEGTFSBINARY(11, 0);
         SAVEGTFSBINARY(10, 4);
         SAVEGTFSBINARY(12, 0);
       },
       false},
      {"a single append (code 10)", "stop_times.bin", failingExactly(folder + "stop_times.bin", fio::Step::Open),
       [] {
         STOPTM[2].departure_time = 999.0f;
         SAVEGTFSBINARY(10, 2);
       },
       false},
      {"the close of an append (code 12) on a full disk", "stop_times.bin", failing("stop_times.bin", fio::Step::Write),
       copyLastStopTime, true},
      {"the side values after a copy (code 12) on a full disk", "sidevalues.bin",
       failing("sidevalues.bin", fio::Step::Write), copyLastStopTime, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    SIDEVALUES[SIDE_STOPTIMES].setColumns({"note"});
    for (RECNO k = 1; k <= NSTOPTM; ++k) SIDEVALUES[SIDE_STOPTIMES].addRecord({"n" + std::to_string(k)});
    SIDEFILEPENDING = 1;
    SAVEGTFSBINARY(99, 0);
    fio::SETFAULTHOOK(c.fault);
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    c.edit();
    EXPECT_EQ(msg.shown.size(), 1u);
    if (!msg.shown.empty()) {
      EXPECT_NE(msg.shown[0].text.find(folder + c.file + " "), std::string::npos) << msg.shown[0].text;
    }
    msg.answers.clear();
    msg.shown.clear();
    if (c.again) msg.answers = {MsgAnswer::OK};
    SAVEGTFSBINARY(3, 0);  // another edit while the fault lasts
    msg.expectAllAnswered();
    ASSERT_EQ(msg.shown.size(), c.again ? 1u : 0u);
    if (c.again) {
      EXPECT_NE(msg.shown[0].text.find(folder + c.file + " "), std::string::npos) << msg.shown[0].text;
    }
    const std::vector<std::string> left = marks(folder);
    EXPECT_EQ(std::any_of(left.begin(), left.end(), [](const std::string& m) { return m.starts_with("routes.bin."); }),
              c.again)
        << "the edit that showed the box is the one the copy does not take";
    msg.shown.clear();
    fio::SETFAULTHOOK(nullptr);
    SAVEGTFSBINARY(3, 0);  // the next edit after the fault
    EXPECT_EQ(msg.shown.size(), 0u);
    EXPECT_EQ(marks(folder), std::vector<std::string>{});
    const std::string held = heldState();
    EXPECT_EQ(restore(), "");
    EXPECT_EQ(heldState(), held);
    EXPECT_EQ(RESTORELACKS(), "");
  }
  // A reset forgets what was left behind: the next run's first write is its own whole copy.
  fresh();
  SAVEGTFSBINARY(99, 0);
  fio::SETFAULTHOOK(failing("stops.bin", fio::Step::Write));
  msg.answers = {MsgAnswer::OK};
  STOP[2].stop_code = "9002";
  SAVEGTFSBINARY(8, 0);
  fio::SETFAULTHOOK(nullptr);
  fresh();
  SAVEGTFSBINARY(3, 0);
  EXPECT_EQ(restore(), "");
  EXPECT_EQ(STOP[2].stop_code.str(), "");
  EXPECT_EQ(marks(folder), std::vector<std::string>{});
}

// A copy of the version before the commit record, left by a run that ended before a write made its
// file whole again: the file as it was before that write (none where the run never wrote it), its
// mark beside it, and every other file as the edit wrote it. The restore reads the mark: a copy
// whose files still fit together is restored, and the restore says which files lack an edit; one
// whose files do not fit without it is refused as lacking it, not as damaged.
TEST_F(WorkingCopyTest, ARestoreOfAnEarlierVersionsCopySaysWhichFileLacksAnEdit) {
  const std::string folder = dir.path() + "/";
  const std::string lacksStops = "GTFS binary backup file: " + folder +
                                 "stops.bin lacks an edit. Previous GTFS run NOT restored.\n"
                                 "  Writing it failed, and the run ended before it was written again.\n"
                                 "  Without that edit, ";
  auto stopsSideValues = [] {
    SIDEVALUES[SIDE_STOPS].setColumns({"platform_code"});
    for (RECNO k = 1; k <= NSTOP; ++k) SIDEVALUES[SIDE_STOPS].addRecord({"P" + std::to_string(k)});
    SIDEFILEPENDING = 1;
  };
  struct Case {
    const char* name;
    std::function<void()> before;  // the copy before the edit ("" : none)
    std::function<void()> edit;
    std::vector<std::string> failed;  // the files whose write failed
    std::string refusal;
    std::string lacks;  // what the restore says when it restores
  } cases[] = {
      {"a stop's code", [] { SAVEGTFSBINARY(99, 0); },
       [] {
         STOP[2].stop_code = "9002";
         SAVEGTFSBINARY(8, 0);
       },
       {"stops.bin"}, "",
       "GTFS binary backup file: " + folder +
           "stops.bin lacks an edit: writing it failed, and the run ended before it was written again. The previous "
           "run was restored without that edit; make it again."},
      // A file that another program held: the stop times reached the disk, the stop they name did not.
      {"a stop time at a stop that the copy lacks", [] { SAVEGTFSBINARY(99, 0); },
       [] {
         NSTOP = 6;
         STOP[6] = STOP[5];
         STOP[6].stop_id = "NEW";
         SAVEGTFSBINARY(8, 0);
         STOPTM[9] = STOPTM[8];
         STOPTM[9].STOPTM_STOPNO = 6;
         NSTOPTM = 9;
         SAVEGTFSBINARY(11, 0);
         SAVEGTFSBINARY(10, 9);
         SAVEGTFSBINARY(12, 0);
       },
       {"stops.bin"}, lacksStops + "stop_times.bin names a stop that does not exist in record 9.", ""},
      {"a copied stop time with side values",
       [] {
         SIDEVALUES[SIDE_STOPTIMES].setColumns({"note"});
         for (RECNO k = 1; k <= NSTOPTM; ++k) SIDEVALUES[SIDE_STOPTIMES].addRecord({"n"});
         SIDEFILEPENDING = 1;
         SAVEGTFSBINARY(99, 0);
       },
       copyLastStopTime, {"stop_times.bin", "sidevalues.bin"}, "",
       "GTFS binary backup files in " + folder +
           " lack edits of stop_times.bin and sidevalues.bin: writing them failed, and the run ended before they were "
           "written again. The previous run was restored without those edits; make them again."},
      {"a service that the service list lacks", [] { SAVEGTFSBINARY(99, 0); }, giveATripANewService, {"services.bin"},
       "GTFS binary backup file: " + folder +
           "services.bin lacks an edit. Previous GTFS run NOT restored.\n"
           "  Writing it failed, and the run ended before it was written again.\n"
           "  Without that edit, trips.bin names a service that does not exist in record 3.",
       ""},
      {"a table the run never wrote", [] {}, [] { SAVEGTFSBINARY(99, 0); }, {"stops.bin"},
       lacksStops + "the working copy holds no stops.bin.", ""},
      {"a service list the run never wrote", [] {}, [] { SAVEGTFSBINARY(99, 0); }, {"services.bin"},
       "GTFS binary backup file: " + folder +
           "services.bin lacks an edit. Previous GTFS run NOT restored.\n"
           "  Writing it failed, and the run ended before it was written again.\n"
           "  Without that edit, the working copy holds no services.bin, which numbers the trips' services.",
       ""},
      {"a side file the run never wrote", [] {},
       [&] {
         stopsSideValues();
         SAVEGTFSBINARY(99, 0);
       },
       {"sidevalues.bin"},
       "GTFS binary backup file: " + folder +
           "sidevalues.bin lacks an edit. Previous GTFS run NOT restored.\n"
           "  Writing it failed, and the run ended before it was written again.\n"
           "  Without that edit, the working copy holds no sidevalues.bin, which keeps values the tables hold.",
       ""},
      // The copy of a run that ended abruptly, whose files stayed; the next run's first write
      // failed on one file.
      {"a file of an earlier run",
       [&] {
         SAVEGTFSBINARY(99, 0);
         asEarlierVersion();
         fresh();
       },
       [] { SAVEGTFSBINARY(99, 0); }, {"stops.bin"},
       lacksStops +
           "the files come from different runs.\n"
           "  One run wrote agency.bin, calendar.bin, calendar_dates.bin, routes.bin, trips.bin, frequencies.bin, "
           "transfers.bin, pnr.bin, stop_times.bin, services.bin;\n"
           "  another run wrote stops.bin.",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& n : fio::FILESIN(folder)) fio::REMOVEFILE(folder + n);
    fresh();
    c.before();
    if (fio::EXISTS(folder + WC_COMMITFILE)) asEarlierVersion();
    std::map<std::string, std::string> was;  // the failed files as they were before the edit
    for (const std::string& f : c.failed)
      if (fio::EXISTS(folder + f)) was[f] = bytes(f);
    c.edit();
    asEarlierVersion();
    for (const std::string& f : c.failed) {
      if (was.count(f)) dir.write(f, was[f]);
      else fio::REMOVEFILE(folder + f);
      dir.write(f + WC_MISSED, "");
    }
    std::string e = restore();  // the run ended; the next restores the copy as the load does
    if (e.empty()) {
      ASSERT_TRUE(INDEXSERVICE());
      e = KEEPTRIPSERVICES();
    }
    EXPECT_EQ(e, c.refusal);
    if (e.empty()) {
      EXPECT_EQ(RESTORELACKS(), c.lacks);
    }
  }
}

// A damaged file of the working copy: the restore refuses it and names it and the damage, in a copy
// of this version and in one of the version before the commit record (whose headers end with the
// run mark alone: `m`, the bytes that end a header, tells the damage where the records begin).
struct Damage {
  const char* name;
  const char* file;
  void (*damage)(std::string&, std::size_t m);
  std::string why;
  std::string whyCommitted;  // where the commit record finds it otherwise; "-": no damage to the copy
};  // `why` empty: a damage that only a copy of this version can have

class DamagedWorkingCopyTest : public WorkingCopyTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWorkingCopyTest, IsRefused) {
  const Damage& c = GetParam();
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "a copy of the version before the commit record" : "a copy of this version");
    if (earlier && c.why.empty()) continue;
    fresh();
    SAVEGTFSBINARY(99, 0);
    if (earlier) asEarlierVersion();
    std::string b = bytes(c.file);
    c.damage(b, earlier ? 8 : M);
    dir.write(c.file, b);
    const std::string why = earlier || c.whyCommitted.empty() ? c.why : c.whyCommitted;
    std::string e = restore();
    if (why == "-") {
      EXPECT_EQ(e, "");
      continue;
    }
    EXPECT_NE(e.find("GTFS binary backup file: " + dir.path() + "/" + c.file + " is damaged."), std::string::npos) << e;
    EXPECT_NE(e.find(why), std::string::npos) << c.file << ": " << e;
    EXPECT_NE(e.find("Previous GTFS run NOT restored."), std::string::npos);
  }
}

constexpr std::size_t kStopTimeRecord = 26 + 2 * W;
std::size_t stopTimesHeader(std::size_t m) { return 8 + W + m; }

const Damage kDamages[] = {
    {"TripsCut", "trips.bin", [](std::string& b, std::size_t) { b.resize(b.size() - 10); }, "bytes where its count", ""},
    {"RoutesLengthened", "routes.bin", [](std::string& b, std::size_t) { b += "xx"; }, "bytes where its count", ""},
    {"StopsEndMarkLost", "stops.bin", [](std::string& b, std::size_t) { b[b.size() - 1] = 0; },
     "has no valid record number or end mark", ""},
    {"CalendarRecordNumber", "calendar.bin", [](std::string& b, std::size_t m) { b[2 + m] = 9; },
     "has no valid record number or end mark", ""},
    {"PnrCountOutOfRange", "pnr.bin", [](std::string& b, std::size_t) { b[3] = 0x10; }, "outside 0 to 1000", ""},
    {"AgencyInsideHeader", "agency.bin", [](std::string& b, std::size_t) { b.resize(1); }, "ends inside its header", ""},
    {"StopTimesCut", "stop_times.bin",
     [](std::string& b, std::size_t m) { b.resize(stopTimesHeader(m) + 3 * kStopTimeRecord); }, "holds 3 of its 8 records",
     "bytes where the commit record names"},
    {"StopTimeRecordNumber", "stop_times.bin",
     [](std::string& b, std::size_t m) { b[stopTimesHeader(m) + 2 * kStopTimeRecord] = 7; }, "has no valid record number",
     ""},
    {"StopTimeNegativeNumber", "stop_times.bin",
     [](std::string& b, std::size_t m) {
       std::int32_t n = -5;
       std::memcpy(&b[stopTimesHeader(m)], &n, 4);
     },
     "has no valid record number", ""},
    // An appended record numbered beyond the records before it plus one (here the last the
    // table holds: restoring it would make a table of empty records up to it). Past the bytes that
    // a commit record names, it is part of no edit of the copy.
    {"StopTimeAppendedTooFar", "stop_times.bin",
     [](std::string& b, std::size_t) {
       std::string last = b.substr(b.size() - kStopTimeRecord);
       std::int32_t n = static_cast<std::int32_t>(MAXSTOPTM);
       std::memcpy(last.data(), &n, 4);
       b += last;
     },
     "has record 9 numbered " + std::to_string(MAXSTOPTM) + ", which is more than one past the 8 records before it", "-"},
    // A start date near the largest number: the choice of the operating day would overflow on it.
    {"CalendarDateBeyondAnyText", "calendar.bin",
     [](std::string& b, std::size_t) {
       const std::size_t at = b.find("WKDY") + sizeof(CalendarRec::service_id) + 7;
       const std::int64_t d = INT64_MAX - 256;
       std::memcpy(&b[at], &d, sizeof d);
     },
     "holds a date that no date text can give in record 1", ""},
    {"FrequencyTripMissing", "frequencies.bin",
     [](std::string& b, std::size_t m) {
       RECNO t = 77;
       std::memcpy(&b[4 + W + m + 4], &t, sizeof t);
     },
     "names a trip that does not exist", ""},
    // The header of another edit or run than the commit record names.
    {"StopsOfAnotherEdit", "stops.bin", [](std::string& b, std::size_t m) { b[16 + W + m - 8] ^= 4; },
     "", "holds edit 5 where the commit record names edit 1"},
    {"TripsOfAnotherRun", "trips.bin", [](std::string& b, std::size_t m) { b[7 + W + m - 16] ^= 1; },
     "", "was written by another run than its commit record"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedWorkingCopyTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// A file with the other build's header (a count of the other width) is refused, naming the program
// that restores it; at a start the box advises starting that program and answering Yes there, not
// No, which drops its edits. A copy with a file missing is refused as damaged.
TEST_F(WorkingCopyTest, AWorkingCopyOfTheOtherBuildOrWithAFileMissingIsRefused) {
  vmtest::FILLSMALLFEED();
  SAVEGTFSBINARY(99, 0);
  std::string t = bytes("trips.bin");
  dir.write("trips.bin", BUILD32 ? t.substr(0, 4) + std::string(4, '\0') + t.substr(4) : t.substr(0, 4) + t.substr(8));
  const std::string other = BUILD32 ? "Velomark.exe" : "Velomark32.exe";
  EXPECT_EQ(restore(), "GTFS binary backup file: " + dir.path() + "/trips.bin was written by " + other +
                           ", the other build of Velomark. Previous GTFS run NOT restored.");
  RESETALL();
  GTFSFILENAME = dir.path() + "/";
  msg.answers = {MsgAnswer::Yes, {MsgAnswer::OK, "", "Errors found in GTFS"}};
  EXPECT_THROW(READGTFS(), RunEnd);
  msg.expectAllAnswered();
  ASSERT_FALSE(msg.shown.empty());
  EXPECT_TRUE(msg.shown.back().text.ends_with("\n\nStart " + other + " on this folder and click Yes to restore this "
                                              "working copy; clicking No at a start drops its edits. Hit OK to open "
                                              "report file."))
      << msg.shown.back().text;
  // A file cut short is damaged, whichever build reads it.
  fresh();
  SAVEGTFSBINARY(99, 0);
  t = bytes("trips.bin");
  dir.write("trips.bin", t.substr(0, t.size() - 4));
  EXPECT_NE(restore().find("trips.bin is damaged"), std::string::npos);

  fresh();
  SAVEGTFSBINARY(99, 0);
  std::remove(dir.file("pnr.bin").c_str());
  EXPECT_EQ(restore(), "GTFS binary backup file: " + dir.path() + "/pnr.bin does not exist. Previous GTFS run NOT restored.");
}

// Files of two runs in a copy of the version before the commit record (one run's whole copy, then
// another run's routes and stops over it) are refused together, each file named with its run; a
// restored copy's mark becomes the run's own.
TEST_F(WorkingCopyTest, ACopyWhoseFilesComeFromTwoRunsIsRefused) {
  vmtest::FILLSMALLFEED();
  SAVEGTFSBINARY(99, 0);
  asEarlierVersion();
  fresh();  // the next run
  STOP[1].stop_name = "Next run";
  std::map<std::string, std::string> kept;  // the first run's files
  for (const char* f : {"agency.bin", "calendar.bin", "calendar_dates.bin", "trips.bin", "frequencies.bin",
                        "transfers.bin", "pnr.bin", "stop_times.bin", "services.bin"})
    kept[f] = bytes(f);
  SAVEGTFSBINARY(99, 0);
  asEarlierVersion();
  for (const auto& [f, b] : kept) dir.write(f, b);  // only routes.bin and stops.bin are the next run's
  const std::string folder = dir.path() + "/";
  EXPECT_EQ(restore(), "GTFS binary backup files in " + folder +
                           " were written by different runs. Previous GTFS run NOT restored.\n"
                           "  One run wrote agency.bin, calendar.bin, calendar_dates.bin, trips.bin, frequencies.bin, "
                           "transfers.bin, pnr.bin, stop_times.bin, services.bin;\n"
                           "  another run wrote routes.bin, stops.bin.");
  std::uint64_t mark = WCRUNMARK;
  fresh();
  SAVEGTFSBINARY(99, 0);
  EXPECT_NE(WCRUNMARK, mark);
  mark = WCRUNMARK;
  EXPECT_EQ(restore(), "");
  EXPECT_EQ(WCRUNMARK, mark) << "the run goes on writing the copy it restored";
  SAVEGTFSBINARY(8, 0);
  EXPECT_EQ(restore(), "");
}

// The side file belongs to its copy. In a copy of the version before the commit record: a copy
// whose run kept side values is whole only with the side file of its own run; without it, or with one of another run, it is refused as a copy of two runs
// is. A run without side values needs none, and a side file that is not its own (another run's,
// an earlier version's, a damaged one) is left aside unread. A copy of an earlier version
// (agency.bin without the item that tells, a side file without a run mark) is taken as that
// version took it.
TEST_F(WorkingCopyTest, TheSideFileBelongsToItsCopy) {
  const std::string folder = dir.path() + "/", side = folder + WC_SIDEFILE;
  const std::string twoRuns = "GTFS binary backup files in " + folder +
                              " were written by different runs. Previous GTFS run NOT restored.\n"
                              "  One run wrote agency.bin, calendar.bin, calendar_dates.bin, routes.bin, trips.bin, "
                              "frequencies.bin, transfers.bin, pnr.bin, stops.bin, stop_times.bin, services.bin;\n"
                              "  another run wrote sidevalues.bin.";
  const std::string missing = "GTFS binary backup file: " + side +
                              " does not exist. Previous GTFS run NOT restored.\n  The tables hold values that only "
                              "this file keeps: columns that Velomark does not hold, or the full text of shortened "
                              "values.";
  auto removeSide = [&] { std::remove(side.c_str()); };
  auto otherRun = [&] {  // the mark of another run in the side file
    std::string s = bytes(WC_SIDEFILE);
    s[8] = static_cast<char>(s[8] ^ 1);
    dir.write(WC_SIDEFILE, s);
  };
  auto earlierSide = [&] { dir.write(WC_SIDEFILE, "VMSIDE01" + bytes(WC_SIDEFILE).substr(16)); };
  auto earlierAgency = [&] { dir.write("agency.bin", bytes("agency.bin").erase(7, 1)); };
  // The side file of another run that kept side values (read, they would come back).
  auto otherRunsValues = [&] {
    SIDEVALUES[SIDE_STOPS].setColumns({"platform_code"});
    for (RECNO k = 1; k <= NSTOP; ++k) SIDEVALUES[SIDE_STOPS].addRecord({"P" + std::to_string(k)});
    const std::uint64_t own = WCRUNMARK;
    WCRUNMARK = own ^ 1;
    ASSERT_TRUE(WRITESIDEFILE(side));
    WCRUNMARK = own;
  };
  auto cutMark = [&] { dir.write(WC_SIDEFILE, bytes(WC_SIDEFILE).substr(0, 12)); };
  auto cutEnd = [&] {
    const std::string b = bytes(WC_SIDEFILE);
    dir.write(WC_SIDEFILE, b.substr(0, b.size() - 1));
  };
  struct Case {
    const char* name;
    bool sideValues;
    std::function<void()> change;
    std::string refusal;
    bool restored;  // the side values come back
  } cases[] = {
      {"whole", true, [] {}, "", true},
      {"side file missing", true, removeSide, missing, false},
      {"side file of another run", true, otherRun, twoRuns, false},
      {"side file of an earlier version beside this version's tables", true, earlierSide, twoRuns, false},
      {"no side values, no side file", false, removeSide, "", false},
      // A run that kept no side values loses nothing without a side file: one that is not its
      // own is left aside unread, and the restore goes on.
      {"no side values, side file of another run", false, otherRun, "", false},
      {"no side values, side file of another run that kept side values", false, otherRunsValues, "", false},
      {"no side values, side file of an earlier version", false, [&] { otherRunsValues(), earlierSide(); }, "", false},
      {"no side values, side file cut inside its mark", false, cutMark, "", false},
      {"no side values, side file cut short", false, cutEnd, "", false},
      {"earlier version with its side file", true, [&] { earlierSide(), earlierAgency(); }, "", true},
      {"earlier version without a side file", true, [&] { removeSide(), earlierAgency(); }, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    if (c.sideValues) {
      SIDEVALUES[SIDE_STOPS].setColumns({"platform_code"});
      for (RECNO k = 1; k <= NSTOP; ++k) SIDEVALUES[SIDE_STOPS].addRecord({"P" + std::to_string(k)});
    }
    SIDEFILEPENDING = 1;
    msg.shown.clear();
    SAVEGTFSBINARY(99, 0);
    ASSERT_TRUE(msg.shown.empty());
    ASSERT_EQ(at<std::int8_t>("agency.bin", 7), c.sideValues ? 1 : 0);
    asEarlierVersion();
    c.change();
    EXPECT_EQ(restore(), c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(NSTOP, 5);
    }
    EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(2, 0), c.restored ? "P2" : "");
  }
  // A copy of this version: its commit record names the side file, or none where the run kept no
  // side values; a side file the record does not name is never read.
  struct Now {
    const char* name;
    bool sideValues;
    std::function<void()> change;
    std::string refusal;
  } now[] = {
      {"whole", true, [] {}, ""},
      {"side file missing", true, removeSide,
       "GTFS binary backup file: " + side + " does not exist. Previous GTFS run NOT restored."},
      {"side file of another run", true, otherRun,
       "GTFS binary backup file: " + side +
           " is damaged. Previous GTFS run NOT restored.\n  It was written by another run than its commit record."},
      {"no side values, side file of another run that kept side values", false, otherRunsValues, ""},
  };
  for (const Now& c : now) {
    SCOPED_TRACE(std::string("this version: ") + c.name);
    fresh();
    if (c.sideValues) {
      SIDEVALUES[SIDE_STOPS].setColumns({"platform_code"});
      for (RECNO k = 1; k <= NSTOP; ++k) SIDEVALUES[SIDE_STOPS].addRecord({"P" + std::to_string(k)});
    }
    SIDEFILEPENDING = 1;
    SAVEGTFSBINARY(99, 0);
    c.change();
    EXPECT_EQ(restore(), c.refusal);
    EXPECT_EQ(SIDEVALUES[SIDE_STOPS].cell(2, 0), c.sideValues && c.refusal.empty() ? "P2" : "");
  }
}

// A run of the version before the commit record that keeps no side values edits a stop and ends
// abruptly; its folder holds the side file of another run. Yes restores the edit, the report names
// the side file left aside, and the run's first whole write puts its own copy in its place, so the
// next restore reads it.
TEST_F(WorkingCopyTest, ARunWithoutSideValuesIsRestoredBesideAnotherRunsSideFile) {
  const std::string folder = dir.path() + "/";
  vmtest::FILLSMALLFEED();
  SIDEFILEPENDING = 1;
  SAVEGTFSBINARY(99, 0);
  STOP[2].stop_name = "Renamed before the crash";
  SAVEGTFSBINARY(8, 0);
  asEarlierVersion();
  SIDEVALUES[SIDE_STOPS].setColumns({"platform_code"});
  for (RECNO k = 1; k <= NSTOP; ++k) SIDEVALUES[SIDE_STOPS].addRecord({"P" + std::to_string(k)});
  WCRUNMARK ^= 1;
  ASSERT_TRUE(WRITESIDEFILE(folder + WC_SIDEFILE));

  RESETALL();  // the run ends abruptly; the next one restores
  GTFSFILENAME = folder;
  msg.answers = {MsgAnswer::Yes};
  ASSERT_NO_THROW(READGTFS());
  msg.expectAllAnswered();
  ASSERT_EQ(NERRMESS, 0);
  EXPECT_EQ(STOP[2].stop_name.str(), "Renamed before the crash");
  EXPECT_FALSE(SIDEVALUESHELD());
  CLOSEALLUNITS();
  EXPECT_NE(dir.read("report.prn").find("Restore: " + folder + WC_SIDEFILE +
                                        " was written by another run and was left aside unread: the restored run "
                                        "kept no values in it."),
            std::string::npos)
      << dir.read("report.prn");

  SAVEGTFSBINARY(99, 0);  // the first paint
  EXPECT_EQ(restore(), "");
}

// An append cut short at the end of stop_times.bin: in a copy of the version before the commit
// record, the last record of a run that ended while writing it, which the restore ignores; in a
// copy of this version, bytes past those the commit record names, which belong to no edit of it.
TEST_F(WorkingCopyTest, AnIncompleteLastAppendIsIgnored) {
  for (bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "a copy of the version before the commit record" : "a copy of this version");
    fresh();
    SAVEGTFSBINARY(99, 0);
    STOPTM[2].departure_time = 999.0f;
    SAVEGTFSBINARY(10, 2);
    std::string b = bytes("stop_times.bin");
    if (earlier) {
      asEarlierVersion();
      b = bytes("stop_times.bin");
      dir.write("stop_times.bin", b.substr(0, b.size() - 5));
    } else {
      dir.write("stop_times.bin", b + b.substr(b.size() - 2 * kStopTimeRecord, kStopTimeRecord + 7));
    }
    ASSERT_EQ(restore(), "");
    EXPECT_EQ(STOPTM[2].departure_time, earlier ? 490.0f : 999.0f);
    EXPECT_EQ(NSTOPTM, 8);
  }
}

TEST_F(WorkingCopyTest, TripsKeepTheirServiceWhenTheCalendarsWouldNumberThemDifferently) {
  vmtest::FILLSMALLFEED();
  // A calendar record added during the run names a new service, appended after XMAS, which only
  // a calendar date names; rebuilt from the calendars it would come before XMAS.
  NCALENDAR = 3;
  CALENDAR[3] = CALENDAR[1];
  CALENDAR[3].service_id = "SUMMER";
  NSERVICE = 4;
  SERVICE[4].service_id = "SUMMER";
  TRIPS[3].TRIP_SERVICENO = 4;
  SAVEGTFSBINARY(99, 0);
  ASSERT_EQ(restore(), "");
  ASSERT_TRUE(INDEXSERVICE());
  ASSERT_EQ(KEEPTRIPSERVICES(), "");
  EXPECT_EQ(NSERVICE, 4);
  EXPECT_EQ(SERVICE[TRIPS[3].TRIP_SERVICENO].service_id.str(), "SUMMER");
  EXPECT_EQ(SERVICE[TRIPS[2].TRIP_SERVICENO].service_id.str(), "WKND, holidays");
  // A trip naming no service is refused.
  ASSERT_EQ(restore(), "");
  TRIPS[1].TRIP_SERVICENO = 9;
  EXPECT_NE(KEEPTRIPSERVICES().find("trips.bin is damaged"), std::string::npos);
}


// A set kept aside before is never lost to a file system without second names (a FAT drive, some
// network shares), where each file is kept as a copy. Keeping the same copy again (a restore run
// again) on a full disk leaves every file of the set as it was kept, also one whose bytes have
// changed since (the restored run wrote its own version under that name), and names as not kept
// only what it could not keep: a file the set lacks. On the disk and in a memory folder alike.
TEST_F(WorkingCopyTest, ASetKeptBeforeIsNeverLostWhereTheFileSystemHasNoSecondNames) {
  auto read = vmtest::READTHROUGH;
  auto write = [](const std::string& path, const std::string& bytes) { ASSERT_TRUE(vmtest::WRITETHROUGH(path, bytes)) << path; };
  for (bool memory : {false, true}) {
    if (memory && !mem::SUPPORTED()) continue;
    SCOPED_TRACE(memory ? "a memory folder" : "the disk");
    RESETALL();
    const std::string folder = memory ? "/velomark-memory-test/kept" : dir.path();
    if (memory) mem::MOUNT(folder);
    GTFSFILENAME = folder + "/";
    vmtest::FILLSMALLFEED();
    SAVEGTFSBINARY(99, 0);
    write(JOINPATH(folder, "routes.bin.tmp"), "an edit's new version");  // the run ended in an edit
    write(JOINPATH(folder, "routes.bin.2.writing"), "");
    fio::SETFAULTHOOK([](fio::Step s, const std::string&) { return s == fio::Step::Link; });
    const WcKept first = KEEPWORKINGCOPYASIDE(folder, true);
    EXPECT_EQ(first.ending, "K00");
    EXPECT_EQ(first.left, std::vector<std::string>{});
    std::map<std::string, std::string> kept;
    for (const std::string& n : fio::FILESIN(folder))
      if (n.ends_with(".K00")) kept[n] = read(JOINPATH(folder, n));
    EXPECT_EQ(kept.size(), WCFILESIN(folder).size());
    for (const auto& [n, b] : kept) EXPECT_TRUE(b == read(JOINPATH(folder, n.substr(0, n.size() - 4)))) << n;

    write(JOINPATH(folder, "routes.bin.tmp"), "another new version");
    write(JOINPATH(folder, "trips.bin.tmp"), "a new version");
    fio::SETDISKROOM(0);
    const WcKept again = KEEPWORKINGCOPYASIDE(folder, true);
    fio::SETDISKROOM(-1);
    fio::SETFAULTHOOK(nullptr);
    EXPECT_EQ(again.ending, "K00");
    EXPECT_EQ(again.left, std::vector<std::string>{"trips.bin.tmp"});
    // Every kept file as it was, and nothing else beside the copy.
    const std::vector<std::string> copy = WCFILESIN(folder);
    std::vector<std::string> others, keptNames;
    for (const std::string& n : fio::FILESIN(folder))
      if (std::find(copy.begin(), copy.end(), n) == copy.end()) others.push_back(n);
    for (const auto& [n, b] : kept) keptNames.push_back(n);
    EXPECT_EQ(others, keptNames);
    std::vector<std::string> changed;
    for (const auto& [n, b] : kept)
      if (!fio::EXISTS(JOINPATH(folder, n)) || read(JOINPATH(folder, n)) != b) changed.push_back(n);
    EXPECT_EQ(changed, std::vector<std::string>{});
  }
  RESETALL();
}

}  // namespace
