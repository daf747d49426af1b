// The control bar's "Save" button: the feed saved in place, then the whole working copy rewritten
// whether or not the save went through.
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/common/commands.h"

namespace vm {
namespace {

constexpr int SAVEBUTTON = 1003;

void saveButton() {
  SAVEMODE = 1;
  SAVEGTFS();
  SAVEGTFSBINARY(99, 0);
}
CommandHandler handler(SAVEBUTTON, saveButton);

}  // namespace
}  // namespace vm
