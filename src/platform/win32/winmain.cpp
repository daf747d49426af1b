// Program entry: feed folder, cursors, window class "Angle", the main window and the message loop.
#include "platform/win32/win32.h"
#include "platform/win32/canvas_gdi.h"

#include <commctrl.h>
#include <cstdlib>

#include "core/units.h"
#include "ui/mapwindow/startup.h"

namespace vmwin {

HINSTANCE INSTANCE;
HWND MAINWINDOW;
HWND CONTROLBAR;

void ENDPROCESS(const char* why, int code) {
  if (why && *why)
    MessageBoxA(nullptr, why, "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  vm::CLOSEALLUNITS();
  ExitProcess(static_cast<UINT>(code));
}

namespace {

// The label font description read back from a font made from it, as the drawing code will get it.
void settleLabelFont() {
  LOGFONTA lf = LOGFONTOF(vm::LABELFONTTEMPLATE);
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return;
  LOGFONTA back{};
  if (GetObjectA(font, sizeof back, &back) == sizeof back) vm::LABELFONTTEMPLATE = FONTSPECOF(back);
  DeleteObject(font);
}

int run(HINSTANCE instance, int show) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  INSTALLPORTS();

  const char* argument = __argc > 1 ? __argv[1] : nullptr;
  if (!vm::CHOOSEFEEDFOLDER(argument)) return 0;
  settleLabelFont();

  INSTANCE = instance;
  LOADCURSORS();

  WNDCLASSA wc{};
  wc.style = 0;
  wc.lpfnWndProc = MAINWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "AngleIcon");
  wc.hCursor = CURSORHANDLE(IDCUR_ARROW);
  wc.hbrBackground = CreateSolidBrush(RGB(220, 220, 220));
  wc.lpszClassName = "Angle";
  if (!RegisterClassA(&wc)) return 0;

  std::string title = vm::WINDOWTITLE();
  MAINWINDOW = CreateWindowExA(0, "Angle", title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, 1020, 750, nullptr, nullptr, instance,
                               nullptr);
  if (!MAINWINDOW) return 0;
  ShowWindow(MAINWINDOW, show);
  UpdateWindow(MAINWINDOW);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (CONTROLBAR && IsDialogMessageA(CONTROLBAR, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace
}  // namespace vmwin

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  return vmwin::GUARDED([&] { return vmwin::run(instance, show); });
}
