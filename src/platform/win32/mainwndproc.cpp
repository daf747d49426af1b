// The main window procedure of class "Angle": drawing objects, the control bar over the top of the
// client area, and the paint (the first one loads the feed).
#include "platform/win32/win32.h"
#include "platform/win32/canvas_gdi.h"

#include <windowsx.h>

#include "resource.h"
#include "ui/mapwindow/closeexit.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/mouse.h"
#include "ui/mapwindow/paint.h"

namespace vmwin {

HGDIOBJ DRAWOBJ[vm::NDRAWOBJECTS];

namespace {

void createDrawObjects() {
  for (int i = 0; i < vm::NDRAWOBJECTS; ++i) {
    const vm::DrawObjectSpec& s = vm::DRAWOBJECTS[i];
    COLORREF c = static_cast<COLORREF>(s.colour);
    DRAWOBJ[i] = s.brush ? static_cast<HGDIOBJ>(CreateSolidBrush(c))
                         : static_cast<HGDIOBJ>(CreatePen(s.style == vm::PenStyle::Dot ? PS_DOT : PS_SOLID, s.width, c));
    vm::MAPOBJ[i] = CANVASOBJECT(DRAWOBJ[i]);
  }
}

void deleteDrawObjects() {
  for (HGDIOBJ& h : DRAWOBJ) {
    if (h) DeleteObject(h);
    h = nullptr;
  }
  for (vm::CanvasObject& o : vm::MAPOBJ) o = 0;
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  GdiCanvas canvas(dc);
  vm::MAPPAINT(canvas, vm::ClientRect{rc.left, rc.top, rc.right, rc.bottom}, CONTROLBAR && IsWindow(CONTROLBAR));
  EndPaint(hwnd, &ps);
}

LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      MAINWINDOW = hwnd;
      MAINWINDOWPORT().setCursor(IDCUR_ARROW);
      createDrawObjects();
      // The bar's initialisation sends WM_SIZE, which lays it over the window for the first time.
      CONTROLBAR = CreateDialogParamA(INSTANCE, MAKEINTRESOURCEA(IDD_CONTROLBAR), hwnd, DLGPROC, 0);
      if (CONTROLBAR) ShowWindow(CONTROLBAR, SW_SHOW);
      break;
    case WM_DESTROY:
      RemovePropA(hwnd, MAPCURSORPROPERTY);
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
    case WM_CLOSE:
      // A confirmed close ends the run inside MAPCLOSE; otherwise the window stays.
      if (!vm::MAPCLOSE()) return 0;
      break;
    case WM_ENTERSIZEMOVE:
      vm::MAPENTERSIZEMOVE();
      break;
    case WM_EXITSIZEMOVE:
      vm::MAPEXITSIZEMOVE();
      return 0;
    case WM_LBUTTONDOWN:
      vm::MAPBUTTONDOWN(static_cast<std::int16_t>(GET_X_LPARAM(lp)), static_cast<std::int16_t>(GET_Y_LPARAM(lp)));
      break;
    case WM_MOUSEMOVE:
      vm::MAPMOUSEMOVE(static_cast<std::int16_t>(GET_X_LPARAM(lp)), static_cast<std::int16_t>(GET_Y_LPARAM(lp)));
      break;
    case WM_LBUTTONUP:
      if (vm::MAPBUTTONUP(static_cast<std::int16_t>(GET_X_LPARAM(lp)), static_cast<std::int16_t>(GET_Y_LPARAM(lp))))
        return 0;
      break;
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
