#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/media/AudioRenderer.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/SystemClock.h"
#include "testing/main/WaitFor.h"
#include "platform/media/tests/PacedSource.h"
#include "platform/media/tests/TestSource.h"
#include "testing/media/PulseDaemon.h"
#include "testing/media/SinkMonitor.h"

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

// The sound of a live stream played from its first packet, through a private PulseAudio with a
// null sink: the first sample is heard, at its time, and so is every one after it, whether the
// node sent a burst first or not, on the sink of a server just started (it renders two seconds
// ahead before it takes a new stream) as on one that was playing.
TEST(AudioStartDeviceTest, ALiveStreamIsHeardFromItsFirstSampleAtItsTime) {
  constexpr int kSeconds = 3;
  constexpr int kBurst = static_cast<int>(2 * kUnitsPerSecond / kBlock);
  for (const int burst : {0, kBurst}) {
    qvl::testing::PulseDaemon daemon;
    if (!daemon.Running()) GTEST_SKIP() << "no pulseaudio to start";
    ::setenv("PULSE_SERVER", daemon.Server().c_str(), 1);
    qvl::testing::SinkMonitor monitor(daemon.Server());
    ASSERT_TRUE(monitor.Running());
    for (const char* sink : {"a sink just started", "a sink that played"}) {
      const std::string what = std::string(burst > 0 ? "after a burst, " : "at its pace, ") + sink;
      monitor.Clear();
      const auto packets = Beeps(kSeconds);
      FilterGraph graph;
      auto renderer = std::make_shared<AudioRenderer>();
      // Played from its first packet with no initial buffer, as the splitter hands it on.
      auto source = std::make_shared<test::PacedSource>(MediaType::Pcm(kRate, kChannels), packets,
                                                        test::PacedSource::Pace{.burst = burst});
      graph.AddFilter(source, "Source");
      graph.AddFilter(renderer, "DirectSound Renderer");
      ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
      // The engine's clock: the monotonic one, not the renderer's.
      ASSERT_EQ(graph.SetSyncSource(std::make_shared<SystemClock>()), kOk);
      ASSERT_EQ(graph.Run(), kOk);
      ASSERT_TRUE(renderer->HasDevice()) << what;
      GraphEvent e;
      bool complete = false;
      while (!complete && graph.Events().GetEvent(e, std::chrono::seconds(kSeconds + 10)) == kOk) {
        complete = e.code == event::kComplete;
      }
      ASSERT_TRUE(complete) << what;
      // Every block was written, none left out as late.
      EXPECT_EQ(renderer->SamplesDropped(), 0u) << what;
      EXPECT_EQ(renderer->SamplesPlayed(), packets.size()) << what;
      // Each beep left the sink at its time on the graph's clock, the first one too.
      const auto onsets = monitor.Onsets();
      EXPECT_EQ(onsets.size(), static_cast<std::size_t>(kSeconds)) << what;
      for (std::size_t i = 0; i < onsets.size(); ++i) {
        const RefTime late = onsets[i] - renderer->StartTime() - static_cast<RefTime>(i) * kUnitsPerSecond;
        EXPECT_LE(std::abs(late), 20 * kMs) << what << ": beep " << i << " heard " << late / kMs << " ms late";
      }
      EXPECT_EQ(graph.Stop(), kOk);
    }
    ::unsetenv("PULSE_SERVER");
  }
}

// A file through the same server, paused halfway and run again, twice on one sink: the sound
// is heard from its first sample, and after the pause from where it paused, all of it at its time.
TEST(AudioStartDeviceTest, AFilePausedAndRunAgainIsHeardWholeAtItsTime) {
  qvl::testing::PulseDaemon daemon;
  if (!daemon.Running()) GTEST_SKIP() << "no pulseaudio to start";
  ::setenv("PULSE_SERVER", daemon.Server().c_str(), 1);
  qvl::testing::SinkMonitor monitor(daemon.Server());
  ASSERT_TRUE(monitor.Running());
  constexpr int kSeconds = 5;
  for (const char* sink : {"a sink just started", "a sink that played"}) {
    monitor.Clear();
    const auto packets = Beeps(kSeconds);
    FilterGraph graph;
    auto renderer = std::make_shared<AudioRenderer>();
    auto source = std::make_shared<test::TestSource>(MediaType::Pcm(kRate, kChannels), packets,
                                                     kSeconds * kUnitsPerSecond);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "DirectSound Renderer");
    ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
    auto clock = std::make_shared<SystemClock>();
    ASSERT_EQ(graph.SetSyncSource(clock), kOk);
    ASSERT_EQ(graph.Run(), kOk);
    const RefTime firstStart = renderer->StartTime();
    // Paused between two beeps, for half a second.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return clock->Now() - firstStart >= 2 * kUnitsPerSecond + 500 * kMs; }));
    ASSERT_EQ(graph.Pause(), kOk);
    const RefTime pausedAt = clock->Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(graph.Run(), kOk);
    const RefTime secondStart = renderer->StartTime();
    GraphEvent e;
    bool complete = false;
    while (!complete && graph.Events().GetEvent(e, std::chrono::seconds(kSeconds + 10)) == kOk) {
      complete = e.code == event::kComplete;
    }
    ASSERT_TRUE(complete) << sink;
    EXPECT_EQ(renderer->SamplesDropped(), 0u) << sink;
    EXPECT_EQ(renderer->SamplesPlayed(), packets.size()) << sink;
    const auto onsets = monitor.Onsets();
    EXPECT_EQ(onsets.size(), static_cast<std::size_t>(kSeconds)) << sink;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
      const RefTime start = onsets[i] < pausedAt ? firstStart : secondStart;
      const RefTime late = onsets[i] - start - static_cast<RefTime>(i) * kUnitsPerSecond;
      EXPECT_LE(std::abs(late), 20 * kMs) << sink << ": beep " << i << " heard " << late / kMs << " ms late";
    }
    EXPECT_EQ(graph.Stop(), kOk);
  }
  ::unsetenv("PULSE_SERVER");
}

}  // namespace audio_start_test
}  // namespace qvl::media
