// The control bar's core: the selection (its own module), the status texts and the pattern every
// control-bar command follows when a file of its own cannot be opened.
#pragma once
#include <string>
#include <string_view>

#include "core/config.h"
#include "ui/shared/selection.h"

namespace vm {

// MESSAGE := text (cut at the 150 characters of the message buffer), shown in the status line.
void STATUSMESSAGE(std::string_view text);

// The partial click-mode reset a save starts with. Where it disarms a mode, the cursor and the
// status line then show the PNR or transfer edit left armed, or that nothing is armed.
void SAVECLICKRESET();

// A file a control-bar command opens could not be opened: "Error" box with the command's text,
// the path without trailing blanks and the hint, if any. The command ends after it.
void FILEERROR(std::string_view text, std::string_view path, std::string_view hint = {});

}  // namespace vm
