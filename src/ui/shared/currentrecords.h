// The current records shared by the control bar, the record editors and the map's click editors.
#pragma once
#include "core/config.h"

namespace vm {

// The route, trip group and trip that the control bar hands to an editor (0 = none).
extern RECNO IROUTE, ITRIPGROUP, ITRIP;
// The first stop of the selected trip group's pattern (its last, ISTOP2, lives with the working
// copy, which carries it).
extern RECNO istop;

}  // namespace vm
