// Random editing sessions from fixed seeds, played through the scripted ports: after every flow
// the feed holds exactly what the flows asked for (the session player's five checks).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "support/session_player.h"

namespace {

TEST(SessionFuzz, FixedSeedsKeepWhatTheFlowsDidNotTouch) {
  long flows = 0;
  for (std::uint32_t seed = 1; seed <= 16; ++seed) {
    auto bytes = vmsession::SEEDEDSESSION(seed, 20);
    vmsession::Result r = vmsession::PLAY(bytes.data(), bytes.size(), 20);
    EXPECT_EQ(r.failure, "") << "seed " << seed;
    flows += r.flows;
  }
  EXPECT_GE(flows, 100);
}

}  // namespace

// Not run by default: plays many seeds and prints, per seed, the flows played and the known
// fault or finding that ended it (for surveying the findings of a change).
TEST(SessionFuzz, DISABLED_Survey) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    auto bytes = vmsession::SEEDEDSESSION(seed, 30);
    vmsession::Result r = vmsession::PLAY(bytes.data(), bytes.size(), 30);
    std::printf("seed %u: %ld flows; %s%s\n", seed, r.flows, r.suppressed.c_str(),
                r.failure.substr(0, r.failure.find('\n')).c_str());
  }
}
