// Shared parts of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/memfiles.h"
#include "core/runtime.h"
#include "port/ports.h"

namespace vmfuzz {

std::map<std::string, std::string> ReadFolder(const std::string& folder, const std::string& ext) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    // The size test has to come before the subtraction, which would wrap for a name shorter than
    // ext. An empty ext matches every regular file; subfolders are not entered.
    if (!e.is_regular_file() || name.size() < ext.size() ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
      continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[name] = s.str();
  }
  return files;
}

std::map<std::string, std::string> SampleFeed() { return ReadFolder(VELOMARK_SAMPLES, ".txt"); }
std::string SampleLayers() { return std::string(VELOMARK_SAMPLES) + "/layers"; }

// The resets come first because RESETALL also drops the memory folders; MOUNT must then precede
// PUT, which refuses a path outside a mounted folder.
void Begin(const std::map<std::string, std::string>& files) {
  vm::RESETALL();
  vm::RESETPORTS();
  vm::mem::MOUNT(FOLDER);
  for (const auto& [name, bytes] : files) vm::mem::PUT(FOLDER + name, bytes);
}

void Run(const std::function<void()>& step) {
  try {
    step();
  } catch (const vm::RunError& e) {
    std::fprintf(stderr, "run-time error on input bytes: %s\n", e.what());
    // Aborting makes the fuzzer keep the input as a crash. An exception of any other type is not
    // caught here and leaves Run.
    std::abort();
  } catch (const vm::RunEnd&) {
    // The program reported the input's faults and ended the run as it should.
  }
}

void WriteSeeds(const std::map<std::string, std::string>& seeds) {
  const char* dir = std::getenv("VELOMARK_WRITE_SEEDS");
  if (!dir) return;
  for (const auto& [name, bytes] : seeds) {
    // The stream creates the file but not its folder, which must already exist.
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
    out << bytes;
  }
}

}  // namespace vmfuzz
