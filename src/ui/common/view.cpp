// Shared map view state and click modes, with their start state.
#include "ui/common/view.h"

#include "core/runtime.h"

namespace vm {

float STREETCENTER[2];
float VIEWMILES[2];
float MAPEXTENT[4];
float MILES2XY;
std::int16_t MAPCENTERXY[2];
ClientRect CLIENTRECT;
std::int16_t LABELHEIGHT;
CanvasObject LABELFONT;
std::int16_t ZOOMINMODE, ZOOMOUTMODE, DRAGMODE, EDITSTOPMODE, ADDSTOPMODE, EDITPNRMODE, ADDPNRMODE,
    ADDSTOPTMMODE, EDITSTOPTMMODE, DELETESTOPTMMODE, EDITXFERMODE, ADDXFERMODE;
std::int16_t STOPMOVESTATE, PNRMOVESTATE, XFERPICKSTATE, MOUSEDOWN;

namespace {
void resetView() {
  STREETCENTER[0] = STREETCENTER[1] = 0;
  VIEWMILES[0] = VIEWMILES[1] = 0;
  for (float& v : MAPEXTENT) v = 0;
  MILES2XY = 0;
  MAPCENTERXY[0] = MAPCENTERXY[1] = 0;
  CLIENTRECT = {0, 0, 0, 0};
  LABELHEIGHT = 10;  // the label phase sets it to 10 in every paint; zone labels may come first
  LABELFONT = 0;
  ZOOMINMODE = ZOOMOUTMODE = DRAGMODE = EDITSTOPMODE = ADDSTOPMODE = EDITPNRMODE = ADDPNRMODE = 0;
  ADDSTOPTMMODE = EDITSTOPTMMODE = DELETESTOPTMMODE = EDITXFERMODE = ADDXFERMODE = 0;
  STOPMOVESTATE = PNRMOVESTATE = XFERPICKSTATE = MOUSEDOWN = 0;
}
struct Init {
  Init() { resetView(); }
} init;
ResetHook hook(resetView);
}  // namespace

}  // namespace vm
