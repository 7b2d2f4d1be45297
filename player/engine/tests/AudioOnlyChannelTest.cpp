#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/engine/DSPlayer.h"
#include "player/engine/tests/EngineFixture.h"
#include "player/engine/tests/FlvProbe.h"
#include "player/engine/tests/ScaledParts.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "utl/SyncLog.h"

// A sound-only channel (PeerCast radio) played with the default settings, the keyframe wait on:
// every audio frame the node sends is played, whether the node paces the stream or sends it as
// fast as it is read, and the whole stream comes from one request. The graph and the live
// timeline run eight times as fast as the wall clock (and so does the node's pace).
namespace dsp {
namespace audio_only_channel_test {

using qvl::testing::StandInNode;
using test::Recorder;
using test::WaitFor;

constexpr int kSpeed = 8;
constexpr int kSeconds = 16;
const std::string kChannelId = "5A1D10C0FFEE0123456789ABCDEF0123";

bool Counting(DSPlayer& player) {
  std::wstring status;
  return player.status.Get(status) && status.find(L"再構築 (") == 0;
}

TEST(AudioOnlyChannel, EveryAudioFrameSentIsPlayedFromOneRequest) {
  const struct {
    const char* name;
    std::string codec;
    bool paced;  // at the broadcast's own rate, else as fast as the player reads
  } cases[] = {
      {"AAC at real time", "aac", true},
      {"MP3 at real time", "libmp3lame", true},
      {"AAC at full speed", "aac", false},
      {"MP3 at full speed", "libmp3lame", false},
  };
  qvl::testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = qvl::testing::MakeFlv({.seconds = kSeconds, .video = false, .audioCodec = c.codec});
    ASSERT_FALSE(file.empty());
    const auto sent = test::ProbePackets(file, false);
    ASSERT_FALSE(sent.empty());
    StandInNode node(StandInNode::Form::PeerCastYT);
    StandInNode::Channel channel;
    channel.name = "ラジオ 音声のみ";
    channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 120000);
    channel.chunk = 2048;
    if (c.paced) {
      channel.bytesPerSecond = channel.stream.size() * kSpeed / kSeconds;
      channel.burstBytes = channel.stream.size() / kSeconds;
    }
    node.AddChannel(kChannelId, channel);
    utl::SyncLog log;
    Recorder recorder;
    DSPlayer player(&log, test::ScaledParts(recorder, kSpeed));
    const std::string address = "http://" + node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
    ASSERT_TRUE(player.init(recorder.Window(), std::wstring(address.begin(), address.end()), test::FirstRequestConfig()));
    player.start();
    // The broadcast's end: what was queued plays out, then the countdown to the reconnect.
    ASSERT_TRUE(WaitFor([&] { return Counting(player); })) << test::DumpLog(log);
    const auto texts = test::DumpLog(log);
    EXPECT_EQ(node.StreamRequests(kChannelId), 1) << texts;
    const auto played = recorder.AudioTimes();
    EXPECT_EQ(played.size(), sent.size()) << texts;
    ASSERT_FALSE(played.empty());
    // In order, from the first frame to the last (a buffer that ran dry only stretches the line).
    EXPECT_TRUE(std::is_sorted(played.begin(), played.end()));
    EXPECT_GE(played.back() - played.front(), (sent.back().pts - sent.front().pts) * 10000);
    EXPECT_TRUE(recorder.VideoTimes().empty());
    EXPECT_EQ(texts.find("キーフレーム"), std::string::npos) << texts;
    EXPECT_NE(texts.find("DemuxLoop (Data)"), std::string::npos) << texts;
    EXPECT_TRUE(player.stop());
  }
}

}  // namespace audio_only_channel_test
}  // namespace dsp
