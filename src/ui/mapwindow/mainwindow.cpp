// The main window's core: drawing-object table, control-bar initialisation, first paint.
#include "ui/mapwindow/mainwindow.h"

#include "core/runtime.h"
#include "load/loader.h"
#include "feed/tables.h"
#include "index/sellists.h"
#include "save/workingcopy.h"
#include "ui/shared/selection.h"
#include "port/messages.h"
#include "ui/mapwindow/startup.h"

namespace vm {

IntRect INITCLIENTRECT;

namespace {
ResetHook hook([] {
  INITCLIENTRECT = IntRect{};
});
}  // namespace

void CONTROLBARINIT(const IntRect& clientRect) {
  INITCLIENTRECT = clientRect;
  BOXDRAWN = 0;
  LINEDRAWN = 0;
  MESSAGE = "GTFS Filename: " + FEEDFOLDERTEXT();
  WRITEMESSAGE();
}

bool FIRSTPAINT() {
  if (GTFSLOADED) return false;
  READGTFS();  // sets GTFSLOADED first, so the paints of its own message boxes do not load again
  WCWRITEUNMARKED();
  REFRESHSELECTORS(KeepSelection::Nothing);
  return true;
}

}  // namespace vm
