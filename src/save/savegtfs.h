// The text save: the feed written back as GTFS files, in place with a backup set or restructured.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime.h"

namespace vm {

extern std::int16_t SAVEMODE;      // 1 save in place with a backup set, 2 restructured save
extern std::string OUTPUTDIR;      // the folder the last save or working-copy write went to
extern Text<400> RESTRUCTDIR;      // the restructure folder chosen on the control bar
// 1 when the last SAVEGTFS wrote the feed, until the next working-copy write has told its boxes.
extern std::int16_t FEEDJUSTSAVED;
extern std::int16_t UNSAVEDEDITS;  // 1 after an accepted edit, until a completed save in place

// Writes the ten text files (SAVEMODE 1 into the feed folder, 2 into RESTRUCTDIR, there with the
// shapes its trips use and the feed information taken from the feed folder). Everything is
// reported in message boxes; UNSAVEDEDITS tells the caller whether a save in place completed.
void SAVEGTFS();

// The record of a save under way, in the folder it saves into: it names the renames and removals
// that put the save's new files in place. It is made once every new file is written whole, before
// the first rename, and removed after the last.
inline constexpr const char* SAVE_RECORDFILE = "save.pending";
enum class SaveFinish { None, Finished, Failed };
// At a start, before any file of `folder` is read: a save whose run ended after its record was made
// is finished (its renames and removals made, the record removed: Finished); where one of them
// cannot be made, `unfinished` names the file and the record stays (Failed). Then what a save cut
// before its record left is removed: the new versions ("stops.txt.tmp", a restructured save's
// "stops.txt.old.tmp") and the copies of a backup set not yet named ("stops.T03.tmp").
SaveFinish FINISHSAVE(const std::string& folder, std::string& unfinished);

// The fare tables a feed folder may hold (file names): a restructured save leaves them out, since
// they name routes and stops that it renames or drops.
const std::vector<const char*>& RESTRUCTUREDFARETABLES();
// Whether a restructured save writes a file of this name (any case): the ten tables, shapes.txt,
// and feed_info.txt and levels.txt, which it takes whole from the feed folder.
bool RESTRUCTUREDHOLDS(std::string_view fileName);

// For each stop 1 to NSTOP (entry 0 unused), the record of the stop that its parent_station names
// (the first stop with that stop_id), 0 when it names none.
std::vector<RECNO> PARENTSTATIONS();

// A field as a CSV field: enclosed in double quotes, inner quotes doubled, when it holds a comma
// or a double quote or a line break (or always, for stop names); else as it is.
std::string QUOTEFIELD(std::string_view value, bool always = false);
// Left-adjusts the field in place and gives its value without trailing blanks through
// QUOTEFIELD; a blank field gives "".
std::string OPTIONQUOTEFIELD(char* c, std::size_t n);
template <std::size_t N>
std::string OPTIONQUOTE(Text<N>& field) { return OPTIONQUOTEFIELD(field.c, N); }

}  // namespace vm
