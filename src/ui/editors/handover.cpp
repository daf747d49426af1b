// The editors' hand-over globals and the selection that the editors read and renew.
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
  BUILDTRIPGROUPS();
  // A trip that no longer runs has no trip group, so only its route is selected again.
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, route, trip);
  PORTS().main->invalidate();
}

}  // namespace vm
