// The shared message buffers: the text of every message box and of the status line.
#pragma once
#include <string>

#include "port/ports.h"

namespace vm {

extern std::string MESSAGE;      // message boxes and the status line
extern std::string LONGMESSAGE;  // long questions and multi-part messages

// Shows MESSAGE in the control bar's status line.
void WRITEMESSAGE();
// A message box without owner, task-modal, in the foreground; "Error"/"Warning"/"Information"/"Question".
MsgAnswer SHOWBOX(const std::string& text, const std::string& caption, MsgIcon icon,
                  MsgButtons buttons = MsgButtons::OK);

}  // namespace vm
