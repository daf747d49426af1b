// Status texts and file errors of the control bar's commands.
#include "ui/controlbar/controlbar.h"

#include <string>

#include "core/runtime.h"
#include "port/messages.h"

namespace vm {

void STATUSMESSAGE(std::string_view text) {
  MESSAGE = std::string(text.substr(0, 150));
  WRITEMESSAGE();
}

void FILEERROR(std::string_view text, std::string_view path, std::string_view hint) {
  LONGMESSAGE = (std::string(text) + std::string(TRIM(path)) + std::string(hint)).substr(0, 450);
  SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
}

}  // namespace vm
