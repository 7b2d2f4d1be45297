#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/media/DriftCompensator.h"

namespace qvl::media {
namespace drift_compensator_test {

// A sound card whose clock runs apart from the graph's: the renderer writes each block when the
// graph clock reaches its time less the lead, the card plays at its own rate. What the card
// holds is what the renderer measures before each write.
struct DriftRun {
  double maxErrorMs = 0;    // after the controller has settled
  double finalErrorMs = 0;
};

DriftRun Simulate(double graphFaster, bool compensate, double minutes) {
  constexpr int kRate = 48000;
  constexpr int kChannels = 2;
  constexpr int kBlock = 1024;
  constexpr RefTime kTarget = 200 * kUnitsPerMs;
  DriftCompensator drift;
  EXPECT_TRUE(drift.Configure(kRate, kChannels));
  std::vector<std::int16_t> block(kBlock * kChannels);
  std::vector<std::uint8_t> out;
  std::int64_t written = 0;  // samples handed to the card
  std::int64_t phase = 0;
  DriftRun run;
  const double blockSeconds = static_cast<double>(kBlock) / kRate;
  const auto blocks = static_cast<std::int64_t>(minutes * 60 / blockSeconds);
  // The card starts playing when the first block, written the lead ahead, is due.
  const double leadSeconds = static_cast<double>(kTarget) / kUnitsPerSecond;
  for (std::int64_t k = 0; k < blocks; ++k) {
    const double graphNow = k * blockSeconds - leadSeconds;  // when block k is written
    const double cardNow = (graphNow + leadSeconds) / graphFaster - leadSeconds;
    const std::int64_t played = cardNow > 0 ? static_cast<std::int64_t>(cardNow * kRate) : 0;
    const std::int64_t held = std::max<std::int64_t>(written - played, 0);
    const RefTime buffered = held * kUnitsPerSecond / kRate + std::max<RefTime>(
                                 static_cast<RefTime>(-cardNow * kUnitsPerSecond), 0);
    const double errorMs = static_cast<double>(buffered - kTarget) / kUnitsPerMs;
    if (k * blockSeconds > 30) run.maxErrorMs = std::max(run.maxErrorMs, std::abs(errorMs));
    run.finalErrorMs = errorMs;
    for (int i = 0; i < kBlock; ++i, ++phase) {
      const auto value = static_cast<std::int16_t>(8000 * std::sin(phase * 2 * M_PI * 440 / kRate));
      block[i * kChannels] = block[i * kChannels + 1] = value;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
    if (compensate) {
      drift.Update(buffered - kTarget);
      EXPECT_TRUE(drift.Process(bytes, block.size() * 2, out));
      written += static_cast<std::int64_t>(out.size() / (kChannels * 2));
    } else {
      written += kBlock;
    }
  }
  return run;
}

TEST(DriftCompensatorTest, TenMinutesOfDriftStayNearTheTarget) {
  for (double faster : {1.005, 1.0 / 1.005, 1.0}) {
    const DriftRun run = Simulate(faster, true, 10);
    EXPECT_LT(run.maxErrorMs, 50.0) << faster;
    EXPECT_LT(std::abs(run.finalErrorMs), 10.0) << faster;
  }
}

TEST(DriftCompensatorTest, WithoutItTheBufferRunsAway) {
  // The yardstick: half a percent over ten minutes is three seconds.
  EXPECT_GT(Simulate(1.005, false, 10).finalErrorMs, 2500.0);
  EXPECT_LT(Simulate(1.0 / 1.005, false, 10).finalErrorMs, -150.0);
}

TEST(DriftCompensatorTest, CorrectionIsBoundedAndResets) {
  DriftCompensator drift;
  ASSERT_TRUE(drift.Configure(44100, 1));
  drift.Update(0);
  drift.Update(10 * kUnitsPerSecond);  // ten seconds late: as fast as allowed
  EXPECT_DOUBLE_EQ(drift.Correction(), -DriftCompensator::kMaxCorrection);
  std::vector<std::int16_t> pcm(4410, 1000);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(drift.Process(reinterpret_cast<const std::uint8_t*>(pcm.data()), pcm.size() * 2, out));
  EXPECT_LT(out.size() / 2, pcm.size());
  drift.Reset();
  EXPECT_EQ(drift.Correction(), 0.0);
  EXPECT_FALSE(DriftCompensator().Process(out.data(), out.size(), out));
  // An output that holds too little to hurry is only ever slowed.
  drift.Update(0, false);
  drift.Update(10 * kUnitsPerSecond, false);
  EXPECT_EQ(drift.Correction(), 0.0);
  drift.Reset();
  drift.Update(0, false);
  drift.Update(-10 * kUnitsPerSecond, false);
  EXPECT_DOUBLE_EQ(drift.Correction(), DriftCompensator::kMaxCorrection);
}

}  // namespace
}  // namespace qvl::media
