#include "platform/media/AudioRenderer.h"

#include <cmath>

#include "platform/media/EventCodes.h"
#include "platform/media/PulseOutput.h"
#include "platform/media/SteadyTimeSource.h"

namespace qvl::media {

namespace {
constexpr auto kOpenTimeout = std::chrono::milliseconds(2000);

double Attenuation(long hundredthsDb) { return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }
}  // namespace

AudioRenderer::AudioRenderer(std::shared_ptr<TimeSource> time, std::unique_ptr<SoundOutput> output)
    : Filter("AudioRenderer"),
      time_(std::make_shared<SlavedTimeSource>(time ? std::move(time) : std::make_shared<SteadyTimeSource>())),
      clock_(std::make_shared<SystemClock>(time_)),
      output_(output ? std::move(output) : std::make_unique<PulseOutput>()) {
  input_ = &AddInputPin("Audio Input pin (rendered)");
}

AudioRenderer::~AudioRenderer() {
  std::lock_guard guard(deviceLock_);
  output_->Close();
}

HResult AudioRenderer::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin != input_) return kInvalidMediaType;
  const bool pcm = type.major == MajorType::Audio && type.sub == subtype::kPcm &&
                   type.format == FormatType::WaveFormatEx && type.audio.bitsPerSample == 16 &&
                   type.audio.channels >= 1 && type.audio.channels <= 8 && type.audio.sampleRate > 0;
  return pcm ? kOk : kInvalidMediaType;
}

HResult AudioRenderer::CompleteConnect(Pin& pin, Pin& peer) {
  (void)peer;
  std::lock_guard guard(deviceLock_);
  pin.ConnectionMediaType(format_);
  return kOk;
}

void AudioRenderer::BreakConnect(Pin& pin) {
  (void)pin;
  std::lock_guard guard(deviceLock_);
  output_->Close();
  format_ = MediaType{};
}

void AudioRenderer::OpenDevice(const MediaType& type) {
  output_->Close();
  ResetDrift();
  if (output_->Open(type.audio.sampleRate, type.audio.channels, "QVLPlayer", kOpenTimeout)) ApplyVolume();
}

bool AudioRenderer::HasDevice() const {
  std::lock_guard guard(deviceLock_);
  return output_->IsOpen();
}

void AudioRenderer::ApplyVolume() {
  const double level = Attenuation(volume_);
  const double left = balance_ > 0 ? Attenuation(-balance_) : 1.0;
  const double right = balance_ < 0 ? Attenuation(balance_) : 1.0;
  output_->SetVolume(level * left, level * right);
}

HResult AudioRenderer::SetVolume(long volume) {
  if (volume < -10000 || volume > 0) return kInvalidArg;
  std::lock_guard guard(deviceLock_);
  volume_ = volume;
  ApplyVolume();
  return kOk;
}

HResult AudioRenderer::GetVolume(long& volume) const {
  std::lock_guard guard(deviceLock_);
  volume = volume_;
  return kOk;
}

HResult AudioRenderer::SetBalance(long balance) {
  if (balance < -10000 || balance > 10000) return kInvalidArg;
  std::lock_guard guard(deviceLock_);
  balance_ = balance;
  ApplyVolume();
  return kOk;
}

HResult AudioRenderer::GetBalance(long& balance) const {
  std::lock_guard guard(deviceLock_);
  balance = balance_;
  return kOk;
}

void AudioRenderer::Wake() {
  {
    std::lock_guard guard(waitLock_);
    ++generation_;
  }
  woken_.notify_all();
}

HResult AudioRenderer::OnPause(FilterState from) {
  if (from == FilterState::Stopped) {
    {
      std::lock_guard guard(waitLock_);
      prerolled_ = endOfStream_ = completed_ = false;
      lastStop_.reset();
    }
    std::lock_guard guard(deviceLock_);
    if (input_->IsConnected() && !output_->IsOpen()) OpenDevice(format_);
  }
  {
    std::lock_guard guard(deviceLock_);
    output_->SetCorked(true);
  }
  Wake();
  return kOk;
}

HResult AudioRenderer::OnRun(RefTime start) {
  (void)start;
  {
    std::lock_guard guard(deviceLock_);
    output_->SetCorked(false);
  }
  bool complete = false;
  {
    std::lock_guard guard(waitLock_);
    complete = endOfStream_ && !completed_;
    completed_ = completed_ || complete;
  }
  Wake();
  if (complete) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

HResult AudioRenderer::OnStop() {
  Wake();
  std::lock_guard guard(deviceLock_);
  ResetDrift();
  output_->SetCorked(true);
  output_->Flush();
  return kOk;
}

HResult AudioRenderer::GetState(std::chrono::milliseconds timeout, FilterState& state) {
  state = State();
  if (state != FilterState::Paused || !input_->IsConnected()) return kOk;
  std::unique_lock guard(waitLock_);
  const bool ready = woken_.wait_for(guard, timeout, [&] { return prerolled_ || endOfStream_ || State() != FilterState::Paused; });
  return ready ? kOk : kStateIntermediate;
}

bool AudioRenderer::WaitUntil(const std::shared_ptr<ReferenceClock>& clock, RefTime base, RefTime stream) {
  std::unique_lock guard(waitLock_);
  const std::uint64_t generation = generation_;
  if (clock->Now() >= base + stream) return !flushing_;
  auto fired = std::make_shared<bool>(false);
  ReferenceClock::Cookie cookie = 0;
  const HResult advised = clock->AdviseTime(base, stream, [this, fired] {
    {
      std::lock_guard inner(waitLock_);
      *fired = true;
    }
    woken_.notify_all();
  }, cookie);
  if (Failed(advised)) return !flushing_;
  woken_.wait(guard, [&] { return *fired || generation_ != generation || flushing_; });
  const bool reached = *fired && !flushing_;
  guard.unlock();
  clock->Unadvise(cookie);
  return reached;
}

HResult AudioRenderer::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  if (const auto& changed = sample->NewMediaType()) {
    std::lock_guard guard(deviceLock_);
    format_ = *changed;
    if (output_->IsOpen()) OpenDevice(format_);
  }
  RefTime start = 0, stop = 0;
  const bool timed = sample->GetTime(start, stop) == kOk;
  for (;;) {
    {
      // Paused: the first sample completes the pause; every sample waits for the run.
      std::unique_lock guard(waitLock_);
      if (!prerolled_) {
        prerolled_ = true;
        woken_.notify_all();
      }
      woken_.wait(guard, [&] { return flushing_ || State() != FilterState::Paused; });
      if (flushing_) return kFalse;
    }
    if (State() == FilterState::Stopped) return kWrongState;
    auto clock = SyncSource();
    if (!timed || !clock) break;
    const bool device = HasDevice();
    if (WaitUntil(clock, StartTime(), start - (device ? kLead : 0))) break;
    std::lock_guard guard(waitLock_);
    if (flushing_) return kFalse;
    if (State() == FilterState::Stopped) return kWrongState;
    // A pause came first: wait for the run again, at its new start time.
  }
  if (timed) {
    std::lock_guard guard(waitLock_);
    lastStop_ = stop;
  }
  std::function<void(RefTime)> onSample;
  {
    std::lock_guard guard(waitLock_);
    onSample = onSample_;
  }
  if (onSample) onSample(timed ? start : 0);
  std::lock_guard guard(deviceLock_);
  if (!output_->IsOpen() || !WritePcm(sample->Data(), sample->ActualLength(), timed ? stop - start : 0)) {
    ++dropped_;
    return kOk;
  }
  ++played_;
  if (timed) {
    // What is heard now was written to play at stop minus the server's latency.
    if (auto latency = output_->Latency()) time_->Steer(StartTime() + stop - *latency);
  }
  return kOk;
}

void AudioRenderer::ResetDrift() {
  drift_.Reset();
  driftTarget_.reset();
  driftWritten_ = driftSum_ = 0;
  driftCount_ = 0;
}

bool AudioRenderer::WritePcm(const std::uint8_t* data, std::size_t size, RefTime length) {
  // Our own clock follows the server already; another clock needs the samples to follow it.
  if (SyncSource() == clock_ || !drift_.Configure(format_.audio.sampleRate, format_.audio.channels)) {
    return output_->Write(data, size);
  }
  if (auto latency = output_->Latency()) {
    if (driftTarget_) {
      drift_.Update(*latency, *driftTarget_);
    } else if (driftWritten_ >= kUnitsPerSecond) {
      // The second second of playback says what the server holds once it has settled.
      driftSum_ += *latency;
      if (++driftCount_ > 0 && driftWritten_ >= 2 * kUnitsPerSecond) driftTarget_ = driftSum_ / driftCount_;
    }
  }
  driftWritten_ += std::max<RefTime>(length, 0);
  if (!drift_.Process(data, size, driftOut_)) return output_->Write(data, size);
  return driftOut_.empty() || output_->Write(driftOut_.data(), driftOut_.size());
}

void AudioRenderer::SetOnSample(std::function<void(RefTime)> onSample) {
  std::lock_guard guard(waitLock_);
  onSample_ = std::move(onSample);
}

double AudioRenderer::DriftCorrection() const {
  std::lock_guard guard(deviceLock_);
  return drift_.Correction();
}

std::optional<RefTime> AudioRenderer::DriftTarget() const {
  std::lock_guard guard(deviceLock_);
  return driftTarget_;
}

HResult AudioRenderer::EndOfStream(InputPin& pin) {
  (void)pin;
  std::optional<RefTime> end;
  {
    std::lock_guard guard(waitLock_);
    prerolled_ = true;
    end = lastStop_;
  }
  woken_.notify_all();
  // The stream is complete when its last sample has played out, not when it was handed over.
  auto clock = SyncSource();
  if (end && clock && State() == FilterState::Running && !WaitUntil(clock, StartTime(), *end)) {
    // Flushed or stopped meanwhile: no completion; paused: the run completes it.
    std::lock_guard guard(waitLock_);
    if (!flushing_ && State() == FilterState::Paused) endOfStream_ = true;
    return kOk;
  }
  bool complete = false;
  {
    std::lock_guard guard(waitLock_);
    endOfStream_ = true;
    complete = State() == FilterState::Running && !completed_;
    completed_ = completed_ || complete;
  }
  woken_.notify_all();
  if (complete) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

HResult AudioRenderer::BeginFlush(InputPin& pin) {
  (void)pin;
  {
    std::lock_guard guard(waitLock_);
    flushing_ = true;
    ++generation_;
  }
  woken_.notify_all();
  std::lock_guard guard(deviceLock_);
  output_->Flush();
  ResetDrift();
  return kOk;
}

HResult AudioRenderer::EndFlush(InputPin& pin) {
  (void)pin;
  std::lock_guard guard(waitLock_);
  flushing_ = false;
  endOfStream_ = completed_ = false;
  lastStop_.reset();
  // After a flush in pause, the next sample completes the pause again.
  if (State() == FilterState::Paused) prerolled_ = false;
  return kOk;
}

}  // namespace qvl::media
