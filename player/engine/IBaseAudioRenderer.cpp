/*
 * Sets and reads volume and balance on the sound filter, converting volume both ways but balance
 * only on the way in; without a filter, or on any result but kOk, the answer is false and output
 * arguments stay untouched.
 */
#include "player/engine/IBaseAudioRenderer.h"

#include <algorithm>
#include <cmath>

namespace dsp {

using qvl::media::kOk;

long IBaseAudioRenderer::ToAttenuation(int percent) {
  // The logarithm of zero has no finite value, so zero and below take the floor directly.
  if (percent <= 0) return -10000;
  percent = std::min(percent, 100);
  // For 50, 2000 * log10(0.5) = -602.06 is cut to -602, which ToPercent turns into about 50.003,
  // hence 50.
  return static_cast<long>(20.0 * 100.0 * std::log10(percent / 100.0));
}

int IBaseAudioRenderer::ToPercent(long attenuation) {
  // A hair above the exact power so that the truncation gives back the percent that was set.
  const double percent = std::pow(10.0, attenuation / 100.0 / 20.0) * 100.0;
  return static_cast<int>(percent + 1e-9);
}

bool IBaseAudioRenderer::getBalance(int& balance) const {
  if (!filter) return false;
  long value = 0;
  if (filter->GetBalance(value) != kOk) return false;
  balance = static_cast<int>(value);
  return true;
}

bool IBaseAudioRenderer::getVolume(int& percent) const {
  if (!filter) return false;
  long value = 0;
  if (filter->GetVolume(value) != kOk) return false;
  percent = ToPercent(value);
  return true;
}

bool IBaseAudioRenderer::setBalance(int percent) {
  if (!filter) return false;
  // 50 is sent as 5000; getBalance does not divide it back.
  return filter->SetBalance(static_cast<long>(std::clamp(percent, -100, 100)) * 100) == kOk;
}

bool IBaseAudioRenderer::setVolume(int percent) {
  if (!filter) return false;
  return filter->SetVolume(ToAttenuation(percent)) == kOk;
}

bool IBaseAudioRenderer::isRunning(int timeoutMs) const {
  if (!filter) return false;
  qvl::media::FilterState state{};
  return filter->GetState(std::chrono::milliseconds(timeoutMs), state) == kOk &&
         state == qvl::media::FilterState::Running;
}

}  // namespace dsp
