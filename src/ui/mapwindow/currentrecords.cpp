// The current records shared by the control bar and the editors.
#include "ui/mapwindow/currentrecords.h"

#include "core/runtime.h"

namespace vm {

RECNO IROUTE, ITRIPGROUP, ITRIP;
namespace {
ResetHook hook([] { IROUTE = ITRIPGROUP = ITRIP = 0; });
}  // namespace

}  // namespace vm
