// Closing the map window: confirmation with the offer to save, then the working copy's rotation.
#include "ui/mapwindow/closeexit.h"

#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/tables.h"
#include "map/layers.h"
#include "port/messages.h"
#include "save/fileio.h"
#include "save/savegtfs.h"
#include "save/sidefile.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"

namespace vm {

namespace {

MsgAnswer ask(const char* text) {
  MESSAGE = text;
  return SHOWBOX(MESSAGE, "Closing Velomark", MsgIcon::Question, MsgButtons::YesNo);
}
}  // namespace

bool CONFIRMCLOSE() {
  for (;;) {
    if (UNSAVEDEDITS == 0)
      return ask("OK to close Velomark? If not, you can click \"No\" to return to Velomark.") == MsgAnswer::Yes;
    if (ask("You have unsaved edits. Do you want to save your work before exiting Velomark?") != MsgAnswer::Yes)
      return ask("Are you sure you want to lose your edits? If not, you can click \"No\" to return to Velomark.") ==
             MsgAnswer::Yes;
    // A completed save clears UNSAVEDEDITS; a declined or failed one asks again.
    SAVEMODE = 1;
    SAVEGTFS();
  }
}

// The working copy becomes the .bkb files; those that could not be written are named in a box. A
// copy the close could not end (another program holds its commit record, which the one step renames)
// is marked as closed, so that the next start does not offer it as a run that ended unexpectedly;
// where even the mark cannot be made, a box says what the next start will do.
void ROTATEWORKINGCOPY() {
  const std::string folder(TRIMBOTH(GTFSFILENAME.raw()));
  LONGMESSAGE = WCASIDEBOX(folder, MOVEWORKINGCOPYASIDE(folder));
  if (!LONGMESSAGE.empty()) SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
  if (!fio::EXISTS(JOINPATH(folder, WC_COMMITFILE)) || WCMARKCLOSED(folder)) return;
  LONGMESSAGE = "Error: Could not close the working copy: " + JOINPATH(folder, WC_COMMITFILE) +
                " could not be renamed. The next start of Velomark will offer to restore this run's edits; click No "
                "there to drop them. Make sure that the file is not open in another program.";
  SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
}

bool MAPCLOSE() {
  if (!CONFIRMCLOSE()) return false;
  STREETLAYER = ShapeLayer{};
  ZONELAYER = ShapeLayer{};
  CLOSEALLUNITS();
  ROTATEWORKINGCOPY();
  ENDRUN(0);
}

}  // namespace vm
