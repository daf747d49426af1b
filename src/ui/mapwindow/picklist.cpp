// Pick lists and the pick dialog logic.
#include "ui/mapwindow/picklist.h"

#include <algorithm>

#include "core/runtime.h"
#include "port/dialog.h"
#include "port/ports.h"

namespace vm {

// Turns text-and-record-number entries into numbered lines, then lets a dialog pick one of them.
// Lines and record numbers are added in the same pass over the sorted entries, so position p
// belongs to recnos[p - 1]. PickLogic keeps a reference to the caller's list, fills the list box
// from it and notes the choice as the dialog closes, which RUNPICKDIALOG then checks and returns.
PickList NUMBEREDPICKLIST(std::vector<std::string> entries, std::size_t textWidth, std::size_t itemWidth) {
  std::sort(entries.begin(), entries.end());  // byte order of the whole entry
  const int digits = std::max<int>(5, static_cast<int>(std::to_string(entries.size()).size()));
  PickList list;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string& e = entries[k];
    // An entry needs at least six characters with a number in the last six; otherwise substr or
    // stol throws.
    const std::string text = e.substr(0, e.size() - 6);
    list.recnos.push_back(static_cast<std::int32_t>(std::stol(std::string(TRIMBOTH(e.substr(e.size() - 6))))));
    std::string line = fmt::I(static_cast<std::int64_t>(k + 1), digits, digits) + ". " +
                       std::string(TRIMBOTH(std::string_view(text).substr(0, textWidth)));
    if (line.size() > itemWidth) line.resize(itemWidth);
    list.lines.push_back(std::move(line));
  }
  return list;
}

namespace {
struct PickLogic : DialogLogic {
  int listId, okId;
  const PickList& list;
  std::int32_t chosen = 0;
  PickLogic(int l, int o, const PickList& p) : listId(l), okId(o), list(p) {}
  void init(DialogView& v) override {
    v.listReset(listId);
    for (const std::string& line : list.lines) v.listAdd(listId, line);
  }
  bool closing(DialogView& v, int button) override {
    chosen = button == okId ? v.listSelected(listId) + 1 : 0;
    return true;
  }
};
}  // namespace

std::int32_t RUNPICKDIALOG(int templateId, int listId, int okId, const PickList& list, bool* okPressed) {
  PickLogic logic(listId, okId, list);
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(templateId, logic);
  if (okPressed) *okPressed = button == okId;
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  // Anything outside 1 to size becomes 0, so a nonzero result minus one is a valid index into the
  // list.
  return logic.chosen >= 1 && logic.chosen <= static_cast<std::int32_t>(list.size()) ? logic.chosen : 0;
}

}  // namespace vm
