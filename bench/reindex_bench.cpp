// Benchmark: one re-index after a stop-time edit (STOPTMINDEX + BUILDTRIPGROUPS) on a large feed
// filled straight into the tables, or on a feed folder loaded with READGTFS.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "benchutil.h"
#include "feedgen.h"
#include "core/units.h"
#include "feed/tables.h"
#include "load/loader.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"

using namespace vm;
using vmbench::now;

// reindex_bench            fills the tables with the large generated feed
// reindex_bench --feed DIR loads the feed already in DIR (its report.prn is rewritten) and
//                          re-indexes it after each edit
int main(int argc, char** argv) {
  bool existing = argc >= 3 && std::string(argv[1]) == "--feed";
  RESETALL();
  double t0 = now();
  if (existing) {
    GTFSFILENAME = std::string(argv[2]) + "/";
    try {
      READGTFS();
    } catch (const RunEnd& e) {
      std::printf("the load ended the run: %s\n", e.what());
      return 1;
    }
    CLOSEALLUNITS();
  } else {
    vmbench::FeedGen gen;
    gen.fillTables();
  }
  double t1 = now();
  std::printf("feed: %lld routes, %lld trips, %lld stops, %lld stop times (%s in %.2f s)\n",
              static_cast<long long>(NROUTES), static_cast<long long>(NTRIPS), static_cast<long long>(NSTOP),
              static_cast<long long>(NSTOPTM), existing ? "loaded" : "filled", t1 - t0);
  if (NTRIPS == 0) return 1;
  vmbench::resetPeak();
  double base = vmbench::peakMiB();
  t0 = now();
  FIXSTOPTMSEQ();
  t1 = now();
  STOPTMINDEX();
  double t2 = now();
  BUILDTRIPGROUPS();
  double t3 = now();
  std::printf("first index: FIXSTOPTMSEQ %.3f s, STOPTMINDEX %.3f s, BUILDTRIPGROUPS %.3f s; %lld trip groups\n",
              t1 - t0, t2 - t1, t3 - t2, static_cast<long long>(NTRIPGROUPS));

  // Edits as the map window makes them: delete a stop time, or add one between two others.
  std::vector<double> totals, cpus;
  for (int k = 0; k < 6; ++k) {
    RECNO trip = 1 + (k * 7919) % NTRIPS;
    RECNO first = FINDSTOPTM(trip, 1), third = FINDSTOPTM(trip, 3);
    for (RECNO tries = 0; (first == 0 || third == 0) && tries < NTRIPS; ++tries) {  // a trip of three stops or more
      trip = trip % NTRIPS + 1;
      first = FINDSTOPTM(trip, 1);
      third = FINDSTOPTM(trip, 3);
    }
    if (first == 0 || third == 0) {
      std::printf("no trip has three stop times\n");
      return 1;
    }
    if (k % 2 == 0) {
      STOPTM[third].STOPTM_DELETED = 1;
    } else {
      StopTmRec& add = STOPTM[++NSTOPTM];
      add = STOPTM[third];
      add.STOPTM_STOPNO = STOPTM[first].STOPTM_STOPNO;
      add.STOPTM_LOADSEQ = STOPTM[third].STOPTM_LOADSEQ;
    }
    double c0 = vmbench::cpuNow();
    t0 = now();
    STOPTMINDEX();
    t1 = now();
    BUILDTRIPGROUPS();
    t2 = now();
    cpus.push_back(vmbench::cpuNow() - c0);
    totals.push_back(t2 - t0);
    std::printf("re-index %d (%s trip %lld): STOPTMINDEX %.3f s + BUILDTRIPGROUPS %.3f s = %.3f s\n", k + 1,
                k % 2 == 0 ? "deleted a stop time of" : "added a stop time to", static_cast<long long>(trip), t1 - t0,
                t2 - t1, t2 - t0);
  }
  std::sort(totals.begin(), totals.end());
  std::sort(cpus.begin(), cpus.end());
  std::printf("re-index median %.3f s, best %.3f s (processor time: median %.3f s, best %.3f s); peak memory %.0f MiB (%.0f MiB held by the tables before indexing)\n",
              totals[totals.size() / 2], totals.front(), cpus[cpus.size() / 2], cpus.front(), vmbench::peakMiB(), base);
  return 0;
}
