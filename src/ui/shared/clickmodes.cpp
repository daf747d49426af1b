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

// Clears every flag but those of the PNR and transfer edits; true when one of them, the mouse
// button aside, was set.
bool partial() {
  std::int16_t* const modes[] = {&ZOOMINMODE, &ZOOMOUTMODE,   &DRAGMODE,      &EDITSTOPMODE,
                                 &ADDSTOPMODE, &STOPMOVESTATE, &ADDPNRMODE,    &ADDXFERMODE,
                                 &ADDSTOPTMMODE, &EDITSTOPTMMODE, &DELETESTOPTMMODE};
  bool armed = false;
  for (std::int16_t* m : modes) {
    armed = armed || *m != 0;
    *m = 0;
  }
  MOUSEDOWN = 0;
  return armed;
}

}  // namespace

ClickResetHandler::ClickResetHandler(ClickResetStep step) { beforeReset = step; }

bool PARTIALCLICKRESET() {
  if (beforeReset) beforeReset(false);
  return partial();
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
