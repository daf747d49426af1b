// Fuzz target: Pop In reading popout.csv back into the loaded sample feed. The input is the file;
// Pop In reviews it and, when it finds no error, applies it. A run that changed the feed reloads
// it, so that every input starts from the feed as loaded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/memfiles.h"
#include "core/units.h"
#include "feed/tables.h"
#include "fuzz_support.h"
#include "index/sellists.h"
#include "load/loader.h"
#include "save/savegtfs.h"
#include "ui/controlbar/controlbar.h"
#include "ui/controlbar/popin.h"
#include "ui/controlbar/popout.h"

namespace {
const std::string POPFILE = vmfuzz::FOLDER + "popout.csv";
std::map<std::string, std::string> sample;

void load() {
  vmfuzz::Begin(sample);
  vm::GTFSFILENAME = vmfuzz::FOLDER;
  vmfuzz::Run([] { vm::READGTFS(); });
  vm::LOADROUTEOPTIONS();
  vm::UNSAVEDEDITS = 0;
}

// Selects trip group `g` (1-based) of route list entry `r` and pops it out; the file, or nothing.
std::string popOut(std::int32_t r, std::int32_t g) {
  vm::ROUTESELPOS = r;
  vm::SELROUTENO = vm::ROUTESELLISTNO[r];
  vm::LOADTGRPOPTIONS();
  if (g > vm::NTGRPSEL) return {};
  vm::TGRPSELPOS = g;
  vm::mem::ERASE(POPFILE);
  vmfuzz::Run([] { vm::POPOUT(); });
  const std::string* out = vm::mem::GET(POPFILE);
  return out ? *out : std::string();
}

// The cell after the `n`-th comma of the line that starts with `start` replaced by `cell`.
void setCell(std::string& file, const std::string& start, int n, const std::string& cell) {
  std::size_t a = file.find("\n" + start);
  if (a == std::string::npos) return;
  for (int k = 0; k < n; ++k) {
    a = file.find(',', a + 1);
    if (a == std::string::npos) return;
  }
  ++a;
  std::size_t b = file.find_first_of(",\r\n", a);
  file.replace(a, (b == std::string::npos ? file.size() : b) - a, cell);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sample = vmfuzz::SampleFeed();
  load();
  // Seeds: every trip group of every route popped out, and the first one edited as a spreadsheet
  // user does (a trip deleted, one added, a time changed).
  std::map<std::string, std::string> seeds;
  for (std::int32_t r = 1; r <= vm::NROUTESEL; ++r)
    for (std::int32_t g = 1; g <= 9; ++g) {
      std::string file = popOut(r, g);
      if (file.empty()) break;
      seeds["sample-route" + std::to_string(r) + "-group" + std::to_string(g) + ".csv"] = file;
    }
  if (seeds.empty()) {
    std::fprintf(stderr, "Pop Out wrote no file for the sample feed\n");
    std::abort();
  }
  std::string edited = seeds.begin()->second;
  setCell(edited, "\"Action-->\"", 2, "\"DELETE\"");
  setCell(edited, "\"Trip_ID-->\"", 6, "\"ADDED-TRIP\"");
  setCell(edited, "\"Action-->\"", 6, "\"ADD\"");
  setCell(edited, "\"Stop>MN_SHORE\"", 4, "16:44:00   ");
  vmfuzz::WriteSeeds({{"sample-edited.csv", edited}});
  vmfuzz::WriteSeeds(seeds);
  load();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The report of the previous input is dropped so that memory stays flat.
  vm::CLOSEUNIT(vm::UNIT_REPORT);
  vm::OPENUNIT(vm::UNIT_REPORT, vm::REPORTFILENAME.view(), "wb");
  vm::mem::PUT(POPFILE, std::string(reinterpret_cast<const char*>(data), size));
  vmfuzz::Run([] { vm::POPIN(); });
  if (vm::UNSAVEDEDITS != 0) load();
  return 0;
}
