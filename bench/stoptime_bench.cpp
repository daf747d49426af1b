// Benchmark: storing a stop time edited on the map, with the rebuild that follows (stop-time
// orders, trip groups, trip index, selectors, working-copy append), on the large generated feed:
// one edited stop time of one trip, and a stop time added to every trip of a large trip group.
#include <algorithm>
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
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/controlbar/controlbar.h"
#include "ui/editors/editors.h"
#include "ui/mapwindow/stoptime_edit.h"
#include "ui/shared/currentrecords.h"

using namespace vm;
using vmbench::now;

namespace {

// Selects trip t with its route and trip group, as the control bar does.
bool select(RECNO t) {
  if (!SELECTROUTE(TRIPS[t].TRIP_ROUTENO)) return false;
  LOADTGRPOPTIONS();
  for (std::int32_t g = 1; g <= NTGRPSEL; ++g)
    if (TGRPSELLISTNO[g] == TRIPS[t].TRIP_GROUP) TGRPSELPOS = g;
  if (TGRPSELPOS < 1) return false;
  SELGROUPTRIPNO = TRIPGROUPTRIPNO[TRIPS[t].TRIP_GROUP];
  LOADTRIPOPTIONS();
  for (std::int32_t j = 1; j <= NTRIPSEL; ++j)
    if (TRIPSELLISTNO[j] == t) TRIPSELPOS = j;
  ITRIP = t;
  return TRIPSELPOS >= 1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A fresh run on a generated feed of this shape, indexed, with its working copy written.
void load(const std::string& folder, vmbench::FeedShape shape) {
  CLOSEALLUNITS();
  RESETALL();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  GTFSFILENAME = folder + "/";
  vmbench::FeedGen gen(shape);
  gen.fillTables();
  FIXSTOPTMSEQ();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  INDEXTRIP();
  INDEXSTOP();
  LOADROUTEOPTIONS();
  SAVEGTFSBINARY(99, 0);  // the working copy the edits append to
  std::printf("feed: %lld trips, %lld stop times, %lld trip groups\n", static_cast<long long>(NTRIPS),
              static_cast<long long>(NSTOPTM), static_cast<long long>(NTRIPGROUPS));
}

}  // namespace

int main() {
  const std::string folder = (std::filesystem::temp_directory_path() / "velomark-stoptime-bench").string();
  load(folder, vmbench::FeedShape{});

  // One edited stop time of one trip ("Just this trip"): its third stop a minute later.
  std::vector<double> edits;
  for (int k = 0; k < 5; ++k) {
    RECNO t = 1 + (k * 7919) % NTRIPS;
    while (FINDSTOPTM(t, 4) == 0 || TRIPS[t].TRIP_ACTIVE != 1 || !select(t)) t = t % NTRIPS + 1;
    const RECNO rec = FINDSTOPTM(t, 3);
    StopTimeEntry e;
    e.NEWSTOPTMREC = rec;
    e.NEWSTOPNO = STOPTM[rec].STOPTM_STOPNO;
    e.STOPOCCURRENCE = STOPVISITOF(rec);
    e.REFSEQ = e.DLGSEQ = STOPTM[rec].STOPTM_SEQ;
    e.REFDEP = STOPTM[rec].departure_time;
    e.REFARR = STOPTM[rec].arrival_time;
    e.NEWDEP = e.REFDEP + 1.0f;
    e.NEWARR = e.REFARR + 1.0f;
    e.DownstreamDelay = 1.0f;
    const double t0 = now();
    STORESTOPTIME(e, false, false);
    edits.push_back(now() - t0);
    std::printf("edit %d (trip %lld, group of %d trips): %.3f s\n", k + 1, static_cast<long long>(t), NTRIPSEL,
                edits.back());
  }

  // A stop added to every trip of the largest trip group ("All trips in this group"), on a feed of
  // as many stop times in a quarter of the routes, whose trip groups hold about a hundred trips.
  vmbench::FeedShape dense;
  dense.routes = 80;
  load(folder, dense);
  std::vector<std::int32_t> size(static_cast<std::size_t>(NTRIPGROUPS) + 1, 0);
  for (RECNO t = 1; t <= NTRIPS; ++t)
    if (TRIPS[t].TRIP_ACTIVE == 1 && TRIPS[t].TRIP_GROUP >= 1) ++size[static_cast<std::size_t>(TRIPS[t].TRIP_GROUP)];
  std::vector<double> adds;
  for (int k = 0; k < 3; ++k) {
    const auto big = static_cast<std::int32_t>(std::max_element(size.begin(), size.end()) - size.begin());
    RECNO t = TRIPGROUPTRIPNO[big];
    if (!select(t)) {
      std::printf("the largest trip group cannot be selected\n");
      return 1;
    }
    StopTimeEntry e;
    StopTimeEstimate estimate;
    e.NEWSTOPNO = STOPTM[FINDSTOPTM(t, 1)].STOPTM_STOPNO % NSTOP + 1;
    e.STOPOCCURRENCE = 1;
    estimate.NEARESTSTOPTIMES(e);
    estimate.INITIALANCHOR(e);
    const int trips = NTRIPSEL;
    const double t0 = now();
    STORESTOPTIME(e, true, true);
    adds.push_back(now() - t0);
    std::printf("add %d (group of %d trips, position %d): %.3f s\n", k + 1, trips, e.DLGSEQ, adds.back());
    size[static_cast<std::size_t>(big)] = 0;  // the next largest group next time
    size.assign(static_cast<std::size_t>(NTRIPGROUPS) + 1, 0);
    for (RECNO u = 1; u <= NTRIPS; ++u)
      if (TRIPS[u].TRIP_ACTIVE == 1 && TRIPS[u].TRIP_GROUP >= 1 && TRIPS[u].TRIP_GROUP != TRIPS[t].TRIP_GROUP)
        ++size[static_cast<std::size_t>(TRIPS[u].TRIP_GROUP)];
  }
  std::printf("store one edited stop time: median %.3f s; add to a whole trip group: median %.3f s\n", median(edits),
              median(adds));
  CLOSEALLUNITS();
  std::filesystem::remove_all(folder);
  return 0;
}
