#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/EventCodes.h"
#include "player/engine/URLBufferSource.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/HeldSource.h"
#include "testing/peercast/StandInNode.h"
#include "testing/main/WaitFor.h"

// A relay joined in the middle of a tag sends the header, the codec headers and then whatever it
// holds; the rest comes over time, while the splitter already reads.
namespace dsp::test {
namespace live_join_test {

using namespace std::chrono_literals;
using qvl::testing::StandInNode;

const std::string kId = "5D8E0A1B2C3D4E5F60718293A4B5C6D7";

// The stream's packets from the first whole tag after a join at cut, and the time the live
// time line starts at (that of the first of them, of either kind).
struct AfterJoin {
  std::vector<Expected> audio, video;
  std::int64_t firstStamp = -1;
};

AfterJoin PacketsAfter(const std::vector<MediaTag>& media, std::size_t cut) {
  AfterJoin after;
  for (const auto& m : media) {
    if (m.offset < cut || m.packet.data.empty()) continue;
    if (after.firstStamp < 0) after.firstStamp = m.packet.stamp;
    (m.packet.video ? after.video : after.audio).push_back(m.packet);
  }
  return after;
}

void ExpectPackets(const std::vector<Delivered>& got, const std::vector<Expected>& want, std::int64_t firstStamp) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].data, want[i].data) << i;
    EXPECT_EQ(got[i].start, (want[i].stamp - firstStamp) * 10000) << i;
  }
}

// The splitter, whose log said texts, resynchronised and delivered exactly those packets, in
// order, bytes and time; false, with the log added to the failure, when not.
bool DeliveredAll(const SplitterRig& rig, const AfterJoin& want, const std::vector<std::wstring>& texts) {
  const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  const int before = result->total_part_count();
  EXPECT_FALSE(HasText(texts, L"再同期失敗"));
  ExpectPackets(rig.Video(), want.video, want.firstStamp);
  ExpectPackets(rig.Audio(), want.audio, want.firstStamp);
  if (result->total_part_count() == before) return true;
  ADD_FAILURE() << "delivered " << rig.Video().size() << " of " << want.video.size() << " video, " << rig.Audio().size()
                << " of " << want.audio.size() << " audio\n"
                << Joined(texts);
  return false;
}

// Every tag from the first whole one is delivered; the wall clock stands still, so the buffer
// never runs dry whatever the machine's speed.
void SetUpSplitter(SplitterRig& rig) {
  FLVSplitterSettings settings;
  settings.keyframe = false;
  rig.splitter->setSettings(settings);
  rig.splitter->setTickSource([] { return 5000u; });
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
  using Form = StandInNode::Form;
  const std::vector<Case> cases = {
      {"700 bytes into the media, 1100 there, the rest in small pieces", into(0, 700), 1100, 200, 100000},
      {"700 bytes into the media, 4000 there", into(0, 700), 4000},
      {"700 bytes into the media, 10000 there", into(0, 700), 10000},
      {"700 bytes into the media, 20000 there", into(0, 700), 20000},
      {"700 bytes into the media, 40000 there", into(0, 700), 40000},
      {"700 bytes into the media, 4000 there, the rest in small pieces", into(0, 700), 4000, 500, 200000},
      {"700 bytes into the media, 10000 there, the rest chunked in pieces", into(0, 700), 10000, 1500, 400000, Form::PeerCastStation},
      {"in the keyframe, 2000 there, the rest in small pieces", InFirstKeyframe, 2000, 300, 100000},
      {"in the keyframe, 6000 there", InFirstKeyframe, 6000},
      {"in the size field after a tag, 6000 there", beforeEnd(3, 3), 6000},
      {"in a tag header, 5000 there", into(5, 6), 5000},
      {"one byte into a tag, 3000 there", into(2, 1), 3000},
      {"at a tag boundary, 8000 there", into(4, 0), 8000},
      {"700 bytes into the media, 4000 there, the rest before the run", into(0, 700), 4000, 4000, 0, Form::PeerCastYT, true},
      {"700 bytes into the media, 10000 there, the rest before the run", into(0, 700), 10000, 4000, 0, Form::PeerCastYT, true},
      {"700 bytes into the media, 20000 there, the rest before the run", into(0, 700), 20000, 4000, 0, Form::PeerCastYT, true},
      {"700 bytes into the media, 40000 there, the rest before the run", into(0, 700), 40000, 4000, 0, Form::PeerCastYT, true},
      {"in the keyframe, 3000 there, the rest before the run", InFirstKeyframe, 3000, 4000, 0, Form::PeerCastYT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t cut = c.cut(media);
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
    qvl::testing::WaitFor([&] { return node.Stalled() != 0 && loader.getTotal() >= static_cast<std::int64_t>(c.held); });
    ASSERT_EQ(loader.getTotal(), static_cast<std::int64_t>(c.held));
    SetUpSplitter(rig);
    ASSERT_TRUE(rig.Build(source.memFilter(), source.memFilter()->output()));
    node.Release();
    if (c.restBeforeRun) {
      qvl::testing::WaitFor([&] { return loader.getTotal() >= static_cast<std::int64_t>(stream.size()); });
      ASSERT_EQ(loader.getTotal(), static_cast<std::int64_t>(stream.size()));
    }
    ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd(60s));
    EXPECT_TRUE(DeliveredAll(rig, PacketsAfter(media, cut), LogTexts(rig.log))) << "cut " << cut << " of " << stream.size();
  }
}

TEST(LiveJoin, EveryJoinAroundTheFirstTagsWithItsBytesComingAsRead) {
  // Joins at every few bytes around the first tag boundaries, the stream arriving a byte, a few
  // bytes or a chunk at a time as the splitter asks how much there is. Three seconds of it:
  // more than the splitter plays out in real time at its end.
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 3}));
  const auto media = MediaTags(file);
  ASSERT_GT(media.size(), 14u);
  // Into the tail of the tag before (its size field is the last four bytes), and into the
  // header (eleven bytes) and the body of the tag after.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < 5; ++i) {
    for (std::size_t back : {0, 1, 2, 3, 4, 5, 8, 12, 16, 20}) cuts.push_back(media[i].offset - back);
    for (std::size_t on : {1, 3, 5, 7, 9, 10, 11, 12, 16, 20}) cuts.push_back(media[i].offset + on);
  }
  // And joins inside bodies where the header read at the join has a tag type and a body that
  // is there: only the size field after that body tells it is none.
  const auto whole = qvl::testing::MakeMidTagStream(file, 0);
  const std::size_t mediaSize = media.back().offset + media.back().size;
  const std::uint8_t* bytes = whole.data() + (whole.size() - mediaSize);
  auto inBody = [&](std::size_t at) {
    return std::any_of(media.begin(), media.end(), [&](const MediaTag& m) { return at > m.offset + 11 && at + 4 < m.offset + m.size; });
  };
  for (std::size_t cut = 0, found = 0; cut + 11 < mediaSize && found < 12; ++cut) {
    const std::size_t claimed = (std::size_t{bytes[cut + 1]} << 16) | (std::size_t{bytes[cut + 2]} << 8) | bytes[cut + 3];
    if ((bytes[cut] == 8 || bytes[cut] == 9 || bytes[cut] == 18) && cut + 11 + claimed + 4 < mediaSize && inBody(cut)) {
      cuts.push_back(cut);
      ++found;
    }
  }
  int joins = 0;
  for (const std::size_t step : {std::size_t{1}, std::size_t{61}, std::size_t{4096}}) {
    for (const std::size_t cut : cuts) {
      SCOPED_TRACE("cut " + std::to_string(cut) + ", " + std::to_string(step) + " bytes a time");
      SplitterRig rig;
      auto source = std::make_shared<qvl::testing::HeldSource>(qvl::testing::MakeMidTagStream(file, cut), 1024, step);
      SetUpSplitter(rig);
      rig.splitter->setPollWait([] {});
      ASSERT_TRUE(rig.Build(source, source->Output()));
      ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
      ASSERT_TRUE(rig.WaitForEnd(60s));
      // The first join that goes wrong tells enough.
      if (!DeliveredAll(rig, PacketsAfter(media, cut), LogTexts(rig.log))) return;
      ++joins;
    }
  }
  EXPECT_EQ(joins, static_cast<int>(3 * cuts.size()));
}

TEST(LiveJoin, AHeaderOfNoTagTypeIsResynchronisedNotSkippedOver) {
  // Three zero bytes before a tag make a header of type 0 whose small body would swallow the
  // header of the tag after it; the scan from just after that type finds the tag instead. A
  // file and a live stream alike.
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 3}));
  const auto media = MediaTags(file);
  for (const bool live : {false, true}) {
    SCOPED_TRACE(live ? "live" : "file");
    // A live stream's media as a relay passes it on, well after its start.
    const std::uint32_t offset = live ? 60000 : 0;
    std::vector<std::uint8_t> bytes(file.begin(), file.begin() + 13);
    std::size_t mediaTags = 0;
    for (const auto& tag : qvl::testing::ParseFlvTags(file)) {
      const bool head = IsHeadTag(tag);
      if (!head && ++mediaTags == 6) bytes.insert(bytes.end(), {0, 0, 0});
      qvl::testing::AppendFlvTag(bytes, tag.type, head ? tag.timestamp : tag.timestamp + offset, tag.data);
    }
    SplitterRig rig;
    auto source = live ? std::make_shared<qvl::testing::HeldSource>(bytes, 1024, 61)
                       : std::make_shared<qvl::testing::HeldSource>(bytes, qvl::testing::HeldSource::Form::File);
    SetUpSplitter(rig);
    rig.splitter->setPollWait([] {});
    ASSERT_TRUE(rig.Build(source, source->Output()));
    ASSERT_TRUE(qvl::media::Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd(60s));
    const auto texts = LogTexts(rig.log);
    EXPECT_TRUE(HasText(texts, L"不正タグ (TagType)")) << Joined(texts);
    EXPECT_TRUE(HasText(texts, L"再同期 (Sync)")) << Joined(texts);
    // A file's packets are timed by their own timestamps, a live stream's from its first.
    auto want = PacketsAfter(media, 0);
    if (!live) want.firstStamp = 0;
    EXPECT_TRUE(DeliveredAll(rig, want, texts));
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
  qvl::testing::WaitFor([&] {
    const auto more = LogTexts(rig.log);
    texts.insert(texts.end(), more.begin(), more.end());
    return HasText(texts, L"不正タグ (");
  });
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
