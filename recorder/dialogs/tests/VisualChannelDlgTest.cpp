/*
 * Exercises the page that sets the look of the channel list, together with its sub-pages for text,
 * background, grid lines, selection and fonts, and its preview list. A test sets members first and
 * then calls OnInitDialog, which corrects them and fills the controls and the preview. After that,
 * a change in a control goes to the sub-page's member and to the preview at once, apart from a few
 * values read back in OnDestroy. Colour and font choosers are replaced by hooks that return a
 * fixed answer.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/FontChooser.h"
#include "recorder/dialogs/VisualChannelBGDlg.h"
#include "recorder/dialogs/VisualChannelDlg.h"
#include "recorder/dialogs/VisualChannelFontDlg.h"
#include "recorder/dialogs/VisualChannelGridLineDlg.h"
#include "recorder/dialogs/VisualChannelSelectDlg.h"
#include "recorder/dialogs/VisualChannelTextDlg.h"
#include "recorder/lists/TestListCtrl.h"
#include "recorder/settings/SettingsRecords.h"

namespace {

using qvl::RGB;
using qvl::settings::FontSetting;
using B = CVisualChannelBGDlg;
using G = CVisualChannelGridLineDlg;
using S = CVisualChannelSelectDlg;
using T = CVisualChannelTextDlg;

FontSetting Font(const wchar_t* face, int point) {
  FontSetting font;
  qvl::settings::SetFaceName(font.font, face);
  font.point = point;
  return font;
}

// The chooser hooks are set through free functions and outlive a single test, so TearDown clears
// both; otherwise a later test would get the answers of an earlier one.
class VisualChannelDlgTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetColorChooserHook({});
    SetFontChooserHook({});
  }
  CTestListCtrl& Preview() const { return *page.Preview(); }
  template <class W>
  W* On(VisualPage* sub, int id) const {
    return sub->Control<W>(id);
  }

  // Declared before page because members are built in this order and a widget cannot be created
  // without a QApplication.
  QApplication& app = QtTestApp();
  CVisualChannelDlg page;
};

// A value outside its range is replaced by a default and not moved to the nearest limit: a space
// of 250 opens as 4, although 100 is allowed. The fallback for between is 0, which differs from
// the 2 that OnDefault sets.
TEST_F(VisualChannelDlgTest, OutOfRangeValuesOpenAsTheirDefaults) {
  page.TextPage()->space = 250;
  page.TextPage()->between = -300;
  page.GridPage()->horizontalStyle = 7;
  // The correction happens here and is written back to the members, so the controls and the
  // preview start from the same values.
  page.OnInitDialog();
  EXPECT_EQ(page.TextPage()->space, 4);
  EXPECT_EQ(page.TextPage()->between, 0);
  EXPECT_EQ(On<QSpinBox>(page.TextPage(), T::kSpace)->value(), 4);
  EXPECT_EQ(On<QComboBox>(page.GridPage(), G::kHorizontalStyle)->currentText(), QStringLiteral("実線"));
  EXPECT_EQ(Preview().verticalMargin, 4);
  EXPECT_EQ(Preview().lineGap, 0);
  EXPECT_EQ(Preview().GetItemCount(), CVisualChannelDlg::kPreviewRows);
  EXPECT_EQ(Preview().GetColumnCount(), 14);
  EXPECT_EQ(Preview().GetItemText(2, 0), L"ダウンロード接続中");
  EXPECT_EQ(Preview().GetItemText(5, 0), L"チャンネル名");
}

TEST_F(VisualChannelDlgTest, ChangesReachTheMembersAndThePreviewAtOnce) {
  page.OnInitDialog();
  QSpinBox* space = On<QSpinBox>(page.TextPage(), T::kSpace);
  // Steps far past the end stop at the limits of the spin box, 100 here and 0 below, and the
  // member and preview get the limited value.
  space->stepBy(1000);
  EXPECT_EQ(page.TextPage()->space, 100);
  EXPECT_EQ(Preview().verticalMargin, 100);
  space->stepBy(-1000);
  EXPECT_EQ(page.TextPage()->space, 0);

  On<QCheckBox>(page.TextPage(), T::kLink)->click();
  EXPECT_EQ(page.TextPage()->link, 0);
  EXPECT_FALSE(Preview().linkColoring);
  EXPECT_FALSE(On<QWidget>(page.TextPage(), T::kLinkColor)->isEnabled());
  // The presets set new colours for the links too, but must not enable the colour button again
  // while link colouring is off.
  page.OnWhite();
  page.OnBlack();
  EXPECT_FALSE(On<QWidget>(page.TextPage(), T::kLinkColor)->isEnabled());

  // Stands in for the colour dialog and returns the same colour whatever the current one is.
  SetColorChooserHook([](qvl::COLORREF) { return std::optional<qvl::COLORREF>(RGB(1, 2, 3)); });
  On<QPushButton>(page.BackPage(), B::kConnect)->click();
  EXPECT_EQ(page.BackPage()->connect, RGB(1, 2, 3));
  EXPECT_EQ(Preview().previewColors[1], RGB(1, 2, 3));
  EXPECT_EQ(On<CColorButton>(page.BackPage(), B::kConnect)->fillColor, RGB(1, 2, 3));

  On<QCheckBox>(page.GridPage(), G::kVertical)->click();
  EXPECT_FALSE(Preview().VerticalGrid());
  EXPECT_FALSE(On<QWidget>(page.GridPage(), G::kVerticalStyle)->isEnabled());
  QComboBox* style = On<QComboBox>(page.GridPage(), G::kHorizontalStyle);
  // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user, so
  // the signal is emitted by hand.
  style->setCurrentIndex(3);
  emit style->activated(3);
  EXPECT_EQ(page.GridPage()->horizontalStyle, 3);
  EXPECT_EQ(Preview().HorizontalGridStyle(), 3);

  On<QCheckBox>(page.SelectPage(), S::kOwnBack)->click();
  EXPECT_TRUE(Preview().ownSelectionBack);
  EXPECT_TRUE(On<QWidget>(page.SelectPage(), S::kBackColor)->isEnabled());

  // The border and gradient flag are read back as the page closes.
  On<QSpinBox>(page.BackPage(), B::kBorder)->setValue(70);
  On<QCheckBox>(page.BackPage(), B::kGradient)->setChecked(false);
  page.OnDestroy();
  EXPECT_EQ(page.BackPage()->border, 70);
  EXPECT_EQ(page.BackPage()->gradient, 0);
}

// The black and white presets change colours only. Grid flags and spacing keep what the user set,
// so horizontal stays 0 and space stays 9 until OnDefault resets them as well.
TEST_F(VisualChannelDlgTest, PresetsSetTheirColoursAndDefaultAlsoTheFlags) {
  page.GridPage()->horizontal = 0;
  page.GridPage()->vertical = 0;
  page.TextPage()->space = 9;
  // OnDefault takes the selected text colour from this member, so an unusual value shows where the
  // colour came from.
  page.highlightText = RGB(9, 9, 9);
  page.OnInitDialog();
  page.OnBlack();
  EXPECT_EQ(page.TextPage()->text, RGB(255, 255, 255));
  EXPECT_EQ(page.TextPage()->linkColor, RGB(255, 127, 0));
  EXPECT_EQ(page.BackPage()->back, RGB(0, 0, 0));
  EXPECT_EQ(page.BackPage()->run, RGB(63, 63, 191));
  EXPECT_EQ(page.GridPage()->verticalColor, RGB(63, 63, 63));
  EXPECT_EQ(page.GridPage()->horizontal, 0);
  EXPECT_EQ(page.TextPage()->space, 9);
  EXPECT_EQ(Preview().backColor, RGB(0, 0, 0));
  page.OnWhite();
  EXPECT_EQ(page.BackPage()->wait, RGB(255, 191, 191));
  EXPECT_EQ(page.GridPage()->vertical, 0);

  // Sets the grid flags, line styles, spacing and border too, and the controls and the preview
  // have to follow.
  page.OnDefault();
  EXPECT_EQ(page.GridPage()->horizontal, 1);
  EXPECT_EQ(page.GridPage()->vertical, 1);
  EXPECT_EQ(page.GridPage()->verticalStyle, 2);
  EXPECT_EQ(On<QComboBox>(page.GridPage(), G::kVerticalStyle)->currentText(), QStringLiteral("点線"));
  EXPECT_EQ(page.TextPage()->space, 4);
  EXPECT_EQ(page.TextPage()->between, 2);
  EXPECT_EQ(page.BackPage()->border, 50);
  EXPECT_EQ(page.SelectPage()->text, RGB(9, 9, 9));
  EXPECT_EQ(page.SelectPage()->ownText, 0);
  EXPECT_TRUE(On<QCheckBox>(page.GridPage(), G::kHorizontal)->isChecked());
  EXPECT_EQ(Preview().verticalMargin, 4);
}

// A Qt child widget takes over its parent's font unless it has one of its own. The header sits
// inside the list, so without its own font it would change along with a new list font.
TEST_F(VisualChannelDlgTest, ANewListFontKeepsTheHeaderInItsOwnAndDefaultIsTheDialogFont) {
  page.FontPage()->listFont = Font(L"Sans", 9);
  page.FontPage()->headerFont = Font(L"Serif", 12);
  page.defaultFont = Font(L"Monospace", 10);
  page.OnInitDialog();
  SetFontChooserHook([](const FontSetting&) { return std::optional<FontSetting>(Font(L"DejaVu Sans", 14)); });
  page.FontPage()->Control<QPushButton>(CVisualChannelFontDlg::kListFont)->click();
  EXPECT_EQ(qvl::settings::FaceName(page.FontPage()->listFont.font), L"DejaVu Sans");
  EXPECT_EQ(Preview().font(), FontOf(Font(L"DejaVu Sans", 14)));
  EXPECT_EQ(Preview().header()->font(), FontOf(Font(L"Serif", 12)));
  EXPECT_EQ(page.FontPage()->Control<QLineEdit>(CVisualChannelFontDlg::kListFace)->text(), QStringLiteral("DejaVu Sans"));
  // The default button uses the page's defaultFont, Monospace at 10 points, and not the list font
  // chosen just before.
  page.FontPage()->Control<QPushButton>(CVisualChannelFontDlg::kHeaderDefault)->click();
  EXPECT_EQ(qvl::settings::FaceName(page.FontPage()->headerFont.font), L"Monospace");
  EXPECT_EQ(page.FontPage()->headerFont.point, 10);
}

TEST(FontChooserTest, FaceNamesAreCutAt31CharactersAndChosenFontsKeepTheRest) {
  QtTestApp();
  FontSetting font;
  // Fills the whole array, so reading the name has to stop at 31 characters by itself and leave
  // out the last place, which belongs to the terminator.
  for (auto& c : font.font.lfFaceName) c = u'a';  // no terminator at all
  EXPECT_EQ(FaceNameOf(font.font), std::wstring(31, L'a'));
  // A QFont cannot carry this value, so FontSettingOf has to take it from the earlier setting
  // passed as its second argument.
  font.font.lfCharSet = 128;
  QFont chosen(QStringLiteral("Serif"));
  chosen.setPointSize(11);
  chosen.setBold(true);
  const FontSetting back = FontSettingOf(chosen, font);
  EXPECT_EQ(qvl::settings::FaceName(back.font), L"Serif");
  EXPECT_EQ(back.point, 11);
  EXPECT_EQ(back.font.lfWeight, 700);
  EXPECT_EQ(back.font.lfCharSet, 128);
  // By the LOGFONT convention a negative height means the character height without the internal
  // leading.
  EXPECT_LT(back.font.lfHeight, 0);
  // A font given in pixels comes back at the point size its pixels make, and the same again.
  const FontSetting roundTrip = FontSettingOf(FontOf(back), font);
  EXPECT_EQ(roundTrip.point, 11);
  EXPECT_EQ(roundTrip.font.lfHeight, back.font.lfHeight);
}

}  // namespace
