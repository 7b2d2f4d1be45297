#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/media/AsyncFileSource.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/tests/EngineFixture.h"
#include "player/engine/tests/FlvProbe.h"
#include "player/engine/tests/ScaledParts.h"
#include "testing/http/TestHttpServer.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "utl/SyncLog.h"

// A stream that arrives faster than it plays: the splitter's queues hold a few seconds and the
// reader waits for room, so the whole of it plays from one request, and the end of the data is
// played out before the stream ends. The graph and the live timeline run eight times as fast as
// the wall clock (and so do the senders), to keep the tests short.
namespace dsp {
namespace fast_stream_test {

using namespace std::chrono_literals;
using qvl::testing::StandInNode;
using test::Recorder;
using test::WaitFor;

constexpr int kSpeed = 8;
constexpr int kSeconds = 8;
constexpr int kRate = 25;
const std::string kChannelId = "0123456789ABCDEF0123456789ABCDEF";

BuilderParts FastParts(Recorder& recorder) { return test::ScaledParts(recorder, kSpeed); }

std::filesystem::path File() {
  qvl::testing::FlvSpec spec;
  spec.seconds = kSeconds;
  spec.rate = kRate;
  spec.gop = kRate;
  return qvl::testing::MakeFlv(spec);
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool Counting(DSPlayer& player) {
  std::wstring status;
  return player.status.Get(status) && status.find(L"再構築 (") == 0;
}

// Every video frame of the file was shown, the last ones included: the stream was not cut.
void ExpectWholeVideo(const std::vector<std::int64_t>& shown, const std::filesystem::path& file) {
  const auto frames = test::ProbePackets(file, true);
  ASSERT_FALSE(frames.empty());
  ASSERT_FALSE(shown.empty());
  EXPECT_GE(shown.size() + 2, frames.size());
  const std::int64_t span = (frames.back().pts - frames.front().pts) * 10000;
  EXPECT_GE(*std::max_element(shown.begin(), shown.end()) - shown.front(), span - 2 * 10000000 / kRate);
}

TEST(FastStream, AFileServedAtFullSpeedPlaysToItsEndFromOneRequest) {
  const auto file = File();
  ASSERT_FALSE(file.empty());
  const auto bytes = qvl::testing::ReadFileBytes(file);
  qvl::testing::TestHttpServer server;
  server.SetHandler("/video/録画.flv", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(bytes.begin(), bytes.end()), "video/x-flv");
  });
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, FastParts(recorder));
  ASSERT_TRUE(player.init(recorder.Window(), Wide(server.Url("/video/%E9%8C%B2%E7%94%BB.flv")), test::FirstRequestConfig()));
  EXPECT_EQ(player.mode, DSPlayer::kModeStream);
  player.start();
  // The end of the data plays out, then the stream builder counts down to its rebuild.
  ASSERT_TRUE(WaitFor([&] { return Counting(player); })) << test::DumpLog(log);
  EXPECT_EQ(server.Log().Count(), 1u);
  ExpectWholeVideo(recorder.VideoTimes(), file);
  const auto texts = test::DumpLog(log);
  EXPECT_NE(texts.find("DemuxLoop (Data)"), std::string::npos);
  // Read as fast as it played: the delay never grew beyond the queues, nothing was skipped.
  EXPECT_EQ(texts.find("遅延補正"), std::string::npos) << texts;
  EXPECT_TRUE(player.stop());
}

TEST(FastStream, ALiveStreamWhoseFirstSecondsComeAtOncePlaysFromThemWithoutARebuild) {
  const auto file = File();
  ASSERT_FALSE(file.empty());
  qvl::testing::TempDir dir;
  StandInNode node(StandInNode::Form::PeerCastYT);
  StandInNode::Channel channel;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 120000);
  channel.chunk = 2048;
  // Real time (on the test's clock) after the three seconds the node holds, which come at once.
  channel.bytesPerSecond = channel.stream.size() * kSpeed / kSeconds;
  channel.burstBytes = channel.stream.size() * 3 / kSeconds;
  node.AddChannel(kChannelId, channel);
  test::WriteBytes(dir / "live.flv", channel.stream);
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, FastParts(recorder));
  ASSERT_TRUE(player.init(recorder.Window(), Wide("http://" + node.HostPort() + "/pls/" + kChannelId), test::FirstRequestConfig()));
  EXPECT_EQ(player.mode, DSPlayer::kModeChannel);
  player.start();
  // The broadcast's end: what was buffered when the node closed the stream plays out first.
  ASSERT_TRUE(WaitFor([&] { return Counting(player); })) << test::DumpLog(log);
  EXPECT_EQ(node.StreamRequests(kChannelId), 1);
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventConnected), 1);
  ExpectWholeVideo(recorder.VideoTimes(), dir / "live.flv");
  const auto texts = test::DumpLog(log);
  EXPECT_EQ(texts.find("バッファ最適化"), std::string::npos);
  EXPECT_EQ(texts.find("遅延補正"), std::string::npos) << texts;
  EXPECT_TRUE(player.stop());
}

// A local file is read far faster than it plays: with both renderers holding their first
// sample, the reader stops once a queue holds its few seconds, counting what its delivery
// thread has taken; let go, every packet arrives, in order.
TEST(FastStream, AFileReadFasterThanItPlaysWaitsWithAFewSecondsInEachQueue) {
  const auto made = qvl::testing::MakeFlv({.seconds = 20});
  ASSERT_FALSE(made.empty());
  qvl::testing::TempDir dir;
  const auto path = dir / "長い録画.flv";
  std::filesystem::copy_file(made, path);
  test::SplitterRig rig;
  auto source = std::make_shared<qvl::media::AsyncFileSource>();
  ASSERT_TRUE(qvl::media::Succeeded(source->Load(path)));
  ASSERT_TRUE(rig.Build(source, source->Output()));
  ASSERT_TRUE(rig.audio && rig.video);
  rig.audio->SetHold(true);
  rig.video->SetHold(true);
  ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
  const auto* audio = rig.splitter->GetOutputPin(8);
  const auto* video = rig.splitter->GetOutputPin(9);
  ASSERT_TRUE(audio && video);
  ASSERT_TRUE(WaitFor([&] { return audio->Queue().ProducerWaiting() || video->Queue().ProducerWaiting(); }));
  const auto audioPackets = test::ProbePackets(path, false);
  const auto videoPackets = test::ProbePackets(path, true);
  constexpr qvl::media::RefTime kBound = 4 * qvl::media::kUnitsPerSecond;
  EXPECT_LE(audio->Queue().Duration(), kBound);
  EXPECT_LE(video->Queue().Duration(), kBound);
  EXPECT_GE(std::max(audio->Queue().Duration(), video->Queue().Duration()), kBound / 2);
  EXPECT_LT(audio->Queue().Count() + video->Queue().Count(), (audioPackets.size() + videoPackets.size()) / 2);
  rig.audio->SetHold(false);
  rig.video->SetHold(false);
  ASSERT_TRUE(rig.WaitForEnd(60s));
  test::ExpectSameAsProbe(rig.Video(), videoPackets, "video");
  test::ExpectSameAsProbe(rig.Audio(), audioPackets, "audio");
}

}  // namespace fast_stream_test
}  // namespace dsp
