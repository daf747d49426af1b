// What the calendar and calendar-date editors share: the protection of a service's last live
// record, the refusal of a blank service_id and of a new one the service table has no room for.
#pragma once
#include <optional>
#include <string>

#include "core/runtime.h"

namespace vm {

// True when some trip (deleted ones included) runs on the service with this service_id and no
// live calendar record or calendar date other than the one named (0 = none) carries it.
bool LASTLIVESERVICERECORD(const Text<50>& serviceId, RECNO calendarRecord, RECNO calendarDate);

// The message for a blank service_id, or nothing.
std::optional<std::string> BLANKSERVICEID(const std::string& typed);

// Before a new calendar record or calendar date is stored: nothing when its service_id (as it will
// be stored) is in the service table already or the table has room for one more; else the "Error"
// box of the full table, and "" (the entry is refused and nothing stored).
std::optional<std::string> SERVICEROOM(const std::string& typed);

// After a stored calendar record or calendar date: a new service_id joins the service table
// (adding; SERVICEROOM made sure of its room), the services of the operating day are marked anew
// and the activity rebuilt.
void AFTERSERVICESTORE(bool adding);

}  // namespace vm
