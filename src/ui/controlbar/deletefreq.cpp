// The Delete Freq. button: the live and the deleted frequency records of the selection in two
// lists; one record or every listed one is deleted, or one deleted record restored.
#include <cstddef>
#include <string>

#include "feed/tables.h"
#include "port/commands.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/controlbar/deletes.h"
#include "ui/editors/editors.h"
#include "ui/editors/picklists.h"
#include "ui/shared/clickmodes.h"

namespace vm {
namespace {

struct DeleteFreqLogic : DialogLogic {
  int livePos = 0, deletedPos = 0;  // the chosen entries at closing (1-based, 0 = none)
  void init(DialogView& v) override {
    for (const std::string& line : FREQPICKLIST.lines) v.listAdd(IDC_DELETEFREQ_LIST, line);
    for (const std::string& line : FREQDELPICKLIST.lines) v.listAdd(IDC_DELETEFREQ_RESTORELIST, line);
  }
  bool closing(DialogView& v, int) override {
    livePos = v.listSelected(IDC_DELETEFREQ_LIST) + 1;
    deletedPos = v.listSelected(IDC_DELETEFREQ_RESTORELIST) + 1;
    return true;
  }
};

void setDeleted(RECNO f, std::int8_t flag) {
  FREQ[f].FREQ_DELETED = flag;
  UNSAVEDEDITS = 1;
}

void deleteFreq() {
  PARTIALCLICKRESET();
  BUILDFREQDELETELISTS();
  if (FREQPICKLIST.empty() && FREQDELPICKLIST.empty()) {
    INFORMATIONBOX("No existing or deleted frequency records for the selected route, trip group, and trip");
    return;
  }
  DeleteFreqLogic logic;
  int button = RUNDELETEDIALOG(IDD_DELETEFREQ, logic);
  if (button == IDC_DELETEFREQ_DELETE) {
    if (RECNO f = FREQPICKLIST.at(logic.livePos)) {
      setDeleted(f, 1);
      SAVEGTFSBINARY(5, 0);
    } else {
      INFORMATIONBOX(" No frequency was picked to delete.  Try again after clicking in the top list box to select a "
                     "frequency record to delete.");
    }
  } else if (button == IDC_DELETEFREQ_ALL) {
    if (FREQPICKLIST.empty()) {
      INFORMATIONBOX(" No frequencies are available to delete for the selected route, trip group, and trip. No "
                     "action was taken. ");
    } else {
      // One rewrite of the working copy after all of them: the same file as one after each.
      for (RECNO f : FREQPICKLIST.recnos) setDeleted(f, 1);
      SAVEGTFSBINARY(5, 0);
    }
  } else if (button == IDC_DELETEFREQ_RESTORE) {
    if (RECNO f = FREQDELPICKLIST.at(logic.deletedPos)) {
      setDeleted(f, 0);
      SAVEGTFSBINARY(5, 0);
    } else {
      INFORMATIONBOX(" No frequency was picked to restore.  Try again after clicking in the bottom list box to select "
                     "a frequency record to restore.");
    }
  }
  ENDDELETEDIALOG();
}
CommandHandler deleteFreqButton(IDC_DELETEFREQ, deleteFreq);

}  // namespace
}  // namespace vm
