// A feed folder written by the test, loaded with READGTFS through the scripted ports.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "load/loader.h"
#include "feed/tables.h"
#include "support/scripted_ports.h"

namespace vmtest {

// A small feed with what real feeds have: a byte-order mark, CRLF and LF line ends, quoted
// commas and doubled quotes, columns in any order, unknown extra columns, optional columns
// missing, no calendar.txt, space-padded numbers, an extended route type, times past 24:00 and
// one-digit hours, blank times on an untimed stop.
std::map<std::string, std::string> QuirkyFeed();

class LoaderTest : public CoreTest {
 protected:
  TempDir dir;
  std::map<std::string, std::string> files = QuirkyFeed();
  int endCode = -1;  // the run's end code, -1 while the load returned

  // Writes the files (an erased name is absent, "" is a zero-byte file) and loads the folder;
  // true when READGTFS returned, false when it ended the run.
  bool load();
  std::vector<std::string> errors() const;  // the error list, trailing blanks cut
  bool hasError(const std::string& text) const;
  std::string report() const { return dir.read("report.prn"); }
  std::vector<std::string> reportLines() const;
  // Starts the test again on a new empty folder with the quirky feed's files, for one case of a
  // table of loads.
  void restart() {
    TearDown();
    msg = ScriptedMessageBox{};
    SetUp();
    TempDir fresh;
    std::swap(dir.dir, fresh.dir);
    files = QuirkyFeed();
  }
};

}  // namespace vmtest
