#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/media/Result.h"
#include "platform/media/SoundOutput.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace qvl::media {

// One PulseAudio playback stream of signed 16-bit PCM, over the asynchronous API with its own
// thread. Opening never starts a sound server. A server that has not taken the stream within
// the open's time-out is waited for, and one that refused it (not there yet, gone) is asked
// again, on that thread until the output is closed: it is open once the server has taken it.
class PulseOutput : public SoundOutput {
 public:
  // latency: what the stream asks of the server, as its target length (PULSE_LATENCY_MSEC
  // overrides it; the server may give less or more).
  explicit PulseOutput(std::chrono::milliseconds latency = kRequestedLatency) : latency_(latency) {}
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // False when the server has not taken the stream within the time-out or refused it at once;
  // it is then still asked for (see above).
  bool Open(std::uint32_t rate, std::uint16_t channels, const std::string& name,
            std::chrono::milliseconds timeout) override;
  void Close() override;
  bool IsOpen() const override { return ready_.load(); }

  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetCorked(bool corked) override;
  void Flush() override;
  void Start() override;
  std::optional<Timing> GetTiming() override;
  bool Refresh(std::chrono::milliseconds timeout) override;
  void SetVolume(double left, double right) override;

  static constexpr std::chrono::milliseconds kRequestedLatency{250};
  // How long after a refusal (or a stream the server dropped) the server is asked again.
  static constexpr std::chrono::milliseconds kRetry{500};

 private:
  // The callbacks and what they call run on the loop's thread, with its lock held.
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnBreak(pa_stream* stream, void* self);
  static void OnTimingUpdated(pa_stream* stream, int success, void* self);
  static void OnFirstTiming(pa_stream* stream, int success, void* self);
  static void OnRetry(pa_mainloop_api* api, pa_time_event* event, const timeval* when, void* self);
  void Connect();
  void MakeStream();
  void Release();
  void RetryLater();
  void ApplyVolume();
  // Waits until the stream is taken or the first ask failed; false on time-out or failure.
  bool WaitTaken(std::chrono::milliseconds timeout);

  std::chrono::milliseconds latency_;
  pa_threaded_mainloop* loop_ = nullptr;
  // Under the loop's lock:
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* retry_ = nullptr;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  std::string name_;
  bool corked_ = true;
  std::optional<std::pair<double, double>> volume_;
  bool taken_ = false;  // a stream was taken before: the next one breaks off from it

  std::atomic<bool> ready_{false};
  std::mutex stateLock_;
  std::condition_variable stateChanged_;
  std::uint64_t failures_ = 0;  // asks refused or dropped, under stateLock_
  std::uint64_t updates_ = 0;   // timing answers received, under stateLock_
  std::atomic<std::uint64_t> breaks_{0};
};

}  // namespace qvl::media
