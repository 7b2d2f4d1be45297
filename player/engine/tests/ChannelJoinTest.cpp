#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/engine/DSPlayer.h"
#include "player/engine/tests/EngineFixture.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "utl/SyncLog.h"

// A channel as a relay serves it to a player that connects while it runs: the header, the codec
// headers and the buffer it holds from the middle of a tag at once, the rest at the stream's own
// pace. The player resynchronises and plays on the first connection, each time it is started.
namespace dsp {
namespace channel_join_test {

using qvl::testing::StandInNode;
using test::Recorder;
using test::WaitFor;

constexpr const char* kChannelId = "9A8B7C6D5E4F30211203F4E5D6C7B8A9";

TEST(ChannelJoin, AChannelJoinedMidTagPlaysOnItsFirstConnectionEveryStart) {
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 8}));
  ASSERT_FALSE(file.empty());
  for (const auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    SCOPED_TRACE(form == StandInNode::Form::PeerCastYT ? "peercast-yt" : "PeerCastStation");
    StandInNode node(form);
    StandInNode::Channel channel;
    channel.name = "合流テスト";
    // Joined half way into the first keyframe; the node holds little more than the player's
    // first kilobyte, so the rest of that keyframe and the tag after it come while the splitter
    // already looks for that tag.
    channel.stream = qvl::testing::MakeMidTagStream(file, test::InFirstKeyframe(test::MediaTags(file)));
    channel.chunk = 500;
    channel.burstBytes = 1100;
    channel.bytesPerSecond = channel.stream.size() * 3 / (8 * 2);  // a little ahead of real time
    node.AddChannel(kChannelId, channel);
    utl::SyncLog log;
    Recorder recorder;
    DSPlayer player(&log, recorder.Parts());
    BuildConfig config;
    config.connect.connectCount = 2;
    config.connect.connectWait = 1;
    config.connect.rebuildWait = 0;
    const std::string playlist = "http://" + node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
    ASSERT_TRUE(player.init(recorder.Window(), std::wstring(playlist.begin(), playlist.end()), config));
    std::vector<std::wstring> texts;
    auto logged = [&] {
      const auto more = test::LogTexts(log);
      texts.insert(texts.end(), more.begin(), more.end());
      return texts;
    };
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      const std::size_t videoBefore = recorder.VideoTimes().size(), audioBefore = recorder.AudioTimes().size();
      player.start();
      ASSERT_TRUE(WaitFor([&] {
        return recorder.VideoTimes().size() >= videoBefore + 15 && recorder.AudioTimes().size() >= audioBefore + 15;
      })) << test::Joined(logged());
      // Played on the connection it was started with: no reconnect, no failed resynchronisation.
      EXPECT_EQ(recorder.Count(IBaseBuilder::kEventConnected), start);
      EXPECT_EQ(node.StreamRequests(kChannelId), start);
      ASSERT_TRUE(player.stop());
      EXPECT_TRUE(test::HasText(logged(), L"再同期 (Sync)")) << test::Joined(texts);
      EXPECT_FALSE(test::HasText(texts, L"再同期失敗")) << test::Joined(texts);
      texts.clear();
    }
  }
}

}  // namespace channel_join_test
}  // namespace dsp
