#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/media/EventCodes.h"
#include "player/engine/URLBufferSource.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/main/WaitFor.h"

namespace dsp::test {
namespace live_stream_test {

using namespace std::chrono_literals;
using qvl::testing::StandInNode;

const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

std::vector<long> AbortReasons(qvl::media::FilterGraph& graph) {
  std::vector<long> reasons;
  qvl::media::GraphEvent event;
  while (graph.Events().GetEvent(event, 0ms) == qvl::media::kOk) {
    if (event.code == qvl::media::event::kUserAbort && event.param1 == qvl::media::kAbort) reasons.push_back(static_cast<long>(event.param2));
  }
  return reasons;
}

// Delivered packets are the probe's from some index on: same sizes and flags, and the same
// spacing in time (the live time line moves all of them by one offset).
void ExpectSuffixOfProbe(const std::vector<Delivered>& got, const std::vector<ProbePacket>& want, bool mustStartAtKey) {
  ASSERT_FALSE(got.empty());
  ASSERT_LE(got.size(), want.size());
  const std::size_t first = want.size() - got.size();
  if (mustStartAtKey) { EXPECT_TRUE(want[first].key); }
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].length, want[first + i].size) << i;
    EXPECT_EQ(got[i].sync, want[first + i].key) << i;
    EXPECT_EQ(got[i].start - got[0].start, (want[first + i].pts - want[first].pts) * 10000) << i;
  }
}

struct LivePlay {
  URLBufferSource source{L"QVLPlayer test", 5000};
  SplitterRig rig;
  // With arrived, the splitter is put in only once the loader holds that many bytes: it reads
  // from its connection on.
  bool Open(const std::string& url, std::int64_t arrived = 0) {
    if (!source.create(&rig.graph, std::wstring(url.begin(), url.end()))) {
      ADD_FAILURE() << "create: type " << source.getType();
      return false;
    }
    const auto& loader = source.memFilter()->loader();
    qvl::testing::WaitFor([&] { return loader.getTotal() >= arrived; });
    if (loader.getTotal() < arrived) {
      ADD_FAILURE() << "arrived: " << loader.getTotal() << " of " << arrived;
      return false;
    }
    // The wall clock stands still: whatever the machine's speed, the buffer never runs dry.
    rig.splitter->setTickSource([] { return 5000u; });
    return rig.Build(source.memFilter(), source.memFilter()->output());
  }
};

TEST(LiveStream, LoaderFillsTheMemorySourceFromEitherNodeForm) {
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 3}));
  const auto live = qvl::testing::MakeLiveStream(file, 5940);
  qvl::testing::TempDir dir;
  WriteBytes(dir / "live.flv", live);
  const auto video = ProbePackets(dir / "live.flv", true);
  const auto audio = ProbePackets(dir / "live.flv", false);
  for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    SCOPED_TRACE(form == StandInNode::Form::PeerCastYT ? "peercast-yt" : "PeerCastStation");
    StandInNode node(form);
    StandInNode::Channel channel;
    channel.stream = live;
    channel.chunk = 4000;
    node.AddChannel(kId, channel);
    LivePlay play;
    ASSERT_TRUE(play.Open(node.StreamUrl(kId)));
    EXPECT_EQ(play.source.getType(), 3);
    EXPECT_TRUE(play.source.memFilter()->loader().isConsuming());
    ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.Run()));
    ASSERT_TRUE(play.rig.WaitForEnd());
    // Every video packet, from the first keyframe; audio from the keyframe on.
    ExpectSuffixOfProbe(play.rig.Video(), video, true);
    EXPECT_EQ(play.rig.Video().size(), video.size());
    ExpectSuffixOfProbe(play.rig.Audio(), audio, false);
    // The stream's end is the loop check's end, reason 0.
    EXPECT_EQ(AbortReasons(play.rig.graph), std::vector<long>{0});
    EXPECT_TRUE(HasText(LogTexts(play.rig.log), L"DemuxLoop (Data)"));
    // Consuming reads left nothing behind.
    EXPECT_LE(play.source.memFilter()->loader().buffered(), dsp::AsyncBufferingLoader::kMaxBuffered);
  }
}

TEST(LiveStream, StreamJoinedInTheMiddleOfATagIsResynchronised) {
  const auto path = qvl::testing::MakeFlv({.seconds = 3});
  const auto file = qvl::testing::ReadFileBytes(path);
  const auto cut = qvl::testing::MakeMidTagStream(file, 700);
  StandInNode node(StandInNode::Form::PeerCastYT);
  StandInNode::Channel channel;
  channel.stream = cut;
  node.AddChannel(kId, channel);
  LivePlay play;
  // The resynchronisation searches what has arrived: all of the stream, once the loader has it
  // before the splitter reads.
  ASSERT_TRUE(play.Open(node.StreamUrl(kId), static_cast<std::int64_t>(cut.size())));
  ASSERT_TRUE(qvl::media::Succeeded(play.rig.graph.Run()));
  ASSERT_TRUE(play.rig.WaitForEnd());
  const auto texts = LogTexts(play.rig.log);
  EXPECT_TRUE(HasText(texts, L"不正タグ (")) << Joined(texts);
  EXPECT_TRUE(HasText(texts, L"再同期 (Sync)")) << Joined(texts);
  ExpectSuffixOfProbe(play.rig.Video(), ProbePackets(path, true), true);
  ExpectSuffixOfProbe(play.rig.Audio(), ProbePackets(path, false), false);
}

TEST(LiveStream, OnlyFlvPassesTheStreamSource) {
  StandInNode node(StandInNode::Form::PeerCastYT);
  StandInNode::Channel asf;
  asf.stream.assign(2000, 0);
  const std::uint8_t id[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  std::copy(id, id + 16, asf.stream.begin() + 100);
  node.AddChannel(kId, asf);
  qvl::media::FilterGraph graph;
  URLBufferSource source(L"test", 3000);
  const std::string url = node.StreamUrl(kId);
  EXPECT_FALSE(source.create(&graph, std::wstring(url.begin(), url.end())));
  EXPECT_EQ(source.getType(), 2);
  EXPECT_TRUE(graph.Filters().empty());
  // A channel the node cannot play answers 503 with nothing: no container, no time-out.
  const std::string gone = node.StreamUrl("0123456789ABCDEF0123456789ABCDEF");
  EXPECT_FALSE(source.create(&graph, std::wstring(gone.begin(), gone.end())));
  EXPECT_EQ(source.getType(), 0);
  EXPECT_FALSE(source.isTimeout());
  EXPECT_FALSE(source.create(&graph, L"http://127.0.0.1:1/stream/x.flv"));
  EXPECT_EQ(source.getType(), 1);
  EXPECT_FALSE(source.create(&graph, L"file:///etc/passwd"));
  EXPECT_EQ(source.getType(), 1);
}

}  // namespace
}  // namespace dsp::test
