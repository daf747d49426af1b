// Benchmark: the Delete Trip(s) dialog's three actions on the large generated feed, each as the
// button runs it (the stop-time orders and trip groups rebuilt, the selectors refilled, the trips
// working copy rewritten): Delete Trip Group on the largest trip group, Delete Specific Trip, and
// one Restore Specific Trip.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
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
#include "port/commands.h"
#include "port/dialog.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/controlbar/controlbar.h"
#include "ui/controlbar/deletes.h"
#include "ui/editors/editors.h"

using namespace vm;
using vmbench::now;

namespace {

// A dialog that the user closes at once with one button, having chosen one list entry first.
struct OneClick : DialogPort, DialogView {
  int button = DLG_CANCEL, listId = 0, pick = -1;
  std::map<int, std::vector<std::string>> lists;
  int run(int, DialogLogic& logic) override {
    lists.clear();
    logic.init(*this);
    logic.closing(*this, button);
    return button;
  }
  std::string text(int) override { return {}; }
  void setText(int, const std::string&) override {}
  bool checked(int) override { return false; }
  void setChecked(int, bool) override {}
  bool enabled(int) override { return true; }
  void setEnabled(int, bool) override {}
  void listReset(int id) override { lists[id].clear(); }
  void listAdd(int id, const std::string& s) override { lists[id].push_back(s); }
  int listCount(int id) override { return static_cast<int>(lists[id].size()); }
  std::string listItem(int id, int k) override { return lists[id].at(static_cast<std::size_t>(k)); }
  int listSelected(int id) override { return id == listId ? pick : -1; }
  void listSelect(int, int) override {}
  DialogDate date(int) override { return {2000, 1, 1}; }
  void setDate(int, const DialogDate&) override {}
  void close(int) override {}
};

// Selects trip group g (with its route) and, when t is not 0, trip t in the selectors.
void select(std::int32_t g, RECNO t) {
  LOADROUTEOPTIONS();
  SELECTROUTE(TRIPS[TRIPGROUPTRIPNO[g]].TRIP_ROUTENO);
  LOADTGRPOPTIONS();
  for (std::int32_t k = 1; k <= NTGRPSEL; ++k)
    if (TGRPSELLISTNO[k] == g) TGRPSELPOS = k;
  SELGROUPTRIPNO = TRIPGROUPTRIPNO[g];
  LOADTRIPOPTIONS();
  for (std::int32_t j = 1; t != 0 && j <= NTRIPSEL; ++j)
    if (TRIPSELLISTNO[j] == t) TRIPSELPOS = j;
}

// The trip group with the most trips.
std::int32_t largestGroup(std::int64_t& trips) {
  std::vector<std::int64_t> count(static_cast<std::size_t>(NTRIPGROUPS) + 1, 0);
  for (RECNO t = 1; t <= NTRIPS; ++t)
    if (TRIPS[t].TRIP_GROUP >= 1) ++count[static_cast<std::size_t>(TRIPS[t].TRIP_GROUP)];
  auto it = std::max_element(count.begin(), count.end());
  trips = *it;
  return static_cast<std::int32_t>(it - count.begin());
}

double press(OneClick& dlg, int button, int listId = 0, int pick = -1) {
  dlg.button = button;
  dlg.listId = listId;
  dlg.pick = pick;
  double t0 = now();
  RUNCOMMAND(IDC_DELETETRIPS);
  return now() - t0;
}

}  // namespace

// delete_bench: fills the tables with the large generated feed, indexes it, and runs each action
// three times (the working copy goes to a temporary folder, removed at the end).
int main() {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / ("velomark-deletebench-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  RESETALL();
  GTFSFILENAME = dir + "/";
  vmbench::FeedGen gen;
  gen.fillTables();
  INDEXROUTE();
  INDEXTRIP();
  FIXSTOPTMSEQ();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  OneClick dlg;
  PORTS().dialog = &dlg;
  std::printf("feed: %lld routes, %lld trips, %lld stop times, %lld trip groups\n", static_cast<long long>(NROUTES),
              static_cast<long long>(NTRIPS), static_cast<long long>(NSTOPTM), static_cast<long long>(NTRIPGROUPS));

  std::vector<double> group, trip, restore;
  for (int round = 0; round < 3; ++round) {
    std::int64_t n = 0;
    std::int32_t g = largestGroup(n);
    select(g, 0);
    group.push_back(press(dlg, IDC_DELETETRIP_GROUP));
    std::printf("Delete Trip Group (%lld trips): %.3f s\n", static_cast<long long>(n), group.back());

    g = largestGroup(n);
    RECNO t = 0;
    for (RECNO k = 1; k <= NTRIPS && t == 0; ++k)
      if (TRIPS[k].TRIP_GROUP == g && k != TRIPGROUPTRIPNO[g]) t = k;
    select(g, t);
    trip.push_back(press(dlg, IDC_DELETETRIP_TRIP));
    std::printf("Delete Specific Trip: %.3f s\n", trip.back());

    // The trip just deleted is restored (its entry among the deleted trips, which are sorted).
    dlg.button = DLG_CANCEL;
    RUNCOMMAND(IDC_DELETETRIPS);
    int pos = 0;
    for (std::int32_t k = 1; k <= NRESTORESEL; ++k)
      if (RESTORESELLISTNO[k] == t) pos = k;
    restore.push_back(press(dlg, IDC_DELETETRIP_RESTORE, IDC_DELETETRIP_LIST, pos - 1));
    std::printf("Restore Specific Trip (of %d deleted): %.3f s%s\n", NRESTORESEL, restore.back(),
                TRIPS[t].TRIP_DELETED == 0 ? "" : " - NOT RESTORED");
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("median: Delete Trip Group %.3f s, Delete Specific Trip %.3f s, Restore Specific Trip %.3f s\n",
              median(group), median(trip), median(restore));
  fs::remove_all(dir);
  return 0;
}
