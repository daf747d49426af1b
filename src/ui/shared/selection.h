// The control bar's selection: the route, trip group and trip chosen in the Route, Trip Group and
// Trip selectors, the lists behind the selectors, and the one refresh of the three after the
// tables changed.
#pragma once
#include "core/config.h"

namespace vm {

// The Route, Trip Group and Trip lists rebuilt and shown in their combo boxes. Showing a new
// Route list also empties the Trip Group box; each resets its list's selection.
void LOADROUTEOPTIONS();
void LOADTGRPOPTIONS();
void LOADTRIPOPTIONS();

// The selected route, trip group and trip (0 = none; a position outside its list is none).
RECNO SELECTEDROUTE();
RECNO SELECTEDTRIPGROUP();
RECNO SELECTEDTRIP();

// Selects route r in the Route selector (its trip groups are not listed); false when it is not
// listed.
bool SELECTROUTE(RECNO r);
// With the Trip Group list loaded: selects the trip group of trip t and then t in the Trip Group
// and Trip selectors, as the user would; nothing is selected when t is in no listed group.
void RESELECTTRIP(RECNO t);
// With the Trip Group list loaded: selects trip group g and lists its trips, none chosen; nothing
// is selected when g is not listed.
void RESELECTGROUP(std::int32_t g);

// What a refresh of the selectors selects again.
enum class KeepSelection {
  Nothing,       // no route, trip group or trip
  Route,         // the route, with its trip groups listed and none chosen
  RouteAndTrip,  // the route, the trip group of the trip and the trip
};
// The route a refresh keeps when the routes did not change: the one the Route selector shows,
// whose list stays as it is.
inline constexpr RECNO SHOWNROUTE = -1;
// After the tables changed (the trip groups already rebuilt): rebuilds the lists, refills the
// selectors and selects again what `keep` says, where it is still listed. The Route list is
// rebuilt unless the route kept is SHOWNROUTE. The map is not redrawn here.
void REFRESHSELECTORS(KeepSelection keep, RECNO route = SHOWNROUTE, RECNO trip = 0);

}  // namespace vm
