// The left mouse button over the map: the rubber box or drag line while it is held, and on its
// release the work of the armed view mode (zoom in, zoom out, drag).
#pragma once
#include <cstdint>

#include "map/view.h"

namespace vm {

struct MousePoint {
  std::int16_t x, y;
};
// Client pixels of the last button-down and of the release that ended it.
extern MousePoint DOWNPOINT, UPPOINT;
// The rubber box (client pixels: x1, x2, y1, y2) and the box or line last drawn.
extern std::int32_t IBOX[4], IOLDBOX[4];

// Mouse messages, as the platform decodes them (client pixels).
void MAPBUTTONDOWN(std::int16_t x, std::int16_t y);
void MAPMOUSEMOVE(std::int16_t x, std::int16_t y);
// Runs the armed view mode; true when the message should end with result 0.
bool MAPBUTTONUP(std::int16_t x, std::int16_t y);
// The start and end of a size or move of the window.
void MAPENTERSIZEMOVE();
void MAPEXITSIZEMOVE();

// The view modes on DOWNPOINT and UPPOINT (each only once a paint has set the scale).
void ZOOMIN();
void ZOOMOUT();
void DRAGVIEW();

}  // namespace vm
