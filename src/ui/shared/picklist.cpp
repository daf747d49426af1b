// Pick lists and the pick dialog logic.
#include "ui/shared/picklist.h"

#include <algorithm>
#include <tuple>

#include "core/runtime.h"
#include "port/dialog.h"
#include "port/ports.h"

namespace vm {

// Turns entries into numbered lines and runs the dialog that lets the user choose one. Each line
// is added together with its record number, so a list box row, its line and its record share one
// index. The dialog hands back that index plus one, which PickList::at maps to the record, and 0
// stands for no choice throughout.
PickList NUMBEREDPICKLIST(std::vector<PickEntry> entries, std::size_t textWidth, std::size_t itemWidth) {
  std::sort(entries.begin(), entries.end(), [](const PickEntry& a, const PickEntry& b) {
    return std::tie(a.text, a.order, a.recno) < std::tie(b.text, b.order, b.recno);
  });
  // 99999 entries still fit five digits; 100000 need six, and then every number gets six.
  const int digits = std::max<int>(5, static_cast<int>(std::to_string(entries.size()).size()));
  PickList list;
  list.lines.reserve(entries.size());
  list.recnos.reserve(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    std::string line = fmt::I(static_cast<std::int64_t>(k + 1), digits, digits) + ". " +
                       std::string(TRIMBOTH(std::string_view(entries[k].text).substr(0, textWidth)));
    // The number counts towards itemWidth: with five digits, "00001. " already takes seven bytes.
    if (line.size() > itemWidth) line.resize(itemWidth);
    list.add(std::move(line), entries[k].recno);
  }
  return list;
}

namespace {
struct PickLogic : DialogLogic {
  // Held by reference, so both must outlive the dialog run.
  const PickDialog& dialog;
  const PickList& list;
  std::int32_t chosen = 0;
  PickLogic(const PickDialog& d, const PickList& p) : dialog(d), list(p) {}
  void init(DialogView& v) override {
    if (dialog.promptId != 0) v.setText(dialog.promptId, dialog.prompt);
    v.listReset(dialog.listId);
    for (const std::string& line : list.lines) v.listAdd(dialog.listId, line);
  }
  bool closing(DialogView& v, int button) override {
    chosen = button == dialog.okId ? v.listSelected(dialog.listId) + 1 : 0;
    return true;
  }
};
}  // namespace

std::int32_t SHOWPICKDIALOG(const PickDialog& dialog, const PickList& list, bool* okPressed) {
  PickLogic logic(dialog, list);
  const int button = PORTS().dialog->run(dialog.templateId, logic);
  if (okPressed) *okPressed = button == dialog.okId;
  // An out-of-range position becomes 0, while okPressed can still be true.
  return logic.chosen >= 1 && logic.chosen <= static_cast<std::int64_t>(list.size()) ? logic.chosen : 0;
}

std::int32_t RUNPICKDIALOG(const PickDialog& dialog, const PickList& list, bool* okPressed) {
  PORTS().main->enable(false);
  const std::int32_t pos = SHOWPICKDIALOG(dialog, list, okPressed);
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  return pos;
}

}  // namespace vm
