// The side values' file of the working copy, written after the load and after records were copied
// with their side values, and read by the restore.
#pragma once
#include <cstdint>
#include <string>

namespace vm {

inline constexpr const char* WC_SIDEFILE = "sidevalues.bin";

// 1 while the side values in memory are not yet in the working copy: from the end of a load, and
// from a copy of records with side values.
extern std::int16_t SIDEFILEPENDING;

// Writes the side values of every table into the folder (through a temporary file renamed over
// the old one); false when any step failed.
bool WRITESIDEFILE(const std::string& folder);

// Reads the side values back: "" when done or when the folder has no side file (the tables then
// have none), else why the file cannot be used. The side values may not name more records than
// the restored tables hold.
std::string READSIDEFILE(const std::string& folder, bool& found);

}  // namespace vm
