// The control bar's core: the selectors and their lists in the combo boxes, the trip a command
// works on, the status texts and the pattern every control-bar command follows when a file of its
// own cannot be opened.
#pragma once
#include <string>
#include <string_view>

#include "core/config.h"

namespace vm {

// The Route, Trip Group and Trip lists rebuilt and shown in their combo boxes. Showing a new
// Route list also empties the Trip Group box; each resets its list's selection.
void LOADROUTEOPTIONS();
void LOADTGRPOPTIONS();
void LOADTRIPOPTIONS();

// The trip chosen in the Trip selector, 0 when none is chosen (or its position is outside the
// list).
RECNO SELECTEDTRIP();
// With the Trip Group list loaded: selects the trip group of trip t and then t in the Trip Group
// and Trip selectors, as the user would; nothing is selected when t is in no listed group.
void RESELECTTRIP(RECNO t);

// MESSAGE := text (cut at the 150 characters of the message buffer), shown in the status line.
void STATUSMESSAGE(std::string_view text);

// A file a control-bar command opens could not be opened: "Error" box with the command's text,
// the path without trailing blanks and the hint, if any. The command ends after it.
void FILEERROR(std::string_view text, std::string_view path, std::string_view hint = {});

}  // namespace vm
