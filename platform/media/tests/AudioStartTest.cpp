#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/AudioRenderer.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/SystemClock.h"
#include "testing/main/WaitFor.h"
#include "platform/media/tests/PacedSource.h"
#include "platform/media/tests/TestSource.h"
#include "platform/media/tests/WhyUntimed.h"
#include "testing/media/SinkMonitor.h"
#include "testing/media/SoundDeviceFixture.h"

namespace qvl::media {
namespace audio_start_test {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr int kBlockFrames = 1024;  // an AAC frame
constexpr RefTime kBlock = static_cast<RefTime>(kBlockFrames) * kUnitsPerSecond / kRate;
constexpr RefTime kMs = kUnitsPerMs;

// A 1 kHz beep in the first 100 ms of every second, silence between.
std::vector<test::Packet> Beeps(int seconds) {
  std::vector<test::Packet> packets;
  const int blocks = static_cast<int>(static_cast<RefTime>(seconds) * kUnitsPerSecond / kBlock);
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(kBlockFrames) * kChannels);
  for (int k = 0; k < blocks; ++k) {
    for (int i = 0; i < kBlockFrames; ++i) {
      const std::int64_t frame = static_cast<std::int64_t>(k) * kBlockFrames + i;
      const bool beep = frame % kRate < kRate / 10;
      const double t = static_cast<double>(frame) / kRate;
      const auto v = beep ? static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 1000 * t)) : std::int16_t{0};
      pcm[static_cast<std::size_t>(i) * kChannels] = pcm[static_cast<std::size_t>(i) * kChannels + 1] = v;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm.data());
    packets.push_back(test::Packet{{bytes, bytes + pcm.size() * 2}, k * kBlock, true, kBlock});
  }
  return packets;
}

// The stream times of the samples as the renderer got them, from the renderer's calls of
// Keeper (kept for as long as it calls).
class SampleTimes {
 public:
  std::function<void(RefTime)> Keeper() const {
    return [state = state_](RefTime t) {
      std::lock_guard guard(state->lock);
      state->times.push_back(t);
    };
  }
  // How many came, when they were the packets' from the first on, in order; 0 when not.
  std::size_t InOrderOf(const std::vector<test::Packet>& packets) const {
    std::lock_guard guard(state_->lock);
    if (state_->times.size() > packets.size()) return 0;
    for (std::size_t i = 0; i < state_->times.size(); ++i) {
      if (state_->times[i] != packets[i].time) return 0;
    }
    return state_->times.size();
  }

 private:
  struct State {
    std::mutex lock;
    std::vector<RefTime> times;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A file's sound, taken as fast as the renderer takes it, on the engine's clock (the monotonic
// one, not the renderer's), through the sound device.
struct FileGraph {
  FileGraph(const std::vector<test::Packet>& packets, int seconds, qvl::testing::SoundDeviceFixture& sound)
      : source(std::make_shared<test::TestSource>(MediaType::Pcm(kRate, kChannels), packets, seconds * kUnitsPerSecond)) {
    sound.Watch(*renderer, *clock, times.Keeper());
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "DirectSound Renderer");
    EXPECT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
    EXPECT_EQ(graph.SetSyncSource(clock), kOk);
  }

  FilterGraph graph;
  std::shared_ptr<AudioRenderer> renderer = std::make_shared<AudioRenderer>();
  const SampleTimes times;
  std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>();
  std::shared_ptr<test::TestSource> source;
};

// Runs the graph to its end and waits until the sink has given out all of it, however far behind
// its monitor reads: every sample came to the renderer in order and was written or counted as
// too late. Whether the times can be held is the caller's (WhyUntimed).
::testing::AssertionResult PlayedToItsEnd(FilterGraph& graph, const AudioRenderer& renderer, const SampleTimes& times,
                                          SystemClock& clock, const std::vector<test::Packet>& packets,
                                          qvl::testing::SinkMonitor& monitor) {
  if (!test::WaitForComplete(graph)) return ::testing::AssertionFailure() << "never complete";
  const RefTime ended = clock.Now();
  if (!qvl::testing::WaitFor([&] { return monitor.HeardUpTo() >= ended; }))
    return ::testing::AssertionFailure() << "the sink never gave out the end";
  EXPECT_EQ(times.InOrderOf(packets), packets.size());
  EXPECT_EQ(renderer.SamplesPlayed() + renderer.SamplesDropped(), packets.size());
  return ::testing::AssertionSuccess();
}

// The sound of a live stream played from its first packet, through a private PulseAudio with a
// null sink: the first sample is heard, at its time, and so is every one after it, whether the
// node sent a burst first or not, on the sink of a server just started (it renders two seconds
// ahead before it takes a new stream) as on one that was playing. At any speed every sample
// comes to the renderer, in order, and is written (or counted as too late for the device); the
// times are held where the machine kept up, and the rest reported as skipped.
TEST(AudioStartDeviceTest, ALiveStreamIsHeardFromItsFirstSampleAtItsTime) {
  constexpr int kSeconds = 3;
  constexpr int kBurst = static_cast<int>(2 * kUnitsPerSecond / kBlock);
  std::string untimed;
  for (const int burst : {0, kBurst}) {
    qvl::testing::SoundDeviceFixture sound;
    if (!sound.Running()) GTEST_SKIP() << sound.kNoServer;
    ASSERT_TRUE(sound.Listening());
    auto& monitor = sound.Monitor();
    for (const char* sink : {"a sink just started", "a sink that played"}) {
      const std::string what = std::string(burst > 0 ? "after a burst, " : "at its pace, ") + sink;
      sound.Clear();
      const auto packets = Beeps(kSeconds);
      FilterGraph graph;
      auto renderer = std::make_shared<AudioRenderer>();
      const SampleTimes times;
      // Played from its first packet with no initial buffer, as the splitter hands it on.
      auto source = std::make_shared<test::PacedSource>(MediaType::Pcm(kRate, kChannels), packets,
                                                        test::PacedSource::Pace{.burst = burst});
      graph.AddFilter(source, "Source");
      graph.AddFilter(renderer, "DirectSound Renderer");
      ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
      // The engine's clock: the monotonic one, not the renderer's.
      auto clock = std::make_shared<SystemClock>();
      sound.Watch(*renderer, *clock, times.Keeper());
      ASSERT_EQ(graph.SetSyncSource(clock), kOk);
      // The stream starts once the server has taken it, however long a loaded machine keeps it.
      ASSERT_EQ(graph.Pause(), kOk);
      ASSERT_TRUE(qvl::testing::WaitFor([&] { return renderer->HasDevice(); })) << what;
      const RefTime run = clock->Now();
      ASSERT_EQ(graph.Run(), kOk);
      {
        SCOPED_TRACE(what);
        ASSERT_TRUE(PlayedToItsEnd(graph, *renderer, times, *clock, packets, monitor));
      }
      // Every block written, none left out as late; each beep left the sink at its time on the
      // graph's clock, the first one too.
      test::HoldWhereTheMachineKeptUp(sound.Probe(), monitor, *renderer, true, what, untimed, [&](RefTime bound) {
        const auto onsets = monitor.Onsets();
        EXPECT_EQ(onsets.size(), static_cast<std::size_t>(kSeconds)) << what;
        for (std::size_t i = 0; i < onsets.size(); ++i) {
          const RefTime late = onsets[i] - renderer->StartTime() - static_cast<RefTime>(i) * kUnitsPerSecond;
          EXPECT_LE(std::abs(late), bound) << what << ": beep " << i << " heard " << late / kMs << " ms late, beyond "
                                           << bound / kMs << " ms";
        }
      });
      // The start: the first beep, held to the start's own bound wherever its threads kept up.
      if (const auto onsets = monitor.Onsets(); !onsets.empty()) {
        test::HoldTheStartWhereItsThreadsKeptUp(sound.Probe(), monitor, run, onsets[0], what, untimed,
                                                [&](RefTime bound) {
                                                  const RefTime late = onsets[0] - renderer->StartTime();
                                                  EXPECT_LE(std::abs(late), bound)
                                                      << what << ": the first beep heard " << test::Ms(late)
                                                      << " ms late, beyond " << test::Ms(bound) << " ms";
                                                });
      }
      EXPECT_EQ(graph.Stop(), kOk);
    }
  }
  if (!untimed.empty()) GTEST_SKIP() << "times not held where the machine fell behind:\n" << untimed;
}

// A file through the same server, paused halfway and run again, twice on one sink: the sound
// is heard from its first sample, and after the pause from where it paused, all of it at its time.
TEST(AudioStartDeviceTest, AFilePausedAndRunAgainIsHeardWholeAtItsTime) {
  qvl::testing::SoundDeviceFixture sound;
  if (!sound.Running()) GTEST_SKIP() << sound.kNoServer;
  ASSERT_TRUE(sound.Listening());
  auto& monitor = sound.Monitor();
  constexpr int kSeconds = 5;
  std::string untimed;
  for (const std::string sink : {"a sink just started", "a sink that played"}) {
    sound.Clear();
    const auto packets = Beeps(kSeconds);
    FileGraph file(packets, kSeconds, sound);
    auto& [graph, renderer, times, clock, source] = file;
    ASSERT_EQ(graph.Pause(), kOk);
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return renderer->HasDevice(); })) << sink;
    const RefTime firstRun = clock->Now();
    ASSERT_EQ(graph.Run(), kOk);
    const RefTime firstStart = renderer->StartTime();
    // Paused between two beeps, for half a second.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return clock->Now() - firstStart >= 2 * kUnitsPerSecond + 500 * kMs; }));
    ASSERT_EQ(graph.Pause(), kOk);
    const RefTime pausedAt = clock->Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const RefTime secondRun = clock->Now();
    ASSERT_EQ(graph.Run(), kOk);
    const RefTime secondStart = renderer->StartTime();
    {
      SCOPED_TRACE(sink);
      ASSERT_TRUE(PlayedToItsEnd(graph, *renderer, times, *clock, packets, monitor));
    }
    test::HoldWhereTheMachineKeptUp(sound.Probe(), monitor, *renderer, true, sink, untimed, [&](RefTime bound) {
      const auto onsets = monitor.Onsets();
      EXPECT_EQ(onsets.size(), static_cast<std::size_t>(kSeconds)) << sink;
      for (std::size_t i = 0; i < onsets.size(); ++i) {
        const bool resumed = onsets[i] >= pausedAt;
        const RefTime start = resumed ? secondStart : firstStart;
        const RefTime late = onsets[i] - start - static_cast<RefTime>(i) * kUnitsPerSecond;
        EXPECT_LE(std::abs(late), bound) << sink << ": beep " << i << " heard " << late / kMs << " ms late, beyond "
                                         << bound / kMs << " ms";
      }
    });
    // Each start: the first beep of each run, held to that start's own bound wherever its threads
    // kept up.
    const auto onsets = monitor.Onsets();
    for (std::size_t i = 0; i < onsets.size(); ++i) {
      const bool resumed = onsets[i] >= pausedAt;
      if (i > 0 && resumed == (onsets[i - 1] >= pausedAt)) continue;
      const std::string run = sink + (resumed ? ", run again" : ", first run");
      test::HoldTheStartWhereItsThreadsKeptUp(
          sound.Probe(), monitor, resumed ? secondRun : firstRun, onsets[i], run, untimed, [&](RefTime bound) {
            // Its beep by its time: a beep the run left out before it is the rest's to tell.
            const RefTime since = onsets[i] - (resumed ? secondStart : firstStart);
            const RefTime late = since - (since + kUnitsPerSecond / 2) / kUnitsPerSecond * kUnitsPerSecond;
            EXPECT_LE(std::abs(late), bound)
                << run << ": beep " << i << " heard " << test::Ms(late) << " ms late, beyond " << test::Ms(bound) << " ms";
          });
    }
    EXPECT_EQ(graph.Stop(), kOk);
  }
  if (!untimed.empty()) GTEST_SKIP() << "times not held where the machine fell behind:\n" << untimed;
}

// A sound server that answers late: held still while the stream is asked for (as on a machine
// too busy to run it), or started only after the graph. The graph plays on without sound and is
// told so, the stream is asked for meanwhile, and once the server has taken it the sound joins
// the running clock, the one the picture follows: each beep from the first heard on is heard at
// its time, none missing, what was due before left out.
TEST(AudioStartDeviceTest, ASoundServerThatAnswersLateIsHeardOnTheRunningClockOnceItTakesTheStream) {
  // Longer than it is listened to: the test stops once it has heard enough.
  constexpr int kSeconds = 60;
  constexpr RefTime kListened = 5 * kUnitsPerSecond;
  const auto packets = Beeps(kSeconds);
  std::string untimed;
  for (const bool held : {true, false}) {
    const std::string what = held ? "a server held still" : "a server started late";
    using Server = qvl::testing::SoundDeviceFixture::Server;
    qvl::testing::SoundDeviceFixture sound(held ? Server::Held : Server::Later);
    if (held && !sound.Running()) GTEST_SKIP() << sound.kNoServer;
    FileGraph file(packets, kSeconds, sound);
    auto& [graph, renderer, times, clock, source] = file;
    ASSERT_EQ(graph.Run(), kOk);
    EXPECT_FALSE(renderer->HasDevice()) << what;
    // A second and a half into the stream the server answers.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return clock->Now() - renderer->StartTime() >= 1500 * kMs; }));
    if (held) {
      sound.Daemon().Release();
    } else if (!sound.Daemon().Start()) {
      GTEST_SKIP() << sound.kNoServer;
    }
    ASSERT_TRUE(sound.Listen()) << what;
    auto& monitor = sound.Monitor();
    // However long the machine makes the server take, then five seconds of what the sink played.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return renderer->HasDevice(); })) << what;
    const RefTime taken = clock->Now() - renderer->StartTime();
    ASSERT_LT(taken + kListened, kSeconds * kUnitsPerSecond) << what << ": the stream ended first";
    ASSERT_TRUE(qvl::testing::WaitFor(
        [&] { return monitor.HeardUpTo() - renderer->StartTime() >= taken + kListened; }))
        << what;
    EXPECT_EQ(graph.Stop(), kOk);
    // Told that it played without sound, then that the sound output opened.
    std::vector<long> told;
    GraphEvent e;
    while (graph.Events().GetEvent(e, std::chrono::milliseconds(0)) == kOk) {
      if (e.code == event::kSoundDeviceError || e.code == event::kSoundDeviceOpened) told.push_back(e.code);
    }
    EXPECT_EQ(told, (std::vector<long>{event::kSoundDeviceError, event::kSoundDeviceOpened})) << what;
    // At any speed: the samples came in order, each written or left out as too late.
    const std::size_t got = times.InOrderOf(packets);
    EXPECT_GT(got, 0u) << what;
    EXPECT_EQ(renderer->SamplesPlayed() + renderer->SamplesDropped(), got) << what;
    EXPECT_GT(renderer->SamplesPlayed(), 0u) << what;
    // What was due before the output could play was left out by design, not by the machine.
    test::HoldWhereTheMachineKeptUp(sound.Probe(), monitor, *renderer, false, what, untimed, [&](RefTime bound) {
      std::vector<RefTime> seconds, lateness;
      for (RefTime at : monitor.Onsets()) {
        const RefTime t = at - renderer->StartTime();
        seconds.push_back((t + kUnitsPerSecond / 2) / kUnitsPerSecond * kUnitsPerSecond);
        lateness.push_back(t - seconds.back());
      }
      ASSERT_FALSE(seconds.empty()) << what << ": nothing heard";
      // Soon after the server took the stream (a fresh null sink starts a new stream up to two
      // seconds late, and the beeps are a second apart): nothing before it.
      EXPECT_GE(seconds.front(), taken - 500 * kMs) << what;
      EXPECT_LE(seconds.front(), taken + 4 * kUnitsPerSecond) << what;
      // The first may have been cut into; every later one whole and at its time, up to the end
      // of what was listened to.
      EXPECT_GE(seconds.back() + kUnitsPerSecond, taken + kListened) << what;
      for (std::size_t i = 1; i < seconds.size(); ++i) {
        EXPECT_EQ(seconds[i], seconds[i - 1] + kUnitsPerSecond) << what << ": after the beep of " << seconds[i - 1] / kMs;
        EXPECT_LE(std::abs(lateness[i]), bound) << what << ": the beep of " << seconds[i] / kMs << " ms heard "
                                                << lateness[i] / kMs << " ms late, beyond " << bound / kMs << " ms";
      }
    });
  }
  if (!untimed.empty()) GTEST_SKIP() << "times not held where the machine fell behind:\n" << untimed;
}

}  // namespace audio_start_test
}  // namespace qvl::media
