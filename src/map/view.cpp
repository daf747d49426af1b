// Shared map view state and the label font description, with their start state.
#include "map/view.h"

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
FontSpec LABELFONTTEMPLATE;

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
  LABELFONTTEMPLATE = FontSpec{};
}
struct Init {
  Init() { resetView(); }
} init;
ResetHook hook(resetView);
}  // namespace

void FILLLABELFONTTEMPLATE() {
  FontSpec f;
  f.face = "Arial";
  f.height = 168;
  f.weight = 700;       // bold
  f.charSet = 1;        // DEFAULT_CHARSET
  f.outPrecision = 4;   // OUT_TT_PRECIS
  f.clipPrecision = 0;  // CLIP_DEFAULT_PRECIS
  f.quality = 4;        // ANTIALIASED_QUALITY
  f.pitchAndFamily = 2; // VARIABLE_PITCH
  LABELFONTTEMPLATE = f;
}

}  // namespace vm
