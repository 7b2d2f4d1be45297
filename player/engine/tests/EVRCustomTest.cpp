/*
 * Checks the parts of the renderer that need no display: the conversion between hundredths and
 * 16.16 fixed point, the mapping of range indexes, and the refusal of calls when there is no
 * window.
 */
#include <gtest/gtest.h>

#include "player/engine/EVRCustom.h"

namespace dsp {
namespace {

TEST(EVRCustomTest, ProcAmpValuesCrossAsFixedPoint) {
  // -50 hundredths: -0.5, integer part -1 and fraction 32768.
  const std::int32_t half = EVRCustom::ToFixed(-50);
  // The shift rounds down, so the integer part is -1 and the fraction adds back 32768/65536,
  // giving -0.5.
  EXPECT_EQ(half >> 16, -1);
  EXPECT_EQ(half & 0xFFFF, 32768);
  struct Case {
    int value;
    std::int32_t fixed;
  };
  // Whole units convert exactly, while 1 gives 655.36 and is cut to 655. Rounding up on the way
  // back is what restores the 1.
  for (const Case c : {Case{100, 65536}, Case{1, 655}, Case{18000, 180 * 65536}, Case{-18000, -180 * 65536}, Case{0, 0}}) {
    EXPECT_EQ(EVRCustom::ToFixed(c.value), c.fixed) << c.value;
    EXPECT_EQ(EVRCustom::FromFixed(c.fixed), c.value) << c.value;  // rounded up: 655 is 0.9994 hundredths
  }
  // Cut toward zero, not down to -656. Together with the rounding up below, this means a small
  // negative value does not survive the round trip: -1 comes back as 0.
  EXPECT_EQ(EVRCustom::ToFixed(-1), -655);
  EXPECT_EQ(EVRCustom::FromFixed(-655), 0);  // -0.9994 hundredths, rounded up
}

TEST(EVRCustomTest, NominalRangeIndexMapsToTheMediaFoundationValue) {
  // Valid indexes 0 to 3 map to the value one higher; an index outside them, here 7 and -1, gives
  // 0.
  const std::uint32_t expected[] = {1, 2, 3, 4, 0, 0};
  const int indexes[] = {0, 1, 2, 3, 7, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(EVRCustom::NominalRangeValue(indexes[i]), expected[i]) << indexes[i];
}

TEST(EVRCustomTest, EveryOperationFailsWithoutAWindow) {
  EVRCustom renderer;
  qvl::media::FilterGraph graph;
  // Both refused creations run on the one renderer used below, so the calls that follow also show
  // that a failed create leaves no filter behind and that each operation reports false.
  EXPECT_FALSE(renderer.create(&graph, nullptr));
  EXPECT_FALSE(renderer.create(nullptr, nullptr));
  EXPECT_EQ(renderer.getFilter(), nullptr);
  VideoControl control;
  control.procamp = true;
  IBaseVideoRenderer::ProcAmpRanges ranges;
  std::int64_t last = 0;
  int count = 0;
  double seconds = 0;
  qvl::media::VideoSize size;
  EXPECT_FALSE(renderer.setProcAmp(control));
  EXPECT_FALSE(renderer.getProcAmp(control));
  EXPECT_FALSE(renderer.getProcAmpRanges(ranges));
  EXPECT_FALSE(renderer.setNominalRange(0));
  EXPECT_FALSE(renderer.setResizer(6));
  EXPECT_FALSE(renderer.getRenderProp(last));
  EXPECT_FALSE(renderer.snapshot(L"x.jpg", 1, 90, 0, 0, false));
  EXPECT_FALSE(renderer.repaint());
  EXPECT_FALSE(renderer.getNativeVideoSize(size));
  EXPECT_FALSE(renderer.getFramesDrawn(count));
  EXPECT_FALSE(renderer.getAvgTimePerFrame(seconds));
  EXPECT_FALSE(renderer.isRunning(0));
}

}  // namespace
}  // namespace dsp
