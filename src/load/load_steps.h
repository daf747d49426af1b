// The table steps of a load from the feed's text files, in the order the loader runs them.
#pragma once
#include <cstdint>

#include "feed/tables.h"

namespace vm {

void LOADAGENCY();
void LOADCALENDAR();
void LOADCALENDARDATES();
void DEFAULTCALENDAR();    // the placeholder calendar of a new feed, when neither file exists
void OPERATINGDAYSTEP();   // calendar listing, operating day, services
void LOADROUTES();
void LOADTRIPS();
void LOADFREQUENCIES();
void LOADSTOPS();
void LOADTRANSFERS();
void LOADPNR();
void LOADSTOPTIMES();

extern i16 NCALENDARFILES;  // calendar files this load has opened (or created)
extern i32 NTRIPERRORS;     // trip rows whose route_id was not found

}  // namespace vm
