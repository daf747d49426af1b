// The paint of the map window: the frame (first load, rubber box, view, history, grid, scale
// bar) and the drawing phases of the layers, stops, transfers, labels and the selected trip.
#pragma once
#include <cstdint>
#include <string>

#include "map/view.h"
#include "port/canvas.h"

namespace vm {

// One paint of the map into the canvas, for the client rectangle; controlBar is false once the
// control bar is no longer a window (the paint then stops after the grid).
void MAPPAINT(Canvas& dc, const ClientRect& client, bool controlBar);

// The phases, in paint order; each reads the view state and CLIENTRECT of the paint.
void DRAWGRID(Canvas& dc);
void DRAWHIGHLIGHTS(Canvas& dc);
void DRAWPNRS(Canvas& dc);
void DRAWTRANSFERS(Canvas& dc);
void DRAWSTOPS(Canvas& dc);
void DRAWSTREETNAMES(Canvas& dc);
void DRAWSTOPNAMES(Canvas& dc);
void DRAWTRIPPATH(Canvas& dc);
void DRAWTRIPTIMES(Canvas& dc);
void DRAWSCALEBAR(Canvas& dc);

// Makes the label font from LABELFONTTEMPLATE with the height and angle (tenths of a degree),
// selects it and releases the one it replaces; false (the old font kept) when it cannot be made.
bool REPLACELABELFONT(Canvas& dc, std::int32_t height, std::int32_t angle);
// Selects one of the map's pens or brushes.
void USE(Canvas& dc, int drawObject);

// The label of coded transfer i: its arrows, number, minimum transfer time (seconds) and arrows.
std::string TRANSFERLABEL(std::int32_t i, float seconds, bool left);

// The time label of the selected trip at its visit number `visit` to stop s.
std::string TRIPTIMELABEL(std::int32_t trip, std::int32_t s, std::int32_t visit);

// The label of a stop: "id : name", cut to 30 characters.
struct StopRec;
std::string STOPLABELTEXT(const StopRec& s);

// A pixel value truncated toward zero; far-off values are held within +-1e9.
std::int32_t TRUNCPX(float v);

// The line of a label along the segment (ax, ay)-(bx, by) at its angle (tenths of a degree): it
// starts a fifth of the way along from the left end, moved by (ox, oy) across the line and back
// by half its run (dx, dy). Sets LABELLEFT, LABELY1, LABELRIGHT, LABELY2 and gives the text
// rectangle (left, top, right, bottom) whose top left corner is where the text starts.
struct LabelRect {
  std::int32_t l, t, r, b;
};
LabelRect LABELLINE(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t angle,
                    std::int32_t dx, std::int32_t dy, std::int32_t ox, std::int32_t oy);

// Street-label phase state.
extern std::int32_t NDRAWNAME2;

}  // namespace vm
