/*
 * Checks the helper functions behind a recorder window: building a file name from a list entry,
 * storing download progress in the list, and sending admin commands to a node. The first two work
 * on a CChannelList alone, while the commands go to a StandInNode whose request log shows what
 * arrived.
 */
#include <gtest/gtest.h>

#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/recording/RecordingServices.h"
#include "testing/peercast/StandInNode.h"

namespace qvl::recording {
namespace recording_services_test {

const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

TEST(RecordingServices, FileNameFromTheEntrysTexts) {
  CChannelList list;
  CChannelList::Texts texts;
  texts[CChannelList::kTextName] = L"局";
  texts[CChannelList::kTextId] = text::FromUtf8(kId);
  texts[CChannelList::kTextGenre] = L"ゲーム";
  list.AddItem(CChannelList::CItem(nullptr, nullptr, false, 0, 0, texts));
  std::wstring out;
  ASSERT_TRUE(BuildRecordingFileName(list, text::FromUtf8(kId), L"$0-$1", out));
  // rfind with position 0 is a prefix test; what $1 turns into is left open.
  EXPECT_EQ(out.rfind(L"局-", 0), 0u);
  EXPECT_FALSE(BuildRecordingFileName(list, L"other", L"$0", out));
}

TEST(RecordingServices, ProgressStoredOnlyWhereGiven) {
  CChannelList list;
  CChannelList::Texts texts;
  texts[CChannelList::kTextId] = L"A";
  list.AddItem(CChannelList::CItem(nullptr, nullptr, false, 0, 0, texts));
  DownloadStats stats;
  stats.totalBytes = 42;
  StoreDownloadProgress(list, L"A", L"one", 5, &stats);
  // A sample time of 0 and null stats leave the stored 5 and 42 as they were; only the text is
  // replaced.
  StoreDownloadProgress(list, L"A", L"two", 0, nullptr);
  std::wstring status;
  list.GetStatusText(0, &status);
  EXPECT_EQ(status, L"two");
  EXPECT_EQ(list.GetSampleTime(0), 5u);
  DownloadStats kept;
  list.GetStats(0, &kept);
  EXPECT_EQ(kept.totalBytes, 42u);
}

TEST(RecordingServices, NodeCommandsOnlyForChannelIds) {
  for (auto form : {qvl::testing::StandInNode::Form::PeerCastYT, qvl::testing::StandInNode::Form::PeerCastStation}) {
    qvl::testing::StandInNode node(form);
    node.AddChannel(kId, {});
    const auto host = text::FromUtf8(node.HostPort());
    EXPECT_TRUE(SendNodeCommand(host, node::AdminCommand::Stop, text::FromUtf8(kId), L"ua", 2000));
    EXPECT_TRUE(SendNodeCommand(host, node::AdminCommand::Bump, text::FromUtf8(kId), L"ua", 2000));
    // Placed in a URL, this text would add parameters of its own. It must be refused before a
    // request is made, which is why the log below holds two admin requests and not three.
    EXPECT_FALSE(SendNodeCommand(host, node::AdminCommand::Stop, L"x&cmd=stop&id=", L"ua", 2000));
    EXPECT_EQ(node.CommandCount("stop", kId), 1);
    EXPECT_EQ(node.CommandCount("bump", kId), 1);
    EXPECT_EQ(node.Log().CountPath("/admin"), 2u);
  }
}

}  // namespace
}  // namespace qvl::recording
