// The calendar and calendar-date editors' shared rules.
#include "ui/editors/service_protect.h"

#include "feed/tables.h"
#include "index/keys.h"
#include "index/services.h"
#include "port/messages.h"
#include "ui/editors/editors.h"

namespace vm {

bool LASTLIVESERVICERECORD(const Text<50>& sid, RECNO calendarRecord, RECNO calendarDate) {
  bool used = false;
  for (RECNO t = 1; t <= NTRIPS && !used; ++t) {
    RECNO s = TRIPS[t].TRIP_SERVICENO;  // a trip without a service is passed over
    used = s >= 1 && s <= NSERVICE && SERVICE[s].service_id == sid;
  }
  if (!used) return false;
  for (RECNO c = 1; c <= NCALENDAR; ++c)
    if (c != calendarRecord && CALENDAR[c].CALENDAR_DELETED != 1 && CALENDAR[c].service_id == sid) return false;
  for (RECNO d = 1; d <= NCALENDAR_DATES; ++d)
    if (d != calendarDate && CALENDAR_DATES[d].CALENDARDATE_DELETED != 1 && CALENDAR_DATES[d].service_id == sid)
      return false;
  return true;
}

std::optional<std::string> BLANKSERVICEID(const std::string& typed) {
  if (!TRIMBOTH(typed.substr(0, 50)).empty()) return std::nullopt;
  return "Service_id cannot be left blank. Please try again with a non-blank service_id";
}

std::optional<std::string> SERVICEROOM(const std::string& typed) {
  if (NSERVICE < MAXSERVICE) return std::nullopt;
  Text<50> sid;
  sid = typed;  // cut to 50 characters, as the editors store it
  for (RECNO s = 1; s <= NSERVICE; ++s)  // compared as the service table's update compares them
    if (SERVICE[s].service_id.raw() == sid.raw()) return std::nullopt;
  MESSAGE = "***Error: Number of service_ids exceeds program maximum of 15000";
  SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
  return std::string();
}

void AFTERSERVICESTORE(bool adding) {
  if (adding) INDEXSERVICE();
  UPDATESERVICE();
  REBUILDACTIVITY();
}

}  // namespace vm
