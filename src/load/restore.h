// Restoring the working copy of a run that ended abnormally.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vm {

enum class RestoreOutcome {
  TextLoad,  // no working copy, or the user chose the text files: load them
  Restored,  // the tables come from the working copy, every index is built
  Failed     // a working-copy file is missing or damaged: the error ends the load
};

// When the feed folder holds agency.bin, asks whether to restore it and does so, building every
// index as a text load does. On Failed the reason is in the load's error list.
RestoreOutcome RESTOREWORKINGCOPY();
// After Failed: why the working copy was refused, in full (lines split by '\n'); "" when the
// restored tables were refused by the indexes, whose errors are in the error list.
const std::string& RESTOREREFUSAL();
// The program of the other build ("Velomark32.exe" in the 64-bit build, "Velomark.exe" in the
// 32-bit one) where the last restore refused the copy because that build wrote it, else "".
std::string RESTOREOTHERBUILD();

// Reads the working copy of `folder` into the feed tables, checking every file first: its size
// against its count, every record number and trailer, and the record numbers that records hold.
// Returns "" on success, else the load error naming the file (lines of the error list).
std::string READWORKINGCOPY(const std::string& folder);

// After the service index has been built on the restored service table: checks that every trip
// names a service. Returns "" or the load error.
std::string KEEPTRIPSERVICES();

// After READWORKINGCOPY: "" when every file of the copy holds its last edit; else which files lack
// one, because a write of them failed and their run ended before it wrote them again.
std::string RESTORELACKS();

// The edits of the previous run (by number) that the last restore left out and named: those after
// the last edit its copy holds, or every edit of a copy that never held a whole write.
const std::vector<std::uint64_t>& RESTORELEFTOUTEDITS();

}  // namespace vm
