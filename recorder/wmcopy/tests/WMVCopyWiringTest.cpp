/*
 * Serves a Windows Media stream from a local HTTP server to the general copier and checks that it
 * ends as a finished recording, also when another thread stops it midway. The fixture makes one
 * unframed ASF file and cuts it into header and packets, which each test serves under its own
 * path. The copier's texts gather in the fake host, where the tests look for start, progress and
 * end; the written file is judged by its packet count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/WMVCopy.h"
#include "recorder/recording/tests/FakeHost.h"
#include "testing/asf/AsfFixture.h"
#include "testing/asf/MmshStandIn.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/WaitFor.h"

namespace qvl::recording {
namespace {

// The copy list's copier hands a Windows Media stream to the Windows Media copy and frames it
// with its own two texts.
class WMVCopyWiringTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto file = qvl::testing::MakeAsf({.framed = false});
    ASSERT_FALSE(file.empty());
    parts_ = qvl::testing::SplitFile(qvl::testing::ReadFileBytes(file));
    out_ = std::filesystem::temp_directory_path() / ("qvl-wmvcopy-" + std::to_string(::getpid()) + ".wmv");
  }
  void TearDown() override { std::filesystem::remove(out_); }

  // Compares whole texts, so a progress line that merely begins alike is not counted.
  int Count(const std::wstring& text) {
    auto all = host_.Statuses();
    return static_cast<int>(std::count(all.begin(), all.end(), text));
  }

  qvl::testing::AsfParts parts_;
  std::filesystem::path out_;
  qvl::testing::TestHttpServer server_;
  FakeHost host_;
  MemoryRecordingSettings settings_;
};

TEST_F(WMVCopyWiringTest, RecordsAWindowsMediaStream) {
  qvl::testing::MmshStandIn node(server_, "/stream/A.wmv", parts_, {});
  CWMVCopy copy(&host_, settings_);
  copy.channelId = L"C4563F11FB63DAC1474E3D95570D570A";
  copy.peercastHost = text::FromUtf8(server_.HostPort());
  copy.type = CWMVCopy::kWmv;
  EXPECT_EQ(copy.Copy(text::FromUtf8(server_.Url("/stream/A.wmv")), qvl::file::FromPath(out_)), asf::kOk);
  EXPECT_EQ(copy.SplitFlag(), 0);
  EXPECT_EQ(Count(L"ダウンロード開始"), 1);
  EXPECT_EQ(Count(L"ダウンロード終了"), 1);
  EXPECT_EQ(host_.Statuses().back(), L"ダウンロード終了");
  EXPECT_TRUE(host_.Saw(L"ストリーム終了"));
  EXPECT_GT(qvl::testing::CopiedPacketCount(out_), 100);
}

TEST_F(WMVCopyWiringTest, StopReachesARunningWindowsMediaCopy) {
  qvl::testing::MmshStandIn node(server_, "/stream/S.wmv", parts_, {.stallAfterPackets = 5});
  CWMVCopy copy(&host_, settings_);
  copy.channelId = L"C4563F11FB63DAC1474E3D95570D570A";
  copy.type = CWMVCopy::kWma;
  asf::HResult result = asf::kFail;
  std::thread t([&] { result = copy.Copy(text::FromUtf8(server_.Url("/stream/S.wmv")), qvl::file::FromPath(out_)); });
  // Progress texts open with a three-digit hour, so "(000:" shows that samples are flowing and
  // Stop meets a copy at work.
  auto progressed = [&] {
    auto all = host_.Statuses();
    return std::any_of(all.begin(), all.end(), [](auto& t) { return t.rfind(L"(000:", 0) == 0; });
  };
  // The outcome is kept and checked after the join, because leaving the test with the thread still
  // joinable would end the whole process.
  const bool started = qvl::testing::WaitFor(progressed);
  copy.Stop();
  t.join();
  EXPECT_TRUE(started);
  EXPECT_EQ(result, asf::kOk);
  EXPECT_TRUE(host_.Saw(L"ストリーム停止"));
  EXPECT_GT(qvl::testing::CopiedPacketCount(out_), 0);
}

}  // namespace
}  // namespace qvl::recording
