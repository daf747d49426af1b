// Control-bar and menu commands: the one table from a control id to its core handler, so the
// platform's dialog procedure only decodes WM_COMMAND and calls RUNCOMMAND.
#pragma once
#include <vector>

namespace vm {

// Registers the handler of one control id for the life of the object; a handler is written in
// src/ui/..., next to what its button does: `CommandHandler h(IDC_SAVE, saveButton);`.
// A second registration of an id is a programming fault: it throws RunError, which at start-up
// ends the program before its first window, naming the id.
class CommandHandler {
 public:
  CommandHandler(int controlId, void (*fn)());
  ~CommandHandler();
  CommandHandler(const CommandHandler&) = delete;
  CommandHandler& operator=(const CommandHandler&) = delete;

 private:
  int id_;
};
// Runs the handler registered for the control; false when none is registered.
bool RUNCOMMAND(int controlId);
// The control ids that have a handler, in increasing order.
std::vector<int> COMMANDIDS();

}  // namespace vm
