// Benchmark: the whole READGTFS on a large generated feed, split by the steps that the status line
// shows, with the peak memory of the load.
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"
#include "feedgen.h"
#include "core/units.h"
#include "load/loader.h"
#include "feed/tables.h"
#include "index/tripgroups.h"
#include "port/ports.h"

using namespace vm;
using vmbench::now;

namespace {

// The status line, time-stamped: each new status text (other than the running record counts)
// begins a step.
struct TimingBar : ControlBarPort {
  struct Step {
    std::string name;
    double at;
  };
  std::vector<Step> steps;
  void setStatus(const std::string& text) override {
    std::string s = text.substr(0, text.find('\0'));
    if (s.rfind("Stop_time record", 0) == 0) return;
    if (s.find_first_not_of(' ') == std::string::npos) s = "(status cleared)";
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    steps.push_back({s, now()});
  }
  void setOperatingDay(int, int, int) override {}
  DialogDate operatingDay() override { return {2000, 1, 1}; }
  void comboReset(int) override {}
  void comboAdd(int, const std::string&) override {}
  void comboSelect(int, int) override {}
  int comboSelected(int) override { return -1; }
};

}  // namespace

// load_bench            generates the large feed into a temporary folder, loads it, removes it
// load_bench DIR        generates it into DIR and keeps it
// load_bench --feed DIR loads the feed already in DIR (its report.prn is rewritten)
// --extra-column first: the generated stop_times.txt also has a timepoint column
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  vmbench::FeedShape shape;
  if (argc >= 2 && std::string(argv[1]) == "--extra-column") {
    shape.extraStopTimeColumn = true;
    --argc;
    ++argv;
  }
  bool own = argc < 2;
  bool existing = argc >= 3 && std::string(argv[1]) == "--feed";
  std::string dir = own        ? (fs::temp_directory_path() / ("velomark-bench-" + std::to_string(::getpid()))).string()
                    : existing ? argv[2]
                               : argv[1];
  if (!existing) {
    vmbench::FeedGen gen(shape);
    double t0 = now();
    std::int64_t written = gen.writeGtfs(dir);
    std::printf("generated %lld stop times into %s in %.2f s\n", static_cast<long long>(written), dir.c_str(), now() - t0);
  }

  RESETALL();
  TimingBar bar;
  PORTS().bar = &bar;
  GTFSFILENAME = dir + "/";
  vmbench::resetPeak();
  double start = now();
  int rc = 0;
  try {
    READGTFS();
  } catch (const RunEnd& e) {
    std::printf("the load ended the run: %s\n", e.what());
    rc = 1;
  }
  double end = now();
  CLOSEALLUNITS();
  std::printf("READGTFS %.3f s; peak memory %.0f MiB\n", end - start, vmbench::peakMiB());
  std::printf("  %lld routes, %lld trips, %lld stops, %lld stop times, %lld trip groups\n",
              static_cast<long long>(NROUTES), static_cast<long long>(NTRIPS), static_cast<long long>(NSTOP),
              static_cast<long long>(NSTOPTM), static_cast<long long>(NTRIPGROUPS));
  for (std::size_t k = 0; k < bar.steps.size(); ++k) {
    double until = k + 1 < bar.steps.size() ? bar.steps[k + 1].at : end;
    double took = until - bar.steps[k].at;
    if (took >= 0.0005 || k + 1 == bar.steps.size()) std::printf("  %7.3f s  %s\n", took, bar.steps[k].name.c_str());
  }
  if (own) fs::remove_all(dir);
  return rc;
}
