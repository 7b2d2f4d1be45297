/*
 * Tests four property-list pages that share two records: two network pages on detail.network and
 * two type pages on detail.type. Create fills the rows from the record and Destroy writes them
 * back, so the tests read the record after Destroy. Because pages share a record, a page may store
 * and reset its own fields only. The tests therefore plant values that belong to the neighbouring
 * page and check that they survive.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "player/options/DetailNetworkGeneralDlg.h"
#include "player/options/DetailNetworkPeercastDlg.h"
#include "player/options/DetailTypeFLVDlg.h"
#include "player/options/DetailTypeWMVDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "player/settings/DetailConfig.h"

using qvl::ui::PropertyItem;

namespace network_type_pages_test {

class NetworkTypePagesTest : public ::testing::Test {
protected:
  QApplication& app = OptionsTestApp();
  QWidget host;
  // One state per page, and a page must get its own: 0 general, 1 Peercast, 2 WMV, 3 FLV.
  OptionPageState states[4];
  sl::DetailConfig detail;
};

TEST_F(NetworkTypePagesTest, PeercastRangesAndResetsThatKeepToTheirOwnPage) {
  CDetailNetworkPeercastDlg peercast(&states[1], &detail.network);
  peercast.Create(&host);
  struct Range {
    const wchar_t* group;
    const wchar_t* label;
    int minimum, maximum;
  };
  for (const Range& r : {Range{L"チャンネル接続", L"リトライ数", 0, 100}, Range{L"チャンネル接続", L"リトライ間隔(秒)", 0, 60},
                         Range{L"チャンネル接続", L"タイムアウト(ミリ秒)", 0, 60000},
                         Range{L"チャンネル再接続", L"チャンネル再接続(自動)の連続実行を制限する時間(ミリ秒)", 10000, 600000}}) {
    // Rows are found by their exact group and label captions, so a changed caption in a page makes
    // the lookup fail here.
    PropertyItem* item = FindRow(peercast, r.group, r.label);
    ASSERT_NE(item, nullptr) << r.label;
    EXPECT_EQ(item->Minimum(), r.minimum);
    EXPECT_EQ(item->Maximum(), r.maximum);
  }
  // Toggle flips the current value; both checks start off by default, so one call turns them on.
  FindRow(peercast, L"プレイヤー終了時", L"プレイヤー終了時にチャンネル切断(自動)")->Toggle();
  FindRow(peercast, L"リレー", L"リレーがあるときチャンネル切断(手動)を無効にする")->Toggle();
  FindRow(peercast, L"チャンネル接続", L"リトライ数")->SetNumberValue(3);
  peercast.Destroy();
  EXPECT_TRUE(detail.network.stop);
  EXPECT_TRUE(detail.network.relayManualStop);
  EXPECT_EQ(detail.network.connectCount, 3);

  CDetailNetworkGeneralDlg general(&states[0], &detail.network);
  general.Create(&host);
  FindRow(general, L"URL Buffer Reader", L"UserAgent")->SetTextValue(L"Agent/2");
  general.OnAllDefault();  // the retry count is the other page's
  FindRow(general, L"URL Buffer Reader", L"UserAgent")->SetTextValue(L"Agent/3");
  general.Destroy();
  EXPECT_EQ(detail.network.readerUserAgent, L"Agent/3");
  EXPECT_EQ(detail.network.connectCount, 3);

  // A page can be created again after Destroy and then starts from the record as it is now. Its
  // reset puts the retry count back from 3 to 5 but leaves the user agent, which the general page
  // owns.
  peercast.Create(&host);
  peercast.OnAllDefault();
  peercast.Destroy();
  EXPECT_FALSE(detail.network.stop);
  EXPECT_FALSE(detail.network.relayManualStop);
  EXPECT_EQ(detail.network.connectCount, 5);
  EXPECT_EQ(detail.network.readerUserAgent, L"Agent/3");
}

TEST_F(NetworkTypePagesTest, WmvTimesAreClampedAndAClearedCheckKeepsItsTime) {
  detail.type.wmvFrameTime = 45000;
  CDetailTypeWMVDlg page(&states[2], &detail.type);
  page.Create(&host);
  PropertyItem* packet = FindRow(page, L"自動再構築(オンライン)", L"指定時間パケットを受け取らなかったら再構築(ミリ秒)");
  PropertyItem* frame = FindRow(page, L"自動再構築(オンライン)", L"指定時間フレームが欠落し続けたら再構築(ミリ秒)");
  ASSERT_TRUE(packet && frame);
  EXPECT_EQ(frame->NumberValue(), 45000);
  // The editor corrects the text as it is set, before anything is stored: 9999999 becomes 600000.
  auto* edit = qobject_cast<QLineEdit*>(packet->Editor());
  edit->setText(QStringLiteral("9999999"));
  EXPECT_EQ(edit->text(), QStringLiteral("600000"));
  // Clearing the check greys the row without losing its number, so 45000 is stored next to a
  // disabled flag.
  frame->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(frame->IsEnabled());
  // Changed while the WMV page is open. Destroy must write the WMV fields one by one; storing a
  // copy of the whole record taken at Create would bring the old buffer back.
  detail.type.flv.buffer = 777;
  page.Destroy();
  EXPECT_EQ(detail.type.wmvPacketTime, 600000u);
  EXPECT_FALSE(detail.type.wmvFrameEnable);
  EXPECT_EQ(detail.type.wmvFrameTime, 45000u);

  page.Create(&host);
  page.OnAllDefault();
  page.Destroy();
  EXPECT_TRUE(detail.type.wmvFrameEnable);
  EXPECT_EQ(detail.type.wmvPacketTime, 20000u);
  EXPECT_EQ(detail.type.flv.buffer, 777);  // the FLV tab's own
}

TEST_F(NetworkTypePagesTest, FlvDelayCorrectionGreysItsTwoValuesAndResetLeavesWmv) {
  // A WMV value set away from its default, so that a reset on the FLV page reaching too far would
  // switch it on again.
  detail.type.wmvPacketEnable = false;
  CDetailTypeFLVDlg page(&states[3], &detail.type);
  page.Create(&host);
  const wchar_t* group = L"遅延補正(オンライン) 要プレイヤー再構築";
  PropertyItem* delay = FindRow(page, group, L"遅延補正を実行する");
  PropertyItem* limit = FindRow(page, group, L"バッファ上限(ミリ秒)");
  PropertyItem* interval = FindRow(page, group, L"補正間隔(ミリ秒)");
  ASSERT_TRUE(delay && limit && interval);
  EXPECT_TRUE(limit->IsEnabled());
  // Turning the correction off greys both values that depend on it, yet the limit is still written
  // back as 10000.
  delay->Toggle();
  EXPECT_FALSE(limit->IsEnabled());
  EXPECT_FALSE(interval->IsEnabled());
  FindRow(page, L"バッファ(オンライン) 要プレイヤー再構築", L"初期バッファ(ミリ秒)")->SetNumberValue(1500);
  FindRow(page, L"再生時間表示(オンライン)", L"再生時間をタイムスタンプで表示する")->Toggle();
  page.Destroy();
  EXPECT_FALSE(detail.type.flv.delay);
  EXPECT_EQ(detail.type.flv.limit, 10000);
  EXPECT_EQ(detail.type.flv.buffer, 1500);
  EXPECT_FALSE(detail.type.timestamp);

  page.Create(&host);
  page.OnAllDefault();
  page.Destroy();
  EXPECT_EQ(detail.type.flv, FLVSplitterSettings());
  // The timestamp flag lies outside the flv record but on this page, so the reset must cover it as
  // well.
  EXPECT_TRUE(detail.type.timestamp);
  EXPECT_FALSE(detail.type.wmvPacketEnable);
}

}  // namespace
