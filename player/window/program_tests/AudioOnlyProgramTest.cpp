// A sound-only channel (PeerCast radio) played by the program, as a user starts it on a channel
// of the node, with the default settings (the keyframe wait on, no initial buffer): every second
// of the broadcast is heard, from its first, whether the node relays it at its own pace or as fast
// as the player reads, and the whole broadcast comes from one request.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process/Spawn.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/PulseDaemon.h"
#include "testing/media/SinkMonitor.h"
#include "testing/peercast/StandInNode.h"
#include "testing/main/ProgramCopy.h"

namespace {

namespace fs = std::filesystem;

using qvl::testing::WaitFor;

constexpr int kSeconds = 16;  // beyond the keyframe wait's 10 s
const std::string kChannelId = "A0D10C0FFEE0123456789ABCDEF01234";

struct Case {
  const char* name;
  std::string codec;
  bool paced;  // at the broadcast's own rate (its first two seconds at once), else as fast as read
  // The player held still this long (SIGSTOP, as a machine that gives it no time) once six
  // seconds were heard: longer than the sound server holds, so what came late is heard late.
  std::chrono::milliseconds held{0};
};

class AudioOnlyProgram : public ::testing::TestWithParam<Case> {};

TEST_P(AudioOnlyProgram, EverySecondOfTheBroadcastIsHeardFromOneRequest) {
  const Case& c = GetParam();
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
  qvl::testing::PulseDaemon pulse;
  if (!pulse.Running()) GTEST_SKIP() << "no pulseaudio to start";
  qvl::testing::SinkMonitor heard(pulse.Server());
  ASSERT_TRUE(heard.Running());

  // A beep in the first 100 ms of every second: each beep heard is one second that played.
  const auto clip = qvl::testing::MakeFlv({.seconds = kSeconds, .video = false, .audioCodec = c.codec, .flashBeep = true});
  ASSERT_FALSE(clip.empty());
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.name = "ラジオ 音声のみ";
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(clip), 3600000);
  if (c.paced) {
    channel.bytesPerSecond = channel.stream.size() / kSeconds + 1;
    channel.burstBytes = channel.stream.size() * 2 / kSeconds;
  }
  node.AddChannel(kChannelId, channel);

  // The program in a Japanese-named folder; at the broadcast's end it counts down a minute
  // before it asks again, so the first request alone is looked at and nothing plays twice.
  qvl::testing::TempDir dir;
  const fs::path folder = dir / "テスト" / "ラジオ番組";
  fs::create_directories(folder);
  const fs::path exe = folder / "QVLPlayer";
  qvl::testing::CopyProgram(QVLPLAYER_EXE, exe);
  std::ofstream(folder / "QVLPlayer.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
         "<placement left=\"40\" top=\"40\" right=\"360\" bottom=\"280\"/>"
         "<detail><network><rebuild wait=\"60\"/></network></detail></root>\n";
  const std::string address = "http://" + node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
  auto started = qvl::process::Spawn({"env", {"PULSE_SERVER=" + pulse.Server(), exe.string(), address, channel.name}});
  ASSERT_TRUE(started);

  // Every beep, the first one too: the sink of the test's server, just started, takes a new
  // stream only after what it rendered ahead, and nothing is left out meanwhile.
  const auto all = static_cast<std::size_t>(kSeconds);
  if (c.held.count() > 0) {
    ASSERT_TRUE(WaitFor([&] { return heard.Onsets().size() >= 6; }, qvl::testing::kProgramStartDeadline))
        << heard.Onsets().size() << " seconds heard";
    ::kill(started.pid, SIGSTOP);
    std::this_thread::sleep_for(c.held);
    ::kill(started.pid, SIGCONT);
  }
  EXPECT_TRUE(WaitFor([&] { return heard.Onsets().size() >= all; },
                      qvl::testing::kProgramStartDeadline + std::chrono::seconds(kSeconds)))
      << heard.Onsets().size() << " of " << kSeconds << " seconds heard";
  EXPECT_EQ(node.StreamRequests(kChannelId), 1);
  ::kill(started.pid, SIGTERM);
  EXPECT_EQ(qvl::process::WaitForExit(started.pid), 0);
  const auto onsets = heard.Onsets();
  EXPECT_EQ(onsets.size(), all);
  // No second is missing: a beep every second (one a while later, where the player was held).
  int later = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const std::int64_t gap = onsets[i] - onsets[i - 1];
    if (c.held.count() > 0 && gap >= 1600 * 10000 && ++later == 1) {
      EXPECT_LT(gap, (1600 + c.held.count()) * 10000) << "after beep " << i;
      continue;
    }
    EXPECT_LT(gap, 1600 * 10000) << "after beep " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, AudioOnlyProgram,
                         ::testing::Values(Case{"AAC_at_its_own_pace", "aac", true},
                                           Case{"MP3_as_fast_as_read", "libmp3lame", false},
                                           Case{"MP3_with_the_player_held_still_two_seconds", "libmp3lame", false,
                                                std::chrono::milliseconds(2000)}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
