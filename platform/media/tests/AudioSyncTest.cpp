#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/media/AudioRenderer.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/ManualTimeSource.h"
#include "platform/media/PulseOutput.h"
#include "platform/media/SystemClock.h"
#include "platform/media/tests/PacedSource.h"
#include "platform/media/tests/TestSource.h"
#include "platform/media/tests/WhyUntimed.h"
#include "testing/main/WaitFor.h"
#include "testing/media/ScaledTime.h"
#include "testing/media/SimulatedSoundOutput.h"
#include "testing/media/SoundDeviceFixture.h"

// The sample stamped T is heard at graph time T: the audio renderer on a graph clock that is
// not its own (the engine's), with a simulated sound card whose latency the test sets and
// changes, and which notes when each beep is heard.
namespace qvl::media {
namespace audio_sync_test {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;
constexpr int kBlockFrames = 960;  // 20 ms
constexpr RefTime kBlock = 20 * kUnitsPerMs;
constexpr RefTime kStep = 10 * kUnitsPerMs;
constexpr RefTime kMs = kUnitsPerMs;

// A 1 kHz beep in the first 100 ms of every second, silence between, in blocks of 20 ms.
std::vector<test::Packet> Beeps(int seconds, int gapFrom = -1, int gapSeconds = 0) {
  std::vector<test::Packet> packets;
  const int blocks = seconds * 50;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(kBlockFrames) * kChannels);
  for (int k = 0; k < blocks; ++k) {
    const bool beep = k % 50 < 5;
    for (int i = 0; i < kBlockFrames; ++i) {
      const double t = static_cast<double>(k * kBlockFrames + i) / kRate;
      const auto v = beep ? static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 1000 * t)) : std::int16_t{0};
      pcm[static_cast<std::size_t>(i) * kChannels] = pcm[static_cast<std::size_t>(i) * kChannels + 1] = v;
    }
    if (k >= gapFrom * 50 && k < (gapFrom + gapSeconds) * 50) continue;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm.data());
    packets.push_back(test::Packet{{bytes, bytes + pcm.size() * 2}, k * kBlock, true, kBlock});
  }
  return packets;
}

struct Heard {
  RefTime streamTime;  // the second the beep was stamped with
  RefTime late;        // how much later than its time it was heard (graph time)
};

struct Rig {
  Rig(double clockRate, RefTime device, int seconds, RefTime prebuffer = 0, std::vector<test::Packet> packets = {})
      : graphTime(std::make_shared<testing::ScaledTime>(card, clockRate)),
        clock(std::make_shared<SystemClock>(graphTime)) {
    if (packets.empty()) packets = Beeps(seconds);
    total = static_cast<int>(packets.size());
    auto made = std::make_unique<testing::SimulatedSoundOutput>(card, device, prebuffer);
    output = made.get();
    renderer = std::make_shared<AudioRenderer>(nullptr, std::move(made));
    source = std::make_shared<test::TestSource>(MediaType::Pcm(kRate, kChannels), std::move(packets), seconds * kUnitsPerSecond);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "DirectSound Renderer");
    EXPECT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
    EXPECT_EQ(graph.SetSyncSource(clock), kOk);
  }
  ~Rig() { graph.Stop(); }

  bool Start() {
    if (Failed(graph.Pause()) || Failed(graph.Run())) return false;
    return Settle();
  }
  // The renderer is waiting for a later time (or has taken everything).
  bool Settle() {
    return testing::WaitFor([&] {
      const auto next = clock->NextAdvise();
      return (next && *next > clock->Now() + kMs) || source->Delivered() >= total;
    });
  }
  // Moves the card's time on in steps, letting the renderer do what it does at each.
  bool RunFor(RefTime length) {
    const RefTime end = card->Now() + length;
    while (card->Now() < end) {
      card->Advance(kStep);
      if (!Settle()) return false;
    }
    return true;
  }
  std::vector<Heard> HeardBeeps() {
    std::vector<Heard> heard;
    const RefTime start = renderer->StartTime();
    for (RefTime at : output->Onsets()) {
      const RefTime t = graphTime->At(at) - start;
      const RefTime second = (t + kUnitsPerSecond / 2) / kUnitsPerSecond * kUnitsPerSecond;
      heard.push_back({second, t - second});
    }
    return heard;
  }

  std::shared_ptr<ManualTimeSource> card = std::make_shared<ManualTimeSource>(kUnitsPerSecond);
  std::shared_ptr<testing::ScaledTime> graphTime;
  std::shared_ptr<SystemClock> clock;
  testing::SimulatedSoundOutput* output = nullptr;  // owned by the renderer
  std::shared_ptr<AudioRenderer> renderer;
  std::shared_ptr<test::TestSource> source;
  FilterGraph graph;
  int total = 0;
};

// Every beep from `from` on was heard within `limit` of its time.
void ExpectInSync(const std::vector<Heard>& heard, RefTime from, RefTime limit, const std::string& what) {
  int checked = 0;
  for (const Heard& h : heard) {
    if (h.streamTime < from) continue;
    ++checked;
    EXPECT_LE(std::abs(h.late), limit) << what << ": the beep of " << h.streamTime / kMs << " ms was heard "
                                       << h.late / kMs << " ms late";
  }
  EXPECT_GT(checked, 0) << what << ": no beep heard";
}

TEST(AudioSyncTest, EachBeepIsHeardAtItsTimeWhateverTheOutputLatency) {
  struct Case {
    RefTime device;
    double clockRate;
    RefTime prebuffer;  // 0: the stream runs on when dry, as ours is set up; else it stops there
  };
  const Case cases[] = {{30 * kMs, 1.0, 0},          {200 * kMs, 1.0, 0},          {700 * kMs, 1.0, 0},
                        {200 * kMs, 1.004, 0},       {700 * kMs, 1.0 / 1.004, 0},  {30 * kMs, 1.0, 100 * kMs},
                        {200 * kMs, 1.004, 100 * kMs}, {700 * kMs, 1.0 / 1.004, 400 * kMs}};
  for (const Case& c : cases) {
    const std::string what = "device " + std::to_string(c.device / kMs) + " ms, clock x" + std::to_string(c.clockRate) +
                             ", prebuffer " + std::to_string(c.prebuffer / kMs) + " ms";
    Rig rig(c.clockRate, c.device, 12, c.prebuffer);
    ASSERT_TRUE(rig.Start()) << what;
    ASSERT_TRUE(rig.RunFor(11 * kUnitsPerSecond)) << what;
    ExpectInSync(rig.HeardBeeps(), 3 * kUnitsPerSecond, 20 * kMs, what);
    // Written ahead by what the device holds, so nothing runs dry.
    EXPECT_GE(rig.renderer->Lead(), c.device) << what;
    EXPECT_EQ(rig.output->Breaks(), 0u) << what;
  }
}

TEST(AudioSyncTest, AChangeOfLatencyIsTakenOutWithinSecondsWithoutABreak) {
  struct Case {
    RefTime from, to;
  };
  for (const Case c : {Case{200 * kMs, 260 * kMs}, Case{200 * kMs, 150 * kMs}}) {
    const std::string what = std::to_string(c.from / kMs) + " to " + std::to_string(c.to / kMs) + " ms";
    Rig rig(1.0, c.from, 16);
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.RunFor(5 * kUnitsPerSecond + 500 * kMs));
    const auto dropped = rig.renderer->SamplesDropped();  // the late start, left out before it sounded
    // The device takes longer (or shorter) from now on, and says nothing of it.
    rig.output->SetDeviceLatency(c.to, false);
    ASSERT_TRUE(rig.RunFor(10 * kUnitsPerSecond));
    const auto heard = rig.HeardBeeps();
    // The beep right after the change is off by the change; the steering takes it out.
    bool off = false;
    for (const Heard& h : heard) off = off || (h.streamTime == 6 * kUnitsPerSecond && std::abs(h.late) > 30 * kMs);
    EXPECT_TRUE(off) << what;
    ExpectInSync(heard, 10 * kUnitsPerSecond, 20 * kMs, what);
    // By resampling a little, not by leaving sound out or putting silence in.
    EXPECT_EQ(rig.renderer->SamplesDropped(), dropped) << what;
    EXPECT_EQ(rig.output->Breaks(), 0u) << what;
    EXPECT_LE(std::abs(rig.renderer->DriftCorrection()), 0.02) << what;
  }
}

TEST(AudioSyncTest, AMoveToAnotherDeviceIsAlignedAtOnce) {
  Rig rig(1.0, 30 * kMs, 12);
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.RunFor(4 * kUnitsPerSecond + 500 * kMs));
  // The stream moved to a device that holds 700 ms: sound breaks off there anyway, and starts
  // again in step.
  rig.output->SetDeviceLatency(700 * kMs, true);
  ASSERT_TRUE(rig.RunFor(8 * kUnitsPerSecond));
  ExpectInSync(rig.HeardBeeps(), 6 * kUnitsPerSecond, 20 * kMs, "after the move");
}

TEST(AudioSyncTest, WhatFollowsAGapInTheStreamIsHeardAtItsTime) {
  for (const RefTime prebuffer : {RefTime{0}, 100 * kMs}) {
    const std::string what = "prebuffer " + std::to_string(prebuffer / kMs) + " ms";
    // Two seconds missing from 5 s on, as from a live stream that stalled.
    Rig rig(1.0, 200 * kMs, 12, prebuffer, Beeps(12, 5, 2));
    ASSERT_TRUE(rig.Start()) << what;
    ASSERT_TRUE(rig.RunFor(11 * kUnitsPerSecond)) << what;
    const auto heard = rig.HeardBeeps();
    ExpectInSync(heard, 3 * kUnitsPerSecond, 20 * kMs, what);
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), [](const Heard& h) {
      return h.streamTime == 5 * kUnitsPerSecond || h.streamTime == 6 * kUnitsPerSecond;
    })) << what;
  }
}

// A sound server that takes the stream only seconds into the playback: the graph runs on its
// clock without sound meanwhile and is told so, and from when the server answers each beep is
// heard at its time on that running clock, where the picture shows it; what was due before is
// left out, and the output never runs dry.
TEST(AudioSyncTest, AnOutputThatOpensLateJoinsTheRunningClock) {
  Rig rig(1.0, 200 * kMs, 12);
  rig.output->AnswerFrom(rig.card->Now() + 2 * kUnitsPerSecond + 500 * kMs);
  ASSERT_TRUE(rig.Start());
  EXPECT_FALSE(rig.renderer->HasDevice());
  ASSERT_TRUE(rig.RunFor(11 * kUnitsPerSecond));
  EXPECT_TRUE(rig.renderer->HasDevice());
  const auto heard = rig.HeardBeeps();
  // Every one from the first whole second after the answer on: those of 3 to 11 s.
  ASSERT_EQ(heard.size(), 9u);
  EXPECT_EQ(heard.front().streamTime, 3 * kUnitsPerSecond);
  ExpectInSync(heard, 0, 20 * kMs, "opened late");
  EXPECT_EQ(rig.output->Breaks(), 0u);
  std::vector<long> told;
  GraphEvent e;
  while (rig.graph.Events().GetEvent(e, std::chrono::milliseconds(0)) == kOk) {
    if (e.code == event::kSoundDeviceError || e.code == event::kSoundDeviceOpened) told.push_back(e.code);
  }
  EXPECT_EQ(told, (std::vector<long>{event::kSoundDeviceError, event::kSoundDeviceOpened}));
}

// The renderer on the card's clock, fed by a live source at a pace of its own (on that clock).
struct PacedRig {
  PacedRig(int seconds, test::PacedSource::Pace pace) {
    auto made = std::make_unique<testing::SimulatedSoundOutput>(card, 200 * kMs);
    output = made.get();
    renderer = std::make_shared<AudioRenderer>(nullptr, std::move(made));
    source = std::make_shared<test::PacedSource>(MediaType::Pcm(kRate, kChannels), Beeps(seconds), pace);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "DirectSound Renderer");
    EXPECT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
    EXPECT_EQ(graph.SetSyncSource(clock), kOk);
  }
  ~PacedRig() { graph.Stop(); }
  // Runs for length, stepping the card's time on whenever neither the source nor the renderer
  // has anything to do now (both wait on the clock); false when they stay busy.
  bool RunFor(RefTime length) {
    if (Failed(graph.Run())) return false;
    for (RefTime t = 0; t < length; t += kStep) {
      card->Advance(kStep);
      const bool waiting = testing::WaitFor([&] {
        const auto next = clock->NextAdvise();
        return next && *next > clock->Now() + kMs;
      });
      if (!waiting) return false;
    }
    return true;
  }

  std::shared_ptr<ManualTimeSource> card = std::make_shared<ManualTimeSource>(kUnitsPerSecond);
  std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>(card);
  testing::SimulatedSoundOutput* output = nullptr;  // owned by the renderer
  std::shared_ptr<AudioRenderer> renderer;
  std::shared_ptr<test::PacedSource> source;
  FilterGraph graph;
};

TEST(AudioSyncTest, AStreamThatComesTooLateIsPlayedLateRatherThanNotAtAll) {
  // A live source with no lead at all: each block comes only some time after it is due, so no
  // output latency can hear it on time.
  PacedRig rig(10, {.graphClock = true, .late = 100 * kMs});
  ASSERT_TRUE(rig.RunFor(10 * kUnitsPerSecond));
  // A second of it was left out trying to catch up; the rest is heard, as late as it came.
  const auto error = rig.renderer->SyncError();
  rig.graph.Stop();
  EXPECT_GE(rig.output->Onsets().size(), 7u);
  ASSERT_TRUE(error);
  EXPECT_GE(*error, 100 * kMs);
  EXPECT_LE(*error, 400 * kMs);
  EXPECT_GE(rig.renderer->SamplesPlayed(), rig.renderer->SamplesDropped());
}

// A stream that came late for seconds (the machine fell behind) is played late; once its blocks
// come in time again the sound is back at its time within a block or two, what was written late
// left out, rather than hurried back by 2 % over many seconds while the picture shows its time.
TEST(AudioSyncTest, ASoundPlayedLateIsBackAtItsTimeOnceTheStreamComesInTime) {
  // 300 ms late up to 3 s, then half a second ahead of its time.
  PacedRig rig(12, {.graphClock = true, .late = 300 * kMs, .lateUntil = 3 * kUnitsPerSecond, .ahead = 500 * kMs});
  ASSERT_TRUE(rig.RunFor(12 * kUnitsPerSecond));
  const RefTime start = rig.renderer->StartTime();
  const auto error = rig.renderer->SyncError();
  rig.graph.Stop();
  std::vector<Heard> heard;
  for (RefTime at : rig.output->Onsets()) {
    // Each beep heard from 300 ms before its second to 700 ms after it.
    const RefTime t = at - start;
    const RefTime second = (t + 300 * kMs) / kUnitsPerSecond * kUnitsPerSecond;
    heard.push_back({second, t - second});
  }
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Heard& h) { return h.late > 250 * kMs; }))
      << "played late while it came late";
  ExpectInSync(heard, 4 * kUnitsPerSecond, 20 * kMs, "once it came in time");
  ASSERT_TRUE(error);
  EXPECT_LE(std::abs(*error), 20 * kMs);
}

// The same through a real sound server: a private PulseAudio with a null sink, the beeps
// taken as they leave the sink from its monitor.
TEST(AudioSyncDeviceTest, BeepsLeaveANullSinkAtTheirTime) {
  qvl::testing::SoundDeviceFixture sound;
  if (!sound.Running()) GTEST_SKIP() << sound.kNoServer;
  ASSERT_TRUE(sound.Listening());
  auto& monitor = sound.Monitor();
  std::string untimed;
  for (const auto latency : {std::chrono::milliseconds(40), std::chrono::milliseconds(700)}) {
    const std::string what = "asked for " + std::to_string(latency.count()) + " ms";
    sound.Clear();
    // The null sink, idle since the server started, has rendered up to two seconds ahead: the
    // first sound waits that long.
    constexpr int kSeconds = 5;
    FilterGraph graph;
    auto renderer = std::make_shared<AudioRenderer>(nullptr, std::make_unique<PulseOutput>(latency));
    auto clock = std::make_shared<SystemClock>();
    sound.Watch(*renderer, *clock);
    auto source = std::make_shared<test::TestSource>(MediaType::Pcm(kRate, kChannels), Beeps(kSeconds),
                                                     kSeconds * kUnitsPerSecond);
    graph.AddFilter(source, "Source");
    graph.AddFilter(renderer, "DirectSound Renderer");
    ASSERT_EQ(graph.ConnectDirect(source->Output(), renderer->Input()), kOk);
    // The engine's clock: the monotonic one, not the renderer's.
    ASSERT_EQ(graph.SetSyncSource(clock), kOk);
    ASSERT_EQ(graph.Pause(), kOk);
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return renderer->HasDevice(); })) << what;
    ASSERT_EQ(graph.Run(), kOk);
    ASSERT_TRUE(test::WaitForComplete(graph)) << what;
    // All of it has left the sink: what the monitor has of it, however far behind it reads.
    const RefTime ended = clock->Now();
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return monitor.HeardUpTo() >= ended; })) << what;
    std::vector<Heard> heard;
    for (RefTime at : monitor.Onsets()) {
      const RefTime t = at - renderer->StartTime();
      const RefTime second = (t + kUnitsPerSecond / 2) / kUnitsPerSecond * kUnitsPerSecond;
      heard.push_back({second, t - second});
    }
    EXPECT_EQ(graph.Stop(), kOk);
    // Held to the time as near as the sound's threads got their CPU.
    test::HoldWhereTheMachineKeptUp(sound.Probe(), monitor, *renderer, true, what, untimed,
                                    [&](RefTime bound) { ExpectInSync(heard, 3 * kUnitsPerSecond, bound, what); });
  }
  if (!untimed.empty()) GTEST_SKIP() << "times not held where the machine fell behind:\n" << untimed;
}

}  // namespace audio_sync_test
}  // namespace qvl::media
