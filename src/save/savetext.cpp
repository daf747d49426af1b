// Dates, times and the stop-time order as the text save uses them.
#include "save/savetext.h"

#include <cstdio>
#include <map>
#include <utility>

#include "feed/tables.h"
#include "ui/common/ports.h"

namespace vm::save {
namespace {
// Stand-in order until the index routines land: (trip, working sequence) -> record.
std::map<std::pair<RECNO, int>, RECNO> order;
}  // namespace

std::string DATETEXT(std::int64_t t) {
  std::int64_t z = (t >= 0 ? t : t - 86399) / 86400 + 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  std::int64_t y = yoe + era * 400 + (m <= 2);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld%02d%02d", static_cast<long long>(y), m, d);
  return buf;
}

std::string TIMETEXT(float minutes) {
  long long secs = static_cast<long long>(static_cast<double>(minutes) * 60.0 + 0.5);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
  return buf;
}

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
