// The control bar's "Open Street or Zone Shape File" button: every click mode off, the wait cursor
// while the file loads, and a full repaint afterwards.
#include "map/layers.h"
#include "port/commands.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/shared/clickmodes.h"

namespace vm {
namespace {

void openShapeCommand() {
  FULLCLICKRESET();
  BOXDRAWN = LINEDRAWN = 0;
  PORTS().main->setCursor(IDCUR_WAIT);
  OPENSTREET();
  PORTS().main->setCursor(IDCUR_ARROW);
  BOXDRAWN = LINEDRAWN = 0;
  PORTS().main->invalidate();
}
CommandHandler openShape(IDC_OPENSHAPE, openShapeCommand);

}  // namespace
}  // namespace vm
