// The restore list of the Delete Trip(s) and Delete Route dialogs, and their modal run.
#include <cstring>
#include <string>
#include <vector>

#include "core/records.h"
#include "port/ports.h"
#include "ui/controlbar/deletes.h"

namespace vm {

Table<RestoreEntry, MAXTRIPS> RESTORESELLIST("RESTORESELLIST");
Table<std::int32_t, MAXTRIPS> RESTORESELLISTNO("RESTORESELLISTNO");
std::int32_t NRESTORESEL;

namespace {

constexpr std::size_t LABEL = 80;
std::int32_t written;  // number entries that may be non-zero
// The record behind entries 1 to NRESTORESEL in the order added, carried through the sort so that
// no record number is read back from an entry's text.
std::vector<std::int64_t> recnos;

ResetHook hook([] {
  RESTORESELLIST.reset();
  RESTORESELLISTNO.reset();
  NRESTORESEL = written = 0;
  recnos.clear();
});

}  // namespace

void RESTORELISTBEGIN() {
  RESTORESELLISTNO.zero(1, written);
  NRESTORESEL = written = 0;
  recnos.clear();
}

void RESTORELISTADD(std::string_view label, std::int64_t recno) {
  std::string text(label.substr(0, LABEL));
  text.resize(LABEL, ' ');
  text += fmt::I(recno, 6);
  std::memcpy(RESTORESELLIST[++NRESTORESEL].c, text.data(), RestoreEntry::size());
  recnos.push_back(recno);
}

void RESTORELISTSHOW(DialogView& v, int listId) {
  std::vector<RestoreEntry> entries(static_cast<std::size_t>(NRESTORESEL));
  for (std::int32_t n = 1; n <= NRESTORESEL; ++n) entries[static_cast<std::size_t>(n - 1)] = RESTORESELLIST[n];
  // Byte order (equal labels by their number columns, then in the order added: record order).
  std::vector<std::uint32_t> order = SORTORDER(entries.data(), NRESTORESEL, sizeof(RestoreEntry));
  for (std::int32_t n = 1; n <= NRESTORESEL; ++n) {
    std::uint32_t from = order[static_cast<std::size_t>(n - 1)];
    const RestoreEntry& e = RESTORESELLIST[n] = entries[from];
    RESTORESELLISTNO[n] = static_cast<std::int32_t>(recnos[from]);
    std::string_view label(e.c, LABEL);
    label = TRIM(label.substr(0, label.find('\0')));
    v.listAdd(listId, std::string(label));
  }
  written = NRESTORESEL;
  // The numbers now follow the sorted entries, as the entries themselves do.
  for (std::int32_t n = 1; n <= NRESTORESEL; ++n) recnos[static_cast<std::size_t>(n - 1)] = RESTORESELLISTNO[n];
}

int RUNDELETEDIALOG(int templateId, DialogLogic& logic) {
  PORTS().main->enable(false);
  return PORTS().dialog->run(templateId, logic);
}

void ENDDELETEDIALOG() {
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
}

}  // namespace vm
