// The dialog port: one generic dialog procedure runs every modal template, handing the core's
// dialog logic a view of the controls and every control notification.
#include "platform/win32/win32.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace vmwin {
namespace {

// Runs modal dialogs for the core: run passes a DialogLogic pointer through DialogBoxParamA,
// WM_INITDIALOG stores it in the window's user slot, and later messages fetch it from there. Each
// message builds a fresh Win32View, which holds just the window handle, so lasting state belongs
// in the logic or the controls. Push buttons and cancel ask the logic whether to close, and other
// commands are reported as changes. The asserts let notification codes pass through untranslated.
static_assert(vm::DLGEV_DATECHANGE == static_cast<int>(DTN_DATETIMECHANGE));
static_assert(vm::DLGEV_EDITCHANGE == EN_CHANGE && vm::DLGEV_SELCHANGE == LBN_SELCHANGE &&
              vm::DLGEV_SELCHANGE == CBN_SELCHANGE && vm::DLGEV_CLICKED == BN_CLICKED &&
              vm::DLGEV_DBLCLK == LBN_DBLCLK && vm::DLG_OK == IDOK && vm::DLG_CANCEL == IDCANCEL);

// DWLP_USER, spelled out: inside vmwin the name DLGPROC is the control bar's procedure.
constexpr int kUserSlot = DWLP_MSGRESULT + sizeof(LRESULT) + sizeof(::DLGPROC);

enum class Kind { Other, List, Combo, PushButton };

// Check boxes, radio buttons and group boxes share the "Button" class with push buttons, so the
// style's type bits decide. Both push button types count because the default style moves between
// buttons with the focus. A null control leaves cls empty and gives Other.
Kind kindOf(HWND control) {
  char cls[32] = {};
  GetClassNameA(control, cls, sizeof cls);
  if (lstrcmpiA(cls, "ListBox") == 0) return Kind::List;
  if (lstrcmpiA(cls, "ComboBox") == 0) return Kind::Combo;
  if (lstrcmpiA(cls, "Button") == 0) {
    LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return Kind::PushButton;
  }
  return Kind::Other;
}

struct Win32View : vm::DialogView {
  HWND dlg;
  explicit Win32View(HWND d) : dlg(d) {}
  HWND item(int id) { return GetDlgItem(dlg, id); }
  // The buffer has one byte more than the length, for the terminator that GetWindowTextA writes,
  // and the resize drops it: "Main" needs 5 bytes and returns 4. A missing control gives an empty
  // string.
  std::string text(int id) override {
    HWND h = item(id);
    int n = h ? GetWindowTextLengthA(h) : 0;
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    if (h) GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(n));
    return s;
  }
  void setText(int id, const std::string& t) override { SetDlgItemTextA(dlg, id, t.c_str()); }
  bool checked(int id) override { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
  void setChecked(int id, bool on) override { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
  bool enabled(int id) override { return IsWindowEnabled(item(id)) != FALSE; }
  void setEnabled(int id, bool on) override { EnableWindow(item(id), on ? TRUE : FALSE); }
  // Combo boxes and list boxes use different message numbers for the same operation, so each list
  // method asks this first.
  bool combo(int id) { return kindOf(item(id)) == Kind::Combo; }
  void listReset(int id) override { SendDlgItemMessageA(dlg, id, combo(id) ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0); }
  void listAdd(int id, const std::string& s) override {
    SendDlgItemMessageA(dlg, id, combo(id) ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  int listCount(int id) override {
    LRESULT n = SendDlgItemMessageA(dlg, id, combo(id) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    // Both kinds of control report errors as negative numbers; the core sees 0 items instead.
    return n < 0 ? 0 : static_cast<int>(n);
  }
  std::string listItem(int id, int index0) override {
    bool c = combo(id);
    LRESULT n = SendDlgItemMessageA(dlg, id, c ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index0, 0);
    // An index out of range gives a negative length, which must not reach the size calculation
    // below.
    if (n < 0) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    SendDlgItemMessageA(dlg, id, c ? CB_GETLBTEXT : LB_GETTEXT, index0, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(n));
    return s;
  }
  int listSelected(int id) override {
    LRESULT n = SendDlgItemMessageA(dlg, id, combo(id) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return n < 0 ? -1 : static_cast<int>(n);
  }
  // An index of -1 clears the selection, matching what listSelected returns for none.
  void listSelect(int id, int index0) override {
    SendDlgItemMessageA(dlg, id, combo(id) ? CB_SETCURSEL : LB_SETCURSEL, index0, 0);
  }
  vm::DialogDate date(int id) override {
    SYSTEMTIME st{};
    SendDlgItemMessageA(dlg, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return {st.wYear, st.wMonth, st.wDay};
  }
  void setDate(int id, const vm::DialogDate& d) override {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.year);
    st.wMonth = static_cast<WORD>(d.month);
    st.wDay = static_cast<WORD>(d.day);
    // Every date picker of the dialogs shows its date as month/day/year.
    SendDlgItemMessageA(dlg, id, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>("M'/'dd'/'yyyy"));
    SendDlgItemMessageA(dlg, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  }
  // Ends the dialog without asking closing(). EndDialog only marks it for ending, so the window
  // still exists until the dialog procedure returns.
  void close(int button) override { EndDialog(dlg, button); }
};

INT_PTR handle(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer. Controls can send notifications before that,
  // so the other cases test it.
  auto* logic = reinterpret_cast<vm::DialogLogic*>(GetWindowLongPtrA(dlg, kUserSlot));
  Win32View view(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      // Stored before init runs, because filling an edit control there sends EN_CHANGE straight
      // back into this procedure, and changed() needs the logic.
      SetWindowLongPtrA(dlg, kUserSlot, lp);
      logic = reinterpret_cast<vm::DialogLogic*>(lp);
      SetForegroundWindow(dlg);
      logic->init(view);
      return TRUE;
    case WM_COMMAND: {
      if (!logic) return FALSE;
      int id = LOWORD(wp);
      int code = HIWORD(wp);
      HWND control = reinterpret_cast<HWND>(lp);
      // IDCANCEL also arrives from Escape and the close box, without a control.
      bool closes = id == IDCANCEL || (code == BN_CLICKED && control && kindOf(control) == Kind::PushButton);
      // A click on a push button with id 1 calls closing(view, 1), and if that agrees, run returns
      // 1. A check box click has the same code but goes to changed().
      if (closes) {
        if (logic->closing(view, id)) EndDialog(dlg, id);
      } else {
        logic->changed(view, id, code);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      if (!logic) return FALSE;
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == DTN_DATETIMECHANGE) logic->changed(view, static_cast<int>(hdr->idFrom), vm::DLGEV_DATECHANGE);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK GENERICDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // An exception from the logic must end here, as it cannot travel through DialogBoxParamA back to
  // run's caller.
  return GUARDED([&] { return handle(dlg, msg, wp, lp); });
}

struct Win32Dialogs : vm::DialogPort {
  int run(int templateId, vm::DialogLogic& logic) override {
    // The call returns only after the dialog has ended, so the caller's logic object outlives the
    // stored pointer.
    INT_PTR r = DialogBoxParamA(INSTANCE, MAKEINTRESOURCEA(templateId), MAINWINDOW, GENERICDLGPROC,
                                reinterpret_cast<LPARAM>(&logic));
    if (r == -1) vm::RUNERROR("Dialog template " + std::to_string(templateId) + " could not be shown");
    return static_cast<int>(r);
  }
};

}  // namespace

vm::DialogPort& DIALOGPORT() {
  static Win32Dialogs port;
  return port;
}

}  // namespace vmwin
