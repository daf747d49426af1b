// Pick lists: numbered list lines for the self-sorting list boxes of the pick dialogs, and one
// dialog logic that shows such a list and tells which entry was chosen. Shared by the find tools
// and the map's editing modes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vm {

// A pick list: the lines shown (in list order) and the record number behind each.
struct PickList {
  std::vector<std::string> lines;
  std::vector<std::int32_t> recnos;
  std::size_t size() const { return lines.size(); }
};

// Sorts entries made of a text and a record number in six columns (byte order of the whole
// entry), then numbers them: the position with leading zeros (five digits, more when the list is
// longer, so the numbers keep the list's order in a sorted list box), ". " and the text cut to
// `textWidth` and trimmed; each shown line is cut to `itemWidth` characters.
PickList NUMBEREDPICKLIST(std::vector<std::string> entries, std::size_t textWidth, std::size_t itemWidth);

// Runs a pick dialog over the list with the main window disabled; the 1-based position chosen
// with the OK button (0 when cancelled or nothing is selected). `okPressed`, when given, tells
// whether the OK button closed the dialog, a line selected or not.
std::int32_t RUNPICKDIALOG(int templateId, int listId, int okId, const PickList& list, bool* okPressed = nullptr);

}  // namespace vm
