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

struct Result {
  std::string failure;     // "" when every check held; else the report with the flow sequence
  long flows = 0;          // flows played
  std::string suppressed;  // the known fault that ended the session early, if any
  std::string noted;       // the known faults the session went on past (they leave its state in the model), if any
  long partWay = 0;        // writes of the working copy that the disk cut part way
  long kills = 0;          // runs that ended between the files of one edit
  long restoreCuts = 0;    // restores that ended at a step, restored again
  long writeCuts = 0;      // restored runs that ended at a step of their first write, restored again
  long stillFull = 0;      // restored runs whose first write and the flows after it met a full disk
  long closeCuts = 0;      // closes that ended at a step
};

// Plays one session. The first byte chooses the feed (the sample feed, or the generated one with or
// without its two long trips); the rest chooses the flows and what the user does in them. At most
// maxFlows flows are played. With `faults`, three sessions of four (chosen by the bytes) also play
// faults of the working copy's writes: a disk that fills part way or just after a flow's first
// commit, a file that cannot be opened, a run that ends between the files of an edit, each followed
// by a crash restore, which may itself be cut, or its run's first write; and closes cut at a step.
Result PLAY(const std::uint8_t* data, std::size_t size, int maxFlows = 64, bool faults = true);

// The bytes of a seeded session of about `flows` flows.
std::vector<std::uint8_t> SEEDEDSESSION(std::uint32_t seed, int flows);

// The generated feed: file name -> contents; with `longTrips`, also a group of a 1,500-stop and a
// 1,499-stop trip over 1,500 stops of their own.
const std::vector<std::pair<std::string, std::string>>& GENERATEDFEED(bool longTrips);

}  // namespace vmsession
