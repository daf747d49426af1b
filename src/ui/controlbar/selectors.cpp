// The Route, Trip Group and Trip selectors: the cascade when one of them closes up (a route fills
// the trip groups, a trip group fills the trips, a trip becomes the selection).
#include <cstdint>
#include <string>

#include "core/records.h"
#include "core/runtime.h"
#include "feed/tables.h"
#include "index/sellists.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/wclayout.h"
#include "ui/controlbar/controlbar.h"
#include "ui/shared/clickmodes.h"
#include "ui/shared/currentrecords.h"

namespace vm {
namespace {

// The 1-based position chosen in a selector; 0 for none, or for a position its list does not
// hold (the box and the list can differ after the box alone was emptied).
std::int32_t chosen(int combo, std::int32_t count) {
  int i = PORTS().bar->comboSelected(combo);
  return i >= 0 && i < count ? i + 1 : 0;
}

std::string trimmed(std::string_view s) { return std::string(TRIMBOTH(s)); }

void emptyTripsAndGroups() {
  PORTS().bar->comboReset(IDC_TRIPCOMBO);
  PORTS().bar->comboReset(IDC_TRIPGROUPCOMBO);
  TGRPSELPOS = TRIPSELPOS = 0;
}

// Every notification of a selector disarms the map's click modes and puts the arrow back; only
// the list closing up changes the selection.
bool closedUp(int code) {
  FULLCLICKRESET();
  PORTS().main->setCursor(IDCUR_ARROW);
  return code == NOTIFY_COMBOCLOSEUP;
}

void routeSelector(int code) {
  if (!closedUp(code)) return;
  ROUTESELPOS = chosen(IDC_ROUTECOMBO, NROUTESEL);
  SELROUTENO = ROUTESELPOS != 0 ? ROUTESELLISTNO[ROUTESELPOS] : 0;  // the placeholder carries 0
  if (SELROUTENO != 0) {
    emptyTripsAndGroups();
    const RouteRec& r = ROUTES[SELROUTENO];
    STATUSMESSAGE(fmt::I(ROUTESELPOS, 5) + fmt::I(SELROUTENO, 5) + "++Selected route=" +
                  trimmed(r.route_id.raw()) + " : " + trimmed(r.route_short_name.raw()) + "-" +
                  trimmed(r.route_long_name.raw()));
    LOADTGRPOPTIONS();
  } else {
    STATUSMESSAGE("No selected route");
    emptyTripsAndGroups();
  }
  SELGROUPTRIPNO = 0;
  PORTS().main->invalidate();
}

void tripGroupSelector(int code) {
  if (!closedUp(code)) return;
  TGRPSELPOS = chosen(IDC_TRIPGROUPCOMBO, NTGRPSEL);
  if (TGRPSELPOS != 0) {
    std::int32_t g = TGRPSELLISTNO[TGRPSELPOS];
    PORTS().bar->comboReset(IDC_TRIPCOMBO);
    ITRIP = TRIPGROUPTRIPNO[g];  // the trip whose stop pattern stands for the group
    istop = FIRSTSTOP[g];
    ISTOP2 = LASTSTOP[g];
    SELGROUPTRIPNO = static_cast<std::int32_t>(ITRIP);
    BOXDRAWN = LINEDRAWN = 0;
  } else {
    MESSAGE = "No selected trip group";
    SELGROUPTRIPNO = 0;
    PORTS().bar->comboReset(IDC_TRIPCOMBO);
    TRIPSELPOS = 0;
  }
  PORTS().main->invalidate();
  WRITEMESSAGE();  // the previous text again when a group was chosen
  LOADTRIPOPTIONS();
}

void tripSelector(int code) {
  if (!closedUp(code)) return;
  TRIPSELPOS = chosen(IDC_TRIPCOMBO, NTRIPSEL);
  if (TRIPSELPOS != 0) {
    ITRIP = TRIPSELLISTNO[TRIPSELPOS];
    STATUSMESSAGE("Selected trip=" + trimmed(TRIPS[ITRIP].trip_id.raw()));
    BOXDRAWN = LINEDRAWN = 0;
  } else {
    STATUSMESSAGE("No selected trip");
  }
  PORTS().main->invalidate();
}

CommandHandler routes(IDC_ROUTECOMBO, routeSelector);
CommandHandler groups(IDC_TRIPGROUPCOMBO, tripGroupSelector);
CommandHandler trips(IDC_TRIPCOMBO, tripSelector);

}  // namespace
}  // namespace vm
