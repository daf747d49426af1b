// Closing the map window: the questions, the offer to save, and the working copy's rotation.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "feed/tables.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/small_feed.h"
#include "save/workingcopy.h"
#include "support/scripted_ports.h"
#include "ui/mapwindow/closeexit.h"

using namespace vm;
using vmtest::TempDir;

namespace {

class CloseTest : public vmtest::CoreTest {};

const std::string kOk = "OK to close Velomark? If not, you can click \"No\" to return to Velomark.";
const std::string kSave = "You have unsaved edits. Do you want to save your work before exiting Velomark?";
const std::string kLose = "Are you sure you want to lose your edits? If not, you can click \"No\" to return to Velomark.";

TEST_F(CloseTest, QuestionsByUnsavedEditsAndAnswers) {
  struct Case {
    std::int16_t unsaved;
    std::vector<MsgAnswer> answers;
    std::vector<std::string> asked;
    bool closes;
  } cases[] = {
      {0, {MsgAnswer::No}, {kOk}, false},
      {0, {MsgAnswer::Yes}, {kOk}, true},
      {1, {MsgAnswer::No, MsgAnswer::No}, {kSave, kLose}, false},
      {1, {MsgAnswer::No, MsgAnswer::Yes}, {kSave, kLose}, true},
  };
  for (const Case& c : cases) {
    RESETALL();
    msg.shown.clear();
    UNSAVEDEDITS = c.unsaved;
    msg.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(CONFIRMCLOSE(), c.closes);
    ASSERT_EQ(msg.shown.size(), c.asked.size());
    for (std::size_t k = 0; k < c.asked.size(); ++k) {
      EXPECT_EQ(msg.shown[k].text, c.asked[k]);
      EXPECT_EQ(msg.shown[k].caption, "Closing Velomark");
      EXPECT_EQ(msg.shown[k].icon, MsgIcon::Question);
      EXPECT_EQ(msg.shown[k].buttons, MsgButtons::YesNo);
    }
  }
}

TEST_F(CloseTest, SaveAskedForThenThePlainQuestion) {
  TempDir dir;
  GTFSFILENAME = dir.path() + "/";
  UNSAVEDEDITS = 1;
  // Yes to saving; the save's own confirmation declined (and its notice): the save question again.
  msg.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::OK, MsgAnswer::No, MsgAnswer::No};
  EXPECT_FALSE(CONFIRMCLOSE());
  EXPECT_EQ(msg.shown.front().text, kSave);
  EXPECT_EQ(msg.shown[msg.shown.size() - 2].text, kSave);
  EXPECT_EQ(msg.shown.back().text, kLose);
  EXPECT_EQ(SAVEMODE, 1);
}

// The .bkb of the close before stays until the new one replaces it: a close cut at any step (the
// run ends there) leaves each table's .bkb, the old one or the new one, never neither; also where
// the file system keeps no second names, and each .bkb is a copy.
TEST_F(CloseTest, AnOldBkbStaysUntilTheNewOneReplacesIt) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "second names" : "no second names");
    for (int k = 1;; ++k) {
      ASSERT_LT(k, 100) << "the close takes more steps each time";
      TempDir dir;
      GTFSFILENAME = dir.path() + "/";
      dir.write("stops.bin", "S");
      dir.write("stops.bkb", "old S");
      dir.write("trips.bin", "T");
      dir.write("trips.bkb", "old T");
      int n = 0;
      fio::SETFAULTHOOK([&](fio::Step s, const std::string&) {
        if (++n == k) throw std::runtime_error("the run ends");
        return !links && s == fio::Step::Link;
      });
      bool ended = false;
      try {
        ROTATEWORKINGCOPY();
      } catch (const std::runtime_error&) {
        ended = true;
      }
      fio::SETFAULTHOOK(nullptr);
      for (const auto& [name, made] : {std::pair<std::string, std::string>{"stops.bkb", "S"}, {"trips.bkb", "T"}}) {
        const std::string bkb = fio::EXISTS(dir.file(name)) ? dir.read(name) : "(none)";
        EXPECT_TRUE(bkb == "old " + made || bkb == made) << name << " after step " << k << ": " << bkb;
      }
      if (!ended) {
        EXPECT_EQ(dir.read("stops.bkb"), "S");
        EXPECT_EQ(dir.read("trips.bkb"), "T");
        break;
      }
    }
  }
}

// On a drive that keeps no second names, with less free room than a table's copy file, a new .bkb
// cannot be made beside the old one: it is made in the old one's room, and each .bkb holds the copy
// that closed. Where even that room is missing (no old .bkb, or a smaller one), the file of the copy
// itself becomes its .bkb once the copy is ended (a rename takes no room). One that cannot be
// renamed either (another program holds it) is named in one box, with exactly the others.
TEST_F(CloseTest, ABkbIsMadeInTheOldOnesRoomWhereTheRoomBesideItIsMissing) {
  struct Case {
    const char* name;
    std::map<std::string, std::size_t> old;  // the sizes of the .bkb files of the close before
    std::string held;                         // the .bkb files that no rename can make
    std::string box;
  } cases[] = {
      {"every old .bkb as large as its new one",
       {{"trips.bkb", 200}, {"stops.bkb", 100}, {"stop_times.bkb", 400}}, "", ""},
      {"a smaller old trips.bkb, no old stop_times.bkb", {{"trips.bkb", 50}, {"stops.bkb", 100}}, "", ""},
      {"and trips.bin held", {{"trips.bkb", 50}, {"stops.bkb", 100}}, " trips.bkb ",
       "Error: Could not write GTFS binary backup file: %trips.bkb. It does not hold this run's working copy. Make "
       "sure that the disk is not full and the file is not open in another program."},
      {"and both held", {{"trips.bkb", 50}, {"stops.bkb", 100}}, " trips.bkb stop_times.bkb ",
       "Error: Could not write GTFS binary backup files in %: trips.bkb and stop_times.bkb. They do not hold this run's "
       "working copy. Make sure that the disk is not full and the files are not open in another program."},
  };
  const std::map<std::string, std::string> copy = {
      {"trips", std::string(200, 'T')}, {"stops", std::string(100, 'S')}, {"stop_times", std::string(400, 'X')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GTFSFILENAME = dir.path() + "/";
    for (const auto& [table, bytes] : copy) dir.write(table + ".bin", bytes);
    for (const auto& [bkb, size] : c.old) dir.write(bkb, std::string(size, 'o'));
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& path) {
      return s == fio::Step::Link ||
             (s == fio::Step::Rename && c.held.find(" " + path.substr(path.rfind('/') + 1) + " ") != std::string::npos);
    });
    fio::SETDISKROOM(10, {}, true);
    if (!c.box.empty()) msg.answers = {{MsgAnswer::OK, std::string(c.box).replace(c.box.find('%'), 1, dir.path() + "/")}};
    ROTATEWORKINGCOPY();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
    fio::SETDISKROOM(-1);
    // The box's claim: a .bkb it names does not hold the copy, and every other one does.
    for (const auto& [table, bytes] : copy) {
      const std::string bkb = table + ".bkb";
      const bool named = c.box.find(" " + bkb) != std::string::npos || c.box.find("%" + bkb) != std::string::npos;
      EXPECT_NE(fio::EXISTS(dir.file(bkb)) && dir.read(bkb) == bytes, named) << bkb;
      EXPECT_FALSE(fio::EXISTS(dir.file(bkb + ".new"))) << bkb;
      EXPECT_FALSE(fio::EXISTS(dir.file(table + ".bin"))) << table;
    }
  }
}

// At a close every file of the working copy becomes its .bkb, and the copy's files go (its marks,
// new versions and commit record too), also where a copy cannot be made: the user saved the edits
// or chose to drop them, and a copy left behind would be offered at the next start as a run that
// ended unexpectedly. Nothing marks the copy as ended once it is gone. A .bkb is made whole or not
// at all: a copy that fills the disk (where the file system keeps no second names) leaves no part,
// and the file itself becomes its .bkb once the copy is ended.
TEST_F(CloseTest, WorkingCopyBecomesBkbAndGoesWhateverTheCopiesGave) {
  struct Case {
    const char* name;
    fio::FaultHook fault;
    std::int64_t room;  // below 0: no limit
    bool stopTimes;     // stop_times.bkb is made
    bool after;         // the .bkb of the files after it are made
    std::string box;    // the close's box naming the .bkb files not written, "" for none
  } cases[] = {
      {"every copy is made", nullptr, -1, true, true, ""},
      {"another program holds stop_times.bin",
       [](fio::Step s, const std::string& path) {
         return (s == fio::Step::Link || s == fio::Step::Copy || s == fio::Step::Rename) &&
                path.find("stop_times") != std::string::npos;
       },
       -1, false, true, "Error: Could not write GTFS binary backup file: %stop_times.bkb. It does not hold this run's "
                        "working copy. Make sure that the disk is not full and the file is not open in another program."},
      // The files whose copies found no room become their .bkb once the copy is ended.
      {"no second names, and the disk fills in the copy of stop_times.bin",
       [](fio::Step s, const std::string&) { return s == fio::Step::Link; }, 3, true, true, ""},
      {"no second names, the disk fills, and another program holds stop_times.bin",
       [](fio::Step s, const std::string& path) {
         return s == fio::Step::Link || (s == fio::Step::Rename && path.ends_with("stop_times.bkb"));
       },
       3, false, true,
       "Error: Could not write GTFS binary backup file: %stop_times.bkb. It does not hold this run's working copy. "
       "Make sure that the disk is not full and the file is not open in another program."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GTFSFILENAME = dir.path() + "/";
    dir.write("stops.bin", "S");
    dir.write("trips.bin", "T");
    dir.write("routes.bkb", "old");  // a table without a .bin: its old .bkb goes
    dir.write("stop_times.bin", "XYZ");
    dir.write("services.bin", "V");
    dir.write("sidevalues.bin", "W");
    dir.write("stops.bin.missed", "");  // marks of an earlier version's failed writes
    dir.write("routes.bin.missed", "");
    dir.write("trips.bin.3.writing", "");  // this version's
    dir.write("trips.bin.tmp", "new");
    fio::SETFAULTHOOK(c.fault);
    fio::SETDISKROOM(c.room);
    if (!c.box.empty()) msg.answers = {{MsgAnswer::OK, std::string(c.box).replace(c.box.find('%'), 1, dir.path() + "/")}};
    ROTATEWORKINGCOPY();
    msg.expectAllAnswered();
    fio::SETFAULTHOOK(nullptr);
    fio::SETDISKROOM(-1);
    EXPECT_EQ(dir.read("stops.bkb"), "S");
    EXPECT_EQ(dir.read("trips.bkb"), "T");
    EXPECT_EQ(fio::EXISTS(dir.file("stop_times.bkb")), c.stopTimes);
    if (c.stopTimes) {
      EXPECT_EQ(dir.read("stop_times.bkb"), "XYZ");
    }
    EXPECT_EQ(fio::EXISTS(dir.file("services.bkb")), c.after);
    EXPECT_EQ(fio::EXISTS(dir.file("sidevalues.bkb")), c.after);
    if (c.after) {
      EXPECT_EQ(dir.read("services.bkb"), "V");
      EXPECT_EQ(dir.read("sidevalues.bkb"), "W");
    }
    EXPECT_FALSE(fio::EXISTS(dir.file("routes.bkb")));
    for (const char* f : {"stops.bin", "trips.bin", "stop_times.bin", "stops.bin.missed", "routes.bin.missed",
                          "trips.bin.3.writing", "trips.bin.tmp", WC_ENDEDFILE})
      EXPECT_FALSE(fio::EXISTS(dir.file(f))) << f;
  }
  // A copy with a commit record: each .bkb is the version the record names, also where it lies in
  // its new version's file (the run ended, or its rename failed, before it was renamed).
  TempDir dir;
  GTFSFILENAME = dir.path() + "/";
  vmtest::FILLSMALLFEED();
  fio::SETFAULTHOOK([](fio::Step s, const std::string& path) {
    return s == fio::Step::Rename && path.ends_with("/stops.bin");
  });
  SAVEGTFSBINARY(99, 0);
  fio::SETFAULTHOOK(nullptr);
  ASSERT_TRUE(fio::EXISTS(dir.file("stops.bin.tmp")));
  const std::string stops = dir.read("stops.bin.tmp");
  ROTATEWORKINGCOPY();
  EXPECT_EQ(dir.read("stops.bkb"), stops);
  EXPECT_TRUE(fio::FILESIN(dir.path()).size() >= 10u);
  for (const std::string& n : fio::FILESIN(dir.path())) EXPECT_TRUE(n.ends_with(".bkb")) << n;
}

TEST_F(CloseTest, ConfirmedCloseEndsTheRunNormally) {
  TempDir dir;
  GTFSFILENAME = dir.path() + "/";
  msg.answers = {MsgAnswer::Yes};
  try {
    MAPCLOSE();
    ADD_FAILURE() << "the close returned";
  } catch (const RunEnd& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(dynamic_cast<const RunError*>(&e), nullptr);
  }
  msg.answers = {MsgAnswer::No};
  EXPECT_FALSE(MAPCLOSE());
}

}  // namespace
