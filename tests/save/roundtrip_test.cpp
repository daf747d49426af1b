// Round trips through the real loader: a feed loaded, saved without edits and loaded again holds
// the same tables; a working copy restored after a crash holds what the run held.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "feed/errors.h"
#include "load/loader.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "save/savegtfs.h"
#include "save/small_feed.h"
#include "save/workingcopy.h"
#include "support/scripted_ports.h"

using namespace vm;

namespace {

const char* const TEN[] = {"agency", "calendar", "calendar_dates", "routes", "trips",
                           "frequencies", "transfers", "pnr", "stops", "stop_times"};

struct Feed {
  const char* name;
  const char* folder;
  bool withoutOptional;  // without frequencies, park-and-rides and the min_transfer_time column
};

class RoundTripTest : public vmtest::CoreTest, public ::testing::WithParamInterface<Feed> {
 protected:
  vmtest::TempDir dir;
  void SetUp() override {
    CoreTest::SetUp();
    std::filesystem::copy(GetParam().folder, dir.path());
    if (GetParam().withoutOptional) {
      std::remove(dir.file("frequencies.txt").c_str());
      std::remove(dir.file("pnr.txt").c_str());
      dir.write("transfers.txt", "from_stop_id,to_stop_id,transfer_type\nS1,S2,1\nS2,S3,0\n");
    }
  }
  // A fresh run loading the feed folder; `restore` answers the question a working copy raises.
  void load(std::optional<MsgAnswer> restore = std::nullopt) {
    RESETALL();
    GTFSFILENAME = dir.path();
    if (restore) msg.answers = {*restore};
    msg.shown.clear();
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
  }
  // Every table and count, the service table, and the operating day.
  // The save writes each stop time's working sequence as its stop_sequence, so a feed numbered
  // 10, 20, 30 ... reads back numbered 1, 2, 3 ...: the sequences are compared as written.
  std::vector<std::string> state() {
    auto s = vmtest::TABLEIMAGES();
    std::string& st = s[9];
    std::size_t at = st.size() - static_cast<std::size_t>(NSTOPTM) * sizeof(StopTmRec);
    for (RECNO k = 1; k <= NSTOPTM; ++k, at += sizeof(StopTmRec)) {
      StopTmRec r = STOPTM[k];
      r.stop_sequence = r.STOPTM_LOADSEQ = r.STOPTM_SEQ;
      std::memcpy(&st[at], &r, sizeof r);
    }
    s.push_back(std::to_string(OPERATINGDAY) + " " + std::to_string(MAXSTOPSEQUENCE > 0));
    return s;
  }
  void save() {
    SAVEMODE = 1;
    msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // save here, back up the current files first
    SAVEGTFS();
    ASSERT_EQ(UNSAVEDEDITS, 0);
  }
  std::string texts() {
    std::string all;
    for (auto* t : TEN) all += std::string(t) + ":" + dir.read(std::string(t) + ".txt") + "\n";
    return all;
  }
  bool exists(const char* name) { return std::filesystem::exists(dir.file(name)); }
};

TEST_P(RoundTripTest, SavingWithoutEditsKeepsEveryValue) {
  load();
  EXPECT_EQ(UNSAVEDEDITS, 0);  // a text load has nothing unsaved
  auto loaded = state();
  UNSAVEDEDITS = 1;
  save();
  std::string saved = texts();
  load();
  EXPECT_EQ(vmtest::DIFFTABLES(state(), loaded), "");
  EXPECT_EQ(exists("frequencies.txt"), !GetParam().withoutOptional);
  EXPECT_EQ(exists("pnr.txt"), !GetParam().withoutOptional);
  EXPECT_EQ(dir.read("transfers.txt").find("min_transfer_time") == std::string::npos, GetParam().withoutOptional);
  // A second save writes the same files.
  UNSAVEDEDITS = 1;
  save();
  EXPECT_EQ(texts(), saved);
}

TEST_P(RoundTripTest, ACrashedRunIsRestoredWhole) {
  load();
  SAVEGTFSBINARY(99, 0);  // as the first paint does
  auto loaded = state();
  UNSAVEDEDITS = 1;
  save();
  std::string saved = texts();
  // The next start finds the working copy and restores it.
  load(MsgAnswer::Yes);
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(msg.shown[0].text.rfind("Previous run of Velomark was unexpectedly ended.", 0), 0u);
  EXPECT_EQ(vmtest::DIFFTABLES(state(), loaded), "");
  EXPECT_EQ(TRIPBYID(TRIPS[1].trip_id.view()), 1);  // the indexes are built
  EXPECT_EQ(UNSAVEDEDITS, 1);  // the restored edits are offered for saving at the close
  save();
  EXPECT_EQ(texts(), saved);
}

TEST_P(RoundTripTest, ADamagedWorkingCopyEndsTheLoadWithItsReason) {
  load();
  SAVEGTFSBINARY(99, 0);
  std::string trips = dir.read("trips.bin");
  dir.write("trips.bin", trips.substr(0, trips.size() - 7));  // cut short
  RESETALL();
  GTFSFILENAME = dir.path();
  msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
  EXPECT_THROW(READGTFS(), RunEnd);
  ASSERT_EQ(NERRMESS, 2);
  EXPECT_NE(ERRMESS[1].str().find("trips.bin is damaged. Previous GTFS run NOT restored."), std::string::npos);
  EXPECT_NE(ERRMESS[2].str().find("It holds"), std::string::npos);
  EXPECT_EQ(msg.shown.back().caption, "Errors found in GTFS");
  EXPECT_EQ(dir.read("trips.bin").size(), trips.size() - 7);  // the working copy is left for another try
}

INSTANTIATE_TEST_SUITE_P(Feeds, RoundTripTest,
                         ::testing::Values(Feed{"Quirks", VELOMARK_FIXTURES "/quirks", false},
                                           Feed{"QuirksWithoutOptional", VELOMARK_FIXTURES "/quirks", true},
                                           Feed{"Sample", VELOMARK_SAMPLES, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
