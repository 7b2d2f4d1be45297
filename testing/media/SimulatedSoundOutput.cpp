/*
 * Plays 16-bit sound against an injected clock without a thread of its own: calls such as Write,
 * GetTiming and Onsets first run the playback up to now in Advance, under lock_. Write counts
 * frames into written_ and queues the frame numbers of onsets in pending_; Advance moves played_
 * forward at the sample rate and turns the onsets it passes into times in heard_. A new stream
 * starts corked, so nothing is heard until SetCorked(false).
 */
#include "testing/media/SimulatedSoundOutput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qvl::testing {

using media::kUnitsPerSecond;
using media::RefTime;

SimulatedSoundOutput::SimulatedSoundOutput(std::shared_ptr<media::TimeSource> time, RefTime device, RefTime prebuffer)
    : time_(std::move(time)), device_(device), prebuffer_(prebuffer) {}

// Returns at once whatever the timeout; a request the server does not take yet stays in asked_,
// for Answer to open later.
bool SimulatedSoundOutput::Open(std::uint32_t rate, std::uint16_t channels, const std::string&, std::chrono::milliseconds) {
  std::lock_guard guard(lock_);
  rate_ = rate;
  channels_ = channels;
  asked_ = rate > 0 && channels > 0;
  open_ = false;
  Answer();
  return open_;
}

void SimulatedSoundOutput::AnswerFrom(RefTime when) {
  std::lock_guard guard(lock_);
  answersAt_ = when;
}

void SimulatedSoundOutput::Answer() {
  if (!asked_ || open_ || time_->Now() < answersAt_) return;
  open_ = true;
  Reset();
}

// heard_ and breaks_ are kept across streams. last_ starts at now, so time before the opening is
// not played.
void SimulatedSoundOutput::Reset() {
  corked_ = true;
  playing_ = false;
  dry_ = false;
  written_ = 0;
  played_ = 0;
  quiet_ = kQuietFrames;
  pending_.clear();
  last_ = time_->Now();
}

void SimulatedSoundOutput::Close() {
  std::lock_guard guard(lock_);
  open_ = asked_ = false;
}

bool SimulatedSoundOutput::IsOpen() const {
  std::lock_guard guard(lock_);
  return open_ || (asked_ && time_->Now() >= answersAt_);
}

void SimulatedSoundOutput::Advance() {
  Answer();
  const RefTime now = time_->Now();
  if (open_ && playing_ && !corked_ && rate_ > 0) {
    const double can = static_cast<double>(now - last_) * rate_ / kUnitsPerSecond;
    // With a prebuffer playback halts at the last written frame; without one it runs past it.
    const double upTo = prebuffer_ > 0 ? std::min(static_cast<double>(written_), played_ + can) : played_ + can;
    auto it = pending_.begin();
    for (; it != pending_.end() && static_cast<double>(*it) < upTo; ++it) {
      // At 48000 Hz with last_ and played_ at 0, frame 4800 is taken at 100 ms, and heard at 150
      // ms with a device latency of 50 ms.
      const double taken = static_cast<double>(last_) + (static_cast<double>(*it) - played_) * kUnitsPerSecond / rate_;
      heard_.push_back(static_cast<RefTime>(taken) + device_);
    }
    pending_.erase(pending_.begin(), it);
    played_ = upTo;
    if (played_ >= static_cast<double>(written_)) {
      // dry_ makes one dry spell count as one break, until Write adds frames again.
      if (!dry_) ++breaks_;
      dry_ = true;
      // With a prebuffer the server stops the stream until it is started or prebuffered again.
      if (prebuffer_ > 0) playing_ = false;
    }
  }
  // Moved on even when nothing plays, or corked time would be played later at a stroke.
  last_ = now;
}

bool SimulatedSoundOutput::Write(const std::uint8_t* data, std::size_t size) {
  std::lock_guard guard(lock_);
  Answer();
  if (!open_) return false;
  Advance();
  const std::size_t frameBytes = static_cast<std::size_t>(channels_) * 2;
  std::size_t frames = size / frameBytes;
  // With written_ 1000 and played_ 1480, a write of 960 frames loses its first 480.
  if (static_cast<double>(written_) < played_) {
    // Behind the playback: what it has passed is skipped.
    const auto behind = static_cast<std::size_t>(played_ - static_cast<double>(written_));
    const std::size_t skipped = std::min(behind, frames);
    written_ += static_cast<std::int64_t>(skipped);
    data += skipped * frameBytes;
    frames -= skipped;
  }
  if (frames > 0) dry_ = false;
  for (std::size_t i = 0; i < frames; ++i) {
    std::int16_t value = 0;
    // Looks at the first channel alone.
    std::memcpy(&value, data + i * frameBytes, 2);
    if (std::abs(static_cast<int>(value)) >= kThreshold) {
      if (quiet_ >= kQuietFrames) pending_.push_back(written_ + static_cast<std::int64_t>(i));
      quiet_ = 0;
    } else if (quiet_ < kQuietFrames) {
      ++quiet_;
    }
  }
  written_ += static_cast<std::int64_t>(frames);
  const RefTime held = static_cast<RefTime>((static_cast<double>(written_) - played_) * kUnitsPerSecond / rate_);
  if (!playing_ && !corked_ && held > 0 && held >= prebuffer_) playing_ = true;
  return true;
}

void SimulatedSoundOutput::SetCorked(bool corked) {
  std::lock_guard guard(lock_);
  // Runs under the old state first, as the time up to now belongs to it.
  Advance();
  corked_ = corked;
}

void SimulatedSoundOutput::Flush() {
  std::lock_guard guard(lock_);
  Advance();
  // Both land on the same whole frame, so nothing is held; onsets not yet taken are dropped
  // unheard.
  written_ = static_cast<std::int64_t>(played_);
  played_ = static_cast<double>(written_);
  pending_.clear();
  // With a prebuffer the stream waits to be filled again; without, it runs on.
  if (prebuffer_ > 0) playing_ = false;
}

void SimulatedSoundOutput::Start() {
  std::lock_guard guard(lock_);
  Advance();
  if (open_ && static_cast<double>(written_) > played_) playing_ = true;
}

std::optional<media::SoundOutput::Timing> SimulatedSoundOutput::GetTiming() {
  std::lock_guard guard(lock_);
  Answer();
  if (!open_) return std::nullopt;
  Advance();
  Timing timing;
  // Goes below device_ when playback has run past written_.
  timing.latency = static_cast<RefTime>((static_cast<double>(written_) - played_) * kUnitsPerSecond / rate_) + device_;
  timing.device = device_;
  timing.playing = playing_ && !corked_;
  timing.breaks = breaks_;
  return timing;
}

bool SimulatedSoundOutput::Refresh(std::chrono::milliseconds) {
  std::lock_guard guard(lock_);
  Answer();
  return open_;
}

void SimulatedSoundOutput::SetVolume(double, double) {}

void SimulatedSoundOutput::SetDeviceLatency(RefTime device, bool signalled) {
  std::lock_guard guard(lock_);
  Advance();
  device_ = device;
  if (signalled) ++breaks_;
}

std::vector<RefTime> SimulatedSoundOutput::Onsets() {
  std::lock_guard guard(lock_);
  // Times can lie ahead of the clock, since an onset is noted when taken, not when heard.
  Advance();
  return heard_;
}

std::uint64_t SimulatedSoundOutput::Breaks() {
  std::lock_guard guard(lock_);
  Advance();
  return breaks_;
}

std::int64_t SimulatedSoundOutput::Written() {
  std::lock_guard guard(lock_);
  return written_;
}

}  // namespace qvl::testing
