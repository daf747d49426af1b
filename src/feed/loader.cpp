// The feed loader (placeholder until the loader lands).
#include "feed/loader.h"

#include "core/runtime.h"

namespace vm {

std::int16_t GTFSLOADED;
namespace { ResetHook hook([] { GTFSLOADED = 0; }); }

void READGTFS() { GTFSLOADED = 1; }

}  // namespace vm
