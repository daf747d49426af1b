// The progress bar: a 15-pixel bar along the bottom of the main window, one at a time.
#include "platform/win32/win32.h"

#include <commctrl.h>

namespace vmwin {
namespace {

constexpr int kHeight = 15;
HWND bar;

struct Win32Progress : vm::ProgressPort {
  void open(int range) override {
    close();
    if (!MAINWINDOW) return;
    RECT rc{};
    GetClientRect(MAINWINDOW, &rc);
    bar = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 0, rc.bottom - kHeight,
                          rc.right, kHeight, MAINWINDOW, nullptr, INSTANCE, nullptr);
    if (!bar) return;
    SendMessageA(bar, PBM_SETRANGE32, 0, range);
    SendMessageA(bar, PBM_SETPOS, 0, 0);
    UpdateWindow(bar);
  }
  void set(int pos) override {
    if (!bar) return;
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    UpdateWindow(bar);  // the work runs on this thread: show the step now
  }
  void close() override {
    if (bar) DestroyWindow(bar);
    bar = nullptr;
  }
};

}  // namespace

void PLACEPROGRESS(int clientWidth, int clientHeight) {
  if (bar) MoveWindow(bar, 0, clientHeight - kHeight, clientWidth, kHeight, TRUE);
}

vm::ProgressPort& PROGRESSPORT() {
  static Win32Progress port;
  return port;
}

}  // namespace vmwin
