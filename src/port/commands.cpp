// The registries of command and notification handlers by control id.
#include "port/commands.h"

#include <map>

namespace vm {
namespace {
struct Command {
  void (*plain)() = nullptr;
  void (*coded)(int) = nullptr;
};
std::map<int, Command>& handlers() {
  static std::map<int, Command> h;
  return h;
}
std::map<int, void (*)(int)>& notifications() {
  static std::map<int, void (*)(int)> h;
  return h;
}
}  // namespace

CommandHandler::CommandHandler(int controlId, void (*fn)()) { handlers()[controlId] = Command{fn, nullptr}; }
CommandHandler::CommandHandler(int controlId, void (*fn)(int)) { handlers()[controlId] = Command{nullptr, fn}; }

bool RUNCOMMAND(int controlId, int code) {
  auto it = handlers().find(controlId);
  if (it == handlers().end()) return false;
  if (it->second.coded)
    it->second.coded(code);
  else
    it->second.plain();
  return true;
}

std::vector<int> COMMANDIDS() {
  std::vector<int> ids;
  for (const auto& [id, c] : handlers()) ids.push_back(id);
  return ids;
}

NotifyHandler::NotifyHandler(int controlId, void (*fn)(int)) { notifications()[controlId] = fn; }

bool RUNNOTIFY(int controlId, int code) {
  auto it = notifications().find(controlId);
  if (it == notifications().end()) return false;
  it->second(code);
  return true;
}

}  // namespace vm
