// Scripted ports and the shared test fixture.
#include "support/scripted_ports.h"

#include "core/runtime.h"
#include "core/units.h"
#include "feed/errors.h"
#include "feed/tables.h"
#include "load/loader.h"
#include "save/fileio.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vmtest {

vm::MsgAnswer ScriptedMessageBox::show(const std::string& text, const std::string& caption,
                                       vm::MsgIcon icon, vm::MsgButtons buttons) {
  shown.push_back({text, caption, icon, buttons});
  if (!answers.empty()) {
    ScriptedAnswer a = answers.front();
    answers.pop_front();
    if (!a.text.empty() && a.text != text)
      ADD_FAILURE() << "message box shows \"" << text << "\" where the test scripted \"" << a.text << "\"";
    if (!a.caption.empty() && a.caption != caption)
      ADD_FAILURE() << "message box \"" << text << "\" has the caption \"" << caption << "\" where the test scripted \""
                    << a.caption << "\"";
    if (a.icon && *a.icon != icon)
      ADD_FAILURE() << "message box \"" << text << "\" has the icon " << static_cast<int>(icon)
                    << " where the test scripted " << static_cast<int>(*a.icon);
    return a.answer;
  }
  // A box without a scripted answer fails the test.
  ADD_FAILURE() << "message box the test did not script: caption \"" << caption << "\", text \""
                << text << "\"";
  return defaultAnswer(buttons);
}

vm::MsgAnswer ScriptedMessageBox::defaultAnswer(vm::MsgButtons buttons) {
  return buttons == vm::MsgButtons::OK || buttons == vm::MsgButtons::OKCancel ? vm::MsgAnswer::OK
                                                                              : vm::MsgAnswer::Yes;
}

void ScriptedMessageBox::expectAllAnswered() {
  for (const auto& a : answers)
    ADD_FAILURE() << "scripted message-box answer left unused: " << static_cast<int>(a.answer)
                  << (a.text.empty() ? "" : " for \"" + a.text + "\"");
  answers.clear();
}

bool ScriptedShell::openFileDialog(const std::string& title, const std::string&, const std::string&,
                                   std::string& chosen) {
  if (dialogAnswers.empty()) {
    ADD_FAILURE() << "open-file dialog the test did not script: \"" << title << "\"";
    return false;
  }
  chosen = dialogAnswers.front();
  dialogAnswers.pop_front();
  return !chosen.empty();
}

void ScriptedShell::expectAllAnswered() {
  for (auto& a : dialogAnswers) ADD_FAILURE() << "scripted open-file answer left unused: \"" << a << "\"";
  dialogAnswers.clear();
}

void CoreTest::SetUp() {
  vm::RESETALL();
  vm::RESETPORTS();
  vm::PORTS() = vm::Ports{&msg, &bar, &progress, &shell, &mainwin, &dialogs};
}
void CoreTest::crashAndRestore(const std::string& folder) {
  vm::CLOSEALLUNITS();
  vm::RESETALL();
  vm::GTFSFILENAME = folder;
  msg.answers = {vm::MsgAnswer::Yes};
  vm::READGTFS();
  ASSERT_EQ(vm::NERRMESS, 0);
  msg.expectAllAnswered();
}
void CoreTest::TearDown() {
  dialogs.verifyDone();
  // A failed ASSERT leaves the rest of the script unused: that is not a second failure.
  if (!HasFatalFailure()) {
    msg.expectAllAnswered();
    shell.expectAllAnswered();
  }
  vm::RESETPORTS();
  vm::RESETALL();
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vmtestXXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir = tmpl;
}
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream(file(name), std::ios::binary) << content;
}
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string READTHROUGH(const std::string& path) {
  vm::fio::Reader in;
  if (!in.open(path)) return "(none)";
  std::string b(static_cast<std::size_t>(std::max<std::int64_t>(vm::fio::FILESIZE(path), 0)), '\0');
  b.resize(in.read(b.data(), b.size()));
  return b;
}

bool WRITETHROUGH(const std::string& path, const std::string& bytes, bool append) {
  vm::fio::Writer out;
  if (!out.open(path, append)) return false;
  out.write(bytes.data(), bytes.size());
  return out.close();
}

}  // namespace vmtest
