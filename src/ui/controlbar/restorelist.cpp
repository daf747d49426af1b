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

ResetHook hook([] {
  RESTORESELLIST.reset();
  RESTORESELLISTNO.reset();
  NRESTORESEL = written = 0;
});

}  // namespace

void RESTORELISTBEGIN() {
  RESTORESELLISTNO.zero(1, written);
  NRESTORESEL = written = 0;
}

void RESTORELISTADD(std::string_view label, std::int64_t recno) {
  std::string text(label.substr(0, LABEL));
  text.resize(LABEL, ' ');
  text += fmt::I(recno, 6);
  std::memcpy(RESTORESELLIST[++NRESTORESEL].c, text.data(), RestoreEntry::size());
}

void RESTORELISTSHOW(DialogView& v, int listId) {
  std::vector<RestoreEntry> entries(static_cast<std::size_t>(NRESTORESEL));
  for (std::int32_t n = 1; n <= NRESTORESEL; ++n) entries[static_cast<std::size_t>(n - 1)] = RESTORESELLIST[n];
  SORTRECORDS(entries.data(), NRESTORESEL, sizeof(RestoreEntry));
  for (std::int32_t n = 1; n <= NRESTORESEL; ++n) {
    const RestoreEntry& e = RESTORESELLIST[n] = entries[static_cast<std::size_t>(n - 1)];
    RESTORESELLISTNO[n] = static_cast<std::int32_t>(std::stol(std::string(e.c + LABEL, 6)));
    std::string_view label(e.c, LABEL);
    label = TRIM(label.substr(0, label.find('\0')));
    v.listAdd(listId, std::string(label));
  }
  written = NRESTORESEL;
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
