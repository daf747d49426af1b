// The Delete Trip(s) button: deletes the selected trip group's trips or the selected trip, or
// restores one deleted trip, in one modal run of its dialog; the selectors follow.
#include <algorithm>
#include <string>

#include "feed/tables.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/tripdelete.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/controlbar/controlbar.h"
#include "ui/controlbar/deletes.h"
#include "ui/editors/editors.h"
#include "ui/shared/clickmodes.h"

namespace vm {
namespace {

std::string trimmed(std::string_view s) { return std::string(TRIMBOTH(s)); }

// A stop of a trip group's pattern by name, or the stand-in for a pattern end that has none.
std::string stopName(std::int32_t stop) {
  if (stop == PATTERNFILL || stop < 1 || stop > NSTOP) return "No stop defined";
  return trimmed(STOP[stop].stop_name.raw());
}

// The label of a deleted trip in the restore list: its route's short name (first 15 characters;
// nothing for a trip whose route is outside the table), " : " and its trip_id, cut after its last
// non-blank character but at most at 79 characters, and ended by a NUL, so that a label sorts
// before every longer label it begins.
std::string restoreLabel(const TripRec& t) {
  std::string route;
  if (t.TRIP_ROUTENO >= 1 && t.TRIP_ROUTENO <= NROUTES)
    route = trimmed(ROUTES[t.TRIP_ROUTENO].route_short_name.raw().substr(0, 15));
  std::string s = route + " : " + trimmed(t.trip_id.raw());
  std::size_t end = std::string_view(s).find_last_not_of(' ');
  s.resize(std::min<std::size_t>(end == std::string::npos ? 0 : end + 1, 79));
  return s + '\0';
}

struct DeleteTripsLogic : DialogLogic {
  RECNO group = 0, trip = 0;  // what the two delete buttons act on, 0 = nothing
  int restorePos = 0;         // the chosen entry of the restore list at Restore (1-based, 0 = none)

  void init(DialogView& v) override {
    if (group != 0) {
      std::int32_t t = TRIPGROUPTRIPNO[group];
      std::string id = t >= 1 && t <= NTRIPS ? trimmed(TRIPS[t].trip_id.raw()) : std::string();
      MESSAGE = (id + " : " + stopName(FIRSTSTOP[group]) + "-" + stopName(LASTSTOP[group])).substr(0, 150);
      v.setText(IDC_DELETETRIP_GROUPNAME, std::string(TRIM(MESSAGE)));
    } else {
      v.setText(IDC_DELETETRIP_GROUPNAME, "No trip group has been selected");
    }
    v.setEnabled(IDC_DELETETRIP_GROUP, group != 0);
    v.setText(IDC_DELETETRIP_TRIPNAME, trip != 0 ? TRIPS[trip].trip_id.str() : "No trip has been selected");
    v.setEnabled(IDC_DELETETRIP_TRIP, trip != 0);

    RESTORELISTBEGIN();
    for (RECNO t = 1; t <= NTRIPS; ++t)
      if (TRIPS[t].TRIP_DELETED == 1) RESTORELISTADD(restoreLabel(TRIPS[t]), t);
    RESTORELISTSHOW(v, IDC_DELETETRIP_LIST);
    v.setEnabled(IDC_DELETETRIP_RESTORE, NRESTORESEL >= 1);
  }
  bool closing(DialogView& v, int button) override {
    if (button == IDC_DELETETRIP_RESTORE) restorePos = v.listSelected(IDC_DELETETRIP_LIST) + 1;
    return true;
  }
};

// The trips were deleted or restored: the trips working copy is rewritten and the feed is edited.
void tripsChanged() {
  UNSAVEDEDITS = 1;
  SAVEGTFSBINARY(4, 0);
}

// The Trip Group selector is refilled for the selected route with nothing chosen, and the Trip
// selector is emptied, its list with it; the map draws no trip group's pattern any more.
void reloadGroups() { REFRESHSELECTORS(KeepSelection::Route); }

void deleteGroup(RECNO g) {
  for (RECNO t = 1; t <= NTRIPS; ++t)
    if (TRIPS[t].TRIP_GROUP == g) TRIPS[t].TRIP_DELETED = 1;
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  reloadGroups();
  PORTS().main->invalidateNoErase();
  tripsChanged();
}

void deleteTrip(RECNO t) {
  const RECNO g = SELECTEDTRIPGROUP();
  const std::int32_t representative = g != 0 ? TRIPGROUPTRIPNO[g] : 0;
  DELETETRIP(static_cast<std::int32_t>(t));
  tripsChanged();
  PORTS().bar->comboReset(IDC_TRIPCOMBO);
  // The group keeps its number while the trip that stands for it is still there.
  if (g == 0 || representative == t || g > NTRIPGROUPS || TRIPGROUPTRIPNO[g] != representative) {
    reloadGroups();
  } else {
    LOADTRIPOPTIONS();
    TRIPSELPOS = 0;
  }
  PORTS().main->invalidateNoErase();
}

void restoreTrip(int pos) {
  if (pos < 1 || pos > NRESTORESEL) {
    INFORMATIONBOX(" No trip selected to restore. No action taken.");
    return;
  }
  const std::int32_t t = RESTORESELLISTNO[pos];
  // Five columns, as many as a larger record number needs (up to the table's 200,000).
  std::string no = std::to_string(t);
  INFORMATIONBOX(" restoring trip " + fmt::I(t, static_cast<int>(std::max<std::size_t>(5, no.size()))) + " : " +
                 std::string(TRIPS[t].trip_id.raw()));
  RESTORETRIP(t);
  tripsChanged();
  reloadGroups();
  PORTS().main->invalidateNoErase();
}

void deleteTrips() {
  PARTIALCLICKRESET();
  DeleteTripsLogic logic;
  logic.group = SELECTEDTRIPGROUP();
  RECNO trip = SELECTEDTRIP();
  // Only a trip of the selected route can be deleted here.
  if (trip != 0 && SELECTEDROUTE() != 0 && TRIPS[trip].TRIP_ROUTENO == SELECTEDROUTE()) logic.trip = trip;
  int button = RUNDELETEDIALOG(IDD_DELETETRIP, logic);
  if (button == IDC_DELETETRIP_GROUP && logic.group != 0) deleteGroup(logic.group);
  if (button == IDC_DELETETRIP_TRIP && logic.trip != 0) deleteTrip(logic.trip);
  if (button == IDC_DELETETRIP_RESTORE) restoreTrip(logic.restorePos);
  ENDDELETEDIALOG();
}
CommandHandler deleteTripsButton(IDC_DELETETRIPS, deleteTrips);

}  // namespace
}  // namespace vm
