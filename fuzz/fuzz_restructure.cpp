// Fuzz target: "Apply/Save GTFS Restructure" reading a definition file, on the loaded sample feed.
// The input is the definition file; the folder dialog of the quiet ports is cancelled, so the
// application ends after reading and checking every row, before anything is written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/memfiles.h"
#include "fuzz_support.h"
#include "feed/tables.h"
#include "load/loader.h"
#include "ui/controlbar/restructure.h"

namespace {
const std::string NAME = "GTFS_Restructure_Definitions.csv";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmfuzz::Begin(vmfuzz::SampleFeed());
  vm::GTFSFILENAME = vmfuzz::FOLDER;
  vmfuzz::Run([] {
    vm::READGTFS();
    vm::DEFINERESTRUCTURE();
  });
  const std::string* written = vm::mem::GET(vmfuzz::FOLDER + NAME);
  if (!written) {
    std::fprintf(stderr, "the sample feed's definition file was not written\n");
    std::abort();
  }
  // The file as written, and as a user edits it: a route dropped, one renamed, stops in use.
  std::string edited = *written;
  auto replace = [&](const std::string& from, const std::string& to) {
    if (auto p = edited.find(from); p != std::string::npos) edited.replace(p, from.size(), to);
  };
  replace("\">>>>\",\"ALL\"", "\">>>>\",\"IN-USE\"");
  replace("\"KEEP\",,,,", "\"DROP\",,,,");
  replace("\"KEEP\",,,,", "\"KEEP\",\"L1\",\"1A\",\"New name\",2");
  replace("\">>>>\",,,,,,,", "\">>>>\",\"NEWSTOP\",\"New stop\",,,,,");
  vmfuzz::WriteSeeds({{"sample-definitions.csv", *written}, {"sample-edited.csv", edited}});
  return 0;
}

// The sample feed stays loaded from one input to the next: the application resets every field it
// uses before reading.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vm::mem::PUT(vmfuzz::FOLDER + NAME, std::string(reinterpret_cast<const char*>(data), size));
  vmfuzz::Run([] { vm::APPLYRESTRUCTURE(); });
  return 0;
}
