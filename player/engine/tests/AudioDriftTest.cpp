#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "utl/SyncLog.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/ManualTimeSource.h"
#include "platform/media/SoundOutput.h"
#include "testing/media/ScaledTime.h"
#include "testing/main/WaitFor.h"
#include "testing/media/SimulatedSoundOutput.h"
#include "player/engine/DSR.h"
#include "player/engine/GraphManager.h"
#include "player/engine/NullVideoRenderer.h"

// The audio renderer of an engine graph on a clock that runs apart from the sound card: the
// card plays at its own rate in simulated time, the graph's clock runs a fraction faster or
// slower, and the renderer's compensation keeps each beep heard at its time on that clock.
namespace dsp {
namespace audio_drift_test {

using qvl::media::RefTime;
using qvl::media::kUnitsPerMs;
using qvl::media::kUnitsPerSecond;
using namespace std::chrono_literals;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;
constexpr int kBlockFrames = 4800;  // 100 ms
constexpr RefTime kBlock = static_cast<RefTime>(kBlockFrames) * kUnitsPerSecond / kRate;

// A push source of timed PCM blocks (a beep in the first 100 ms of every second), delivered one
// after another as the renderer takes them.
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
  bool Failed() {
    std::lock_guard guard(lock_);
    return failed_;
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
      const bool beep = k % 10 == 0;
      for (int i = 0; i < kBlockFrames; ++i) {
        const double t = static_cast<double>(k * kBlockFrames + i) / kRate;
        pcm[static_cast<std::size_t>(i) * kChannels] = pcm[static_cast<std::size_t>(i) * kChannels + 1] =
            beep ? static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 1000 * t)) : std::int16_t{0};
      }
      qvl::media::SamplePtr sample;
      qvl::media::HResult hr = qvl::media::kTimeout;
      while (hr == qvl::media::kTimeout && !stop_) hr = output_->GetDeliveryBuffer(sample, 50ms);
      if (qvl::media::Failed(hr) || stop_) break;
      sample->Assign(reinterpret_cast<const std::uint8_t*>(pcm.data()), pcm.size() * 2);
      sample->SetTime(k * kBlock, (k + 1) * kBlock);
      sample->SetSyncPoint(true);
      hr = output_->Deliver(sample);
      if (hr != qvl::media::kOk) {
        std::lock_guard guard(lock_);
        failed_ = !stop_;
        break;
      }
    }
  }

  qvl::media::OutputPin* output_ = nullptr;
  std::weak_ptr<PcmSource> self_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  bool failed_ = false;
};

struct DriftRun {
  bool ran = false;
  int beeps = 0;            // heard after the first three seconds
  double maxLateMs = 0;     // the furthest a beep was heard from its time, after those
  double finalLateMs = 0;
  double correction = 0;
};

// Minutes of a graph whose clock runs clockRate times the card's, stepped 20 ms at a time.
DriftRun Play(double clockRate, double minutes) {
  DriftRun run;
  auto cardTime = std::make_shared<qvl::media::ManualTimeSource>();
  auto graphTime = std::make_shared<qvl::testing::ScaledTime>(cardTime, clockRate);
  utl::SyncLog log;
  GraphManager graph(&log);
  graph.setTimeSource(graphTime);
  if (!graph.init()) return run;
  qvl::testing::SimulatedSoundOutput* cardView = nullptr;  // owned by the renderer
  auto audio = std::make_shared<DSR>([&]() -> std::unique_ptr<qvl::media::SoundOutput> {
    auto made = std::make_unique<qvl::testing::SimulatedSoundOutput>(cardTime, 120 * kUnitsPerMs);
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
  auto clock = graph.getClock();
  if (renderer == nullptr || cardView == nullptr || renderer->SyncSource() != clock) {
    ADD_FAILURE() << "the renderer does not follow the engine's clock";
    return run;
  }
  // The renderer is waiting for a later time on the clock.
  // Each of the run's thousands of steps settles within microseconds: the wait yields, not sleeps.
  auto settle = [&] {
    bool waiting = false;
    qvl::testing::WaitFor(
        [&] {
          const auto next = clock->NextAdvise();
          waiting = next && *next > clock->Now() + kUnitsPerMs;
          return waiting || source->Failed();
        },
        qvl::testing::kWaitDeadline, [](std::chrono::milliseconds) { std::this_thread::yield(); });
    return waiting;
  };
  if (qvl::media::Failed(graph.getGraph()->Run()) || !settle()) {
    ADD_FAILURE() << "the graph did not run";
    return run;
  }
  const auto steps = static_cast<std::int64_t>(minutes * 60 * 50);
  for (std::int64_t k = 0; k < steps; ++k) {
    cardTime->Advance(20 * kUnitsPerMs);
    if (!settle()) {
      ADD_FAILURE() << "the renderer stopped taking blocks at step " << k;
      break;
    }
  }
  const RefTime start = renderer->StartTime();
  for (RefTime at : cardView->Onsets()) {
    const RefTime t = graphTime->At(at) - start;
    const RefTime second = (t + kUnitsPerSecond / 2) / kUnitsPerSecond * kUnitsPerSecond;
    if (second < 3 * kUnitsPerSecond) continue;
    const double lateMs = static_cast<double>(t - second) / kUnitsPerMs;
    ++run.beeps;
    run.maxLateMs = std::max(run.maxLateMs, std::abs(lateMs));
    run.finalLateMs = lateMs;
  }
  run.correction = renderer->DriftCorrection();
  run.ran = run.beeps > 0;
  graph.getGraph()->Stop();
  graph.uninit();
  return run;
}

TEST(AudioDriftTest, MinutesOnAClockThatRunsApartStayInSync) {
  for (const double clockRate : {1.005, 1.0 / 1.005, 1.0}) {
    const DriftRun run = Play(clockRate, 3);
    ASSERT_TRUE(run.ran) << clockRate;
    // Half a percent uncorrected would be almost a second after three minutes.
    EXPECT_GE(run.beeps, 170) << clockRate;
    EXPECT_LT(run.maxLateMs, 20.0) << clockRate;
    EXPECT_LT(std::abs(run.finalLateMs), 5.0) << clockRate;
    // The renderer plays the clock's excess away (or makes up its shortfall) by resampling.
    EXPECT_NEAR(run.correction, 1.0 / clockRate - 1.0, 0.001) << clockRate;
  }
}

}  // namespace audio_drift_test
}  // namespace dsp
