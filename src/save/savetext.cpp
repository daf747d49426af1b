// Times and the stop-time order as the text save uses them.
#include "save/savetext.h"

#include <cstdio>

#include "feed/tables.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "port/ports.h"

namespace vm::save {

void REFRESHSTOPTIMEORDER() {
  if (NSTOPTMLIST == NSTOPTM) return;
  STOPTMINDEX();
  BUILDTRIPGROUPS();  // the trip groups read the working sequences just renumbered
}

void WALKSTOPTIMES(RECNO trip, const std::function<void(RECNO)>& each) {
  for (RECNO s = 1, p = FINDSTOPTMPOS(trip, 1); p != 0; p = NEXTSTOPTMPOS(p, trip, ++s)) each(STOPTMLISTLOC[p]);
}

void ProgressCounter::step() {
  ++count_;
  int pos = static_cast<int>(static_cast<float>(count_) / static_cast<float>(total_) * 100.0f) % 100;
  if (pos != last_) {
    PORTS().progress->set(pos);
    last_ = pos;
  }
}

}  // namespace vm::save
