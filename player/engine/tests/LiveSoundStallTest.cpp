// A live channel whose sound server is held still as its graph starts: the graph's run waits for
// the server while the stream's first packets come; once it answers, the channel plays on with
// its picture and sound, and the wait is not found missing later as a dry buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/PulseOutput.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/DSR.h"
#include "player/engine/tests/EngineFixture.h"
#include "player/engine/tests/HookedOutput.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/PulseDaemon.h"
#include "testing/media/SinkMonitor.h"
#include "testing/peercast/StandInNode.h"

namespace dsp {
namespace live_sound_stall_test {

using test::Recorder;
using test::WaitFor;
using namespace std::chrono_literals;

constexpr const char* kId = "0123456789ABCDEF0123456789ABCDEF";
constexpr int kSeconds = 24;
// How long the server stays still; half of it paid again would show, a busy machine's own
// hiccups would not.
constexpr auto kHeld = std::chrono::milliseconds(2500);
constexpr std::int64_t kPaidAgain = 1250;  // ms

// The largest step between two successive stream times from the first at or after `from`.
std::int64_t LargestStep(const std::vector<std::int64_t>& times, std::int64_t from) {
  std::int64_t largest = 0;
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (times[i - 1] >= from) largest = std::max(largest, times[i] - times[i - 1]);
  }
  return largest;
}

// The program's sound renderer, noting the stream time of every sample it is given; then, on
// the sound's own thread, whatever `then` does with it.
class TimedSound : public DSR {
 public:
  TimedSound(std::function<std::unique_ptr<qvl::media::SoundOutput>()> output, std::shared_ptr<std::vector<std::int64_t>> times,
             std::shared_ptr<std::mutex> lock, std::function<void(std::int64_t)> then = nullptr)
      : DSR(std::move(output)), times_(std::move(times)), lock_(std::move(lock)), then_(std::move(then)) {}
  bool create(qvl::media::FilterGraph* graph) override {
    if (!DSR::create(graph)) return false;
    static_cast<qvl::media::AudioRenderer*>(getFilter())->SetOnSample([times = times_, lock = lock_, then = then_](std::int64_t t) {
      {
        std::lock_guard guard(*lock);
        times->push_back(t);
      }
      if (then) then(t);
    });
    return true;
  }

 private:
  std::shared_ptr<std::vector<std::int64_t>> times_;
  std::shared_ptr<std::mutex> lock_;
  std::function<void(std::int64_t)> then_;
};

TEST(LiveSoundStallDeviceTest, ASoundServerStalledAsTheChannelStartsCostsItsWaitOnce) {
  qvl::testing::PulseDaemon daemon;
  if (!daemon.Running()) GTEST_SKIP() << "no pulseaudio to start";
  ::setenv("PULSE_SERVER", daemon.Server().c_str(), 1);
  qvl::testing::FlvSpec spec;
  spec.seconds = kSeconds;
  const auto file = qvl::testing::MakeFlv(spec);
  ASSERT_FALSE(file.empty());
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.name = "止まる音声サーバー";
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 1000);
  // A little slower than real time, as a relay that falls behind: what the start queued is
  // used up within the channel's time.
  channel.bytesPerSecond = channel.stream.size() * 85 / 100 / kSeconds;
  channel.servings = 1;
  node.AddChannel(kId, channel);

  utl::SyncLog log;
  Recorder recorder;
  auto parts = recorder.Parts();
  // The server stalls right after it took the stream, as the graph's start waits for it to play.
  std::atomic<bool> held{false};
  auto heard = std::make_shared<std::vector<std::int64_t>>();
  auto heardLock = std::make_shared<std::mutex>();
  auto sound = [&] {
    std::lock_guard guard(*heardLock);
    return *heard;
  };
  parts.audioRenderer = [&]() -> std::shared_ptr<IBaseAudioRenderer> {
    return std::make_shared<TimedSound>([&]() -> std::unique_ptr<qvl::media::SoundOutput> {
      return std::make_unique<test::HookedOutput>(std::make_unique<qvl::media::PulseOutput>(), nullptr, [&](bool opened) {
        if (opened && !held.exchange(true)) daemon.Hold();
      });
    }, heard, heardLock);
  };
  DSPlayer player(&log, parts);
  const std::string stream = node.StreamUrl(kId);
  ASSERT_TRUE(player.init(recorder.Window(), std::wstring(stream.begin(), stream.end()), BuildConfig{}));
  player.start();
  // The stream's first packets are timed while the graph's start waits for the server, which
  // answers a while later.
  ASSERT_TRUE(WaitFor([&] { return held.load(); })) << test::DumpLog(log);
  const auto heldSince = std::chrono::steady_clock::now();
  WaitFor([&] { return std::chrono::steady_clock::now() - heldSince >= kHeld; });
  utl::BufferStatus status;
  log.GetBufferStatus(status);
  const bool startWaited = recorder.Count(IBaseBuilder::kEventStarted) == 0;
  daemon.Release();
  EXPECT_TRUE(status.valid) << "no packet timed while the start waited";
  EXPECT_TRUE(startWaited) << "the start did not wait for the server";
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventStarted) == 1; })) << test::DumpLog(log);
  const auto returned = sound();
  const std::int64_t from = returned.empty() ? 0 : returned.back();
  // Played on until the channel's data is out: its end plays the queue out and stops.
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) > 0 || node.StreamRequests(kId) > 1; },
                      kSeconds * 3000ms))
      << test::DumpLog(log);
  const auto audio = sound();
  const auto video = recorder.VideoTimes();
  const std::string trail = test::DumpLog(log);
  // The node lags a little, so the buffer runs dry now and then by as much: never by the wait.
  for (std::size_t at = trail.find("バッファ不足 (Buffer:"); at != std::string::npos; at = trail.find("バッファ不足 (Buffer:", at + 1)) {
    const long long deficit = std::atoll(trail.c_str() + at + std::string("バッファ不足 (Buffer:").size());
    EXPECT_GT(deficit, -kPaidAgain) << trail.substr(at, 60);
  }
  ASSERT_FALSE(audio.empty()) << trail;
  // The sound and the picture run on without a step of the time line after the server's return.
  EXPECT_LT(LargestStep(audio, from), kPaidAgain * 10000) << trail;
  EXPECT_LT(LargestStep(video, from), kPaidAgain * 10000) << trail;
  EXPECT_GE(audio.back() - audio.front(), (kSeconds - 6) * 10000000LL) << "the channel did not play through";
  EXPECT_TRUE(player.stop());
  ::unsetenv("PULSE_SERVER");
}

// A radio channel on a machine that falls behind: the sound's thread gets no time for a while
// (a build beside it) just before a second's beep is due. For less than what the sound server
// holds, that carries it over and every beep is heard in step; for longer, what came late is
// heard late, not left out, and the rest follows as much later. Every beep is heard, from the
// one request.
TEST(LiveSoundStallDeviceTest, ARadioChannelWhoseSoundFallsBehindForAWhileLosesNoSecond) {
  const struct {
    const char* name;
    std::chrono::milliseconds behind;
    std::int64_t longestGapMs;
  } cases[] = {
      {"less than the server holds", 800ms, 1300},
      {"longer than the server holds", 1800ms, 1000 + 1800 + 300},
  };
  constexpr int kRadioSeconds = 10;
  // A beep in the first 100 ms of every second.
  const auto file = qvl::testing::MakeFlv({.seconds = kRadioSeconds, .video = false, .audioCodec = "aac", .flashBeep = true});
  ASSERT_FALSE(file.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qvl::testing::PulseDaemon daemon;
    if (!daemon.Running()) GTEST_SKIP() << "no pulseaudio to start";
    ::setenv("PULSE_SERVER", daemon.Server().c_str(), 1);
    qvl::testing::SinkMonitor heard(daemon.Server());
    ASSERT_TRUE(heard.Running());
    qvl::testing::StandInNode node;
    qvl::testing::StandInNode::Channel channel;
    channel.name = "ラジオ 遅れる音";
    channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 1000);
    channel.bytesPerSecond = channel.stream.size() / kRadioSeconds + 1;
    channel.burstBytes = channel.stream.size() * 2 / kRadioSeconds;
    node.AddChannel(kId, channel);

    utl::SyncLog log;
    Recorder recorder;
    auto parts = recorder.Parts();
    auto handed = std::make_shared<std::vector<std::int64_t>>();
    auto handedLock = std::make_shared<std::mutex>();
    std::atomic<bool> fellBehind{false};
    // The block of 5.5 s is held back on the sound's own thread, as a starved process holds it.
    parts.audioRenderer = [&]() -> std::shared_ptr<IBaseAudioRenderer> {
      return std::make_shared<TimedSound>([] { return std::make_unique<qvl::media::PulseOutput>(); }, handed, handedLock,
                                          [&](std::int64_t t) {
                                            if (t >= 5500 * 10000LL && !fellBehind.exchange(true))
                                              std::this_thread::sleep_for(c.behind);
                                          });
    };
    DSPlayer player(&log, parts);
    const std::string stream = node.StreamUrl(kId);
    ASSERT_TRUE(player.init(recorder.Window(), std::wstring(stream.begin(), stream.end()), BuildConfig{}));
    player.start();
    const auto all = static_cast<std::size_t>(kRadioSeconds);
    EXPECT_TRUE(WaitFor([&] { return heard.Onsets().size() >= all; }, kRadioSeconds * 3000ms))
        << heard.Onsets().size() << " of " << kRadioSeconds << " seconds heard; " << test::DumpLog(log);
    EXPECT_TRUE(fellBehind.load());
    EXPECT_EQ(node.StreamRequests(kId), 1);
    const auto onsets = heard.Onsets();
    EXPECT_EQ(onsets.size(), all);
    for (std::size_t i = 1; i < onsets.size(); ++i)
      EXPECT_LT(onsets[i] - onsets[i - 1], c.longestGapMs * 10000) << "after beep " << i;
    EXPECT_TRUE(player.stop());
    ::unsetenv("PULSE_SERVER");
  }
}

}  // namespace live_sound_stall_test
}  // namespace dsp
