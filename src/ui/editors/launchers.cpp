// The control-bar buttons that add or change a record through its editor: each checks what the
// editor needs (a selection, room in the table), prepares the hand-over and calls the editor.
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "ui/shared/selection.h"
#include "index/tripgroups.h"
#include "port/ports.h"
#include "port/commands.h"
#include "port/messages.h"
#include "resource.h"
#include "ui/editors/editors.h"
#include "ui/shared/clickmodes.h"

namespace vm {
namespace {

void errorBox(const std::string& text) {
  MESSAGE = text.substr(0, 150);
  SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
}

// Refuses an Add when `count` records fill the table's `limit`: "Number of <plural> already at
// program limit of <limit> New <singular> cannot be added."
bool tableFull(std::int64_t count, std::int64_t limit, const char* plural, const char* singular) {
  if (count < limit) return false;
  std::string text = "Number of ";
  text += plural;
  text += " already at program limit of ";
  text += fmt::I(limit, 6);
  text += " New ";
  text += singular;
  text += " cannot be added.";
  errorBox(text);
  return true;
}

// Empties the text fields of a record prepared for an Add.
template <class... Field>
void clearTexts(Field&... fields) {
  ((fields = ""), ...);
}

void addRoute() {
  PARTIALCLICKRESET();
  ROUTEACTION = ACTIONADD;
  if (tableFull(NROUTES, MAXROUTES, "routes", "route")) return;
  IROUTE = NROUTES + 1;
  RouteRec& r = ROUTES[IROUTE];
  clearTexts(r.route_id, r.route_short_name, r.route_long_name, r.route_desc, r.route_url, r.agency_id,
             r.route_color, r.route_text_color);
  r.route_type = 0;
  r.ROUTE_HASACTIVETRIP = 0;
  ADDEDITROUTE();
}
CommandHandler addRouteButton(IDC_ADDROUTE, addRoute);

void editRoute() {
  PARTIALCLICKRESET();
  ROUTEACTION = ACTIONEDIT;
  RECNO route = SELECTEDROUTE();
  if (route == 0) {
    errorBox("Select a route in the drop down list prior to clicking the Edit Route Button.");
    return;
  }
  IROUTE = route;
  ADDEDITROUTE();
}
CommandHandler editRouteButton(IDC_EDITROUTE, editRoute);

// Selects trip t in the Trip selector when it is listed there.
void selectListedTrip(RECNO t) {
  for (std::int32_t j = 1; j <= NTRIPSEL; ++j) {
    if (TRIPSELLISTNO[j] != t) continue;
    TRIPSELPOS = j;
    PORTS().bar->comboSelect(IDC_TRIPCOMBO, j - 1);
    return;
  }
}

void addTrip() {
  PARTIALCLICKRESET();
  TRIPACTION = ACTIONADD;
  IROUTE = SELECTEDROUTE();
  if (IROUTE == 0) return errorBox("No route selected. Please select a route and try again.");
  if (tableFull(NTRIPS, MAXTRIPS, "trips", "trip")) return;
  ITRIP = NTRIPS + 1;
  TripRec& r = TRIPS[ITRIP];
  clearTexts(r.trip_id, r.block_id, r.trip_headsign, r.trip_short_name, r.shape_id);
  r.TRIP_ROUTENO = IROUTE;
  r.TRIP_SERVICENO = 0;
  // A direction of 0 is offered only where the feed has the column: in a feed without it the
  // offered value would put a direction_id column into the saved trips file.
  r.direction_id = HAS_DIRECTION_ID == 1 ? 0 : -1;
  r.TRIP_GROUP = 0;
  r.wheelchair_accessible = r.bikes_allowed = r.TRIP_ACTIVE = 0;
  const RECNO trip = ITRIP;
  TRIPEDITCANCEL = 0;
  ADDEDITTRIP();
  if (TRIPEDITCANCEL != 0) return;

  // The new trip joins its trip group when its service runs on the operating day, and is selected
  // with it; the route stays selected.
  INDEXTRIP();
  BUILDTRIPGROUPS();
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, SHOWNROUTE, trip);
  PORTS().main->invalidate();
}
CommandHandler addTripButton(IDC_ADDTRIP, addTrip);

// Edit Trip needs the selected route as well as the trip: the route selection is reset on its own
// (by a change of the operating day) while the Trip selector keeps its choice.
void editTrip() {
  PARTIALCLICKRESET();
  TRIPACTION = ACTIONEDIT;
  RECNO trip = SELECTEDTRIP();
  if (trip == 0 || SELECTEDROUTE() == 0)
    return errorBox("Select a trip in the drop down list prior to clicking the Edit Trip Button.");
  ITRIP = trip;
  TRIPTIMEOFFSET = 0;
  TRIPEDITCANCEL = 0;
  RECNO service = TRIPS[trip].TRIP_SERVICENO;
  ADDEDITTRIP();
  if (TRIPEDITCANCEL != 0) return;
  if (TRIPS[trip].TRIP_SERVICENO != service) {
    // Another service may not run on the operating day: the trip groups and selectors follow.
    INDEXTRIP();
    REBUILDACTIVITY();
    return;
  }
  if (TRIPTIMEOFFSET == 0) return;
  // The Trip selector is ordered by start time: reloaded, with the trip selected again.
  TRIPSELPOS = 0;
  INDEXTRIP();
  PORTS().bar->comboReset(IDC_TRIPCOMBO);
  LOADTRIPOPTIONS();
  PORTS().main->invalidate();
  selectListedTrip(trip);
}
CommandHandler editTripButton(IDC_EDITTRIP, editTrip);

void addFreq() {
  FULLCLICKRESET();
  IROUTE = SELECTEDROUTE();
  ITRIPGROUP = SELECTEDTRIPGROUP();
  ITRIP = SELECTEDTRIP();
  if (IROUTE == 0)
    return INFORMATIONBOX("Please select a valid route in the drop down box (also trip group and trip) before adding a frequency record. ");
  if (ITRIPGROUP == 0)
    return INFORMATIONBOX("Please select a valid trip group in the drop down box (also trip) before adding a frequency record. ");
  if (ITRIP == 0)
    return INFORMATIONBOX("Please select a valid trip in the drop down box before adding a frequency record. ");
  if (NFREQ >= MAXFREQ)
    return INFORMATIONBOX("Number of frequency records already at program limits. Contact Kelvane for assistance. ");
  IFREQ = NFREQ + 1;
  FREQACTION = ACTIONADD;
  ITRIP2 = ITRIP;
  FREQ[IFREQ].FREQ_TRIPNO = ITRIP2;
  ADDEDITFREQ();
}
CommandHandler addFreqButton(IDC_ADDFREQ, addFreq);

// Add Agency, Add Calendar Record, Add Calendar Date: room in the table, then the editor, which
// prepares the new record itself.
template <class Count, class Index>
void addRecord(Count count, std::int64_t capacity, Index& index, std::int16_t& action, void (*editor)(),
               const char* full) {
  FULLCLICKRESET();
  if (count >= capacity) {
    index = 0;
    INFORMATIONBOX(full);
    return;
  }
  index = static_cast<Index>(count + 1);
  action = ACTIONADD;
  editor();
}

void addAgency() {
  addRecord(NAGENCY, MAXAGENCY, IAGENCY, AGENCYACTION, ADDEDITAGENCY,
            "Number of agency records already at program limits. Contact Kelvane for assistance. ");
}
void addCalendar() {
  addRecord(NCALENDAR, MAXCALENDAR, ICALENDAR, CALENDARACTION, ADDEDITCALENDAR,
            "Number of calendar records already at program limits. Contact Kelvane for assistance. ");
}
void addCalendarDate() {
  addRecord(NCALENDAR_DATES, MAXCALENDARDATES, ICALENDAR_DATES, CALENDARDATEACTION, ADDEDITCALENDARDATE,
            "Number of calendar date records already at program limits. Contact Kelvane for assistance. ");
}
CommandHandler addAgencyButton(IDC_ADDAGENCY, addAgency);
CommandHandler addCalendarButton(IDC_ADDCALENDAR, addCalendar);
CommandHandler addCalendarDateButton(IDC_ADDCALENDARDATE, addCalendarDate);

}  // namespace
}  // namespace vm
