// The main window procedure of class "Angle": drawing objects, the control bar over the top of the
// client area, and the paint (the first one loads the feed).
#include "platform/win32/win32.h"

#include "resource.h"

namespace vmwin {

HGDIOBJ DRAWOBJ[vm::NDRAWOBJECTS];

namespace {

void createDrawObjects() {
  for (int i = 0; i < vm::NDRAWOBJECTS; ++i) {
    const vm::DrawObjectSpec& s = vm::DRAWOBJECTS[i];
    COLORREF c = static_cast<COLORREF>(s.colour);
    DRAWOBJ[i] = s.brush ? static_cast<HGDIOBJ>(CreateSolidBrush(c))
                         : static_cast<HGDIOBJ>(CreatePen(s.style == vm::PenStyle::Dot ? PS_DOT : PS_SOLID, s.width, c));
  }
}

void deleteDrawObjects() {
  for (HGDIOBJ& h : DRAWOBJ) {
    if (h) DeleteObject(h);
    h = nullptr;
  }
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  SetViewportOrgEx(dc, 0, vm::CONTROLBARHEIGHT, nullptr);
  vm::FIRSTPAINT();
  EndPaint(hwnd, &ps);
}

LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      MAINWINDOW = hwnd;
      createDrawObjects();
      // The bar's initialisation sends WM_SIZE, which lays it over the window for the first time.
      CONTROLBAR = CreateDialogParamA(INSTANCE, MAKEINTRESOURCEA(IDD_CONTROLBAR), hwnd, DLGPROC, 0);
      if (CONTROLBAR) ShowWindow(CONTROLBAR, SW_SHOW);
      break;
    case WM_DESTROY:
      deleteDrawObjects();
      PostQuitMessage(0);
      break;
    case WM_SIZE:
      if (CONTROLBAR)
        SetWindowPos(CONTROLBAR, HWND_TOP, 0, 0, LOWORD(lp), vm::CONTROLBARHEIGHT, 0);
      if (HIWORD(lp) > 0) PLACEPROGRESS(LOWORD(lp), HIWORD(lp));
      break;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return GUARDED([&] { return dispatch(hwnd, msg, wp, lp); });
}

}  // namespace vmwin
