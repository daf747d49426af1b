// The main (map) window's core: its drawing objects, the control bar's place over it, the first
// paint that loads the feed, and the control bar's initialisation.
#pragma once
#include <cstdint>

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

// Rubber-box state shared with the paint: 1 while the box, respectively the drag line, is drawn.
extern std::int32_t BOXDRAWN, LINEDRAWN;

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
