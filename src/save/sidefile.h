// The side values' file of the working copy, written after the load and after records were copied
// with their side values, and read by the restore.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vm {

inline constexpr const char* WC_SIDEFILE = "sidevalues.bin";

// 1 while the side values in memory are not yet in the working copy: from the end of a load, and
// from a copy of records with side values.
extern std::int16_t SIDEFILEPENDING;

// Whether any table holds side values: the working copy is then whole only with its side file.
bool SIDEVALUESHELD();

// Writes the side values of every table into the folder (through a temporary file renamed over
// the old one), with the run mark of the working copy; false when any step failed.
bool WRITESIDEFILE(const std::string& folder);

// The run mark of the folder's side file: "" when read (`mark` empty for a file of an earlier
// version, which carries none; `found` false when there is no side file), else why the file
// cannot be used.
std::string READSIDEFILEMARK(const std::string& folder, bool& found, std::optional<std::uint64_t>& mark);

// Reads the side values back: "" when done or when the folder has no side file (the tables then
// have none), else why the file cannot be used. The side values may not name more records than
// the restored tables hold.
std::string READSIDEFILE(const std::string& folder, bool& found);

}  // namespace vm
