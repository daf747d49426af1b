// Benchmark: one re-index after a stop-time edit (STOPTMINDEX + BUILDTRIPGROUPS) on a large feed
// filled straight into the tables.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "feedgen.h"
#include "feed/tables.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"

using namespace vm;
using vmbench::now;

int main() {
  RESETALL();
  vmbench::FeedGen gen;
  double t0 = now();
  gen.fillTables();
  double t1 = now();
  std::printf("feed: %lld routes, %lld trips, %lld stops, %lld stop times (filled in %.2f s)\n",
              static_cast<long long>(NROUTES), static_cast<long long>(NTRIPS), static_cast<long long>(NSTOP),
              static_cast<long long>(NSTOPTM), t1 - t0);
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
  std::vector<double> totals;
  for (int k = 0; k < 6; ++k) {
    RECNO trip = 1 + (k * 7919) % NTRIPS;
    RECNO first = FINDSTOPTM(trip, 1), third = FINDSTOPTM(trip, 3);
    if (k % 2 == 0) {
      STOPTM[third].STOPTM_DELETED = 1;
    } else {
      StopTmRec& add = STOPTM[++NSTOPTM];
      add = STOPTM[third];
      add.STOPTM_STOPNO = STOPTM[first].STOPTM_STOPNO;
      add.STOPTM_LOADSEQ = STOPTM[third].STOPTM_LOADSEQ;
    }
    t0 = now();
    STOPTMINDEX();
    t1 = now();
    BUILDTRIPGROUPS();
    t2 = now();
    totals.push_back(t2 - t0);
    std::printf("re-index %d (%s trip %lld): STOPTMINDEX %.3f s + BUILDTRIPGROUPS %.3f s = %.3f s\n", k + 1,
                k % 2 == 0 ? "deleted a stop time of" : "added a stop time to", static_cast<long long>(trip), t1 - t0,
                t2 - t1, t2 - t0);
  }
  std::sort(totals.begin(), totals.end());
  std::printf("re-index median %.3f s, best %.3f s; peak memory %.0f MiB (%.0f MiB held by the tables before indexing)\n",
              totals[totals.size() / 2], totals.front(), vmbench::peakMiB(), base);
  return 0;
}
