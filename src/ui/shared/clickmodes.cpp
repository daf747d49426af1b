// The map's click modes and their two resets.
#include "ui/shared/clickmodes.h"

#include "core/runtime.h"

namespace vm {

std::int16_t ZOOMINMODE, ZOOMOUTMODE, DRAGMODE, EDITSTOPMODE, ADDSTOPMODE, EDITPNRMODE, ADDPNRMODE,
    ADDSTOPTMMODE, EDITSTOPTMMODE, DELETESTOPTMMODE, EDITXFERMODE, ADDXFERMODE;
std::int16_t STOPMOVESTATE, PNRMOVESTATE, XFERPICKSTATE, MOUSEDOWN;
std::int32_t BOXDRAWN, LINEDRAWN;

namespace {
ClickResetStep beforeReset = nullptr;  // registered once at start-up, kept by every reset

void partial() {
  ZOOMINMODE = ZOOMOUTMODE = DRAGMODE = EDITSTOPMODE = ADDSTOPMODE = STOPMOVESTATE = 0;
  ADDPNRMODE = ADDXFERMODE = ADDSTOPTMMODE = EDITSTOPTMMODE = DELETESTOPTMMODE = MOUSEDOWN = 0;
}

}  // namespace

ClickResetHandler::ClickResetHandler(ClickResetStep step) { beforeReset = step; }

void PARTIALCLICKRESET() {
  if (beforeReset) beforeReset(false);
  partial();
}

bool PARTIALRESETDISARMS() {
  return ZOOMINMODE != 0 || ZOOMOUTMODE != 0 || DRAGMODE != 0 || EDITSTOPMODE != 0 || ADDSTOPMODE != 0 ||
         STOPMOVESTATE != 0 || ADDPNRMODE != 0 || ADDXFERMODE != 0 || ADDSTOPTMMODE != 0 || EDITSTOPTMMODE != 0 ||
         DELETESTOPTMMODE != 0;
}

void FULLCLICKRESET() {
  if (beforeReset) beforeReset(true);
  partial();
  EDITPNRMODE = PNRMOVESTATE = EDITXFERMODE = XFERPICKSTATE = 0;
}

namespace {
ResetHook hook([] {
  partial();
  EDITPNRMODE = PNRMOVESTATE = EDITXFERMODE = XFERPICKSTATE = 0;
  BOXDRAWN = LINEDRAWN = 0;
});
}  // namespace

}  // namespace vm
