// Benchmark: saving a large generated feed (or a copy of an existing feed folder): the whole
// working copy, the text save with its checks, and the restore of the working copy, after a load
// of the feed's text files.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "feedgen.h"
#include "core/units.h"
#include "load/loader.h"
#include "load/restore.h"
#include "feed/tables.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"

using namespace vm;
using vmbench::now;

// save_bench            generates the large feed into a temporary folder, saves it there, removes it
// save_bench DIR        generates it into DIR and saves it there
// save_bench --feed DIR copies the feed in DIR to a temporary folder (DIR itself is left alone),
//                       loads it and saves it there, then removes the copy
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool existing = argc >= 3 && std::string(argv[1]) == "--feed";
  bool own = argc < 2 || existing;
  std::string dir = own ? (fs::temp_directory_path() / ("velomark-savebench-" + std::to_string(::getpid()))).string() : argv[1];
  if (existing) {
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(argv[2]))
      if (e.is_regular_file() && e.path().extension() == ".txt") fs::copy_file(e.path(), dir / e.path().filename());
  } else {
    vmbench::FeedGen gen;
    gen.writeGtfs(dir);
  }
  RESETALL();
  GTFSFILENAME = dir + "/";
  double t = now();
  try {
    READGTFS();
  } catch (const RunEnd& e) {
    std::printf("the load ended the run: %s\n", e.what());
    if (own) fs::remove_all(dir);
    return 1;
  }
  std::printf("load: %.3f s, %lld trips, %lld stop times\n", now() - t, static_cast<long long>(NTRIPS),
              static_cast<long long>(NSTOPTM));

  t = now();
  SAVEGTFSBINARY(99, 0);
  std::printf("working copy (all ten files): %.3f s, stop_times.bin %.0f MiB\n", now() - t,
              static_cast<double>(fs::file_size(dir + "/stop_times.bin")) / 1048576.0);

  SAVEMODE = 1;
  t = now();
  SAVEGTFS();  // the quiet ports answer Yes
  std::printf("text save (checks, backup set, ten files): %.3f s, stop_times.txt %.0f MiB\n", now() - t,
              static_cast<double>(fs::file_size(dir + "/stop_times.txt")) / 1048576.0);

  RESETALL();
  vmbench::resetPeak();
  t = now();
  std::string error = READWORKINGCOPY(dir + "/");
  std::printf("restore read of the working copy: %.3f s%s%s; peak memory %.0f MiB\n", now() - t,
              error.empty() ? "" : ", error: ", error.c_str(), vmbench::peakMiB());
  CLOSEALLUNITS();
  if (own) fs::remove_all(dir);
  return error.empty() ? 0 : 1;
}
