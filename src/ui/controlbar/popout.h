// Pop Out: the selected trip group's timetable written as popout.csv for a spreadsheet program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime.h"

namespace vm {

// The stop code of a stop time as Pop Out writes it (seven characters, "TTss999").
std::string POPSTOPCODE(std::int64_t stopTime);

// The control bar's Pop Out command: writes popout.csv into the feed folder for the selected trip
// group and opens it with the program associated with CSV files.
void POPOUT();

}  // namespace vm
