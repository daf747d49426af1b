// What the text save takes from the time and stop-time order routines of the indexes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/config.h"

namespace vm::save {

// Rebuilds the stop-time order when stop times were added since it was last built, so that the
// save never leaves out a stop time.
void REFRESHSTOPTIMEORDER();
// Calls `each` with the STOPTM record number of the stop times of `trip` at working sequence
// 1, 2, 3 ... up to the first sequence the order does not hold.
void WALKSTOPTIMES(RECNO trip, const std::function<void(RECNO)>& each);

// The progress bar of the stop-time file: a whole percentage of `total`, modulo 100, sent when
// it changes.
class ProgressCounter {
 public:
  explicit ProgressCounter(std::int64_t total) : total_(total) {}
  void step();

 private:
  std::int64_t total_, count_ = 0;
  int last_ = -1;
};

}  // namespace vm::save
