// A Save, a close and the Save button's rewrite of the working copy cut by the end of the run, or
// meeting a file another program holds: the next start gives the feed of one whole Save, never
// leaves a backup set that looks whole but is not, and asks or names only what is so.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/units.h"
#include "port/commands.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/mapwindow/closeexit.h"
#include "ui/stoptime_flow_fixture.h"

using namespace vm;
using namespace vmtest;

namespace {

const std::string kFinished = "The previous run ended while saving; the save was finished";
const std::string kQuestion =
    "Previous run of Velomark was unexpectedly ended. Do you want to restore the backup from the previous run? Click Yes to restore the backup or No to re-read the "
    "GTFS text files as they currently exist";

class SaveCrashTest : public StopTimeFlowTest {
 protected:
  std::map<std::string, std::string> feed;  // the text files as the fixture wrote them
  void SetUp() override {
    StopTimeFlowTest::SetUp();
    for (const std::string& n : fio::FILESIN(dir.path()))
      if (n.ends_with(".txt")) feed[n] = dir.read(n);
  }
  // A fresh run on the fixture's text files alone, Add Trip's copy T1C of T1 made in it: a new
  // trip and its four stop times, in trips.txt and stop_times.txt once saved.
  void editedRun() {
    CLOSEALLUNITS();
    for (const std::string& n : fio::FILESIN(dir.path())) std::filesystem::remove(dir.file(n));
    for (const auto& [n, b] : feed) dir.write(n, b);
    RESETALL();
    entry = StopTimeEntry{};
    estimate = StopTimeEstimate{};
    load();
    setView();
    selectTrip("T1");
    dialogs.script.push_back(DialogScript(IDD_TRIP).type(IDC_TRIP_ID, "T1C").select(IDC_TRIP_SOURCE, 1).click(IDC_TRIP_OK));
    msg.answers = {MsgAnswer::Yes};  // copy the stop times
    ASSERT_TRUE(RUNCOMMAND(IDC_ADDTRIP));
    msg.expectAllAnswered();
    ASSERT_EQ(pattern("T1C"), "ABCD");
    msg.shown.clear();
  }
  // The Save button, both questions answered Yes; false where the run ended in it.
  bool pressSave() {
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    try {
      RUNCOMMAND(IDC_SAVE);
    } catch (const std::runtime_error&) {
      fio::SETFAULTHOOK(nullptr);
      fio::SETDISKROOM(-1);
      msg.answers.clear();
      return false;
    }
    msg.expectAllAnswered();
    return true;
  }
  // The next start, with these boxes scripted; the feed loaded, or the working copy restored.
  void start(std::initializer_list<ScriptedAnswer> boxes) {
    fio::SETFAULTHOOK(nullptr);
    fio::SETDISKROOM(-1);
    CLOSEALLUNITS();
    RESETALL();
    GTFSFILENAME = dir.path();
    msg.answers.assign(boxes.begin(), boxes.end());
    msg.shown.clear();
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    msg.expectAllAnswered();
    LOADROUTEOPTIONS();
  }
  // How many rows of a saved file name trip T1C.
  int rowsOfT1C(const char* file) {
    int n = 0;
    std::istringstream in(dir.read(file));
    for (std::string line; std::getline(in, line);)
      n += ("," + line.substr(0, line.find_last_not_of("\r") + 1) + ",").find(",T1C,") != std::string::npos;
    return n;
  }
  // The files of the folder whose names end with `ending`.
  std::vector<std::string> filesEndingWith(const std::string& ending) {
    std::vector<std::string> names;
    for (const std::string& n : fio::FILESIN(dir.path()))
      if (n.ends_with(ending)) names.push_back(n);
    return names;
  }
};

// A Save cut by the end of the run at a step of its own: a copy of the backup set, the set's
// naming, a table written, the making of its record, a middle rename (trips.txt replaced, stops.txt
// and stop_times.txt not yet), a removal of a table without records, or the record's removal. The
// next start finishes a save whose record was made and says so in one box and in the report; a
// save cut before it leaves the old files, and its new versions are removed. No then loads the
// text files of one whole Save: T1C with all four of its stop times, or not at all; Yes gives the
// working copy with every edit, as before. A backup set is whole or does not look like one:
// stops.T00 exists only beside every file of the set, as the folder had it. After No, a Save and a
// close keep the feed that the start loaded.
TEST_F(SaveCrashTest, ASaveCutAtAStepLeavesTheFilesOfOneWholeSave) {
  struct Case {
    fio::Step step;
    const char* file;  // the step's file (a rename's target)
    bool recorded;     // the save's record was made: the next start finishes the save
    MsgAnswer answer;  // to the restore question
  } cases[] = {
      {fio::Step::Copy, "stop_times.T00.tmp", false, MsgAnswer::No},
      {fio::Step::Rename, "stop_times.T00", false, MsgAnswer::No},
      {fio::Step::Open, "trips.txt.tmp", false, MsgAnswer::Yes},
      {fio::Step::Rename, "save.pending", false, MsgAnswer::No},
      {fio::Step::Rename, "stops.txt", true, MsgAnswer::No},
      {fio::Step::Rename, "stops.txt", true, MsgAnswer::Yes},
      {fio::Step::Remove, "frequencies.txt", true, MsgAnswer::No},
      {fio::Step::Remove, "save.pending", true, MsgAnswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("cut at ") + c.file + (c.answer == MsgAnswer::No ? ", then No" : ", then Yes"));
    editedRun();
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& path) {
      if (s == c.step && path.substr(path.find_last_of("/\\") + 1) == c.file) throw std::runtime_error("the run ends");
      return false;
    });
    if (pressSave()) {
      ADD_FAILURE() << "the run did not end there";
      continue;
    }
    EXPECT_EQ(fio::EXISTS(dir.file("save.pending")), c.recorded);
    if (c.recorded)
      start({{MsgAnswer::OK, kFinished, "Information"}, {c.answer, kQuestion, "Question"}});
    else
      start({{c.answer, kQuestion, "Question"}});
    EXPECT_EQ(dir.read("report.prn").find(kFinished) != std::string::npos, c.recorded);
    EXPECT_EQ(filesEndingWith(".tmp"), std::vector<std::string>{});
    EXPECT_FALSE(fio::EXISTS(dir.file("save.pending")));
    // The text files: every edit of the save, or none.
    const int trips = rowsOfT1C("trips.txt"), stopTimes = rowsOfT1C("stop_times.txt");
    EXPECT_EQ(trips, c.recorded ? 1 : 0);
    EXPECT_EQ(stopTimes, c.recorded ? 4 : 0);
    // The backup set: whole, or without the file that numbers the sets.
    if (fio::EXISTS(dir.file("stops.T00")))
      for (const auto& [name, bytes] : feed) {
        const std::string copy = name.substr(0, name.size() - 4) + ".T00";
        EXPECT_TRUE(fio::EXISTS(dir.file(copy)) && dir.read(copy) == bytes) << copy;
      }
    // The start's answer: the working copy (every edit), or the text files as the save left them.
    EXPECT_EQ(pattern("T1C"), c.answer == MsgAnswer::No && !c.recorded ? "" : "ABCD");
    if (c.answer == MsgAnswer::Yes || std::string(c.file) != "stops.txt") continue;
    // A Save and a close after No write and keep the feed the start loaded.
    ASSERT_TRUE(pressSave());
    EXPECT_EQ(rowsOfT1C("trips.txt"), 1);
    EXPECT_EQ(rowsOfT1C("stop_times.txt"), 4);
    msg.answers = {MsgAnswer::Yes};
    EXPECT_THROW(MAPCLOSE(), RunEnd);
    start({});
    EXPECT_EQ(pattern("T1C"), "ABCD");
  }
}

// A backup copy cut part way by a disk that fills (the run ends there): no file of the set is left
// under its name, so no set looks whole, and the next save takes the same number.
TEST_F(SaveCrashTest, ABackupCopyCutPartWayLeavesNoSetThatLooksWhole) {
  for (const char* cutIn : {"stops.txt", "stop_times.txt"}) {
    SCOPED_TRACE(cutIn);
    editedRun();
    const std::int64_t before = [&] {
      std::int64_t room = 0;
      for (const char* n : {"agency.txt", "calendar.txt", "routes.txt", "trips.txt", "stops.txt", "stop_times.txt"}) {
        if (n == std::string(cutIn)) break;
        room += fio::FILESIZE(dir.file(n));
      }
      return room;
    }();
    fio::SETDISKROOM(before + fio::FILESIZE(dir.file(cutIn)) / 2, [] { throw std::runtime_error("the run ends"); });
    ASSERT_FALSE(pressSave());
    for (const std::string& n : fio::FILESIN(dir.path()))
      EXPECT_FALSE(n.find(".T00") != std::string::npos && !n.ends_with(".tmp")) << n;
    start({{MsgAnswer::No, kQuestion, "Question"}});
    EXPECT_EQ(filesEndingWith(".tmp"), std::vector<std::string>{});
    msg.shown.clear();
    ASSERT_TRUE(pressSave());
    EXPECT_EQ(msg.shown[1].text, " OK to save existing GTFS to backup with extension: .T00? (No will skip the save process)");
    for (const auto& [name, bytes] : feed) EXPECT_EQ(dir.read(name.substr(0, name.size() - 4) + ".T00"), bytes) << name;
  }
}

// A run that ends in the Save button's rewrite of the working copy, after the save went through or
// was declined, is restored with every edit and no box: that write holds no edit of the user's.
TEST_F(SaveCrashTest, ARunCutInTheSaveButtonsRewriteIsRestoredWithoutABox) {
  for (const auto& [saved, at] : {std::pair<bool, const char*>{true, "agency.bin.tmp"}, {false, "commit.bin.tmp"}}) {
    {
      SCOPED_TRACE(std::string(saved ? "saved, " : "declined, ") + "cut at " + at);
      editedRun();
      fio::SETFAULTHOOK([&](fio::Step s, const std::string& path) {
        if (s == fio::Step::Open && path.ends_with(at)) throw std::runtime_error("the run ends");
        return false;
      });
      if (saved) {
        EXPECT_FALSE(pressSave());
      } else {
        msg.answers = {MsgAnswer::No, MsgAnswer::OK};  // the save declined, and its notice
        EXPECT_THROW(RUNCOMMAND(IDC_SAVE), std::runtime_error);
        fio::SETFAULTHOOK(nullptr);
        msg.expectAllAnswered();
      }
      start({{MsgAnswer::Yes, kQuestion, "Question"}});
      EXPECT_EQ(pattern("T1C"), "ABCD");
    }
  }
}

// A close while another program holds commit.bin: the close cannot take its one step (commit.bin
// renamed), so it leaves a mark of its own that names the copy. The next start asks nothing, loads
// the text files and moves the copy aside as the close would have. Where even the mark cannot be
// made, the close says that the next start will offer the run's edits, and No there drops them.
TEST_F(SaveCrashTest, ACloseThatCannotEndItsCopyIsNotTakenForACrash) {
  auto held = [](bool markToo) {
    return [markToo](fio::Step s, const std::string& path) {
      const std::string name = path.substr(path.find_last_of("/\\") + 1);
      // A rename is told by its target: commit.bin cannot become commit.ended, nor be replaced.
      return ((name == WC_COMMITFILE || name == WC_ENDEDFILE) && (s == fio::Step::Rename || s == fio::Step::Remove)) ||
             (markToo && name.starts_with("commit.closed."));
    };
  };
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "the edits saved" : "the edits dropped");
    editedRun();
    fio::SETFAULTHOOK(held(false));
    // Save: Yes to the save, its two questions and the plain close question; else the edits dropped.
    if (saved) msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
    else msg.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_THROW(MAPCLOSE(), RunEnd);
    msg.expectAllAnswered();
    EXPECT_TRUE(fio::EXISTS(dir.file(WC_COMMITFILE)));
    start({});
    EXPECT_EQ(pattern("T1C"), saved ? "ABCD" : "");
    for (const std::string& n : fio::FILESIN(dir.path()))
      EXPECT_FALSE(n.ends_with(".bin") || n.starts_with("commit.")) << n;
    EXPECT_TRUE(fio::EXISTS(dir.file("trips.bkb")));
  }
  // The mark cannot be made either: the close's box, then the question at the next start.
  editedRun();
  fio::SETFAULTHOOK(held(true));
  msg.answers = {MsgAnswer::No, MsgAnswer::Yes,
                 {MsgAnswer::OK,
                  "Error: Could not close the working copy: " + JOINPATH(std::string(TRIMBOTH(GTFSFILENAME.raw())), WC_COMMITFILE) +
                      " could not be renamed. The next start of Velomark will offer to restore this run's edits; click "
                      "No there to drop them. Make sure that the file is not open in another program.",
                  "Error"}};
  EXPECT_THROW(MAPCLOSE(), RunEnd);
  msg.expectAllAnswered();
  start({{MsgAnswer::No, kQuestion, "Question"}});
  EXPECT_EQ(pattern("T1C"), "");
  EXPECT_EQ(filesEndingWith(".bin"), std::vector<std::string>{});
}

}  // namespace
