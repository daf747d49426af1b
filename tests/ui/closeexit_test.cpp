// Closing the map window: the questions, the offer to save, and the working copy's rotation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime.h"
#include "feed/tables.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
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

TEST_F(CloseTest, WorkingCopyBecomesBkbAndFailedCopiesKeepTheirBin) {
  TempDir dir;
  GTFSFILENAME = dir.path() + "/";
  dir.write("stops.bin", "S");
  dir.write("trips.bin", "T");
  dir.write("routes.bkb", "old");  // a table without a .bin: its old .bkb goes
  dir.write("stop_times.bin", "X");
  dir.write("services.bin", "V");
  dir.write("sidevalues.bin", "W");
  // The marks of files a failed write left behind go with their files, and stay with a file that stays.
  dir.write("stops.bin.missed", "");
  dir.write("routes.bin.missed", "");
  dir.write("stop_times.bin.missed", "");
  fio::SETFAULTHOOK([&](fio::Step s, const std::string& path) {
    return s == fio::Step::Copy && path.find("stop_times") != std::string::npos;
  });
  ROTATEWORKINGCOPY();
  fio::SETFAULTHOOK(nullptr);
  EXPECT_EQ(dir.read("stops.bkb"), "S");
  EXPECT_EQ(dir.read("trips.bkb"), "T");
  EXPECT_EQ(dir.read("services.bkb"), "V");
  EXPECT_EQ(dir.read("sidevalues.bkb"), "W");
  EXPECT_FALSE(fio::EXISTS(dir.file("stops.bin")));
  EXPECT_FALSE(fio::EXISTS(dir.file("trips.bin")));
  EXPECT_FALSE(fio::EXISTS(dir.file("routes.bkb")));
  EXPECT_TRUE(fio::EXISTS(dir.file("stop_times.bin")));  // the copy failed: the session is kept
  EXPECT_FALSE(fio::EXISTS(dir.file("stops.bin.missed")));
  EXPECT_FALSE(fio::EXISTS(dir.file("routes.bin.missed")));
  EXPECT_TRUE(fio::EXISTS(dir.file("stop_times.bin.missed")));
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
