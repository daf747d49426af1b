// The binary working copy, rewritten after every edit so that a crashed run can be restored.
#pragma once
#include <cstdint>
#include <string>

#include "save/wclayout.h"

namespace vm {

// The files of the working copy by index: 0 to 9 the tables (by table code), WC_SERVICES the
// service list, WC_SIDEINDEX the side values; WCFILENAME gives each one's name ("stops.bin").
inline constexpr int WC_SIDEINDEX = WC_SERVICES + 1;
inline constexpr int WC_NFILES = WC_SIDEINDEX + 1;
std::string WCFILENAME(int index);

// Table codes: 0 agency, 1 calendar, 2 calendar dates, 3 routes, 4 trips, 5 frequencies,
// 6 transfers, 7 park-and-ride lots, 8 stops, 9 stop times, 99 all ten; 11 opens the stop-time
// working copy for appending, 10 appends one stop-time record, 12 closes it.
void SAVEGTFSBINARY(std::int32_t tableCode, std::int64_t recordNo);

// Each file of the working copy in `folder` (".bin") becomes its ".bkb"; a ".bin" is removed only
// once its copy is made.
void MOVEWORKINGCOPYASIDE(const std::string& folder);

}  // namespace vm
