// The text save: the ten files as written, the backup set, the questions, and saves that stop
// part-way without leaving anything half-saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "feed/tables.h"
#include "index/stoptimes.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/small_feed.h"
#include "support/scripted_ports.h"
#include "port/commands.h"
#include "ui/shared/clickmodes.h"
#include "port/messages.h"
#include "map/view.h"

using namespace vm;

namespace {

// Table names without extension, so that tests can add .txt, .T00 or .tmp as they need. shapes and
// feed_info are not in the list: a test that wants them in the folder writes them itself, and
// snapshot() does not see them.
const char* const TEN[] = {"agency", "calendar", "calendar_dates", "routes", "trips",
                           "frequencies", "transfers", "pnr", "stops", "stop_times"};

// Gives a test its own folder and the small feed in the tables, set for a save in place with
// unsaved edits. SAVEGTFS takes its input from these globals, so a test changes the tables
// directly, queues the answers to the boxes, saves, and then reads the files and the boxes shown.
class SaveTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir dir;
  void SetUp() override {
    CoreTest::SetUp();
    // The trailing slash is needed because file names are appended to this text as it stands. It
    // also shows in the question box, which ends in "/?".
    GTFSFILENAME = dir.path() + "/";
    SAVEMODE = 1;
    UNSAVEDEDITS = 1;
    vmtest::FILLSMALLFEED();
    STOPTMINDEX();  // the stop-time order as the load leaves it
    progress = {};
  }
  // The two questions of a save in place, both answered Yes, then the boxes that follow.
  void answerSave(std::initializer_list<MsgAnswer> after = {}) {
    // The answers are appended, so what a test has queued earlier is used first. A save that fails
    // after the two questions shows one more box, and its test passes OK in `after` for it.
    msg.answers.insert(msg.answers.end(), 2, MsgAnswer::Yes);
    msg.answers.insert(msg.answers.end(), after.begin(), after.end());
  }
  std::string file(const std::string& name) { return dir.read(name); }
  bool exists(const std::string& name) { return fio::EXISTS(dir.file(name)); }
  // The current text files, by name.
  std::string snapshot() {
    // A file that does not exist is entered as "-", so "pnr:-" differs from the "pnr:" of an empty
    // file. Comparing two snapshots therefore also finds a file that was created or removed in
    // between, not just changed text.
    std::string all;
    for (auto* t : TEN) all += std::string(t) + ":" + (exists(std::string(t) + ".txt") ? file(std::string(t) + ".txt") : "-") + "\n";
    return all;
  }
  bool noTemporaries() {
    // The extension is what follows the last dot, so this finds agency.txt.tmp, agency.T01.tmp and
    // trips.txt.old.tmp alike. It looks in the feed folder only; tests that save to another folder
    // check that one themselves.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().extension() == ".tmp") return false;
    return true;
  }
};

// Builds the exact bytes expected of a file: CR LF after each line, the last one included.
// Comparing the whole text thus also proves that nothing follows the last record. The pointers are
// read within the call, so a caller may pass c_str() of a temporary string.
std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (auto* l : ls) s += std::string(l) + "\r\n";
  return s;
}

// Compares whole files, which fixes the column order, the quoting and the choice of optional
// columns at once. The small feed has commas, doubled quotes, empty fields and times past midnight
// so that one save passes through these cases.
TEST_F(SaveTest, WritesTheTenFilesOfTheFeed) {
  answerSave();
  SAVEGTFS();
  ASSERT_EQ(msg.shown.size(), 2u);
  EXPECT_EQ(msg.shown[0].text, " OK to save edited GTFS in " + dir.path() + "/?");
  EXPECT_EQ(msg.shown[0].caption, "Question");
  EXPECT_EQ(msg.shown[1].text, " OK to save existing GTFS to backup with extension: .T00? (No will skip the save process)");
  EXPECT_EQ(UNSAVEDEDITS, 0);
  // A field is put in quotes when it holds a comma or a quote, and a quote inside is doubled. The
  // agency_lang column is there because the first agency has a value; the second one then ends in
  // a comma with an empty field.
  EXPECT_EQ(file("agency.txt"), lines({"agency_id,agency_name,agency_url,agency_timezone,agency_lang",
                                       "MTA,\"Metro Transit, Inc.\",http://metro.example,America/New_York,en",
                                       "BUS,\"The \"\"Blue\"\" Bus\",http://bus.example,America/New_York,"}));
  EXPECT_EQ(file("calendar.txt"),
            lines({"service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date",
                   "WKDY,1,1,1,1,1,0,0,20240101,20241231", "\"WKND, holidays\",0,0,0,0,0,1,1,20240305,20250101"}));
  EXPECT_EQ(file("calendar_dates.txt"), lines({"service_id,date,exception_type", "WKDY,20240704,2", "XMAS,20241225,1"}));
  EXPECT_EQ(file("routes.txt"), lines({"route_id,agency_id,route_short_name,route_long_name,route_type,route_color",
                                       "R1,MTA,1,\"Main St, Downtown\",3,FF0000", "R2,BUS,X,\"Express \"\"X\"\"\",700,",
                                       "R3,MTA,3,Night,1100,"}));
  EXPECT_EQ(file("trips.txt"), lines({"route_id,service_id,trip_id,trip_headsign,direction_id",
                                      "R1,WKDY,T1,Downtown,1", "R1,\"WKND, holidays\",T2,,0", "R2,WKDY,T3,,1",
                                      "R3,WKDY,\"T,4\",,0"}));
  // Times are hours counted from the start of the service day, so an end at half past one the next
  // morning is written 25:30:00 and not 01:30:00.
  EXPECT_EQ(file("frequencies.txt"), lines({"trip_id,start_time,end_time,headway_secs,exact_times",
                                            "T2,06:00:00,09:00:00,125,1", "T3,23:00:00,25:30:00,600,0"}));
  EXPECT_EQ(file("transfers.txt"),
            lines({"from_stop_id,to_stop_id,transfer_type,min_transfer_time", "S1,S2,2,120", "S2,S5,0,0"}));
  EXPECT_EQ(file("pnr.txt"), lines({"PNRname,latitude,longitude,PNRtype,PNRcost", "\"Lot A, east\",38.500000,-77.250000,2,1.50"}));
  // stop_name is quoted even where nothing in it calls for it, as in "Pine", while the route and
  // agency names are quoted only on need.
  EXPECT_EQ(file("stops.txt"), lines({"stop_id,stop_code,stop_name,stop_lat,stop_lon,location_type,parent_station",
                                      "S1,,\"Elm St, North\",40.722784,-74.015941,0,",
                                      "S2,,\"Oak \"\"Big\"\" Ave\",40.732784,-74.025941,0,",
                                      "S3,C3,\"Central\",40.742784,-74.035941,1,", "S4,,\"Pine\",40.752784,-74.045941,0,S3",
                                      "S5,,\"Harbor\",40.762784,-74.055941,0,"}));
  // The stop at S3 of trip T1 has no times and gets two empty fields, not 00:00:00. The rows are
  // grouped by trip, and within a trip they follow the stop order with the sequence counted from
  // 1.
  EXPECT_EQ(file("stop_times.txt"), lines({"trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type",
                                           "T1,08:00:00,08:01:30,S1,1,0", "T1,08:10:00,08:10:00,S2,2,0", "T1,,,S3,3,0",
                                           "T2,06:00:00,06:00:00,S2,1,0", "T2,06:15:00,06:16:00,S4,2,0",
                                           "T3,23:50:00,23:50:00,S5,1,1", "T3,25:05:00,25:05:00,S1,2,0",
                                           "\"T,4\",10:00:00,10:00:00,S3,1,0"}));
  EXPECT_EQ(progress.opens, 1);
  EXPECT_EQ(progress.closes, 1);
  EXPECT_EQ(progress.last, 0);  // 100 % is sent as 0
  EXPECT_TRUE(noTemporaries());
}

TEST_F(SaveTest, StopTimesAddedSinceTheLastIndexingAreWritten) {
  // The small feed has eight stop times, the eighth being the single one of trip T,4. The copy
  // becomes the ninth, at stop 4 and 615 minutes, which is 10:15. Its load sequence of 2 sorts it
  // behind the existing stop, and its working sequence of 0 must come out as 2 in the file, so the
  // save has to index again before it writes.
  StopTmRec& added = STOPTM[++NSTOPTM];  // added by an editor; the order does not hold it yet
  added = STOPTM[8];
  added.STOPTM_STOPNO = 4;
  added.departure_time = added.arrival_time = 615.0f;
  added.STOPTM_LOADSEQ = 2;
  added.STOPTM_SEQ = 0;
  answerSave();
  SAVEGTFS();
  EXPECT_NE(file("stop_times.txt").find("\"T,4\",10:00:00,10:00:00,S3,1,0\r\n\"T,4\",10:15:00,10:15:00,S4,2,0\r\n"),
            std::string::npos);
  // The ordered list has caught up with the table. A list left at eight entries would drop the new
  // stop time from the file without any message.
  EXPECT_EQ(NSTOPTMLIST, NSTOPTM);
}

// A trip that runs on past 100 hours (shifted later and later) is saved with its hours whole,
// the form the loader reads back as the same time.
TEST_F(SaveTest, TimesOfAHundredHoursOrMoreAreWrittenWhole) {
  // 1505 minutes is 25:05, the second stop of trip T3. The new value of 6560 minutes is 109 hours
  // (6540) and 20 minutes, so the hours need three digits.
  for (RECNO k = 1; k <= NSTOPTM; ++k)
    if (STOPTM[k].departure_time == 1505.0f) STOPTM[k].arrival_time = STOPTM[k].departure_time = 6560.0f;
  // 6000 minutes are 100 hours, and 40.65 minutes are 40 minutes 39 seconds. In single precision
  // the value is held as about 6040.6499, which gives 38.994 seconds, so the seconds must be
  // rounded; cutting them off would write 100:40:38.
  FREQ[2].end_time = 6040.65f;
  answerSave();
  SAVEGTFS();
  EXPECT_NE(file("stop_times.txt").find("\r\nT3,109:20:00,109:20:00,S1,2,0\r\n"), std::string::npos);
  EXPECT_NE(file("frequencies.txt").find("\r\nT3,23:00:00,100:40:39,600,0\r\n"), std::string::npos);
}

// Covers three ways in which a record stays out of the files: its own deleted mark, a parent that
// is deleted, and a table whose count is zero. Optional files with nothing to hold are removed,
// since an old one left in the folder would be loaded again with the rest of the feed.
TEST_F(SaveTest, DeletedRecordsAndEmptyTables) {
  AGENCY_DELETED[2] = 1;
  AGENCYEMAIL[2] = "x@bus.example";  // a deleted agency raises no column
  ROUTES[2].ROUTE_DELETED = 1;       // its trip T3 is left out, and so is T3's frequency
  ROUTES[2].route_desc = "gone";
  FREQ[1].FREQ_DELETED = 1;
  CODEDTRANSFER[2].XFER_DELETED = 1;
  NCALENDAR_DATES = 0;
  NPNR = 0;
  dir.write("calendar_dates.txt", "old");
  dir.write("pnr.txt", "old");
  answerSave();
  SAVEGTFS();
  EXPECT_EQ(file("agency.txt"), lines({"agency_id,agency_name,agency_url,agency_timezone,agency_lang",
                                       "MTA,\"Metro Transit, Inc.\",http://metro.example,America/New_York,en"}));
  EXPECT_EQ(file("trips.txt").find("T3"), std::string::npos);
  EXPECT_EQ(file("routes.txt").find("route_desc"), std::string::npos);
  // The frequency of T2 is deleted, but that of T3 is not marked itself; it drops out only through
  // its trip's route. The table still counts as holding a record, so the file is written with its
  // heading alone. Marking the second frequency as well, further down, makes the file go away.
  EXPECT_EQ(file("frequencies.txt"), lines({"trip_id,start_time,end_time,headway_secs,exact_times"}));
  EXPECT_EQ(file("transfers.txt"), lines({"from_stop_id,to_stop_id,transfer_type,min_transfer_time", "S1,S2,2,120"}));
  EXPECT_FALSE(exists("calendar_dates.txt"));
  EXPECT_FALSE(exists("pnr.txt"));
  EXPECT_EQ(file("stop_times.txt").find("T3,"), std::string::npos);
  // Only deleted frequencies: no frequency file at all.
  FREQ[2].FREQ_DELETED = 1;
  answerSave();
  SAVEGTFS();
  EXPECT_FALSE(exists("frequencies.txt"));
  // The first save found no stops.txt to back up, so no stops.T00 came to exist and slot 00 was
  // still free for the second save. That save copied the file with the heading alone to
  // frequencies.T00 before removing it.
  EXPECT_TRUE(exists("frequencies.T00"));
}

// An optional column is written when its flag is set or when a record to be saved holds a value
// other than zero. Both have to be absent for the column to go, which the pickup type shows here:
// its flag is cleared and the one value in the feed, on the sixth stop time, is set to 0.
TEST_F(SaveTest, OptionalColumnsFollowTheirFlags) {
  // Flags set by the load keep their columns although no value is left.
  HAS_ROUTE_DESC = 1;
  HAS_WHEELCHAIR_BOARDING = 1;
  TRIPS[3].wheelchair_accessible = 2;  // raises the column; the others write 0
  STOPTM[2].drop_off_type = -1;        // negative values count
  HAS_PICKUP_TYPE = 0;
  STOPTM[6].pickup_type = 0;
  answerSave();
  SAVEGTFS();
  EXPECT_EQ(file("routes.txt").rfind("route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_color\r\n", 0), 0u);
  EXPECT_NE(file("routes.txt").find("R1,MTA,1,\"Main St, Downtown\",,3,FF0000"), std::string::npos);
  EXPECT_NE(file("trips.txt").find("R2,WKDY,T3,,1,2\r\n"), std::string::npos);
  EXPECT_NE(file("trips.txt").find("R1,WKDY,T1,Downtown,1,0\r\n"), std::string::npos);
  // The end of the line reads as location type 0, an empty parent station, and 0 for the
  // wheelchair column that only the flag has brought in.
  EXPECT_NE(file("stops.txt").find("S5,,\"Harbor\",40.762784,-74.055941,0,,0\r\n"), std::string::npos);
  EXPECT_EQ(file("stop_times.txt").rfind("trip_id,arrival_time,departure_time,stop_id,stop_sequence,drop_off_type\r\n", 0), 0u);
  EXPECT_NE(file("stop_times.txt").find("T1,08:10:00,08:10:00,S2,2,-1\r\n"), std::string::npos);
  // The save raises the flags itself when it meets a value, so they agree with the columns in the
  // files afterwards.
  EXPECT_EQ(HAS_WHEELCHAIR_ACCESSIBLE, 1);
  EXPECT_EQ(HAS_DROP_OFF_TYPE, 1);
}

TEST_F(SaveTest, QuotingReadsBackUnchanged) {
  // Each case gives the field as stored, the text written for it, and the field after the call.
  // OPTIONQUOTE trims the field it is given, so "  Main St  " is changed in the table too, and the
  // table then equals what a reload would bring. A single quote is written as four: the enclosing
  // pair and the doubled one between them.
  struct { const char* stored; const char* written; const char* after; } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"  Main St  ", "Main St", "Main St"},
      {"Smith, John", "\"Smith, John\"", "Smith, John"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
      {"\"", "\"\"\"\"", "\""},
  };
  for (auto& c : cases) {
    Text<20> f;
    f = c.stored;
    EXPECT_EQ(OPTIONQUOTE(f), c.written) << c.stored;
    EXPECT_EQ(f.str(), c.after);
  }
  // With true as its second argument QUOTEFIELD quotes in all cases, so even an empty value is
  // written as a pair of quotes, where OPTIONQUOTE writes nothing.
  EXPECT_EQ(QUOTEFIELD("Pine", true), "\"Pine\"");
  EXPECT_EQ(QUOTEFIELD("", true), "\"\"");
}

TEST_F(SaveTest, EveryLoadedHeadwayIsWrittenBack) {
  NFREQ = 1;
  // With the flag cleared and the remaining record at 0, the exact_times column disappears, which
  // leaves four fields on the line to compare.
  FREQ[1].exact_times = 0;
  HAS_EXACT_TIMES = 0;
  for (int secs : {125, 250, 500, 1000, 4000}) {  // held one second short in single precision
    // The table holds the headway in minutes. 125 / 60 becomes about 2.08333325, and that times 60
    // is about 124.999995 seconds: cut to a whole number it would be 124, rounded it is 125 again.
    // Without rounding, a save and a reload would shorten such a headway although nobody edited
    // it.
    FREQ[1].FREQ_HDWYMIN = static_cast<float>(secs) / 60.0f;  // as the loader holds headway_secs
    answerSave();
    // The first pass leaves UNSAVEDEDITS at 0, and the later passes still write their files.
    // SAVEGTFS does not look at the flag to decide whether there is work to do; that is left to
    // its callers.
    SAVEGTFS();
    EXPECT_EQ(file("frequencies.txt"),
              lines({"trip_id,start_time,end_time,headway_secs", ("T2,06:00:00,09:00:00," + std::to_string(secs)).c_str()}));
  }
}

TEST_F(SaveTest, ALotsCostIsWrittenWithTheDigitsItHolds) {
  // Two decimals as loaded; a cost typed with more keeps them, so the file reads back the same.
  struct { float cost; const char* written; } cases[] = {{1.5f, "1.50"}, {0.001f, "0.001"}, {2.125f, "2.125"}, {12.0f, "12.00"}};
  for (auto& c : cases) {
    PNR[1].PNRcost = c.cost;
    answerSave();
    SAVEGTFS();
    EXPECT_EQ(file("pnr.txt"), lines({"PNRname,latitude,longitude,PNRtype,PNRcost",
                                      (std::string("\"Lot A, east\",38.500000,-77.250000,2,") + c.written).c_str()}))
        << c.cost;
  }
}

// Slots 00 and 01 are taken by their stops files, so the set goes to .T02. The backup is made from
// the files on disk before they are replaced, not from the tables, which is why agency.T02 holds
// the old text.
TEST_F(SaveTest, BackupSlotsAndTheCopiesOfTheCurrentFiles) {
  dir.write("stops.T00", "x");
  dir.write("stops.T01", "x");
  dir.write("agency.txt", "old agency");
  dir.write("shapes.txt", "shapes");
  dir.write("stops.txt", "old stops");
  answerSave();
  SAVEGTFS();
  EXPECT_EQ(msg.shown[1].text, " OK to save existing GTFS to backup with extension: .T02? (No will skip the save process)");
  EXPECT_EQ(file("agency.T02"), "old agency");
  EXPECT_EQ(file("shapes.T02"), "shapes");
  EXPECT_EQ(file("stops.T02"), "old stops");
  EXPECT_FALSE(exists("editlist.T02"));  // a missing file is passed over
  EXPECT_FALSE(exists("routes.T02"));
  // A second save takes the next free slot.
  std::string saved = file("agency.txt");
  answerSave();
  SAVEGTFS();
  // The files that the first save wrote are now the existing feed, and they are copied as they
  // stand to the next slot. No earlier set is overwritten.
  EXPECT_EQ(file("agency.T03"), saved);

  // Only stops.Tnn decides: slot 00 is free although agency.T00 exists, which is replaced.
  vmtest::TempDir other;
  GTFSFILENAME = other.path() + "/";
  other.write("agency.T00", "stale");
  other.write("agency.txt", "current");
  answerSave();
  SAVEGTFS();
  EXPECT_EQ(other.read("agency.T00"), "current");
}

// The modes are cleared by the command itself and not by a completed save: the question is
// answered No here, and they are off all the same.
TEST_F(SaveTest, TheSaveButtonDisarmsTheMapsClickModes) {
  DRAGMODE = ADDSTOPTMMODE = MOUSEDOWN = 1;
  EDITPNRMODE = XFERPICKSTATE = 1;  // these are left as they are
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(IDC_SAVE));
  // The flags hold 0 or 1, so a sum of 0 means that all three are off, and the sum of 2 below
  // means that both others are still on.
  EXPECT_EQ(DRAGMODE + ADDSTOPTMMODE + MOUSEDOWN, 0);
  EXPECT_EQ(EDITPNRMODE + XFERPICKSTATE, 2);
}

TEST_F(SaveTest, AllSlotsTakenOrAQuestionDeclinedWritesNothing) {
  for (int n = 0; n <= 99; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "stops.T%02d", n);
    dir.write(name, "x");
  }
  // One Yes is enough here. The search for a free slot comes after the first question, and when it
  // finds none, the error box takes the place of the backup question.
  msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
  SAVEGTFS();
  ASSERT_EQ(msg.shown.size(), 2u);
  EXPECT_EQ(msg.shown[1].text, "Backups limited to *.T00 to *.T99. All backup slots filled. Use Windows Explorer to "
                               "delete one or more backup sets. Then click on the Save button again.");
  EXPECT_EQ(msg.shown[1].caption, "Error");
  EXPECT_FALSE(exists("agency.txt"));
  // Frees one slot in the middle, so that the two saves below are stopped by the answers and not
  // by the full set of backups.
  std::remove(dir.file("stops.T42").c_str());

  msg.shown.clear();
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};
  SAVEGTFS();
  EXPECT_EQ(msg.shown.back().text, "GTFS save stopped by user. Save of edited file not done");
  EXPECT_EQ(msg.shown.back().caption, "Warning");
  msg.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::OK};
  SAVEGTFS();
  EXPECT_EQ(msg.shown.back().text, "Backup creation stopped by user. Save of edit file not done");
  EXPECT_FALSE(exists("agency.txt"));
  EXPECT_FALSE(exists("agency.T42"));
  EXPECT_EQ(UNSAVEDEDITS, 1);
  // None of the three attempts got as far as opening the progress window. It belongs to the
  // writing, which starts after the questions are settled.
  EXPECT_EQ(progress.opens, 0);
}

// Makes one step fail in each pass, from the backup copies through opening, writing and closing
// the new files to the renames. New versions are written beside the old ones under a .tmp name and
// take their place only when all are complete, so a failure before the renames needs no more than
// the removal of the temporaries.
TEST_F(SaveTest, AFailureAtAnyStepLosesNothing) {
  for (auto* t : TEN) dir.write(std::string(t) + ".txt", std::string("old ") + t);
  dir.write("shapes.txt", "old shapes");
  std::string before = snapshot();
  struct { fio::Step step; const char* path; const char* message; } faults[] = {
      {fio::Step::Copy, "shapes.T", "Error: Could not copy "},
      {fio::Step::Open, "agency.txt.tmp", "Error: Could not create output GTFS file: "},
      {fio::Step::Open, "stops.txt.tmp", "Error: Could not create output GTFS file: "},
      {fio::Step::Write, "stop_times.txt.tmp", "Error: Could not write output GTFS file: "},
      {fio::Step::Close, "calendar.txt.tmp", "Error: Could not write output GTFS file: "},
      {fio::Step::Rename, "agency.txt", "Error: Could not replace GTFS file: "},
  };
  for (auto& f : faults) {
    // The hook is asked before a file step is carried out, with the step and the path it makes or
    // changes; returning true makes that step fail. The match is on part of the path, so
    // "shapes.T" hits the backup copy whatever slot is in use.
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
      return s == f.step && p.find(f.path) != std::string::npos;
    });
    msg.shown.clear();
    answerSave({MsgAnswer::OK});
    SAVEGTFS();
    EXPECT_EQ(snapshot(), before) << f.path;
    EXPECT_EQ(msg.shown.back().text.rfind(f.message, 0), 0u) << msg.shown.back().text;
    EXPECT_EQ(UNSAVEDEDITS, 1);
    EXPECT_TRUE(noTemporaries()) << f.path;
    // The window must be closed on the failing paths as well. The two counts are compared with
    // each other because a pass that fails during the backup may not have opened it.
    EXPECT_EQ(progress.opens, progress.closes);
  }
  EXPECT_EQ(msg.shown.back().caption, "Error");
  // The program stops in the middle of writing stop_times: the text files are as they were.
  fio::SETFAULTHOOK([](fio::Step s, const std::string& p) {
    if (s == fio::Step::Write && p.find("stop_times") != std::string::npos) throw std::runtime_error("crash");
    return false;
  });
  answerSave();
  EXPECT_THROW(SAVEGTFS(), std::runtime_error);
  EXPECT_EQ(snapshot(), before);
}

// A full disk while the backup set is copied, at each copy in turn (the failing copy leaves a part
// of its file, under the copy's temporary name): the set is removed again, an earlier set and the
// feed stay as they were, and the next save takes the same slot.
TEST_F(SaveTest, ABackupSetThatCannotBeCopiedWholeIsRemoved) {
  for (auto* t : TEN) dir.write(std::string(t) + ".txt", std::string("old ") + t);
  dir.write("shapes.txt", "old shapes");
  dir.write("stops.T00", "earlier stops");
  dir.write("agency.T00", "earlier agency");
  // Lists the whole folder with contents, so a leftover part of a backup set shows up as well as a
  // changed file. report.prn is left out because it is a report and belongs to neither the feed
  // nor a backup set.
  auto folder = [&] {
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != "report.prn") all += e.path().filename().string() + ":" + dir.read(e.path().filename().string()) + "\n";
    return all;
  };
  const std::string before = folder();
  // Must equal the number of files written above that a backup copies. With a larger number the
  // last pass would meet no failure and the save would succeed; with a smaller one the last copies
  // would go untested.
  const int copies = 11;  // the ten tables and shapes.txt
  for (int k = 1; k <= copies; ++k) {
    SCOPED_TRACE(k);
    int n = 0;
    std::string failed;
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
      // The counter moves on copy steps only, because the test of the step comes first and ends
      // the condition for other steps. Just the k-th copy fails, so the earlier ones are whole
      // files that the save has to find and remove again.
      if (s != fio::Step::Copy || ++n != k) return false;
      failed = p;
      std::FILE* f = std::fopen(p.c_str(), "wb");  // what a full disk leaves behind
      if (f) std::fputs("par", f), std::fclose(f);
      return true;
    });
    msg.shown.clear();
    UNSAVEDEDITS = 1;
    answerSave({MsgAnswer::OK});
    SAVEGTFS();
    EXPECT_EQ(folder(), before);
    ASSERT_EQ(msg.shown.back().caption, "Error");
    ASSERT_TRUE(failed.ends_with(".tmp")) << failed;
    // Takes off the four characters of ".tmp". The slot is .T01 in each pass: .T00 is the earlier
    // set, and the failed pass before has left no stops.T01 behind.
    failed.resize(failed.size() - 4);  // the box names the copy's own name
    EXPECT_TRUE(failed.ends_with(".T01")) << failed;
    EXPECT_EQ(msg.shown.back().text.rfind("Error: Could not copy ", 0), 0u);
    EXPECT_NE(msg.shown.back().text.find(" to the backup file " + failed +
                                         " GTFS file **NOT** saved. The backup set .T01 was not made. Make sure"),
              std::string::npos)
        << msg.shown.back().text;
    EXPECT_EQ(UNSAVEDEDITS, 1);
  }
  // A part that cannot be removed either is named.
  fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
    return (s == fio::Step::Copy && p.find("stops.T01") != std::string::npos) ||
           (s == fio::Step::Remove && p.find("agency.T01") != std::string::npos);
  });
  answerSave({MsgAnswer::OK});
  SAVEGTFS();
  EXPECT_NE(msg.shown.back().text.find("The backup set .T01 was not made; these of its files could not be removed and "
                                       "are not a whole backup: " + dir.file("agency.T01.tmp") + ". "),
            std::string::npos)
      << msg.shown.back().text;
  // Without faults the next save makes the set in the same slot.
  fio::SETFAULTHOOK(nullptr);
  // Clears by hand what the save could not remove. Slot 01 is still free, since no stops.T01 was
  // made.
  std::remove(dir.file("agency.T01.tmp").c_str());
  answerSave();
  SAVEGTFS();
  EXPECT_EQ(UNSAVEDEDITS, 0);
  EXPECT_EQ(file("stops.T01"), "old stops");
  EXPECT_EQ(file("stops.T00"), "earlier stops");
}

// Lets the rename of each table fail in turn, so the files replaced before it differ from pass to
// pass. The ones already replaced must get their old text back, and pnr.txt, which had no old
// version, must be gone again.
TEST_F(SaveTest, EachFailedRenamePutsBackTheFilesReplacedBeforeIt) {
  // pnr.txt is new with this save and stops.txt is an old file without a backup of its own yet.
  for (auto* t : TEN)
    if (std::string(t) != "pnr") dir.write(std::string(t) + ".txt", std::string("old ") + t);
  std::string before = snapshot();
  for (auto* t : TEN) {
    std::string target = std::string("/") + t + ".txt";
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
      // Compares the end of the path, slash included, so that only the rename onto the final name
      // is hit. Renames within the backup set end in .T00 and the like and go through, as they
      // must for the old files to be restored from it.
      return s == fio::Step::Rename && p.size() >= target.size() && p.compare(p.size() - target.size(), target.size(), target) == 0;
    });
    msg.shown.clear();
    UNSAVEDEDITS = 1;
    answerSave({MsgAnswer::OK});
    SAVEGTFS();
    EXPECT_EQ(snapshot(), before) << t;
    EXPECT_EQ(msg.shown.back().caption, "Error");
    EXPECT_EQ(msg.shown.back().text, "Error: Could not replace GTFS file: " + dir.file(std::string(t) + ".txt") +
                                         " GTFS file **NOT** saved. The feed's files are as they were before the "
                                         "save. Make sure that the file is not open in another program.");
    EXPECT_EQ(UNSAVEDEDITS, 1);
    EXPECT_TRUE(noTemporaries()) << t;
  }
  // A restructured save into a folder that holds files: the same, from copies it makes first.
  vmtest::TempDir out;
  for (auto* t : TEN)
    if (std::string(t) != "pnr") out.write(std::string(t) + ".txt", std::string("older ") + t);
  auto outFiles = [&] {
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(out.path()))
      all += e.path().filename().string() + ":" + out.read(e.path().filename().string()) + "\n";
    return all;
  };
  std::string outBefore = outFiles();
  // SAVEMODE 2 writes to RESTRUCTDIR and asks no backup question, so there is no .Tnn set to
  // restore from. The save makes its own copies of the old files in the output folder, and these
  // have to be gone after a failure as well; outFiles() lists all names for that reason.
  RESTRUCTDIR = out.path() + "/";
  SAVEMODE = 2;
  // Keeps all routes and stops under their own ids. The restructured save takes its ids from the
  // NEWID fields, so these have to be filled even where nothing is renamed.
  for (RECNO k = 1; k <= NROUTES; ++k) ROUTES[k].ROUTE_KEEP = 1, ROUTES[k].ROUTE_NEWID = ROUTES[k].route_id.str();
  for (RECNO k = 1; k <= NSTOP; ++k) STOP[k].STOP_KEEP = 1, STOP[k].STOP_NEWID = STOP[k].stop_id.str();
  for (auto* t : TEN) {
    std::string target = std::string("/") + t + ".txt";
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
      return s == fio::Step::Rename && p.size() >= target.size() && p.compare(p.size() - target.size(), target.size(), target) == 0;
    });
    msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};  // save the restructured feed; the failure
    SAVEGTFS();
    EXPECT_EQ(outFiles(), outBefore) << t;  // the old files, and no copies or temporary files left
    EXPECT_NE(msg.shown.back().text.find("**NOT** saved. The feed's files are as they were before the save."),
              std::string::npos);
  }
  fio::SETFAULTHOOK(nullptr);
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  EXPECT_NE(out.read("routes.txt"), "older routes");
  EXPECT_EQ(outFiles().find(".tmp"), std::string::npos);
  SAVEMODE = 1;

  // When a replaced file cannot be put back either, the box names it and its backup.
  fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
    return (s == fio::Step::Rename && p.find("stop_times.txt") != std::string::npos) ||
           (s == fio::Step::Copy && p.find("routes.txt") != std::string::npos);
  });
  answerSave({MsgAnswer::OK});
  SAVEGTFS();
  // The ten failed saves in place at the start of this test each left a complete backup set, .T00
  // to .T09, and the restructured saves took no slot in this folder. This save therefore has .T10,
  // and the box must name that set for the user to recover from.
  EXPECT_NE(msg.shown.back().text.find("could not be put back and are the new ones: " + dir.file("routes.txt") +
                                       "; their previous versions are the files with the extension .T10."),
            std::string::npos)
      << msg.shown.back().text;
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

TEST_F(SaveTest, AMissingOutputFolderIsNamedAndNothingIsWritten) {
  // With no files in the folder there is nothing to back up, so both questions pass and the first
  // failure is the creation of agency.txt. The box gives the final name and not the temporary one.
  GTFSFILENAME = dir.path() + "/absent/";
  answerSave({MsgAnswer::OK});
  SAVEGTFS();
  EXPECT_EQ(msg.shown.back().text, "Error: Could not create output GTFS file: " + dir.path() +
                                       "/absent/agency.txt GTFS file **NOT** saved. Make sure that the directory "
                                       "exists and the file is not open in another program.");
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

// Each inconsistency stops the save before any file is touched.
struct Inconsistency {
  const char* name;
  void (*breakIt)();
  const char* message;
};

class SaveInconsistencyTest : public SaveTest, public ::testing::WithParamInterface<Inconsistency> {};

TEST_P(SaveInconsistencyTest, StopsTheSaveBeforeAnyFileIsTouched) {
  for (auto* t : TEN) dir.write(std::string(t) + ".txt", std::string("old ") + t);
  std::string before = snapshot();
  // Starts again from empty tables, so the damage is done to a feed that has not been indexed by
  // the fixture. The reset also clears the folder and the save mode, which is why they are set a
  // second time.
  RESETALL();
  GTFSFILENAME = dir.path() + "/";
  SAVEMODE = UNSAVEDEDITS = 1;
  vmtest::FILLSMALLFEED();
  GetParam().breakIt();
  msg.shown.clear();
  answerSave({MsgAnswer::OK});
  SAVEGTFS();
  // Two questions and then the error: the checks run after the user has agreed but before the
  // backup. The absence of agency.T00 below confirms that not even a copy was made.
  ASSERT_EQ(msg.shown.size(), 3u);
  EXPECT_EQ(msg.shown[2].text, GetParam().message);
  EXPECT_EQ(msg.shown[2].caption, "Error");
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(exists("agency.T00"));
  EXPECT_EQ(UNSAVEDEDITS, 1);
}

// A reference is wrong when its number is 0 or beyond the table, and also when the record it
// points to has no id to write. Stop 5 is used by the second transfer as well as by trip T3; the
// box speaks of transfers, as these are checked before the stop times. Deleting calendar 2 leaves
// the service of T2 in the service table but without a record that would be saved. The -90 is in
// minutes, half past ten the evening before.
const Inconsistency kInconsistencies[] = {
    {"RouteWithoutId", [] { ROUTES[2].route_id = ""; },
     "Error: Internal inconsistency during save. Illegal route_no in trip file.  Please contact Kelvane for assistance"},
    {"TripRouteBeyondTable", [] { TRIPS[1].TRIP_ROUTENO = 2001; },
     "Error: Internal inconsistency during save. Illegal route_no in trip file.  Please contact Kelvane for assistance"},
    {"ServiceWithoutId", [] { SERVICE[2].service_id = ""; },
     "Error: Internal inconsistency during save. Illegal servicee_no in trip file.  Please contact Kelvane for assistance"},
    {"TransferToNoStop", [] { CODEDTRANSFER[1].XFER_TOSTOPNO = 0; },
     "Error: Internal inconsistency during save. Illegal stop_no in transfer file.  Please contact Kelvane for assistance"},
    {"TransferStopWithoutId", [] { STOP[5].stop_id = ""; },
     "Error: Internal inconsistency during save. Illegal stop_no in transfer file.  Please contact Kelvane for assistance"},
    {"TripOnAServiceOfDeletedRecordsOnly", [] { CALENDAR[2].CALENDAR_DELETED = 1; },
     "Error: Trip T2 runs on service_id WKND, holidays, which no calendar or calendar date record holds.  Please give the "
     "trip another service_id or add a record of its service, and save again."},
    {"StopTimeBeforeMidnight", [] { STOPTM[2].arrival_time = -90.0f; },
     "Error: Trip T1 has a stop time before midnight at stop S2, which a GTFS file cannot hold.  Please correct the trip's "
     "times and save again."},
    {"StopTimeStopBeyondTable", [] { STOPTM[4].STOPTM_STOPNO = MAXSTOP + 1; },
     "Error: Internal inconsistency during save. Illegal trip_no in stop_times file.  Please contact Kelvane for assistance"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SaveInconsistencyTest, ::testing::ValuesIn(kInconsistencies),
                         [](const ::testing::TestParamInfo<Inconsistency>& i) { return std::string(i.param.name); });

// A deleted record is not written, so its references are not checked either. Without this a user
// could not get past a broken trip by deleting it. Two boxes mean that the questions were shown
// and no error followed.
TEST_F(SaveTest, ABrokenReferenceOfADeletedTripOrTransferDoesNotMatter) {
  RESETALL();
  GTFSFILENAME = dir.path() + "/";
  SAVEMODE = 1;
  vmtest::FILLSMALLFEED();
  TRIPS[1].TRIP_ROUTENO = 0;
  TRIPS[1].TRIP_DELETED = 1;
  CODEDTRANSFER[1].XFER_TOSTOPNO = 0;
  CODEDTRANSFER[1].XFER_DELETED = 1;
  msg.shown.clear();
  answerSave();
  SAVEGTFS();
  EXPECT_EQ(msg.shown.size(), 2u);
}

TEST_F(SaveTest, ATripWith1500StopTimesSavesAndOneWithMoreDoesNot) {
  for (int n : {1500, 1501}) {
    RESETALL();
    GTFSFILENAME = dir.path() + "/";
    SAVEMODE = 1;
    vmtest::FILLSMALLFEED();
    // Trip T,4 has one stop time, the eighth. The loop adds copies numbered 2 to n behind it, so
    // the trip ends up with exactly n: 1500 is the largest number that is saved, and 1501 is
    // refused.
    NSTOPTM = 8;
    for (int s = 2; s <= n; ++s) {
      StopTmRec& r = STOPTM[++NSTOPTM];
      r = STOPTM[8];
      r.STOPTM_SEQ = r.STOPTM_LOADSEQ = static_cast<i16>(s);
    }
    msg.shown.clear();
    if (n == 1500)
      answerSave();
    else
      answerSave({MsgAnswer::OK});
    SAVEGTFS();
    if (n == 1500) {
      EXPECT_EQ(msg.shown.size(), 2u);
      EXPECT_NE(file("stop_times.txt").find("\"T,4\",10:00:00,10:00:00,S3,1500,0\r\n"), std::string::npos);
    } else {
      ASSERT_EQ(msg.shown.size(), 3u);
      EXPECT_EQ(msg.shown[2].text, "Trip T,4 has more than  1500 stops.  Please contact Kelvane for assistance.");
      EXPECT_EQ(MESSAGE, msg.shown[2].text);
    }
  }
}

// Route 2 and stop 5 are dropped, and what hangs on them must go too: trip T3 with its frequency
// and stop times, and the transfer from S2 to S5. The ids that remain get a prefix, N for routes
// and X for stops, so a reference still written with the old id would show in the comparison.
TEST_F(SaveTest, RestructuredSaveWritesTheKeptPartUnderNewNames) {
  vmtest::TempDir out;
  RESTRUCTDIR = out.path() + "/";
  SAVEMODE = 2;
  dir.write("agency.txt", "old agency");
  for (RECNO k = 1; k <= NROUTES; ++k) {
    RouteRec& r = ROUTES[k];
    r.ROUTE_KEEP = k != 2;
    r.ROUTE_NEWID = "N" + r.route_id.str();
    r.ROUTE_NEWSHORTNAME = r.route_short_name.str();
    r.ROUTE_NEWLONGNAME = "New " + r.route_long_name.str();
    r.ROUTE_NEWTYPE = r.route_type;
  }
  ROUTES[1].ROUTE_NEWTYPE = 5;
  ROUTES[2].route_desc = "dropped, but it still brings its column";
  for (RECNO k = 1; k <= NSTOP; ++k) {
    STOP[k].STOP_KEEP = k != 5;
    STOP[k].STOP_NEWID = "X" + STOP[k].stop_id.str();
    STOP[k].STOP_NEWNAME = STOP[k].stop_name.str();
  }
  // A single answer is queued, because a restructured save asks once and offers no backup: it does
  // not touch the feed's own files.
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Restructured file to be saved to directory: " + out.path() +
                                   "/. Full details at end of report.prn file in original GTFS directory.  Click "
                                   "Yes to proceed or no to cancel.");
  EXPECT_EQ(UNSAVEDEDITS, 1);  // the feed's own files are still unsaved
  EXPECT_EQ(file("agency.txt"), "old agency");
  EXPECT_FALSE(std::filesystem::exists(out.file("agency")));
  // Route 1 shows its new type 5 and its new long name, and route 3 its former type 1100. The
  // route_desc column comes from the dropped route, with empty values for the others; a deleted
  // route, by contrast, brings no column.
  EXPECT_EQ(out.read("routes.txt"),
            lines({"route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_color",
                   "NR1,MTA,1,\"New Main St, Downtown\",,5,FF0000", "NR3,MTA,3,New Night,,1100,"}));
  EXPECT_EQ(out.read("trips.txt"), lines({"route_id,service_id,trip_id,trip_headsign,direction_id",
                                          "NR1,WKDY,T1,Downtown,1", "NR1,\"WKND, holidays\",T2,,0", "NR3,WKDY,\"T,4\",,0"}));
  EXPECT_EQ(out.read("frequencies.txt"), lines({"trip_id,start_time,end_time,headway_secs,exact_times", "T2,06:00:00,09:00:00,125,1"}));
  EXPECT_EQ(out.read("transfers.txt"), lines({"from_stop_id,to_stop_id,transfer_type,min_transfer_time", "XS1,XS2,2,120"}));
  EXPECT_EQ(out.read("stops.txt").find("XS5"), std::string::npos);
  EXPECT_NE(out.read("stops.txt").find("XS4,,\"Pine\","), std::string::npos);
  EXPECT_EQ(out.read("stop_times.txt").find("T3"), std::string::npos);
  EXPECT_NE(out.read("stop_times.txt").find("T1,08:00:00,08:01:30,XS1,1,0"), std::string::npos);

  msg.shown.clear();
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};
  SAVEGTFS();
  EXPECT_EQ(msg.shown.back().text, "Restructured GTFS save stopped by user. Save of restructured file not done");
}

// A restructured save takes the shapes its trips use and the feed information from the feed
// folder; a failure at any step of it leaves the output folder as it was.
TEST_F(SaveTest, RestructuredSaveTakesItsShapesAndFeedInformation) {
  vmtest::TempDir out;
  RESTRUCTDIR = out.path() + "/";
  SAVEMODE = 2;
  for (RECNO k = 1; k <= NROUTES; ++k) {
    ROUTES[k].ROUTE_KEEP = k != 2;
    ROUTES[k].ROUTE_NEWID = ROUTES[k].route_id.view();
  }
  for (RECNO k = 1; k <= NSTOP; ++k) {
    STOP[k].STOP_KEEP = 1;
    STOP[k].STOP_NEWID = STOP[k].stop_id.view();
  }
  TRIPS[1].shape_id = "A";
  TRIPS[2].shape_id = "A";
  TRIPS[3].shape_id = "B";  // of the dropped route
  // The heading is made hard to read on purpose: a byte order mark in front, shape_id in the third
  // column, with blanks around it and capitals in it. One of the ids is in quotes. The save must
  // still recognise both points of shape A and leave out B.
  dir.write("shapes.txt", "\xEF\xBB\xBFshape_pt_lat,shape_pt_lon, Shape_Id ,shape_pt_sequence\n1,2,A,1\n1,2,B,1\n3,4,\"A\",2\n");
  dir.write("feed_info.txt", "feed_publisher_name,feed_publisher_url,feed_lang\nMTA,https://m.example/,en\n");
  // The kept lines are carried over as text, so the byte order mark, the blanks and the quotes
  // stay as they were. Only the line ends change, from LF to CR LF.
  std::string shapes = "\xEF\xBB\xBFshape_pt_lat,shape_pt_lon, Shape_Id ,shape_pt_sequence\r\n1,2,A,1\r\n3,4,\"A\",2\r\n";
  auto folder = [&] { return out.read("shapes.txt") + "|" + out.read("feed_info.txt") + "|" + out.read("trips.txt"); };
  out.write("shapes.txt", "earlier shapes");
  out.write("feed_info.txt", "earlier information");
  std::string before = folder();
  struct { fio::Step step; const char* path; const char* message; } faults[] = {
      {fio::Step::Open, "shapes.txt.tmp", "Error: Could not create output GTFS file: "},
      {fio::Step::Write, "shapes.txt.tmp", "Error: Could not write output GTFS file: "},
      {fio::Step::Copy, "feed_info.txt.tmp", "Error: Could not copy "},
      {fio::Step::Copy, "feed_info.txt.old.tmp", "Error: Could not copy "},
      {fio::Step::Rename, "feed_info.txt", "Error: Could not replace GTFS file: "},
  };
  for (auto& f : faults) {
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
      // The whole end of the path has to match here. Looking for "feed_info.txt" anywhere in it
      // would also hit feed_info.txt.tmp and feed_info.txt.old.tmp, and the passes could no longer
      // be told apart.
      return s == f.step && p.size() >= std::string(f.path).size() &&
             p.compare(p.size() - std::string(f.path).size(), std::string::npos, f.path) == 0;
    });
    msg.shown.clear();
    msg.answers = {MsgAnswer::Yes, MsgAnswer::OK};
    SAVEGTFS();
    EXPECT_EQ(folder(), before) << f.path;
    ASSERT_EQ(msg.shown.size(), 2u) << f.path;
    EXPECT_EQ(msg.shown.back().text.rfind(f.message, 0), 0u) << msg.shown.back().text;
    EXPECT_EQ(FEEDJUSTSAVED, 0);
  }
  fio::SETFAULTHOOK(nullptr);
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  EXPECT_EQ(FEEDJUSTSAVED, 1);
  EXPECT_EQ(out.read("shapes.txt"), shapes);
  EXPECT_EQ(out.read("feed_info.txt"), dir.read("feed_info.txt"));
  // Without trips that name a shape, and from a feed without feed information, no such file is left.
  for (RECNO k = 1; k <= NTRIPS; ++k) TRIPS[k].shape_id = "";
  std::filesystem::remove(dir.file("feed_info.txt"));
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  EXPECT_FALSE(std::filesystem::exists(out.file("shapes.txt")));
  EXPECT_FALSE(std::filesystem::exists(out.file("feed_info.txt")));
  for (auto& e : std::filesystem::directory_iterator(out.path())) EXPECT_NE(e.path().extension(), ".tmp");
}

// A restructured save into a folder that holds files, cut by the end of the run: before its record
// is made (the old files' copies under way), the folder keeps its old files and the start on it
// removes the new versions and the copies; in its renames, the start finishes the save there, and
// the folder holds what a whole save writes.
TEST_F(SaveTest, ARestructuredSaveCutInItsRenamesIsFinishedWhereItSaves) {
  for (RECNO k = 1; k <= NROUTES; ++k) ROUTES[k].ROUTE_KEEP = 1, ROUTES[k].ROUTE_NEWID = ROUTES[k].route_id.str();
  for (RECNO k = 1; k <= NSTOP; ++k) STOP[k].STOP_KEEP = 1, STOP[k].STOP_NEWID = STOP[k].stop_id.str();
  SAVEMODE = 2;
  auto files = [](const vmtest::TempDir& d) {
    std::string all;
    for (const std::string& n : fio::FILESIN(d.path())) all += n + ":" + d.read(n) + "\n";
    return all;
  };
  auto older = [](const vmtest::TempDir& d) {
    for (auto* t : TEN)
      if (std::string(t) != "pnr") d.write(std::string(t) + ".txt", std::string("older ") + t);
  };
  // The reference: the same old files and the same save, run to its end. A save that was cut and
  // then finished must leave a folder equal to this one.
  vmtest::TempDir whole;
  older(whole);
  RESTRUCTDIR = whole.path() + "/";
  msg.answers = {MsgAnswer::Yes};
  SAVEGTFS();
  ASSERT_EQ(FEEDJUSTSAVED, 1);
  // The three moments are the copying of the old files, the middle of the renames, and the
  // clearing away of the copies after them. In the first the new feed is given up and the old one
  // stays; in the other two the record exists, so the save is carried forward and not undone.
  struct { fio::Step step; const char* file; SaveFinish finish; } cuts[] = {
      {fio::Step::Copy, "trips.txt.old.tmp", SaveFinish::None},
      {fio::Step::Rename, "stops.txt", SaveFinish::Finished},
      {fio::Step::Remove, "trips.txt.old.tmp", SaveFinish::Finished},
  };
  for (auto& c : cuts) {
    SCOPED_TRACE(c.file);
    vmtest::TempDir out;
    older(out);
    const std::string before = files(out);
    RESTRUCTDIR = out.path() + "/";
    fio::SETFAULTHOOK([&](fio::Step s, const std::string& p) {
      if (s == c.step && p.substr(p.find_last_of("/\\") + 1) == c.file) throw std::runtime_error("the run ends");
      return false;
    });
    msg.answers = {MsgAnswer::Yes};
    EXPECT_THROW(SAVEGTFS(), std::runtime_error);
    // The hook has to go before FINISHSAVE is called, since finishing repeats the same file steps
    // and would be cut at the same place again.
    fio::SETFAULTHOOK(nullptr);
    std::string unfinished;
    EXPECT_EQ(FINISHSAVE(out.path() + "/", unfinished), c.finish);
    // The listing holds all names in the folder, so a record, a copy or a temporary file left
    // behind would make the two sides differ.
    EXPECT_EQ(files(out), c.finish == SaveFinish::Finished ? files(whole) : before);
  }
}

}  // namespace

namespace {

TEST_F(SaveTest, TheSaveButtonSavesInPlaceAndRewritesTheWorkingCopy) {
  // Left over from a restructured save, so to speak: the button must set the mode back to a save
  // in place, or the question below would name the restructured feed and its directory.
  SAVEMODE = 2;
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};  // declined: the working copy is written all the same
  ASSERT_TRUE(RUNCOMMAND(1003));
  EXPECT_EQ(msg.shown[0].text, " OK to save edited GTFS in " + dir.path() + "/?");
  EXPECT_FALSE(exists("agency.txt"));
  EXPECT_TRUE(exists("stop_times.bin"));
  EXPECT_EQ(UNSAVEDEDITS, 1);
  answerSave();
  ASSERT_TRUE(RUNCOMMAND(1003));
  EXPECT_TRUE(exists("agency.txt"));
  EXPECT_EQ(UNSAVEDEDITS, 0);
}

}  // namespace
