// The control-bar buttons that add or change a record through its editor: each checks what the
// editor needs (a selection, room in the table), prepares the hand-over and calls the editor.
#include "feed/tables.h"
#include "port/commands.h"
#include "port/messages.h"
#include "resource.h"
#include "ui/editors/editors.h"
#include "ui/mapwindow/clickmodes.h"

namespace vm {
namespace {

void errorBox(const std::string& text) {
  MESSAGE = text.substr(0, 150);
  SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
}

void addRoute() {
  PARTIALCLICKRESET();
  ROUTEACTION = ACTIONADD;
  if (NROUTES >= MAXROUTES) {
    errorBox("Number of routes already at program limit of " + fmt::I(MAXROUTES, 6) + " New route cannot be added.");
    return;
  }
  IROUTE = NROUTES + 1;
  RouteRec& r = ROUTES[IROUTE];
  r.route_id = "";
  r.route_short_name = "";
  r.route_long_name = "";
  r.route_desc = "";
  r.route_url = "";
  r.agency_id = "";
  r.route_color = "";
  r.route_text_color = "";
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
