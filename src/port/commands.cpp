// The registries of command and notification handlers by control id.
#include "port/commands.h"

#include <map>
#include <string>

#include "core/runtime.h"

namespace vm {
namespace {
struct Command {
  void (*plain)() = nullptr;
  void (*coded)(int) = nullptr;
};
// Made on the first registration, so they outlive every handler object (static or not).
std::map<int, Command>& handlers() {
  static std::map<int, Command> h;
  return h;
}
std::map<int, void (*)(int)>& notifications() {
  static std::map<int, void (*)(int)> h;
  return h;
}
void add(int controlId, Command c) {
  if (!handlers().emplace(controlId, c).second)
    RUNERROR("Command id " + std::to_string(controlId) + " is registered twice");
}
}  // namespace

CommandHandler::CommandHandler(int controlId, void (*fn)()) : id_(controlId) { add(controlId, Command{fn, nullptr}); }
CommandHandler::CommandHandler(int controlId, void (*fn)(int)) : id_(controlId) { add(controlId, Command{nullptr, fn}); }
CommandHandler::~CommandHandler() { handlers().erase(id_); }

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

NotifyHandler::NotifyHandler(int controlId, void (*fn)(int)) : id_(controlId) {
  if (!notifications().emplace(controlId, fn).second)
    RUNERROR("Notification id " + std::to_string(controlId) + " is registered twice");
}
NotifyHandler::~NotifyHandler() { notifications().erase(id_); }

bool RUNNOTIFY(int controlId, int code) {
  auto it = notifications().find(controlId);
  if (it == notifications().end()) return false;
  it->second(code);
  return true;
}

}  // namespace vm
