// The binary working copy (placeholder until the saver lands).
#include "save/workingcopy.h"

namespace vm {

void SAVEGTFSBINARY(std::int32_t, std::int64_t) {}

}  // namespace vm
