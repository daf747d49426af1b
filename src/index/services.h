// Active services: which services run on the operating day.
#pragma once

namespace vm {

// Sets SERVICE_ACTIVE of every SERVICE entry from the calendar records and calendar dates
// (deleted ones included) for OPERATINGDAY: a calendar record switches its service on when the
// day lies within its dates and its flag for the day's weekday is 1; then each calendar date of
// the day switches its service on (type 1) or off (type 2), the last one deciding.
void UPDATESERVICE();

}  // namespace vm
