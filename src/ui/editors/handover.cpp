// The editors' hand-over globals and the selection that the editors read and renew.
#include "feed/tables.h"
#include "index/sellists.h"
#include "ui/controlbar/controlbar.h"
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

RECNO SELECTEDROUTE() {
  if (SELROUTENO == 0 || ROUTESELPOS < 1 || ROUTESELPOS > NROUTESEL) return 0;
  return ROUTESELLISTNO[ROUTESELPOS];
}
RECNO SELECTEDTRIPGROUP() {
  if (TGRPSELPOS < 1 || TGRPSELPOS > NTGRPSEL) return 0;
  return TGRPSELLISTNO[TGRPSELPOS];
}

void INFORMATIONBOX(const std::string& text) {
  MESSAGE = text.substr(0, 150);
  SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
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

void REBUILDACTIVITY() {
  RECNO route = SELECTEDROUTE(), trip = SELECTEDTRIP();
  // A trip group chosen without a trip is found again through its listed trips.
  std::vector<RECNO> members;
  if (trip == 0 && SELECTEDTRIPGROUP() != 0) members.assign(&TRIPSELLISTNO[1], &TRIPSELLISTNO[1] + NTRIPSEL);
  BUILDTRIPGROUPS();
  LOADROUTEOPTIONS();
  TRIPSELPOS = SELGROUPTRIPNO = 0;
  if (SELECTROUTE(route)) {
    LOADTGRPOPTIONS();
    auto groupOf = [](RECNO t) { return t >= 1 && t <= NTRIPS && TRIPS[t].TRIP_ACTIVE == 1 ? TRIPS[t].TRIP_GROUP : 0; };
    std::int32_t group = groupOf(trip);
    for (std::size_t m = 0; group == 0 && m < members.size(); ++m) group = groupOf(members[m]);
    for (std::int32_t k = 1; group > 0 && k <= NTGRPSEL; ++k) {
      if (TGRPSELLISTNO[k] != group) continue;
      TGRPSELPOS = k;
      SELGROUPTRIPNO = TRIPGROUPTRIPNO[group];
      PORTS().bar->comboSelect(IDC_TRIPGROUPCOMBO, k - 1);
      break;
    }
  }
  LOADTRIPOPTIONS();  // empties the Trip selector when no trip group is selected
  for (std::int32_t j = 1; TGRPSELPOS > 0 && j <= NTRIPSEL; ++j) {
    if (TRIPSELLISTNO[j] != trip) continue;
    TRIPSELPOS = j;
    PORTS().bar->comboSelect(IDC_TRIPCOMBO, j - 1);
    break;
  }
  PORTS().main->invalidate();
}

}  // namespace vm
