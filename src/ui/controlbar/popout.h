// Pop Out: the selected trip group's timetable written as popout.csv for a spreadsheet program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime.h"

namespace vm {

// A cell as the exchange file quotes it: between double quotes, inner quotes doubled.
std::string POPQUOTED(std::string_view value);
// A bare cell: the value itself, quoted as above only when it holds a comma or a double quote.
std::string POPBARE(std::string_view value);

// The stop code of a stop time as Pop Out writes it (seven characters, "TTss999").
std::string POPSTOPCODE(std::int64_t stopTime);

// The control bar's Pop Out command: writes popout.csv into the feed folder for the selected trip
// group and opens it with the program associated with CSV files.
void POPOUT();

}  // namespace vm
