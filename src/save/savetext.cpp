// Times and the stop-time order as the text save uses them.
#include "save/savetext.h"

#include <cstdio>
#include <map>
#include <utility>

#include "feed/tables.h"
#include "index/times.h"
#include "ui/common/ports.h"

namespace vm::save {
namespace {
// Stand-in order until the index routines land: (trip, working sequence) -> record.
std::map<std::pair<RECNO, int>, RECNO> order;
}  // namespace

std::string TIMETEXT(float minutes) { return std::string(TRIM(MIN2TIME(minutes))); }

void REFRESHSTOPTIMEORDER() {
  order.clear();
  for (RECNO k = 1; k <= NSTOPTM; ++k) order[{STOPTM[k].STOPTM_TRIPNO, STOPTM[k].STOPTM_SEQ}] = k;
}

void WALKSTOPTIMES(RECNO trip, const std::function<void(RECNO)>& each) {
  for (int s = 1;; ++s) {
    auto it = order.find({trip, s});
    if (it == order.end()) return;
    each(it->second);
  }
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
