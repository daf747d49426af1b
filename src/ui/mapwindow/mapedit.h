// The map's click editors of stops, park-and-rides and coded transfers: the box passes that pick
// a record, the record dialogs with their checks and store, and the pointing of a new position.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "feed/position.h"
#include "ui/shared/picklist.h"

namespace vm {

// A box on the map as longitudes and latitudes (degrees).
struct LonLatBox {
  float west, east, south, north;
  // A point without a position (a coordinate of 0) lies in no box.
  bool holds(double lat, double lon) const {
    return HASPOSITION(lat, lon) && lon >= west && lon <= east && lat >= south && lat <= north;
  }
  // Whether a box's pick list lists a point: one with a position where the box holds it, one
  // without a position where the box holds 0,0, so that it can be picked and given a position.
  bool lists(double lat, double lon) const {
    if (HASPOSITION(lat, lon)) return holds(lat, lon);
    return west <= 0.0f && east >= 0.0f && south <= 0.0f && north >= 0.0f;
  }
};
// The box between two x and two y map-area pixels (y down, any order); nothing before the first
// paint has set the scale.
std::optional<LonLatBox> PIXELBOX(double xa, double xb, double ya, double yb);
// The box that a button-down and a button-up (client pixels) select: widened by one pixel on
// every side, or as dragged.
std::optional<LonLatBox> DRAGGEDBOX(bool widen);

// A number typed into a box of a dialog: its whole text up to a NUL, blanks around it
// ignored and a blank box read as 0; nothing when it is not a number (blanks inside it included).
std::optional<double> BOXNUMBER(std::string_view text);
// The same for a box that takes a whole number (a code, a type): an optional sign and digits
// only, so that "10" is never read as 1 nor "3.9" as 3.
std::optional<std::int64_t> BOXINTEGER(std::string_view text);
// The number a box of a record dialog stands for: the record's stored value, with every digit it
// holds, while the box still reads as the dialog showed that value (blanks around it aside); the
// number read of the box otherwise. The dialogs show fewer digits than a file may hold.
double BOXVALUE(std::string_view text, std::string_view shown, double stored, double read);
// A rejected entry: MESSAGE in an "Error" box.
void ERRORBOX(const std::string& text);
// A text cut to n characters.
std::string CUTTEXT(std::string text, std::size_t n);
// The record picked from a box's list: the "Information" message `none` when the list is empty,
// else the pick dialog, also for a single line; 0 when nothing was chosen.
std::int32_t PICKFROMBOX(const PickList& list, const char* none, int templateId, int listId, int okId);
// The end of a pass: no rubber box or drag line any more, and the map repainted from the tables.
void ENDMAPPASS();
// The hand-over from a record dialog left with its Point button: the cursor that points, the
// question whether to go on (naming the "stop" or "PNR" location), and the main window enabled
// and on top again. True when the user goes on to point.
bool ASKTOPOINT(int cursorId, const char* what);

// Stops. The stop the stop dialog was last opened for, and the texts typed into it that survive
// a pointing click.
extern RECNO istop_hold_stopedit;
struct StopTexts {
  std::string id, code, name, desc, lat, lon, zone, url, loctype, parent, timezone, wheelchair;
};
extern StopTexts HOLDSTOP;
// The stops inside a box, as a numbered pick list (label: id--name, right-aligned).
PickList STOPSINBOX(const LonLatBox& box);
// The served-by lines of a stop: one per trip group whose pattern holds it.
std::vector<std::string> STOPSERVEDBY(RECNO stop);
// One button-up in the stop modes; false when the handling of the button-up ends here.
bool STOPMODES();

// Park-and-rides: the one being edited, the one whose position is pointed, and the kept texts.
extern std::int32_t IPNR, IPNR_HOLD;
struct PnrTexts {
  std::string id, name, type, cost, lat, lon;
  bool deleted = false;
};
extern PnrTexts HOLDPNR;
PickList PNRSINBOX(const LonLatBox& box);
bool PNRMODES();

// Coded transfers: the transfer being edited or added, its stops when it was picked, the end the
// next pointing box picks (1 from, 2 to) and the editor's working texts.
extern std::int32_t ICODEDTRANSFER, ICODEDTRANSFER_HOLD;
extern RECNO ORIGXFER_FROMSTOPNO, ORIGXFER_TOSTOPNO;
extern std::int16_t XFERPICKEND;
extern std::string HOLDXFER_FROM_STOP_ID, HOLDXFER_TO_STOP_ID, HOLDXFER_TYPE, HOLDXFER_MINTIME;
extern bool HOLDXFER_DELETED;
PickList TRANSFERSINBOX(const LonLatBox& box);
void XFERMODES();
// The control bar's Add Transfer, after its question was answered Yes: appends the new transfer
// and arms the pointing of its from stop.
void STARTNEWTRANSFER();
// Run by both click resets before they clear the flags: a transfer being added that was never
// stored is dropped, and (full reset) an edited transfer whose end was being pointed gets its
// stops back.
void ABANDONTRANSFEREDIT(bool full);

}  // namespace vm
