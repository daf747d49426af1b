// Control-bar and menu commands: each feature registers the core handler of its control id, so
// the platform's dialog procedure only decodes WM_COMMAND and calls RUNCOMMAND.
#pragma once

namespace vm {

struct CommandHandler {
  CommandHandler(int controlId, void (*fn)());
};
// Runs the handler registered for the control; false when none is registered.
bool RUNCOMMAND(int controlId);

}  // namespace vm
