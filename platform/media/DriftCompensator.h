#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/Result.h"

struct SwrContext;

namespace qvl::media {

// Keeps the sound at its time when the audio renderer is not the graph's clock: the PCM is
// resampled by up to a few percent (swresample's compensation) so that what is heard follows
// the clock, whether the sound card runs at its own rate or the output's latency changed.
class DriftCompensator {
 public:
  DriftCompensator() = default;
  ~DriftCompensator();
  DriftCompensator(const DriftCompensator&) = delete;
  DriftCompensator& operator=(const DriftCompensator&) = delete;

  // Interleaved signed 16-bit PCM; false when swresample cannot be set up.
  bool Configure(std::uint32_t rate, std::uint16_t channels);
  // Forgets the measurements (a flush, a stop, a new format).
  void Reset();
  // One measurement: how much later than its time the sound is heard (negative: sooner).
  // mayHurry false: the output holds too little to play faster, only slower.
  void Update(RefTime late, bool mayHurry = true);
  // Converts one block at the current correction into out (replaced).
  bool Process(const std::uint8_t* data, std::size_t bytes, std::vector<std::uint8_t>& out);

  // The current speed-up of the output against the input: -0.01 plays 1 % fewer samples.
  double Correction() const { return correction_; }

  static constexpr double kMaxCorrection = 0.02;

 private:
  SwrContext* swr_ = nullptr;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  bool measured_ = false;
  double error_ = 0;       // smoothed, seconds
  double integral_ = 0;    // seconds x seconds
  double correction_ = 0;  // fraction
  double carry_ = 0;       // fractional samples not yet applied
  std::int64_t lastUpdate_ = 0;
  std::int64_t processed_ = 0;  // input samples since the last update
};

}  // namespace qvl::media
