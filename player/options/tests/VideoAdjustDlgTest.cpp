/*
 * Checks the video adjustment page against a fake engine made of lambdas. The page asks it for the
 * colour ranges, which it answers, declines or puts off as busy, and every value the page sends
 * back is recorded in a vector. The tests open the page in each of these states, move the
 * controls, and compare the page's config, its widgets and the recorded calls.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <vector>

#include "player/options/VideoAdjustDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "testing/qt/ServeEventsUntil.h"

namespace video_adjust_dlg_test {

using S = sl::ProcAmpRange::Scroll;
using qvl::testing::ServeEventsUntil;

class VideoAdjustDlgTest : public ::testing::Test {
protected:
  // The hooks have to be in place before Create, which is why each test calls Create itself after
  // setting its config.
  void SetUp() override {
    page.engine.procAmpRanges = [this](CVideoAdjustDlg::Ranges& ranges) {
      ++asked;
      // Counts down one per question: with busy at 3, the first three get kBusy and the fourth
      // gets the real answer.
      if (busy > 0) {
        --busy;
        return dsp::EngineAnswer::kBusy;
      }
      if (!playing) return dsp::EngineAnswer::kNone;
      // Per control: minimum, maximum, default and step, in the order brightness, contrast, hue,
      // saturation. Values are hundredths, so the contrast default of 100 shows as "1.00".
      ranges = CVideoAdjustDlg::Ranges{{{-10000, 10000, 0, 10}, {0, 1000, 100, 1}, {-18000, 18000, 0, 100}, {0, 1000, 100, 1}}};
      return dsp::EngineAnswer::kAnswered;
    };
    page.engine.setProcAmp = [this](const dsp::VideoControl& v) { sent.push_back(v); };
    page.engine.setNominalRange = [this](int n) { nominals.push_back(n); };
    page.engine.setResizer = [this](int t) { resizers.push_back(t); };
  }

  QApplication& app = OptionsTestApp();
  QWidget host;
  bool playing = true;
  int busy = 0;  // questions answered "busy" before the real answer
  int asked = 0;
  std::vector<dsp::VideoControl> sent;
  std::vector<int> nominals;
  std::vector<int> resizers;
  // Declared last and so destroyed first, while the vectors and counters its hooks write to still
  // exist.
  CVideoAdjustDlg page;
};

TEST_F(VideoAdjustDlgTest, FirstOpeningTakesTheMixerDefaultsAndScrollsInSteps) {
  page.Create(&host);
  EXPECT_TRUE(page.config.procamp);
  EXPECT_EQ(page.config.contrast, 100);
  EXPECT_EQ(page.Edit(CVideoAdjustDlg::kContrast)->text(), QStringLiteral("1.00"));

  // Brightness moves in steps of 10, so 1234 becomes 1230 and is shown as "12.30". The negative
  // position below mirrors it, and one line to the right then adds a step: -1230 to -1220.
  page.OnScroll(CVideoAdjustDlg::kBrightness, S::ThumbTrack, 1234);
  EXPECT_EQ(page.config.brightness, 1230);
  EXPECT_EQ(page.Edit(CVideoAdjustDlg::kBrightness)->text(), QStringLiteral("12.30"));
  page.OnScroll(CVideoAdjustDlg::kBrightness, S::ThumbPosition, -1234);
  EXPECT_EQ(page.config.brightness, -1230);
  page.OnScroll(CVideoAdjustDlg::kBrightness, S::LineRight, 0);
  EXPECT_EQ(page.config.brightness, -1220);
  EXPECT_EQ(page.Bar(CVideoAdjustDlg::kBrightness)->value(), -1220);
  page.Bar(CVideoAdjustDlg::kHue)->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(page.config.hue, -100);
  page.ResetButton(CVideoAdjustDlg::kHue)->click();
  EXPECT_EQ(page.config.hue, 0);
  // Three scrolls, the slider action and the reset make five sends. Resetting hue leaves
  // brightness at its last value.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent.back().brightness, -1220);
  EXPECT_TRUE(sent.back().procamp);
}

TEST_F(VideoAdjustDlgTest, KeptValuesStayAndBoundsHold) {
  // With procamp already set, opening keeps the stored values instead of taking the mixer's
  // defaults. Both start at a bound, so a further scroll outwards must change nothing.
  page.config.procamp = true;
  page.config.saturation = 1000;
  page.config.brightness = -10000;
  page.Create(&host);
  page.OnScroll(CVideoAdjustDlg::kSaturation, S::PageRight, 0);
  page.OnScroll(CVideoAdjustDlg::kBrightness, S::LineLeft, 0);
  EXPECT_EQ(page.config.saturation, 1000);
  EXPECT_EQ(page.config.brightness, -10000);
}

TEST_F(VideoAdjustDlgTest, NothingPlayingGreysTheColourControlsOnly) {
  playing = false;
  page.config.brightness = 300;
  page.config.nominalRange = 5;
  page.config.resizer = 42;
  page.Create(&host);
  EXPECT_FALSE(page.config.procamp);
  EXPECT_FALSE(page.Bar(CVideoAdjustDlg::kBrightness)->isEnabled());
  EXPECT_TRUE(page.Edit(CVideoAdjustDlg::kBrightness)->text().isEmpty());
  // Scrolling is ignored while the controls are disabled: the stored 300 survives and nothing is
  // sent.
  page.OnScroll(CVideoAdjustDlg::kBrightness, S::LineRight, 0);
  EXPECT_EQ(page.config.brightness, 300);
  EXPECT_TRUE(sent.empty());

  // An unlisted range of 5 is reset to 0 in the config, whereas the unlisted resizer below is only
  // displayed as the first entry.
  EXPECT_EQ(page.config.nominalRange, 0);
  EXPECT_EQ(page.NominalList()->currentIndex(), 0);
  EXPECT_EQ(page.ResizerList()->currentIndex(), 0);
  EXPECT_EQ(page.config.resizer, 42);  // shown as "デフォルト", kept until chosen
  // Emitting activated stands in for a user's choice. The stored number need not be the list
  // index: entry 11 stores 19, while range entry 1 stores 1.
  page.ResizerList()->activated(11);
  page.NominalList()->activated(1);
  EXPECT_EQ(page.config.resizer, 19);
  EXPECT_EQ(page.config.nominalRange, 1);
  EXPECT_EQ(resizers, std::vector<int>{19});
  EXPECT_EQ(nominals, std::vector<int>{1});
}

// A busy engine is asked again until it answers: the colour controls come up then, with the
// mixer's defaults; an answer of none ends the asking with the controls left disabled.
TEST_F(VideoAdjustDlgTest, ABusyEngineIsAskedAgainUntilItAnswers) {
  const struct {
    bool playing;
    bool enabled;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    CVideoAdjustDlg page;
    // The copied hooks still point at the fixture, so this local page shares its playing, busy and
    // asked values.
    page.engine = this->page.engine;
    playing = c.playing;
    busy = 3;
    asked = 0;
    QWidget host;
    page.Create(&host);
    EXPECT_FALSE(page.Bar(CVideoAdjustDlg::kContrast)->isEnabled());
    EXPECT_TRUE(page.Edit(CVideoAdjustDlg::kContrast)->text().isEmpty());
    // Three busy answers and one final answer make four questions. The repeats need the event
    // loop, so the test serves events until the count is reached.
    EXPECT_TRUE(ServeEventsUntil([&] { return asked == 4; })) << asked;
    EXPECT_EQ(page.Bar(CVideoAdjustDlg::kContrast)->isEnabled(), c.enabled);
    EXPECT_EQ(page.ResetButton(CVideoAdjustDlg::kHue)->isEnabled(), c.enabled);
    EXPECT_EQ(page.config.procamp, c.enabled);
    EXPECT_EQ(page.Edit(CVideoAdjustDlg::kContrast)->text(), c.enabled ? QStringLiteral("1.00") : QString());
    if (c.enabled) {
      page.OnScroll(CVideoAdjustDlg::kBrightness, S::LineRight, 0);
      EXPECT_EQ(page.config.brightness, 10);
    }
    // Answered: no more questions.
    EXPECT_FALSE(ServeEventsUntil([&] { return asked > 4; }, std::chrono::milliseconds(3 * CVideoAdjustDlg::kAskAgainMs)));
  }
}

TEST_F(VideoAdjustDlgTest, RangeTwoSelectsNothingAndSaveHandsTheAdjustmentOver) {
  page.config.nominalRange = 2;
  std::vector<sl::VideoConfig> saved;
  page.save = [&](const sl::VideoConfig& v) { saved.push_back(v); };
  page.engine.resizerAvailable = [] { return false; };
  page.Create(&host);
  // Unlike 5 in the earlier test, 2 is kept in the config although no list entry stands for it.
  EXPECT_EQ(page.NominalList()->currentIndex(), -1);
  EXPECT_EQ(page.config.nominalRange, 2);
  EXPECT_FALSE(page.ResizerList()->isEnabled());
  page.SaveButton()->click();
  ASSERT_EQ(saved.size(), 1u);
  // The test never set contrast: 100 is the mixer default taken on opening, so the saved copy
  // carries the page's current state.
  EXPECT_EQ(saved[0].contrast, 100);
}

}  // namespace
