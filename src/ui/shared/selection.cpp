// The control bar's selection and the lists behind its Route, Trip Group and Trip selectors.
#include "ui/shared/selection.h"

#include <cstdint>

#include "feed/tables.h"
#include "index/sellists.h"
#include "index/tripgroups.h"
#include "port/ports.h"
#include "resource.h"

namespace vm {
namespace {

template <class List>
void show(int combo, const List& list, std::int32_t count) {
  PORTS().bar->comboReset(combo);
  for (std::int32_t n = 1; n <= count; ++n) PORTS().bar->comboAdd(combo, SELLABEL(list[n]));
}

}  // namespace

void LOADROUTEOPTIONS() {
  BUILDROUTESELLIST();
  show(IDC_ROUTECOMBO, ROUTESELLIST, NROUTESEL);
  PORTS().bar->comboReset(IDC_TRIPGROUPCOMBO);
}

void LOADTGRPOPTIONS() {
  BUILDTGRPSELLIST();
  show(IDC_TRIPGROUPCOMBO, TGRPSELLIST, NTGRPSEL);
}

void LOADTRIPOPTIONS() {
  BUILDTRIPSELLIST();
  show(IDC_TRIPCOMBO, TRIPSELLIST, NTRIPSEL);
}

RECNO SELECTEDROUTE() {
  if (SELROUTENO == 0 || ROUTESELPOS < 1 || ROUTESELPOS > NROUTESEL) return 0;
  return ROUTESELLISTNO[ROUTESELPOS];
}

RECNO SELECTEDTRIPGROUP() {
  if (TGRPSELPOS < 1 || TGRPSELPOS > NTGRPSEL) return 0;
  return TGRPSELLISTNO[TGRPSELPOS];
}

RECNO SELECTEDTRIP() {
  return TRIPSELPOS >= 1 && TRIPSELPOS <= NTRIPSEL ? TRIPSELLISTNO[TRIPSELPOS] : 0;
}

bool SELECTROUTE(RECNO r) {
  for (std::int32_t k = 1; k <= NROUTESEL; ++k) {
    if (ROUTESELLISTNO[k] != r || r == 0) continue;
    ROUTESELPOS = k;
    SELROUTENO = static_cast<std::int32_t>(r);
    PORTS().bar->comboSelect(IDC_ROUTECOMBO, k - 1);
    return true;
  }
  return false;
}

void RESELECTGROUP(std::int32_t group) {
  for (std::int32_t g = 1; g <= NTGRPSEL; ++g) {
    if (TGRPSELLISTNO[g] != group) continue;
    TGRPSELPOS = g;
    SELGROUPTRIPNO = TRIPGROUPTRIPNO[group];
    PORTS().bar->comboSelect(IDC_TRIPGROUPCOMBO, g - 1);
    LOADTRIPOPTIONS();
    return;
  }
}

void RESELECTTRIP(RECNO t) {
  if (t < 1 || t > NTRIPS) return;
  RESELECTGROUP(TRIPS[t].TRIP_GROUP);
  for (std::int32_t j = 1; TGRPSELPOS > 0 && j <= NTRIPSEL; ++j) {
    if (TRIPSELLISTNO[j] != t) continue;
    TRIPSELPOS = j;
    PORTS().bar->comboSelect(IDC_TRIPCOMBO, j - 1);
  }
}

// The Route list first (rebuilding it clears the route and trip-group selection), then the trip
// groups of the route kept, then the trip kept in its group; the Trip list is emptied when no trip
// group ends up chosen. Without a route kept the Trip Group selector stays empty.
void REFRESHSELECTORS(KeepSelection keep, RECNO route, RECNO trip) {
  bool listed = true;
  if (keep == KeepSelection::Nothing || route != SHOWNROUTE) {
    LOADROUTEOPTIONS();
    listed = keep != KeepSelection::Nothing && SELECTROUTE(route);
  }
  TGRPSELPOS = TRIPSELPOS = SELGROUPTRIPNO = 0;
  if (listed) LOADTGRPOPTIONS();
  if (listed && keep == KeepSelection::RouteAndTrip) RESELECTTRIP(trip);
  if (TGRPSELPOS == 0) LOADTRIPOPTIONS();
}

}  // namespace vm
