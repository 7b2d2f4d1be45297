#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "platform/media/EventCodes.h"
#include "player/engine/URLBufferSource.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

// A relay joined in the middle of a tag sends the header, the codec headers and then whatever it
// holds; the rest comes over time, while the splitter already reads.
namespace dsp::test {
namespace live_join_test {

using namespace std::chrono_literals;
using qvl::testing::StandInNode;

const std::string kId = "5D8E0A1B2C3D4E5F60718293A4B5C6D7";

// One media packet as the splitter delivers it: its kind, its time on the stream and its bytes.
struct Expected {
  bool video = false;
  std::int64_t stamp = 0;  // ms, composition offset included
  std::vector<std::uint8_t> data;
};

bool IsHead(const qvl::testing::FlvTag& tag) {
  if (tag.type == 18) return true;
  return (tag.type == 8 || tag.type == 9) && tag.data.size() > 1 && tag.data[1] == 0;
}

// The media tags of the file as the stand-in node lays them behind the codec headers, with the
// position of each in that media part.
struct MediaTag {
  std::size_t offset = 0;
  std::size_t size = 0;  // header, body and the size field after it
  Expected packet;
};

std::vector<MediaTag> MediaTags(const std::vector<std::uint8_t>& file) {
  std::vector<MediaTag> tags;
  std::size_t offset = 0;
  for (const auto& tag : qvl::testing::ParseFlvTags(file)) {
    if (IsHead(tag)) continue;
    MediaTag m;
    m.offset = offset;
    m.size = 11 + tag.data.size() + 4;
    offset += m.size;
    m.packet.video = tag.type == 9;
    // AAC raw frames after their two flag bytes, AVC NAL units after five (with the composition
    // offset in three of them).
    const std::size_t skip = m.packet.video ? 5 : 2;
    std::int32_t composition = 0;
    if (m.packet.video && tag.data.size() >= 5) {
      std::uint32_t cts = (std::uint32_t{tag.data[2]} << 16) | (std::uint32_t{tag.data[3]} << 8) | tag.data[4];
      if (cts & 0x800000) cts |= 0xFF000000u;
      composition = static_cast<std::int32_t>(cts);
    }
    m.packet.stamp = static_cast<std::int64_t>(tag.timestamp) + composition;
    if (tag.data.size() > skip) m.packet.data.assign(tag.data.begin() + static_cast<std::ptrdiff_t>(skip), tag.data.end());
    tags.push_back(std::move(m));
  }
  return tags;
}

// Delivered packets of one kind equal the expected ones in order, bytes and time; times are on
// the live time line, which starts at the first packet delivered (of either kind).
void ExpectPackets(const std::vector<Delivered>& got, const std::vector<Expected>& want, std::int64_t firstStamp) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].data, want[i].data) << i;
    EXPECT_EQ(got[i].start, (want[i].stamp - firstStamp) * 10000) << i;
  }
}

struct Case {
  const char* name;
  // Where in the first media tags the node joined: a position in the media part.
  std::function<std::size_t(const std::vector<MediaTag>&)> cut;
  // Bytes of the stream (header included) there before the splitter is connected; the rest
  // comes once it is.
  std::size_t held;
  std::size_t chunk = 4000;
  // 0: the rest at once; else its pace.
  std::size_t bytesPerSecond = 0;
  StandInNode::Form form = StandInNode::Form::PeerCastYT;
  // The rest is wholly in the loader before the graph runs, behind what the splitter read while
  // it was connected.
  bool restBeforeRun = false;
};

TEST(LiveJoin, StreamJoinedMidTagResynchronisesWhateverArrivesWhen) {
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 3}));
  const auto media = MediaTags(file);
  ASSERT_GT(media.size(), 10u);
  auto into = [](std::size_t tag, std::size_t bytes) {
    return [tag, bytes](const std::vector<MediaTag>& m) { return m[tag].offset + bytes; };
  };
  auto beforeEnd = [](std::size_t tag, std::size_t bytes) {
    return [tag, bytes](const std::vector<MediaTag>& m) { return m[tag].offset + m[tag].size - bytes; };
  };
  // Half way into the first keyframe: the longest wait for the tag after it.
  auto keyframe = [](const std::vector<MediaTag>& m) {
    const auto key = std::max_element(m.begin(), m.begin() + 10, [](const MediaTag& a, const MediaTag& b) { return a.size < b.size; });
    return key->offset + key->size / 2;
  };
  using Form = StandInNode::Form;
  const std::vector<Case> cases = {
      {"700 bytes into the media, 1100 there, the rest in small pieces", into(0, 700), 1100, 200, 100000},
      {"700 bytes into the media, 4000 there", into(0, 700), 4000},
      {"700 bytes into the media, 10000 there", into(0, 700), 10000},
      {"700 bytes into the media, 20000 there", into(0, 700), 20000},
      {"700 bytes into the media, 40000 there", into(0, 700), 40000},
      {"700 bytes into the media, 4000 there, the rest in small pieces", into(0, 700), 4000, 500, 200000},
      {"700 bytes into the media, 10000 there, the rest chunked in pieces", into(0, 700), 10000, 1500, 400000, Form::PeerCastStation},
      {"in the keyframe, 2000 there, the rest in small pieces", keyframe, 2000, 300, 100000},
      {"in the keyframe, 6000 there", keyframe, 6000},
      {"in the size field after a tag, 6000 there", beforeEnd(3, 3), 6000},
      {"in a tag header, 5000 there", into(5, 6), 5000},
      {"one byte into a tag, 3000 there", into(2, 1), 3000},
      {"at a tag boundary, 8000 there", into(4, 0), 8000},
      {"700 bytes into the media, 4000 there, the rest before the run", into(0, 700), 4000, 4000, 0, Form::PeerCastYT, true},
      {"700 bytes into the media, 10000 there, the rest before the run", into(0, 700), 10000, 4000, 0, Form::PeerCastYT, true},
      {"700 bytes into the media, 20000 there, the rest before the run", into(0, 700), 20000, 4000, 0, Form::PeerCastYT, true},
      {"700 bytes into the media, 40000 there, the rest before the run", into(0, 700), 40000, 4000, 0, Form::PeerCastYT, true},
      {"in the keyframe, 3000 there, the rest before the run", keyframe, 3000, 4000, 0, Form::PeerCastYT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int partsBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const std::size_t cut = c.cut(media);
    // The stream's tags from the first whole one after the join.
    std::vector<Expected> audio, video;
    std::int64_t firstStamp = -1;
    for (const auto& m : media) {
      if (m.offset < cut || m.packet.data.empty()) continue;
      if (firstStamp < 0) firstStamp = m.packet.stamp;
      (m.packet.video ? video : audio).push_back(m.packet);
    }
    const auto stream = qvl::testing::MakeMidTagStream(file, cut);
    ASSERT_LT(c.held, stream.size());

    StandInNode node(c.form);
    StandInNode::Channel channel;
    channel.stream = stream;
    channel.chunk = c.chunk;
    channel.stallAfter = c.held;
    channel.bytesPerSecond = c.bytesPerSecond;
    channel.burstBytes = c.held;
    node.AddChannel(kId, channel);

    URLBufferSource source(L"QVLPlayer test", 5000);
    SplitterRig rig;
    const std::string url = node.StreamUrl(kId);
    ASSERT_TRUE(source.create(&rig.graph, std::wstring(url.begin(), url.end())));
    const auto& loader = source.memFilter()->loader();
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         (node.Stalled() == 0 || loader.getTotal() < static_cast<std::int64_t>(c.held)) &&
         std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(loader.getTotal(), static_cast<std::int64_t>(c.held));
    // Every tag from the first whole one is delivered; the wall clock stands still, so the
    // buffer never runs dry whatever the machine's speed.
    FLVSplitterSettings settings;
    settings.keyframe = false;
    rig.splitter->setSettings(settings);
    rig.splitter->setTickSource([] { return 5000u; });
    ASSERT_TRUE(rig.Build(source.memFilter(), source.memFilter()->output()));
    node.Release();
    if (c.restBeforeRun) {
      for (auto deadline = std::chrono::steady_clock::now() + 20s;
           loader.getTotal() < static_cast<std::int64_t>(stream.size()) && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(1ms);
      }
      ASSERT_EQ(loader.getTotal(), static_cast<std::int64_t>(stream.size()));
    }
    ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd(60s));
    const auto texts = LogTexts(rig.log);
    EXPECT_FALSE(HasText(texts, L"再同期失敗")) << Joined(texts);
    ExpectPackets(rig.Video(), video, firstStamp);
    ExpectPackets(rig.Audio(), audio, firstStamp);
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != partsBefore) {
      ADD_FAILURE() << c.name << ": cut " << cut << " of " << stream.size() << ", delivered " << rig.Video().size() << " of "
                    << video.size() << " video, " << rig.Audio().size() << " of " << audio.size() << " audio\n"
                    << Joined(texts);
    }
  }
}

TEST(LiveJoin, StopWhileTheResynchronisationWaitsForTheStream) {
  // The node holds the stream before the first whole tag after the join: the scan waits for it
  // until the graph stops, and the stop is no sync error.
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 3}));
  const auto media = MediaTags(file);
  const std::size_t cut = 700;
  const auto stream = qvl::testing::MakeMidTagStream(file, cut);
  const std::size_t headBytes = stream.size() - (media.back().offset + media.back().size - cut);
  const auto whole = std::find_if(media.begin(), media.end(), [&](const MediaTag& m) { return m.offset >= cut; });
  ASSERT_NE(whole, media.end());
  StandInNode node;
  StandInNode::Channel channel;
  channel.stream = stream;
  // Inside the body of the first whole tag.
  channel.stallAfter = headBytes + whole->offset - cut + 20;
  node.AddChannel(kId, channel);
  URLBufferSource source(L"QVLPlayer test", 5000);
  SplitterRig rig;
  const std::string url = node.StreamUrl(kId);
  ASSERT_TRUE(source.create(&rig.graph, std::wstring(url.begin(), url.end())));
  rig.splitter->setTickSource([] { return 5000u; });
  // Long wait steps: the scan still waits when the stop comes, however slow the machine.
  rig.splitter->setPollWait([] { std::this_thread::sleep_for(10ms); });
  ASSERT_TRUE(rig.Build(source.memFilter(), source.memFilter()->output()));
  ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
  std::vector<std::wstring> texts;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !HasText(texts, L"不正タグ (") && std::chrono::steady_clock::now() < deadline;) {
    const auto more = LogTexts(rig.log);
    texts.insert(texts.end(), more.begin(), more.end());
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(HasText(texts, L"不正タグ (")) << Joined(texts);
  rig.graph.Stop();
  const auto more = LogTexts(rig.log);
  texts.insert(texts.end(), more.begin(), more.end());
  EXPECT_FALSE(HasText(texts, L"再同期")) << Joined(texts);
  EXPECT_TRUE(rig.Video().empty());
  EXPECT_TRUE(rig.Audio().empty());
}

}  // namespace live_join_test
}  // namespace dsp::test
