// The operating statistics of the operating day: revenue vehicle hours and miles per route, per
// day period and in total, from the trips that run that day, frequencies expanded into runs.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"

namespace vm {

inline constexpr int NPERIODS = 6;  // 00:00-05:59 ... 22:00-23:59; column 7 is the whole day

// The day period (1 to 6) of a run starting t minutes after midnight.
int OPSTATSPERIOD(float t);

// The work arrays of one report, indexed by trip and route record number (entry 0 unused).
struct OpStats {
  std::vector<float> TRIP_FIRST_STOPTM, TRIP_LAST_STOPTM, TRIP_DISTANCE, TRIP_HOURS;
  std::vector<std::array<std::int32_t, NPERIODS + 1>> TRIP_PERIOD_COUNT;  // runs per period 1-6
  std::vector<std::int16_t> TRIP_FREQ_FLAG;
  std::vector<std::array<float, NPERIODS + 2>> ROUTE_HOURS, ROUTE_MILES;  // columns 1-7
  std::array<float, NPERIODS + 2> TOTAL_HOURS{}, TOTAL_MILES{};
  std::vector<RECNO> UNPLACEDSTOPS;  // stops without a position that counted trips serve, in stop order
};

// Whether trip t counts: it runs on the operating day and its route is a live route of the table.
bool OPSTATSCOUNTS(RECNO t);

// Computes the statistics from the tables in memory (nothing in them changes).
OpStats COMPUTEOPSTATS();

// Writes OpStats.prn into the feed folder and shows it in the text editor; a file that cannot be
// created is reported in an "Error" box.
void SHOWOPSTATS();

}  // namespace vm
