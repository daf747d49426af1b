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
#include "ui/mapwindow/clickmodes.h"

namespace vm {
namespace {

struct DeleteFreqLogic : DialogLogic {
  int livePos = 0, deletedPos = 0;  // the chosen entries at closing (1-based, 0 = none)
  void init(DialogView& v) override {
    for (const std::string& label : FREQPICKLIST.label) v.listAdd(IDC_DELETEFREQ_LIST, std::string(TRIMBOTH(label)));
    for (const std::string& label : FREQDELPICKLIST.label)
      v.listAdd(IDC_DELETEFREQ_RESTORELIST, std::string(TRIMBOTH(label)));
  }
  bool closing(DialogView& v, int) override {
    livePos = v.listSelected(IDC_DELETEFREQ_LIST) + 1;
    deletedPos = v.listSelected(IDC_DELETEFREQ_RESTORELIST) + 1;
    return true;
  }
};

// The record behind a 1-based list position, 0 when the position is not in the list.
RECNO at(const PickList& list, int pos) {
  return pos >= 1 && static_cast<std::size_t>(pos) <= list.no.size() ? list.no[static_cast<std::size_t>(pos - 1)] : 0;
}

void setDeleted(RECNO f, std::int8_t flag) {
  FREQ[f].FREQ_DELETED = flag;
  UNSAVEDEDITS = 1;
}

void deleteFreq() {
  PARTIALCLICKRESET();
  BUILDFREQDELETELISTS();
  if (FREQPICKLIST.no.empty() && FREQDELPICKLIST.no.empty()) {
    INFORMATIONBOX("No existing or deleted frequency records for the selected route, trip group, and trip");
    return;
  }
  DeleteFreqLogic logic;
  int button = RUNDELETEDIALOG(IDD_DELETEFREQ, logic);
  if (button == IDC_DELETEFREQ_DELETE) {
    if (RECNO f = at(FREQPICKLIST, logic.livePos)) {
      setDeleted(f, 1);
      SAVEGTFSBINARY(5, 0);
    } else {
      INFORMATIONBOX(" No frequency was picked to delete.  Try again after clicking in the top list box to select a "
                     "frequency record to delete.");
    }
  } else if (button == IDC_DELETEFREQ_ALL) {
    if (FREQPICKLIST.no.empty()) {
      INFORMATIONBOX(" No frequencies are available to delete for the selected route, trip group, and trip. No "
                     "action was taken. ");
    } else {
      // One rewrite of the working copy after all of them: the same file as one after each.
      for (RECNO f : FREQPICKLIST.no) setDeleted(f, 1);
      SAVEGTFSBINARY(5, 0);
    }
  } else if (button == IDC_DELETEFREQ_RESTORE) {
    if (RECNO f = at(FREQDELPICKLIST, logic.deletedPos)) {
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
