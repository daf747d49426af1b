// Closing the map window: the questions, the offer to save, and the turn of the working copy into
// ".bkb" files at a normal end.
#pragma once

namespace vm {

// The close questions; true when the user confirmed the close (after any save asked for).
bool CONFIRMCLOSE();
// Each file of the working copy (".bin") becomes its ".bkb" in the feed folder, and the copy is
// removed whatever the ".bkb" files gave (a copy left behind would be offered at the next start as
// a run that ended unexpectedly); a box names each ".bkb" that does not hold the copy. Where the
// copy cannot be ended (another program holds commit.bin), it is marked as closed, or a box says
// that the next start will offer its edits.
void ROTATEWORKINGCOPY();
// The whole close: false when the window stays open; a confirmed close frees the layers, closes
// the files, turns the working copy and ends the run (it does not return).
bool MAPCLOSE();

}  // namespace vm
