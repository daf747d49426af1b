// The map's click-mode buttons: each disarms every click mode, arms its own, swaps the map cursor
// and, for the editing modes, prompts in the status line. The stop-time modes need a chosen trip.
#include <cstdint>

#include "index/sellists.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/controlbar/controlbar.h"
#include "ui/shared/clickmodes.h"
#include "ui/shared/currentrecords.h"

namespace vm {
namespace {

enum class NeedsTrip { No, ForChange, ForDeletion };

struct ModeButton {
  int id;
  std::int16_t* first;
  std::int16_t* second;  // nullptr when the button arms one mode
  int cursor;
  const char* prompt;  // nullptr: the status line stays as it is
  NeedsTrip trip;
};

const ModeButton BUTTONS[] = {
    {IDC_ZOOMIN, &ZOOMINMODE, nullptr, IDCUR_ZOOMIN, nullptr, NeedsTrip::No},
    {IDC_ZOOMOUT, &ZOOMOUTMODE, nullptr, IDCUR_ZOOMOUT, nullptr, NeedsTrip::No},
    {IDC_DRAG, &DRAGMODE, nullptr, IDCUR_HAND, nullptr, NeedsTrip::No},
    {IDC_EDITSTOP, &EDITSTOPMODE, nullptr, IDCUR_STOP, "Click on a stop or stop range to edit", NeedsTrip::No},
    {IDC_ADDSTOP, &EDITSTOPMODE, &ADDSTOPMODE, IDCUR_STOP, "Click on a point to create a new stop", NeedsTrip::No},
    {IDC_EDITPNR, &EDITPNRMODE, nullptr, IDCUR_PNR, "Click on a PNR or PNR range to edit", NeedsTrip::No},
    {IDC_ADDPNR, &EDITPNRMODE, &ADDPNRMODE, IDCUR_PNR, "Click on a point to create a new PNR", NeedsTrip::No},
    {IDC_EDITTRANSFER, &EDITXFERMODE, nullptr, IDCUR_STOP,
     "Click on a stop or stop range to edit transfers serving those stops", NeedsTrip::No},
    {IDC_ADDSTOPTIMES, &ADDSTOPTMMODE, nullptr, IDCUR_STOP, "Click on a stop to create a new stop_time",
     NeedsTrip::ForChange},
    {IDC_EDITSTOPTIMES, &EDITSTOPTMMODE, nullptr, IDCUR_STOPTM,
     "Click on a stop on this trip to edit an existing stop_time", NeedsTrip::ForChange},
    {IDC_DELETESTOPTIMES, &DELETESTOPTMMODE, nullptr, IDCUR_STOPTM,
     "Click on a stop on this trip to delete a stop_time", NeedsTrip::ForDeletion},
};

void arm(int id) {
  for (const ModeButton& b : BUTTONS) {
    if (b.id != id) continue;
    if (b.trip != NeedsTrip::No) {
      ITRIP = SELECTEDTRIP();
      if (ITRIP == 0) {
        MESSAGE = b.trip == NeedsTrip::ForChange
                      ? "No trip was selected for stop_time change.  Pick a trip before proceeding. "
                      : "No trip was selected for stop_time deletion.  Pick a trip before proceeding. ";
        SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
        return;
      }
    }
    FULLCLICKRESET();
    *b.first = 1;
    if (b.second) *b.second = 1;
    PORTS().main->setCursor(b.cursor);
    if (b.prompt) STATUSMESSAGE(b.prompt);
    return;
  }
}

template <int ID>
void button() {
  arm(ID);
}

// The cursor and the prompt of a button, as arming it shows them.
void showArmed(int id) {
  for (const ModeButton& b : BUTTONS) {
    if (b.id != id) continue;
    PORTS().main->setCursor(b.cursor);
    STATUSMESSAGE(b.prompt);
  }
}

CommandHandler zoomIn(IDC_ZOOMIN, button<IDC_ZOOMIN>);
CommandHandler zoomOut(IDC_ZOOMOUT, button<IDC_ZOOMOUT>);
CommandHandler drag(IDC_DRAG, button<IDC_DRAG>);
CommandHandler editStop(IDC_EDITSTOP, button<IDC_EDITSTOP>);
CommandHandler addStop(IDC_ADDSTOP, button<IDC_ADDSTOP>);
CommandHandler editPnr(IDC_EDITPNR, button<IDC_EDITPNR>);
CommandHandler addPnr(IDC_ADDPNR, button<IDC_ADDPNR>);
CommandHandler editTransfer(IDC_EDITTRANSFER, button<IDC_EDITTRANSFER>);
CommandHandler addStopTimes(IDC_ADDSTOPTIMES, button<IDC_ADDSTOPTIMES>);
CommandHandler editStopTimes(IDC_EDITSTOPTIMES, button<IDC_EDITSTOPTIMES>);
CommandHandler deleteStopTimes(IDC_DELETESTOPTIMES, button<IDC_DELETESTOPTIMES>);

}  // namespace

void SAVECLICKRESET() {
  const bool disarms = PARTIALCLICKRESET();
  // The old cursor and prompt would promise what a box on the map no longer does. A new place or
  // stop still being pointed keeps the prompt its editor showed.
  if (!disarms || PNRMOVESTATE != 0 || XFERPICKSTATE != 0) return;
  if (EDITPNRMODE == 1) {
    showArmed(IDC_EDITPNR);
  } else if (EDITXFERMODE == 1) {
    showArmed(IDC_EDITTRANSFER);
  } else {
    PORTS().main->setCursor(IDCUR_ARROW);
    STATUSMESSAGE("Nothing is armed on the map");
  }
}

}  // namespace vm
