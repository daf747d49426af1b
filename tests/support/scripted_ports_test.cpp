// The scripted ports are strict: what a test did not script fails it, and so does a script left over.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/scripted_ports.h"

using namespace vm;

TEST(ScriptedPorts, UnscriptedBoxesAndLeftoverAnswersFailTheTest) {
  vmtest::ScriptedMessageBox msg;
  EXPECT_NONFATAL_FAILURE(msg.show("Stop here?", "Question", MsgIcon::Question, MsgButtons::YesNo),
                          "caption \"Question\", text \"Stop here?\"");
  msg.answers = {MsgAnswer::No, MsgAnswer::Cancel};
  EXPECT_EQ(msg.show("Save?", "Question", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_NONFATAL_FAILURE(msg.expectAllAnswered(), "left unused");
  EXPECT_TRUE(msg.answers.empty());
  EXPECT_EQ(msg.shown.size(), 2u);
}

TEST(ScriptedPorts, ABoxWithAnotherCaptionOrIconThanScriptedFailsTheTest) {
  vmtest::ScriptedMessageBox msg;
  msg.expect(MsgAnswer::OK, "Bad", "Error", MsgIcon::Error);
  EXPECT_NONFATAL_FAILURE(msg.show("Bad", "Information", MsgIcon::Error, MsgButtons::OK), "caption \"Information\"");
  msg.expect(MsgAnswer::OK, "Bad", "Error", MsgIcon::Error);
  EXPECT_NONFATAL_FAILURE(msg.show("Bad", "Error", MsgIcon::Warning, MsgButtons::OK), "has the icon");
  msg.expect(MsgAnswer::Yes, "Go?", "Question", MsgIcon::Warning);
  EXPECT_EQ(msg.show("Go?", "Question", MsgIcon::Warning, MsgButtons::YesNo), MsgAnswer::Yes);
}

TEST(ScriptedPorts, UnscriptedFileDialogsAndLeftoverChoicesFailTheTest) {
  vmtest::ScriptedShell shell;
  std::string chosen;
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(shell.openFileDialog("Pick a feed", "", "", chosen)), "\"Pick a feed\"");
  shell.dialogAnswers = {"a.shp", "b.shp"};
  EXPECT_TRUE(shell.openFileDialog("Pick a layer", "", "", chosen));
  EXPECT_EQ(chosen, "a.shp");
  EXPECT_NONFATAL_FAILURE(shell.expectAllAnswered(), "\"b.shp\"");
}
