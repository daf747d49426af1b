// Benchmark: Pop Out of the largest trip group (most stop times) of the large generated feed, then
// Pop In of the untouched file, the rebuilds and working-copy writes after it included.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"
#include "feedgen.h"
#include "core/units.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "load/loader.h"
#include "port/ports.h"
#include "save/savegtfs.h"
#include "ui/controlbar/controlbar.h"
#include "ui/controlbar/popin.h"
#include "ui/controlbar/popout.h"

using namespace vm;
using vmbench::now;

namespace {
// The shell of the run: no program is opened for the file.
struct BenchShell : ShellPort {
  void showInEditor(const std::string&) override {}
  void openAssociated(const std::string&) override {}
  bool openFileDialog(const std::string&, const std::string&, const std::string&, std::string&) override { return false; }
  LocalTime now() override { return {2026, 12, 12, 12, 0, 0}; }
};
}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / ("velomark-popoutbench-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  RESETALL();
  BenchShell shell;
  PORTS().shell = &shell;
  vmbench::FeedGen gen;
  gen.fillTables();
  INDEXROUTE();
  INDEXTRIP();
  INDEXSTOP();
  INDEXSERVICE();
  FIXSTOPTMSEQ();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  GTFSFILENAME = dir + "/";
  GTFSDIR = dir + "/";
  REPORTFILENAME = dir + "/report.prn";
  OPENUNIT(UNIT_REPORT, REPORTFILENAME.view(), "wb");

  // The trip group with the most stop times.
  std::vector<std::int64_t> size(static_cast<std::size_t>(NTRIPS) + 1, 0), trips(size);
  for (RECNO m = 1; m <= NSTOPTM; ++m) {
    RECNO t = STOPTM[m].STOPTM_TRIPNO;
    if (t >= 1 && t <= NTRIPS && TRIPS[t].TRIP_GROUP >= 1) ++size[static_cast<std::size_t>(TRIPS[t].TRIP_GROUP)];
  }
  for (RECNO t = 1; t <= NTRIPS; ++t)
    if (TRIPS[t].TRIP_GROUP >= 1) ++trips[static_cast<std::size_t>(TRIPS[t].TRIP_GROUP)];
  std::size_t group = 1;
  for (std::size_t g = 1; g < size.size(); ++g)
    if (size[g] > size[group]) group = g;
  const RECNO route = TRIPS[TRIPGROUPTRIPNO[static_cast<std::int64_t>(group)]].TRIP_ROUTENO;

  LOADROUTEOPTIONS();
  for (ROUTESELPOS = 1; ROUTESELPOS <= NROUTESEL && ROUTESELLISTNO[ROUTESELPOS] != route; ++ROUTESELPOS) {}
  SELROUTENO = route;
  LOADTGRPOPTIONS();
  for (TGRPSELPOS = 1; TGRPSELPOS <= NTGRPSEL && TGRPSELLISTNO[TGRPSELPOS] != static_cast<std::int32_t>(group);
       ++TGRPSELPOS) {}
  std::printf("feed: %lld trips, %lld stop times, %lld frequencies; largest trip group %zu of route %lld: %lld trips, "
              "%lld stop times\n",
              static_cast<long long>(NTRIPS), static_cast<long long>(NSTOPTM), static_cast<long long>(NFREQ), group,
              static_cast<long long>(route), static_cast<long long>(trips[group]), static_cast<long long>(size[group]));

  double t = now();
  POPOUT();
  double out = now() - t;
  const std::string file = dir + "/popout.csv";
  const bool written = fs::exists(file);
  std::printf("Pop Out: %.3f s, popout.csv %.0f KiB\n", out,
              written ? static_cast<double>(fs::file_size(file)) / 1024.0 : -1.0);

  const RECNO before = NSTOPTM;
  UNSAVEDEDITS = 0;
  t = now();
  POPIN();
  double in = now() - t;
  const bool applied = UNSAVEDEDITS == 1;
  std::printf("Pop In of the untouched file (review, apply, rebuilds, working copy): %.3f s, %s; stop times %lld -> %lld\n",
              in, applied ? "applied" : "NOT APPLIED", static_cast<long long>(before), static_cast<long long>(NSTOPTM));
  CLOSEALLUNITS();
  fs::remove_all(dir);
  return written && applied ? 0 : 1;
}
