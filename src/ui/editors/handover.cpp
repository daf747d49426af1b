// The editors' hand-over globals and the selection that the editors read and renew.
#include <vector>

#include "feed/tables.h"
#include "index/sellists.h"
#include "ui/shared/selection.h"
#include "index/tripgroups.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/editors/editors.h"

namespace vm {

std::int16_t ROUTEACTION, AGENCYACTION, CALENDARACTION, CALENDARDATEACTION, FREQACTION;
std::int16_t IAGENCY, ICALENDAR;
std::int32_t ICALENDAR_DATES;
RECNO IFREQ, ITRIP2;
std::int16_t TRIPACTION, TRIPEDITCANCEL;
float TRIPTIMEOFFSET;
RECNO ICOPYTRIPNO;

namespace {
ResetHook hook([] {
  ROUTEACTION = AGENCYACTION = CALENDARACTION = CALENDARDATEACTION = FREQACTION = 0;
  IAGENCY = ICALENDAR = 0;
  ICALENDAR_DATES = 0;
  IFREQ = ITRIP2 = 0;
  TRIPACTION = TRIPEDITCANCEL = 0;
  TRIPTIMEOFFSET = 0;
  ICOPYTRIPNO = 0;
});
}  // namespace

void INFORMATIONBOX(const std::string& text) {
  MESSAGE = text.substr(0, 150);
  SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
}

void REBUILDACTIVITY() {
  RECNO route = SELECTEDROUTE(), trip = SELECTEDTRIP();
  // A trip group chosen without a trip is found again through its listed trips.
  std::vector<RECNO> members;
  if (trip == 0 && SELECTEDTRIPGROUP() != 0) members.assign(&TRIPSELLISTNO[1], &TRIPSELLISTNO[1] + NTRIPSEL);
  BUILDTRIPGROUPS();
  // A trip that no longer runs has no trip group, so only its route is selected again.
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, route, trip);
  // A trip group chosen without a trip stays chosen while one of its listed trips still runs.
  auto groupOf = [](RECNO t) { return t >= 1 && t <= NTRIPS && TRIPS[t].TRIP_ACTIVE == 1 ? TRIPS[t].TRIP_GROUP : 0; };
  std::int32_t group = 0;
  for (std::size_t m = 0; group == 0 && m < members.size(); ++m) group = groupOf(members[m]);
  if (group > 0) RESELECTGROUP(group);
  PORTS().main->invalidate();
}

}  // namespace vm
