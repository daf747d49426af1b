// Every button of the control bar (template 100 of velomark.rc) has its command, but those whose
// feature is not built yet: each feature that gets built takes its ids off that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "port/commands.h"
#include "resource.h"
#include "support/rc_templates.h"

using namespace vm;

namespace {

const std::set<int> NOT_YET_BUILT = {};

TEST(ControlBarCommands, EveryButtonHasItsCommandOrIsNotBuiltYet) {
  const auto& rc = vmtest::RCTEMPLATES();
  ASSERT_EQ(rc.count(IDD_CONTROLBAR), 1u);
  const auto ids = COMMANDIDS();
  std::set<int> buttons;
  for (const auto& [id, c] : rc.at(IDD_CONTROLBAR).controls) {
    if (c.kind != vmtest::ControlKind::PushButton) continue;
    buttons.insert(id);
    const bool has = std::count(ids.begin(), ids.end(), id) == 1;
    if (NOT_YET_BUILT.count(id))
      EXPECT_FALSE(has) << id << " (\"" << c.text << "\") has its command now: take it off NOT_YET_BUILT";
    else
      EXPECT_TRUE(has) << id << " (\"" << c.text << "\") has no command";
  }
  EXPECT_FALSE(buttons.empty());
  for (int id : NOT_YET_BUILT) EXPECT_EQ(buttons.count(id), 1u) << id << " is not a button of the control bar";
}

}  // namespace
