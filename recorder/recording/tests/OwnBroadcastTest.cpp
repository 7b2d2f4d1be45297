// The user records their own broadcast through their own node: a stall never makes the recorder
// ask that node to bump or stop it, which would end the broadcast for every listener, while a
// relayed channel beside it is still bumped as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/DownloadWorker.h"
#include "recorder/recording/FLVRecorder.h"
#include "recorder/recording/WMVCopy.h"
#include "recorder/recording/WMVCopyList.h"
#include "recorder/recording/tests/FakeHost.h"
#include "recorder/wmcopy/WindowsMediaCopy.h"
#include "testing/asf/AsfFixture.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::recording {
namespace own_broadcast_test {

using qvl::testing::StandInNode;

const std::string kOwn = "C4563F11FB63DAC1474E3D95570D570A";      // broadcast by the node itself
const std::string kRelayed = "D0000000000000000000000000000001";  // relayed from elsewhere

std::string Lower(std::string id) {
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

// The two channel IDs as the recorder holds them: as the node writes them, or in lower case as
// a YP line, a hand-made entry or a filter may give them (the node reads either).
struct Ids {
  std::string own, relayed;
  const char* spelling;
};
const Ids kIdCases[] = {{kOwn, kRelayed, "IDs in upper case"}, {Lower(kOwn), Lower(kRelayed), "IDs in lower case"}};

class OwnBroadcastTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("qvl-配信-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // Every stall may ask for a bump: the ten-second rule between two is not what is tested.
    CFLVRecorder::SetTickSource([this] { return tick_ += CFLVRecorder::kBumpIntervalMs; });
  }
  void TearDown() override {
    CFLVRecorder::SetTickSource({});
    std::filesystem::remove_all(folder_);
  }

  // The two channels on one node, each stalling after stallAfter bytes as a live stream does
  // when its source pauses.
  static void AddBoth(StandInNode& node, StandInNode::Channel channel, std::size_t stallAfter) {
    channel.stallAfter = stallAfter;
    channel.name = "自分の配信";
    channel.broadcast = true;
    node.AddChannel(kOwn, channel);
    channel.name = "リレー中";
    channel.broadcast = false;
    node.AddChannel(kRelayed, channel);
  }

  // Runs the test on each node form serving the two channels, with the IDs in each letter case.
  static void OnEachForm(const StandInNode::Channel& channel, std::size_t stallAfter,
                         const std::function<void(StandInNode& node, const Ids& ids, const std::string& what)>& test) {
    for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
      for (const Ids& ids : kIdCases) {
        StandInNode node(form);
        AddBoth(node, channel, stallAfter);
        test(node, ids, std::string(form == StandInNode::Form::PeerCastYT ? "peercast-yt" : "PeerCastStation") + ", " +
                            ids.spelling);
      }
    }
  }

  // The broadcast is untouched and still on air; the relayed channel was bumped.
  static void ExpectOnlyTheRelayBumped(StandInNode& node, const std::string& what) {
    EXPECT_EQ(node.CommandCount("bump", kOwn), 0) << what;
    EXPECT_EQ(node.CommandCount("stop", kOwn), 0) << what;
    EXPECT_FALSE(node.BroadcastEnded(kOwn)) << what;
    EXPECT_TRUE(node.IsRelayed(kOwn)) << what;
    EXPECT_GE(node.CommandCount("bump", kRelayed), 1) << what;
    EXPECT_EQ(node.CommandCount("stop", kRelayed), 0) << what;
  }

  // Runs one job per channel at once and waits for both.
  static void ForBoth(const Ids& ids, const std::function<void(const std::string& id)>& job) {
    std::thread own([&] { job(ids.own); });
    std::thread relayed([&] { job(ids.relayed); });
    own.join();
    relayed.join();
  }

  std::filesystem::path folder_;
  std::uint32_t tick_ = 0;
};

TEST_F(OwnBroadcastTest, AStalledFlvStreamBumpsOnlyTheRelayedChannel) {
  const auto fixture = qvl::testing::MakeFlv({.seconds = 3, .gop = 25});
  ASSERT_FALSE(fixture.empty());
  StandInNode::Channel channel;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(fixture), 3600000);
  OnEachForm(channel, channel.stream.size() / 2, [&](StandInNode& node, const Ids& ids, const std::string& what) {
    MemoryRecordingSettings settings;
    ForBoth(ids, [&](const std::string& id) {
      FakeHost host;
      const std::wstring wideId = text::FromUtf8(id);
      std::int32_t split = 0;
      CFLVRecorder recorder(wideId, split, &host, settings);
      recorder.SetReadTimeoutMs(300);
      const auto path = folder_ / (what + "-" + id + ".flv");
      EXPECT_TRUE(recorder.Record(qvl::file::FromPath(path), text::FromUtf8(node.StreamUrl(id)), 1000, {}))
          << what << " " << id;
      // What came before the stall is a whole recording with its index.
      const auto file = qvl::testing::ReadFileBytes(path);
      const auto tags = qvl::testing::ParseFlvTags(file);
      ASSERT_GT(tags.size(), 2u) << what << " " << id;
      EXPECT_EQ(tags.back().offset + 11 + tags.back().data.size() + 4, file.size()) << what << " " << id;
    });
    ExpectOnlyTheRelayBumped(node, what);
    EXPECT_EQ(node.CommandCount("bump", kRelayed), 1) << what;
  });
}

namespace {

// A Windows Media channel as a node holds it: the "$H" chunk, then one "$D" chunk a packet.
StandInNode::Channel WindowsMediaChannel(const qvl::testing::AsfParts& parts, std::size_t& stallAfter) {
  StandInNode::Channel channel;
  channel.type = "WMV";
  channel.stream = qvl::testing::Frame(parts);
  // Some packets go out, then the source pauses.
  stallAfter = 12 + parts.header.size();
  for (std::size_t i = 0; i < 12 && i < parts.packets.size(); ++i) stallAfter += 12 + parts.packets[i].size();
  return channel;
}

}  // namespace

// The copy list's copier with its own wiring to the node: the reader buffers at the start and
// again at the stall, where the second buffering asks for a bump.
TEST_F(OwnBroadcastTest, AStalledWindowsMediaStreamBumpsOnlyTheRelayedChannel) {
  const auto file = qvl::testing::MakeAsf({.framed = false});
  ASSERT_FALSE(file.empty());
  const auto parts = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(file));
  std::size_t stallAfter = 0;
  const auto channel = WindowsMediaChannel(parts, stallAfter);
  OnEachForm(channel, stallAfter, [&](StandInNode& node, const Ids& ids, const std::string& what) {
    MemoryRecordingSettings settings;
    ForBoth(ids, [&](const std::string& id) {
      FakeHost host;
      CWMVCopy copy(&host, settings);
      copy.channelId = text::FromUtf8(id);
      copy.peercastHost = text::FromUtf8(node.HostPort());
      copy.type = CWMVCopy::kWmv;
      const auto path = folder_ / (what + "-" + id + ".wmv");
      std::thread worker([&] { copy.Copy(text::FromUtf8(node.StreamUrl(id)), qvl::file::FromPath(path)); });
      // The bump, when there is one, is asked for before the second buffering is reported.
      const bool buffered = qvl::testing::WaitFor([&] {
        const auto all = host.Statuses();
        return std::count(all.begin(), all.end(), L"バッファ中") >= 2;
      });
      copy.Stop();
      worker.join();
      EXPECT_TRUE(buffered) << what << " " << id;
      EXPECT_EQ(host.Statuses().back(), L"ダウンロード終了") << what << " " << id;
      EXPECT_GT(qvl::testing::CopiedPacketCount(path), 0) << what << " " << id;
    });
    ExpectOnlyTheRelayBumped(node, what);
  });
}

// Buffering after buffering: the relayed channel gets ten bumps and, at the twelfth, a stop; the
// broadcast gets neither, and its copy still ends at the twelfth as the rule says.
TEST_F(OwnBroadcastTest, TheTwelfthBufferingStopsOnlyTheRelayedChannel) {
  OnEachForm(StandInNode::Channel{.type = "WMV"}, SIZE_MAX, [&](StandInNode& node, const Ids& ids, const std::string& what) {
    for (const std::string& id : {ids.own, ids.relayed}) {
      std::vector<std::wstring> texts;
      CWindowsMediaCopy::Environment environment;
      environment.report = [&](const std::wstring& text, std::uint64_t, const DownloadStats*) { texts.push_back(text); };
      auto copy = CWindowsMediaCopy::Create(std::move(environment));
      copy->channelId = text::FromUtf8(id);
      copy->peercastHost = text::FromUtf8(node.HostPort());
      copy->OnStatus(asf::kStatusOpened, asf::kOk);
      copy->WaitForEvent();
      for (int i = 1; i <= 12; ++i) {
        copy->OnStatus(asf::kStatusBufferingStart, asf::kOk);
        if (i < 12) copy->OnStatus(asf::kStatusBufferingStop, asf::kOk);
      }
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.back(), L"バッファカウントオーバー") << what << " " << id;
      EXPECT_EQ(copy->WaitForEvent(), asf::kOk) << what << " " << id << ": the twelfth ends the copy";
    }
    EXPECT_EQ(node.CommandCount("bump", kOwn), 0) << what;
    EXPECT_EQ(node.CommandCount("stop", kOwn), 0) << what;
    EXPECT_FALSE(node.BroadcastEnded(kOwn)) << what;
    EXPECT_EQ(node.CommandCount("bump", kRelayed), 10) << what;
    EXPECT_EQ(node.CommandCount("stop", kRelayed), 1) << what;
  });
}

// Recordings that end and end again until the retries run out: the stop the retry rule sends
// then (and every n-th retry) reaches the relayed channel only, as the window sends it.
TEST_F(OwnBroadcastTest, TheRetryRulesStopsReachOnlyTheRelayedChannel) {
  struct Case {
    const char* what;
    bool stopWhenUsedUp;
    bool stopEveryRetry;
    int relayedStops;
  };
  const Case cases[] = {
      {"リトライ終了時チャンネル切断", true, false, 1},
      {"the stop before every retry", false, true, 1},
      {"both stops", true, true, 2},
  };
  StandInNode::Channel channel;
  // A short stream that ends by itself: each recording ends, and the worker retries.
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 1})), 0);
  for (const Case& c : cases) {
    OnEachForm(channel, SIZE_MAX, [&](StandInNode& node, const Ids& ids, const std::string& form) {
      const std::string what = std::string(c.what) + ", " + form;
      FakeHost host;
      host.stopNode = text::FromUtf8(node.HostPort());
      RecordingOptions options;
      options.networkBaseHost = text::FromUtf8(node.HostPort());
      options.downloadBasePath = qvl::file::FromPath(folder_) + L"/";
      options.downloadLimitRetryMax = 1;
      options.downloadLimitRetryInterval = 0;
      options.downloadLimitRetryStop = c.stopWhenUsedUp;
      options.downloadLimitRetryEnableForeach = c.stopEveryRetry;
      options.downloadLimitRetryForeach = 1;
      MemoryRecordingSettings settings(options);
      CWMVCopyList copies(&host, settings);
      CDownloadWorker worker(host, settings, copies);
      for (const std::string& id : {ids.own, ids.relayed}) {
        CChannelList::Texts texts;
        texts[CChannelList::kTextName] = text::FromUtf8(id == ids.own ? "自分の配信" : "リレー中");
        texts[CChannelList::kTextId] = text::FromUtf8(id);
        texts[CChannelList::kTextType] = L"FLV";
        host.list.AddItem(CChannelList::CItem(nullptr, nullptr, false, 0, 0, texts));
      }
      ASSERT_TRUE(worker.StartDownload(0)) << what;
      ASSERT_TRUE(worker.StartDownload(1)) << what;
      worker.JoinAll();
      EXPECT_EQ(node.StreamRequests(kOwn), 2) << what << ": both recordings of the broadcast ran";
      EXPECT_EQ(node.CommandCount("stop", kOwn), 0) << what;
      EXPECT_EQ(node.CommandCount("bump", kOwn), 0) << what;
      EXPECT_FALSE(node.BroadcastEnded(kOwn)) << what;
      EXPECT_TRUE(node.IsRelayed(kOwn)) << what;
      EXPECT_EQ(node.CommandCount("stop", kRelayed), c.relayedStops) << what;
      EXPECT_EQ(host.stopped.size(), 2u * static_cast<std::size_t>(c.relayedStops)) << what << ": both asked for";
    });
  }
}

}  // namespace own_broadcast_test
}  // namespace qvl::recording
