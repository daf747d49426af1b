// The session player: a stream of bytes (from libFuzzer or a seeded generator) played as whole
// user flows through the dialog, message-box, shell and control-bar ports, with checks after every
// flow that the feed holds exactly what the flows asked for. Used by the fixed-seed test and by
// the fuzz target fuzz_session; it does not depend on GoogleTest's assertions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vmsession {

// How often a fault was played and how often it changed the folder (a write failed or was cut, an
// open failed, the run ended, a cut restore, write or close left files other than before it); or
// how often a check ran and how often it compared something.
struct Count {
  long played = 0;
  long acted = 0;
};

struct Result {
  std::string failure;     // "" when every check held; else the report with the flow sequence
  long flows = 0;          // flows played
  std::string suppressed;  // the known fault that ended the session early, if any
  std::string noted;       // the known faults the session went on past (they leave its state in the model), if any
  std::vector<Count> counts;  // per entry of COUNTED()
};

// The name of every fault the player plays and every check it makes, in the order of
// Result::counts. A fault's name begins "fault: ", a check's "check " and its number.
const std::vector<std::string>& COUNTED();

// Plays one session. The first byte chooses the feed (the sample feed, or the generated one with or
// without its two long trips); the rest chooses the flows and what the user does in them. At most
// maxFlows flows are played. With `faults`, three sessions of four (chosen by the bytes) also play
// faults of the working copy's writes: a disk that fills part way, or just after a file of a flow's
// writes or its commit, a file that cannot be opened, a run that ends between the files of an edit, each followed
// by a crash restore, which may itself be cut, or its run's first write; and closes cut at a step.
Result PLAY(const std::uint8_t* data, std::size_t size, int maxFlows = 64, bool faults = true);

// The bytes of a seeded session of about `flows` flows.
std::vector<std::uint8_t> SEEDEDSESSION(std::uint32_t seed, int flows);

// The generated feed: file name -> contents; with `longTrips`, also a group of a 1,500-stop and a
// 1,499-stop trip over 1,500 stops of their own.
const std::vector<std::pair<std::string, std::string>>& GENERATEDFEED(bool longTrips);

}  // namespace vmsession
