// Fuzz target: the working-copy restore with all its indexing. The working copy is the one the
// program writes for the sample feed; the input replaces one of its files, the commit record
// included (the first byte chooses the file, the rest is the file; a first byte of 0xF0 or more
// removes the file it chooses, and any other first byte past the files keeps the copy as written).
// A first byte of CLOSED puts beside the copy the mark of a close that could not end it (another
// program held commit.bin), and the rest replaces the commit record: the start moves a copy that the
// mark names aside without a question, and offers any other.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/memfiles.h"
#include "fuzz_support.h"
#include "feed/tables.h"
#include "load/loader.h"
#include "save/sidefile.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"

namespace {
constexpr int NFILES = vm::WC_NFILES + 1;  // the table files, the service list, the side file, the commit record
// The run mark of the sample's working copy: fixed, so that a corpus file carries the mark of the
// copy it replaces a file of (and its edit's stamp, the first edit's), and the restore gets past the
// checks that each file is the one its commit record names.
constexpr std::uint64_t MARK = 0x4B52414D4F4C4556;  // "VELOMARK"
constexpr int CLOSED = NFILES;  // the close's mark beside the copy, the input the commit record
std::map<std::string, std::string> feed;  // the text files and the working copy
std::string closedMark;  // the name of the mark of a close that could not end the sample's copy
std::string binName(int k) { return k < vm::WC_NFILES ? vm::WCFILENAME(k) : std::string(vm::WC_COMMITFILE); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto text = vmfuzz::SampleFeed();
  vmfuzz::Begin(text);
  vm::GTFSFILENAME = vmfuzz::FOLDER;
  vmfuzz::Run([] {
    vm::READGTFS();
    vm::WCRUNMARK = MARK;
    vm::SAVEGTFSBINARY(99, 0);
    vm::WCMARKCLOSED(vmfuzz::FOLDER);
  });
  feed = text;
  for (const std::string& n : vm::mem::NAMES(vmfuzz::FOLDER))
    if (n.rfind(std::string(vm::WC_CLOSEDFILE) + ".", 0) == 0) closedMark = n;
  if (closedMark.empty()) {
    std::fprintf(stderr, "no mark of a close was made for the sample feed's working copy\n");
    std::abort();
  }
  std::map<std::string, std::string> seeds;
  for (int k = 0; k < NFILES; ++k) {
    const std::string* b = vm::mem::GET(vmfuzz::FOLDER + binName(k));
    if (!b && binName(k) == vm::WC_SIDEFILE) continue;  // a feed without side values has no side file
    if (!b) {
      std::fprintf(stderr, "the sample feed's working copy has no %s\n", binName(k).c_str());
      std::abort();
    }
    feed[binName(k)] = *b;
    seeds["sample-" + binName(k)] = std::string(1, static_cast<char>(k)) + *b;
  }
  seeds["sample-" + closedMark] = std::string(1, static_cast<char>(CLOSED)) + feed[vm::WC_COMMITFILE];
  vmfuzz::WriteSeeds(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  auto files = feed;
  if (data[0] < NFILES) {
    files[binName(data[0])].assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else if (data[0] == CLOSED) {
    files[closedMark].clear();
    files[vm::WC_COMMITFILE].assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else if (data[0] >= 0xF0) {
    files.erase(binName(data[0] % NFILES));
  }
  vmfuzz::Begin(files);
  vm::GTFSFILENAME = vmfuzz::FOLDER;
  vmfuzz::Run([] { vm::READGTFS(); });
  return 0;
}
