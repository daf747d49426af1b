// Build configuration: every table capacity and the width of record numbers, for both builds.
#pragma once
#include <cstdint>

// VELOMARK_32BIT selects the 32-bit configuration (Velomark32): smaller trip, stop and stop-time
// tables and 4-byte record numbers and large counts, which also changes the working-copy layout.
// The native test build compiles the core once per configuration.
namespace vm {

#ifdef VELOMARK_32BIT
inline constexpr bool BUILD32 = true;
using RECNO = std::int32_t;                      // record numbers and large counts: 4 bytes
inline constexpr std::int64_t MAXSTOP = 70000;   // stops (also the pick-list capacity)
inline constexpr std::int64_t MAXTRIPS = 80000;  // trips, trip patterns and trip selection lists
inline constexpr std::int64_t MAXSTOPTM = 2000000;  // stop times
#else
inline constexpr bool BUILD32 = false;
using RECNO = std::int64_t;                       // record numbers and large counts: 8 bytes
inline constexpr std::int64_t MAXSTOP = 100000;
inline constexpr std::int64_t MAXTRIPS = 200000;
inline constexpr std::int64_t MAXSTOPTM = 6000000;
#endif

// The same in both builds.
inline constexpr std::int64_t MAXROUTES = 2000;          // routes and the route selection list
inline constexpr std::int64_t MAXCALENDAR = 5000;        // calendar.txt records
inline constexpr std::int64_t MAXCALENDARDATES = 100000; // calendar_dates.txt records
inline constexpr std::int64_t MAXSERVICE = 15000;        // distinct service ids of both calendars
inline constexpr std::int64_t MAXFREQ = 5000;            // frequencies.txt records
inline constexpr std::int64_t MAXXFER = 10000;           // transfers.txt records
inline constexpr std::int64_t MAXPNR = 1000;             // pnr.txt records
inline constexpr std::int64_t MAXAGENCY = 200;           // agencies
inline constexpr std::int64_t MAXPATTERN = 1500;         // stops in one trip pattern
inline constexpr std::int64_t PATTERNWIDTH = 1501;       // integers in one trip-pattern row
inline constexpr std::int64_t MAXERRMESS = 1000;         // load errors kept in the error list

}  // namespace vm
