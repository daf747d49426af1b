// Fuzz target: the feed loader with all its indexing, on the sample feed with one table file
// replaced by the input (its first byte chooses the table, the rest is the file; a first byte of
// 0xF0 or more removes the table file instead). A first byte of 0xEF makes the rest the record of a
// save that the end of a run cut in its renames (save.pending), beside a new version of every
// table (the sample's own, as stops.txt.tmp): the start finishes that save before it loads.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "feed/tables.h"
#include "load/loader.h"
#include "save/savegtfs.h"

namespace {
const char* const TABLES[] = {"agency.txt", "calendar.txt", "calendar_dates.txt", "routes.txt",
                              "trips.txt", "frequencies.txt", "stops.txt", "transfers.txt",
                              "pnr.txt", "stop_times.txt"};
constexpr std::size_t NTABLES = sizeof TABLES / sizeof TABLES[0];
constexpr std::uint8_t SAVERECORD = 0xEF;
std::map<std::string, std::string> sample;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sample = vmfuzz::SampleFeed();
  std::map<std::string, std::string> seeds;
  for (std::size_t k = 0; k < NTABLES; ++k) {
    auto it = sample.find(TABLES[k]);
    if (it != sample.end()) seeds["sample-" + it->first] = std::string(1, static_cast<char>(k)) + it->second;
  }
  // A save's record: every table renamed into place, a table without records removed.
  std::string record = "VMSAVE01\r\n";
  for (const char* t : TABLES) record += std::string(std::string(t) == "pnr.txt" ? "D " : "R ") + t + "\r\n";
  seeds["sample-" + std::string(vm::SAVE_RECORDFILE)] = std::string(1, static_cast<char>(SAVERECORD)) + record + "END\r\n";
  vmfuzz::WriteSeeds(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  auto files = sample;
  const char* table = TABLES[data[0] % NTABLES];
  if (data[0] == SAVERECORD) {
    for (const char* t : TABLES)
      if (sample.count(t)) files[std::string(t) + ".tmp"] = sample.at(t);
    files[vm::SAVE_RECORDFILE].assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else if (data[0] >= 0xF0) {
    files.erase(table);
  } else {
    files[table].assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  }
  vmfuzz::Begin(files);
  vm::GTFSFILENAME = vmfuzz::FOLDER;
  vmfuzz::Run([] { vm::READGTFS(); });
  return 0;
}
