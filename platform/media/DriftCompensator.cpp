#include "platform/media/DriftCompensator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace qvl::media {

namespace {
// A proportional-integral controller on the lateness: the proportional part takes a change
// out within seconds and holds a steady drift to a few milliseconds, the integral part takes
// that last error away.
constexpr double kProportional = 0.5;  // per second
constexpr double kIntegral = 0.05;     // per second squared
constexpr double kSmoothing = 0.2;     // of each new measurement
}  // namespace

DriftCompensator::~DriftCompensator() { swr_free(&swr_); }

bool DriftCompensator::Configure(std::uint32_t rate, std::uint16_t channels) {
  if (swr_ != nullptr && rate == rate_ && channels == channels_) return true;
  swr_free(&swr_);
  rate_ = channels_ = 0;
  if (rate == 0 || channels == 0) return false;
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, channels);
  const bool made = swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_S16, static_cast<int>(rate), &layout,
                                        AV_SAMPLE_FMT_S16, static_cast<int>(rate), 0, nullptr) >= 0 &&
                    swr_init(swr_) >= 0;
  av_channel_layout_uninit(&layout);
  if (!made) {
    swr_free(&swr_);
    return false;
  }
  rate_ = rate;
  channels_ = channels;
  Reset();
  return true;
}

void DriftCompensator::Reset() {
  measured_ = false;
  error_ = integral_ = correction_ = carry_ = 0;
  processed_ = 0;
  if (swr_ != nullptr) swr_set_compensation(swr_, 0, 0);
}

void DriftCompensator::Update(RefTime late, bool mayHurry) {
  const double error = static_cast<double>(late) / static_cast<double>(kUnitsPerSecond);
  if (!measured_) {
    error_ = error;
    measured_ = true;
    processed_ = 0;
    return;
  }
  error_ += kSmoothing * (error - error_);
  // The time between two measurements, counted in the samples that passed.
  const double elapsed = rate_ > 0 ? static_cast<double>(processed_) / rate_ : 0.0;
  processed_ = 0;
  const double high = kMaxCorrection;
  const double low = mayHurry ? -kMaxCorrection : 0.0;
  // Anti-windup: the integral only grows while the output is not at its limit.
  const double proposed = -(kProportional * error_ + kIntegral * (integral_ + error_ * elapsed));
  if (proposed > low && proposed < high) integral_ += error_ * elapsed;
  correction_ = std::clamp(-(kProportional * error_ + kIntegral * integral_), low, high);
}

bool DriftCompensator::Process(const std::uint8_t* data, std::size_t bytes, std::vector<std::uint8_t>& out) {
  out.clear();
  if (swr_ == nullptr || channels_ == 0) return false;
  const std::size_t frameBytes = static_cast<std::size_t>(channels_) * 2;
  const int samples = static_cast<int>(bytes / frameBytes);
  if (samples <= 0) return true;
  processed_ += samples;
  carry_ += correction_ * samples;
  const int delta = static_cast<int>(carry_);
  carry_ -= delta;
  if (delta != 0 || correction_ != 0) swr_set_compensation(swr_, delta, samples);
  const int room = swr_get_out_samples(swr_, samples) + std::abs(delta) + 16;
  out.resize(static_cast<std::size_t>(room) * frameBytes);
  std::uint8_t* outPlanes[1] = {out.data()};
  const std::uint8_t* inPlanes[1] = {data};
  const int converted = swr_convert(swr_, outPlanes, room, inPlanes, samples);
  if (converted < 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(converted) * frameBytes);
  return true;
}

}  // namespace qvl::media
