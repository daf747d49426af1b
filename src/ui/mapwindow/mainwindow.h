// The main (map) window's core: its drawing objects, the control bar's place over it, the first
// paint that loads the feed, and the control bar's initialisation.
#pragma once
#include <cstdint>

#include "map/drawobjects.h"
#include "ui/shared/clickmodes.h"

namespace vm {

// The main window's client rectangle when the control bar was initialised (left, top, right, bottom).
struct IntRect {
  std::int32_t left, top, right, bottom;
};
extern IntRect INITCLIENTRECT;

// The control bar's initialisation, after the platform has laid it out over the main window.
void CONTROLBARINIT(const IntRect& clientRect);

// The first paint loads the feed, writes its working copy and fills the Route selector; later
// paints (including those of the loader's own message boxes) only draw. True when it loaded.
bool FIRSTPAINT();

}  // namespace vm
