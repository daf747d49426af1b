// The control bar port: status line, operating-day picker and the three selector combo boxes.
#include "platform/win32/win32.h"

#include <commctrl.h>

#include "resource.h"

namespace vmwin {
namespace {

// Turns the core's requests for the control bar into messages to the dialog's child controls,
// found by id under the shared CONTROLBAR handle. That handle is tested on each call, so requests
// made while it is null change nothing and reads give an empty result. Combo box traffic goes
// through one private helper.
struct Win32ControlBar : vm::ControlBarPort {
  void setStatus(const std::string& text) override {
    if (CONTROLBAR) SetDlgItemTextA(CONTROLBAR, IDC_STATUS, text.c_str());
  }
  void setOperatingDay(int year, int month, int day) override {
    if (!CONTROLBAR) return;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    SendDlgItemMessageA(CONTROLBAR, IDC_OPERATINGDAY, DTM_SETFORMATA, 0,
                        reinterpret_cast<LPARAM>("M'/'dd'/'yyyy"));
    SendDlgItemMessageA(CONTROLBAR, IDC_OPERATINGDAY, DTM_SETSYSTEMTIME, GDT_VALID,
                        reinterpret_cast<LPARAM>(&st));
  }
  vm::DialogDate operatingDay() override {
    SYSTEMTIME st{};
    if (CONTROLBAR)
      SendDlgItemMessageA(CONTROLBAR, IDC_OPERATINGDAY, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    // Without a control bar this is 0/0/0, since st was zeroed.
    return {st.wYear, st.wMonth, st.wDay};
  }
  void comboReset(int id) override { send(id, CB_RESETCONTENT, 0, 0); }
  void comboAdd(int id, const std::string& text) override {
    send(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void comboSelect(int id, int index0) override { send(id, CB_SETCURSEL, static_cast<WPARAM>(index0), 0); }
  int comboSelected(int id) override {
    LRESULT r = send(id, CB_GETCURSEL, 0, 0);
    return r == CB_ERR ? -1 : static_cast<int>(r);
  }

 private:
  // Answers CB_ERR when there is no bar, which comboSelected turns into -1, the same result as for
  // a combo box with no selection.
  static LRESULT send(int id, UINT msg, WPARAM wp, LPARAM lp) {
    return CONTROLBAR ? SendDlgItemMessageA(CONTROLBAR, id, msg, wp, lp) : CB_ERR;
  }
};

}  // namespace

vm::ControlBarPort& CONTROLBARPORT() {
  static Win32ControlBar port;
  return port;
}

}  // namespace vmwin
