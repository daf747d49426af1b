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

void ROTATEWORKINGCOPY() {
  const std::string folder(TRIMBOTH(GTFSFILENAME.raw()));
  // Every file of the working copy: the ten tables, the service list and the side values.
  std::vector<std::string> names;
  for (int k = 0; k <= WC_SERVICES; ++k) names.push_back(WCTABLE(k).name);
  std::string side = WC_SIDEFILE;
  names.push_back(side.substr(0, side.size() - 4));
  for (const std::string& t : names) {
    const std::string bin = JOINPATH(folder, t + ".bin");
    const std::string bkb = JOINPATH(folder, t + ".bkb");
    fio::REMOVEFILE(bkb);
    if (!fio::EXISTS(bin)) continue;
    // The working copy is the only copy of the session: it goes only once the copy is made.
    if (fio::COPYFILE(bin, bkb)) fio::REMOVEFILE(bin);
  }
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
