/*
 * Tests the dialog that edits a file name template and previews the name it gives. The templ,
 * underbar and fullwidth members carry the caller's values in and the result out, and OnInitDialog
 * loads them into the controls. Typing, check boxes, presets and menu commands each refresh the
 * preview, which expands the template and then sanitizes the name. The clock is replaced by a
 * fixed one, so that previews can be compared.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/FileNameDlg.h"

namespace {

using qvl::ui::FromQString;
using qvl::ui::ToQString;

// A Saturday, with weekdays counted from Sunday as 0. Month, day, hour, minute and second have one
// digit each, so missing zero padding would show: 20260307 and 090504.
FileNameTime FixedTime() {
  FileNameTime t;
  t.year = 2026;
  t.month = 3;
  t.day = 7;
  t.weekday = 6;
  t.hour = 9;
  t.minute = 5;
  t.second = 4;
  t.millisecond = 321;
  return t;
}

// Takes the two steps of the preview apart from the dialog: expand with default values, then
// sanitize. Characters brought in by the expansion are thus replaced too.
std::wstring Expected(const std::wstring& templ, bool fullWidth, bool underbar) {
  std::wstring expanded;
  EXPECT_TRUE(ExpandFileNameTemplate(templ, expanded, FileNameValues{}, FixedTime()));
  std::wstring name;
  return SanitizeFileName(name, expanded, fullWidth, underbar);
}

class FileNameDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    // Set before OnInitDialog, which already computes the first preview.
    dialog.clock = FixedTime;
  }
  std::wstring Preview() const { return FromQString(dialog.PreviewEdit()->text()); }
  CFileNameDlg dialog;
};

TEST_F(FileNameDlgTest, OpensWithThePreviewOfTheTemplate) {
  dialog.templ = L"$0 $Y$M$D $w $h$m$s $x";
  dialog.OnInitDialog();
  EXPECT_EQ(Preview(), Expected(dialog.templ, false, false));
  // The date and time of the moment: year, month, day, weekday in English and milliseconds.
  EXPECT_NE(Preview().find(L"20260307"), std::wstring::npos);
  EXPECT_NE(Preview().find(L"090504"), std::wstring::npos);
  EXPECT_NE(Preview().find(L"321"), std::wstring::npos);
  EXPECT_EQ(dialog.PresetBox()->currentIndex(), 0);
  EXPECT_EQ(dialog.PresetBox()->count(), 4);
  EXPECT_TRUE(dialog.TemplateEdit()->hasFocus() || !dialog.isVisible());
  dialog.done(qvl::ui::IDCANCEL);
}

TEST_F(FileNameDlgTest, ConversionOptionsChangeThePreview) {
  dialog.templ = L"a b:c?";
  dialog.fullwidth = 1;
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.FullWidthBox()->isChecked());
  EXPECT_FALSE(dialog.UnderbarBox()->isChecked());
  EXPECT_EQ(Preview(), Expected(L"a b:c?", true, false));
  // Full width replaces the characters a file name may not hold by wide forms; the space is left
  // alone.
  EXPECT_EQ(Preview(), L"a b：c？");
  dialog.FullWidthBox()->click();
  EXPECT_EQ(dialog.fullwidth, 0);
  // Without full width the colon and question mark become underscores, and the space still stays
  // until the underbar option is on.
  EXPECT_EQ(Preview(), L"a b_c_");
  dialog.UnderbarBox()->click();
  EXPECT_EQ(dialog.underbar, 1);
  EXPECT_EQ(Preview(), L"a_b_c_");
  dialog.done(qvl::ui::IDCANCEL);
}

TEST_F(FileNameDlgTest, ApplyReplacesTheWholeTemplateWithThePreset) {
  dialog.templ = L"keep";
  dialog.OnInitDialog();
  // A partial selection must not narrow the replacement: Apply discards the whole text, while menu
  // commands replace just the selection.
  dialog.TemplateEdit()->setSelection(0, 2);
  dialog.PresetBox()->setCurrentIndex(3);
  EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), L"keep");  // choosing alone changes nothing
  dialog.ApplyButton()->click();
  EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), L"$0 $Y年$M月$D日($W)$h時$m分$s秒 $7$8$9");
  EXPECT_EQ(Preview(), Expected(L"$0 $Y年$M月$D日($W)$h時$m分$s秒 $7$8$9", false, false));
  // With no preset chosen, Apply leaves the template as it is.
  dialog.PresetBox()->setCurrentIndex(-1);
  dialog.ApplyButton()->click();
  EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), L"$0 $Y年$M月$D日($W)$h時$m分$s秒 $7$8$9");
  dialog.done(qvl::ui::IDCANCEL);
}

TEST_F(FileNameDlgTest, MacroCommandsInsertAtTheCaretOrOverTheSelection) {
  dialog.templ = L"ab";
  dialog.OnInitDialog();
  dialog.TemplateEdit()->setCursorPosition(1);
  EXPECT_TRUE(dialog.OnCommand(33318));
  EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), L"a$Yb");
  // The caret ends behind the inserted code: position 1 plus the two characters of $Y.
  EXPECT_EQ(dialog.TemplateEdit()->cursorPosition(), 3);
  dialog.TemplateEdit()->setText(QStringLiteral("ab"));
  dialog.TemplateEdit()->selectAll();
  EXPECT_TRUE(dialog.OnCommand(33318));
  EXPECT_EQ(FromQString(dialog.TemplateEdit()->text()), L"$Y");
  EXPECT_EQ(Preview(), L"2026");
  const struct {
    int id;
    std::wstring code;
  } rows[] = {{33317, L"$y"}, {33341, L"$w"}, {33320, L"$W"}, {33326, L"$x"}, {33328, L"$0"},
              {33329, L"$1"}, {33337, L"$9"}, {33340, L"$C"}, {33131, L"$$"}};
  // Looks the codes up in the menu table itself, without touching the edit.
  for (const auto& row : rows) EXPECT_EQ(CodeOfCommand(CFileNameDlg::CodeMenu(), row.id), row.code);
  dialog.done(qvl::ui::IDCANCEL);
}

TEST_F(FileNameDlgTest, OkHandsBackTemplateAndFlagsCancelKeepsTheCallers) {
  std::wstring templ = L"$0";
  int underbar = 0;
  int fullwidth = 1;
  // Cancel runs first, so the OK round starts from values that must still be the original ones.
  // The members are loaded anew each round because the dialog is reused.
  for (const bool ok : {false, true}) {
    dialog.templ = templ;
    dialog.underbar = underbar;
    dialog.fullwidth = fullwidth;
    // Capturing ok by reference works because DoModal runs the step before the round ends.
    QTimer::singleShot(0, &dialog, [&] {
      dialog.TemplateEdit()->setText(QStringLiteral("$0_$Y"));
      dialog.UnderbarBox()->click();
      dialog.FullWidthBox()->click();
      (ok ? dialog.OkButton() : dialog.CancelButton())->click();
    });
    if (dialog.DoModal() == qvl::ui::IDOK) {
      // Copied on OK only; this is the caller's part of the contract.
      templ = dialog.templ;
      underbar = dialog.underbar;
      fullwidth = dialog.fullwidth;
    }
    if (!ok) {
      EXPECT_EQ(templ, L"$0");
      EXPECT_EQ(underbar, 0);
      EXPECT_EQ(fullwidth, 1);
    }
  }
  EXPECT_EQ(templ, L"$0_$Y");
  EXPECT_EQ(underbar, 1);
  EXPECT_EQ(fullwidth, 0);
  EXPECT_EQ(CFileNameDlg::PreviewName(templ, false, true, FixedTime()), Expected(L"$0_$Y", false, true));
}

}  // namespace
