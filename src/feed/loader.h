// The feed loader: reads the feed folder (or restores the working copy) into the feed tables.
#pragma once
#include <cstdint>

namespace vm {

extern std::int16_t GTFSLOADED;  // false until READGTFS starts; nothing clears it
void READGTFS();                 // ends the run (RunEnd) after a load that found errors

}  // namespace vm
