// Closing the map window: the questions, the offer to save, and the turn of the working copy into
// ".bkb" files at a normal end.
#pragma once

namespace vm {

// The close questions; true when the user confirmed the close (after any save asked for).
bool CONFIRMCLOSE();
// Each table's working copy (".bin") becomes its ".bkb" in the feed folder; a ".bin" is removed
// only once its copy is made.
void ROTATEWORKINGCOPY();
// The whole close: false when the window stays open; a confirmed close frees the layers, closes
// the files, turns the working copy and ends the run (it does not return).
bool MAPCLOSE();

}  // namespace vm
