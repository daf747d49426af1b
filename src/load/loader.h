// The feed loader: reads the feed folder (or restores the working copy) into the feed tables,
// writes the report file and keeps the load's error list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/runtime.h"
#include "feed/errors.h"

namespace vm {

extern std::int16_t GTFSLOADED;  // false until READGTFS starts; nothing clears it
void READGTFS();                 // ends the run (RunEnd) after a load that found errors

// Ends the load: the error log goes to the report, the "Errors found in GTFS" box is shown (with
// `boxText`, or else the text that sends the user to the errors at the end of the report), the
// report is shown in the text editor and the run ends.
[[noreturn]] void LOADFATAL(const std::string& boxText = {});
// After the last step: a load with any collected error ends as LOADFATAL does.
void ENDOFLOADCHECK();

extern Text<400> REPORTFILENAME;  // the report file, report.prn in the feed folder
extern std::int16_t NEWGTFSFILES;  // 1 when the user agreed to create a new feed's files
extern std::string CURRENTYEARTEXT;  // CURRENTYEAR as four digits

// The initial operating day (the latest first Wednesday of the calendar records and the added
// Wednesdays of the calendar dates), with its report lines, shown in the control bar's picker.
void CHOOSEOPERATINGDAY();
// Widens the stop extent by one stop's coordinates.
void WIDENSTOPEXTENT(double lat, double lon);

}  // namespace vm
