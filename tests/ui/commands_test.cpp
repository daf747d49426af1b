// Every button of the control bar (template 100 of velomark.rc) has its command.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "port/commands.h"
#include "resource.h"
#include "support/rc_templates.h"

using namespace vm;

namespace {

TEST(ControlBarCommands, EveryButtonHasItsCommand) {
  const auto& rc = vmtest::RCTEMPLATES();
  ASSERT_EQ(rc.count(IDD_CONTROLBAR), 1u);
  const auto ids = COMMANDIDS();
  std::set<int> buttons;
  for (const auto& [id, c] : rc.at(IDD_CONTROLBAR).controls) {
    if (c.kind != vmtest::ControlKind::PushButton) continue;
    buttons.insert(id);
    // Exactly one entry is wanted, so an id listed twice fails here like one left out.
    const bool has = std::count(ids.begin(), ids.end(), id) == 1;
    EXPECT_TRUE(has) << id << " (\"" << c.text << "\") has no command";
  }
  // Without a single push button in the parsed template the loop would check nothing and still
  // pass, so an empty set is a failure.
  EXPECT_FALSE(buttons.empty());
}

}  // namespace
