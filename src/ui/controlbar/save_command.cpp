// The control bar's "Save" button: the map's click modes disarmed (but an armed PNR or transfer
// edit) and the cursor and status line set to say so, the feed saved in place, then the whole
// working copy rewritten whether or not the save went through (a write that holds no edit of the
// user's: a run that ends in it loses none).
#include "port/commands.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/controlbar/controlbar.h"

namespace vm {
namespace {

void saveButton() {
  SAVECLICKRESET();
  SAVEMODE = 1;
  SAVEGTFS();
  WCWRITEUNMARKED();
}
CommandHandler handler(IDC_SAVE, saveButton);

}  // namespace
}  // namespace vm
