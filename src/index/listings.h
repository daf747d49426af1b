// Listings of the calendar tables and of the services against the operating day.
#pragma once

namespace vm {

// The calendar records and calendar dates, deleted ones included, into the report file (unit 6).
void PRINTCALENDAR();
// The services and whether each runs on the operating day, into the open unit. Form 1 is the
// short form; any other form adds the records that define each service and the trips using it.
void PRINTSERVICE(int unit, int form);

}  // namespace vm
