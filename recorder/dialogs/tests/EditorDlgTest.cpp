/*
 * Tests the dialog that edits a search expression as plain text, one alternative per line.
 * SetPatternText splits the expression into the text member, OnInitDialog copies that into the
 * edit box, and ending the dialog stores the box's content back whatever the result was.
 * GetPatternText then joins the lines again, and callers call it only after OK. Text is kept with
 * CR LF line ends, while the box hands out plain LF. Tests either queue their steps for DoModal or
 * call OnInitDialog and done themselves.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/EditorDlg.h"

namespace {

using qvl::ui::FromQString;
using qvl::ui::ToQString;

// Lines come out of the box separated by LF alone, so expected values here differ from those for
// the text member.
std::wstring TextOf(const QPlainTextEdit& edit) { return FromQString(edit.toPlainText()); }

TEST(EditorDlg, PatternOpensAsOneAlternativePerLine) {
  QtTestApp();
  CEditorDlg dialog;
  EXPECT_TRUE(dialog.SetSearchTitle());
  // Only bars at the top level split. Those in the group, in the character class and behind the
  // backslash stay, which makes four lines.
  EXPECT_TRUE(dialog.SetPatternText(L"a|(b|c)|[x|y]|d\\|e"));
  EXPECT_EQ(dialog.text, L"a\r\n(b|c)\r\n[x|y]\r\nd\\|e");
  dialog.OnInitDialog();
  EXPECT_EQ(FromQString(dialog.windowTitle()), L"検索文字列エディタ");
  EXPECT_EQ(TextOf(*dialog.Edit()), L"a\n(b|c)\n[x|y]\nd\\|e");
  dialog.SetPatternText(L"");
  EXPECT_EQ(dialog.text, L"");
}

TEST(EditorDlg, EditedLinesComeBackJoinedAfterOk) {
  QtTestApp();
  CEditorDlg dialog;
  dialog.SetPatternText(L"a");
  QTimer::singleShot(0, &dialog, [&] {
    // The blank line and the trailing line end yield no alternatives; otherwise the joined pattern
    // would hold empty ones, and an empty alternative matches everything.
    dialog.Edit()->setPlainText(QStringLiteral("a\n\nb\n"));
    dialog.OkButton()->click();
  });
  EXPECT_EQ(dialog.DoModal(), qvl::ui::IDOK);
  std::wstring pattern = L"old";
  EXPECT_TRUE(dialog.GetPatternText(&pattern));
  EXPECT_EQ(pattern, L"a|b");
  // A null target is accepted and still reports success.
  EXPECT_TRUE(dialog.GetPatternText(nullptr));
}

TEST(EditorDlg, CancelLeavesTheCallersPatternButTheDialogKeepsItsText) {
  QtTestApp();
  CEditorDlg dialog;
  std::wstring field = L"x|y";
  dialog.SetPatternText(field);
  QTimer::singleShot(0, &dialog, [&] {
    dialog.Edit()->setPlainText(QStringLiteral("changed"));
    dialog.CancelButton()->click();
  });
  // The caller's field is protected by this test of the result alone, since the dialog has already
  // taken over the edited text.
  if (dialog.DoModal() == qvl::ui::IDOK) dialog.GetPatternText(&field);
  EXPECT_EQ(field, L"x|y");
  EXPECT_EQ(dialog.text, L"changed");
}

TEST(EditorDlg, EnterAndEscapeNeverEndTheDialog) {
  QtTestApp();
  CEditorDlg dialog;
  dialog.SetPatternText(L"a");
  bool stillOpen = false;
  // A plain QDialog closes on Escape and presses its default button on Enter. Each key therefore
  // goes both to the edit box and to the dialog itself.
  QTimer::singleShot(0, &dialog, [&] {
    dialog.Edit()->setFocus();
    // With the caret at the end, new lines follow the a instead of preceding it.
    QTextCursor cursor = dialog.Edit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    dialog.Edit()->setTextCursor(cursor);
    for (const int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? QString() : QStringLiteral("\r"));
      QApplication::sendEvent(dialog.Edit(), &press);
      QKeyEvent direct(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &direct);
    }
    // Has to be read before OK is clicked, because the dialog is hidden after that.
    stillOpen = dialog.isVisible();
    dialog.OkButton()->click();
  });
  EXPECT_EQ(dialog.DoModal(), qvl::ui::IDOK);
  EXPECT_TRUE(stillOpen);
  // Enter in the edit box starts new lines.
  EXPECT_EQ(dialog.text, L"a\r\n\r\n");
}

// The message counts lines and characters from 1, while the caret counts positions in the whole
// text from 0.
TEST(EditorDlg, CheckPutsTheCaretAtTheErrorOfTheFirstFailingLine) {
  QtTestApp();
  CEditorDlg dialog;
  dialog.SetPatternText(L"abc|a(b");
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_EQ(TextOf(*dialog.Edit()), L"abc\na(b");
  dialog.CheckButton()->click();
  EXPECT_EQ(dialog.PaneText(0), L"(と)が正しく対応していない (2行 3文字目)");
  // abc and its line end take 4 positions, and the error lies 3 into the second line: 7.
  EXPECT_EQ(dialog.Edit()->textCursor().position(), 4 + 3);
  EXPECT_FALSE(dialog.Edit()->textCursor().hasSelection());
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(EditorDlg, CheckCountsCharactersBeyondTheBasicPlane) {
  QtTestApp();
  CEditorDlg dialog;
  // Each emoji is one character in the message but two UTF-16 units in Qt's text, so message and
  // caret differ: 3 characters against 5 positions.
  dialog.text = L"ok\r\n\U0001F600\U0001F600(";
  dialog.OnInitDialog();
  dialog.OnCheckRegex();
  EXPECT_EQ(dialog.PaneText(0), L"(と)が正しく対応していない (2行 3文字目)");
  // Two surrogate pairs and the bracket precede the caret.
  EXPECT_EQ(dialog.Edit()->textCursor().position(), 3 + 5);
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(EditorDlg, CheckOfGoodOrEmptyTextSaysNoError) {
  QtTestApp();
  // Cut at 2048 characters the long line's group would look open; the filter compiles it whole.
  for (const std::wstring& text : {std::wstring(), std::wstring(L"a\r\n(b|c)\r\n\r\n[[:digit:]]+"),
                                  L"(" + std::wstring(2100, L'a') + L")"}) {
    CEditorDlg dialog;
    dialog.text = text;
    dialog.OnInitDialog();
    dialog.OnCheckRegex();
    EXPECT_EQ(dialog.PaneText(0), L"エラーなし");
    dialog.done(qvl::ui::IDCANCEL);
  }
}

TEST(EditorDlg, RemembersTitleTextAndSizeAndCentresOnTheParentAgain) {
  QtTestApp();
  QMainWindow parent;
  parent.setGeometry(100, 120, 800, 600);
  CEditorDlg dialog(&parent);
  dialog.title = L"基本検索";
  dialog.SetPatternText(L"a|b");
  dialog.OnInitDialog();
  // Stays invalid until the dialog has ended once, so the first showing uses the default size.
  EXPECT_FALSE(dialog.lastWindowRect.isValid());
  const QSize first = dialog.size();
  EXPECT_EQ(first.width(), dialog.MinimumWidth());
  dialog.show();
  dialog.resize(first.width() + 60, first.height() + 40);
  dialog.done(qvl::ui::IDCANCEL);
  EXPECT_EQ(dialog.lastWindowRect.size(), QSize(first.width() + 60, first.height() + 40));

  // The second opening takes only the size from the stored rectangle; the position is worked out
  // from the parent again.
  dialog.OnInitDialog();
  EXPECT_EQ(FromQString(dialog.windowTitle()), L"基本検索");
  EXPECT_EQ(TextOf(*dialog.Edit()), L"a\nb");
  EXPECT_EQ(dialog.size(), QSize(first.width() + 60, first.height() + 40));
  const QPoint centre = dialog.geometry().center();
  // Two pixels are allowed for halving odd sizes.
  EXPECT_LE(std::abs(centre.x() - parent.frameGeometry().center().x()), 2);
  EXPECT_LE(std::abs(centre.y() - parent.frameGeometry().center().y()), 2);
  EXPECT_EQ(dialog.minimumWidth(), dialog.MinimumWidth());
  EXPECT_EQ(dialog.minimumHeight(), 0);
}

TEST(EditorDlg, WindowStaysInsideTheWorkAreaAndNeverAboveOrLeftOfZero) {
  QtTestApp();
  QMainWindow parent;
  // The parent's centre is at about (-300, -250), so centring would start the dialog at negative
  // coordinates; both are raised to 0.
  parent.setGeometry(-400, -300, 200, 100);
  CEditorDlg dialog(&parent);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.pos(), QPoint(0, 0));
  dialog.done(qvl::ui::IDCANCEL);

  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  // The parent's centre lands about on the work area's bottom right corner. Centring would hang
  // half the dialog outside, so it is pushed back until the edges meet.
  parent.setGeometry(work.right() - 100, work.bottom() - 80, 200, 160);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.geometry().right(), work.right());
  EXPECT_EQ(dialog.geometry().bottom(), work.bottom());
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(EditorDlg, LayoutFillsTheWidthAboveTheButtonRow) {
  QtTestApp();
  CEditorDlg dialog;
  dialog.OnInitDialog();
  dialog.show();
  dialog.resize(600, 400);
  const QRect edit = dialog.Edit()->geometry();
  const QRect ok = dialog.OkButton()->geometry();
  const QRect cancel = dialog.CancelButton()->geometry();
  const QRect check = dialog.CheckButton()->geometry();
  EXPECT_GT(edit.height(), 200);
  EXPECT_EQ(ok.top(), check.top());
  EXPECT_GT(ok.top(), edit.bottom());
  EXPECT_GT(cancel.left(), ok.right());
  EXPECT_EQ(check.left(), edit.left());
  // Allows the row of buttons to end one pixel beyond the edit box.
  EXPECT_LE(cancel.right(), edit.right() + 1);
  dialog.done(qvl::ui::IDCANCEL);
}

}  // namespace
