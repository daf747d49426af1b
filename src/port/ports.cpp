// Quiet default ports, in place until the platform or a test installs its own.
#include "port/ports.h"

#include <ctime>

namespace vm {
namespace {
struct QuietMsg : MessageBoxPort {
  MsgAnswer show(const std::string&, const std::string&, MsgIcon, MsgButtons b) override {
    return b == MsgButtons::OK || b == MsgButtons::OKCancel ? MsgAnswer::OK : MsgAnswer::Yes;
  }
};
struct QuietBar : ControlBarPort {
  void setStatus(const std::string&) override {}
  void setOperatingDay(int y, int m, int d) override { day = {y, m, d}; }
  DialogDate operatingDay() override { return day; }
  DialogDate day{2000, 1, 1};
  void comboReset(int) override {}
  void comboAdd(int, const std::string&) override {}
  void comboSelect(int, int) override {}
  int comboSelected(int) override { return -1; }
};
struct QuietProgress : ProgressPort {
  void open(int) override {}
  void set(int) override {}
  void close() override {}
};
struct QuietShell : ShellPort {
  void showInEditor(const std::string&) override {}
  void openAssociated(const std::string&) override {}
  bool openFileDialog(const std::string&, const std::string&, const std::string&,
                      std::string&) override {
    return false;
  }
  LocalTime now() override {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
};
struct QuietMain : MainWindowPort {
  void invalidate() override {}
  void setCursor(int) override {}
  void enable(bool) override {}
  void bringToTop() override {}
  void clientSize(int& w, int& h) override { w = 1004; h = 526; }
};

struct QuietDialog : DialogPort {
  int run(int, DialogLogic&) override { return DLG_CANCEL; }
};

QuietMsg qmsg;
QuietDialog qdialog;
QuietBar qbar;
QuietProgress qprogress;
QuietShell qshell;
QuietMain qmain;
Ports ports{&qmsg, &qbar, &qprogress, &qshell, &qmain, &qdialog};
}  // namespace

Ports& PORTS() { return ports; }
void RESETPORTS() { ports = Ports{&qmsg, &qbar, &qprogress, &qshell, &qmain, &qdialog}; }

}  // namespace vm
