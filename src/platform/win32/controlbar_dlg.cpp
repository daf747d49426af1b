// The control bar's dialog procedure: initialisation, and every command (with its notification
// code) and every common-control notification handed to the core's registries.
#include "platform/win32/win32.h"

#include <commctrl.h>

#include "resource.h"
#include "port/commands.h"

namespace vmwin {

static_assert(vm::NOTIFY_COMBOCLOSEUP == CBN_CLOSEUP);
static_assert(vm::NOTIFY_DATECLOSEUP == static_cast<int>(DTN_CLOSEUP));
static_assert(vm::NOTIFY_KILLFOCUS == static_cast<int>(NM_KILLFOCUS));

namespace {

INT_PTR dispatch(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Known before CreateDialogParamA returns, so the WM_SIZE below can place the bar.
      CONTROLBAR = dlg;
      HWND parent = GetParent(dlg);
      RECT rc{};
      GetClientRect(parent, &rc);
      SendMessageA(parent, WM_SIZE, 0, MAKELPARAM(rc.right - rc.left, 0));
      SendDlgItemMessageA(dlg, IDC_OPERATINGDAY, DTM_SETFORMATA, 0,
                          reinterpret_cast<LPARAM>("M'/'dd'/'yyyy"));
      vm::CONTROLBARINIT({rc.left, rc.top, rc.right, rc.bottom});
      InvalidateRect(parent, nullptr, FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      vm::RUNCOMMAND(LOWORD(wp), HIWORD(wp));
      return FALSE;
    case WM_NOTIFY: {
      const auto* h = reinterpret_cast<const NMHDR*>(lp);
      if (h) vm::RUNNOTIFY(static_cast<int>(h->idFrom), static_cast<int>(h->code));
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK DLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  return GUARDED([&] { return dispatch(dlg, msg, wp, lp); });
}

}  // namespace vmwin
