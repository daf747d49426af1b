// The shell: the text editor (with a wait that keeps the windows painted), the associated program,
// the open-file dialog and the local clock.
#include "platform/win32/win32.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "ui/mapwindow/startup.h"

namespace vmwin {
namespace {

// Waits for the process while handling the messages of this thread, so that the map and the
// control bar keep painting. The main window is disabled meanwhile, so no second command can
// start inside the wait.
void waitPumping(HANDLE process) {
  bool wasEnabled = MAINWINDOW && IsWindowEnabled(MAINWINDOW);
  if (wasEnabled) EnableWindow(MAINWINDOW, FALSE);
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
    if (r != WAIT_OBJECT_0 + 1) break;  // the process ended (or the wait failed)
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        goto done;
      }
      if (CONTROLBAR && IsDialogMessageA(CONTROLBAR, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
done:
  if (wasEnabled) {
    EnableWindow(MAINWINDOW, TRUE);
    BringWindowToTop(MAINWINDOW);
  }
}

struct Win32Shell : vm::ShellPort {
  void showInEditor(const std::string& path) override {
    std::string cmd = "notepad.exe \"" + path + "\"";
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      MESSAGEBOXPORT().show("Could not start the text editor to show " + path, "Error",
                            vm::MsgIcon::Error, vm::MsgButtons::OK);
      return;
    }
    CloseHandle(pi.hThread);
    waitPumping(pi.hProcess);
    CloseHandle(pi.hProcess);
  }

  void openAssociated(const std::string& path) override {
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }

  bool openFileDialog(const std::string& title, const std::string& filter,
                      const std::string& initialDir, std::string& chosen) override {
    char filterBuf[288] = {};
    lstrcpynA(filterBuf, filter.c_str(), sizeof filterBuf - 1);
    vm::FIXFILTER(filterBuf);
    char file[260] = {};
    lstrcpynA(file, chosen.c_str(), sizeof file);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = MAINWINDOW;  // none before the main window exists
    ofn.lpstrFilter = filterBuf;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();  // none: the dialog's own "Open"
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&ofn)) return false;
    chosen = file;
    return true;
  }

  vm::LocalTime now() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  }
};

}  // namespace

vm::ShellPort& SHELLPORT() {
  static Win32Shell port;
  return port;
}

}  // namespace vmwin
