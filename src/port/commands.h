// Control-bar and menu commands: each feature registers the core handler of its control id, so
// the platform's dialog procedure only decodes WM_COMMAND and WM_NOTIFY and hands them on.
#pragma once
#include <vector>

namespace vm {

// Notification codes the core acts on (the Windows values, so the platform hands them on as they
// come): a combo box's list closed up (in WM_COMMAND), and a date picker's calendar closed up or
// the picker lost the focus (in WM_NOTIFY).
inline constexpr int NOTIFY_COMBOCLOSEUP = 8;     // CBN_CLOSEUP
inline constexpr int NOTIFY_DATECLOSEUP = -753;   // DTN_CLOSEUP
inline constexpr int NOTIFY_KILLFOCUS = -8;       // NM_KILLFOCUS

// A command of a control (WM_COMMAND): the plain form for a button, which ignores the
// notification code; the coded form for a control that acts on it (a selector).
struct CommandHandler {
  CommandHandler(int controlId, void (*fn)());
  CommandHandler(int controlId, void (*fn)(int code));
};
// Runs the handler registered for the control with the notification code; false when none is
// registered.
bool RUNCOMMAND(int controlId, int code = 0);
// The control ids that have a command, ascending.
std::vector<int> COMMANDIDS();

// A notification of a common control (WM_NOTIFY), by control id; the handler gets the code.
struct NotifyHandler {
  NotifyHandler(int controlId, void (*fn)(int code));
};
// Runs the notification handler of the control; false when none is registered.
bool RUNNOTIFY(int controlId, int code);

}  // namespace vm
