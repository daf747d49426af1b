// Restructure: the definition file as written, every refusal of its application, the reduced feed
// written into another folder, and the listing in the report file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/units.h"
#include "feed/errors.h"
#include "feed/tables.h"
#include "index/stoptimes.h"
#include "load/loader.h"
#include "port/commands.h"
#include "port/messages.h"
#include "resource.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/small_feed.h"
#include "support/scripted_ports.h"
#include "support/spreadsheet.h"
#include "ui/controlbar/restructure.h"
#include "ui/shared/clickmodes.h"

using namespace vm;

namespace {

std::string crlf(std::initializer_list<std::string> ls) {
  std::string s;
  for (auto& l : ls) s += l + "\r\n";
  return s;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (std::size_t b; (b = text.find("\r\n", a)) != std::string::npos; a = b + 2) out.push_back(text.substr(a, b - a));
  return out;
}

class RestructureTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir dir, out;
  void SetUp() override {
    CoreTest::SetUp();
    GTFSFILENAME = dir.path() + "/";
    GTFSDIR = dir.path() + "/";
  }
  void TearDown() override {
    CLOSEUNIT(UNIT_REPORT);
    CoreTest::TearDown();
  }
  // The small feed, indexed, with the report file open as after a load.
  void smallFeed() {
    vmtest::FILLSMALLFEED();
    STOPTMINDEX();
    ASSERT_TRUE(OPENUNIT(UNIT_REPORT, dir.file("report.prn"), "wb"));
  }
  std::string file() { return dir.read("GTFS_Restructure_Definitions.csv"); }
  void writeFile(const std::string& text) { dir.write("GTFS_Restructure_Definitions.csv", text); }
  // The definition file as Define writes it, with the user's entries typed after the ">>>>" of
  // the rows keyed `key` (each entry: key, then the cells that follow ">>>>").
  std::string edited(std::initializer_list<std::pair<std::string, std::string>> entries) {
    EXPECT_TRUE(RUNCOMMAND(221));
    std::string text;
    for (std::string& l : splitLines(file())) {
      for (auto& [key, cells] : entries)
        if (l.rfind("\"" + key + "\",", 0) == 0) l = l.substr(0, l.find("\">>>>\",") + 7) + cells;
      text += l + "\r\n";
    }
    return text;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (auto& b : msg.shown) t.push_back(b.text);
    return t;
  }
};

TEST_F(RestructureTest, TheDefinitionFileAsWritten) {
  NROUTES = 3;
  ROUTES[1].route_id = "R1";
  ROUTES[1].route_short_name = "1";
  ROUTES[1].route_long_name = "Main St, \"Downtown\"";
  ROUTES[1].route_type = 3;
  ROUTES[2].route_id = "GONE";
  ROUTES[2].ROUTE_DELETED = 1;
  ROUTES[3].route_id = "R3";
  ROUTES[3].route_short_name = "";
  ROUTES[3].route_long_name = "Night";
  ROUTES[3].route_type = 700;
  NSTOP = 3;
  STOP[1].stop_id = "S1";
  STOP[1].stop_name = "Elm St, North";
  STOP[1].stop_lat = 40.7127837;
  STOP[1].stop_lon = -74.0059413;
  STOP[2].stop_id = "S2";  // no position: both coordinates blank
  STOP[2].stop_name = "Oak \"Big\"";
  STOP[3].stop_id = "S3";  // a longitude only
  STOP[3].stop_name = "Pine";
  STOP[3].stop_lon = -74.5;

  ASSERT_TRUE(RUNCOMMAND(221));
  const std::string eq = "\"" + std::string(210, '=') + "\"";
  const std::string dashes = "\"------------\"";
  const std::string routeDashes = dashes + "," + dashes + "," + dashes + "," + dashes + "," + dashes + ",," + dashes +
                                  "," + dashes + "," + dashes + "," + dashes + "," + dashes;
  const std::string stopDashes = dashes + "," + dashes + "," + dashes + "," + dashes + ",," + dashes + "," + dashes + ",,,,";
  EXPECT_EQ(file(),
            crlf({
                "\"Velomark GTFS Restructure Definition File\",,,,,,,,,,",
                ",,,,,,,,,,",
                "\"This file has three sections in which the user indicates how to adjust the new GTFS file:\",,,,,,,,,,",
                "\"  1. Specify whether the \"\"Apply\"\" step will save all stops or only those stops that are used in "
                "the selected set of routes\",,,,,,,,,,",
                "\"  2. Revise  routes:\"",
                "\"    a. Specify how to change route_ids (used in in cases where other software packages have assigned "
                "random IDs rather than regular, established IDs maintained by scheduling software packages)\",,,,,,,,,,",
                "\"    b. Designate which routes to be are saved (used to split a single GTFS file in mulitple files)\","
                ",,,,,,,,,",
                "\"  3. Specify how stop_ids should be changed (used in cases where other software packages have created "
                "stop_ids that are long, awkward, or inconsistent with an agency's stop IDs)\",,,,,,,,,,",
                ",,,,,,,,,, ",
                "\"In each of the following lines, users should only edit columns that follow the characters "
                "\"\">>>>\"\".  The columns before the \"\">>>>\"\" are used by Velomark as keys to the database and "
                "changes there will have unpredictable results.\",,,,,,,,,,",
                ",,,,,,,,,, ",
                "\"When editing is complete, this file must be saved with its original name to its original location "
                "(the folder where the original GTFS file is located).   In cases where multiple new files are to be "
                "saved with different sets of routes,\",,,,,,,,,,",
                "\"it is not necessary to push the \"\"Define GTFS Restructure\"\" button each time.  Instead, the user "
                "can simply change the routes selected to be saved, re-save this file and push the \"\"Apply/Save\"\" "
                "button.\",,,,,,,,,,",
                ",,,,,,,,,,",
                eq + ",,,,,,,,,,",
                "\"SECTION 1\",,,,,,,,,,",
                "\"Should the \"\"Apply\"\" step save all stops or just the stops used in the selected set of routes. "
                "(Type \"\"ALL\"\" or \"\"IN-USE\"\") in the line below.\",,,,,,,,,,",
                "\"Allstops?\",\">>>>\",\"ALL\",,,,,,,,",
                eq,
                "\"SECTION 2\"",
                "\"Route identifier update\",,,,,,,,,,",
                ",,,,,,",
                "\"Existing route identifiers\",,,,,,\"New route identifiers (empty or blank field means leave original "
                "identifies intact)\",,,,",
                routeDashes,
                ",,,,,,\"\"\"KEEP\"\"\" or,,,,",
                "\"RouteNo.\",\"route_id\",\"route_short_name\",\"route_long_name\",\"route_type\",,\"\"\"DROP\"\"\","
                "\"route_id\",\"route_short_name\",\"route_long_name\",\"route_type\"",
                routeDashes,
                "\"Rte#   1\",\"'R1\",\"1\",\"Main St, \"\"Downtown\"\"\",\"3\",\">>>>\",\"KEEP\",,,,",
                "\"Rte#   3\",\"'R3\",\"\",\"Night\",\"*\",\">>>>\",\"KEEP\",,,,",
                eq + ",,,,,,,,,,",
                "\"SECTION 3\",,,,,,,,,,",
                "\"Stop identifier update\",,,,,,,,,,",
                ",,,,,,,,,,",
                "\"Existing stop identifiers\",,,,,\"New stop identifiers (empty or blank field means leave original "
                "identifies intact)\",,,,,,",
                stopDashes,
                "\"StopNo.\",\"stop_id\",\"stop_name\",\"lat/long\",,\"stop_id\",\"stop_name\",,,,,",
                stopDashes,
                "\"Stp#     1\",\"S1\",\"Elm St, North\",\" 40.712784, -74.005941\",\">>>>\",,,,,,,",
                "\"Stp#     2\",\"S2\",\"Oak \"\"Big\"\"\",\"          ,           \",\">>>>\",,,,,,,",
                "\"Stp#     3\",\"S3\",\"Pine\",\"          , -74.500000\",\">>>>\",,,,,,,",
            }));
  EXPECT_EQ(shell.opened, std::vector<std::string>{dir.path() + "/GTFS_Restructure_Definitions.csv"});
  EXPECT_TRUE(msg.shown.empty());

  // Read back unchanged: every route and stop is carried under its own values.
  RESETRESTRUCTURE();
  std::vector<std::string> lines = splitLines(file());
  std::size_t at = 0;
  RestructureReading r = READRESTRUCTURE([&](std::string_view& l) {
    if (at == lines.size()) return false;
    l = lines[at++];
    return true;
  });
  EXPECT_TRUE(r.good);
  EXPECT_TRUE(r.allStops);
  EXPECT_TRUE(msg.shown.empty());
  EXPECT_EQ(ROUTES[1].ROUTE_NEWLONGNAME.str(), "Main St, \"Downtown\"");
  EXPECT_EQ(ROUTES[2].ROUTE_KEEP, 0);
}

TEST_F(RestructureTest, ADefinitionFileThatCannotBeCreatedIsReported) {
  GTFSDIR = dir.path() + "/missing/";
  msg.answers = {MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(221));
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text, "Error: Could not create GTFS restructuring file: " + dir.path() +
                                   "/missing/GTFS_Restructure_Definitions.csv Make sure that the directory exists and "
                                   "the file is not open in another program.");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_TRUE(shell.opened.empty());
}

const std::string ERRORS = "Errors found in restructure file... updates will not be processed";

// Every refusal: the boxes shown, in order; nothing is written and the folder is not asked for.
TEST_F(RestructureTest, EveryRefusalOfTheApplication) {
  const std::string dup = "New route name is duplicate of another route name either in the existing GTFS or a "
                          "renamed route_name in the restructured database: ";
  const std::string stopDup = "New stop_id is duplicate of another stop_id either in the existing GTFS or a new "
                              "stop_id in the restructured database: ";
  const std::string r1 = "\"Rte#   1\",\"'R1\",\"1\",\"Main St, Downtown\",\"3\",\">>>>\",";
  const std::string r2 = "\"Rte#   2\",\"'R2\",\"X\",\"Express \"\"X\"\"\",\"*\",\">>>>\",";
  const std::string s1 = "\"Stp#     1\",\"S1\",\"Elm St, North\",\" 40.722784, -74.015941\",\">>>>\",";
  const std::string s2 = "\"Stp#     2\",\"S2\",\"Oak \"\"Big\"\" Ave\",\" 40.732784, -74.025941\",\">>>>\",";
  // The headings of the route and stop rows as the definition file has them.
  const std::string routeHeading = "\"RouteNo.\",\"route_id\",\"route_short_name\",\"route_long_name\",\"route_type\",,"
                                   "\"\"\"DROP\"\"\",\"route_id\",\"route_short_name\",\"route_long_name\",\"route_type\"";
  const std::string stopHeading = "\"StopNo.\",\"stop_id\",\"stop_name\",\"lat/long\",,\"stop_id\",\"stop_name\",,,,,";
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<std::string> boxes;
  } cases[] = {
      {"Allstops? neither ALL nor IN-USE",
       {"\"Allstops?\",\">>>>\",\"SOME\""},
       {"Column C of the \"Allstops?\" row must be ALL or IN-USE: \"Allstops?\",\">>>>\",\"SOME\"", ERRORS}},
      {"route number 0", {"\"Rte#\",\"'R1\""},
       {"Illegal route number in RTE# key word.  Route number must be between 1 and the number of current routes: RTE#",
        ERRORS}},
      {"route number past the table", {"\"Rte#   4\",\"'R1\""},
       {"Illegal route number in RTE# key word.  Route number must be between 1 and the number of current routes: RTE#   4",
        ERRORS}},
      {"route number not a number: the application ends at once",
       {"\"Rte#   x\",\"'R1\"", "\"Allstops?\",\">>>>\",\"SOME\""},
       {"Error: Non-integer number in RTE# command in in restructuring file: DIR/GTFS_Restructure_Definitions.csv"}},
      {"route_id differs (two apostrophes)", {"\"Rte#   1\",\"''R1\""},
       {"Route_id in database does not match the existing route_id in the restructure definition file: \"Rte#   1\",\"''R1\"",
        ERRORS}},
      {"KEEP in lower case", {r1 + "\"keep\",,,,"},
       {"First new field in data record must have \"KEEP\" or \"DROP\": " + r1 + "\"keep\",,,,", ERRORS}},
      {"new route_id of another route", {r1 + ",\"R3\",,,"}, {dup + r1 + ",\"R3\",,,", ERRORS}},
      {"new route_id is the route's own", {r1 + ",\"R1\",,,"}, {dup + r1 + ",\"R1\",,,", ERRORS}},
      {"two routes swap their ids", {r1 + ",\"R2\",,,", r2 + ",\"R1\",,,"},
       {dup + r1 + ",\"R2\",,,", dup + r2 + ",\"R1\",,,", ERRORS}},
      {"a new id given twice", {r1 + ",\"NEW\",,,", r2 + ",\"NEW\",,,"}, {dup + r2 + ",\"NEW\",,,", ERRORS}},
      {"route type 8", {r1 + ",,,,8"}, {"New route type is not an integer between 0 and 7: " + r1 + ",,,,8", ERRORS}},
      {"route type -1", {r1 + ",,,,-1"}, {"New route type is not an integer between 0 and 7: " + r1 + ",,,,-1", ERRORS}},
      {"route type 3.5", {r1 + ",,,,3.5"},
       {"New route type is not an integer (must also be between 0 and 7): " + r1 + ",,,,3.5", ERRORS}},
      {"stop number past the table", {"\"Stp#     6\",\"S1\""},
       {"Illegal stop number in STP# key word.  Stop number must be between 1 and the number of current stops: STP#     6",
        ERRORS}},
      {"stop number not a number", {"\"Stp#     ?\",\"S1\""},
       {"Error: Non-integer number in STP# command in in restructuring file: DIR/GTFS_Restructure_Definitions.csv"}},
      {"stop_id differs", {"\"Stp#     1\",\"S2\""},
       {"Stop_id in database does not match the existing stop_id in the restructure definition file: \"Stp#     1\",\"S2\"",
        ERRORS}},
      {"new stop_id of another stop", {s1 + "\"S2\",,,,,,"}, {stopDup + s1 + "\"S2\",,,,,,", ERRORS}},
      {"a quote that is never closed: nothing is applied",
       {r1 + "\"DROP\",,,,", "\"Stp#     1\",\"S1\",\"Elm", "Allstops?,>>>>,NONE"},
       {"Error: A quote opened in line 2 of the restructuring file is not closed by the end of the file: "
        "DIR/GTFS_Restructure_Definitions.csv"}},
      {"a closing quote missing before quoted cells: the line where the value opened is named",
       {r1 + "\"DROP\",,,,", "\"Stp#     1\",\"S1\",\"Elm", "\"Allstops?\",\">>>>\",\"NONE\"", "\"Stp#     1\",\"S1\""},
       {"Error: A quote opened in line 2 of the restructuring file is not closed by the end of the file: "
        "DIR/GTFS_Restructure_Definitions.csv"}},
      // A cell that lost its closing quote, where a later row's quote (with text after it) would close
      // it: the rows would run together, the first stop renamed to a text over two lines and the
      // second stop's row taken into it.
      {"a new stop_id whose closing quote is lost: nothing is applied",
       {r1 + "\"DROP\",,,,", s1 + "\"NEW1,,,,,,", s2 + "\"NEW2\",,,,,,"},
       {"Error: A quote opened in line 2 of the restructuring file is not closed on its line: line 3 of the file "
        "closes it with text after the quote: DIR/GTFS_Restructure_Definitions.csv"}},
      {"a new stop name whose closing quote is lost",
       {s1 + "\"NEW1\",\"New one,,,,,", "\"Stp#     2\",\"S2\",\"Oak\",\" 40.732784, -74.025941\",\">>>>\",,,,,,,"},
       {"Error: A quote opened in line 1 of the restructuring file is not closed on its line: line 2 of the file "
        "closes it with text after the quote: DIR/GTFS_Restructure_Definitions.csv"}},
      // A route or stop row has as many cells as its heading: cells run together or apart by a lost
      // quote would put values in the wrong columns. The row is refused, naming its line.
      {"a stop row with more cells than its heading", {stopHeading, s1 + "\"NEW1\",,,,,,,"},
       {"Line 2 of the restructure definition file has 13 cells where its heading (line 1) has 12: " + s1 +
            "\"NEW1\",,,,,,,",
        ERRORS}},
      {"a route row with fewer cells than its heading", {routeHeading, r1 + "\"DROP\",,,", r2 + "\"KEEP\",,,,"},
       {"Line 2 of the restructure definition file has 10 cells where its heading (line 1) has 11: " + r1 + "\"DROP\",,,",
        ERRORS}},
      // A cell holds a line break only where the definition file wrote a name or an identifier that
      // holds one: any other has lost a quote that a later quote closed before a comma or at a line
      // end, and the rows in between are part of it. Read on, the first stop would take the second
      // stop's row as its new stop_id, a route its next route's row as its short name, and the rows
      // taken in would be renamed no more. The row is refused, naming the lines of the cell.
      {"rows run together by a lost quote that a quote before a comma closes",
       {stopHeading, s1 + "\"NEW1,,,,,,", "Stp#     2,S2,Oak 12\", 40.732784, -74.025941,>>>>,NEW2,,,,,,"},
       {"Error: A quote opened in line 2 of the restructure definition file is not closed on its line: its cell in "
        "column F runs to line 3",
        ERRORS}},
      {"rows run together by a lost quote that a quote at a later row's end closes",
       {stopHeading, s1 + "\"NEW1,,,,,,", "Stp#     2,S2,Oak,>>>>,NEW2,,,,,,\"", s2 + ",,,,,,"},
       {"Error: A quote opened in line 2 of the restructure definition file is not closed on its line: its cell in "
        "column F runs to line 3",
        ERRORS}},
      {"a new stop name whose closing quote a later row's name closes",
       {"Stp#     1,S1,\"Elm St, North\",\" 40.722784, -74.015941\",>>>>,NEW1,\"Main St,,,,,",
        "Stp#     2,S2,Pole 12\",\" 40.732784, -74.025941\",>>>>,,,,,,,", "Stp#     3,S3,Central,x,>>>>,,,,,,,"},
       {"Error: A quote opened in line 1 of the restructure definition file is not closed on its line: its cell in "
        "column G runs to line 2",
        ERRORS}},
      {"a new route short name whose closing quote the next route row closes",
       {routeHeading, r1 + "\"KEEP\",,\"N1,,", "Rte#   2,'R2,X,Express,700,>>>>,KEEP,,\",,", r2 + "\"KEEP\",,,,"},
       {"Error: A quote opened in line 2 of the restructure definition file is not closed on its line: its cell in "
        "column I runs to line 3",
        ERRORS}},
      // A spreadsheet writes a quote only inside a quoted cell: one inside a cell that does not begin
      // with a quote is what is left of a cell whose opening quote was lost. Read on, a stop row cut in
      // two by a name that lost it would rename nothing, and the rest of the row, with the rename typed
      // on it, would pass for a row of no key; a quote inside a name may leave a row of its heading's
      // cells. The row is refused, naming the line and the cell of the quote.
      {"a two-line stop name that lost its opening quote",
       {"Stp#     3,S3,Central", "Station\",\" 40.742784, -74.035941\",>>>>,NEW3,,,,,,"},
       {"Error: A quote in line 2 of the restructure definition file stands inside its cell in column A, which does "
        "not begin with a quote",
        ERRORS}},
      {"a quote inside a name in a row of its heading's cells",
       {stopHeading, "Stp#     2,S2,Oak 12\" Ave,\" 40.732784, -74.025941\",>>>>,NEW2,,,,,,"},
       {"Error: A quote in line 2 of the restructure definition file stands inside its cell in column C, which does "
        "not begin with a quote",
        ERRORS}},
      {"each refusal once, reading on",
       {"\"Rte#   9\"", "\"Stp#     1\",\"S9\"", "\"Allstops?\",\">>>>\",\"NONE\""},
       {"Illegal route number in RTE# key word.  Route number must be between 1 and the number of current routes: RTE#   9",
        "Stop_id in database does not match the existing stop_id in the restructure definition file: \"Stp#     1\",\"S9\"",
        "Column C of the \"Allstops?\" row must be ALL or IN-USE: \"Allstops?\",\">>>>\",\"NONE\"", ERRORS}},
  };
  smallFeed();
  for (const Case& c : cases) {
    std::string text;
    for (auto& r : c.rows) text += r + "\r\n";
    writeFile(text);
    msg.shown.clear();
    msg.answers.assign(c.boxes.size(), MsgAnswer::OK);
    shell.dialogAnswers = {out.path() + "/agency"};
    ASSERT_TRUE(RUNCOMMAND(222));
    std::vector<std::string> expected;
    for (std::string b : c.boxes) {
      if (auto p = b.find("DIR/"); p != std::string::npos) b.replace(p, 4, dir.path() + "/");
      expected.push_back(b);
    }
    EXPECT_EQ(texts(), expected) << c.what;
    for (auto& b : msg.shown) EXPECT_EQ(b.caption, "Error") << c.what;
    EXPECT_EQ(shell.dialogAnswers.size(), 1u) << c.what << ": the folder was asked for";
    shell.dialogAnswers.clear();
    EXPECT_TRUE(std::filesystem::is_empty(out.path())) << c.what;
  }
  EXPECT_EQ(dir.read("report.prn"), "") << "no listing";
}

TEST_F(RestructureTest, RefusalsAfterReadingTheFile) {
  smallFeed();
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // the folder dialog: "" cancels
    std::string box, caption;
  } cases[] = {
      {"no definition file", {},
       "Error: Could not open GTFS restructuring file for reading: DIR/GTFS_Restructure_Definitions.csv Make sure that "
       "the file&directory exists and the file is not open in another program.",
       "Error"},
      {"folder dialog cancelled", {""}, "No output location selected for restructured GTFS", "Information"},
      {"the feed's own folder", {"DIR/agency.txt"},
       "Location for restructured GTFS must be different from current GTFS directory", "Error"},
      {"the feed's own folder, spelt otherwise", {"DIR/./sub/../x.txt"},
       "Location for restructured GTFS must be different from current GTFS directory", "Error"},
      {"the feed's own folder through a link", {"LINK/agency"},
       "Location for restructured GTFS must be different from current GTFS directory", "Error"},
  };
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory_symlink(dir.path(), out.file("link"));
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file("GTFS_Restructure_Definitions.csv"));
    if (std::string(c.what) != "no definition file") writeFile("\"Rte#   2\",\"'R2\",,,,\">>>>\",\"DROP\"\r\n");
    auto fill = [&](std::string s) {
      if (auto p = s.find("DIR/"); p != std::string::npos) s.replace(p, 4, dir.path() + "/");
      if (auto p = s.find("LINK/"); p != std::string::npos) s.replace(p, 5, out.file("link") + "/");
      return s;
    };
    shell.dialogAnswers.clear();
    for (auto& a : c.answers) shell.dialogAnswers.push_back(fill(a));
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    ASSERT_TRUE(RUNCOMMAND(222));
    ASSERT_EQ(msg.shown.size(), 1u) << c.what;
    EXPECT_EQ(msg.shown[0].text, fill(c.box)) << c.what;
    EXPECT_EQ(msg.shown[0].caption, c.caption) << c.what;
    EXPECT_EQ(msg.shown[0].icon, c.caption == "Error" ? MsgIcon::Error : MsgIcon::Warning) << c.what;
    EXPECT_FALSE(fio::EXISTS(dir.file("routes.txt"))) << c.what;
  }
  EXPECT_EQ(dir.read("report.prn"), "") << "no listing";
}

TEST_F(RestructureTest, ValuesTheReaderAccepts) {
  smallFeed();
  ROUTES[3].ROUTE_DELETED = 1;
  struct Case {
    const char* what;
    std::string row;
    bool allStops;
  } cases[] = {
      {"all in lower case", "\"Allstops?\",\">>>>\",\"all\"", true},
      {"In-Use in mixed case", "\"Allstops?\",\">>>>\",\"In-Use\"", false},
      {"ALL followed by blanks", "\"Allstops?\",\">>>>\",\"ALL   \"", true},
      {"route_id without its apostrophe", "\"Rte#   1\",\"R1\"", true},
      {"a blank KEEP/DROP cell", "\"Rte#   1\",\"'R1\",,,,\">>>>\",\"  \"", true},
      {"route type 0", "\"Rte#   1\",\"'R1\",,,,\">>>>\",,,,,0", true},
      {"a stop's own id typed as its new id", "\"Stp#     1\",\"S1\",,,\">>>>\",\"S1\"", true},
      {"KEEP on a deleted route", "\"Rte#   3\",\"'R3\",,,,\">>>>\",\"KEEP\"", true},
      {"a key in lower case", "\"rte#   2\",\"'R2\",,,,\">>>>\",\"DROP\"", true},
      {"stop record numbers are read in full", "\"Stp#00000005\",\"S5\",,,\">>>>\",,\"Harbour\"", true},
  };
  for (const Case& c : cases) {
    RESETRESTRUCTURE();
    msg.shown.clear();
    bool done = false;
    RestructureReading r = READRESTRUCTURE([&](std::string_view& l) {
      if (done) return false;
      l = c.row;
      return done = true;
    });
    EXPECT_TRUE(r.good) << c.what;
    EXPECT_TRUE(r.ended.empty()) << c.what;
    EXPECT_EQ(r.allStops, c.allStops) << c.what;
    EXPECT_TRUE(msg.shown.empty()) << c.what << ": " << (msg.shown.empty() ? "" : msg.shown[0].text);
  }
  EXPECT_EQ(ROUTES[1].ROUTE_NEWTYPE, 3) << "reset before every case";
  EXPECT_EQ(ROUTES[3].ROUTE_KEEP, 0);
  EXPECT_EQ(ROUTES[2].ROUTE_KEEP, 1);
  EXPECT_EQ(STOP[5].STOP_NEWNAME.str(), "Harbour");
}

TEST_F(RestructureTest, AnyBytesGiveAnAnswerNeverACrash) {
  smallFeed();
  std::string rows[] = {
      std::string("\"Rte#   1\"\0\0,\"'R1\",,,,\">>>>\",\"KE\0P\",\"\0\0\"", 40),
      std::string(40000, 'x'),
      "\"Rte#99999999999999\",\"'R1\"",
      "\"Stp#-9223372036854775808\"",
      "\"Rte#   1\",\"'R1\",,,,\">>>>\",,,,,99999999999999999999",
      "\"Rte#   1\",\"'R1\",,,,\">>>>\",,\"" + std::string(500, 'N') + "\"",
      "\"\"\"\",,,\"",
      ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
      "\xEF\xBB\xBF\"Allstops?\",\">>>>\",\"IN-USE\"",
      "\"Stp#\xff\xfe\"",
      "",
  };
  RESETRESTRUCTURE();
  msg.answers.assign(3, MsgAnswer::OK);  // the three rows with numbers out of range
  for (const std::string& row : rows) {
    bool done = false;
    READRESTRUCTURE([&](std::string_view& l) {
      if (done) return false;
      l = row;
      return done = true;
    });
  }
  EXPECT_EQ(ROUTES[1].ROUTE_NEWID.str(), std::string(80, 'N')) << "a new route_id is cut to 80 characters";
  for (auto& b : msg.shown) EXPECT_LE(b.text.size(), 450u);
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "Illegal route number in RTE# key word.  Route number must be between 1 and the number of "
                         "current routes: RTE#99999999999",
                         "Illegal stop number in STP# key word.  Stop number must be between 1 and the number of "
                         "current stops: STP#-9223372036",
                         "New route type is not an integer (must also be between 0 and 7): \"Rte#   1\",\"'R1\",,,,"
                         "\">>>>\",,,,,99999999999999999999"}));
}

TEST_F(RestructureTest, TheReducedFeedIsWrittenIntoTheChosenFolder) {
  smallFeed();
  STOP[2].parent_station = "S5";      // S5 is served by the dropped route only, but is S2's station
  STOP[1].parent_station = "NOSUCH";  // a station the feed does not hold
  const std::vector<std::string> feedFiles = {"routes.txt", "stops.txt"};
  dir.write("routes.txt", "the feed's own routes");
  UNSAVEDEDITS = 1;
  EDITPNRMODE = EDITSTOPMODE = 1;
  writeFile(edited({{"Allstops?", "\"IN-USE\""},
                    {"Rte#   1", "\"KEEP\",\"NEW1\",\"N1\",\"New One\",2"},
                    {"Rte#   2", "\"DROP\",,,,"},
                    {"Stp#     3", "\"STA3\",\"Station Three\",,,,,"}}));
  shell.dialogAnswers = {out.path() + "/agency"};
  msg.answers = {MsgAnswer::Yes};
  ASSERT_TRUE(RUNCOMMAND(222));
  ASSERT_EQ(msg.shown.size(), 1u) << msg.shown.back().text;
  EXPECT_EQ(msg.shown[0].text, "Restructured file to be saved to directory: " + out.path() +
                                   "/. Full details at end of report.prn file in original GTFS directory.  Click Yes to "
                                   "proceed or no to cancel.");
  EXPECT_EQ(RESTRUCTDIR.str(), out.path() + "/");
  EXPECT_EQ(SAVEMODE, 2);
  EXPECT_EQ(UNSAVEDEDITS, 1) << "the feed's own files are still unsaved";
  EXPECT_EQ(EDITSTOPMODE, 0);
  EXPECT_EQ(EDITPNRMODE, 1) << "an armed PNR edit survives";
  EXPECT_EQ(mainwin.cursor, IDCUR_PNR);
  ASSERT_FALSE(bar.statuses.empty());
  EXPECT_EQ(bar.statuses.back(), "Click on a PNR or PNR range to edit");
  EXPECT_EQ(dir.read("routes.txt"), "the feed's own routes");

  EXPECT_EQ(out.read("routes.txt"),
            crlf({"route_id,agency_id,route_short_name,route_long_name,route_type,route_color",
                  "NEW1,MTA,N1,New One,2,FF0000", "R3,MTA,3,Night,1100,"}));
  EXPECT_EQ(out.read("trips.txt"), crlf({"route_id,service_id,trip_id,trip_headsign,direction_id",
                                         "NEW1,WKDY,T1,Downtown,1", "NEW1,\"WKND, holidays\",T2,,0",
                                         "R3,WKDY,\"T,4\",,0"}));
  EXPECT_EQ(out.read("frequencies.txt"),
            crlf({"trip_id,start_time,end_time,headway_secs,exact_times", "T2,06:00:00,09:00:00,125,1"}));
  // S5 is in use only by the dropped route, but as the station of the kept S2 it is kept, with the
  // transfer to it; S1's station, which the feed does not hold, is left blank.
  EXPECT_EQ(out.read("stops.txt"),
            crlf({"stop_id,stop_code,stop_name,stop_lat,stop_lon,location_type,parent_station",
                  "S1,,\"Elm St, North\",40.722784,-74.015941,0,", "S2,,\"Oak \"\"Big\"\" Ave\",40.732784,-74.025941,0,S5",
                  "STA3,C3,\"Station Three\",40.742784,-74.035941,1,", "S4,,\"Pine\",40.752784,-74.045941,0,STA3",
                  "S5,,\"Harbor\",40.762784,-74.055941,0,"}));
  EXPECT_EQ(out.read("transfers.txt"),
            crlf({"from_stop_id,to_stop_id,transfer_type,min_transfer_time", "S1,S2,2,120", "S2,S5,0,0"}));
  std::string times = out.read("stop_times.txt");
  EXPECT_NE(times.find("T1,,,STA3,3,0\r\n"), std::string::npos) << times;
  EXPECT_EQ(times.find("T3"), std::string::npos);
  EXPECT_EQ(times.find("S5"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out.file("shapes.txt"))) << "the feed has none";
  EXPECT_FALSE(std::filesystem::exists(out.file("feed_info.txt")));

  std::string blank25(25, ' ');
  auto a = [](const std::string& s) { return s + std::string(25 - s.size(), ' '); };
  EXPECT_EQ(dir.read("report.prn"),
            crlf({std::string(68, '='), "Restructure Parameters", "Output directory:" + out.path() + "/",
                  "Stops to be included: In-use stops for routes currently being saved",
                  "--------routes with coded changes---------------------",
                  "Modify:      1" + a("R1") + a("1") + a("Main St, Downtown") + "  3>>>1" + a("NEW1") + a("N1") +
                      a("New One") + "  2",
                  "--------routes to be dropped---------------------",
                  "Drop:        2" + a("R2") + a("X") + a("Express \"X\"") + "700",
                  "--------stops with coded changes---------------------",
                  "Modify:      3" + a("S3") + a("Central") + ">>>" + a("STA3") + a("Station Three"),
                  "-----------stops to be dropped-----------------------",
                  "-----------parent stations not kept: parent_station left blank------",
                  "Unlink:      1" + a("S1") + a("Elm St, North") + ">>>" + a("NOSUCH"), std::string(68, '=')}));
  EXPECT_EQ(ROUTES[1].route_id.str(), "R1") << "the working feed keeps its own ids";
}

// IN-USE keeps only the stops of the stop times written: a stop that only a deleted trip of a
// kept route uses is left out, with its stop times.
TEST_F(RestructureTest, InUseLeavesOutTheStopsOfDeletedTrips) {
  smallFeed();
  TRIPS[2].TRIP_DELETED = 1;  // T2, of the kept route 1, is the only trip at S4
  writeFile(edited({{"Allstops?", "\"IN-USE\""}, {"Rte#   2", "\"DROP\",,,,"}}));
  shell.dialogAnswers = {out.path() + "/agency"};
  msg.answers = {MsgAnswer::Yes};
  ASSERT_TRUE(RUNCOMMAND(222));
  ASSERT_EQ(msg.shown.size(), 1u) << msg.shown.back().text;
  EXPECT_EQ(out.read("stops.txt"),
            crlf({"stop_id,stop_code,stop_name,stop_lat,stop_lon,location_type,parent_station",
                  "S1,,\"Elm St, North\",40.722784,-74.015941,0,", "S2,,\"Oak \"\"Big\"\" Ave\",40.732784,-74.025941,0,",
                  "S3,C3,\"Central\",40.742784,-74.035941,1,"}));
  const std::string times = out.read("stop_times.txt");
  EXPECT_EQ(times.find("T2,"), std::string::npos) << times;
  EXPECT_EQ(times.find("S4"), std::string::npos) << times;
}

// A stop name that holds a line break stays in its row: the definition file quotes it, and the
// reader takes the row whole, so that a rename typed on that row (saved as a spreadsheet writes
// it, each cell quoted only where it needs it) renames that stop and no other. A name the user types
// holds no line break: one that does is refused as a lost quote is.
TEST_F(RestructureTest, ARowWhoseNameHoldsALineBreakIsReadWhole) {
  smallFeed();
  STOP[3].stop_id = "70171";
  STOP[3].stop_name = "Palo Alto\r\nCaltrain";
  ASSERT_TRUE(RUNCOMMAND(221));
  EXPECT_NE(file().find("\r\n\"Stp#     3\",\"70171\",\"Palo Alto\r\nCaltrain\",\" 40.742784, -74.035941\",\">>>>\",,,,,,,\r\n"),
            std::string::npos)
      << file();
  auto sheet = [](const std::string& newName) {
    return crlf({"Allstops?,>>>>,ALL", "Stp#     2,S2,\"Oak \"\"Big\"\" Ave\",\" 40.732784, -74.025941\",>>>>,,,,,,,",
                 "Stp#     3,70171,\"Palo Alto\r\nCaltrain\",\" 40.742784, -74.035941\",>>>>,PAC," + newName + ",,,,,",
                 "Stp#     4,S4,Pine,\" 40.752784, -74.045941\",>>>>,,,,,,,"});
  };
  writeFile(sheet("Palo Alto Station"));
  shell.dialogAnswers = {""};  // no folder: the reading is all
  msg.answers = {MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(222));
  EXPECT_EQ(texts(), std::vector<std::string>{"No output location selected for restructured GTFS"});
  EXPECT_EQ(STOP[3].STOP_NEWID.str(), "PAC");
  EXPECT_EQ(STOP[3].STOP_NEWNAME.str(), "Palo Alto Station");
  for (RECNO k : {2, 4}) {
    EXPECT_EQ(STOP[k].STOP_NEWID.str(), STOP[k].stop_id.str()) << k;
    EXPECT_EQ(STOP[k].STOP_NEWNAME.str(), STOP[k].stop_name.str()) << k;
  }
  writeFile(sheet("\"Palo Alto\nStation\""));
  msg.shown.clear();
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(222));
  EXPECT_EQ(texts(), (std::vector<std::string>{"Error: A quote opened in line 4 of the restructure definition file is "
                                               "not closed on its line: its cell in column G runs to line 5",
                                               "Errors found in restructure file... updates will not be processed"}));
}

// Identifiers and names of the feed that hold a quote, a comma and a line break written CR LF, read
// back from the definition file as Define wrote it and as a spreadsheet saves it (the line break
// inside a cell as LF): each is the feed's value apart from its line ends, and the renames typed on
// their rows go to those stops and routes.
TEST_F(RestructureTest, ValuesOverLineBreaksReadBackAsASpreadsheetSavesThem) {
  smallFeed();
  STOP[3].stop_id = "70\r\n171";
  STOP[3].stop_name = "Palo \"Alto\",\r\nCaltrain";
  ROUTES[1].route_id = "R\r\n1";
  ROUTES[1].route_long_name = "Main St, \"Downtown\"\r\nLoop";
  ASSERT_TRUE(RUNCOMMAND(221));
  const std::string written = file();
  ASSERT_NE(written.find(",\"Palo \"\"Alto\"\",\r\nCaltrain\","), std::string::npos) << written;
  // The cells after the ">>>>" of the row keyed `key` replaced by `cells`.
  auto typed = [](std::string& text, const std::string& key, const std::string& cells) {
    const std::size_t at = text.find(">>>>", text.find(key));
    const std::size_t from = text.find(',', at), to = text.find("\r\n", at);
    ASSERT_NE(to, std::string::npos) << key;
    text.replace(from, to - from, cells);
  };
  for (const std::string& form : {written, vmtest::ASASPREADSHEETSAVES(written)}) {
    SCOPED_TRACE(form == written ? "as written" : "as a spreadsheet saves it");
    std::string text = form;
    typed(text, "Stp#     3", ",PAC,Palo Alto Station,,,,,");
    typed(text, "Rte#   1", ",KEEP,,,Loop Line,");
    if (HasFatalFailure()) return;
    writeFile(text);
    RESETRESTRUCTURE();
    msg.shown.clear();
    msg.answers = {MsgAnswer::OK};
    shell.dialogAnswers = {""};  // no folder: the reading is all
    ASSERT_TRUE(RUNCOMMAND(222));
    EXPECT_EQ(texts(), std::vector<std::string>{"No output location selected for restructured GTFS"});
    EXPECT_EQ(STOP[3].STOP_NEWID.str(), "PAC");
    EXPECT_EQ(STOP[3].STOP_NEWNAME.str(), "Palo Alto Station");
    EXPECT_EQ(ROUTES[1].ROUTE_NEWLONGNAME.str(), "Loop Line");
    EXPECT_EQ(ROUTES[1].ROUTE_NEWID.str(), "R\r\n1");
    for (RECNO k : {2, 4}) EXPECT_EQ(STOP[k].STOP_NEWNAME.str(), STOP[k].stop_name.str()) << k;
  }
}

// shapes.txt is copied record by record, the rows of the shapes in use as they stand. A value over a
// line break is refused (GTFS values hold none, and a lost quote that a later quote closes at a
// comma or a line end reads as one, with rows of a shape in use inside it), as a quote never closed
// or one closed with text after it on a later line is: copied line by line, such rows would lose
// their bounds. The save is refused, naming the line, and writes nothing.
TEST_F(RestructureTest, ShapesAreCopiedRecordByRecord) {
  smallFeed();
  TRIPS[1].shape_id = "SH1";
  const std::string head = "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,shape_note";
  const std::string one = "SH1,40.71,-74.00,1,", two = "SH1,40.72,-74.01,2,\"first, \"\"second\"\"\"",
                    other = "SH9,40.73,-74.02,1,\"unused\r\nSH1,40.99,-74.99,9,inside a value\"",
                    three = "SH1,40.73,-74.02,3,plain", four = "SH1,40.75,-74.04,5,\"my, note\"";
  struct Case {
    const char* what;
    std::string in, written;
    std::string lost = {};  // the reader's finding that refuses the save
  } cases[] = {
      {"the rows of the shape in use", crlf({head, one, two, "SH9,40.73,-74.02,1,unused", three}), crlf({head, one, two, three})},
      {"a value over a line break, in a shape not in use", crlf({head, one, two, other, three}), "",
       "A quote opened in line 4 of the shapes file is not closed on its line: its value runs to line 5"},
      {"a quote never closed", crlf({head, one, two, "SH1,40.74,-74.03,4,\"open", "SH9,1,1,1,", "SH1,40.75,-74.04,5,"}), "",
       "A quote opened in line 4 of the shapes file is not closed by the end of the file"},
      {"a header over two lines", crlf({head + ",\"my\r\nnote\"", one, two, three}), "",
       "A quote opened in line 1 of the shapes file is not closed on its line: its value runs to line 2"},
      {"a header whose quote is never closed", crlf({head + ",\"my", one, "SH9,1,1,1,", three}), "",
       "A quote opened in line 1 of the shapes file is not closed by the end of the file"},
      // A value whose closing quote is lost, where a later row's quote would close it with text after
      // it, in a row as in the header.
      {"a quote lost, closed by a later row", crlf({head, one, "SH1,40.74,-74.03,4,\"lost", "SH9,1,1,1,", four, three}), "",
       "A quote opened in line 3 of the shapes file is not closed on its line: line 5 of the file closes it with text "
       "after the quote"},
      {"a header quote lost, closed by a later row", crlf({head + ",\"my", one, "SH9,1,1,1,", four, three}), "",
       "A quote opened in line 1 of the shapes file is not closed on its line: line 4 of the file closes it with text "
       "after the quote"},
      // ...or closed by a later quote at a line end or before a comma: the bytes are well-formed, but
      // the rows in between are one value.
      {"a shape point's quote lost, closed at a later line's end",
       crlf({head, one, "SH1,\"Two", "Lines,-122.0,1,v0", "SH1,40.75,-74.04,5,Pole 12\"", three}), "",
       "A quote opened in line 3 of the shapes file is not closed on its line: its value runs to line 5"},
      {"...by a quote that opens a value at a later line's end",
       crlf({head, one, "SH1,\"Two", "Lines,-122.0,1,v0", "SH1,40.75,-74.04,5,\"", "later\"", three}), "",
       "A quote opened in line 3 of the shapes file is not closed on its line: its value runs to line 5"},
      {"...before a comma", crlf({head, one, "SH1,40.74,\"-74.03,4,", "SH1\",40.75,-74.04,5,", three}), "",
       "A quote opened in line 3 of the shapes file is not closed on its line: its value runs to line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator(out.path())) std::filesystem::remove_all(e.path());
    dir.write("shapes.txt", c.in);
    writeFile(edited({}));
    shell.dialogAnswers = {out.path() + "/agency"};
    msg.shown.clear();
    msg.answers = {MsgAnswer::Yes};
    if (!c.lost.empty()) msg.answers.push_back(MsgAnswer::OK);
    ASSERT_TRUE(RUNCOMMAND(222));
    if (!c.lost.empty()) {
      ASSERT_EQ(texts().size(), 2u) << texts().back();
      // A value over a line break may be well-formed: the box says what is wrong with it.
      const bool lineBreak = c.lost.find("runs to line") != std::string::npos;
      EXPECT_EQ(texts()[1], "Error: " + c.lost + ": " + dir.file("shapes.txt") + " Restructured GTFS file **NOT** saved. " +
                                (lineBreak ? "A GTFS value holds no line break: correct the file and save again."
                                           : "Correct the quote in the file and save again."));
      EXPECT_TRUE(std::filesystem::is_empty(out.path()));
      continue;
    }
    ASSERT_EQ(texts().size(), 1u) << texts().back();
    EXPECT_EQ(out.read("shapes.txt"), c.written);
  }
}

TEST_F(RestructureTest, InUseStopsComeFromLiveStopTimesOfKeptRoutes) {
  smallFeed();
  // Stop times: T1 S1 S2 S3 (route 1), T2 S2 S4 (route 1), T3 S5 S1 (route 2), T,4 S3 (route 3).
  STOPTM[2].STOPTM_DELETED = 1;   // S2 of T1 deleted; S2 still used by T2
  ROUTES[3].ROUTE_DELETED = 1;    // route 3 deleted: its S3 is not used by it
  STOPTM[3].STOPTM_DELETED = 1;   // and T1's S3 is deleted: S3 in use only as S4's station
  ROUTES[2].ROUTE_KEEP = 0;
  ROUTES[1].ROUTE_KEEP = 1;
  ROUTES[3].ROUTE_KEEP = 1;
  SELECTRESTRUCTURESTOPS(false);
  std::vector<int> kept;
  for (RECNO k = 1; k <= NSTOP; ++k) kept.push_back(STOP[k].STOP_KEEP);
  EXPECT_EQ(kept, (std::vector<int>{1, 1, 1, 1, 0}));
  // A deleted trip of a kept route is not written: S2 and S4, used only by it, are not in use, nor
  // S3 as S4's station.
  TRIPS[2].TRIP_DELETED = 1;
  SELECTRESTRUCTURESTOPS(false);
  kept.clear();
  for (RECNO k = 1; k <= NSTOP; ++k) kept.push_back(STOP[k].STOP_KEEP);
  EXPECT_EQ(kept, (std::vector<int>{1, 0, 0, 0, 0}));
  TRIPS[2].TRIP_DELETED = 0;
  STOP[4].parent_station = "";  // without S4's link S3 is not in use
  SELECTRESTRUCTURESTOPS(false);
  EXPECT_EQ(STOP[3].STOP_KEEP, 0);
  // A station's own station is in use too (a boarding area's platform's station); a loop of
  // parent links ends.
  STOP[4].parent_station = "S2";
  STOP[2].parent_station = "S5";
  STOP[5].parent_station = "S4";
  STOPTM[2].STOPTM_DELETED = 0;
  SELECTRESTRUCTURESTOPS(false);
  kept.clear();
  for (RECNO k = 1; k <= NSTOP; ++k) kept.push_back(STOP[k].STOP_KEEP);
  EXPECT_EQ(kept, (std::vector<int>{1, 1, 0, 1, 1}));
  SELECTRESTRUCTURESTOPS(true);
  for (RECNO k = 1; k <= NSTOP; ++k) EXPECT_EQ(STOP[k].STOP_KEEP, 1);
}

TEST_F(RestructureTest, NoToTheSaveQuestionLeavesTheListingAndNoFiles) {
  smallFeed();
  writeFile("");  // no rows: every live route and every stop, unchanged
  shell.dialogAnswers = {out.path() + "/x"};
  msg.answers = {MsgAnswer::No, MsgAnswer::OK};
  ASSERT_TRUE(RUNCOMMAND(222));
  ASSERT_EQ(msg.shown.size(), 2u);
  EXPECT_EQ(msg.shown[1].text, "Restructured GTFS save stopped by user. Save of restructured file not done");
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  std::string report = dir.read("report.prn");
  EXPECT_NE(report.find("Stops to be included: All\r\n--------routes with coded changes---------------------\r\n"
                        "--------routes to be dropped---------------------\r\n"
                        "--------stops with coded changes---------------------\r\n"
                        "-----------stops to be dropped-----------------------\r\n" +
                        std::string(68, '=') + "\r\n"),
            std::string::npos)
      << report;
}

TEST(SameFolder, TheSamePlaceOnDiskHoweverItIsSpelt) {
  vmtest::TempDir a, b;
  std::filesystem::create_directory(a.file("sub"));
  std::filesystem::create_directory_symlink(a.path(), b.file("link"));
  struct Case {
    std::string x, y;
    bool same;
  } cases[] = {
      {a.path(), a.path() + "/", true},
      {a.path() + "/", a.path() + "/sub/../", true},
      {a.path() + "/./", a.path(), true},
      {b.file("link") + "/", a.path() + "/", true},
      {a.path() + "/", a.path() + "/sub/", false},
      {a.path() + "/", b.path() + "/", false},
      {a.path() + "/", a.path() + "/missing/", false},
      {a.path() + "/missing/", a.path() + "/missing", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SAMEFOLDER(c.x, c.y), c.same) << c.x << " | " << c.y;
}


// ---- a restructure of the sample feed: every reference of the output resolves

// The cells of a CSV line (quoted cells unquoted, inner quotes undoubled).
std::vector<std::string> csvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') cells.back() += c, ++i;
    else if (c == '"' && (quoted || cells.back().empty())) quoted = !quoted;
    else if (c == ',' && !quoted) cells.emplace_back();
    else if (c != '\r') cells.back() += c;
  }
  return cells;
}

// A table file read by its header: one map of column name to cell per row; empty when absent.
using Rows = std::vector<std::map<std::string, std::string>>;
Rows table(const vmtest::TempDir& d, const std::string& name) {
  Rows rows;
  if (!std::filesystem::exists(d.file(name))) return rows;
  std::istringstream in(d.read(name));
  std::string line;
  std::vector<std::string> head;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> cells = csvCells(line);
    if (head.empty()) {
      head = cells;
      continue;
    }
    auto& row = rows.emplace_back();
    for (std::size_t c = 0; c < head.size(); ++c) row[head[c]] = c < cells.size() ? cells[c] : "";
  }
  return rows;
}
std::set<std::string> column(const Rows& rows, const std::string& name) {
  std::set<std::string> s;
  for (auto& r : rows)
    if (auto it = r.find(name); it != r.end() && !it->second.empty()) s.insert(it->second);
  return s;
}

class SampleRestructureTest : public RestructureTest {
 protected:
  // The sample feed with shapes for routes 1, 2 and X (and one that no trip uses), feed
  // information, fare tables and a transfer between the two stations, which no trip serves.
  void sampleFeed() {
    std::filesystem::copy(VELOMARK_SAMPLES, dir.path(), std::filesystem::copy_options::recursive);
    std::istringstream trips(dir.read("trips.txt"));
    std::string line, withShapes;
    for (bool head = true; std::getline(trips, line); head = false) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string route = line.substr(0, line.find(','));
      withShapes += line + (head ? ",shape_id" : route == "R10" ? "," : ",SH_" + route) + "\r\n";
    }
    dir.write("trips.txt", withShapes);
    dir.write("shapes.txt", crlf({"shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence",
                                  "SH_R1,45.473021,-122.598462,1", "SH_R1,45.477517,-122.599744,2",
                                  "SH_UNUSED,45.5,-122.6,1", "SH_R2,45.499550,-122.548720,1",
                                  "SH_R2,45.499011,-122.547694,2", "SH_RX,45.488309,-122.519875,1",
                                  "SH_R1,45.482014,-122.599744,3", "SH_RX,45.499281,-122.548079,2"}));
    dir.write("feed_info.txt", "feed_publisher_name,feed_publisher_url,feed_lang\nBrindlemoor Transit,"
                               "https://transit.brindlemoor.example/,en\n");
    dir.write("fare_attributes.txt", "fare_id,price,currency_type,payment_method,transfers\nBASE,2.50,USD,0,\n");
    dir.write("fare_rules.txt", "fare_id,route_id\nBASE,R1\n");
    dir.write("transfers.txt", dir.read("transfers.txt") + "HARB,EBK,2,600\n");
    // Levels: the stations on the street, their bays and platforms one level down, the other
    // stops without one; pathways and translations, which the restructured feed does not hold.
    std::istringstream stops(dir.read("stops.txt"));
    std::string withLevels;
    for (bool head = true; std::getline(stops, line); head = false) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::vector<std::string> cells = csvCells(line);
      withLevels += line + (head ? ",level_id" : !cells.at(8).empty() ? ",L1" : cells.at(7) == "1" ? ",L0" : ",") + "\r\n";
    }
    dir.write("stops.txt", withLevels);
    dir.write("levels.txt", crlf({"level_id,level_index,level_name", "L0,0,Street", "L1,-1,\"Bays, platforms\"",
                                  "L9,-9,Unused"}));
    dir.write("pathways.txt", crlf({"pathway_id,from_stop_id,to_stop_id,pathway_mode,is_bidirectional",
                                    "P1,HARB,HARB1,1,1"}));
    dir.write("translations.txt", crlf({"table_name,field_name,language,translation,record_id",
                                        "stops,stop_name,es,Estacion del Puerto,HARB"}));
    GTFSFILENAME = dir.path();
    READGTFS();
    ASSERT_EQ(NERRMESS, 0);
    msg.shown.clear();
  }
};

TEST_F(SampleRestructureTest, EveryReferenceOfTheRestructuredFeedResolves) {
  struct Case {
    const char* name;
    bool allStops;
    std::vector<std::string> dropped;
  } cases[] = {
      {"every route, stops in use", false, {}},
      {"half of the routes, stops in use", false, {"R10", "RX"}},
      {"half of the routes, all stops", true, {"R1", "R10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RESETALL();
    std::filesystem::remove_all(dir.path());
    std::filesystem::remove_all(out.path());
    std::filesystem::create_directory(dir.path());
    std::filesystem::create_directory(out.path());
    msg.shown.clear();
    ASSERT_NO_FATAL_FAILURE(sampleFeed());
    std::vector<std::pair<std::string, std::string>> entries = {{"Allstops?", c.allStops ? "\"ALL\"" : "\"IN-USE\""}};
    for (RECNO k = 1; k <= NROUTES; ++k)
      for (auto& d : c.dropped)
        if (ROUTES[k].route_id.str() == d) entries.push_back({"Rte#" + fmt::I(k, 4), "\"DROP\",,,,"});
    ASSERT_TRUE(RUNCOMMAND(221));
    std::string text;
    for (std::string& l : splitLines(file())) {
      for (auto& [key, cells] : entries)
        if (l.rfind("\"" + key + "\",", 0) == 0) l = l.substr(0, l.find("\">>>>\",") + 7) + cells;
      text += l + "\r\n";
    }
    writeFile(text);
    shell.dialogAnswers = {out.path() + "/agency"};
    msg.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(RUNCOMMAND(222));
    ASSERT_EQ(texts().size(), 1u) << texts().back();
    ASSERT_EQ(FEEDJUSTSAVED, 1);

    Rows inStops = table(dir, "stops.txt"), inTransfers = table(dir, "transfers.txt"), inShapes = table(dir, "shapes.txt");
    Rows routes = table(out, "routes.txt"), trips = table(out, "trips.txt"), times = table(out, "stop_times.txt");
    Rows stops = table(out, "stops.txt"), transfers = table(out, "transfers.txt"), freqs = table(out, "frequencies.txt");
    Rows shapes = table(out, "shapes.txt");
    std::set<std::string> stopIds = column(stops, "stop_id"), tripIds = column(trips, "trip_id");
    std::set<std::string> services = column(table(out, "calendar.txt"), "service_id");
    services.merge(column(table(out, "calendar_dates.txt"), "service_id"));
    EXPECT_EQ(routes.size(), 4 - c.dropped.size());
    EXPECT_FALSE(trips.empty());
    auto within = [](const std::set<std::string>& refs, const std::set<std::string>& ids, const char* what) {
      for (auto& r : refs) EXPECT_EQ(ids.count(r), 1u) << what << " " << r;
    };
    within(column(trips, "route_id"), column(routes, "route_id"), "trip's route");
    within(column(trips, "service_id"), services, "trip's service");
    within(column(trips, "shape_id"), column(shapes, "shape_id"), "trip's shape");
    within(column(times, "trip_id"), tripIds, "stop time's trip");
    within(column(times, "stop_id"), stopIds, "stop time's stop");
    within(column(stops, "parent_station"), stopIds, "parent station");
    within(column(transfers, "from_stop_id"), stopIds, "transfer's from stop");
    within(column(transfers, "to_stop_id"), stopIds, "transfer's to stop");
    within(column(freqs, "trip_id"), tripIds, "frequency's trip");
    within(column(routes, "agency_id"), column(table(out, "agency.txt"), "agency_id"), "route's agency");
    within(column(stops, "level_id"), column(table(out, "levels.txt"), "level_id"), "stop's level");
    EXPECT_FALSE(column(stops, "level_id").empty());

    // Nothing between what is kept is lost: parent links, transfers, and whole shapes.
    std::map<std::string, std::string> parent;
    for (auto& s : inStops) parent[s.at("stop_id")] = s.at("parent_station");
    for (auto& s : stops) EXPECT_EQ(s.at("parent_station"), parent[s.at("stop_id")]) << s.at("stop_id");
    std::size_t between = 0;
    for (auto& t : inTransfers) between += stopIds.count(t.at("from_stop_id")) && stopIds.count(t.at("to_stop_id"));
    EXPECT_EQ(transfers.size(), between);
    Rows usedShapes;
    std::set<std::string> used = column(trips, "shape_id");
    for (auto& s : inShapes)
      if (used.count(s.at("shape_id"))) usedShapes.push_back(s);
    EXPECT_EQ(shapes, usedShapes);
    EXPECT_FALSE(used.empty());

    EXPECT_EQ(out.read("feed_info.txt"), dir.read("feed_info.txt"));
    EXPECT_FALSE(std::filesystem::exists(out.file("fare_attributes.txt")));
    EXPECT_FALSE(std::filesystem::exists(out.file("fare_rules.txt")));
    EXPECT_NE(dir.read("report.prn").find("\r\nFare tables not included: fare_attributes.txt fare_rules.txt\r\n"),
              std::string::npos);
    // Levels name nothing: they are taken whole. The tables the restructured feed does not hold
    // are named in the listing.
    EXPECT_EQ(out.read("levels.txt"), dir.read("levels.txt"));
    for (const char* gone : {"pathways.txt", "translations.txt"}) EXPECT_FALSE(std::filesystem::exists(out.file(gone)));
    EXPECT_NE(dir.read("report.prn").find("\r\nOther tables not included: pathways.txt translations.txt\r\n"),
              std::string::npos);
  }
}

}  // namespace
