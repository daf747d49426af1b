// Scripted ports and the shared test fixture.
#include "support/scripted_ports.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vmtest {

vm::MsgAnswer ScriptedMessageBox::show(const std::string& text, const std::string& caption,
                                       vm::MsgIcon icon, vm::MsgButtons buttons) {
  shown.push_back({text, caption, icon, buttons});
  if (!answers.empty()) {
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  return buttons == vm::MsgButtons::OK || buttons == vm::MsgButtons::OKCancel ? vm::MsgAnswer::OK
                                                                              : vm::MsgAnswer::Yes;
}

bool ScriptedShell::openFileDialog(const std::string&, const std::string&, const std::string&,
                                   std::string& chosen) {
  if (dialogAnswers.empty()) return false;
  chosen = dialogAnswers.front();
  dialogAnswers.pop_front();
  return !chosen.empty();
}

void CoreTest::SetUp() {
  vm::RESETALL();
  vm::RESETPORTS();
  vm::PORTS() = vm::Ports{&msg, &bar, &progress, &shell, &mainwin, &dialogs};
}
void CoreTest::TearDown() {
  dialogs.verifyDone();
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

}  // namespace vmtest
