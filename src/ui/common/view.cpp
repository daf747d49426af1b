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
FontSpec LABELFONTTEMPLATE;
CanvasObject LABELFONT;
std::int32_t BOXDRAWN, LINEDRAWN;
std::int16_t ZOOMINMODE, ZOOMOUTMODE, DRAGMODE, EDITSTOPMODE, ADDSTOPMODE, EDITPNRMODE, ADDPNRMODE,
    ADDSTOPTMMODE, EDITSTOPTMMODE, DELETESTOPTMMODE, EDITXFERMODE, ADDXFERMODE;
std::int16_t STOPMOVESTATE, PNRMOVESTATE, XFERPICKSTATE, MOUSEDOWN;

namespace {
// The label font: Arial, bold, height 168 (the size the start-up creates it with).
FontSpec labelFontStart() {
  FontSpec f;
  f.face = "Arial";
  f.height = 168;
  f.weight = 700;
  f.charSet = 1;
  f.outPrecision = 4;
  f.clipPrecision = 0;
  f.quality = 4;
  f.pitchAndFamily = 2;
  return f;
}

void resetView() {
  STREETCENTER[0] = STREETCENTER[1] = 0;
  VIEWMILES[0] = VIEWMILES[1] = 0;
  for (float& v : MAPEXTENT) v = 0;
  MILES2XY = 0;
  MAPCENTERXY[0] = MAPCENTERXY[1] = 0;
  CLIENTRECT = {0, 0, 0, 0};
  LABELHEIGHT = 10;  // the label phase sets it to 10 in every paint; zone labels may come first
  LABELFONTTEMPLATE = labelFontStart();
  LABELFONT = 0;
  BOXDRAWN = LINEDRAWN = 0;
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
