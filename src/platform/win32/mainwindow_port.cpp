// The main window port: repaint, class cursor, enabling, bringing to the top, client size; and the
// cursors loaded once at start-up.
#include "platform/win32/win32.h"

#include "resource.h"

// The core's cursor ids are the resource ids of the map cursors.
static_assert(vm::CUR_ZOOMIN == IDCUR_ZOOMIN && vm::CUR_ZOOMOUT == IDCUR_ZOOMOUT &&
              vm::CUR_STOP == IDCUR_STOP && vm::CUR_MOVESTOP == IDCUR_MOVESTOP &&
              vm::CUR_STOPTM == IDCUR_STOPTM && vm::CUR_PNR == IDCUR_PNR &&
              vm::CUR_MOVEPNR == IDCUR_MOVEPNR);

namespace vmwin {
namespace {

struct Cursor {
  int id;
  HCURSOR handle;
};
Cursor cursors[] = {
    {vm::CUR_ARROW, nullptr},    {vm::CUR_HAND, nullptr},    {vm::CUR_WAIT, nullptr},
    {vm::CUR_ZOOMIN, nullptr},   {vm::CUR_ZOOMOUT, nullptr}, {vm::CUR_STOP, nullptr},
    {vm::CUR_MOVESTOP, nullptr}, {vm::CUR_STOPTM, nullptr},  {vm::CUR_PNR, nullptr},
    {vm::CUR_MOVEPNR, nullptr},
};

struct Win32MainWindow : vm::MainWindowPort {
  void invalidate() override {
    if (MAINWINDOW) InvalidateRect(MAINWINDOW, nullptr, TRUE);
  }
  void setCursor(int cursorId) override {
    if (MAINWINDOW)
      SetClassLongPtrA(MAINWINDOW, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(CURSORHANDLE(cursorId)));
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
                          &MAINWINDOWPORT()};
}

}  // namespace vmwin
