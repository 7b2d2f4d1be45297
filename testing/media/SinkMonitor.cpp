/*
 * Records a PulseAudio source and turns each loud sample that follows enough quiet into a time on
 * the steady clock. The constructor connects the context and then the stream, and waits after each
 * step with the mainloop lock released. From then on the mainloop thread calls Read, which dates
 * every chunk from the latest timing answer and scans it. Other threads take the onsets under
 * lock_, while the overflow count and the heard-up-to time are atomics. Calls on the context or
 * stream from outside the mainloop thread need the mainloop lock.
 */
#include "testing/media/SinkMonitor.h"

#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "testing/main/WaitFor.h"
#include "testing/media/SteadyNow.h"

namespace qvl::testing {

namespace {

// Polls the mainloop-guarded state until it is ready or failed; whether it became ready in time.
template <typename State>
bool WaitForState(pa_threaded_mainloop* loop, State state) {
  // 1 is ready, -1 is failed and 0 is still changing, so failure ends the wait as well; a wait
  // that gives up leaves 0 and returns false.
  int s = 0;
  WaitFor([&] {
    // Locked for one look at a time: the mainloop thread needs the lock between looks to move the
    // state on.
    pa_threaded_mainloop_lock(loop);
    s = state();
    pa_threaded_mainloop_unlock(loop);
    return s != 0;
  });
  return s > 0;
}

}  // namespace

SinkMonitor::SinkMonitor(const std::string& server, const std::string& source) {
  loop_ = pa_threaded_mainloop_new();
  // An early return leaves stream_ null, which Running() reports as false; the destructor still
  // releases the loop and the context.
  if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) return;
  pa_threaded_mainloop_lock(loop_);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "SinkMonitor");
  const bool connecting = context_ != nullptr &&
                          pa_context_connect(context_, server.empty() ? nullptr : server.c_str(),
                                             PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  pa_threaded_mainloop_unlock(loop_);
  if (!connecting || !WaitForState(loop_, [&] {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(s) ? 0 : -1;
      })) {
    return;
  }
  pa_threaded_mainloop_lock(loop_);
  const pa_sample_spec spec{PA_SAMPLE_S16LE, rate_, channels_};
  pa_stream* stream = pa_stream_new(context_, "monitor", &spec, nullptr);
  bool started = false;
  if (stream != nullptr) {
    pa_stream_set_read_callback(stream, &SinkMonitor::OnRead, this);
    pa_stream_set_overflow_callback(stream, &SinkMonitor::OnOverflow, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    // Asks for chunks of about 5 ms, some 880 bytes at 44.1 kHz with 4 bytes a frame; the fields
    // set to -1 are left to the server.
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &spec));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    started = pa_stream_connect_record(stream, source.c_str(), &attr, flags) >= 0;
  }
  pa_threaded_mainloop_unlock(loop_);
  if (!started || !WaitForState(loop_, [&] {
        const pa_stream_state_t s = pa_stream_get_state(stream);
        return s == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(s) ? 0 : -1;
      })) {
    if (stream != nullptr) {
      pa_threaded_mainloop_lock(loop_);
      pa_stream_set_read_callback(stream, nullptr, nullptr);
      pa_stream_set_overflow_callback(stream, nullptr, nullptr);
      pa_stream_unref(stream);
      pa_threaded_mainloop_unlock(loop_);
    }
    return;
  }
  // Kept only once the stream is ready, so a failed start never looks like a running one.
  stream_ = stream;
}

SinkMonitor::~SinkMonitor() {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  if (stream_ != nullptr) {
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  if (context_ != nullptr) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  pa_threaded_mainloop_unlock(loop_);
  // Stopped without the lock: the call waits for the mainloop thread to end, and that thread needs
  // the lock to get there.
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void SinkMonitor::OnRead(pa_stream* stream, std::size_t bytes, void* self) {
  (void)bytes;
  // The stream as the callback names it: it may be read before the constructor has kept it.
  static_cast<SinkMonitor*>(self)->Read(stream);
}

void SinkMonitor::OnOverflow(pa_stream* stream, void* self) {
  (void)stream;
  ++static_cast<SinkMonitor*>(self)->overflows_;
}

void SinkMonitor::Read(pa_stream* stream) {
  const void* data = nullptr;
  std::size_t size = 0;
  // Size 0 means the buffer is empty; null data with a size is a hole in the recording, which must
  // still be dropped to move on.
  while (pa_stream_peek(stream, &data, &size) == 0 && size > 0) {
    // The age of the sample at the read position, the first of this chunk, from the latest
    // timing answer: what the source holds, what waits for us, the transport, less what the
    // sink had rendered ahead of playing it (a monitor's sink latency); negative for a sample
    // rendered but not yet played.
    const pa_timing_info* info = pa_stream_get_timing_info(stream);
    const bool known = info != nullptr && info->timestamp.tv_sec != 0;
    media::RefTime first = 0;
    if (known) {
      const pa_sample_spec* spec = pa_stream_get_sample_spec(stream);
      auto usec = [&](std::int64_t bytes) {
        return static_cast<media::RefTime>(pa_bytes_to_usec(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0)), spec));
      };
      timeval now{};
      gettimeofday(&now, nullptr);
      // The difference comes without a sign, so a wall clock set back since the timing answer has
      // to be caught here and counts as 0.
      const media::RefTime since = pa_timeval_cmp(&now, &info->timestamp) >= 0
                                       ? static_cast<media::RefTime>(pa_timeval_diff(&now, &info->timestamp))
                                       : 0;
      const media::RefTime age = static_cast<media::RefTime>(info->source_usec) + usec(info->write_index) -
                                 usec(info->read_index) + static_cast<media::RefTime>(info->transport_usec) -
                                 static_cast<media::RefTime>(info->sink_usec) + since;
      // The age is in microseconds and the clock in 100 ns units: an age of 20000 puts the first
      // sample 200000 units back.
      first = SteadyNow() - age * 10;
    }
    if (data != nullptr && known) {
      const std::size_t frameBytes = static_cast<std::size_t>(channels_) * 2;
      const std::size_t frames = size / frameBytes;
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      for (std::size_t i = 0; i < frames; ++i) {
        std::int16_t value = 0;
        // Only the first channel of each frame is judged.
        std::memcpy(&value, bytes + i * frameBytes, 2);
        if (std::abs(static_cast<int>(value)) >= kThreshold) {
          // quiet_ starts full, so a sound at the very beginning counts. Frame 441 of a chunk lies
          // 100000 units, 10 ms, after its first.
          if (quiet_ >= kQuietFrames) {
            std::lock_guard guard(lock_);
            onsets_.push_back(first + static_cast<media::RefTime>(i) * media::kUnitsPerSecond / rate_);
          }
          quiet_ = 0;
        } else if (quiet_ < kQuietFrames) {
          ++quiet_;
        }
      }
      // Stored after the onsets are in the list, so a reader who sees this time finds the earlier
      // sounds there.
      heardUpTo_ = first + static_cast<media::RefTime>(frames) * media::kUnitsPerSecond / rate_;
    }
    pa_stream_drop(stream);
  }
}

std::vector<media::RefTime> SinkMonitor::Onsets() const {
  std::lock_guard guard(lock_);
  return onsets_;
}

// Leaves quiet_ as it is, so a sound still playing does not count as a new onset.
void SinkMonitor::Clear() {
  std::lock_guard guard(lock_);
  onsets_.clear();
  overflows_ = 0;
}

}  // namespace qvl::testing
