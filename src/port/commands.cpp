// The registry of command handlers by control id.
#include "port/commands.h"

#include <map>

namespace vm {
namespace {
std::map<int, void (*)()>& handlers() {
  static std::map<int, void (*)()> h;
  return h;
}
}  // namespace

CommandHandler::CommandHandler(int controlId, void (*fn)()) { handlers()[controlId] = fn; }

bool RUNCOMMAND(int controlId) {
  auto it = handlers().find(controlId);
  if (it == handlers().end()) return false;
  it->second();
  return true;
}

}  // namespace vm
