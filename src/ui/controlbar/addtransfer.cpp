// The control bar's Add Transfer: asks, then hands the new transfer to the map, whose next boxes
// point its from and to stops.
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"

namespace vm {
namespace {

// The partial reset, and the transfer modes too; the PNR edit mode and state survive it. A
// transfer end still being pointed is abandoned, so the transfer gets its original stops back.
void reset() {
  PARTIALCLICKRESET();
  ABANDONTRANSFEREDIT(true);
  EDITXFERMODE = 0;
  XFERPICKSTATE = 0;
}

void ADDTRANSFER() {
  reset();
  MESSAGE = "Click on a stop or stop range to define the to_stop for a new transfer";
  WRITEMESSAGE();
  LONGMESSAGE =
      "Adding a new transfer. Start the process by drawing a box around the \"from_stop\" and then selecting the "
      "proper stop_id.  Then do the same to pick the \"to_stop\". Click Yes if it is OK to continue. No to cancel.";
  if (SHOWBOX(LONGMESSAGE, "Question", MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes) return;
  reset();
  EDITPNRMODE = 0;
  STARTNEWTRANSFER();
}

CommandHandler addTransfer(IDC_ADDTRANSFER, ADDTRANSFER);

}  // namespace
}  // namespace vm
