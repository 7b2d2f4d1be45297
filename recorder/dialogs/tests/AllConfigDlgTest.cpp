/*
 * Tests the option dialog end to end: settings go in, pages are edited through their control ids,
 * and the settings are checked after the dialog ends. Two of the fixture tests compare whole saved
 * profiles, which also catches changes to values they do not name. The last test builds its own
 * dialog and looks for controls that are cut off, at the desktop's font and a larger one.
 */
#include <QTabWidget>
#include <QTimer>

#include "platform/ui/tests/ShownWhole.h"
#include "recorder/dialogs/tests/ConfigTestFixture.h"

namespace {

class AllConfigDlgTest : public ConfigTest {
protected:
  void SetUp() override {
    ConfigTest::SetUp();
    settings.LoadSettings();  // no files: defaults with the built-in YPs and players
  }
};

TEST_F(AllConfigDlgTest, RunWithoutEditsGivesBackEveryValue) {
  settings.networkBaseSelectUserAgent = -1;
  settings.networkBaseUserAgent = L"Custom/1.0";
  settings.shutdownOperationType = 2;
  settings.notifyBalloonTimeout = 7000;
  settings.playerAutoMax = 10;
  settings.tools.Add(1, 0, 1, L"録画", L"/usr/bin/tool", L"\"$3\"");
  settings.blockList.Add(BlockList::kEnable | BlockList::kPlayer, L"荒らし", L"example\\.jp");
  // Taken after the unusual values are set, so the comparison shows that a plain OK neither alters
  // nor drops them.
  const std::string before = SavedProfile();
  Open();
  Close(true);
  EXPECT_EQ(SavedProfile(), before);
}

TEST_F(AllConfigDlgTest, OkCopiesEditsBackAndCancelLeavesTheSettings) {
  const std::string before = SavedProfile();
  // The cancelled run comes first, while before still describes the settings; after the accepted
  // run it no longer would.
  for (bool ok : {false, true}) {
    Open();
    Type(dialog.networkPage, 1035, L"127.0.0.1:7145");
    Click(dialog.ypPage, 1022);  // 追加
    Click(dialog.peerCastPage, 1264);
    Type(dialog.playerPage, 1257, L"\"$y\"");
    Close(ok);
    if (!ok) {
      EXPECT_EQ(SavedProfile(), before);
      // The next run shows the settings' lists again, not the cancelled copy.
      Open();
      EXPECT_EQ(dialog.ypPage.EntryCount(), settings.yellowPages.GetCount());
      Close(false);
    }
  }
  EXPECT_EQ(settings.networkBaseHost, L"127.0.0.1:7145");
  // Both runs click "追加", but only the accepted one may count; an entry kept from the cancelled
  // run would raise this number.
  EXPECT_EQ(settings.yellowPages.GetCount(), 8);
  EXPECT_EQ(settings.peercastBaseClose, 1);
  std::wstring arguments;
  settings.players.GetArguments(0, arguments);
  EXPECT_EQ(arguments, L"\"$y\"");
}

TEST_F(AllConfigDlgTest, TabsInOrderAndTheLastOneRemembered) {
  const wchar_t* captions[] = {L"PeerCast", L"YP",          L"通信",          L"プレイヤー", L"ツール",
                               L"ブラウザ", L"ダウンロード", L"ブロックリスト", L"通知",       L"シャットダウン"};
  ASSERT_EQ(dialog.Tabs()->count(), 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(qvl::ui::FromQString(dialog.Tabs()->tabText(k)), captions[k]);
  EXPECT_EQ(dialog.Tabs()->widget(8), &dialog.notifyPage);

  Open();
  dialog.Tabs()->setCurrentIndex(8);
  Close(false);  // a cancelled run keeps the tab
  EXPECT_EQ(settings.tabConfigLast, 8);
  Open();
  EXPECT_EQ(dialog.CurrentTab(), 8);
  Close(false);

  // Ten tabs have indexes 0 to 9, so 12 matches none: opening falls back to the first tab and
  // corrects the stored value as well.
  settings.tabConfigLast = 12;
  Open();
  EXPECT_EQ(dialog.CurrentTab(), 0);
  EXPECT_EQ(settings.tabConfigLast, 0);
  Close(false);
}

TEST_F(AllConfigDlgTest, EnterAndEscapeNeverEndTheDialogTheCloseBoxCancels) {
  bool openAfterKeys = false;
  // The zero timer fires once an event loop runs, so these steps act on the open dialog while
  // RunOptions waits for it to end.
  QTimer::singleShot(0, &dialog, [&] {
    dialog.Tabs()->setCurrentIndex(2);
    QWidget* targets[] = {dialog.networkPage.Control<QLineEdit>(1035), dialog.findChild<QPushButton*>("1"),
                          dialog.ypPage.Control<QPushButton>(1022), &dialog};
    for (QWidget* target : targets) {
      for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers before it returns, so isVisible below already reflects all twelve key
        // presses, three on each of four targets.
        QCoreApplication::sendEvent(target, &press);
      }
    }
    openAfterKeys = dialog.isVisible();
    // Ends the dialog from within, so that RunOptions can return.
    dialog.close();
  });
  const int before = settings.yellowPages.GetCount();
  EXPECT_FALSE(RunOptions());
  EXPECT_TRUE(openAfterKeys);
  EXPECT_EQ(settings.yellowPages.GetCount(), before);  // Enter on "追加" added nothing either
}

TEST_F(AllConfigDlgTest, OkButtonEndsWithOk) {
  QTimer::singleShot(0, &dialog, [&] {
    Type(dialog.browserPage, 1041, L"/opt/bbs/browser");
    // The button named "1" is the one that accepts, the same one that must ignore Enter in the
    // test above.
    dialog.findChild<QPushButton*>("1")->click();
  });
  EXPECT_TRUE(RunOptions());
  EXPECT_EQ(settings.browserOtherPath, L"/opt/bbs/browser");
}

}  // namespace

namespace {

// Every page of the option dialog at the size it opens with, with the desktop's font and with
// a larger one: each label, check box, button, picker and choice shows whole.
TEST(AllConfigDlgLayout, EveryPageShowsItsControlsWholeAtTheDialogsSize) {
  // This test does not use the fixture, and Qt needs an application object before any widget
  // exists.
  QtTestApp();
  AtTheDesktopsFontAndALargerOne([](int percent) {
    qvl::testing::TempDir dir;
    qvl::settings::SettingsEnvironment environment;
    environment.folder = dir.path();
    qvl::settings::RecorderSettings settings(environment);
    settings.LoadSettings();
    settings.blockList.Add(BlockList::kEnable, L"荒らし", L"example\\.jp");
    settings.tools.Add(1, 0, 1, L"録画", L"/usr/bin/tool", L"\"$3\"");
    CAllConfigDlg dialog(settings);
    qvl::settings::OptionValues values;
    qvl::settings::OptionValues::CopyIn(settings, values);
    dialog.CopyFromValues(values);
    dialog.OnInitDialog();
    dialog.show();
    // Compared with an empty vector instead of tested with empty(), so that a failure prints the
    // entries found.
    EXPECT_EQ(CutControlsOfTabs(*dialog.Tabs()), std::vector<std::string>{}) << percent << "%";
    dialog.done(QDialog::Rejected);
  });
}

}  // namespace
