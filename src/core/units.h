// Open files named by small unit numbers: 6 the report file, 7 the listings, 11 a feed table being
// read, 12 the exchange files, 31 a feed table being written, 32 and 33 the working copy.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace vm {

inline constexpr int UNIT_REPORT = 6;
inline constexpr int UNIT_LISTING = 7;
inline constexpr int UNIT_READ = 11;
inline constexpr int UNIT_EXCHANGE = 12;
inline constexpr int UNIT_WRITE = 31;

// Opens path on the unit (closing what it held); mode as fopen's. False when it cannot be opened.
bool OPENUNIT(int unit, std::string_view path, const char* mode);
bool UNITOPEN(int unit);
std::FILE* UNITFILE(int unit);  // nullptr when closed
// Writes one text line (CRLF ended, as the Windows build writes text files) and flushes it, so a
// viewer sees the line at once, unless a UnitBatch is open. Writing to a closed unit does nothing.
void WRITELINE(int unit, std::string_view line);
// Writes out what every open unit holds in its buffer.
void FLUSHUNITS();
// While one lives, WRITELINE leaves lines in the units' buffers; the last one to end flushes them
// (also when the run ends through an exception). Long work that writes many lines opens one.
class UnitBatch {
 public:
  UnitBatch();
  ~UnitBatch();
  UnitBatch(const UnitBatch&) = delete;
  UnitBatch& operator=(const UnitBatch&) = delete;
};
// Whether a write to the open unit has failed since it was opened (its buffer is written out first).
bool UNITFAILED(int unit);
// Closes the unit; false when it was open and a write or the close failed.
bool CLOSEUNIT(int unit);
void CLOSEALLUNITS();

}  // namespace vm
