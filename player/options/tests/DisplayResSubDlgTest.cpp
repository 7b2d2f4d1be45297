/*
 * Checks the sub-pages that edit one shared sl::ResConfig. A page is given the working record and
 * an IResPreview, and a change in a control has to reach both the working record and the preview's
 * own record and ask for a repaint. The fake preview keeps its own record and counts repaints, so
 * a write that misses one side shows up. Colour and font dialogs are replaced by static chooser
 * callbacks that answer at once.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QWidget>

#include <climits>
#include <memory>
#include <optional>

#include "common/controls/ColorButton.h"
#include "common/controls/FontButton.h"
#include "player/options/DisplayResBackDlg.h"
#include "player/options/DisplayResBoxDlg.h"
#include "player/options/DisplayResColor1Dlg.h"
#include "player/options/DisplayResColor2Dlg.h"
#include "player/options/DisplayResColor3Dlg.h"
#include "player/options/DisplayResFormat1Dlg.h"
#include "player/options/DisplayResFormat2Dlg.h"
#include "player/options/DisplayResIDDlg.h"
#include "player/options/DisplayResLatestDlg.h"
#include "player/options/tests/PageTestUtil.h"

namespace display_res_sub_dlg_test {

// Stands in for the pages' host. The font is optional so that a test can tell a call of
// SetSampleFont from none.
struct FakePreview : IResPreview {
  sl::ResConfig config;
  std::optional<qvl::LOGFONTW> font;
  int repaints = 0;
  sl::ResConfig& PreviewConfig() override { return config; }
  void SetSampleFont(const qvl::LOGFONTW& f) override { font = f; }
  void InvalidatePreview() override { ++repaints; }
};

class DisplayResSubDlgTest : public ::testing::Test {
protected:
  // The choosers are static and would carry over into the next test. The font callback also
  // captures a local of its test by reference, so it must not be called once that test has ended.
  void TearDown() override {
    CColorButton::SetChooser(nullptr);
    CFontButton::SetChooser(nullptr);
  }
  QApplication& app = OptionsTestApp();
  QWidget host;
  // Pages write to this record by reference; as a fixture member it outlives the page objects,
  // which are locals of the tests.
  sl::ResConfig working;
  FakePreview preview;
};

TEST_F(DisplayResSubDlgTest, EveryControlWritesTheWorkingAndThePreviewCopy) {
  CDisplayResBoxDlg page(working, preview);
  page.Create(&host);
  ASSERT_EQ(page.Colors().size(), 6u);
  ASSERT_EQ(page.Numbers().size(), 4u);
  EXPECT_EQ(page.Numbers()[0]->value(), 4);
  EXPECT_EQ(preview.repaints, 0);  // showing the copy writes nothing

  page.Numbers()[0]->setValue(500);  // held to the box's range
  EXPECT_EQ(working.boxMarginX, 100);
  EXPECT_EQ(preview.config.boxMarginX, 100);
  page.Checks()[0]->click();
  EXPECT_TRUE(working.boxPunct);
  EXPECT_TRUE(preview.config.boxPunct);

  // A filled optional means the user accepted the colour, an empty one that the dialog was
  // cancelled.
  CColorButton::SetChooser([](qvl::COLORREF, QWidget*) { return std::optional<qvl::COLORREF>(0x123456); });
  page.Colors()[3]->click();
  EXPECT_EQ(working.boxColor[3], 0x123456u);
  EXPECT_EQ(preview.config.boxColor[3], 0x123456u);
  CColorButton::SetChooser([](qvl::COLORREF, QWidget*) { return std::optional<qvl::COLORREF>(); });
  page.Colors()[0]->click();  // cancelled: the kept colour is stored again
  EXPECT_EQ(working.boxColor[0], 0xF8F8F8u);
  // One repaint for each action so far: the number, the check, the chosen colour and the cancelled
  // one, which still counts because the old colour is stored again.
  EXPECT_EQ(preview.repaints, 4);

  // UpdateControls runs from the record to the controls only. The working copy and the box show 9
  // while the preview keeps its 1.
  working.boxSpace = 9;
  page.UpdateControls();
  EXPECT_EQ(page.Numbers()[2]->value(), 9);
  EXPECT_EQ(preview.config.boxSpace, 1);  // the host copies the whole record to the preview itself
}

TEST_F(DisplayResSubDlgTest, ColourPagesCoverTheElevenElements) {
  CDisplayResColor1Dlg one(working, preview);
  CDisplayResColor2Dlg two(working, preview);
  CDisplayResColor3Dlg three(working, preview);
  one.Create(&host);
  two.Create(&host);
  three.Create(&host);
  // Eleven elements with three colour sets make 33 buttons. They run three per element, so index 3
  // is the first set of a page's second element, and index 7 = 2 * 3 + 1 is the second set of its
  // third.
  EXPECT_EQ(one.Colors().size() + two.Colors().size() + three.Colors().size(), 33u);
  EXPECT_EQ(one.Colors()[3]->color, 0x008000u);  // the name's first set
  EXPECT_EQ(three.Colors()[7]->color, 0xFF0000u);  // the ID header's second set
  CColorButton::SetChooser([](qvl::COLORREF, QWidget*) { return std::optional<qvl::COLORREF>(0xABCDEF); });
  two.Colors()[2]->click();  // the ID's third set
  EXPECT_EQ(working.sage[4], 0xABCDEFu);
  auto bolds = one.Window()->findChildren<QCheckBox*>();
  ASSERT_EQ(bolds.size(), 4);
  EXPECT_TRUE(bolds[1]->isChecked());
  bolds[0]->click();
  EXPECT_EQ(working.bold[0], 1);
  EXPECT_EQ(preview.config.bold[0], 1);
}

TEST_F(DisplayResSubDlgTest, OutOfRangeChoicesAreMendedInTheWorkingCopy) {
  // Both values are set before Create because opening the page is what mends them, in the working
  // record itself: -1 becomes 0 and 7 becomes 2.
  working.formatType = -1;
  working.formatPunct = 7;
  CDisplayResFormat1Dlg format1(working, preview);
  CDisplayResFormat2Dlg format2(working, preview);
  format1.Create(&host);
  format2.Create(&host);
  EXPECT_EQ(working.formatType, 0);
  EXPECT_EQ(working.formatPunct, 2);
  // Opening the format pages already hands the sample font to the preview, before any edit.
  ASSERT_TRUE(preview.font);

  auto* mode = format1.Window()->findChild<QComboBox*>();
  mode->setCurrentIndex(2);
  EXPECT_EQ(working.formatType, 2);
  EXPECT_EQ(preview.config.formatType, 2);
  format1.Numbers()[1]->setValue(0);
  EXPECT_EQ(working.formatWidth, 0);
  EXPECT_EQ(format1.Numbers()[1]->maximum(), INT_MAX);

  QFont chosen(QStringLiteral("Noto Sans"));
  chosen.setPixelSize(20);
  CFontButton::SetChooser([&](const QFont&, QWidget*) { return std::optional<QFont>(chosen); });
  // Cleared so that the next check proves the click sent the font, not the earlier Create.
  preview.font.reset();
  format1.Window()->findChild<CFontButton*>()->click();
  ASSERT_TRUE(preview.font);
  EXPECT_EQ(working.formatFont, *preview.font);
  EXPECT_EQ(preview.config.formatFont, working.formatFont);
  // A negative LOGFONT height gives the character height in pixels, so a 20 pixel font is stored
  // as -20.
  EXPECT_EQ(working.formatFont.lfHeight, -20);
}

TEST_F(DisplayResSubDlgTest, ThresholdFloorAndTextOpacityGreying) {
  CDisplayResIDDlg id(working, preview);
  id.Create(&host);
  id.Numbers()[0]->setValue(1);
  EXPECT_EQ(working.idThreshold, 3);

  CDisplayResBackDlg back(working, preview);
  back.Create(&host);
  QSpinBox* text = back.Numbers()[2];
  EXPECT_FALSE(text->isEnabled());  // opacity of its own is off by default
  back.Checks()[0]->click();
  EXPECT_TRUE(text->isEnabled());
  text->setValue(300);
  EXPECT_EQ(working.backOpaqueText, 255);
  text->setValue(100);
  // Unchecking only greys the box: the 100 typed before stays in the record while the enable flag
  // goes off.
  back.Checks()[0]->click();
  EXPECT_FALSE(text->isEnabled());
  EXPECT_EQ(working.backOpaqueText, 100);
  EXPECT_FALSE(working.backOpaqueEnable);

  CDisplayResLatestDlg latest(working, preview);
  latest.Create(&host);
  EXPECT_EQ(latest.Colors().size(), 6u);
  EXPECT_EQ(latest.Colors()[5]->color, 0xFFE0E0u);
}

}  // namespace
