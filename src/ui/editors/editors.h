// The record editors of routes, agencies, calendar records, calendar dates and frequencies, with
// their hand-over globals: the caller sets the action code (1 add, 2 edit) and the record index.
#pragma once
#include <cstdint>
#include <string>

#include "core/config.h"
#include "ui/shared/currentrecords.h"
#include "ui/shared/selection.h"

namespace vm {

// Action codes of the editor hand-over.
inline constexpr std::int16_t ACTIONADD = 1, ACTIONEDIT = 2;

extern std::int16_t ROUTEACTION, AGENCYACTION, CALENDARACTION, CALENDARDATEACTION, FREQACTION;
extern std::int16_t IAGENCY, ICALENDAR;
extern std::int32_t ICALENDAR_DATES;
extern RECNO IFREQ, ITRIP2;  // the frequency record and its trip
// The trip editor's hand-over: the action (ITRIP is the record), 1 when it was left without
// storing, the shift applied to the edited trip's stop times (minutes), the source trip of a copy.
extern std::int16_t TRIPACTION, TRIPEDITCANCEL;
extern float TRIPTIMEOFFSET;
extern RECNO ICOPYTRIPNO;

void ADDEDITROUTE();         // IROUTE; when adding also selects the new route in the Route selector
void ADDEDITAGENCY();        // IAGENCY
void ADDEDITCALENDAR();      // ICALENDAR
void ADDEDITCALENDARDATE();  // ICALENDAR_DATES
void ADDEDITFREQ();          // IFREQ, ITRIP2
void ADDEDITTRIP();          // ITRIP; shifts the edited trip's or copies a source trip's stop times
// The start of trip t (departure of its first stop time), or -99 when it has none.
float TRIPSTART(RECNO t);

// After a change of which services run on the operating day: the active trips, the trip groups
// and the selectors are rebuilt, keeping the selected route, and the selected trip where it
// still runs; the map is redrawn.
void REBUILDACTIVITY();

// The Information box of the editors and launchers: exclamation icon.
void INFORMATIONBOX(const std::string& text);

}  // namespace vm
