#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/media/AudioRenderer.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/ManualTimeSource.h"
#include "testing/main/WaitFor.h"
#include "platform/media/tests/TestSource.h"
#include "platform/media/tests/WhyUntimed.h"
#include "testing/media/SoundDeviceFixture.h"

namespace qvl::media {
namespace audio_renderer_test {

using namespace std::chrono_literals;
using test::Packet;
using test::TestSource;

using qvl::testing::WaitFor;

constexpr RefTime kChunk = 100 * kUnitsPerMs;

// PCM chunks of 100 ms of silence at 44.1 kHz, mono.
std::vector<Packet> Silence(int chunks) {
  std::vector<Packet> packets;
  for (int i = 0; i < chunks; ++i) packets.push_back(Packet{std::vector<std::uint8_t>(8820, 0), i * kChunk, true, kChunk});
  return packets;
}

// No sound server: the renderer runs on its own clock, paced by the injected time.
struct AudioRendererTest : ::testing::Test {
  void SetUp() override { ::setenv("PULSE_SERVER", "unix:/nonexistent/qvl-no-pulse", 1); }
  void TearDown() override { ::unsetenv("PULSE_SERVER"); }

  std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>(kUnitsPerSecond);
  std::shared_ptr<AudioRenderer> renderer = std::make_shared<AudioRenderer>(time);
};

TEST_F(AudioRendererTest, WithoutASoundServerItRunsOnItsClockAndDropsAudioAtItsTime) {
  FilterGraph graph;
  auto source = std::make_shared<TestSource>(MediaType::Pcm(44100, 1), Silence(10), 10 * kChunk);
  graph.AddFilter(source, "Source");
  graph.AddFilter(renderer, "DirectSound Renderer");
  ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
  ASSERT_EQ(graph.Pause(), kOk);
  EXPECT_FALSE(renderer->HasDevice());
  // The graph is told that it plays without sound (the output goes on asking for a server).
  GraphEvent told;
  ASSERT_EQ(graph.Events().GetEvent(told, 0ms), kOk);
  EXPECT_EQ(told.code, event::kSoundDeviceError);
  EXPECT_EQ(graph.SyncSource(), renderer->ProvidedClock());  // the graph takes the renderer's clock
  FilterState state;
  EXPECT_EQ(graph.GetState(qvl::testing::kWaitDeadline, state), kOk);
  EXPECT_EQ(state, FilterState::Paused);

  const RefTime before = renderer->ProvidedClock()->Now();
  ASSERT_EQ(graph.Run(), kOk);
  EXPECT_EQ(renderer->SamplesDropped(), 0u);  // nothing is due before its time
  time->AdvanceMs(10);                         // stream time 0: the first chunk
  ASSERT_TRUE(WaitFor([&] { return renderer->SamplesDropped() == 1; }));
  time->AdvanceMs(250);
  ASSERT_TRUE(WaitFor([&] { return renderer->SamplesDropped() == 3; }));
  EXPECT_EQ(renderer->ProvidedClock()->Now() - before, 260 * kUnitsPerMs);
  RefTime stream = 0;
  graph.GetStreamTime(stream);
  EXPECT_EQ(stream, 250 * kUnitsPerMs);

  time->AdvanceMs(650);  // stream time 900 ms: the last chunk starts
  ASSERT_TRUE(WaitFor([&] { return renderer->SamplesDropped() == 10; }));
  GraphEvent e;
  EXPECT_EQ(graph.Events().GetEvent(e, 0ms), kAbort);  // complete only once it has played out
  time->AdvanceMs(100);
  ASSERT_EQ(graph.Events().GetEvent(e, qvl::testing::kWaitDeadline), kOk);
  EXPECT_EQ(e.code, event::kComplete);
  EXPECT_EQ(renderer->SamplesPlayed(), 0u);
  EXPECT_EQ(graph.Stop(), kOk);
}

TEST_F(AudioRendererTest, StopAndSeekEndSamplesWaitingForTheirTime) {
  FilterGraph graph;
  auto source = std::make_shared<TestSource>(MediaType::Pcm(44100, 1), Silence(100), 100 * kChunk);
  graph.AddFilter(source, "Source");
  graph.AddFilter(renderer, "Renderer");
  ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
  ASSERT_EQ(graph.Run(), kOk);
  time->AdvanceMs(10);
  ASSERT_TRUE(WaitFor([&] { return renderer->SamplesDropped() == 1; }));
  // The next chunk waits for a time that never comes: a seek and a stop must still return.
  ASSERT_EQ(graph.SetPositions(50 * kChunk, std::nullopt), kOk);
  ASSERT_EQ(graph.Pause(), kOk);
  ASSERT_EQ(graph.Run(), kOk);
  EXPECT_EQ(graph.Stop(), kOk);
  EXPECT_LT(renderer->SamplesDropped(), 5u);
}

TEST_F(AudioRendererTest, VolumeAndBalanceKeepTheirRanges) {
  struct Case {
    long value;
    HResult volume, balance;
  };
  const Case cases[] = {{0, kOk, kOk},          {-10000, kOk, kOk},         {-602, kOk, kOk},
                        {1, kInvalidArg, kOk},  {-10001, kInvalidArg, kInvalidArg}, {10000, kInvalidArg, kOk},
                        {10001, kInvalidArg, kInvalidArg}};
  for (const Case& c : cases) {
    EXPECT_EQ(renderer->SetVolume(c.value), c.volume) << c.value;
    EXPECT_EQ(renderer->SetBalance(c.value), c.balance) << c.value;
  }
  long volume = 1, balance = 1;
  renderer->GetVolume(volume);
  renderer->GetBalance(balance);
  EXPECT_EQ(volume, -602);
  EXPECT_EQ(balance, 10000);
}

TEST_F(AudioRendererTest, TakesOnlySixteenBitPcm) {
  EXPECT_EQ(renderer->Input().QueryAccept(MediaType::Pcm(48000, 2)), kOk);
  MediaType eight = MediaType::Pcm(8000, 1);
  eight.audio.bitsPerSample = 8;
  EXPECT_EQ(renderer->Input().QueryAccept(eight), kInvalidMediaType);
  MediaType aac;
  aac.major = MajorType::Audio;
  aac.sub = subtype::kAacRaw;
  EXPECT_EQ(renderer->Input().QueryAccept(aac), kInvalidMediaType);
}

TEST(AudioRendererDeviceTest, PlaysThroughASoundServer) {
  std::string untimed;
  {
    qvl::testing::SoundDeviceFixture sound;
    if (!sound.Running()) GTEST_SKIP() << sound.kNoServer;
    ASSERT_TRUE(sound.Listening());
    FilterGraph graph;
    auto renderer = std::make_shared<AudioRenderer>();
    sound.Watch(*renderer, *renderer->ProvidedClock());
    // Long enough to outlast the null sink's start: idle, it has rendered up to two seconds ahead.
    auto source = std::make_shared<TestSource>(MediaType::Pcm(44100, 1), Silence(30), 30 * kChunk);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "Renderer");
    ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
    ASSERT_EQ(graph.Pause(), kOk);
    // However long a loaded machine keeps the server from taking the stream.
    EXPECT_TRUE(WaitFor([&] { return renderer->HasDevice(); }));
    EXPECT_EQ(renderer->SetVolume(-602), kOk);
    EXPECT_EQ(renderer->SetBalance(-10000), kOk);
    ASSERT_EQ(graph.Run(), kOk);
    EXPECT_TRUE(test::WaitForComplete(graph));
    // At any speed: what came too late for the device to play on time was left out, the rest
    // played; where the machine kept up, all of it played on time.
    EXPECT_GT(renderer->SamplesPlayed(), 5u);
    EXPECT_EQ(renderer->SamplesPlayed() + renderer->SamplesDropped(), 30u);
    untimed = test::WhyUntimed(sound.Probe(), sound.Monitor());
    if (untimed.empty()) test::ExpectNothingLate(*renderer, true, "through the server");
    EXPECT_EQ(graph.Stop(), kOk);
  }
  if (!untimed.empty()) GTEST_SKIP() << "lateness not held where the machine fell behind: " << untimed;
}

}  // namespace
}  // namespace qvl::media
