// The binary working copy, rewritten after every edit so that a crashed run can be restored.
#pragma once
#include <cstdint>
#include <string>

namespace vm {

// Table codes: 0 agency, 1 calendar, 2 calendar dates, 3 routes, 4 trips, 5 frequencies,
// 6 transfers, 7 park-and-ride lots, 8 stops, 9 stop times, 99 all ten; 11 opens the stop-time
// working copy for appending, 10 appends one stop-time record, 12 closes it.
void SAVEGTFSBINARY(std::int32_t tableCode, std::int64_t recordNo);

// Each file of the working copy in `folder` (".bin") becomes its ".bkb"; a ".bin" is removed only
// once its copy is made.
void MOVEWORKINGCOPYASIDE(const std::string& folder);

}  // namespace vm
