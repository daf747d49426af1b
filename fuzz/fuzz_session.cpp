// Fuzz target: a random editing session on the sample or the generated feed, played through the
// ports as whole user flows; every flow is checked against what it may change (the session player).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/session_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vmsession::Result r = vmsession::PLAY(data, size);
  if (!r.failure.empty()) {
    std::fprintf(stderr, "%s", r.failure.c_str());
    std::abort();
  }
  return 0;
}
