// Fuzz target: a random editing session on the sample or the generated feed, played through the
// ports as whole user flows; every flow is checked against what it may change (the session player).
// At the end of the run it prints the flows played, for the flows a second.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/session_player.h"

namespace {
long flows = 0, sessions = 0, suppressed = 0;
void printFlows() {
  std::fprintf(stderr, "session: %ld sessions, %ld flows, %ld ended on a known fault\n", sessions, flows, suppressed);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(printFlows);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vmsession::Result r = vmsession::PLAY(data, size);
  ++sessions;
  flows += r.flows;
  suppressed += !r.suppressed.empty();
  if (!r.failure.empty()) {
    std::fprintf(stderr, "%s", r.failure.c_str());
    std::abort();
  }
  return 0;
}
