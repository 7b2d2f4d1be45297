#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/Result.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace qvl::testing {

// Listens to what a PulseAudio sink plays, through its monitor source, and notes when each
// sound (a sample above the threshold after quiet) left the sink, on the monotonic clock in
// 100 ns units (as the engine's clocks count): the record stream's latency says how long ago
// (or, on a sink that renders ahead, how far ahead) the sample it hands over is played.
class SinkMonitor {
 public:
  // server: as for PULSE_SERVER (empty: the default server); source: the monitor to record.
  explicit SinkMonitor(const std::string& server, const std::string& source = "@DEFAULT_MONITOR@");
  ~SinkMonitor();
  SinkMonitor(const SinkMonitor&) = delete;
  SinkMonitor& operator=(const SinkMonitor&) = delete;

  bool Running() const { return stream_ != nullptr; }
  std::vector<media::RefTime> Onsets() const;
  // Up to when (the monotonic clock's time, as the onsets) what the sink played has been taken:
  // a sound heard before it is among the onsets.
  media::RefTime HeardUpTo() const { return heardUpTo_.load(); }
  // How often the server had to drop what it recorded because this did not read it in time:
  // the onsets may then be wrong.
  std::uint64_t Overflows() const { return overflows_.load(); }
  void Clear();

  static constexpr int kThreshold = 4000;
  static constexpr int kQuietFrames = 441;  // 10 ms at 44.1 kHz before a sound counts anew

 private:
  static void OnRead(pa_stream* stream, std::size_t bytes, void* self);
  static void OnOverflow(pa_stream* stream, void* self);
  void Read(pa_stream* stream);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::uint32_t rate_ = 44100;
  std::uint8_t channels_ = 2;
  int quiet_ = kQuietFrames;
  mutable std::mutex lock_;
  std::vector<media::RefTime> onsets_;
  std::atomic<std::uint64_t> overflows_{0};
  std::atomic<media::RefTime> heardUpTo_{0};
};

}  // namespace qvl::testing
