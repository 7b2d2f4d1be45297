// The stream builder on a plain stream address: an FLV stream from a node that plays and, when
// its data ends, is rebuilt after the rebuild countdown; a Windows Media stream whose packets
// stop coming, rebuilt by the stall watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "player/engine/DSPlayer.h"
#include "player/engine/tests/EngineFixture.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/http/TestHttpServer.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace dsp {
namespace online_builder_test {

using test::Recorder;
using test::StatusTrail;
using test::WaitFor;

constexpr const char* kId = "0123456789ABCDEF0123456789ABCDEF";

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST(OnlineBuilder, PlainStreamPlaysAndItsEndIsRebuiltAfterTheCountdown) {
  qvl::testing::FlvSpec spec;
  spec.seconds = 2;
  const auto file = qvl::testing::MakeFlv(spec);
  ASSERT_FALSE(file.empty());
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 1000);
  channel.bytesPerSecond = channel.stream.size() / 2 + 1;  // at about real time
  channel.servings = 2;
  node.AddChannel(kId, channel);

  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(20));  // a countdown second of 20 ms
  StatusTrail trail(player);
  BuildConfig config;
  config.connect.rebuildWait = 3;
  ASSERT_TRUE(player.init(recorder.Window(), Wide(node.StreamUrl(kId)), config));
  EXPECT_EQ(player.mode, DSPlayer::kModeStream);
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.VideoTimes().size() >= 10 && recorder.AudioTimes().size() >= 10; }))
      << test::DumpLog(log);
  EXPECT_FALSE(player.seek(0));  // a stream is not sought
  // Its data ends: the stream is built again, after the countdown, from a new request.
  ASSERT_TRUE(WaitFor([&] { return node.StreamRequests(kId) >= 2; })) << test::DumpLog(log);
  EXPECT_TRUE(trail.SawInOrder({L"構築中", L"", L"再構築", L"再構築 (停止中)", L"再構築 (3)", L"再構築 (2)", L"再構築 (1)",
                                L"", L"構築中"}));
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventConnected), 0);
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventFileEnd), 0);
  ASSERT_TRUE(player.stop());
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventEnded), 1);
}

TEST(OnlineBuilder, StreamAddressThatDoesNotAnswerEndsWithTheFailure) {
  qvl::testing::TestHttpServer server;  // answers 404 to anything it was not given
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts(20));
  StatusTrail trail(player);
  BuildConfig config;
  config.connect.readerTimeout = 2000;
  ASSERT_TRUE(player.init(recorder.Window(), Wide(server.Url("/stream/none.flv")), config));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) == 1; })) << test::DumpLog(log);
  EXPECT_TRUE(trail.SawInOrder({L"構築中", L"構築失敗", L"停止"}));
  EXPECT_TRUE(recorder.VideoTimes().empty());
}

TEST(OnlineBuilder, WindowsMediaStreamWhosePacketsStopIsRebuilt) {
  const auto asf = qvl::testing::MakeAsf({.seconds = 4, .framed = false});
  ASSERT_FALSE(asf.empty());
  const auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(asf));
  ASSERT_GT(parts.packets.size(), 20u);
  qvl::testing::TestHttpServer server;
  qvl::testing::MmshStandIn node(server, "/stream/A.wmv", parts, {.stallAfterPackets = parts.packets.size() / 3});

  utl::SyncLog log;
  Recorder recorder;
  auto engineParts = recorder.Parts(20);
  // The watch's time runs from the first picture on: the packets' stop it sees is the stream's,
  // not a graph still starting on a slow machine with the first packets queued.
  engineParts.tick = test::TickFrom([&recorder] { return !recorder.VideoTimes().empty(); });
  DSPlayer player(&log, engineParts);
  StatusTrail trail(player);
  BuildConfig config;
  config.wmvPacketTime = 300;
  config.wmvFrameEnable = false;
  config.connect.rebuildWait = 0;
  ASSERT_TRUE(player.init(recorder.Window(), Wide(server.Url("/stream/A.wmv")), config));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return node.StreamRequests() >= 2; })) << test::DumpLog(log);
  EXPECT_TRUE(trail.SawInOrder({L"構築中", L"", L"再構築", L"停止中", L"", L"構築中"}));
  const std::string entries = test::DumpLog(log);
  EXPECT_NE(entries.find("OnlineBuilder::onLoop (Rebuild Packets)"), std::string::npos) << entries;
  EXPECT_FALSE(recorder.VideoTimes().empty());
  ASSERT_TRUE(player.stop());
}

}  // namespace online_builder_test
}  // namespace dsp
