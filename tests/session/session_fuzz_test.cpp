// Random editing sessions from fixed seeds, played through the scripted ports: after every flow
// the feed holds exactly what the flows asked for (the session player's five checks).
#include <gtest/gtest.h>

#include <cstdint>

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
