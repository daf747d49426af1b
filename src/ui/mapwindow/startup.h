// Program start-up: the feed folder from the command line or the open-file dialog, the window title,
// the label font description, and the file-dialog filter conversion.
#pragma once
#include "map/view.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

extern std::string VERSIONTEXT;  // "2.01", shown in the window title


// Every '|' before the first NUL of buf becomes a NUL ("Text|*.txt||" -> the dialog's list form).
void FIXFILTER(char* buf);

// Drive and folder of a path chosen in the file dialog: "C:\feeds\x\stops.txt" -> "C:\feeds\x\".
std::string CHOSENFOLDER(std::string_view path);

// The feed folder without surrounding blanks.
std::string FEEDFOLDERTEXT();
// "Velomark v2.01-" followed by the feed folder without surrounding blanks.
std::string WINDOWTITLE();

// Fixes GTFSFILENAME: the command-line argument (nullptr when there is none) used unchanged, or,
// without one, the folder of the file the user picks or types in the open-file dialog. False when
// the program must end instead (dialog cancelled, no name, an argument too long for the buffer);
// every message has then been shown.
bool CHOOSEFEEDFOLDER(const char* argument);

}  // namespace vm
