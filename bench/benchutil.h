// Small helpers of the benchmarks: a wall clock and the process's peak memory.
#pragma once
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <string>

namespace vmbench {

inline double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread in seconds: on a shared, busy machine it says what a step
// costs when the wall clock also counts the waits for a processor.
inline double cpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Peak resident memory of the process in MiB (VmHWM), 0 where the system does not tell.
inline double peakMiB() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      f >> kb;
      return kb / 1024.0;
    }
    std::getline(f, key);
  }
  return 0;
}

// Starts the peak-memory count again from the current resident size.
inline void resetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

}  // namespace vmbench
