// Benchmark: the operating-statistics report and a restructure that keeps every other route (only
// the stops in use), on the large generated feed filled straight into the tables.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "benchutil.h"
#include "feedgen.h"
#include "core/units.h"
#include "feed/tables.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "port/ports.h"
#include "save/savegtfs.h"
#include "ui/controlbar/opstats.h"
#include "ui/controlbar/restructure.h"

using namespace vm;
using vmbench::now;

namespace {
// The shell of the run: the folder dialog answers with the output folder; nothing is shown.
struct BenchShell : ShellPort {
  std::string answer;
  void showInEditor(const std::string&) override {}
  void openAssociated(const std::string&) override {}
  bool openFileDialog(const std::string&, const std::string&, const std::string&, std::string& chosen) override {
    chosen = answer;
    return true;
  }
  LocalTime now() override { return {2026, 12, 12, 12, 0, 0}; }
};
}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / ("velomark-restructurebench-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir + "/out");
  RESETALL();
  BenchShell shell;
  shell.answer = dir + "/out/agency";
  PORTS().shell = &shell;
  vmbench::FeedGen gen;
  gen.fillTables();
  FIXSTOPTMSEQ();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  GTFSFILENAME = dir + "/";
  GTFSDIR = dir + "/";
  OPENUNIT(UNIT_REPORT, dir + "/report.prn", "wb");
  std::printf("feed: %lld routes, %lld trips, %lld stops, %lld stop times, %lld frequencies\n",
              static_cast<long long>(NROUTES), static_cast<long long>(NTRIPS), static_cast<long long>(NSTOP),
              static_cast<long long>(NSTOPTM), static_cast<long long>(NFREQ));

  double t = now();
  OpStats s = COMPUTEOPSTATS();
  double t1 = now();
  SHOWOPSTATS();
  double t2 = now();
  std::printf("operating statistics: computed in %.3f s (%.0f revenue hours, %.0f revenue miles); "
              "the whole report in %.3f s\n",
              t1 - t, static_cast<double>(s.TOTAL_HOURS[7]), static_cast<double>(s.TOTAL_MILES[7]), t2 - t1);

  t = now();
  DEFINERESTRUCTURE();
  double define = now() - t;
  // Every other route dropped, only the stops in use.
  std::ifstream in(dir + "/GTFS_Restructure_Definitions.csv", std::ios::binary);
  std::ostringstream edited;
  std::string line;
  int routeRows = 0;
  while (std::getline(in, line)) {
    if (line.rfind("\"Allstops?\"", 0) == 0) line = "\"Allstops?\",\">>>>\",\"IN-USE\"\r";
    if (line.rfind("\"Rte#", 0) == 0 && routeRows++ % 2 == 1) line.replace(line.find("\"KEEP\""), 6, "\"DROP\"");
    edited << line << '\n';
  }
  in.close();
  std::ofstream(dir + "/GTFS_Restructure_Definitions.csv", std::ios::binary) << edited.str();

  t = now();
  APPLYRESTRUCTURE();  // the quiet message boxes answer Yes
  double apply = now() - t;
  RECNO kept = 0, stops = 0;
  for (RECNO k = 1; k <= NROUTES; ++k) kept += ROUTES[k].ROUTE_KEEP;
  for (RECNO k = 1; k <= NSTOP; ++k) stops += STOP[k].STOP_KEEP;
  std::printf("restructure: definition file written in %.3f s; applied (read, listing, save of %lld of %lld routes "
              "and %lld stops) in %.3f s, stop_times.txt %.0f MiB\n",
              define, static_cast<long long>(kept), static_cast<long long>(NROUTES), static_cast<long long>(stops), apply,
              fs::exists(dir + "/out/stop_times.txt")
                  ? static_cast<double>(fs::file_size(dir + "/out/stop_times.txt")) / 1048576.0
                  : -1.0);
  bool ok = fs::exists(dir + "/out/stop_times.txt");
  CLOSEALLUNITS();
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
