// The delete dialogs of trips, frequencies and routes: the restore list that the trip and route
// dialogs share, and the steps every delete dialog takes around its modal run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/runtime.h"
#include "port/dialog.h"

namespace vm {

// The deleted trips (or routes) offered for restoring: an 80-character label followed by the
// record number right-aligned in six characters, sorted byte by byte; RESTORESELLISTNO holds the
// record behind each position, carried beside the entries (never read back from their text). Rebuilt each time the Delete Trip(s) or Delete Route dialog opens.
using RestoreEntry = Text<86>;
extern Table<RestoreEntry, MAXTRIPS> RESTORESELLIST;
extern Table<std::int32_t, MAXTRIPS> RESTORESELLISTNO;
extern std::int32_t NRESTORESEL;

// Empties the restore list (and its record numbers).
void RESTORELISTBEGIN();
// Adds an entry: the label (cut or blank-padded to 80 characters) and the record number.
void RESTORELISTADD(std::string_view label, std::int64_t recno);
// Sorts the entries, puts their record numbers beside them and adds each label to the dialog's list
// box (up to a NUL, without trailing blanks).
void RESTORELISTSHOW(DialogView& v, int listId);

// The modal run of a delete dialog with the main window disabled; the id of the closing button.
int RUNDELETEDIALOG(int templateId, DialogLogic& logic);
// After a delete dialog (and its message boxes): the main window enabled and brought to the top.
void ENDDELETEDIALOG();

}  // namespace vm
