// Random editing sessions from fixed seeds, played through the scripted ports: after every flow
// the feed holds exactly what the flows asked for (the session player's six checks).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/session_player.h"

namespace {

// A number from the environment, or `fallback` when the variable is unset or not a number.
long envNumber(const char* text, long fallback) {
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return end && *end == '\0' && v > 0 ? v : fallback;
}

// Long runs: SESSION_SEEDS="1-5000" (or one seed, "17") and SESSION_FLOWS (flows per seed) widen this test; each process plays its own range.
TEST(SessionFuzz, FixedSeedsKeepWhatTheFlowsDidNotTouch) {
  std::uint32_t first = 1, last = 16;
  if (const char* s = std::getenv("SESSION_SEEDS"); s && *s) {
    std::string r = s;
    std::size_t dash = r.find('-');
    first = static_cast<std::uint32_t>(envNumber(r.substr(0, dash).c_str(), 1));
    last = dash == std::string::npos ? first : static_cast<std::uint32_t>(envNumber(r.substr(dash + 1).c_str(), first));
  }
  const int perSeed = static_cast<int>(envNumber(std::getenv("SESSION_FLOWS"), 20));
  // Seeds past the range that reach a fault once found, played in the default run with their flows:
  // 3010847 delays stop times by a fraction of a minute twice, across two stop times of one second;
  // 1956 takes a group's stop time typed with odd seconds as the next day, the later ones with it;
  // 1102 moves a group's stop time by a typed change of odd seconds (the session's end then holds
  // each such time to a save and reopen, to the bit). They play without the faults of the working
  // copy's writes, which would take them elsewhere. Seeds that reach faults and checks the range
  // meets seldom, with them: 978 fills the disk between the files of Add Trip's copy, 974 refuses
  // a group change as out of order, 409 cuts a close after its copy was ended, 204 restores a copy
  // again after its restored run's first write was cut, keeping aside the same set (with Edit
  // Trip's new trips.bin that the copy lacks) as it was kept, and 31 restores one whose restored run's
  // first write failed and whose next edit was cut, keeping its new versions as they are now beside
  // the set kept before.
  struct Reaching {
    std::uint32_t seed;
    int flows;
    bool faults;
  };
  std::vector<Reaching> seeds;
  for (std::uint32_t seed = first; seed <= last && seed >= first; ++seed) seeds.push_back({seed, perSeed, true});
  if (!std::getenv("SESSION_SEEDS"))
    seeds.insert(seeds.end(),
                 {{3010847, 40, false}, {1956, 7, false}, {1102, 5, false}, {978, 20, true}, {974, 20, true}, {409, 20, true},
                  {204, 20, true}, {31, 20, true}});
  long flows = 0, sessions = 0, suppressed = 0, asked = 0;
  const std::vector<std::string>& counted = vmsession::COUNTED();
  std::vector<vmsession::Count> counts(counted.size());
  auto start = std::chrono::steady_clock::now();
  for (const auto& [seed, flowsOf, faults] : seeds) {
    auto bytes = vmsession::SEEDEDSESSION(seed, flowsOf);
    vmsession::Result r = vmsession::PLAY(bytes.data(), bytes.size(), flowsOf, faults);
    for (std::size_t k = 0; k < counts.size() && k < r.counts.size(); ++k) {
      counts[k].played += r.counts[k].played;
      counts[k].acted += r.counts[k].acted;
    }
    asked += flowsOf;
    EXPECT_EQ(r.failure, "") << "seed " << seed;
    flows += r.flows;
    ++sessions;
    suppressed += !r.suppressed.empty();
    if (std::getenv("SESSION_SUPPRESSED")) {  // which known fault ended each session, and those it went on past
      if (!r.suppressed.empty()) std::printf("seed %u: %s\n", seed, r.suppressed.c_str());
      if (!r.noted.empty()) std::printf("seed %u (went on): %s\n", seed, r.noted.c_str());
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("sessions %ld (seeds %u-%u), flows %ld, ended on a known fault %ld; %.1f flows/s\n", sessions, first, last,
              flows, suppressed, secs > 0 ? flows / secs : 0.0);
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const bool fault = counted[k].rfind("fault: ", 0) == 0;
    std::printf("  %s: %s %ld, %s %ld\n", counted[k].c_str(), fault ? "played" : "ran", counts[k].played,
                fault ? "changed the folder" : "compared something", counts[k].acted);
  }
  EXPECT_GE(flows, asked * 5 / 16);  // most sessions play on
  // The default seeds reach every fault and every check, and each acts: a fault changes the folder
  // at least once, a check compares something at least once. One that never acts holds nothing.
  if (!std::getenv("SESSION_SEEDS")) {
    for (std::size_t k = 0; k < counts.size(); ++k) EXPECT_GT(counts[k].acted, 0) << counted[k];
  }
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
