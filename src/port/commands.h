// Control-bar and menu commands: the one table from a control id to its core handler, so the
// platform's dialog procedure only decodes WM_COMMAND and WM_NOTIFY and hands them on.
#pragma once
#include <vector>

namespace vm {

// Notification codes the core acts on (the Windows values, so the platform hands them on as they
// come): a combo box's list closed up (in WM_COMMAND), and a date picker's calendar closed up or
// the picker lost the focus (in WM_NOTIFY).
inline constexpr int NOTIFY_COMBOCLOSEUP = 8;     // CBN_CLOSEUP
inline constexpr int NOTIFY_DATECLOSEUP = -753;   // DTN_CLOSEUP
inline constexpr int NOTIFY_KILLFOCUS = -8;       // NM_KILLFOCUS

// Registers the handler of one control id for the life of the object; a handler is written in
// src/ui/..., next to what its button does: `CommandHandler h(IDC_SAVE, saveButton);`. The plain
// form is for a button, which ignores the notification code; the coded form for a control that
// acts on it (a selector). A second registration of an id is a programming fault: it throws
// RunError, which at start-up ends the program before its first window, naming the id.
class CommandHandler {
 public:
  CommandHandler(int controlId, void (*fn)());
  CommandHandler(int controlId, void (*fn)(int code));
  ~CommandHandler();
  CommandHandler(const CommandHandler&) = delete;
  CommandHandler& operator=(const CommandHandler&) = delete;

 private:
  int id_;
};
// Runs the handler registered for the control with the notification code; false when none is
// registered.
bool RUNCOMMAND(int controlId, int code = 0);
// The control ids that have a command, in increasing order.
std::vector<int> COMMANDIDS();

// A notification of a common control (WM_NOTIFY), by control id; the handler gets the code.
class NotifyHandler {
 public:
  NotifyHandler(int controlId, void (*fn)(int code));
  ~NotifyHandler();
  NotifyHandler(const NotifyHandler&) = delete;
  NotifyHandler& operator=(const NotifyHandler&) = delete;

 private:
  int id_;
};
// Runs the notification handler of the control; false when none is registered.
bool RUNNOTIFY(int controlId, int code);

}  // namespace vm
