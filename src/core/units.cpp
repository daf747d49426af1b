// Open files by unit number.
#include "core/units.h"

#include <map>

#include "core/runtime.h"

namespace vm {
namespace {
// An entry exists only while its stream is open; the map owns the stream, so closing goes through
// CLOSEUNIT or CLOSEALLUNITS.
std::map<int, std::FILE*> units;
int batches = 0;  // UnitBatch objects alive
ResetHook hook(CLOSEALLUNITS);
}  // namespace

bool OPENUNIT(int unit, std::string_view path, const char* mode) {
  // Closing first means a failed open leaves the unit closed, not on its old file.
  CLOSEUNIT(unit);
  std::FILE* f = OPENFILE(path, mode);
  if (!f) return false;
  units[unit] = f;
  return true;
}

bool UNITOPEN(int unit) { return units.count(unit) != 0; }

std::FILE* UNITFILE(int unit) {
  auto it = units.find(unit);
  return it == units.end() ? nullptr : it->second;
}

void WRITELINE(int unit, std::string_view line) {
  std::FILE* f = UNITFILE(unit);
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputs("\r\n", f);
  if (batches == 0) std::fflush(f);
}

void FLUSHUNITS() {
  for (auto& [u, f] : units) std::fflush(f);
}

UnitBatch::UnitBatch() { ++batches; }
UnitBatch::~UnitBatch() {
  // Batches nest: with two alive, the first to end takes the count to 1 and flushes nothing.
  if (--batches == 0) FLUSHUNITS();
}

bool UNITFAILED(int unit) {
  std::FILE* f = UNITFILE(unit);
  // The flush brings out errors of still-buffered lines; ferror keeps earlier ones. A closed unit
  // gives false.
  return f && (std::fflush(f) != 0 || std::ferror(f));
}

bool CLOSEUNIT(int unit) {
  auto it = units.find(unit);
  if (it == units.end()) return true;
  // Read before fclose, which ends the stream's life; fclose stands left of && so that it runs
  // even after a failed write.
  bool ok = !std::ferror(it->second);
  ok = std::fclose(it->second) == 0 && ok;
  units.erase(it);
  return ok;
}

void CLOSEALLUNITS() {
  for (auto& [u, f] : units) std::fclose(f);
  units.clear();
}

}  // namespace vm
