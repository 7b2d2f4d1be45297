/*
 * Tests the dialog that edits a line template and previews its output. OnInitDialog loads the text
 * member into the edit, each change of the edit renders the preview anew, and after OK the caller
 * reads text back. The lineBreakMode member decides whether breaks in the preview are markers or
 * real ones. Expected previews come from ExpandLineTemplate itself, while menu commands are
 * checked by the code they insert.
 */
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/channels/LineTemplate.h"
#include "recorder/dialogs/FormatEditorDlg.h"

namespace {

using qvl::ui::FromQString;
using qvl::ui::ToQString;

// Renders straight through ExpandLineTemplate with a limit of 1024, so the tests follow the
// renderer's sample output instead of repeating it. A template that fails to render fails the test
// here.
std::wstring Sample(const std::wstring& templ, bool lineBreak) {
  std::wstring out;
  EXPECT_TRUE(ExpandLineTemplate(true, lineBreak, templ, out, 1024, nullptr));
  return out;
}

TEST(FormatEditorDlg, PreviewShowsMarkersInLineModeAndLineBreaksInTextMode) {
  QtTestApp();
  CFormatEditorDlg dialog;
  dialog.text = L"$0$r$1";
  dialog.OnInitDialog();
  const std::wstring marked = dialog.PreviewText();
  EXPECT_EQ(marked, Sample(L"$0$r$1", false));
  // In line mode a break code must stay visible as a marker, since a real break would split the
  // single line.
  EXPECT_NE(marked.find(L"[r]"), std::wstring::npos);
  EXPECT_EQ(marked.find(L'\n'), std::wstring::npos);
  dialog.done(qvl::ui::IDCANCEL);

  // Changed while the dialog is closed; the next OnInitDialog renders with it.
  dialog.lineBreakMode = 1;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.PreviewText(), Sample(L"$0$r$1", true));
  // One $r gives one break and so two text blocks.
  EXPECT_EQ(dialog.PreviewEdit()->document()->blockCount(), 2);
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(FormatEditorDlg, PreviewFollowsTypingAndIsCutAt1023Characters) {
  QtTestApp();
  CFormatEditorDlg dialog;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.PreviewText(), L"");
  dialog.TemplateEdit()->setText(QStringLiteral("$0"));
  EXPECT_EQ(dialog.PreviewText(), Sample(L"$0", false));
  dialog.TemplateEdit()->setText(ToQString(std::wstring(3000, L'x')));
  // One character less than the 1024 passed in Sample: 3000 go in and 1023 remain.
  EXPECT_EQ(dialog.PreviewText(), std::wstring(1023, L'x'));
  // A template that does not render previews as nothing.
  dialog.TemplateEdit()->setText(QStringLiteral("{$0"));
  EXPECT_EQ(dialog.PreviewText(), L"");
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(FormatEditorDlg, MenuCommandsInsertTheirCodes) {
  QtTestApp();
  CFormatEditorDlg dialog;
  dialog.text = L"a[sel]b";
  dialog.OnInitDialog();
  // Selects the five characters of [sel], which the command replaces.
  dialog.TemplateEdit()->setSelection(1, 5);
  EXPECT_TRUE(dialog.OnCommand(33251));
  EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), L"a{}b");
  // The caret ends behind both braces, 1 + 2, and not between them.
  EXPECT_EQ(dialog.TemplateEdit()->cursorPosition(), 3);
  const struct {
    int id;
    std::wstring code;
  } rows[] = {{33105, L"$0"}, {33123, L"$I"}, {33209, L"$L"}, {33210, L"$M"}, {33215, L"$N"}, {33211, L"$O"},
              {33250, L"$r"}, {33248, L"$n"}, {33249, L"$s"}, {33131, L"$$"}, {33252, L"${"}, {33253, L"$}"}};
  for (const auto& row : rows) {
    // Emptied for each row, so the text afterwards is the inserted code and nothing else.
    dialog.TemplateEdit()->clear();
    EXPECT_TRUE(dialog.OnCommand(row.id));
    EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), row.code) << row.id;
  }
  // The URL codes of the player page are not in this menu.
  EXPECT_FALSE(dialog.OnCommand(33125));
  dialog.done(qvl::ui::IDCANCEL);
}

TEST(FormatEditorDlg, MenuBarHasThreePopupsOfCodeTabExplanation) {
  QtTestApp();
  CFormatEditorDlg dialog;
  const auto items = CodeMenuItems(CFormatEditorDlg::CodeMenu());
  // Stops the test on a wrong count, because the lines below index into the items.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, L"YPの項目");
  EXPECT_EQ(items[1].children.size(), 6u);
  EXPECT_EQ(items[2].text, L"記号");
  EXPECT_EQ(items[2].children[3].text, L"{}\t括弧内に有効な項目が含まれている時だけ出力する");
}

TEST(FormatEditorDlg, RoundTripKeepsTextAndRectangleBetweenShowings) {
  QtTestApp();
  CFormatEditorDlg dialog;
  std::wstring field = L"$0 $4";
  dialog.text = field;
  QTimer::singleShot(0, &dialog, [&] {
    // Puts the caret between $0 and the space, so $1 lands there: $0$1 $4.
    dialog.TemplateEdit()->setCursorPosition(2);
    dialog.OnCommand(33106);
    dialog.resize(dialog.width() + 50, dialog.height() + 30);
    dialog.OkButton()->click();
  });
  if (dialog.DoModal() == qvl::ui::IDOK) field = dialog.text;
  EXPECT_EQ(field, L"$0$1 $4");
  // Recorded when the first showing ended, after the resize.
  const QSize kept = dialog.lastWindowRect.size();

  dialog.text = field;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.size(), kept);
    dialog.TemplateEdit()->setText(QStringLiteral("dropped"));
    dialog.CancelButton()->click();
  });
  if (dialog.DoModal() == qvl::ui::IDOK) field = dialog.text;
  // The second showing was cancelled, so the typed text does not reach the field.
  EXPECT_EQ(field, L"$0$1 $4");
}

}  // namespace
