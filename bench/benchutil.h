// Small helpers of the benchmarks: a wall clock and the process's peak memory.
#pragma once
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace vmbench {

inline double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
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
