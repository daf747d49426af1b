// Trip groups: the trips of one route that run on the operating day with the same stop pattern.
#pragma once
#include <cstdint>
#include <span>

#include "core/config.h"
#include "core/runtime.h"

namespace vm {

// Marks an element of a pattern row that holds nothing.
inline constexpr std::int32_t PATTERNFILL = 2147483647;

// Read-only view of a table of pattern rows of PATTERNWIDTH (1,501) elements, 1-based:
// element 1 the route, element s + 1 the stop at working sequence s (s = 1 to 1,499), element
// 1,501 the trip number (TRIPSTOPS) or 1 (TRIPGROUPSTOPS); PATTERNFILL where there is nothing.
// Only what the loaded feed needs is held; every other element reads as its row image gives it.
class PatternRows {
 public:
  explicit PatternRows(bool groups) : groups_(groups) {}
  std::int32_t operator()(std::int64_t row, std::int64_t element) const;
  // Elements 2 onward up to the last that holds a stop (empty for an inactive or fill row).
  std::span<const std::int32_t> stops(std::int64_t row) const;
  // The whole 1,501-element row, as a work row takes it.
  void copyRow(std::int64_t row, std::int32_t* out) const;

 private:
  bool groups_;
};

// TRIPSTOPS row t: the pattern of trip t (active trips 1 to NTRIPS; an inactive trip's row holds
// 1,073,741,823 in element 1 and the fill elsewhere; rows past NTRIPS the fill throughout).
extern const PatternRows TRIPSTOPS;
// TRIPGROUPSTOPS row g: the pattern of trip group g (1 to NTRIPGROUPS); later rows hold the fill.
extern const PatternRows TRIPGROUPSTOPS;
// A work row for callers that copy one pattern row (TRIPSTOPS.copyRow(t, &TEMPGROUPISTOPS[1])).
extern Table<std::int32_t, PATTERNWIDTH> TEMPGROUPISTOPS;

extern Table<std::int32_t, MAXTRIPS> TRIPGROUPTRIPNO;  // the trip that represents group g
extern Table<std::int32_t, MAXTRIPS> FIRSTSTOP;        // first stop of group g (PATTERNFILL: none)
extern Table<std::int32_t, MAXTRIPS> LASTSTOP;         // last stop of group g (PATTERNFILL: none)
extern RECNO NTRIPGROUPS;

// Works out the trips and routes that run on the operating day and rebuilds the trip groups.
void BUILDTRIPGROUPS();

}  // namespace vm
