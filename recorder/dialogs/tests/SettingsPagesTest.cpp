/*
 * Works the pages of the option dialog as a user would and checks what ends up in the settings. A
 * typical test fills the settings, calls Open, operates controls by their numeric ids and then
 * calls Close, with true to accept or false to cancel. Settings must be in place before Open, and
 * they are compared only after Close. Choosers and editors are replaced by prepared answers, and
 * what they were asked is recorded in asked. The last two tests remove such a hook and let the
 * real modal editor run, answered by a timer.
 */
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QRadioButton>

#include <climits>

#include "platform/file/PathText.h"
#include "recorder/dialogs/EditorDlg.h"
#include "recorder/dialogs/FileNameDlg.h"
#include "recorder/dialogs/tests/ConfigTestFixture.h"

namespace {

using SettingsPagesTest = ConfigTest;

TEST_F(SettingsPagesTest, PeerCastPageBrowsesIntoThePathAndCancelKeepsTheSetting) {
  settings.peercastBasePath = L"/opt/peercast/peercast";
  settings.peercastInfoRefresh = 1;
  Open();
  auto& page = dialog.peerCastPage;
  EXPECT_TRUE(Enabled(page, 1467));  // never depends on 1394
  fileAnswer = L"/usr/local/bin/peercast";
  // The chosen path lands in the page's own member at once; the settings get it only when the
  // dialog is accepted.
  Click(page, 1040);
  EXPECT_EQ(asked.back(), L"PeerCast.exe (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  EXPECT_EQ(page.path, L"/usr/local/bin/peercast");
  fileAnswer.reset();
  Click(page, 1040);  // a cancelled chooser changes nothing
  EXPECT_EQ(TextOf(page, 1039), L"/usr/local/bin/peercast");
  // The page holds the new path by now, so this shows that cancelling drops it.
  Close(false);
  EXPECT_EQ(settings.peercastBasePath, L"/opt/peercast/peercast");
  // Reopening starts again from the kept settings, so the refresh flag is 1 and a single click
  // takes it to 0.
  Open();
  Click(dialog.peerCastPage, 1394);
  Click(dialog.peerCastPage, 1467);
  Close(true);
  EXPECT_EQ(settings.peercastInfoRefresh, 0);
  EXPECT_EQ(settings.peercastInfoDelete, 1);
}

// The typed text decides what is saved. If it equals a list item, the item's index is stored and
// the custom text is emptied; otherwise the index is -1 and the text itself is stored. The
// comparison ignores case: "(default useragent)" is found as item 0, "(Default UserAgent)".
TEST_F(SettingsPagesTest, NetworkPageUserAgentChoiceFromTheTypedText) {
  struct Case {
    const wchar_t* typed;
    int choice;
    const wchar_t* custom;
  } cases[] = {
      {L"Mozilla/5.0 (Windows; U; Windows NT)", 2, L""},
      {L"(default useragent)", 0, L""},
      {L"Mozilla/4.0 (compatible; MSIE; Windows NT)", 1, L""},
      {L"PeerCastStation/2.0", -1, L"PeerCastStation/2.0"},
  };
  for (const auto& c : cases) {
    Open();
    // setEditText leaves the combo box's current index alone, so the saved choice can only come
    // from looking up the text.
    dialog.networkPage.Control<QComboBox>(1033)->setEditText(qvl::ui::ToQString(c.typed));
    Close(true);
    EXPECT_EQ(settings.networkBaseSelectUserAgent, c.choice) << c.typed;
    EXPECT_EQ(settings.networkBaseUserAgent, c.custom) << c.typed;
  }
}

TEST_F(SettingsPagesTest, NetworkPageShowsTheChoiceAndKeepsAProxyItDisables) {
  settings.networkBaseSelectUserAgent = -1;
  settings.networkBaseUserAgent = L"Custom";
  settings.networkGlobalEnableProxy = 1;
  settings.networkGlobalProxy = L"proxy:3128";
  settings.networkBaseTimeout = 0;  // below the spin range
  Open();
  auto& page = dialog.networkPage;
  QComboBox& agents = *page.Control<QComboBox>(1033);
  ASSERT_EQ(agents.count(), 3);
  EXPECT_EQ(qvl::ui::FromQString(agents.itemText(0)), L"(Default UserAgent)");
  EXPECT_EQ(qvl::ui::FromQString(agents.itemText(2)), L"Mozilla/5.0 (Windows; U; Windows NT)");
  // A stored choice of -1 selects no item, and the field shows the custom text instead.
  EXPECT_EQ(agents.currentIndex(), -1);
  EXPECT_EQ(qvl::ui::FromQString(agents.currentText()), L"Custom");
  EXPECT_TRUE(Enabled(page, 1034));
  // The spin box lifts the stored 0 to its minimum of 1, and accepting saves that 1 although
  // nobody touched the field.
  EXPECT_EQ(page.Control<QSpinBox>(1032)->value(), 1);
  // Switching the proxy off only greys its field. The address must still be saved, or the user
  // would have to type it again later.
  Click(page, 1036);
  EXPECT_FALSE(Enabled(page, 1034));
  Close(true);
  EXPECT_EQ(settings.networkGlobalEnableProxy, 0);
  EXPECT_EQ(settings.networkGlobalProxy, L"proxy:3128");
  EXPECT_EQ(settings.networkBaseTimeout, 1);
  EXPECT_EQ(settings.networkBaseUserAgent, L"Custom");

  settings.networkBaseSelectUserAgent = 3;  // past the items: an empty field
  Open();
  EXPECT_EQ(dialog.networkPage.Control<QComboBox>(1033)->currentText(), QString());
  // The list has items 0 to 2, so 3 selects nothing. The empty text matches no item either, which
  // makes the saved choice -1 and also clears the "Custom" left from the first half.
  Close(true);
  EXPECT_EQ(settings.networkBaseSelectUserAgent, -1);
  EXPECT_EQ(settings.networkBaseUserAgent, L"");
}

TEST_F(SettingsPagesTest, BrowserPageDefaultBrowserDisablesButKeepsThePath) {
  settings.browserBaseDefault = 0;
  settings.browserBasePath = L"/usr/bin/firefox";
  Open();
  auto& page = dialog.browserPage;
  EXPECT_TRUE(Enabled(page, 1195));
  // Choosing the default browser disables the path controls, yet the path goes through Close
  // unchanged.
  Click(page, 1191);
  EXPECT_FALSE(Enabled(page, 1195));
  EXPECT_FALSE(Enabled(page, 1196));
  patternAnswer = L"^http://jbbs\\.|^http://.*2ch";
  Click(page, 1170);
  // The record is the editor's title, a bar and the pattern the field held before the answer
  // replaced it, here ".*".
  EXPECT_EQ(asked.back(), L"検索文字列エディタ|.*");
  fileAnswer = L"/opt/bbs";
  Click(page, 1042);
  EXPECT_EQ(asked.back(), L"2chブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  Close(true);
  EXPECT_EQ(settings.browserBaseDefault, 1);
  EXPECT_EQ(settings.browserBasePath, L"/usr/bin/firefox");
  EXPECT_EQ(settings.browserOtherUrl, L"^http://jbbs\\.|^http://.*2ch");
  EXPECT_EQ(settings.browserOtherPath, L"/opt/bbs");
}

// An absolute folder gets exactly one slash at its end. A relative or empty one is replaced by the
// program folder, not resolved against it: "録画/old" becomes "/opt/quorvel/" and the typed part is
// lost.
TEST(DownloadFolder, TidiedOrReplacedByTheProgramFolder) {
  const std::wstring program = L"/opt/quorvel/";
  struct Case {
    const wchar_t* typed;
    const wchar_t* saved;
  } cases[] = {
      {L"/home/user/録画", L"/home/user/録画/"},
      {L"/home/user/録画/", L"/home/user/録画/"},
      {L"/", L"/"},
      {L"録画", L"/opt/quorvel/"},
      {L"録画/old", L"/opt/quorvel/"},
      {L"", L"/opt/quorvel/"},
  };
  for (const auto& c : cases) EXPECT_EQ(CConfigDownloadDlg::TidyFolder(c.typed, program), c.saved) << c.typed;
}

// A limit and its switch are saved separately, so a number is stored even while its switch is off.
// The switch only decides whether the number can be edited.
TEST_F(SettingsPagesTest, DownloadPageLimitsKeepTheirNumbersWhenSwitchedOff) {
  settings.downloadLimitDownloadEnable = 1;
  settings.downloadLimitDownloadMax = 3;
  settings.downloadDivideEnableDuration = 0;
  Open();
  auto& page = dialog.downloadPage;
  EXPECT_TRUE(Enabled(page, 1420));
  EXPECT_FALSE(Enabled(page, 1173));
  EXPECT_EQ(page.Control<QSpinBox>(1420)->minimum(), 0);
  EXPECT_EQ(page.Control<QSpinBox>(1425)->minimum(), 1);
  EXPECT_EQ(page.Control<QSpinBox>(1198)->minimum(), 1);
  EXPECT_EQ(page.Control<QSpinBox>(1198)->maximum(), INT_MAX);
  Click(page, 1394);
  Click(page, 1172);
  EXPECT_FALSE(Enabled(page, 1420));
  EXPECT_TRUE(Enabled(page, 1173));
  // setValue also works on a disabled spin box. The 0 replaces the earlier 3 and is saved, which
  // shows that the page reads the field whatever its switch says.
  page.Control<QSpinBox>(1420)->setValue(0);
  page.Control<QSpinBox>(1173)->setValue(30);
  // A relative folder is not kept: accepting saves the program folder, which is the test's own
  // directory here, with a slash at the end.
  Type(page, 1200, L"relative/folder");
  Close(true);
  EXPECT_EQ(settings.downloadLimitDownloadEnable, 0);
  EXPECT_EQ(settings.downloadLimitDownloadMax, 0);
  EXPECT_EQ(settings.downloadDivideEnableDuration, 1);
  EXPECT_EQ(settings.downloadDivideDuration, 30);
  EXPECT_EQ(settings.downloadBasePath, qvl::file::FromPath(dir.path()) + L"/");
}

TEST_F(SettingsPagesTest, DownloadPageFolderBrowserAndFileNameEditor) {
  settings.downloadBasePath = L"/srv/rec/";
  settings.downloadFormatFilename = L"$0 rec";
  settings.downloadFormatUnderbar = 0;
  Open();
  auto& page = dialog.downloadPage;
  QPushButton& sample = *page.Control<QPushButton>(1236);
  // The blank from the template "$0 rec" is visible while the underscore option is off; the check
  // after the edit relies on this starting point.
  EXPECT_EQ(sample.text().contains(QLatin1Char(' ')), true);
  fileAnswer = L"/srv/new";
  Click(page, 1038);
  // The folder chooser is given its title and the current folder to start from.
  EXPECT_EQ(asked.back(), L"ダウンロードフォルダの選択|/srv/rec/");
  EXPECT_EQ(TextOf(page, 1200), L"/srv/new/");
  // The two flags come back as the underscore option on and the full-width option off. They change
  // the sample on the button, while the saved template keeps its blanks.
  fileNameAnswer = FileNameChoice{L"$0 & rec", true, false};
  Click(page, 1236);
  EXPECT_EQ(asked.back(), L"$0 rec");
  EXPECT_FALSE(sample.text().contains(QLatin1Char(' ')));  // blanks became "_"
  EXPECT_TRUE(sample.text().contains(QStringLiteral("&&")));  // shown as typed, not as a mnemonic
  Close(true);
  EXPECT_EQ(settings.downloadBasePath, L"/srv/new/");
  EXPECT_EQ(settings.downloadFormatFilename, L"$0 & rec");
  EXPECT_EQ(settings.downloadFormatUnderbar, 1);
  EXPECT_EQ(settings.downloadFormatFullwidth, 0);
}

// The timeout is stored in milliseconds but edited in whole seconds, so a remainder is lost on
// accepting: 2500 shows as 2 and is saved as 2000. The INT_MAX row checks that the largest value
// survives the division and the multiplication without overflowing. Where the balloon time is not
// offered, both controls are disabled but their values are still saved.
TEST_F(SettingsPagesTest, NotifyPageBalloonSecondsAndSound) {
  struct Case {
    bool offered;
    int stored;
    int shown;
    int saved;
  } cases[] = {{true, 10000, 10, 10000}, {true, 2500, 2, 2000}, {false, 7000, 7, 7000}, {true, INT_MAX, INT_MAX / 1000, INT_MAX / 1000 * 1000}};
  for (const auto& c : cases) {
    // Set before Open, so that the page is built with the answer for this case.
    balloonTimeOffered = c.offered;
    settings.notifyBalloonEnable = 1;
    settings.notifyBalloonTimeout = c.stored;
    Open();
    auto& page = dialog.notifyPage;
    EXPECT_EQ(page.Control<QSpinBox>(1032)->value(), c.shown);
    EXPECT_EQ(Enabled(page, 1394), c.offered);
    EXPECT_EQ(Enabled(page, 1032), c.offered);
    Close(true);
    EXPECT_EQ(settings.notifyBalloonTimeout, c.saved);
    EXPECT_EQ(settings.notifyBalloonEnable, 1);
  }
  // The last case of the loop left balloonTimeOffered true, so the balloon box is enabled for the
  // click on 1394 further down. Keep a case with true at the end of the table.
  settings.notifyAlarmEnable = 0;
  Open();
  auto& page = dialog.notifyPage;
  EXPECT_FALSE(Enabled(page, 1194));
  EXPECT_FALSE(Enabled(page, 1193));
  Click(page, 1190);
  EXPECT_TRUE(Enabled(page, 1192));
  fileAnswer = L"/usr/share/sounds/new.wav";
  Click(page, 1192);
  EXPECT_EQ(asked.back(), L"WAVEファイル (*.wav)|*.wav||");
  // The sound is played from the path now in the field, before anything has been saved.
  Click(page, 1193);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], L"/usr/share/sounds/new.wav");
  Click(page, 1394);
  EXPECT_FALSE(Enabled(page, 1032));
  Close(true);
  EXPECT_EQ(settings.notifyAlarmEnable, 1);
  EXPECT_EQ(settings.notifyAlarmPath, L"/usr/share/sounds/new.wav");
  EXPECT_EQ(settings.notifyBalloonEnable, 0);
}

// Three rules overlap here. The countdown and the end actions are enabled while 1142 or 1143 is
// ticked, the inactivity edits 1151 and 1153 need 1143 itself, and 1150 also needs 1160.
TEST_F(SettingsPagesTest, ShutDownPageEnablingRuleAndEndAction) {
  settings.shutdownFinalizeEnable = 0;
  settings.shutdownInactiveEnable = 0;
  settings.shutdownWaitEnable = 1;
  settings.shutdownOperationType = 1;
  Open();
  auto& page = dialog.shutDownPage;
  // The stored action is ticked even though everything below is still disabled, so it is not lost
  // while both triggers are off.
  EXPECT_TRUE(Checked(page, 1148));
  for (int id : {1160, 1150, 1147, 1148, 1149, 1159, 1151, 1153}) EXPECT_FALSE(Enabled(page, id)) << id;
  Click(page, 1142);  // the observe-end action switches the countdown and the actions on
  for (int id : {1160, 1150, 1147, 1159}) EXPECT_TRUE(Enabled(page, id)) << id;
  EXPECT_FALSE(Enabled(page, 1151));
  Click(page, 1143);
  EXPECT_TRUE(Enabled(page, 1151));
  EXPECT_TRUE(Enabled(page, 1153));
  Click(page, 1143);  // unticked: the inactivity edits go off although 1142 stays on
  EXPECT_FALSE(Enabled(page, 1151));
  EXPECT_TRUE(Enabled(page, 1160));
  Click(page, 1160);
  EXPECT_FALSE(Enabled(page, 1150));
  Click(page, 1159);
  // 1143 is unticked again, so this edit is disabled, but its number is saved all the same.
  page.Control<QSpinBox>(1151)->setValue(45);
  Close(true);
  EXPECT_EQ(settings.shutdownFinalizeEnable, 1);
  EXPECT_EQ(settings.shutdownInactiveEnable, 0);
  EXPECT_EQ(settings.shutdownInactiveExecute, 45);
  EXPECT_EQ(settings.shutdownWaitEnable, 0);
  EXPECT_EQ(settings.shutdownOperationType, 3);

  settings.shutdownOperationType = 7;  // no radio button for it
  Open();
  for (int id : {1147, 1148, 1149, 1159}) EXPECT_FALSE(Checked(dialog.shutDownPage, id)) << id;
  // With no radio button ticked the page saves -1, so the unknown 7 does not survive an accepted
  // dialog.
  Close(true);
  EXPECT_EQ(settings.shutdownOperationType, -1);
}

}  // namespace

namespace {

// Answers the modal dialog that opens next, once the event loop runs it.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> answer) {
  // Call this before the click that opens the dialog: that click returns only after the dialog has
  // closed, and the timer fires inside the dialog's own event loop. The answer is captured by copy
  // because this function has returned by then, and it has to close the dialog itself. The
  // assertion leaves only the lambda, so with another kind of dialog open the answer is skipped.
  QTimer::singleShot(0, [answer] {
    auto* shown = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    answer(*shown);
  });
}

TEST_F(SettingsPagesTest, PatternButtonRunsThePagesOwnEditorOnTheAlternatives) {
  settings.browserOtherUrl = L"^http://a/|^http://b/";
  Open();
  auto& page = dialog.browserPage;
  // With the hook removed, the button opens the page's real CEditorDlg in place of the prepared
  // answer.
  page.hooks.editPattern = nullptr;
  std::wstring shownTitle, shownText;
  WhenShown<CEditorDlg>([&](CEditorDlg& editor) {
    shownTitle = qvl::ui::FromQString(editor.windowTitle());
    shownText = qvl::ui::FromQString(editor.Edit()->toPlainText());
    // The editor works on one alternative per line, and accepting joins the lines with bars again.
    editor.Edit()->setPlainText(QStringLiteral("^http://a/\n^http://c/"));
    editor.OkButton()->click();
  });
  Click(page, 1170);
  EXPECT_EQ(shownTitle, L"検索文字列エディタ");
  EXPECT_EQ(shownText, L"^http://a/\n^http://b/");
  EXPECT_EQ(TextOf(page, 1235), L"^http://a/|^http://c/");
  // The second run cancels after changing the text, so the field must keep the result of the first
  // run.
  WhenShown<CEditorDlg>([](CEditorDlg& editor) {
    editor.Edit()->setPlainText(QStringLiteral("changed"));
    editor.CancelButton()->click();
  });
  Click(page, 1170);
  EXPECT_EQ(TextOf(page, 1235), L"^http://a/|^http://c/");
  Close(true);
  EXPECT_EQ(settings.browserOtherUrl, L"^http://a/|^http://c/");
}

TEST_F(SettingsPagesTest, FileNameButtonRunsTheFileNameEditor) {
  settings.downloadFormatFilename = L"$0";
  settings.downloadFormatUnderbar = 0;
  Open();
  auto& page = dialog.downloadPage;
  // Without this hook the button opens the real file name editor.
  page.hooks.editFileName = nullptr;
  WhenShown<CFileNameDlg>([](CFileNameDlg& editor) {
    editor.TemplateEdit()->setText(QStringLiteral("$0 rec"));
    editor.UnderbarBox()->setChecked(true);
    editor.OkButton()->click();
  });
  Click(page, 1236);
  // The blank before "rec" turns into an underscore in the sample only; the template is saved with
  // its blank.
  EXPECT_TRUE(page.Control<QPushButton>(1236)->text().endsWith(QStringLiteral("_rec")));
  Close(true);
  EXPECT_EQ(settings.downloadFormatFilename, L"$0 rec");
  EXPECT_EQ(settings.downloadFormatUnderbar, 1);
}

}  // namespace

