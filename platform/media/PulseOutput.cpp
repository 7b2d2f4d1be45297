/*
 * Plays PCM through a PulseAudio context and stream that live on a threaded main loop. Open starts
 * the loop and Connect; the callbacks then go from the ready context to MakeStream, and from the
 * ready stream to a first timing answer, which sets ready_. A failure on the way or later clears
 * ready_ and arms a timer that tears both down and connects again. Two locks are in use: the
 * loop's lock guards the PulseAudio objects, stateLock_ the counters that callers wait on. Where
 * both are held, the loop's lock is taken first.
 */
#include "platform/media/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <sys/time.h>

#include <algorithm>
#include <vector>

namespace qvl::media {

PulseOutput::~PulseOutput() { Close(); }

void PulseOutput::OnContextState(pa_context* context, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (context != out->context_) return;
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) out->MakeStream();
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) out->RetryLater();
}

void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (stream != out->stream_) return;
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) {
    // Open once the device's latency is known: from the first timing answer on.
    if (pa_operation* op = pa_stream_update_timing_info(stream, &PulseOutput::OnFirstTiming, self)) {
      // This gives up only our reference; the operation goes on and its callback still comes.
      pa_operation_unref(op);
    } else {
      out->RetryLater();
    }
  }
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) out->RetryLater();
}

void PulseOutput::OnFirstTiming(pa_stream* stream, int success, void* self) {
  (void)success;
  auto* out = static_cast<PulseOutput*>(self);
  // An answer for a stream that was replaced or has failed since must not mark the output open.
  if (stream != out->stream_ || pa_stream_get_state(stream) != PA_STREAM_READY) return;
  // A volume set before this stream existed is applied here, ahead of ready_, so a retried stream
  // gets it again too.
  out->ApplyVolume();
  // What is heard on a stream taken again does not follow what was heard on the one before.
  if (out->taken_) ++out->breaks_;
  out->taken_ = true;
  {
    std::lock_guard guard(out->stateLock_);
    // ready_ is atomic, yet set under stateLock_: otherwise the change could fall between
    // WaitTaken's look at it and its sleep, and the notification would be lost.
    out->ready_ = true;
    ++out->updates_;
  }
  out->stateChanged_.notify_all();
}

void PulseOutput::OnBreak(pa_stream* stream, void* self) {
  (void)stream;
  ++static_cast<PulseOutput*>(self)->breaks_;
}

void PulseOutput::OnTimingUpdated(pa_stream* stream, int success, void* self) {
  (void)stream;
  (void)success;
  auto* out = static_cast<PulseOutput*>(self);
  {
    std::lock_guard guard(out->stateLock_);
    ++out->updates_;
  }
  out->stateChanged_.notify_all();
}

void PulseOutput::OnRetry(pa_mainloop_api* api, pa_time_event* event, const timeval* when, void* self) {
  (void)api;
  (void)event;
  (void)when;
  auto* out = static_cast<PulseOutput*>(self);
  // A failed context cannot be connected again, so both objects are dropped and Connect starts
  // from nothing.
  out->Release();
  out->Connect();
}

void PulseOutput::Connect() {
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), name_.c_str());
  if (context_ == nullptr) {
    RetryLater();
    return;
  }
  pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
  // A refusal at once and one reported later through OnContextState end in the same timer.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) RetryLater();
}

void PulseOutput::MakeStream() {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, rate_, static_cast<std::uint8_t>(channels_)};
  stream_ = pa_stream_new(context_, "playback", &spec, nullptr);
  if (stream_ == nullptr) {
    RetryLater();
    return;
  }
  // Matches PA_STREAM_START_CORKED below; a stream made by a retry is corked again, whatever
  // SetCorked last asked of the one before.
  corked_ = true;
  pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
  // Each of these breaks what is heard off from what was heard before: the renderer aligns
  // its sound again.
  pa_stream_set_underflow_callback(stream_, &PulseOutput::OnBreak, this);
  pa_stream_set_moved_callback(stream_, &PulseOutput::OnBreak, this);
  pa_stream_set_suspended_callback(stream_, &PulseOutput::OnBreak, this);
  // The two timing flags keep the timing information renewed in the background, so GetTiming can
  // read it without a round trip. PA_STREAM_ADJUST_LATENCY makes the target length below stand for
  // the whole latency, the sink's share included.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                    PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  // Milliseconds become microseconds, then bytes: 250 ms of 48000 Hz stereo is 250000 µs, or 48000
  // bytes at 4 bytes a frame. The fields set to -1 leave the choice to the server.
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(latency_.count()) * 1000, &spec));
  // No prebuffer: once started the stream runs on with the server's clock, also when it runs
  // dry (late samples are skipped), so what is written at a position is heard at its time.
  attr.prebuf = 0;
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) RetryLater();
}

void PulseOutput::Release() {
  if (stream_ != nullptr) {
    // The callbacks come off before the disconnect, which itself moves the stream to the
    // terminated state: OnStreamState would take that for a failure and ask for another retry. The
    // same holds for the context, which goes last because the stream belongs to it.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_set_moved_callback(stream_, nullptr, nullptr);
    pa_stream_set_suspended_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
}

void PulseOutput::RetryLater() {
  {
    std::lock_guard guard(stateLock_);
    ready_ = false;
    // Counted so that WaitTaken returns at the first refusal and does not sit out its time-out.
    ++failures_;
  }
  stateChanged_.notify_all();
  // Torn down and made again from the timer, not from inside the context's or stream's call.
  timeval when{};
  pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(kRetry.count()) * 1000);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  if (retry_ != nullptr) {
    // One timer serves all retries. When stream and context fail together, the second call only
    // moves it, so a single retry comes 500 ms after the last failure.
    api->time_restart(retry_, &when);
  } else {
    retry_ = api->time_new(api, &when, &PulseOutput::OnRetry, this);
  }
}

bool PulseOutput::WaitTaken(std::chrono::milliseconds timeout) {
  std::unique_lock guard(stateLock_);
  // Open has set failures_ to zero, so only a failure of this opening ends the wait. The retries
  // go on after a false return.
  stateChanged_.wait_for(guard, timeout, [&] { return ready_.load() || failures_ > 0; });
  return ready_;
}

bool PulseOutput::Open(std::uint32_t rate, std::uint16_t channels, const std::string& name,
                       std::chrono::milliseconds timeout) {
  Close();
  // Checked after Close: a refused format also leaves the output closed.
  if (rate == 0 || channels == 0 || channels > PA_CHANNELS_MAX) return false;
  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr) return false;
  if (pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    return false;
  }
  {
    std::lock_guard guard(stateLock_);
    failures_ = 0;
  }
  // The loop's thread is already running, so the fields its callbacks read are set under its lock.
  pa_threaded_mainloop_lock(loop_);
  rate_ = rate;
  channels_ = channels;
  name_ = name;
  taken_ = false;
  Connect();
  // Let go before the wait, as the callbacks that end it need this lock.
  pa_threaded_mainloop_unlock(loop_);
  return WaitTaken(timeout);
}

void PulseOutput::Close() {
  // No loop means not open, which lets the destructor and Open call this at any time.
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  if (retry_ != nullptr) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    api->time_free(retry_);
    retry_ = nullptr;
  }
  Release();
  {
    std::lock_guard guard(stateLock_);
    ready_ = false;
  }
  pa_threaded_mainloop_unlock(loop_);
  stateChanged_.notify_all();
  // Stopping joins the loop's thread, which may still need the lock to finish; it must be released
  // by now.
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

bool PulseOutput::Write(const std::uint8_t* data, std::size_t size) {
  if (!ready_) return false;
  pa_threaded_mainloop_lock(loop_);
  // The first look at ready_ only saves taking the lock. It is asked again here because a failure
  // may have come in between; under the loop's lock, a true ready_ means stream_ exists. With no
  // free function given, PulseAudio copies the data, so the caller keeps its buffer.
  const bool written = ready_ && pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE) >= 0;
  pa_threaded_mainloop_unlock(loop_);
  return written;
}

void PulseOutput::SetCorked(bool corked) {
  if (!ready_) return;
  pa_threaded_mainloop_lock(loop_);
  if (ready_) {
    // Noted with the request, not with the server's answer: GetTiming reports a stream as not
    // playing from here on.
    corked_ = corked;
    if (pa_operation* op = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::Start() {
  if (!ready_) return;
  pa_threaded_mainloop_lock(loop_);
  if (ready_) {
    if (pa_operation* op = pa_stream_trigger(stream_, nullptr, nullptr)) pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::Flush() {
  if (!ready_) return;
  pa_threaded_mainloop_lock(loop_);
  if (ready_) {
    if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(loop_);
}

std::optional<SoundOutput::Timing> PulseOutput::GetTiming() {
  if (!ready_) return std::nullopt;
  Timing timing;
  pa_threaded_mainloop_lock(loop_);
  const pa_timing_info* info = ready_ ? pa_stream_get_timing_info(stream_) : nullptr;
  const bool known = info != nullptr;
  if (known) {
    // The server's own latency stops at zero and its smoothed time never goes back: both are
    // taken from the timing answer here, so that a write position the playback has passed
    // (run dry) is negative, and a stream that started late is seen as such at once.
    const pa_sample_spec* spec = pa_stream_get_sample_spec(stream_);
    auto usec = [&](std::int64_t bytes) {
      return static_cast<RefTime>(pa_bytes_to_usec(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0)), spec));
    };
    // What was read from the stream's buffer but still sits in the sink has not been heard yet.
    RefTime played = usec(info->read_index) - static_cast<RefTime>(info->sink_usec);
    timing.playing = info->playing != 0 && !corked_;
    if (timing.playing) {
      timeval now{};
      gettimeofday(&now, nullptr);
      // Carries the answer forward to now. pa_timeval_diff gives the distance without a sign, so
      // the factor drops it when the wall clock was set back behind the answer.
      played += std::max<RefTime>(static_cast<RefTime>(pa_timeval_diff(&now, &info->timestamp)), 0) *
                (pa_timeval_cmp(&now, &info->timestamp) >= 0 ? 1 : 0);
    }
    // Microseconds times ten give RefTime units. With 500000 µs written, 300000 read, 20000 in the
    // sink and 10000 since the answer, 290000 are played and the latency is 2100000; with 520000
    // played it would be -200000.
    timing.latency = (usec(info->write_index) - played) * 10;
    // What the sink is set to hold, not what it happens to hold at this instant.
    const pa_usec_t sink = info->configured_sink_usec > 0 ? info->configured_sink_usec : info->sink_usec;
    timing.device = static_cast<RefTime>(sink + info->transport_usec) * 10;
  }
  pa_threaded_mainloop_unlock(loop_);
  if (!known) return std::nullopt;
  timing.breaks = breaks_.load();
  return timing;
}

bool PulseOutput::Refresh(std::chrono::milliseconds timeout) {
  if (!ready_) return false;
  std::uint64_t before = 0;
  {
    std::lock_guard guard(stateLock_);
    // Read before the request goes out, so that even an immediate answer counts as a change.
    before = updates_;
  }
  pa_threaded_mainloop_lock(loop_);
  pa_operation* op = ready_ ? pa_stream_update_timing_info(stream_, &PulseOutput::OnTimingUpdated, this) : nullptr;
  pa_threaded_mainloop_unlock(loop_);
  if (op == nullptr) return false;
  bool answered = false;
  {
    // Waits without the loop's lock, which the answering callback needs. A lost stream clears
    // ready_ and ends the wait early, as not answered.
    std::unique_lock guard(stateLock_);
    answered = stateChanged_.wait_for(guard, timeout, [&] { return updates_ != before || !ready_; }) &&
               updates_ != before;
  }
  pa_threaded_mainloop_lock(loop_);
  // Not answered in time: the callback must not run into a stream that is closed meanwhile.
  if (!answered) pa_operation_cancel(op);
  pa_operation_unref(op);
  pa_threaded_mainloop_unlock(loop_);
  return answered;
}

void PulseOutput::ApplyVolume() {
  if (!volume_ || stream_ == nullptr || context_ == nullptr) return;
  const auto [left, right] = *volume_;
  pa_cvolume volume;
  pa_cvolume_init(&volume);
  volume.channels = static_cast<std::uint8_t>(channels_);
  for (int i = 0; i < channels_; ++i) {
    // Mono takes the mean, so 0.8 and 0.4 give 0.6. With more channels the first is left, the
    // second right, and those after them take the mean.
    const double factor = channels_ == 1 ? (left + right) / 2 : i == 0 ? left : i == 1 ? right : (left + right) / 2;
    volume.values[i] = pa_sw_volume_from_linear(factor);
  }
  if (pa_operation* op = pa_context_set_sink_input_volume(context_, pa_stream_get_index(stream_), &volume, nullptr,
                                                          nullptr)) {
    pa_operation_unref(op);
  }
}

void PulseOutput::SetVolume(double left, double right) {
  if (loop_ == nullptr) {
    // Without a loop no other thread reads volume_, so no lock is needed; the value waits for the
    // next opening.
    volume_ = std::make_pair(left, right);
    return;
  }
  pa_threaded_mainloop_lock(loop_);
  volume_ = std::make_pair(left, right);
  // A stream not yet taken gets it once it is.
  if (ready_) ApplyVolume();
  pa_threaded_mainloop_unlock(loop_);
}

}  // namespace qvl::media
