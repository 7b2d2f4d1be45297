#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/WMVCopy.h"
#include "recorder/recording/tests/FakeHost.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::recording {
namespace wmvcopy_test {

using qvl::testing::StandInNode;
const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

class WMVCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process ID and test name keep tests that run side by side out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("qvl-copy-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    CChannelList::Texts texts;
    texts[CChannelList::kTextId] = text::FromUtf8(kId);
    host.list.AddItem(CChannelList::CItem(nullptr, nullptr, false, 0, 0, texts));
    copy.channelId = text::FromUtf8(kId);
    copy.type = CWMVCopy::kFlv;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  FakeHost host;
  MemoryRecordingSettings settings;
  // Built from host and settings, so it must stay declared after them: members are constructed in
  // this order and destroyed in reverse.
  CWMVCopy copy{&host, settings};
};

TEST_F(WMVCopyTest, HiddenDebugSettingWritesTheLogBesideTheRecording) {
  const auto fixture = qvl::testing::MakeFlv({.seconds = 2, .gop = 25});
  ASSERT_FALSE(fixture.empty());
  StandInNode node;
  StandInNode::Channel channel;
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(fixture), 3600000);
  node.AddChannel(kId, channel);
  auto options = settings.Get();
  options.extra = 508117236;
  settings.Set(options);
  const auto path = folder / "rec.flv";
  EXPECT_EQ(copy.Copy(text::FromUtf8(node.StreamUrl(kId)), qvl::file::FromPath(path)), asf::kOk);
  // Copy has returned by now; binary mode keeps the CR LF pairs that the searches look for.
  std::ifstream in(folder / "rec.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_NE(log.find("<keyframe>\r\n"), std::string::npos);
  EXPECT_NE(log.find("<timestamp == 0>\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n<Name>\r\nString : \"onMetaData\""), std::string::npos);
  EXPECT_NE(log.find(std::string(80, '=') + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("\tString : \"keyframes\""), std::string::npos) << "the rebuilt body at the end";
  const auto statuses = host.Statuses();
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), L"ダウンロード開始");
  EXPECT_EQ(statuses.back(), L"ダウンロード終了");
}

TEST_F(WMVCopyTest, BusyCopierRefusesASecondCopyAndStopsFromAnotherThread) {
  StandInNode node;
  StandInNode::Channel channel;
  // A 13-byte FLV start: signature, version 1, flags 5 for audio and video, header size 9, then
  // the zero size of the tag before the first.
  std::vector<std::uint8_t> stream = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  qvl::testing::AppendFlvTag(stream, 8, 1000, std::vector<std::uint8_t>(16, 0xAF));
  channel.stream = stream;
  // Three bytes are held back, so the stream does not finish and the copy stays busy until Stop.
  channel.stallAfter = stream.size() - 3;
  node.AddChannel(kId, channel);
  const auto url = text::FromUtf8(node.StreamUrl(kId));
  const auto path = qvl::file::FromPath(folder / "busy.flv");
  std::thread worker([&] { copy.Copy(url, path); });
  // Both conditions must hold before the status count is taken, or a late header status from the
  // worker would look like a report of the refused copy.
  ASSERT_TRUE(qvl::testing::WaitFor([&] { return node.Stalled() != 0 && host.Saw(L"ヘッダー読み込み完了"); }));
  EXPECT_TRUE(copy.IsBusy());
  const auto before = host.Statuses().size();
  EXPECT_EQ(copy.Copy(url, path), asf::kUnexpected);
  EXPECT_EQ(host.Statuses().size(), before) << "reports nothing";
  copy.Stop();
  worker.join();
  EXPECT_FALSE(copy.IsBusy());
  EXPECT_EQ(host.Statuses().back(), L"ダウンロード終了");
  EXPECT_EQ(copy.SplitFlag(), 0);
}

}  // namespace
}  // namespace qvl::recording
