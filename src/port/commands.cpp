// The table of command handlers by control id.
#include "port/commands.h"

#include <map>
#include <string>

#include "core/runtime.h"

namespace vm {
namespace {
// Made on the first registration, so it outlives every handler object (static or not).
std::map<int, void (*)()>& handlers() {
  static std::map<int, void (*)()> h;
  return h;
}
}  // namespace

CommandHandler::CommandHandler(int controlId, void (*fn)()) : id_(controlId) {
  if (!handlers().emplace(controlId, fn).second)
    RUNERROR("Command id " + std::to_string(controlId) + " is registered twice");
}

CommandHandler::~CommandHandler() { handlers().erase(id_); }

bool RUNCOMMAND(int controlId) {
  auto it = handlers().find(controlId);
  if (it == handlers().end()) return false;
  it->second();
  return true;
}

std::vector<int> COMMANDIDS() {
  std::vector<int> ids;
  for (auto& [id, fn] : handlers()) ids.push_back(id);
  return ids;
}

}  // namespace vm
