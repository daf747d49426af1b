// The candidate overlay of a stop time being added (the stop before, the new stop and the stop
// after, joined by a line with a dot on each), and the map's hook for the stop-time click modes.
#pragma once
#include <cstdint>
#include <string>

#include "core/config.h"
#include "port/canvas.h"

namespace vm {

// Overlay entries 1 to 3: stop record number (0 = no point), stop_id text, diagnostic description.
extern RECNO ADDSTOPTMSTOPNOS[4];
extern std::string ADDSTOPTMSTOPIDS[4];
extern std::string ADDSTOPTMDESC[4];
// Every entry back to stop 0 with blank texts: later paints draw no overlay.
void CLEARCANDIDATES();

// The display list of the overlay as last drawn: kind (1 move to, 2 line to, 3 dot), x, y.
extern std::int32_t TRIANGLEPTS[11][3];
extern std::int32_t NTRIANGLEPTS;

// The overlay phase of the paint, between the selected trip's path and its times.
void DRAWCANDIDATES(Canvas& dc);

// The handler of the stop-time click modes, installed by the editor that carries them out; the
// mouse-up handling calls it while one of the three modes is armed.
extern void (*STOPTIMEMODES)();

}  // namespace vm
