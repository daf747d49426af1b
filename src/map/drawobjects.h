// The map's drawing objects: the pens and brushes made with the main window, and the control bar
// height that the map area lies below.
#pragma once
#include <cstdint>

#include "port/canvas.h"

namespace vm {

// The control bar covers the full client width and this many pixels of height; the map lies below.
inline constexpr int CONTROLBARHEIGHT = 185;

// The pens and brushes of the map, created with the main window in this order.
enum DrawObject : int {
  GRIDPEN, LAYERPEN, ZONEPEN, STREETA1PEN, STREETA2PEN, STREETA3PEN, STREETOTHERPEN, CENTROIDPEN,
  STREETNAMEPEN, STOPNAMEPEN, HIGHLIGHTPEN, STOPDOTPEN, PNRPEN, LABELPEN, XFERPEN, XFERHIGHLIGHTPEN,
  XFERCENTERPEN, SCALEBARPEN, SCALEBARGREYBRUSH, SCALEBARWHITEBRUSH, TRIPPEN, CANDIDATEPEN, BOXPEN,
  SHIELDWHITEPEN, SHIELDBLACKPEN, PNRBRUSH, XFERBRUSH, STOPDOTBRUSH, HIGHLIGHTBRUSH, TRIPBRUSH,
  CANDIDATEBRUSH, SHIELDWHITEBRUSH, SHIELDBLUEBRUSH, SHIELDREDBRUSH, NDRAWOBJECTS
};

enum class PenStyle { Solid, Dot };
struct DrawObjectSpec {
  const char* name;
  bool brush;            // a solid brush; otherwise a cosmetic pen
  PenStyle style;        // pens only
  int width;             // pens only
  std::uint32_t colour;  // a Windows colour value: RGB, or PALETTEINDEX form (0x01000000 | n)
};
extern const DrawObjectSpec DRAWOBJECTS[NDRAWOBJECTS];
// The objects themselves, made by the platform with the main window (0 until then).
extern CanvasObject MAPOBJ[NDRAWOBJECTS];

}  // namespace vm
