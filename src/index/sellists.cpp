// Selection lists (placeholder until the list builders land).
#include "index/sellists.h"

namespace vm {

void LOADROUTEOPTIONS() {}
void LOADTGRPOPTIONS() {}
void LOADTRIPOPTIONS() {}

}  // namespace vm
