// The dialog view's integer reading, the resource-script reader and the strict scripted dialogs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "resource.h"
#include "support/scripted_ports.h"

namespace {

using vmtest::ControlKind;
using vmtest::DialogScript;

// Reads the templates from the resource script rather than from a running window, so a control
// renamed or changed in kind there fails here.
TEST(RcTemplates, ControlBarTemplateIsReadWithKinds) {
  const auto& t = vmtest::RCTEMPLATES();
  ASSERT_TRUE(t.count(IDD_CONTROLBAR));
  const auto& bar = t.at(IDD_CONTROLBAR).controls;
  ASSERT_TRUE(bar.count(IDC_SAVE));
  EXPECT_EQ(bar.at(IDC_SAVE).kind, ControlKind::PushButton);
  EXPECT_EQ(bar.at(IDC_ROUTECOMBO).kind, ControlKind::Combo);
  EXPECT_EQ(bar.at(IDC_OPERATINGDAY).kind, ControlKind::Date);
  EXPECT_EQ(bar.at(IDC_STATUS).kind, ControlKind::Static);
  // A doubled quote in a resource text stands for one quote.
  ASSERT_TRUE(t.count(IDD_FROMSTOPPICK));
  // The expected caption is the text after unescaping; the backslashes belong to the C++ literal
  // only.
  EXPECT_EQ(t.at(IDD_FROMSTOPPICK).caption, "Select stop to be \"from stop\" for this transfer");
}

// A logic that copies what it is told into a record and refuses the button while the text is blank.
struct NameLogic : vm::DialogLogic {
  std::string stored;
  // Counts the calls of changed(); the test below relies on init()'s own setText not adding to it.
  int changes = 0;
  void init(vm::DialogView& v) override { v.setText(IDC_STATUS, "start"); }
  void changed(vm::DialogView&, int, int) override { ++changes; }
  // Returning false keeps the dialog open. Buttons other than IDC_SAVE close it at once and leave
  // stored untouched.
  bool closing(vm::DialogView& v, int button) override {
    if (button != IDC_SAVE) return true;
    if (v.text(IDC_STATUS).empty()) return false;
    stored = v.text(IDC_STATUS);
    return true;
  }
};

// Adds nothing to CoreTest; it only gives these tests a suite name of their own.
class ScriptedDialogTest : public vmtest::CoreTest {};

TEST_F(ScriptedDialogTest, RunsTheScriptAndRecordsShownAndLeftValues) {
  // The first click is refused because the text is blank, so the script goes on in the same
  // dialog; the second click closes it.
  dialogs.script.push_back(DialogScript(IDD_CONTROLBAR).type(IDC_STATUS, "").click(IDC_SAVE)
                               .type(IDC_STATUS, "kept").click(IDC_SAVE));
  NameLogic logic;
  EXPECT_EQ(vm::PORTS().dialog->run(IDD_CONTROLBAR, logic), IDC_SAVE);
  EXPECT_EQ(logic.stored, "kept");
  // One call for each of the two typed values.
  EXPECT_EQ(logic.changes, 2);
  ASSERT_EQ(dialogs.runs.size(), 1u);
  // shown holds the controls as init() left them, left holds them as they were when the dialog
  // closed.
  EXPECT_EQ(dialogs.runs[0].shown.at(IDC_STATUS).text, "start");
  EXPECT_EQ(dialogs.runs[0].left.at(IDC_STATUS).text, "kept");
}

TEST_F(ScriptedDialogTest, StrictnessFailures) {
  NameLogic logic;
  // The macro passes only if the statement raises exactly one non-fatal failure with this text, so
  // each mistake in a script must be reported once and clearly.
  EXPECT_NONFATAL_FAILURE(vm::PORTS().dialog->run(IDD_CONTROLBAR, logic), "opened with no script");
  dialogs.script.push_back(DialogScript(IDD_CONTROLBAR).click(IDC_SAVE));
  EXPECT_NONFATAL_FAILURE(vm::PORTS().dialog->run(4242, logic), "not in velomark.rc");
  // Clears away any script left from the step before, so that the next run meets its own.
  dialogs.script.clear();
  dialogs.script.push_back(DialogScript(IDD_CONTROLBAR).type(999, "x").click(vm::DLG_CANCEL));
  EXPECT_NONFATAL_FAILURE(vm::PORTS().dialog->run(IDD_CONTROLBAR, logic), "has no control 999");
  // The blank text is typed but no button follows, so the script runs out before the dialog
  // closes.
  dialogs.script.push_back(DialogScript(IDD_CONTROLBAR).type(IDC_STATUS, ""));
  EXPECT_NONFATAL_FAILURE(vm::PORTS().dialog->run(IDD_CONTROLBAR, logic), "still open");
  // No dialog is run for this script; verifyDone() has to report it as unused.
  dialogs.script.push_back(DialogScript(IDD_CONTROLBAR));
  EXPECT_NONFATAL_FAILURE(dialogs.verifyDone(), "never opened");
}

// value is compared only where ok is true; the 0 in the other cases is a filler.
struct IntegerCase {
  const char* text;
  bool ok;
  std::int64_t value;
};
class DialogInteger : public vmtest::CoreTest, public ::testing::WithParamInterface<IntegerCase> {};
TEST_P(DialogInteger, ReadsWholeNumbersOnly) {
  struct L : vm::DialogLogic {
    std::optional<std::int64_t> got;
    bool closing(vm::DialogView& v, int) override {
      // The number is read while the dialog is closing, since the view is handed over only for the
      // length of the call.
      got = v.integer(IDC_STATUS);
      return true;
    }
  } logic;
  dialogs.script.push_back(DialogScript(IDD_CONTROLBAR).type(IDC_STATUS, GetParam().text).click(IDC_SAVE));
  vm::PORTS().dialog->run(IDD_CONTROLBAR, logic);
  // This must be an ASSERT: going on after a mismatch would dereference an empty optional.
  ASSERT_EQ(logic.got.has_value(), GetParam().ok) << GetParam().text;
  if (GetParam().ok) {
    EXPECT_EQ(*logic.got, GetParam().value);
  }
}
// Blanks around the number and a sign are accepted, while blank text, trailing letters and
// decimals give no value. The last case exceeds the largest 64-bit integer, 9223372036854775807,
// and must give no value rather than a wrapped or clipped one.
INSTANTIATE_TEST_SUITE_P(Cases, DialogInteger,
                         ::testing::Values(IntegerCase{"42", true, 42}, IntegerCase{" -7 ", true, -7},
                                           IntegerCase{"+3", true, 3}, IntegerCase{"", false, 0},
                                           IntegerCase{"  ", false, 0}, IntegerCase{"4x", false, 0},
                                           IntegerCase{"1.5", false, 0},
                                           IntegerCase{"99999999999999999999", false, 0}));

}  // namespace
