#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/media/Result.h"
#include "platform/media/SoundOutput.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace qvl::media {

// One PulseAudio playback stream of signed 16-bit PCM, over the asynchronous API with its own
// thread. Opening never starts a sound server and gives up after its time-out.
class PulseOutput : public SoundOutput {
 public:
  // latency: what the stream asks of the server, as its target length (PULSE_LATENCY_MSEC
  // overrides it; the server may give less or more).
  explicit PulseOutput(std::chrono::milliseconds latency = kRequestedLatency) : latency_(latency) {}
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // False when no server answers or the stream cannot be made.
  bool Open(std::uint32_t rate, std::uint16_t channels, const std::string& name,
            std::chrono::milliseconds timeout) override;
  void Close() override;
  bool IsOpen() const override { return stream_ != nullptr; }

  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SetCorked(bool corked) override;
  void Flush() override;
  void Start() override;
  std::optional<Timing> GetTiming() override;
  bool Refresh(std::chrono::milliseconds timeout) override;
  void SetVolume(double left, double right) override;

  static constexpr std::chrono::milliseconds kRequestedLatency{250};

 private:
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnBreak(pa_stream* stream, void* self);
  static void OnTimingUpdated(pa_stream* stream, int success, void* self);
  bool WaitReady(std::chrono::milliseconds timeout, bool stream);

  std::chrono::milliseconds latency_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::uint16_t channels_ = 0;
  std::mutex stateLock_;
  std::condition_variable stateChanged_;
  int contextState_ = 0;  // 0 pending, 1 ready, -1 failed
  int streamState_ = 0;
  std::uint64_t updates_ = 0;  // timing answers received, under stateLock_
  std::atomic<std::uint64_t> breaks_{0};
  bool corked_ = true;
};

}  // namespace qvl::media
