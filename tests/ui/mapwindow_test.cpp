// Start-up of the main window: feed folder, title, file-dialog filter, control-bar initialisation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "load/loader.h"
#include "feed/tables.h"
#include "support/scripted_ports.h"
#include "port/messages.h"
#include "ui/mapwindow/mainwindow.h"
#include "ui/mapwindow/startup.h"

using namespace vm;

// Drives the start-up steps one by one: taking the feed folder from the argument or the file
// dialog, building the window title, filling the control bar and deciding whether a paint loads
// the feed. The fixture tests share globals such as GTFSFILENAME and work through scripted ports:
// shell gives the dialog's answers, msg answers and records message boxes, and bar records status
// texts. An answer must be queued before the call that uses it. The plain tests check the filter
// and folder helpers on local data and read the drawing-object table.
class StartupTest : public vmtest::CoreTest {};

TEST(FixFilter, TurnsBarsIntoNulsUpToTheFirstNul) {
  using namespace std::string_literals;
  struct Case {
    std::string in, out;  // whole buffers, including what follows the first NUL
  } cases[] = {
      {"no bars here"s, "no bars here"s},
      {"a||"s, "a\0\0"s},
      {"Text Files (*.txt)|*.txt|All files (*.*)|*.*||"s,
       "Text Files (*.txt)\0*.txt\0All files (*.*)\0*.*\0\0"s},
      {"x|\0y|z"s, "x\0\0y|z"s},  // nothing after the first NUL is touched
      {""s, ""s},
  };
  for (const Case& c : cases) {
    // The longest input is 46 bytes, so the zeroed buffer keeps a NUL after the text; a new case
    // must stay below 64 bytes.
    char buf[64] = {};
    std::memcpy(buf, c.in.data(), c.in.size());
    FIXFILTER(buf);
    // The length is given because the expected text holds NULs, and a C-string comparison would
    // stop at the first.
    EXPECT_EQ(std::string(buf, c.out.size()), c.out) << c.in;
  }
}

// The folder runs up to and including the last backslash, slash or drive colon, so "C:agency.txt"
// gives "C:" and a bare name gives an empty folder.
TEST(ChosenFolder, KeepsDriveAndFolderOfAnyChosenFile) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\feeds\\town\\agency.txt", "C:\\feeds\\town\\"},
      {"C:\\feeds\\town\\stops.txt", "C:\\feeds\\town\\"},
      {"C:\\feeds\\new\\agency", "C:\\feeds\\new\\"},
      {"Z:/tmp/feed/agency.txt", "Z:/tmp/feed/"},
      {"\\\\server\\share\\feed\\x.txt", "\\\\server\\share\\feed\\"},
      {"C:agency.txt", "C:"},
      {"agency", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CHOSENFOLDER(c.path), c.folder) << c.path;
}

TEST_F(StartupTest, ArgumentIsTheFeedFolderUnchanged) {
  ASSERT_TRUE(CHOOSEFEEDFOLDER("C:\\My Feeds\\town"));
  EXPECT_EQ(GTFSFILENAME.view(), "C:\\My Feeds\\town");
  EXPECT_EQ(WINDOWTITLE(), "Velomark v2.01-C:\\My Feeds\\town");  // no closing backslash added
  EXPECT_TRUE(msg.shown.empty());
  EXPECT_EQ(LABELFONTTEMPLATE.face, "Arial");  // filled on this path too
  EXPECT_EQ(LABELFONTTEMPLATE.height, 168);
  EXPECT_EQ(LABELFONTTEMPLATE.weight, 700);
}

TEST_F(StartupTest, ArgumentLongerThanTheFolderBufferIsRefused) {
  std::string fits(300, 'a'), tooLong(301, 'a');
  ASSERT_TRUE(CHOOSEFEEDFOLDER(fits.c_str()));
  EXPECT_EQ(GTFSFILENAME.view(), fits);
  // Emptied so that the blank check at the end shows the refused call stored nothing, not even a
  // cut-off name.
  GTFSFILENAME.clear();
  msg.answers = {MsgAnswer::OK};
  EXPECT_FALSE(CHOOSEFEEDFOLDER(tooLong.c_str()));
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_TRUE(GTFSFILENAME.blank());
}

TEST_F(StartupTest, WithoutArgumentTheDialogChoosesTheFolder) {
  // The cast gives all three list elements the type const char*; a bare nullptr would stop the
  // list's type from being deduced.
  for (const char* arg : {static_cast<const char*>(nullptr), "", "   "}) {
    // Every pass expects the same folder, so one left over from the pass before could hide a
    // failure.
    RESETALL();
    shell.dialogAnswers = {"C:\\feeds\\town\\stops.txt"};
    ASSERT_TRUE(CHOOSEFEEDFOLDER(arg));
    EXPECT_EQ(GTFSFILENAME.view(), "C:\\feeds\\town\\");
    EXPECT_EQ(WINDOWTITLE(), "Velomark v2.01-C:\\feeds\\town\\");
    EXPECT_EQ(LABELFONTTEMPLATE.quality, 4);
  }
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(StartupTest, CancelledDialogEndsSilentlyAndBlankNameWithAnError) {
  shell.dialogAnswers = {""};  // cancelled
  EXPECT_FALSE(CHOOSEFEEDFOLDER(nullptr));
  EXPECT_TRUE(msg.shown.empty());
  shell.dialogAnswers = {"    "};
  msg.answers = {MsgAnswer::OK};
  EXPECT_FALSE(CHOOSEFEEDFOLDER(nullptr));
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].text,
            "No file name selected.  Restart program and select an existing or new filename");
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_EQ(msg.shown[0].icon, MsgIcon::Error);
}

TEST_F(StartupTest, ControlBarInitShowsTheFeedFolder) {
  GTFSFILENAME = "Z:\\tmp\\feed";
  // Set to 1 so that the zeros checked below can only come from the initialisation.
  BOXDRAWN = LINEDRAWN = 1;
  CONTROLBARINIT({0, 0, 1004, 711});
  ASSERT_FALSE(bar.statuses.empty());
  EXPECT_EQ(bar.statuses.back(), "GTFS Filename: Z:\\tmp\\feed");
  EXPECT_EQ(INITCLIENTRECT.right, 1004);
  EXPECT_EQ(INITCLIENTRECT.bottom, 711);
  EXPECT_EQ(BOXDRAWN, 0);
  EXPECT_EQ(LINEDRAWN, 0);
}

TEST_F(StartupTest, PaintsAfterTheFirstDoNotLoadAgain) {
  GTFSLOADED = 1;
  EXPECT_FALSE(FIRSTPAINT());
}

TEST(DrawObjects, PensAndBrushesOfTheMap) {
  int pens = 0, brushes = 0;
  for (const DrawObjectSpec& s : DRAWOBJECTS) (s.brush ? brushes : pens)++;
  EXPECT_EQ(pens, 23);
  EXPECT_EQ(brushes, 11);
  // The name is checked at its index because the pen constants must stay in step with the order of
  // the table.
  EXPECT_STREQ(DRAWOBJECTS[BOXPEN].name, "BOXPEN");
  EXPECT_EQ(DRAWOBJECTS[BOXPEN].style, PenStyle::Dot);
  EXPECT_EQ(DRAWOBJECTS[BOXPEN].colour, 16843009u);
  EXPECT_EQ(DRAWOBJECTS[GRIDPEN].colour, 0x01000006u);  // palette entry 6
  EXPECT_EQ(DRAWOBJECTS[STREETA2PEN].colour, 0x0000C0FFu);  // RGB(255,192,0)
  EXPECT_EQ(DRAWOBJECTS[XFERHIGHLIGHTPEN].width, 9);
  EXPECT_STREQ(DRAWOBJECTS[SHIELDREDBRUSH].name, "SHIELDREDBRUSH");
}
