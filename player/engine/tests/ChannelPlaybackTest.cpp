#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "player/engine/DSPlayer.h"
#include "player/engine/tests/EngineFixture.h"
#include "utl/SyncLog.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace dsp {
namespace channel_playback_test {

using qvl::testing::StandInNode;
using test::Recorder;
using test::StatusTrail;
using test::WaitFor;

constexpr const char* kChannelId = "0123456789ABCDEF0123456789ABCDEF";

// The timestamps are shifted by 50000, like a broadcast that has been running for a while. An
// empty result means the FLV could not be made, and callers assert on that before they serve it.
std::vector<std::uint8_t> LiveStream(int seconds) {
  qvl::testing::FlvSpec spec;
  spec.seconds = seconds;
  const auto file = qvl::testing::MakeFlv(spec);
  if (file.empty()) return {};
  return qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 50000);
}

std::wstring PlaylistAddress(const StandInNode& node) {
  // The address is plain ASCII, so widening it character by character below loses nothing.
  const std::string text = "http://" + node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
  return std::wstring(text.begin(), text.end());
}

// Short waits keep the failure paths quick. The values show in the expected texts: connectCount 2
// is the 2 in "(1/2)", and connectWait 1 is the number counted down after it.
BuildConfig QuickConfig() {
  BuildConfig config;
  config.connect.connectCount = 2;
  config.connect.connectWait = 1;
  config.connect.connectTimeout = 5000;
  config.connect.readerTimeout = 1500;
  config.connect.rebuildWait = 0;
  return config;
}

class ChannelPlayback : public ::testing::TestWithParam<StandInNode::Form> {};

TEST_P(ChannelPlayback, ChannelPlays) {
  StandInNode node(GetParam());
  StandInNode::Channel channel;
  channel.stream = LiveStream(8);
  ASSERT_FALSE(channel.stream.empty());
  channel.chunk = 2048;
  // Half as fast again as the stream's own rate: 1,600,000 bytes for 8 seconds would be 200,000 a
  // second, and this gives 300,000. The 8 must match the length passed to LiveStream.
  channel.bytesPerSecond = channel.stream.size() * 3 / (8 * 2);  // a little ahead of real time
  node.AddChannel(kChannelId, channel);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts());
  ASSERT_TRUE(player.init(recorder.Window(), PlaylistAddress(node), QuickConfig()));
  EXPECT_EQ(player.mode, DSPlayer::kModeChannel);
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.VideoTimes().size() >= 15 && recorder.AudioTimes().size() >= 15; }))
      << test::DumpLog(log);
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventConnected), 1);
  EXPECT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventStarted) == 1; }));
  const auto audio = recorder.AudioTimes();
  EXPECT_TRUE(std::is_sorted(audio.begin(), audio.end()));
  // On a sorted list, equal neighbours are the only duplicates, so with the check above the audio
  // times strictly increase.
  EXPECT_EQ(std::adjacent_find(audio.begin(), audio.end()), audio.end());
  EXPECT_TRUE(WaitFor([&] { return player.isPlaying(); }));  // a window's call, turned away while busy
  ASSERT_TRUE(player.stop());
  // Checked without a wait, so stop must have reported the end before it returns.
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventEnded), 1);
  std::wstring status;
  player.status.Get(status);
  EXPECT_EQ(status, L"停止");
}

TEST_P(ChannelPlayback, StallTriggersTheRebuild) {
  StandInNode node(GetParam());
  StandInNode::Channel channel;
  channel.stream = LiveStream(6);
  ASSERT_FALSE(channel.stream.empty());
  channel.stallAfter = channel.stream.size() / 2;
  node.AddChannel(kChannelId, channel);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(50));
  StatusTrail trail(player);
  ASSERT_TRUE(player.init(recorder.Window(), PlaylistAddress(node), QuickConfig()));
  player.start();
  // The test calls start once, so a second stream request can only come from the player's own
  // rebuild.
  ASSERT_TRUE(WaitFor([&] { return node.StreamRequests(kChannelId) >= 2; }));
  EXPECT_TRUE(trail.Saw(L"再構築"));
  // The rebuild fetched the stream address anew.
  EXPECT_GE(node.Log().CountPath(std::string("/pls/") + kChannelId), 2u);
  // At least two, not exactly two: the rebuilt stream stalls at the same place and may already
  // have led to another rebuild.
  EXPECT_GE(recorder.Count(IBaseBuilder::kEventConnected), 2);
  EXPECT_TRUE(player.stop());
}

TEST_P(ChannelPlayback, CutStreamReconnectsWithTheRetryCount) {
  StandInNode node(GetParam());
  StandInNode::Channel channel;
  qvl::testing::FlvSpec spec;
  spec.seconds = 1;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(qvl::testing::MakeFlv(spec)), 1000);
  channel.servings = 1;  // the channel goes away after the first stream
  node.AddChannel(kChannelId, channel);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(50));
  StatusTrail trail(player);
  ASSERT_TRUE(player.init(recorder.Window(), PlaylistAddress(node), QuickConfig()));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventGaveUp) == 1; }));
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) == 1; }));
  // The first connection, then one reconnect of connectCount + 1 attempts.
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventConnected), 1 + 3);
  // Each attempt reaches the node, so its count matches the events: one stream served, then three
  // requests turned away.
  EXPECT_EQ(node.StreamRequests(kChannelId), 1 + 3);
  EXPECT_TRUE(trail.Saw(L"再構築"));
  EXPECT_TRUE(trail.Saw(L"構築失敗 (1/2) 1"));
  EXPECT_TRUE(trail.Saw(L"構築失敗 (2/2) 1"));
  EXPECT_TRUE(trail.Saw(L"接続中 (2/2)"));
  // The stopped text may follow the end event, so it is awaited too.
  EXPECT_TRUE(WaitFor([&] { return trail.Seen().back() == L"停止"; }));
  EXPECT_TRUE(player.stop());
}

TEST_P(ChannelPlayback, ServiceUnavailableEndsStopped) {
  StandInNode node(GetParam());
  StandInNode::Channel channel;
  channel.stream = LiveStream(2);
  channel.servings = 0;  // every stream request gets 503
  node.AddChannel(kChannelId, channel);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(50));
  StatusTrail trail(player);
  ASSERT_TRUE(player.init(recorder.Window(), PlaylistAddress(node), QuickConfig()));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) == 1; }));
  // Three connections, then giving up, then the end. With connectCount 2 there is the first
  // attempt and two retries, and a refused stream still counts as connected.
  EXPECT_EQ(recorder.Events(), (std::vector<int>{3, 3, 3, 4, 1}));
  EXPECT_TRUE(trail.Saw(L"構築失敗 (1/2) 1"));
  EXPECT_TRUE(trail.Saw(L"構築失敗 (2/2) 1"));
  EXPECT_TRUE(WaitFor([&] { return trail.Seen().back() == L"停止"; }));
  EXPECT_TRUE(recorder.VideoTimes().empty());
  EXPECT_TRUE(player.stop());
}

TEST_P(ChannelPlayback, LoopBumpsAtMostOncePerInterval) {
  qvl::testing::FlvSpec spec;
  spec.seconds = 2;
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv(spec));
  ASSERT_FALSE(file.empty());
  // The relay's stream jumps back twenty seconds, as a looping broadcaster's does.
  auto stream = qvl::testing::MakeLiveStream(file, 50000);
  const auto again = qvl::testing::MakeLiveStream(file, 30000);
  for (const auto& tag : qvl::testing::ParseFlvTags(again)) {
    // Tags stamped 0 are left out of the repeat, so the timestamps run from 50000 to about 52000
    // and then fall straight to about 30000.
    if (tag.timestamp != 0) qvl::testing::AppendFlvTag(stream, tag.type, tag.timestamp, tag.data);
  }
  StandInNode node(GetParam());
  StandInNode::Channel channel;
  channel.stream = stream;
  node.AddChannel(kChannelId, channel);
  // The last bump time is shared by the whole process. Without this reset, a bump from the run
  // with the other node form could suppress the one expected here.
  network::PeerCast::LastBumpTime(false, true);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(20));
  StatusTrail trail(player);
  ASSERT_TRUE(player.init(recorder.Window(), PlaylistAddress(node), QuickConfig()));
  player.start();
  // Two loops: the first bumps, the second falls within the interval and only rebuilds.
  ASSERT_TRUE(WaitFor([&] { return node.StreamRequests(kChannelId) >= 3; }));
  EXPECT_EQ(node.CommandCount("bump", kChannelId), 1);
  const auto seen = trail.Seen();
  // The count compares whole texts, so the longer text with the reconnect note is not included in
  // the plain one counted next.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), std::wstring(L"ループ検出 (チャンネル再接続)")), 1);
  // The plain text appears for both loops, and the third stream may already have looped as well.
  EXPECT_GE(std::count(seen.begin(), seen.end(), std::wstring(L"ループ検出")), 2);
  EXPECT_TRUE(player.stop());
  network::PeerCast::LastBumpTime(false, true);
}

INSTANTIATE_TEST_SUITE_P(Forms, ChannelPlayback,
                         ::testing::Values(StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation),
                         [](const auto& info) {
                           // The returned text becomes the end of the test's name, where the
                           // default would be an index.
                           return info.param == StandInNode::Form::PeerCastYT ? "PeerCastYT" : "PeerCastStation";
                         });

TEST(ChannelBuilderTest, UnreachableNodeRunsTheConnectTexts) {
  // Nothing is expected to listen on port 1, so the playlist request itself fails and no stream is
  // ever asked for.
  std::string address = "http://127.0.0.1:1/pls/" + std::string(kChannelId);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(50));
  StatusTrail trail(player);
  BuildConfig config = QuickConfig();
  // A wait of 2 makes the countdown visible as two texts, "(1/2) 2" and then "(1/2) 1".
  config.connect.connectWait = 2;
  config.connect.connectTimeout = 1000;
  ASSERT_TRUE(player.init(recorder.Window(), std::wstring(address.begin(), address.end()), config));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) == 1; }));
  // No connection event comes before giving up, unlike with a node that answers 503.
  EXPECT_EQ(recorder.Events(), (std::vector<int>{4, 1}));
  const std::vector<std::wstring> expected = {L"接続中",        L"接続失敗",          L"接続失敗 (1/2) 2",
                                              L"接続失敗 (1/2) 1", L"接続中 (1/2)",      L"接続失敗 (1/2)",
                                              L"接続失敗 (2/2) 2", L"接続失敗 (2/2) 1", L"接続中 (2/2)",
                                              L"接続失敗 (2/2)",   L"停止"};
  auto seen = trail.Seen();
  // In this order, perhaps with the empty text and the stop texts in between.
  std::size_t at = 0;
  for (const auto& text : seen) {
    // Only the next expected text moves the position on and others are skipped, so reaching the
    // end of the list proves that all the texts came in order.
    if (at < expected.size() && text == expected[at]) ++at;
  }
  std::string shown;
  for (const auto& text : seen) shown += qvl::text::ToUtf8(text) + " / ";
  EXPECT_EQ(at, expected.size()) << shown;
  EXPECT_TRUE(player.stop());
}

}  // namespace
}  // namespace dsp
