// Message boxes: no owner, task-modal, brought to the foreground.
#include "platform/win32/win32.h"

namespace vmwin {
namespace {

// Shows a blocking system message box and maps its result back to the core's answer type. The icon
// and button choices each add their bits to one style word, which is passed to MessageBoxA.
struct Win32MessageBox : vm::MessageBoxPort {
  vm::MsgAnswer show(const std::string& text, const std::string& caption, vm::MsgIcon icon,
                     vm::MsgButtons buttons) override {
    // With no owner window to disable, the task-modal flag is what blocks this thread's other
    // top-level windows while the box is up.
    UINT style = MB_TASKMODAL | MB_SETFOREGROUND;
    switch (icon) {
      case vm::MsgIcon::Error: style |= MB_ICONERROR; break;
      case vm::MsgIcon::Information: style |= MB_ICONINFORMATION; break;
      case vm::MsgIcon::Warning: style |= MB_ICONWARNING; break;
      case vm::MsgIcon::Question: style |= MB_ICONQUESTION; break;
      case vm::MsgIcon::None: break;
    }
    switch (buttons) {
      case vm::MsgButtons::OK: style |= MB_OK; break;
      case vm::MsgButtons::OKCancel: style |= MB_OKCANCEL; break;
      case vm::MsgButtons::YesNo: style |= MB_YESNO; break;
      case vm::MsgButtons::YesNoCancel: style |= MB_YESNOCANCEL; break;
    }
    switch (MessageBoxA(nullptr, text.c_str(), caption.c_str(), style)) {
      case IDCANCEL: return vm::MsgAnswer::Cancel;
      case IDYES: return vm::MsgAnswer::Yes;
      case IDNO: return vm::MsgAnswer::No;
      // IDOK arrives here.
      default: return vm::MsgAnswer::OK;
    }
  }
};

}  // namespace

vm::MessageBoxPort& MESSAGEBOXPORT() {
  static Win32MessageBox port;
  return port;
}

}  // namespace vmwin
