// The edit pick lists of agencies, calendar records, calendar dates and frequencies: a list of
// labels, one per candidate record, whose chosen entry is opened in its editor.
#include <cstdint>
#include <string>
#include <vector>

#include "feed/tables.h"
#include "index/dates.h"
#include "index/keys.h"
#include "index/times.h"
#include "port/commands.h"
#include "port/dialog.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/editors/editors.h"
#include "ui/editors/picklists.h"
#include "ui/shared/clickmodes.h"

namespace vm {

// Turns feed records into labelled lines, lets the user choose one and opens the matching record.
// Each build function empties its global list and refills it from the record tables, storing the
// record number beside the label, so a filtered list still leads back to the right record. The
// button handlers at the end go through editPicked, which builds the list, runs the dialog, sets
// the editor's index and action globals and then calls the editor. The lists are snapshots: after
// a table changes they must be built again before they are shown.
PickList AGENCYPICKLIST, CALENDARPICKLIST, CALENDARDATEPICKLIST, FREQPICKLIST, FREQDELPICKLIST;

namespace {

ResetHook hook([] {
  for (PickList* p : {&AGENCYPICKLIST, &CALENDARPICKLIST, &CALENDARDATEPICKLIST, &FREQPICKLIST, &FREQDELPICKLIST})
    *p = {};
});

std::string rtrim(std::string_view s) { return std::string(TRIM(s)); }
std::string number6(std::int64_t n) { return fmt::I(n, 6, 6); }

// Appends a marker directly after the label's text.
void mark(std::string& label, const char* marker) { label = rtrim(label) + marker; }

// The services that some trip (deleted ones included) runs on, by service record.
std::vector<bool> servicesInUse() {
  // One slot more than there are services, so that record numbers, which start at 1, index it
  // directly; slot 0 stays false.
  std::vector<bool> used(static_cast<std::size_t>(NSERVICE) + 1, false);
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    RECNO s = TRIPS[t].TRIP_SERVICENO;
    // A trip whose service number is 0 or out of range is passed over, as it would index outside
    // the vector.
    if (s >= 1 && s <= NSERVICE) used[static_cast<std::size_t>(s)] = true;
  }
  return used;
}
// An id that leads to no service record counts as not used. The bound is NSERVICE and not the
// vector's size, so the vector must be built with the current NSERVICE.
bool serviceUsed(const std::vector<bool>& used, const Text<50>& sid) {
  RECNO s = SERVICEBYID(sid.view());
  return s >= 1 && s <= NSERVICE && used[static_cast<std::size_t>(s)];
}

// Shows the list (or the message when it is empty); the chosen record number, or 0.
RECNO pick(const PickList& list, int templateId, int listId, int selectId, const char* empty) {
  if (list.empty()) {
    INFORMATIONBOX(empty);
    return 0;
  }
  return list.at(RUNPICKDIALOG(templateId, listId, selectId, list));
}

void add(PickList& list, const std::string& label, std::size_t width, RECNO recno) {
  // The cut comes before the trim, so a cut that ends on a blank leaves no trailing blank. Markers
  // stand at the end of a label and are therefore the first text lost when it is too long.
  list.add(std::string(TRIMBOTH(std::string_view(label).substr(0, width))), recno);
}

}  // namespace

void BUILDAGENCYPICKLIST() {
  AGENCYPICKLIST = {};
  for (std::int16_t a = 1; a <= NAGENCY; ++a) {
    std::string label = number6(a) + ": Agency: " + rtrim(AGENCYID[a].raw()) + "-" + rtrim(AGENCYNAME[a].raw());
    // A deleted agency keeps its line and can still be chosen.
    if (AGENCY_DELETED[a] == 1) mark(label, "<marked for deletion>");
    add(AGENCYPICKLIST, label, 120, a);
  }
}

void BUILDCALENDARPICKLIST() {
  CALENDARPICKLIST = {};
  // Built once before the loop, so the trips are scanned once and not again for each calendar
  // record.
  std::vector<bool> used = servicesInUse();
  for (RECNO c = 1; c <= NCALENDAR; ++c) {
    const CalendarRec& r = CALENDAR[c];
    std::string label = number6(c) + ": Calendar: " + rtrim(r.service_id.raw()) + "--From:" + DATETEXT(r.start_date) +
                        " to:" + DATETEXT(r.end_date) + "--Days of week:";
    const char days[] = "SMTWTFS";
    // Position 0 is the first S of the letters. A record with runsOn equal to 1 for w = 1 to 5
    // only gives "_MTWTF_".
    for (int w = 0; w < 7; ++w) label += r.runsOn(w) == 1 ? days[w] : '_';
    if (r.CALENDAR_DELETED == 1) mark(label, "<marked for deletion>");
    // Both markers can appear, one directly after the other. Deleted trips count as use, so a
    // service with only deleted trips does not get this one.
    if (!serviceUsed(used, r.service_id)) mark(label, "<no trips use this service id>");
    add(CALENDARPICKLIST, label, 150, c);
  }
}

void BUILDCALENDARDATEPICKLIST() {
  CALENDARDATEPICKLIST = {};
  std::vector<bool> used = servicesInUse();
  for (RECNO d = 1; d <= NCALENDAR_DATES; ++d) {
    const CalendarDateRec& r = CALENDAR_DATES[d];
    std::string label = number6(d) + ": Service_ID: " + rtrim(r.service_id.raw()) + "--From:" + DATETEXT(r.date) +
                        " to:" + DATETEXT(r.CALENDARDATE_END) + "--Exception Type:" + fmt::I(r.exception_type, 2);
    if (r.CALENDARDATE_DELETED == 1) mark(label, "<marked for deletion>");
    if (!serviceUsed(used, r.service_id)) mark(label, "<no trips use this service id>");
    add(CALENDARDATEPICKLIST, label, 150, d);
  }
}

namespace {

// The frequency records of the selected route, trip group and trip in record order: the live ones
// into `live`, the deleted ones into `deleted` when it is given.
void collectFreq(PickList& live, PickList* deleted) {
  live = {};
  if (deleted) *deleted = {};
  // A selection of 0 means no filter on that level. With route 3, group 0 and trip 0, the records
  // of every trip on route 3 are listed.
  RECNO route = SELECTEDROUTE(), group = SELECTEDTRIPGROUP(), trip = SELECTEDTRIP();
  for (RECNO f = 1; f <= NFREQ; ++f) {
    const FreqRec& r = FREQ[f];
    PickList* list = r.FREQ_DELETED == 0 ? &live : deleted;
    // Without a second list, deleted records are skipped here.
    if (!list) continue;
    RECNO t = r.FREQ_TRIPNO;
    bool hasTrip = t >= 1 && t <= NTRIPS;
    // A record without a valid trip gets route 0 and group 0, so selecting any route or trip group
    // hides it; with nothing selected it is listed with the "no coded" texts.
    RECNO tripRoute = hasTrip ? TRIPS[t].TRIP_ROUTENO : 0;
    RECNO tripGroup = hasTrip ? TRIPS[t].TRIP_GROUP : 0;
    if ((route != 0 && tripRoute != route) || (group != 0 && tripGroup != group) || (trip != 0 && t != trip)) continue;
    std::string tripText = "no coded trip", routeText = "no coded route", nameText = "no coded route name";
    if (hasTrip) {
      tripText = std::string(TRIPS[t].trip_id.raw().substr(0, 25));
      routeText = nameText = "no coded route";
      if (tripRoute >= 1 && tripRoute <= NROUTES) {
        const RouteRec& rt = ROUTES[tripRoute];
        routeText = std::string(rt.route_id.raw().substr(0, 25));
        // The short name is preferred, then the long name, then a fixed text when both are blank.
        nameText = !rt.route_short_name.blank()  ? std::string(rt.route_short_name.raw().substr(0, 50))
                   : !rt.route_long_name.blank() ? std::string(rt.route_long_name.raw().substr(0, 50))
                                                 : "no route name";
      }
    }
    // The headway is held in minutes and shown in seconds: 7.5 minutes becomes 450.
    std::string label = number6(f) + ": Trip: " + rtrim(tripText) + ", Time Range:" + rtrim(MIN2TIME(r.start_time)) +
                        " -to- " + rtrim(MIN2TIME(r.end_time)) + ", Headway Seconds: " +
                        rtrim(fmt::F(r.FREQ_HDWYMIN * 60.0, 8, 2)) + ", Route: " + rtrim(routeText) + "-" +
                        rtrim(nameText);
    add(*list, label, 200, f);
  }
}

}  // namespace

// Leaves FREQDELPICKLIST as its last build left it.
void BUILDFREQPICKLIST() { collectFreq(FREQPICKLIST, nullptr); }
void BUILDFREQDELETELISTS() { collectFreq(FREQPICKLIST, &FREQDELPICKLIST); }

namespace {

// Opens the chosen entry of a pick list in its editor (action code 2); nothing chosen leaves the
// record index 0.
template <class Index>
void editPicked(void (*build)(), const PickList& list, int templateId, int listId, int selectId, const char* empty,
                Index& index, std::int16_t& action, void (*editor)()) {
  PARTIALCLICKRESET();
  // Must run before pick, because `list` refers to the same global that `build` refills.
  build();
  index = static_cast<Index>(pick(list, templateId, listId, selectId, empty));
  // Returning here leaves the action code as it was and the editor unopened.
  if (index < 1) return;
  action = ACTIONEDIT;
  editor();
}

void editAgency() {
  editPicked(BUILDAGENCYPICKLIST, AGENCYPICKLIST, IDD_AGENCYPICK, IDC_AGENCYPICK_LIST, IDC_AGENCYPICK_SELECT,
             "No existing agency records ", IAGENCY, AGENCYACTION, ADDEDITAGENCY);
}
void editCalendar() {
  editPicked(BUILDCALENDARPICKLIST, CALENDARPICKLIST, IDD_CALENDARPICK, IDC_CALENDARPICK_LIST,
             IDC_CALENDARPICK_SELECT, "No existing calendar records ", ICALENDAR, CALENDARACTION, ADDEDITCALENDAR);
}
void editCalendarDate() {
  editPicked(BUILDCALENDARDATEPICKLIST, CALENDARDATEPICKLIST, IDD_CALENDARDATEPICK, IDC_CALENDARDATEPICK_LIST,
             IDC_CALENDARDATEPICK_SELECT, "No existing calendar date records ", ICALENDAR_DATES, CALENDARDATEACTION,
             ADDEDITCALENDARDATE);
}
void editFreq() {
  editPicked(BUILDFREQPICKLIST, FREQPICKLIST, IDD_FREQPICK, IDC_FREQPICK_LIST, IDC_FREQPICK_SELECT,
             "No existing frequency records for the selected route, trip group, and trip", IFREQ, FREQACTION, [] {
               // IFREQ already holds the chosen record, since editPicked sets the index before it
               // calls the editor.
               ITRIP2 = FREQ[IFREQ].FREQ_TRIPNO;  // the editor shows the record's trip and route
               ADDEDITFREQ();
             });
}

// These objects tie each button's control id to its function when they are constructed at program
// start.
CommandHandler editAgencyButton(IDC_EDITAGENCY, editAgency);
CommandHandler editCalendarButton(IDC_EDITCALENDAR, editCalendar);
CommandHandler editCalendarDateButton(IDC_EDITCALENDARDATE, editCalendarDate);
CommandHandler editFreqButton(IDC_EDITFREQ, editFreq);

}  // namespace
}  // namespace vm
