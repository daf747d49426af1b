// Benchmark of the key indexes and the field readers at full table sizes: builds the trip and
// stop indexes, looks every identifier up, and splits a million stop-time lines.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/runtime.h"
#include "feed/fields.h"
#include "feed/tables.h"
#include "index/keys.h"

using namespace vm;

namespace {
// Fills the trip and stop tables to capacity with scrambled ids, then times index building, trip
// lookups and two ways of reading fields from a line. Each stage restarts the same start time,
// which this helper turns into elapsed seconds. The lookups depend on the trip index built before
// them, and their hit count decides the exit code.
double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main() {
  RESETALL();
  for (RECNO i = 1; i <= MAXTRIPS; ++i) TRIPS[i].trip_id = "TRIP_2024_WKDY_" + std::to_string((i * 7919) % MAXTRIPS + 1);
  NTRIPS = MAXTRIPS;
  // The multiplier and modulus are different primes, so ids don't repeat while MAXSTOP is below
  // the modulus, and they come out of order: record 1 gets 104729, record 10 gets 47287.
  for (RECNO i = 1; i <= MAXSTOP; ++i) STOP[i].stop_id = std::to_string((i * 104729) % 1000003);
  NSTOP = MAXSTOP;

  auto t0 = std::chrono::steady_clock::now();
  INDEXTRIP();
  std::printf("INDEXTRIP  %lld trips: %.3f s\n", static_cast<long long>(NTRIPS), since(t0));
  t0 = std::chrono::steady_clock::now();
  INDEXSTOP();
  std::printf("INDEXSTOP  %lld stops: %.3f s\n", static_cast<long long>(NSTOP), since(t0));

  t0 = std::chrono::steady_clock::now();
  long long found = 0;
  // Counts a hit only when the id leads back to its own record, so a wrong match is not counted.
  for (RECNO i = 1; i <= NTRIPS; ++i) found += TRIPBYID(TRIPS[i].trip_id.view()) == i;
  std::printf("TRIPBYID %lld lookups (%lld found): %.3f s\n", static_cast<long long>(NTRIPS), found, since(t0));

  const std::string line = "TRIP_2024_WKDY_123456,07:33:00,07:33:30,\"STOP 4711\",12,0,1,,1234.5";
  CsvLine l;
  std::int16_t iok = 1;
  double sum = 0;
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000000; ++i) {
    l.set(line);
    // Adding the results to a sum that is printed keeps the reads from being optimized away. Field
    // 4 is quoted and field 9 follows an empty one.
    sum += l.text(1).size() + l.text(4).size() + l.integer(5, "stop_times", iok) + l.real(9, "stop_times", iok);
  }
  std::printf("CsvLine    1000000 lines, 4 fields each: %.3f s (%g)\n", since(t0), sum);
  t0 = std::chrono::steady_clock::now();
  // Here each read is given the whole line again, whereas CsvLine is set once per line. The sum
  // carries on from the previous loop.
  for (int i = 0; i < 1000000; ++i)
    sum += READFIELDC(1, line).c[0] + READFIELDC(4, line).c[0] + READFIELDI(5, line, "stop_times", iok);
  std::printf("READFIELD  1000000 lines, 3 fields each: %.3f s (%g)\n", since(t0), sum);
  return found == NTRIPS ? 0 : 1;
}
