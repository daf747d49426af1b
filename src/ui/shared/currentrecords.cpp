// The current records shared by the control bar and the editors.
#include "ui/shared/currentrecords.h"

#include "core/runtime.h"

namespace vm {

RECNO IROUTE, ITRIPGROUP, ITRIP, istop;
namespace {
ResetHook hook([] { IROUTE = ITRIPGROUP = ITRIP = istop = 0; });
}  // namespace

}  // namespace vm
