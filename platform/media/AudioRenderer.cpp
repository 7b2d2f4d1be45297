#include "platform/media/AudioRenderer.h"

#include <cmath>
#include <thread>

#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/PulseOutput.h"
#include "platform/media/SteadyTimeSource.h"

namespace qvl::media {

namespace {
constexpr auto kOpenTimeout = std::chrono::milliseconds(2000);
// Silence that gets a stopped output playing, so that its timing can be read before the sound:
// what the device takes at once and this much more, so that it is seen playing.
constexpr RefTime kPrimer = 60 * kUnitsPerMs;
// How long the sound waits for a stopped output to start (a server waking an idle or suspended
// device), how often it asks meanwhile, and how long for each timing answer.
constexpr auto kStartWait = std::chrono::milliseconds(3000);
constexpr auto kStartPoll = std::chrono::milliseconds(5);
constexpr auto kTimingWait = std::chrono::milliseconds(50);
// Stream times that jump by more than this start the sound anew (a gap or an overlap).
constexpr RefTime kGap = 40 * kUnitsPerMs;
// How long on the clock blocks may come too late to be heard on time before the stream is
// taken to be late by nature and played late rather than not at all.
constexpr RefTime kMaxLateTime = 1000 * kUnitsPerMs;
// Below this much held beyond the device, hurrying would run the output dry.
constexpr RefTime kMinAhead = 40 * kUnitsPerMs;

double Attenuation(long hundredthsDb) { return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }

std::intptr_t MsSince(std::chrono::steady_clock::time_point since) {
  return static_cast<std::intptr_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}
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
  wanted_ = adopted_ = false;
  missingSince_.reset();
  format_ = MediaType{};
}

void AudioRenderer::OpenDevice(const MediaType& type) {
  output_->Close();
  adopted_ = false;
  Unalign();
  acceptLate_ = false;
  wanted_ = true;
  const auto asked = std::chrono::steady_clock::now();
  if (output_->Open(type.audio.sampleRate, type.audio.channels, "QVLPlayer", kOpenTimeout) || missingSince_) return;
  // The graph plays on without sound meanwhile; the output goes on asking.
  missingSince_ = asked;
  NotifyEvent(event::kSoundDeviceError, event::kSoundDeviceErrorOpen, MsSince(asked));
}

bool AudioRenderer::TakeOutput() {
  const bool open = wanted_ && output_->IsOpen();
  if (adopted_ && !open) {
    // The server dropped the stream (it went away): the output asks for a new one.
    adopted_ = false;
    Unalign();
    acceptLate_ = false;
    missingSince_ = std::chrono::steady_clock::now();
    NotifyEvent(event::kSoundDeviceError, event::kSoundDeviceErrorWrite, 0);
    return false;
  }
  if (adopted_ || !open) return false;
  adopted_ = true;
  ApplyVolume();
  if (auto timing = output_->GetTiming()) device_ = timing->device;
  Unalign();
  acceptLate_ = false;
  if (missingSince_) {
    NotifyEvent(event::kSoundDeviceOpened, MsSince(*missingSince_), 0);
    missingSince_.reset();
  }
  return true;
}

void AudioRenderer::GetGoing() {
  // The device gets going while the graph pauses, before its clock runs: one slow to start
  // (a sink waking, or one rendering far ahead) would otherwise leave the stream's first
  // sound out as late. It plays silence until the sound starts; a little of it, so that
  // what it holds then is within the lead.
  output_->SetCorked(false);
  output_->Refresh(kTimingWait);
  const auto timing = output_->GetTiming();
  if (!timing || !timing->playing) {
    Prime(kPrimer);
    starting_ = true;
  }
}

RefTime AudioRenderer::DeviceLead() const { return std::max(kMinLead, device_.load() + kLeadMargin); }

std::shared_ptr<PresentationTimeLine> AudioRenderer::AloneLine() const {
  const FilterGraph* graph = Graph();
  if (graph == nullptr || !graph->TimeLine() || !graph->TimeLine()->SoundAlone()) return nullptr;
  return graph->TimeLine();
}

RefTime AudioRenderer::Moved() const {
  const auto line = AloneLine();
  return line ? line->SoundMoved() : 0;
}

RefTime AudioRenderer::Lead() const { return AloneLine() ? std::max(DeviceLead(), kAloneLead) : DeviceLead(); }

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
    if (input_->IsConnected() && !wanted_) OpenDevice(format_);
    TakeOutput();
    if (adopted_) GetGoing();
  } else {
    std::lock_guard guard(deviceLock_);
    output_->SetCorked(true);
    // What was written ahead would be heard late after the pause (the device starts over):
    // the sound starts again from the next block, at its time.
    output_->Flush();
    Unalign();
  }
  Wake();
  return kOk;
}

RefTime AudioRenderer::StartLatency() {
  {
    // An output that opened during the pause gets going now.
    std::lock_guard guard(deviceLock_);
    if (TakeOutput()) GetGoing();
  }
  // Asked once every filter is paused, so that the stream's first samples come meanwhile.
  if (starting_.exchange(false)) {
    AwaitPlaying(kPrimer, [this] {
      std::this_thread::sleep_for(kStartPoll);
      return State() != FilterState::Paused;
    });
  }
  std::lock_guard guard(deviceLock_);
  // The first sound is heard as soon as the device can play it; the further lead of a sound
  // alone builds up from what has come ahead of its time.
  return adopted_ ? DeviceLead() : 0;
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
  starting_ = false;
  Wake();
  std::lock_guard guard(deviceLock_);
  output_->SetCorked(true);
  output_->Flush();
  Unalign();
  acceptLate_ = false;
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
  // A stop or a pause that came before this wait woke nobody: it is seen here.
  if (State() != FilterState::Running) return false;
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
    if (wanted_) OpenDevice(format_);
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
    bool device = false;
    {
      // An output that opened while the graph ran joins its clock here: what is due before it
      // can be heard is left out, the rest is heard at its time, in step with the picture.
      std::lock_guard guard(deviceLock_);
      if (TakeOutput()) output_->SetCorked(false);
      device = adopted_;
    }
    auto clock = SyncSource();
    if (!timed) break;
    if ((!clock || WaitUntil(clock, StartTime(), start + Moved() - (device ? Lead() : 0))) && StartOutput(start)) break;
    std::lock_guard guard(waitLock_);
    if (flushing_) return kFalse;
    if (State() == FilterState::Stopped) return kWrongState;
    // A pause came first (before its time, or while the output got going): wait for the run
    // again, at its new start time.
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
  const bool written = adopted_ &&
                       (timed ? Play(sample->Data(), sample->ActualLength(), stop, StartTime() + start + Moved())
                              : WritePcm(sample->Data(), sample->ActualLength()));
  if (!written) {
    ++dropped_;
    return kOk;
  }
  ++played_;
  if (timed && SyncSource() == clock_) {
    // Our own clock follows the sound: what is heard now was written to play at stop minus
    // the output's latency.
    if (auto timing = output_->GetTiming()) time_->Steer(StartTime() + stop + Moved() - timing->latency);
  }
  return kOk;
}

void AudioRenderer::Unalign() {
  drift_.Reset();
  aligned_ = false;
  offTime_ = 0;
  writtenTo_.reset();
  lateSince_.reset();
  syncError_.reset();
}

std::size_t AudioRenderer::TimeToBytes(RefTime time) const {
  const std::size_t frame = static_cast<std::size_t>(format_.audio.channels) * 2;
  if (time <= 0) return 0;
  return static_cast<std::size_t>(time * format_.audio.sampleRate / kUnitsPerSecond) * frame;
}

bool AudioRenderer::WriteSilence(RefTime length) {
  const std::size_t bytes = TimeToBytes(length);
  if (bytes == 0) return true;
  const std::vector<std::uint8_t> zeros(bytes, 0);
  return output_->Write(zeros.data(), zeros.size());
}

bool AudioRenderer::StartOutput(RefTime start) {
  RefTime primer = 0;
  {
    std::lock_guard guard(deviceLock_);
    if (!adopted_) return true;
    auto timing = output_->GetTiming();
    if (!timing) return true;
    // Once sound plays, only a break of the output or a jump of the stream times starts it anew.
    if (aligned_ && timing->breaks != breaks_) ++outputBreaks_;
    if (aligned_ && (timing->breaks != breaks_ || (writtenTo_ && std::abs(start - *writtenTo_) > kGap))) Unalign();
    if (aligned_ || timing->playing) return true;
    // A stopped output says when it would play, not when it will: it gets a little silence to
    // start on, and the sound waits until it plays.
    primer = timing->device + kPrimer;
    Prime(primer);
  }
  return AwaitPlaying(primer, [this] {
    std::unique_lock guard(waitLock_);
    const std::uint64_t generation = generation_;
    woken_.wait_for(guard, kStartPoll, [&] { return flushing_ || generation_ != generation; });
    return flushing_ || State() != FilterState::Running;
  });
}

void AudioRenderer::Prime(RefTime primer) {
  WriteSilence(primer);
  output_->Start();
}

bool AudioRenderer::AwaitPlaying(RefTime primer, const std::function<bool()>& rest) {
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  for (;;) {
    {
      std::lock_guard guard(deviceLock_);
      if (!adopted_) return true;
      const auto before = output_->GetTiming();
      output_->Refresh(kTimingWait);
      const auto timing = output_->GetTiming();
      if (!timing || timing->playing) return true;
      // It played the silence out before it was seen playing: again.
      if (before && timing->breaks != before->breaks) Prime(primer);
    }
    if (std::chrono::steady_clock::now() > deadline) return true;
    if (rest()) return false;
  }
}

bool AudioRenderer::Play(const std::uint8_t* data, std::size_t size, RefTime stop, RefTime due) {
  auto clock = SyncSource();
  auto timing = output_->GetTiming();
  if (!clock || !timing) return WritePcm(data, size);
  device_ = timing->device;
  // A sound alone whose output the playback has caught up with (the machine stalled, and the
  // server's word of it is still on its way): what is written now would fall behind what is
  // played and be skipped. It starts again where the playback is, and plays on late.
  if (aligned_ && timing->latency < timing->device && AloneLine()) Unalign();
  if (!aligned_) {
    const bool written = Align(data, size, due);
    if (written) writtenTo_ = stop;
    return written;
  }
  // What is written now is heard after the output's latency: that is how late this block is.
  const RefTime now = clock->Now();
  const RefTime error = now + timing->latency - due;
  syncError_ = error;
  if (SyncSource() != clock_) {
    // Far off its time though the blocks come in time to be heard at it: played late while the
    // stream came late (the machine fell behind), or a latency that changed by much. Steered by
    // a few percent it would stay off for many seconds; what is written goes instead, and the
    // sound starts again at its time.
    const bool off = std::abs(error) > kMaxSyncError && due - now >= timing->device + kMinAhead;
    offTime_ = off ? offTime_ + 1 : 0;
    if (offTime_ >= kOffTimeBlocks) {
      if (const auto line = AloneLine()) {
        // A sound alone keeps what it has written: it is heard as it comes, and the line of
        // what follows moves to where it is heard.
        line->MoveSound(error);
        offTime_ = 0;
        drift_.Reset();
        writtenTo_ = stop;
        return WritePcm(data, size);
      }
      output_->Flush();
      Unalign();
      acceptLate_ = false;
      const bool written = Align(data, size, due);
      if (written) writtenTo_ = stop;
      return written;
    }
    drift_.Update(error, timing->latency - timing->device > kMinAhead);
  }
  writtenTo_ = stop;
  return WritePcm(data, size);
}

bool AudioRenderer::Align(const std::uint8_t* data, std::size_t size, RefTime due) {
  auto clock = SyncSource();
  output_->Refresh(kTimingWait);
  const auto timing = output_->GetTiming();
  if (!timing) return WritePcm(data, size);
  device_ = timing->device;
  const RefTime now = clock->Now();
  // Nothing can be heard sooner than the device's latency from now: a write position behind
  // that (run dry) is caught up with silence the device skips.
  const RefTime catchUp = std::max<RefTime>(timing->device - timing->latency, 0);
  RefTime early = due - (now + timing->latency + catchUp);
  std::size_t skip = 0;
  if (early < 0) {
    if (const auto line = AloneLine()) {
      // Nothing keeps step with a sound alone: what came late is heard late, not left out, and
      // what follows plays as much later.
      line->MoveSound(-early);
      early = 0;
    }
  }
  if (early < 0) {
    ++late_;
    if (!lateSince_) lateSince_ = now;
    // A stream that keeps coming too late for the device is played late rather than not at all.
    if (now - *lateSince_ > kMaxLateTime) acceptLate_ = true;
    if (acceptLate_) ++playedLate_;
    if (!acceptLate_) {
      // Late: its first part is left out, before any of it sounds.
      skip = std::min(TimeToBytes(-early), size);
      if (skip >= size) {
        WriteSilence(catchUp);
        return false;
      }
    }
  }
  WriteSilence(catchUp + std::max<RefTime>(early, 0));
  aligned_ = true;
  breaks_ = timing->breaks;
  lateSince_.reset();
  drift_.Reset();
  syncError_ = skip > 0 || early >= 0 ? 0 : -early;
  return WritePcm(data + skip, size - skip);
}

bool AudioRenderer::WritePcm(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return true;
  // Our own clock follows the server already; another clock needs the samples to follow it.
  if (SyncSource() == clock_ || !drift_.Configure(format_.audio.sampleRate, format_.audio.channels)) {
    return output_->Write(data, size);
  }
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

std::optional<RefTime> AudioRenderer::SyncError() const {
  std::lock_guard guard(deviceLock_);
  return syncError_;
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
  if (end && clock && State() == FilterState::Running && !WaitUntil(clock, StartTime(), *end + Moved())) {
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
  Unalign();
  acceptLate_ = false;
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
