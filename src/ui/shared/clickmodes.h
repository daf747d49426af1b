// The map's click modes: armed by the control bar, consumed by the map window, disarmed only
// through the two resets below.
#pragma once
#include <cstdint>

namespace vm {

// 1 while armed (or, for the states, while a move or a transfer pick is under way), 0 otherwise.
extern std::int16_t ZOOMINMODE, ZOOMOUTMODE, DRAGMODE, EDITSTOPMODE, ADDSTOPMODE, EDITPNRMODE,
    ADDPNRMODE, ADDSTOPTMMODE, EDITSTOPTMMODE, DELETESTOPTMMODE, EDITXFERMODE, ADDXFERMODE;
extern std::int16_t STOPMOVESTATE, PNRMOVESTATE, XFERPICKSTATE, MOUSEDOWN;

// Rubber-box state shared with the paint: 1 while the box, respectively the drag line, is drawn.
extern std::int32_t BOXDRAWN, LINEDRAWN;

// Every click-mode flag to 0.
void FULLCLICKRESET();
// Every click-mode flag to 0 but the PNR and transfer edit modes and their states, so that an
// armed PNR or transfer edit survives the command. True when it disarmed something: a flag it
// cleared, the mouse button aside, was set.
bool PARTIALCLICKRESET();
// What both resets do before they clear the flags, handed down by the floor that owns the edit
// (the map window's transfer edit); `full` tells the full reset from the partial one.
using ClickResetStep = void (*)(bool full);
struct ClickResetHandler {
  explicit ClickResetHandler(ClickResetStep step);
};

}  // namespace vm
