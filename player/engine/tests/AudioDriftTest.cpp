#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "utl/SyncLog.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/ManualTimeSource.h"
#include "platform/media/SoundOutput.h"
#include "player/engine/DSR.h"
#include "player/engine/GraphManager.h"
#include "player/engine/NullVideoRenderer.h"

// The audio renderer of an engine graph on a clock that runs apart from the sound card: the
// card plays at its own rate in simulated time, the graph's clock runs a fraction faster or
// slower, and the renderer's compensation keeps what the card holds at its target.
namespace dsp {
namespace audio_drift_test {

using qvl::media::RefTime;
using qvl::media::kUnitsPerMs;
using qvl::media::kUnitsPerSecond;
using namespace std::chrono_literals;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;
constexpr int kBlockFrames = 960;  // 20 ms
constexpr RefTime kBlock = static_cast<RefTime>(kBlockFrames) * kUnitsPerSecond / kRate;

// The graph clock's time: the card's time, scaled.
class ScaledTime : public qvl::media::TimeSource {
 public:
  ScaledTime(std::shared_ptr<qvl::media::ManualTimeSource> base, double rate) : base_(std::move(base)), rate_(rate) {}
  RefTime Now() const override { return static_cast<RefTime>(std::floor(static_cast<double>(base_->Now()) * rate_)); }
  void SetOnMoved(std::function<void()> moved) override { base_->SetOnMoved(std::move(moved)); }

 private:
  std::shared_ptr<qvl::media::ManualTimeSource> base_;
  double rate_;
};

// A sound card that plays what it was given at exactly its sample rate as the simulated time
// goes, once uncorked, and reports what it still holds as the server does.
class SimulatedCard : public qvl::media::SoundOutput {
 public:
  explicit SimulatedCard(std::shared_ptr<qvl::media::ManualTimeSource> time) : time_(std::move(time)) {}
  bool Open(std::uint32_t rate, std::uint16_t channels, const std::string&, std::chrono::milliseconds) override {
    std::lock_guard guard(lock_);
    rate_ = rate;
    frameBytes_ = channels * 2u;
    open_ = true;
    last_ = time_->Now();
    return true;
  }
  void Close() override {
    std::lock_guard guard(lock_);
    open_ = false;
  }
  bool IsOpen() const override {
    std::lock_guard guard(lock_);
    return open_;
  }
  bool Write(const std::uint8_t*, std::size_t size) override {
    std::lock_guard guard(lock_);
    heldBeforeWrite_ = HeldLocked();
    written_ += static_cast<double>(size / frameBytes_);
    return true;
  }
  void SetCorked(bool corked) override {
    std::lock_guard guard(lock_);
    Advance();
    corked_ = corked;
  }
  void Flush() override {
    std::lock_guard guard(lock_);
    written_ = played_ = 0;
  }
  std::optional<RefTime> Latency() override {
    std::lock_guard guard(lock_);
    return HeldLocked();
  }
  void SetVolume(double, double) override {}

  // What the card held when the latest block came: the level the renderer steers, between
  // the sawtooth of its writes.
  RefTime HeldBeforeWrite() {
    std::lock_guard guard(lock_);
    return heldBeforeWrite_;
  }

 private:
  RefTime HeldLocked() {
    Advance();
    return rate_ == 0 ? 0 : static_cast<RefTime>((written_ - played_) * kUnitsPerSecond / rate_);
  }
  void Advance() {
    const RefTime now = time_->Now();
    // Plays at its own rate; an empty card plays nothing (an underrun).
    if (!corked_ && rate_ != 0) played_ = std::min(written_, played_ + static_cast<double>(now - last_) * rate_ / kUnitsPerSecond);
    last_ = now;
  }

  std::shared_ptr<qvl::media::ManualTimeSource> time_;
  mutable std::mutex lock_;
  std::uint32_t rate_ = 0;
  std::uint32_t frameBytes_ = 4;
  bool open_ = false;
  bool corked_ = true;
  double written_ = 0;
  double played_ = 0;
  RefTime last_ = 0;
  RefTime heldBeforeWrite_ = 0;
};

// A push source of timed PCM blocks, delivered one after another as the renderer takes them;
// it counts the blocks the renderer has handled.
class PcmSource : public qvl::media::Filter, public IBaseSource {
 public:
  PcmSource() : qvl::media::Filter("PcmSource") { output_ = &AddOutputPin("Out"); }
  ~PcmSource() override { StopThread(); }

  std::vector<qvl::media::MediaType> PinMediaTypes(const qvl::media::Pin&) const override {
    return {qvl::media::MediaType::Pcm(kRate, kChannels)};
  }
  qvl::media::HResult CheckMediaType(const qvl::media::Pin&, const qvl::media::MediaType& type) const override {
    return type == qvl::media::MediaType::Pcm(kRate, kChannels) ? qvl::media::kOk : qvl::media::kInvalidMediaType;
  }

  // IBaseSource: the graph manager puts this filter in as the source.
  qvl::media::Filter* getFilter() const override { return const_cast<PcmSource*>(this); }
  void release() override {}
  bool create(qvl::media::FilterGraph* graph, const std::wstring&) override {
    return qvl::media::Succeeded(graph->AddFilter(self_.lock(), "PCM Source"));
  }
  bool getBufferProgress(int&) override { return false; }
  bool getBitrate(int&) override { return false; }

  void SetSelf(const std::shared_ptr<PcmSource>& self) { self_ = self; }
  // Waits until the renderer has handled count blocks.
  bool WaitHandled(std::int64_t count) {
    std::unique_lock guard(lock_);
    return handledChanged_.wait_for(guard, 20s, [&] { return handled_ >= count || failed_; }) && !failed_;
  }

 protected:
  qvl::media::HResult OnPause(qvl::media::FilterState from) override {
    if (from == qvl::media::FilterState::Stopped && output_->IsConnected()) {
      stop_ = false;
      thread_ = std::thread([this] { Stream(); });
    }
    return qvl::media::kOk;
  }
  qvl::media::HResult OnStop() override {
    StopThread();
    return qvl::media::kOk;
  }

 private:
  void StopThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void Stream() {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(kBlockFrames) * kChannels);
    for (std::int64_t k = 0; !stop_; ++k) {
      for (int i = 0; i < kBlockFrames; ++i) {
        const double t = static_cast<double>(k * kBlockFrames + i) / kRate;
        pcm[static_cast<std::size_t>(i) * kChannels] = pcm[static_cast<std::size_t>(i) * kChannels + 1] =
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
      }
      qvl::media::SamplePtr sample;
      qvl::media::HResult hr = qvl::media::kTimeout;
      while (hr == qvl::media::kTimeout && !stop_) hr = output_->GetDeliveryBuffer(sample, 50ms);
      if (qvl::media::Failed(hr) || stop_) break;
      sample->Assign(reinterpret_cast<const std::uint8_t*>(pcm.data()), pcm.size() * 2);
      sample->SetTime(k * kBlock, (k + 1) * kBlock);
      sample->SetSyncPoint(true);
      hr = output_->Deliver(sample);
      std::lock_guard guard(lock_);
      if (hr != qvl::media::kOk) {
        failed_ = !stop_;
        handledChanged_.notify_all();
        break;
      }
      ++handled_;
      handledChanged_.notify_all();
    }
  }

  qvl::media::OutputPin* output_ = nullptr;
  std::weak_ptr<PcmSource> self_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::condition_variable handledChanged_;
  std::int64_t handled_ = 0;
  bool failed_ = false;
};

struct DriftRun {
  bool ran = false;
  RefTime target = 0;
  double maxErrorMs = 0;    // once the target was measured
  double finalErrorMs = 0;
  double correction = 0;
};

// Ten simulated minutes (or minutes) of a graph whose clock runs clockRate times the card's.
DriftRun Play(double clockRate, double minutes) {
  DriftRun run;
  auto cardTime = std::make_shared<qvl::media::ManualTimeSource>();
  utl::SyncLog log;
  GraphManager graph(&log);
  graph.setTimeSource(std::make_shared<ScaledTime>(cardTime, clockRate));
  if (!graph.init()) return run;
  SimulatedCard* cardView = nullptr;  // owned by the renderer
  auto audio = std::make_shared<DSR>([&]() -> std::unique_ptr<qvl::media::SoundOutput> {
    auto made = std::make_unique<SimulatedCard>(cardTime);
    cardView = made.get();
    return made;
  });
  auto source = std::make_shared<PcmSource>();
  source->SetSelf(source);
  if (!graph.render(PlayerWindow{}, L"pcm", source, std::make_shared<NullVideoRenderer>(), audio, DecoderConfig{})) {
    ADD_FAILURE() << "the graph did not build";
    return run;
  }
  auto* renderer = static_cast<qvl::media::AudioRenderer*>(audio->getFilter());
  if (renderer == nullptr || cardView == nullptr || renderer->SyncSource() != graph.getClock()) {
    ADD_FAILURE() << "the renderer does not follow the engine's clock";
    return run;
  }
  if (qvl::media::Failed(graph.getGraph()->Run())) {
    ADD_FAILURE() << "the graph did not run";
    return run;
  }
  const auto blocks = static_cast<std::int64_t>(minutes * 60 * kUnitsPerSecond / kBlock);
  const RefTime start = renderer->StartTime();
  for (std::int64_t k = 0; k < blocks; ++k) {
    // On to the time block k is due at the renderer (its lead ahead of its start), on the
    // graph's clock; then wait until the renderer has written it.
    const RefTime due = start + k * kBlock - qvl::media::AudioRenderer::kLead;
    const auto cardDue = static_cast<RefTime>(std::ceil(static_cast<double>(due) / clockRate));
    if (cardDue > cardTime->Now()) cardTime->Advance(cardDue - cardTime->Now());
    if (!source->WaitHandled(k + 1)) {
      ADD_FAILURE() << "the renderer stopped taking blocks at " << k;
      break;
    }
    if (auto target = renderer->DriftTarget()) {
      run.target = *target;
      const double errorMs = static_cast<double>(cardView->HeldBeforeWrite() - *target) / kUnitsPerMs;
      run.maxErrorMs = std::max(run.maxErrorMs, std::abs(errorMs));
      run.finalErrorMs = errorMs;
    }
  }
  run.correction = renderer->DriftCorrection();
  run.ran = run.target > 0;
  graph.getGraph()->Stop();
  graph.uninit();
  return run;
}

TEST(AudioDriftTest, TenMinutesOnAClockThatRunsApartStayNearTheTarget) {
  struct Case {
    double clockRate;
  };
  for (const Case c : {Case{1.005}, Case{1.0 / 1.005}, Case{1.0}}) {
    const DriftRun run = Play(c.clockRate, 10);
    ASSERT_TRUE(run.ran) << c.clockRate;
    // Half a percent uncorrected would be three seconds after ten minutes.
    EXPECT_LT(run.maxErrorMs, 50.0) << c.clockRate;
    EXPECT_LT(std::abs(run.finalErrorMs), 10.0) << c.clockRate;
    // The renderer plays the clock's excess away (or makes up its shortfall) by resampling.
    EXPECT_NEAR(run.correction, 1.0 / c.clockRate - 1.0, 0.001) << c.clockRate;
    // What the card holds settles near the lead the renderer writes ahead by.
    EXPECT_NEAR(static_cast<double>(run.target) / kUnitsPerMs,
                static_cast<double>(qvl::media::AudioRenderer::kLead) / kUnitsPerMs, 40.0)
        << c.clockRate;
  }
}

}  // namespace audio_drift_test
}  // namespace dsp
