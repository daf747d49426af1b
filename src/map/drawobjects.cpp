// The table of the map's pens and brushes, in the order of DrawObject.
#include "map/drawobjects.h"

namespace vm {

namespace {
// Packs red into bits 0-7, green into 8-15 and blue into 16-23, so rgb(255, 192, 0) gives
// 0x0000C0FF. Nothing masks the arguments: keep each within 0 to 255, or it spills into the next
// channel or the top byte that marks a palette colour.
constexpr std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}
// The 1 in the top byte tells a palette entry from an RGB value, whose top byte is 0:
// paletteIndex(6) is 0x01000006.
constexpr std::uint32_t paletteIndex(int n) { return 0x01000000u | static_cast<std::uint32_t>(n); }
constexpr std::uint32_t kDark = 16843009;  // 0x01010101: palette entry 1 in PALETTEINDEX form
constexpr auto S = PenStyle::Solid;
}  // namespace

// Shares its index with DRAWOBJECTS, so MAPOBJ[ZONEPEN] belongs to the row DRAWOBJECTS[ZONEPEN].
CanvasObject MAPOBJ[NDRAWOBJECTS];

// Rows match DrawObject by position alone; the name strings are not checked against it. Add, move
// or remove a row together with its enumerator, or the objects after it take a neighbour's colour
// and width. A surplus row fails to compile, but a lacking one leaves the last entry zeroed, with
// a null name.
const DrawObjectSpec DRAWOBJECTS[NDRAWOBJECTS] = {
    {"GRIDPEN", false, S, 1, paletteIndex(6)},
    {"LAYERPEN", false, S, 1, kDark},
    {"ZONEPEN", false, S, 4, rgb(255, 255, 0)},
    {"STREETA1PEN", false, S, 4, rgb(255, 0, 0)},
    {"STREETA2PEN", false, S, 3, rgb(255, 192, 0)},
    {"STREETA3PEN", false, S, 2, rgb(0, 255, 0)},
    {"STREETOTHERPEN", false, S, 1, rgb(110, 110, 110)},
    {"CENTROIDPEN", false, S, 1, rgb(0, 0, 0)},
    {"STREETNAMEPEN", false, S, 1, kDark},
    {"STOPNAMEPEN", false, S, 1, rgb(20, 120, 20)},
    {"HIGHLIGHTPEN", false, S, 1, rgb(249, 80, 60)},
    {"STOPDOTPEN", false, S, 2, rgb(20, 120, 20)},
    {"PNRPEN", false, S, 1, rgb(0, 0, 0)},
    {"LABELPEN", false, S, 1, rgb(255, 255, 255)},
    {"XFERPEN", false, S, 5, rgb(20, 120, 20)},
    {"XFERHIGHLIGHTPEN", false, S, 9, rgb(249, 80, 60)},
    {"XFERCENTERPEN", false, S, 1, rgb(255, 255, 255)},
    {"SCALEBARPEN", false, S, 1, rgb(0, 0, 255)},
    {"SCALEBARGREYBRUSH", true, S, 0, rgb(200, 200, 200)},
    {"SCALEBARWHITEBRUSH", true, S, 0, rgb(255, 255, 255)},
    {"TRIPPEN", false, S, 4, paletteIndex(5)},
    {"CANDIDATEPEN", false, S, 2, paletteIndex(5)},
    {"BOXPEN", false, PenStyle::Dot, 1, kDark},
    {"SHIELDWHITEPEN", false, S, 1, rgb(255, 255, 255)},
    {"SHIELDBLACKPEN", false, S, 1, rgb(0, 0, 0)},
    {"PNRBRUSH", true, S, 0, rgb(255, 255, 255)},
    {"XFERBRUSH", true, S, 0, rgb(255, 255, 255)},
    {"STOPDOTBRUSH", true, S, 0, rgb(20, 120, 20)},
    {"HIGHLIGHTBRUSH", true, S, 0, rgb(249, 80, 60)},
    {"TRIPBRUSH", true, S, 0, paletteIndex(5)},
    {"CANDIDATEBRUSH", true, S, 0, paletteIndex(5)},
    {"SHIELDWHITEBRUSH", true, S, 0, rgb(255, 255, 255)},
    {"SHIELDBLUEBRUSH", true, S, 0, rgb(0, 0, 255)},
    {"SHIELDREDBRUSH", true, S, 0, rgb(255, 0, 0)},
};

}  // namespace vm
