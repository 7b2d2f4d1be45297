/*
 * Exercises the look pages inside a real COptionDlg, and the post preview widget on its own.
 * Settings pass through layers: the live config, the dialog's copy, the page's config and the
 * preview's copy, and the tests check after each step which of them changed. A page edit reaches
 * its preview at once, the dialog's copy when the dialog closes, and never the live config by
 * itself. Presets and the selected tab are different: TakeRemembered brings them to the live
 * config even after a cancel. The preview tests render to an image or read the rows that were laid
 * out.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>

#include "common/controls/ColorButton.h"
#include "common/controls/FontButton.h"
#include "common/controls/TextElement.h"
#include "player/options/DisplayBBSDlg.h"
#include "player/options/DisplayChannelDlg.h"
#include "player/options/DisplayHintDlg.h"
#include "player/options/DisplayResDlg.h"
#include "player/options/DisplaySeekDlg.h"
#include "player/options/DisplayStatusDlg.h"
#include "player/options/OptionDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "player/settings/LookPresets.h"
#include "player/window/BarFont.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include "testing/main/TempDir.h"
#include "player/window/tests/RowTexts.h"

namespace look_pages_test {

// Indexes into COptionDlg::Pages(), which counts pages from 0 in tree order and leaves out the
// group rows. A page inserted before these in the dialog shifts all of them.
constexpr int kStatusRow = 19, kSeekRow = 20, kHintRow = 21, kChannelRow = 22, kBBSRow = 23, kResRow = 24;

// Compares exact RGB values with the alpha bits masked off. A blended or antialiased pixel does
// not count, so callers need the colour painted fully opaque somewhere.
bool Has(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}

class LookPagesTest : public ::testing::Test {
protected:
  void TearDown() override { CColorButton::SetChooser(nullptr); }
  QApplication& app = OptionsTestApp();
  sl::PlayerConfig live;
};

// The page of a row, its window made by selecting the row.
template <class Page>
Page& Open(COptionDlg& dialog, int row) {
  // Selecting the tree item is what makes the page's window; before that the page object exists
  // without controls.
  dialog.Tree()->setCurrentItem(dialog.Pages()[static_cast<std::size_t>(row)].item);
  auto* page = dynamic_cast<Page*>(dialog.Pages()[static_cast<std::size_t>(row)].page);
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a reference.
  EXPECT_TRUE(page && page->HasWindow());
  return *page;
}

// What every look page does with its margins, a colour and the buttons.
template <class Page, class Record>
void CheckLookPage(sl::PlayerConfig& live, int row, Record sl::DisplayConfig::*field, bool barHeight) {
  // The pointer to member picks the page's record, so one template serves five pages. This
  // snapshot is what the live settings are compared with to the end.
  const Record before = live.display.*field;
  COptionDlg dialog(live, "/nonexistent");
  Page& page = Open<Page>(dialog, row);
  auto* marginY = page.template Control<QSpinBox>(Page::kMarginY);
  ASSERT_TRUE(marginY);
  marginY->setValue(9);
  EXPECT_EQ(page.config.marginY, 9);
  EXPECT_EQ(page.PreviewCopy().marginY, 9);
  // The requires test drops this block at compile time for sample views without BarHeight; the
  // barHeight argument then decides at run time whether it is checked. The height is the text plus
  // the margin above and below: 2 * 9 = 18.
  if constexpr (requires { page.SampleView()->BarHeight(); }) {
    if (barHeight) { EXPECT_EQ(page.SampleView()->BarHeight(), page.SampleView()->GetTextHeight() + 18); }
  }
  // A colour: the button's dialog answers, the copy and the preview follow.
  CColorButton::SetChooser([](qvl::COLORREF, QWidget*) { return std::optional<qvl::COLORREF>(0x00FF00); });
  // The two ids are the buttons behind color[0] and color[1]. Pure green reads the same in
  // COLORREF, which keeps red in the low byte, and in QRgb, which keeps blue there, so the value
  // can be compared in the image without swapping bytes.
  for (int id : {1086, 1087}) page.template Control<QPushButton>(id)->click();
  EXPECT_EQ(page.config.color[0], 0x00FF00u);
  EXPECT_EQ(page.PreviewCopy().color[1], 0x00FF00u);
  if constexpr (requires { page.config.opaqueBack; }) {
    page.template Control<QSpinBox>(1208)->setValue(255);  // an opaque box shows the colour as it is
    EXPECT_EQ(page.PreviewCopy().opaqueBack, 255);
  }
  page.SampleView()->resize(400, 80);
  EXPECT_TRUE(Has(page.SampleView()->Render(), 0xFF00FF00));
  EXPECT_EQ(live.display.*field, before);                 // nothing reaches the live settings
  EXPECT_EQ(dialog.Config().display.*field, before);      // nor the dialog's copy before the page goes
  // The preset replaces the whole look, so the green chosen above must be gone from the page and
  // the preview must match again.
  page.template Control<QPushButton>(Page::kSimple)->click();
  EXPECT_EQ(page.PreviewCopy(), page.config);
  EXPECT_NE(page.config.color[0], 0x00FF00u);
  // The reset has to reach the controls as well as the record, which is why the margin box is read
  // too.
  page.template Control<QPushButton>(Page::kDefault)->click();
  EXPECT_EQ(page.config, Record());
  EXPECT_EQ(marginY->value(), Record().marginY);
  marginY->setValue(7);
  // Closing makes the page write its record into the dialog's copy. The live config still equals
  // the snapshot, since taking the result is left to the caller.
  dialog.accept();
  EXPECT_EQ((dialog.Config().display.*field).marginY, 7);
  EXPECT_EQ(live.display.*field, before);
}

TEST_F(LookPagesTest, EveryLookPageEditsItsCopyAndPreview) {
  // With -1 no page is opened on start, so each page's window comes from the selection in Open.
  live.optionState.option = -1;
  CheckLookPage<CDisplayStatusDlg>(live, kStatusRow, &sl::DisplayConfig::status, true);
  CheckLookPage<CDisplaySeekDlg>(live, kSeekRow, &sl::DisplayConfig::seek, true);
  CheckLookPage<CDisplayHintDlg>(live, kHintRow, &sl::DisplayConfig::hint, false);
  CheckLookPage<CDisplayChannelDlg>(live, kChannelRow, &sl::DisplayConfig::channel, false);
  CheckLookPage<CDisplayBBSDlg>(live, kBBSRow, &sl::DisplayConfig::bbs, true);
}

TEST_F(LookPagesTest, OpacityCheckEnablesTheTextOpacity) {
  live.optionState.option = -1;
  COptionDlg dialog(live, "/nonexistent");
  auto& page = Open<CDisplayChannelDlg>(dialog, kChannelRow);
  auto* check = page.Control<QCheckBox>(1207);
  auto* text = page.Control<QSpinBox>(1210);
  ASSERT_TRUE(check && text);
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(text->isEnabled());
  check->setChecked(false);
  EXPECT_FALSE(text->isEnabled());
  EXPECT_FALSE(page.PreviewCopy().opaqueEnable);
  page.OnAllDefault();  // the bold default font, "文字" on again
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(text->isEnabled());
  dialog.reject();
}

TEST_F(LookPagesTest, PresetsAddChooseDeleteAndRoundTripThroughTheFile) {
  qvl::testing::TempDir dir;
  // The dialog opens on the remembered row, so the status page has its window and controls without
  // a selection here.
  live.optionState.option = kStatusRow;
  {
    COptionDlg dialog(live, "/nonexistent");
    auto& page = *dynamic_cast<CDisplayStatusDlg*>(dialog.Pages()[kStatusRow].page);
    page.config.marginX = 11;
    page.Refresh();
    page.Combo()->lineEdit()->setText(QStringLiteral("mine"));
    page.OnAdd();
    page.Combo()->lineEdit()->clear();
    page.OnAdd();  // the first free generated name
    // A value unlike the preset's 11, so that the checks below prove choosing the preset restored
    // it.
    page.config.marginX = 3;
    page.Combo()->setCurrentIndex(0);
    page.OnPresetChosen();
    EXPECT_EQ(page.config.marginX, 11);
    EXPECT_EQ(page.PreviewCopy().marginX, 11);
    dialog.reject();  // presets stay after Cancel
    // Carries the presets into live but not the edited look: marginX keeps its default there,
    // although the page last held 11.
    dialog.TakeRemembered(live);
  }
  ASSERT_EQ(live.display.customStatus.size(), 2u);
  EXPECT_EQ(live.display.customStatus[0].first, L"mine");
  EXPECT_EQ(live.display.customStatus[1].first, L"カスタム1");
  EXPECT_EQ(live.display.customStatus[0].second.marginX, 11);
  EXPECT_EQ(live.display.status.marginX, sl::StatusConfig().marginX);  // the look itself only after OK
  // Saved and read into a fresh config, so the comparison covers the file format, including a
  // preset name outside ASCII.
  ASSERT_TRUE(live.Save(dir.path()));
  sl::PlayerConfig read;
  read.Load(dir.path());
  EXPECT_EQ(read.display.customStatus, live.display.customStatus);

  {
    COptionDlg dialog(read, "/nonexistent");
    auto& page = *dynamic_cast<CDisplayStatusDlg*>(dialog.Pages()[kStatusRow].page);
    ASSERT_EQ(page.Combo()->count(), 2);
    // Deletes the first of the two presets; the one with the generated name must be the one left
    // in the file.
    page.Combo()->setCurrentIndex(0);
    page.OnDelete();
    dialog.accept();
    dialog.TakeRemembered(read);
  }
  ASSERT_TRUE(read.Save(dir.path()));
  sl::PlayerConfig again;
  again.Load(dir.path());
  ASSERT_EQ(again.display.customStatus.size(), 1u);
  EXPECT_EQ(again.display.customStatus[0].first, L"カスタム1");
}


TEST_F(LookPagesTest, ResPreviewLaysOutThePostsPerMode) {
  CResSampleView view;
  view.resize(500, 240);
  // A fixed time makes the expected texts constant; 3 February 2019 is a Sunday, hence 日 in them.
  view.sampleTime = utl::DateTime(boost::gregorian::date(2019, 2, 3), boost::posix_time::time_duration(13, 4, 5));
  sl::ResConfig& look = view.Look();
  // With a width of 0 the body is not broken, so the thirty digits stay one piece in the cases
  // below.
  look.formatWidth = 0;
  struct Case {
    int type;
    int punct;
    bool second;
    bool id;
    std::wstring post2, post3;
  };
  // The cases show which switches matter to which mode. Mode 0 prints 13:04:05 with the seconds
  // off, while mode 5 drops to 13:04. Mode 1 with idEnable off shows the ID without its [1/2]
  // count, and mode 5 shows no ID although idEnable is on.
  const Case cases[] = {
      {0, 2, false, true, L"10| : |#名無しさん |[|age|] |2019/02/03(日) 13:04:05| ID:|TEST| [1/2]|メール欄あり|#",
       L"100| : |#名無しさん|◆TEST |[|sage|] |2019/02/03(日) 13:04:05| ID:|TEST| [1/5]|メール欄sage / 新着|"
       L"012345678901234567890123456789|#"},
      {1, 0, false, false, L"10|#[|age|] |2019/02/03(日) 13:04:05| ID:|TEST|メール欄あり|#",
       L"100|#◆TEST |[|sage|] |2019/02/03(日) 13:04:05| ID:|TEST|メール欄sage / 新着|012345678901234567890123456789|#"},
      {2, 1, true, true, L"10 |#13:04:05| ID:|TEST| [1/2] | |#名無しさん |メール欄あり|#",
       L"100 |#13:04:05| ID:|TEST| [1/5] | |#名無しさん |◆TEST |メール欄sage / 新着|012345678901234567890123456789|#"},
      {5, 2, false, true, L"10 |#13:04| : |#メール欄あり|#",
       L"100 |#13:04| : |#◆TEST |メール欄sage / 新着|012345678901234567890123456789|#"},
  };
  // One view serves all cases: look refers to the view's own record, so the next Render lays the
  // posts out again with the changed fields.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    look.formatType = c.type;
    look.formatPunct = c.punct;
    look.formatSecond = c.second;
    look.idEnable = c.id;
    view.Render();
    // Three posts are laid out; the texts are compared for the second and third, numbered 10 and
    // 100.
    ASSERT_EQ(view.Grid().Rows().size(), 3u);
    EXPECT_EQ(RowTexts(*view.Grid().Rows()[1]), c.post2);
    EXPECT_EQ(RowTexts(*view.Grid().Rows()[2]), c.post3);
  }
  // A narrow body width breaks the digit line into several.
  look.formatType = 0;
  // Measured with the look's own font, the width holds just ten digits, so the line of thirty must
  // come out as three pieces.
  look.formatWidth = QFontMetrics(utl::FontFromLogFont(look.formatFont)).horizontalAdvance(QStringLiteral("0123456789"));
  view.Render();
  const std::wstring wrapped = RowTexts(*view.Grid().Rows()[2]);
  EXPECT_NE(wrapped.find(L"|0123456789|0123456789|0123456789|"), std::wstring::npos);
}

TEST_F(LookPagesTest, ResPreviewPaintsTheBackgroundAndTheOpacity) {
  CResSampleView view;
  view.resize(500, 240);
  sl::ResConfig& look = view.Look();
  // All six background colours are green, so it does not matter which of them a given pixel uses.
  look.backColor = {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00};
  look.backMarginX = look.backMarginY = 6;
  look.backOpaqueEnable = false;
  look.backOpaqueBack = 255;
  EXPECT_TRUE(Has(view.Render(), 0xFF00FF00));
  // The background opacity counts even while backOpaqueEnable is off: 255 shows the green and 0
  // hides it.
  look.backOpaqueBack = 0;  // invisible
  EXPECT_FALSE(Has(view.Render(), 0xFF00FF00));
  look.backOpaqueEnable = true;
  look.backOpaqueText = 255;
  look.backOpaqueBack = 255;
  EXPECT_TRUE(Has(view.Render(), 0xFF00FF00));
}

TEST_F(LookPagesTest, ResPageResetsKeepTheModeAndTheTabIsRemembered) {
  live.optionState.option = kResRow;
  live.optionState.res = 6;
  // A mode other than the default 0, so that a reset which also touched the mode would be noticed.
  live.display.res.formatType = 2;
  live.display.customRes = {{L"黒", sl::LookPresets::ResBlack(sl::ResConfig())}};
  {
    COptionDlg dialog(live, "/nonexistent");
    auto& page = *dynamic_cast<CDisplayResDlg*>(dialog.Pages()[kResRow].page);
    ASSERT_TRUE(page.HasWindow());
    EXPECT_EQ(page.TabControl()->count(), 9);
    EXPECT_EQ(page.TabControl()->currentIndex(), 6);
    EXPECT_EQ(qvl::ui::FromQString(page.TabControl()->tabText(8)), L"背景");
    page.config.boxMarginX = 30;
    // Resets the margin changed above but keeps mode 2; OnBlack below follows the same rule.
    page.OnAllDefault();
    EXPECT_EQ(page.config.formatType, 2);
    EXPECT_EQ(page.config.boxMarginX, sl::ResConfig().boxMarginX);
    page.OnBlack();
    EXPECT_EQ(page.config.formatType, 2);
    EXPECT_TRUE(page.config.backOpaqueEnable);
    EXPECT_EQ(page.PreviewConfig(), page.config);
    EXPECT_EQ(page.config.boxColor[0], 0x202020u);
    // A preset brings its own mode.
    page.Combo()->setCurrentIndex(0);
    page.OnPresetChosen();
    EXPECT_EQ(page.config.formatType, 0);
    EXPECT_EQ(page.PreviewConfig().formatType, 0);
    // The tab belongs to the remembered state, so it reaches live through TakeRemembered although
    // the dialog is cancelled.
    page.SelectTab(3);
    dialog.reject();
    dialog.TakeRemembered(live);
  }
  EXPECT_EQ(live.optionState.res, 3);
  EXPECT_EQ(live.display.res.formatType, 2);  // Cancel: the look stays
  ASSERT_EQ(live.display.customRes.size(), 1u);
}

TEST_F(LookPagesTest, NoRowIsGreyedAndEveryRowOpensItsPage) {
  live.optionState.option = -1;
  COptionDlg dialog(live, "/nonexistent");
  for (std::size_t i = 0; i < dialog.Pages().size(); ++i) {
    SCOPED_TRACE(i);
    const OptionPageEntry& entry = dialog.Pages()[i];
    EXPECT_FALSE(entry.item->isDisabled());
    dialog.Tree()->setCurrentItem(entry.item);
    ASSERT_TRUE(entry.page->HasWindow());
    // The dialog is never shown, so isVisible would be false for every page. isVisibleTo asks
    // whether the page would show if the page area did.
    EXPECT_TRUE(entry.page->Window()->isVisibleTo(dialog.PageArea()));
  }
  dialog.reject();
}

}  // namespace
