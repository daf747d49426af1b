// The end-to-end driver: a small console program, run under the same Wine prefix as Velomark, that
// finds its windows and drives them from outside. One command per run; results go to stdout, one
// per line; a failure goes to stderr ("driver: <why>") with exit code 1, a success ends with
// "driver: ok" there.
//
//   wait-window <class> <seconds>          wait for a visible top-level window of that class
//   title                                  the title of the main window (class "Angle")
//   rect                                   its window rectangle: left top right bottom
//   status                                 the text of the control bar's status line (1002)
//   text <id>                              the text of a control-bar control
//   wait-status <text> <seconds>           wait until the status line starts with the text; print it
//   controls                               every control of the control bar: id|class|text|visible|x,y,w,h
//   combo <id>                             the items of a control-bar combo box, one per line
//   click <id>                             press a control-bar button (posted, so a box it opens
//                                          does not block the driver)
//   msgbox <caption> <button> <seconds>    wait for a message box, print its text, press OK, Cancel,
//                                          Yes or No ("-" leaves it open)
//   dialog-wait <caption> <seconds>        wait for a dialog window with that caption
//   dialog-gone <caption> <seconds>        wait until no dialog with that caption is shown
//   filedialog <caption> <path> <seconds>  type the path into an open-file dialog and press Open
//   close                                  ask the main window to close (WM_CLOSE, posted)
//   close-window <class> <seconds>         wait for a top-level window of that class (for example
//                                          "Notepad") and ask it to close
//   --- map window (mouse on the map) ---
//   client                                 the main window's client size: width height
//   mouse-drag <x1> <y1> <x2> <y2>         press the left button at (x1, y1) of the main window's
//                                          client area, move to (x2, y2) in steps and release there
//   mouse-click <x> <y>                    press and release the left button at (x, y)
//   paint                                  have the main window paint its invalid parts now
//   dlg-enabled <caption> <id>             1 when the control is enabled, else 0
//
// Filling a modal dialog by control id (each waits up to 30 s for the dialog with that caption):
//   dlg-set <caption> <id> <text>          set the text of an edit or combo box
//   dlg-check <caption> <id> <0|1>         set a check box
//   dlg-date <caption> <id> <y> <m> <d>    set a date picker
//   dlg-pick <caption> <id>                pick the day a date picker shows, as the user does: a
//                                          click on its first field, then the up and the down arrow
//   dlg-select <caption> <id> <index>      select a list or combo item (0-based), as a click does
//   dlg-text <caption> <id>                the text of a control
//   dlg-items <caption> <id>               the items of a list box, one per line
//   dlg-press <caption> <id>               press a button (posted)
//
// Control bar (selectors, operating day, cursor):
//   combo-select <id> <index>              choose item index (from 0; -1 none) of a control-bar combo
//                                          box, as the user does: selection change, then close-up
//   date-set <year> <month> <day>          set the Operating Day picker, then let it lose the focus
//                                          (it notifies the bar as when the user leaves it)
//   cursor [<id> <seconds>]                the id of the map cursor (resource.h IDCUR_*); with an id,
//                                          wait until that one is in use
//   dialogs                                the captions of Velomark's open dialogs and message boxes
#include <windows.h>

#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "driver: %s\n", why.c_str());
  return 1;
}

std::string classOf(HWND w) {
  char buf[256] = {};
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}

// The text of a window, read through WM_GETTEXT (which works across processes).
std::string textOf(HWND w) {
  LRESULT n = SendMessageA(w, WM_GETTEXTLENGTH, 0, 0);
  std::vector<char> buf(static_cast<std::size_t>(n) + 2, '\0');
  SendMessageA(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
  return buf.data();
}

struct Search {
  std::string cls, caption;  // empty caption = any
  HWND found = nullptr;
};

BOOL CALLBACK findTop(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  if (!IsWindowVisible(w) || classOf(w) != s->cls) return TRUE;
  if (!s->caption.empty() && textOf(w) != s->caption) return TRUE;
  s->found = w;
  return FALSE;
}

HWND waitTop(const std::string& cls, const std::string& caption, double seconds) {
  DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  for (;;) {
    Search s{cls, caption};
    EnumWindows(findTop, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return nullptr;
    Sleep(100);
  }
}

HWND mainWindow() { return waitTop("Angle", "", 10); }

HWND controlBar(HWND main) { return main ? FindWindowExA(main, nullptr, "#32770", nullptr) : nullptr; }

struct Children {
  std::vector<HWND> list;
};
BOOL CALLBACK collect(HWND w, LPARAM lp) {
  reinterpret_cast<Children*>(lp)->list.push_back(w);
  return TRUE;
}

// Presses a button of a dialog by posting the command a click would send.
void press(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

int buttonId(const std::string& name) {
  if (name == "OK") return IDOK;
  if (name == "Cancel") return IDCANCEL;
  if (name == "Yes") return IDYES;
  if (name == "No") return IDNO;
  return 0;
}

// A message box's text: its static controls, the icon excluded.
std::string boxText(HWND box) {
  HWND t = GetDlgItem(box, 0xFFFF);
  if (t) return textOf(t);
  Children c;
  EnumChildWindows(box, collect, reinterpret_cast<LPARAM>(&c));
  std::string all;
  for (HWND w : c.list)
    if (classOf(w) == "Static" && !textOf(w).empty()) all += (all.empty() ? "" : "\n") + textOf(w);
  return all;
}

// ---- Filling a modal dialog by control id (record editors) ----

// A buffer inside the process that owns a window, for messages whose pointers do not cross
// processes (date pickers).
struct RemoteBuffer {
  HANDLE process = nullptr;
  void* at = nullptr;
  RemoteBuffer(HWND w, std::size_t size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process) at = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (at) VirtualFreeEx(process, at, 0, MEM_RELEASE);
    if (process) CloseHandle(process);
  }
  bool put(const void* data, std::size_t n) { return at && WriteProcessMemory(process, at, data, n, nullptr); }
};

int dialogCommand(const std::string& cmd, int argc, char** argv) {
  auto arg = [&](int i) -> std::string { return i < argc ? argv[i] : ""; };
  HWND dlg = waitTop("#32770", arg(2), 30);
  if (!dlg) return fail("no dialog \"" + arg(2) + "\"");
  int id = std::atoi(arg(3).c_str());
  HWND c = GetDlgItem(dlg, id);
  if (!c) return fail("dialog \"" + arg(2) + "\" has no control " + arg(3));
  if (cmd == "dlg-set") {
    std::string text = arg(4);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
  }
  if (cmd == "dlg-check") {
    SendMessageA(c, BM_SETCHECK, std::atoi(arg(4).c_str()) ? BST_CHECKED : BST_UNCHECKED, 0);
    return 0;
  }
  if (cmd == "dlg-date") {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(std::atoi(arg(4).c_str()));
    st.wMonth = static_cast<WORD>(std::atoi(arg(5).c_str()));
    st.wDay = static_cast<WORD>(std::atoi(arg(6).c_str()));
    RemoteBuffer buf(c, sizeof st);
    if (!buf.put(&st, sizeof st)) return fail("cannot reach the dialog's process");
    if (!SendMessageA(c, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(buf.at))) return fail("date refused");
    return 0;
  }
  if (cmd == "dlg-pick") {
    // The picker tells its dialog of each change the keys make; the day shown ends as it was.
    RECT r{};
    GetClientRect(c, &r);
    const LPARAM at = MAKELPARAM(6, (r.bottom - r.top) / 2);
    SendMessageA(c, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(c, WM_LBUTTONUP, 0, at);
    for (WPARAM key : {VK_UP, VK_DOWN}) {
      SendMessageA(c, WM_KEYDOWN, key, 0);
      SendMessageA(c, WM_KEYUP, key, 0);
    }
    return 0;
  }
  if (cmd == "dlg-select") {
    bool combo = classOf(c) == "ComboBox";
    WPARAM k = static_cast<WPARAM>(std::atoi(arg(4).c_str()));
    SendMessageA(c, combo ? CB_SETCURSEL : LB_SETCURSEL, k, 0);
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), reinterpret_cast<LPARAM>(c));
    return 0;
  }
  if (cmd == "dlg-text") {
    std::printf("%s\n", textOf(c).c_str());
    return 0;
  }
  if (cmd == "dlg-items") {
    LRESULT n = SendMessageA(c, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      LRESULT len = SendMessageA(c, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      // The system marshals a list box's item text into the caller's buffer; read as wide
      // characters, which cross processes unchanged.
      std::vector<wchar_t> wide(static_cast<std::size_t>(len < 0 ? 0 : len) + 1, L'\0');
      SendMessageW(c, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide.data()));
      std::vector<char> text(wide.size() * 2 + 1, '\0');
      WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
      std::printf("%s\n", text.data());
    }
    return 0;
  }
  if (cmd == "dlg-press") {
    press(dlg, id);
    return 0;
  }
  // Map window: whether a button (such as "<< Back") can be pressed.
  if (cmd == "dlg-enabled") {
    std::printf("%d\n", IsWindowEnabled(c) ? 1 : 0);
    return 0;
  }
  return fail("unknown command " + cmd);
}

// ---- end of dialog filling ----

// ---- Control bar: selectors, operating day, cursor, open dialogs ----

// Chooses a combo box item and sends what the box sends when the user picks it from its list.
int comboSelect(HWND bar, int id, int index) {
  HWND c = GetDlgItem(bar, id);
  if (!c) return fail("no control " + std::to_string(id));
  if (index >= 0 && index >= SendMessageA(c, CB_GETCOUNT, 0, 0)) return fail("no item " + std::to_string(index));
  SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(bar, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c));
  SendMessageA(bar, WM_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP), reinterpret_cast<LPARAM>(c));
  return 0;
}

// Sets the picker's date, then has it gain and lose the focus: it notifies its parent of the
// lost focus itself (a notification cannot be sent from another process).
int dateSet(HWND bar, int year, int month, int day) {
  HWND picker = GetDlgItem(bar, 1058);
  if (!picker) return fail("no date picker");
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  RemoteBuffer buf(picker, sizeof st);
  if (!buf.put(&st, sizeof st)) return fail("cannot reach the program's memory");
  if (!SendMessageA(picker, 0x1002 /* DTM_SETSYSTEMTIME */, 0 /* GDT_VALID */, reinterpret_cast<LPARAM>(buf.at)))
    return fail("the picker refused the date");
  SendMessageA(picker, WM_SETFOCUS, 0, 0);
  SendMessageA(picker, WM_KILLFOCUS, 0, 0);
  return 0;
}

struct DialogList {
  DWORD pid;
  std::vector<std::string> captions;
};
BOOL CALLBACK collectDialogs(HWND w, LPARAM lp) {
  auto* d = reinterpret_cast<DialogList*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == d->pid && IsWindowVisible(w) && classOf(w) == "#32770") d->captions.push_back(textOf(w));
  return TRUE;
}

int run(int argc, char** argv) {
  if (argc < 2) return fail("no command");
  std::string cmd = argv[1];
  auto arg = [&](int i) -> std::string { return i < argc ? argv[i] : ""; };

  if (cmd == "wait-window") {
    HWND w = waitTop(arg(2), "", std::atof(arg(3).c_str()));
    if (!w) return fail("no window of class " + arg(2));
    std::printf("%p\n", static_cast<void*>(w));
    return 0;
  }
  if (cmd.rfind("dlg-", 0) == 0) return dialogCommand(cmd, argc, argv);
  if (cmd == "dialog-gone") {
    DWORD end = GetTickCount() + static_cast<DWORD>(std::atof(arg(3).c_str()) * 1000);
    while (waitTop("#32770", arg(2), 0)) {
      if (static_cast<LONG>(GetTickCount() - end) >= 0) return fail("dialog \"" + arg(2) + "\" still open");
      Sleep(100);
    }
    return 0;
  }
  if (cmd == "dialog-wait") {
    HWND w = waitTop("#32770", arg(2), std::atof(arg(3).c_str()));
    if (!w) return fail("no dialog \"" + arg(2) + "\"");
    std::printf("%p\n", static_cast<void*>(w));
    return 0;
  }
  if (cmd == "msgbox") {
    HWND box = waitTop("#32770", arg(2), std::atof(arg(4).c_str()));
    if (!box) return fail("no message box \"" + arg(2) + "\"");
    std::printf("%s\n", boxText(box).c_str());
    if (arg(3) != "-") {
      int id = buttonId(arg(3));
      if (!id || !GetDlgItem(box, id)) return fail("message box has no button " + arg(3));
      press(box, id);
    }
    return 0;
  }
  if (cmd == "close-window") {
    HWND w = waitTop(arg(2), "", std::atof(arg(3).c_str()));
    if (!w) return fail("no window of class " + arg(2));
    std::printf("%s\n", textOf(w).c_str());
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 0;
  }
  if (cmd == "filedialog") {
    HWND dlg = waitTop("#32770", arg(2), std::atof(arg(4).c_str()));
    if (!dlg) return fail("no file dialog \"" + arg(2) + "\"");
    // The name field is an edit control (edt1) or a combo box with an edit inside (cmb13).
    HWND field = GetDlgItem(dlg, 0x480);
    if (!field) {
      HWND combo = GetDlgItem(dlg, 0x47c);
      field = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
      if (!field) field = combo;
    }
    if (!field) return fail("file dialog has no name field");
    std::string path = arg(3);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    press(dlg, IDOK);
    return 0;
  }

  HWND main = mainWindow();
  if (!main) return fail("no main window");
  HWND bar = controlBar(main);
  if (cmd == "title") {
    std::printf("%s\n", textOf(main).c_str());
    return 0;
  }
  if (cmd == "rect") {
    RECT r{};
    GetWindowRect(main, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
  }
  if (cmd == "close") {
    PostMessageA(main, WM_CLOSE, 0, 0);
    return 0;
  }
  // --- map window: mouse on the map (client pixels) ---
  if (cmd == "client") {
    RECT r{};
    GetClientRect(main, &r);
    std::printf("%ld %ld\n", r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (cmd == "paint") {
    // Has the main window paint what it has to paint now (the paint message is sent, so this
    // returns after the paint).
    RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 0;
  }
  if (cmd == "mouse-drag" || cmd == "mouse-click") {
    const bool drag = cmd == "mouse-drag";
    const int x1 = std::atoi(arg(2).c_str()), y1 = std::atoi(arg(3).c_str());
    const int x2 = drag ? std::atoi(arg(4).c_str()) : x1, y2 = drag ? std::atoi(arg(5).c_str()) : y1;
    PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y1));
    Sleep(100);
    if (drag) {
      for (int k = 1; k <= 5; ++k) {
        PostMessageA(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1 + (x2 - x1) * k / 5, y1 + (y2 - y1) * k / 5));
        Sleep(100);
      }
    }
    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(x2, y2));
    Sleep(100);
    return 0;
  }
  if (!bar) return fail("no control bar");
  if (cmd == "wait-status") {
    // Polls the status line until it starts with the given text.
    HWND c = GetDlgItem(bar, 1002);
    if (!c) return fail("no status line");
    DWORD end = GetTickCount() + static_cast<DWORD>(std::atof(arg(3).c_str()) * 1000);
    std::string text;
    for (;;) {
      text = textOf(c);
      if (text.rfind(arg(2), 0) == 0 || static_cast<LONG>(GetTickCount() - end) >= 0) break;
      Sleep(100);
    }
    std::printf("%s\n", text.c_str());
    return text.rfind(arg(2), 0) == 0 ? 0 : fail("the status line is \"" + text + "\"");
  }
  if (cmd == "status" || cmd == "text") {
    int id = cmd == "status" ? 1002 : std::atoi(arg(2).c_str());
    HWND c = GetDlgItem(bar, id);
    if (!c) return fail("no control " + std::to_string(id));
    std::printf("%s\n", textOf(c).c_str());
    return 0;
  }
  if (cmd == "combo") {
    // Each item is shown in turn and read as the combo's text (WM_GETTEXT crosses processes where
    // CB_GETLBTEXT's buffer does not); the selection is put back afterwards without notifying.
    HWND c = GetDlgItem(bar, std::atoi(arg(2).c_str()));
    if (!c) return fail("no control " + arg(2));
    LRESULT sel = SendMessageA(c, CB_GETCURSEL, 0, 0);
    LRESULT n = SendMessageA(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      std::printf("%s\n", textOf(c).c_str());
    }
    SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    return 0;
  }
  if (cmd == "controls") {
    Children c;
    EnumChildWindows(bar, collect, reinterpret_cast<LPARAM>(&c));
    for (HWND w : c.list) {
      if (GetParent(w) != bar) continue;  // the edit fields inside the combo boxes
      RECT r{};
      GetWindowRect(w, &r);
      MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(&r), 2);
      std::printf("%d|%s|%s|%d|%ld,%ld,%ld,%ld\n", GetDlgCtrlID(w), classOf(w).c_str(),
                  textOf(w).c_str(), IsWindowVisible(w) ? 1 : 0, r.left, r.top, r.right - r.left,
                  r.bottom - r.top);
    }
    RECT br{};
    GetWindowRect(bar, &br);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&br), 2);
    RECT cr{};
    GetClientRect(main, &cr);
    std::printf("bar|%ld,%ld,%ld,%ld|client|%ld,%ld\n", br.left, br.top, br.right - br.left,
                br.bottom - br.top, cr.right, cr.bottom);
    return 0;
  }
  if (cmd == "combo-select") return comboSelect(bar, std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()));
  if (cmd == "date-set")
    return dateSet(bar, std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()), std::atoi(arg(4).c_str()));
  if (cmd == "cursor") {
    // The program keeps the id of its map cursor in a window property (a class cursor cannot be
    // read from another process); with an id, wait until that cursor is in use.
    const bool wait = argc > 2;
    const long want = std::atol(arg(2).c_str());
    DWORD end = GetTickCount() + static_cast<DWORD>(std::atof(arg(3).c_str()) * 1000);
    long id = 0;
    for (;;) {
      id = static_cast<long>(reinterpret_cast<INT_PTR>(GetPropA(main, "VelomarkMapCursor")));
      if (!wait || id == want || static_cast<LONG>(GetTickCount() - end) >= 0) break;
      Sleep(100);
    }
    std::printf("%ld\n", id);
    return wait && id != want ? fail("the map cursor is " + std::to_string(id) + ", not " + arg(2)) : 0;
  }
  if (cmd == "dialogs") {
    DialogList d{};
    GetWindowThreadProcessId(main, &d.pid);
    EnumWindows(collectDialogs, reinterpret_cast<LPARAM>(&d));
    for (const std::string& c : d.captions) std::printf("%s\n", c.c_str());
    return 0;
  }
  if (cmd == "click") {
    int id = std::atoi(arg(2).c_str());
    if (!GetDlgItem(bar, id)) return fail("no control " + arg(2));
    press(bar, id);
    return 0;
  }
  return fail("unknown command " + cmd);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  int rc = run(argc, argv);
  std::fflush(stdout);
  // Every run ends with a word on the error output ("driver: <why>" from fail()), so the tests
  // can tell a run Wine lost before this code ran from one that ended here.
  if (rc == 0) std::fprintf(stderr, "driver: ok\n");
  return rc;
}
