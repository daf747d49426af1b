// The main window port: repaint, class cursor, enabling, bringing to the top, client size; and the
// cursors loaded once at start-up.
#include "platform/win32/win32.h"

#include "resource.h"

namespace vmwin {
namespace {

struct Cursor {
  int id;
  HCURSOR handle;
};
Cursor cursors[] = {
    {IDCUR_ARROW, nullptr},    {IDCUR_HAND, nullptr},    {IDCUR_WAIT, nullptr},
    {IDCUR_ZOOMIN, nullptr},   {IDCUR_ZOOMOUT, nullptr}, {IDCUR_STOP, nullptr},
    {IDCUR_MOVESTOP, nullptr}, {IDCUR_STOPTM, nullptr},  {IDCUR_PNR, nullptr},
    {IDCUR_MOVEPNR, nullptr},
};

struct Win32MainWindow : vm::MainWindowPort {
  void invalidate() override {
    if (MAINWINDOW) InvalidateRect(MAINWINDOW, nullptr, TRUE);
  }
  void invalidateNoErase() override {
    if (MAINWINDOW) InvalidateRect(MAINWINDOW, nullptr, FALSE);
  }
  void setCursor(int cursorId) override {
    if (!MAINWINDOW) return;
    SetClassLongPtrA(MAINWINDOW, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(CURSORHANDLE(cursorId)));
    // The id is also kept as a window property: other processes (the end-to-end test driver) cannot
    // read a window's class cursor, but they can read its properties.
    SetPropA(MAINWINDOW, MAPCURSORPROPERTY, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(cursorId)));
  }
  void enable(bool on) override {
    if (MAINWINDOW) EnableWindow(MAINWINDOW, on ? TRUE : FALSE);
  }
  void bringToTop() override {
    if (MAINWINDOW) BringWindowToTop(MAINWINDOW);
  }
  void clientSize(int& width, int& height) override {
    RECT rc{};
    if (MAINWINDOW) GetClientRect(MAINWINDOW, &rc);
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
  }
};

}  // namespace

void LOADCURSORS() {
  for (Cursor& c : cursors) {
    bool system = c.id >= 32512;
    c.handle = LoadCursorA(system ? nullptr : INSTANCE, MAKEINTRESOURCEA(c.id));
  }
}

HCURSOR CURSORHANDLE(int cursorId) {
  for (const Cursor& c : cursors)
    if (c.id == cursorId && c.handle) return c.handle;
  return cursors[0].handle ? cursors[0].handle : LoadCursorA(nullptr, IDC_ARROW);
}

vm::MainWindowPort& MAINWINDOWPORT() {
  static Win32MainWindow port;
  return port;
}

void INSTALLPORTS() {
  vm::PORTS() = vm::Ports{&MESSAGEBOXPORT(), &CONTROLBARPORT(), &PROGRESSPORT(), &SHELLPORT(),
                          &MAINWINDOWPORT(), &DIALOGPORT()};
}

}  // namespace vmwin
