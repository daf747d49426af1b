// Pop Out: the selected trip group's timetable written as popout.csv for a spreadsheet program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime.h"
#include "index/times.h"

namespace vm {

// The most hours a pop file's time cell is read back with (00 to 60): a time from 61:00:00 on is
// written by no Pop Out, since the next Pop In would refuse it, and stored by no Pop In.
inline constexpr int MAXPOPHOURS = 60;
// Whether a time lies past what a pop file's cell holds, to the second as the cell writes it.
inline bool PASTPOPHOURS(float minutes) { return TIMESECONDS(minutes) >= (MAXPOPHOURS + 1) * 3600; }

// The stop code of a stop time as Pop Out writes it (seven characters, "TTss999").
std::string POPSTOPCODE(std::int64_t stopTime);

// The control bar's Pop Out command: writes popout.csv into the feed folder for the selected trip
// group and opens it with the program associated with CSV files.
void POPOUT();

}  // namespace vm
