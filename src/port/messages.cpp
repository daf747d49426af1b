// The shared message buffers.
#include "port/messages.h"

#include "core/runtime.h"
#include "core/units.h"

namespace vm {

std::string MESSAGE;
std::string LONGMESSAGE;
namespace { ResetHook hook([] { MESSAGE.clear(); LONGMESSAGE.clear(); }); }

void WRITEMESSAGE() { PORTS().bar->setStatus(MESSAGE); }

MsgAnswer SHOWBOX(const std::string& text, const std::string& caption, MsgIcon icon, MsgButtons buttons) {
  FLUSHUNITS();  // the user may look at the report while the box is up
  return PORTS().msg->show(text, caption, icon, buttons);
}

}  // namespace vm
