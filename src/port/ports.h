// Ports: the small interfaces through which the core reaches the platform (Win32, or a test script).
#pragma once
#include <cstdint>
#include <string>

#include "port/dialog.h"
#include "resource.h"

namespace vm {

enum class MsgIcon { None, Error, Information, Warning, Question };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgAnswer { OK, Cancel, Yes, No };

// Message boxes: no owner, task-modal, brought to the foreground.
struct MessageBoxPort {
  virtual ~MessageBoxPort() = default;
  virtual MsgAnswer show(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) = 0;
};

// The control bar: status line, the three selector combo boxes and the operating-day picker.
struct ControlBarPort {
  virtual ~ControlBarPort() = default;
  virtual void setStatus(const std::string& text) = 0;
  virtual void setOperatingDay(int year, int month, int day) = 0;  // shown as M/dd/yyyy
  virtual DialogDate operatingDay() = 0;                            // the date the picker shows
  virtual void comboReset(int id) = 0;
  virtual void comboAdd(int id, const std::string& text) = 0;
  virtual void comboSelect(int id, int index0) = 0;  // 0-based, -1 = none
  virtual int comboSelected(int id) = 0;             // 0-based, -1 = none
};

// The progress bar along the bottom of the main window (one at a time).
struct ProgressPort {
  virtual ~ProgressPort() = default;
  virtual void open(int range) = 0;  // create it, range 0..range
  virtual void set(int pos) = 0;
  virtual void close() = 0;          // destroy it
};

struct LocalTime {
  int year, month, day, hour, minute, second;
};

// The shell: text editor, associated program, open-file dialog, local date and time.
struct ShellPort {
  virtual ~ShellPort() = default;
  virtual void showInEditor(const std::string& path) = 0;   // notepad, waits until closed
  virtual void openAssociated(const std::string& path) = 0;  // "open" verb, no wait
  // Open-file dialog; filter in "Name|*.ext|" form; `chosen` holds the preset file name on entry
  // and the chosen path on return. False when cancelled.
  virtual bool openFileDialog(const std::string& title, const std::string& filter,
                              const std::string& initialDir, std::string& chosen) = 0;
  virtual LocalTime now() = 0;
};

// The main (map) window.
struct MainWindowPort {
  virtual ~MainWindowPort() = default;
  virtual void invalidate() = 0;  // the whole client area, background erased
  // The whole client area without erasing: the paint then redraws only what moved.
  virtual void invalidateNoErase() { invalidate(); }
  virtual void setCursor(int cursorId) = 0;  // an IDCUR_* id of resource.h
  virtual void enable(bool on) = 0;
  virtual void bringToTop() = 0;
  virtual void clientSize(int& width, int& height) = 0;
};

// The ports in use. The platform installs its implementations at start-up; tests install
// scripted ones. Until then each points at a quiet default (answers OK/Yes, records nothing).
struct Ports {
  MessageBoxPort* msg;
  ControlBarPort* bar;
  ProgressPort* progress;
  ShellPort* shell;
  MainWindowPort* main;
  DialogPort* dialog;
};
Ports& PORTS();
void RESETPORTS();  // back to the quiet defaults

}  // namespace vm
