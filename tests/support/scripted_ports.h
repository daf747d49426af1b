// Scripted ports for native tests: scripted answers in, a record of everything shown out.
#pragma once
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/runtime.h"
#include "port/ports.h"
#include "support/scripted_dialogs.h"

namespace vmtest {

struct Box {
  std::string text, caption;
  vm::MsgIcon icon;
  vm::MsgButtons buttons;
};

// One scripted box: its answer and, when given, the text, the caption and the icon the box must show.
struct ScriptedAnswer {
  vm::MsgAnswer answer;
  std::string text, caption;
  std::optional<vm::MsgIcon> icon;
  ScriptedAnswer(vm::MsgAnswer a, std::string t = {}, std::string c = {}, std::optional<vm::MsgIcon> i = {})
      : answer(a), text(std::move(t)), caption(std::move(c)), icon(i) {}  // a plain answer converts
};

// Message boxes, strict: each box takes the answer at the front of `answers` (even a plain OK box
// needs one); a box the test did not script fails the test, and so does an answer left unused at
// the end of the test (CoreTest checks). An answer scripted with a text, a caption or an icon fails
// the test when its box shows another.
struct ScriptedMessageBox : vm::MessageBoxPort {
  std::deque<ScriptedAnswer> answers;
  // Scripts plain OK boxes showing these texts, in this order.
  void expectOk(std::initializer_list<std::string> texts) {
    for (const auto& t : texts) answers.emplace_back(vm::MsgAnswer::OK, t);
  }
  // Scripts one box that must show this text, caption and icon, answered with `a`.
  void expect(vm::MsgAnswer a, std::string text, std::string caption, vm::MsgIcon icon) {
    answers.emplace_back(a, std::move(text), std::move(caption), icon);
  }
  std::vector<Box> shown;
  static vm::MsgAnswer defaultAnswer(vm::MsgButtons buttons);
  vm::MsgAnswer show(const std::string& text, const std::string& caption, vm::MsgIcon icon,
                     vm::MsgButtons buttons) override;
  void expectAllAnswered();  // fails the test for each answer left over, then forgets them
};

struct RecordingControlBar : vm::ControlBarPort {
  std::vector<std::string> statuses;
  int dayYear = 0, dayMonth = 0, dayDay = 0;
  std::map<int, std::vector<std::string>> combos;
  std::map<int, int> selected;
  void setStatus(const std::string& text) override { statuses.push_back(text); }
  void setOperatingDay(int y, int m, int d) override { dayYear = y; dayMonth = m; dayDay = d; }
  vm::DialogDate operatingDay() override { return {dayYear, dayMonth, dayDay}; }
  void comboReset(int id) override { combos[id].clear(); selected[id] = -1; }
  void comboAdd(int id, const std::string& text) override { combos[id].push_back(text); }
  void comboSelect(int id, int index0) override { selected[id] = index0; }
  int comboSelected(int id) override { auto it = selected.find(id); return it == selected.end() ? -1 : it->second; }
};

struct RecordingProgress : vm::ProgressPort {
  int opens = 0, closes = 0, last = -1, range = 0;
  void open(int r) override { ++opens; range = r; }
  void set(int pos) override { last = pos; }
  void close() override { ++closes; }
};

struct ScriptedShell : vm::ShellPort {
  std::vector<std::string> editorShown, opened;
  std::deque<std::string> dialogAnswers;  // "" = cancel; strict like the message boxes
  vm::LocalTime clock{2026, 12, 12, 9, 30, 5};
  void showInEditor(const std::string& p) override { editorShown.push_back(p); }
  void openAssociated(const std::string& p) override { opened.push_back(p); }
  bool openFileDialog(const std::string&, const std::string&, const std::string&, std::string& chosen) override;
  vm::LocalTime now() override { return clock; }
  void expectAllAnswered();  // fails the test for each dialog answer left over, then forgets them
};

struct RecordingMainWindow : vm::MainWindowPort {
  int invalidates = 0, invalidatesNoErase = 0, cursor = 0;
  bool enabled = true;
  void invalidate() override { ++invalidates; }
  void invalidateNoErase() override { ++invalidatesNoErase; }
  void setCursor(int id) override { cursor = id; }
  void enable(bool on) override { enabled = on; }
  void bringToTop() override {}
  void clientSize(int& w, int& h) override { w = 1004; h = 526; }
};

// Base fixture: every global back to its start state and the scripted ports installed.
class CoreTest : public ::testing::Test {
 protected:
  ScriptedMessageBox msg;
  RecordingControlBar bar;
  RecordingProgress progress;
  ScriptedShell shell;
  RecordingMainWindow mainwin;
  ScriptedDialogs dialogs;
  void SetUp() override;
  void TearDown() override;
  // The run ends without a save; the next one, on `folder`, restores its working copy (Yes to the
  // question, and no other box).
  void crashAndRestore(const std::string& folder);
};

// A fresh temporary folder (removed at destruction); path() ends without a separator.
struct TempDir {
  std::string dir;
  TempDir();
  ~TempDir();
  const std::string& path() const { return dir; }
  std::string file(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
};

// A file's bytes as the file layer reads them (a memory folder's too); "(none)" where it cannot be
// opened.
std::string READTHROUGH(const std::string& path);
// Writes the bytes (after the file's own with `append`) through the file layer; false where a step
// fails.
bool WRITETHROUGH(const std::string& path, const std::string& bytes, bool append = false);

}  // namespace vmtest
