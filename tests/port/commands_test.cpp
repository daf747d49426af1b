// The command table: one handler per control id, a second registration refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/runtime.h"
#include "port/commands.h"

using namespace vm;

namespace {
int runs = 0;
void first() { ++runs; }
void second() { runs += 100; }
constexpr int TESTID = 9901;  // no control has it
}  // namespace

TEST(Commands, ASecondRegistrationOfAnIdIsRefusedAndTheFirstStays) {
  runs = 0;
  EXPECT_FALSE(RUNCOMMAND(TESTID));
  {
    CommandHandler h(TESTID, first);
    try {
      CommandHandler again(TESTID, second);
      ADD_FAILURE() << "a second registration was accepted";
    } catch (const RunError& e) {
      EXPECT_STREQ(e.what(), "Command id 9901 is registered twice");
    }
    EXPECT_TRUE(RUNCOMMAND(TESTID));
    EXPECT_EQ(runs, 1);
    auto ids = COMMANDIDS();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), TESTID), 1);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  }
  EXPECT_FALSE(RUNCOMMAND(TESTID));  // a handler object gone takes its registration with it
}
