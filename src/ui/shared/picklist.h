// Pick lists: the lines of a pick dialog's list box with the record number behind each line, kept
// side by side so that no record number is ever read back from a line; and the one dialog logic
// that shows such a list and tells which entry was chosen. Used by every pick dialog.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"

namespace vm {

// A pick list: the lines shown (in list order) and the record number behind each.
struct PickList {
  std::vector<std::string> lines;
  std::vector<RECNO> recnos;
  std::size_t size() const { return lines.size(); }
  bool empty() const { return lines.empty(); }
  void add(std::string line, RECNO recno) {
    lines.push_back(std::move(line));
    recnos.push_back(recno);
  }
  // The record behind 1-based position `pos`; 0 outside the list.
  RECNO at(std::int64_t pos) const {
    return pos >= 1 && pos <= static_cast<std::int64_t>(recnos.size()) ? recnos[static_cast<std::size_t>(pos - 1)] : 0;
  }
};

// One entry of a list that is sorted before it is numbered: its label text, the record it stands
// for, and a number that orders equal labels before the record does (the stop of a stop time).
struct PickEntry {
  std::string text;
  RECNO recno = 0;
  RECNO order = 0;
};

// Sorts the entries (byte order of the text, then `order`, then the record number, as number
// columns after the text would sort), then numbers them: the position with leading zeros (five
// digits, more when the list is longer, so the numbers keep the list's order in a sorted list
// box), ". " and the text cut to `textWidth` and trimmed; each shown line is cut to `itemWidth`.
PickList NUMBEREDPICKLIST(std::vector<PickEntry> entries, std::size_t textWidth, std::size_t itemWidth);

// A pick dialog: its template, list box and OK button, and a prompt control with its text for
// dialogs that set one (promptId 0: none).
struct PickDialog {
  int templateId;
  int listId;
  int okId;
  int promptId = 0;
  std::string prompt = {};
};

// Runs the pick dialog over the list; the 1-based position chosen with the OK button (0 when
// cancelled or nothing is selected). `okPressed`, when given, tells whether the OK button closed
// the dialog, a line selected or not. The main window is left as it is.
std::int32_t SHOWPICKDIALOG(const PickDialog& dialog, const PickList& list, bool* okPressed = nullptr);

// The same with the main window disabled while the dialog runs, then enabled and brought to top.
std::int32_t RUNPICKDIALOG(const PickDialog& dialog, const PickList& list, bool* okPressed = nullptr);
inline std::int32_t RUNPICKDIALOG(int templateId, int listId, int okId, const PickList& list, bool* okPressed = nullptr) {
  return RUNPICKDIALOG(PickDialog{templateId, listId, okId}, list, okPressed);
}

}  // namespace vm
