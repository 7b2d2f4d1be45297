/*
 * Opens the read-only text window and checks the stored text, the scroll position, the caption and
 * the window size. SetText and the title come first, then OnInitDialog puts them into the
 * controls, and show makes the window visible. One dialog object may go through this more than
 * once, and it carries its last window rectangle from one opening to the next.
 */
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/TextDlg.h"

namespace {

using qvl::ui::FromQString;

// Each LF becomes CR LF, and a CR in the input is dropped. That keeps "a\r\nb" from getting a
// doubled CR, but a lone CR no longer separates anything: "a\rb\r" becomes "ab".
TEST(TextDlg, SetTextMakesOneLinePerLineFeed) {
  QtTestApp();
  const struct {
    std::wstring in;
    std::wstring stored;
  } cases[] = {
      {L"a\nb\n", L"a\r\nb\r\n"},
      {L"a\r\nb", L"a\r\nb"},
      {L"a\rb\r", L"ab"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    CTextDlg dialog;
    dialog.SetText(c.in);
    EXPECT_EQ(dialog.text, c.stored);
  }
}

TEST(TextDlg, OpensAtTheEndWithTheCaretAfterTheLastCharacter) {
  QtTestApp();
  CTextDlg dialog;
  dialog.title = L"通知ログ";
  std::wstring log;
  for (int i = 0; i < 300; ++i) log += L"[12:00:00] チャンネル " + std::to_wstring(i) + L"\n";
  dialog.SetText(log);
  dialog.OnInitDialog();
  dialog.show();
  // The scroll range is only settled once the pending layout events have run.
  QApplication::processEvents();
  EXPECT_EQ(FromQString(dialog.windowTitle()), L"通知ログ");
  QPlainTextEdit& edit = *dialog.Edit();
  EXPECT_TRUE(edit.isReadOnly());
  // 300 lines that each end in a line feed leave an empty block after the last one.
  EXPECT_EQ(edit.document()->blockCount(), 301);
  // Qt counts the final paragraph separator as a character, so the last caret position is one less
  // than the count.
  EXPECT_EQ(edit.textCursor().position(), edit.document()->characterCount() - 1);
  EXPECT_GT(edit.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(TextDlg, ShowsTextAsItIsAndTakesItsDefaultCaption) {
  QtTestApp();
  CTextDlg dialog;
  dialog.SetText(L"<b>not bold</b> &amp;");
  dialog.OnInitDialog();
  EXPECT_EQ(FromQString(dialog.windowTitle()), L"エディタ");
  EXPECT_EQ(FromQString(dialog.Edit()->toPlainText()), L"<b>not bold</b> &amp;");
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(TextDlg, ReopensWithTheSizeItHadCentredOnTheMainWindow) {
  QtTestApp();
  QMainWindow main;
  main.setGeometry(50, 60, 700, 500);  // the offscreen screen is 800 x 600
  CTextDlg dialog(&main);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.size(), QSize(500, 400));
  dialog.show();
  dialog.resize(640, 300);
  // Moved away on purpose: only the size is kept for the next opening, and the position is worked
  // out again from the main window.
  dialog.move(0, 0);
  dialog.close();  // the close box
  EXPECT_EQ(dialog.lastWindowRect.size(), QSize(640, 300));
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.size(), QSize(640, 300));
  EXPECT_LE(std::abs(dialog.geometry().center().x() - main.frameGeometry().center().x()), 2);
  EXPECT_LE(std::abs(dialog.geometry().center().y() - main.frameGeometry().center().y()), 2);
  // The edit box fills the client area inside a 4-pixel margin above the status bar.
  EXPECT_EQ(dialog.Edit()->geometry().left(), 4);
  EXPECT_EQ(dialog.Edit()->geometry().width(), 640 - 8);
}

}  // namespace
