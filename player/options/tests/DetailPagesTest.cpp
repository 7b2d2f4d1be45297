/*
 * Checks the remaining detail pages for what they show, enable and store. Some pages edit a
 * caller's record through a pointer, with rows found by group and label; others carry a public
 * config member and fixed controls. Both kinds load at Create and write back at Destroy, so
 * results are read after Destroy, and a second Create followed by a reset checks the defaults. The
 * buttons of the end page are the exception and save at once. Holders make the window of a tab
 * when it is first selected.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include "common/options/DetailBrowserDlg.h"
#include "player/options/DetailEndDlg.h"
#include "player/options/DetailNetworkDlg.h"
#include "player/options/DetailSnapshotDlg.h"
#include "player/options/DetailStartDlg.h"
#include "player/options/DetailTypeDlg.h"
#include "player/options/DisplayInformationDlg.h"
#include "views/ReplaceDlg.h"
#include "player/options/DisplayDatetimeDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "player/settings/PlayerConfig.h"
#include "common/xml/ScreenMetrics.h"

using qvl::ui::PropertyItem;

namespace {

class DetailPagesTest : public ::testing::Test {
protected:
  // Must stay ahead of host, since a QWidget cannot be built before the application.
  QApplication& app = OptionsTestApp();
  QWidget host;
  OptionPageState state;
};

TEST_F(DetailPagesTest, BrowserPathGreysWhileTheDefaultBrowserIsUsed) {
  sl::BrowserConfig config;
  config.web = L"/usr/bin/firefox";
  CDetailBrowserDlg page(&state, &config);
  page.Create(CBasePropDlg::kTreeTemplate, &host);
  // Lists the rows as [group]label;label; so a missing, renamed or reordered row shows up in one
  // comparison.
  EXPECT_EQ(RowList(page), L"[URLを開くWebブラウザ]Webブラウザパス;既定のWebブラウザを使う;"
                           L"[BBSブラウザ]BBSブラウザパス;終了時にBBSブラウザを終了する;");
  PropertyItem* path = FindRow(page, L"URLを開くWebブラウザ", L"Webブラウザパス");
  PropertyItem* def = FindRow(page, L"URLを開くWebブラウザ", L"既定のWebブラウザを使う");
  ASSERT_TRUE(path && def);
  // The default browser is in use at first, so the path is greyed, yet it still shows its stored
  // value.
  EXPECT_FALSE(path->IsEnabled());
  EXPECT_EQ(path->TextValue(), L"/usr/bin/firefox");
  // Pairs of description and pattern separated by bars, with a double bar at the end.
  EXPECT_EQ(path->Filter(), L"Webブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  def->Toggle();
  EXPECT_TRUE(path->IsEnabled());
  path->SetTextValue(L"/opt/browser");
  FindRow(page, L"BBSブラウザ", L"終了時にBBSブラウザを終了する")->Toggle();
  page.Destroy();
  // The fields in order: default browser off, the new path, the BBS browser path as it was by
  // default, and closing that browser switched on.
  EXPECT_EQ(config, (sl::BrowserConfig{false, L"/opt/browser", L"QVLBrowser.exe", true}));

  page.Create(CBasePropDlg::kTreeTemplate, &host);
  page.ResetToDefault();
  // The reset turns the default browser back on, and the path row must be greyed again in the same
  // step.
  EXPECT_FALSE(FindRow(page, L"URLを開くWebブラウザ", L"Webブラウザパス")->IsEnabled());
  page.Destroy();
  EXPECT_EQ(config, sl::BrowserConfig());
}

TEST_F(DetailPagesTest, SnapshotEditsAndResetToPng) {
  sl::DetailConfig::Snapshot config;
  config.format = 1;
  config.jpegQuality = 80;
  CDetailSnapshotDlg page(&state, &config);
  page.Create(CBasePropDlg::kTreeTemplate, &host);
  PropertyItem* format = FindRow(page, L"保存設定", L"形式");
  PropertyItem* quality = FindRow(page, L"保存設定", L"JPEG品質(0-100)");
  ASSERT_TRUE(format && quality);
  EXPECT_EQ(format->ChoiceText(), L"JPEG");
  EXPECT_EQ(quality->Maximum(), 100);
  EXPECT_EQ(FindRow(page, L"保存設定", L"保存フォルダパス")->DialogTitle(), L"スナップショット保存フォルダ");
  // Formats are stored as numbers: BMP is 0, JPEG 1 and PNG 2.
  ASSERT_TRUE(format->SelectChoice(L"BMP"));
  quality->SetNumberValue(55);
  FindRow(page, L"解像度", L"表示解像度で保存する")->Toggle();
  page.Destroy();
  EXPECT_EQ(config.format, 0);
  // The JPEG quality is stored even though BMP is now the format.
  EXPECT_EQ(config.jpegQuality, 55);
  EXPECT_TRUE(config.display);
  EXPECT_FALSE(config.fit);

  page.Create(CBasePropDlg::kTreeTemplate, &host);
  page.ResetToDefault();
  EXPECT_EQ(FindRow(page, L"保存設定", L"形式")->ChoiceText(), L"PNG");
  page.Destroy();
  EXPECT_EQ(config.format, 2);
  EXPECT_EQ(config.jpegQuality, 100);
  EXPECT_FALSE(config.display);
  EXPECT_EQ(config.folder, L"snapshot");
}

TEST_F(DetailPagesTest, StartRecentRoundTrip) {
  bool recent = true;
  // The record is a single bool, which the page edits through its address.
  CDetailStartDlg page(&state, &recent);
  page.Create(CBasePropDlg::kTreeTemplate, &host);
  FindRow(page, L"再生", L"最後に再生したファイル/URLを再生する")->Toggle();
  page.Destroy();
  EXPECT_FALSE(recent);
  page.Create(CBasePropDlg::kTreeTemplate, &host);
  page.ResetToDefault();
  page.Destroy();
  EXPECT_TRUE(recent);
}

TEST_F(DetailPagesTest, EndFlagsAreReadBackWhenThePageGoes) {
  CDetailEndDlg page;
  page.config.aspect = true;
  page.config.mute = false;
  page.Create(&host);
  // Box numbers stand for flags: 0 is pos, 2 aspect, 4 balance and 5 mute.
  EXPECT_TRUE(page.Box(2)->isChecked());
  EXPECT_FALSE(page.Box(5)->isChecked());
  page.Box(0)->setChecked(false);
  page.Box(4)->setChecked(true);
  page.Destroy();
  EXPECT_FALSE(page.config.pos);
  EXPECT_TRUE(page.config.balance);
  // A box nobody touched must write back the value it was loaded with.
  EXPECT_TRUE(page.config.aspect);

  page.Create(&host);
  page.OnAllDefault();
  EXPECT_TRUE(page.Box(0)->isChecked());
  page.Destroy();
  EXPECT_EQ(page.config.aspect, sl::DetailConfig::End().aspect);
  EXPECT_TRUE(page.config.mute);
}

TEST_F(DetailPagesTest, EndButtonsWriteTheFileImageAtOnce) {
  sl::PlayerConfig image;
  sl::PlayerConfig live;
  live.window.aspect = 3;
  live.audio = {70, -20, true};
  int saves = 0;
  CDetailEndDlg page;
  // The page gets the file image, the live settings, a function giving the window's present
  // rectangle and one that saves. Comparing addresses makes sure the image itself is saved and not
  // a copy.
  page.services = {&image, &live, [] { return qvl::RECT{10, 20, 650, 500}; }, [&](const sl::PlayerConfig& written) {
                     EXPECT_EQ(&written, &image);
                     ++saves;
                     return true;
                   }};
  page.Create(&host);
  page.Button(CDetailEndDlg::kWindowCurrent)->click();
  // The current-window button stores the present rectangle in the live settings as well as in the
  // image; the aspect comes from the live settings.
  EXPECT_EQ(live.placement, (qvl::RECT{10, 20, 650, 500}));
  EXPECT_EQ(image.placement, live.placement);
  EXPECT_EQ(image.window.aspect, 3);
  page.Button(CDetailEndDlg::kSoundCurrent)->click();
  EXPECT_EQ(image.audio.volume, 70);
  EXPECT_TRUE(image.audio.mute);
  page.Button(CDetailEndDlg::kWindowInitial)->click();
  // The initial values go to the image: the default rectangle, aspect 0, and below them volume 50,
  // balance 0 and no mute.
  EXPECT_EQ(image.placement, sl::DefaultWindowRect());
  EXPECT_EQ(image.window.aspect, 0);
  page.Button(CDetailEndDlg::kSoundInitial)->click();
  EXPECT_EQ(image.audio.volume, 50);
  EXPECT_EQ(image.audio.balance, 0);
  EXPECT_FALSE(image.audio.mute);
  // One save for each of the four clicks, with no Destroy needed.
  EXPECT_EQ(saves, 4);
  EXPECT_EQ(live.audio.volume, 70);  // the buttons touch the file image only
}

TEST_F(DetailPagesTest, DatetimeRoundTripAndFallbacks) {
  CDisplayDatetimeDlg page;
  // 7 and -3 are outside their lists. The page falls back to entry 1 for the date and entry 0 for
  // the time, and Destroy stores those in place of the bad numbers.
  page.config.date = 7;
  page.config.time = -3;
  page.config.type = 1;
  page.config.sub = {3, 2, 1, 6, 5, 4};
  page.Create(&host);
  EXPECT_EQ(page.DateList()->currentText(), QStringLiteral("曜日あり(英字)"));
  EXPECT_EQ(page.TimeList()->currentText(), QStringLiteral("24時間"));
  EXPECT_TRUE(page.Source(1)->isChecked());
  // The expression and its group numbers are enabled only for source 2; here the source is 1.
  EXPECT_FALSE(page.Expression()->isEnabled());
  EXPECT_FALSE(page.Group(0)->isEnabled());
  EXPECT_EQ(page.Group(0)->value(), 3);
  page.Destroy();
  EXPECT_EQ(page.config.date, 1);
  EXPECT_EQ(page.config.time, 0);
  EXPECT_EQ(page.config.type, 1);
  EXPECT_EQ(page.config.sub, (std::array<std::int32_t, 6>{3, 2, 1, 6, 5, 4}));  // greyed, stored unchanged

  page.Create(&host);
  page.Source(2)->click();
  EXPECT_TRUE(page.Source(2)->isChecked());
  EXPECT_FALSE(page.Source(1)->isChecked());
  EXPECT_TRUE(page.Expression()->isEnabled());
  page.Expression()->setText(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
  // The spin box cuts 150 to its maximum, so 99 is stored.
  page.Group(5)->setValue(150);  // beyond the spin's range
  page.TimeList()->setCurrentIndex(2);
  // Going back to source 0 before Destroy must not lose the expression or the groups typed under
  // source 2.
  page.Source(0)->click();
  page.Destroy();
  EXPECT_EQ(page.config.type, 0);
  EXPECT_EQ(page.config.exp, L"(\\d{4})-(\\d{2})-(\\d{2})");
  EXPECT_EQ(page.config.sub[5], 99);
  EXPECT_EQ(page.config.time, 2);

  page.Create(&host);
  page.OnAllDefault();
  // Source 2 is the default, so a reset also selects the expression again.
  EXPECT_TRUE(page.Source(2)->isChecked());
  page.Destroy();
  EXPECT_EQ(page.config, sl::DatetimeConfig());
}

}  // namespace

namespace {

TEST_F(DetailPagesTest, TabHoldersOpenOnTheRememberedTabAndMakeTheOtherOnDemand) {
  OptionPageState states[2];
  sl::TypeConfig type;
  CDetailTypeDlg holder(states, &type);
  // Must come before Create, so that FLV is made and WMV waits until it is selected.
  holder.SetSelectedTab(1);
  holder.Create(&host);
  EXPECT_EQ(holder.TabControl()->tabText(0), QStringLiteral("WMV"));
  EXPECT_EQ(holder.TabControl()->tabText(1), QStringLiteral("FLV"));
  EXPECT_TRUE(holder.flv.HasWindow());
  EXPECT_FALSE(holder.wmv.HasWindow());
  holder.SelectTab(0);
  EXPECT_TRUE(holder.wmv.HasWindow());
  EXPECT_EQ(holder.SelectedTab(), 0);
  holder.Destroy();
  // The chosen tab outlasts the windows, so a caller can read it after Destroy and open there next
  // time.
  EXPECT_EQ(holder.SelectedTab(), 0);

  sl::NetworkConfig network;
  CDetailNetworkDlg net(states, &network);
  net.Create(&host);
  EXPECT_EQ(net.TabControl()->tabText(1), QStringLiteral("PeerCast"));
  // No tab was chosen for this holder, so it opens on the first.
  EXPECT_TRUE(net.general.HasWindow());
  EXPECT_FALSE(net.peercast.HasWindow());
}

}  // namespace

namespace {

TEST_F(DetailPagesTest, ChannelInformationSwitchesAndFieldDefaults) {
  sl::InformationConfig config;
  config.status[3] = false;
  // Gives the first field a rule, so that its default button has something to remove near the end.
  config.rules[0].push_back({true, L"x", L"a", L"b"});
  CDisplayInformationDlg holder(&state, &config);
  holder.Create(&host);
  ASSERT_EQ(holder.TabControl()->count(), 9);
  EXPECT_EQ(holder.TabControl()->tabText(3), QStringLiteral("ジャンル"));
  EXPECT_TRUE(holder.general.HasWindow());
  EXPECT_FALSE(holder.Rules(2).HasWindow());
  PropertyItem* desc = FindRow(holder.general, L"チャンネル情報置換(ステータスバー)", L"詳細");
  ASSERT_TRUE(desc);
  EXPECT_FALSE(desc->BoolValue());
  FindRow(holder.general, L"チャンネル情報置換(ポップアップ)", L"アルバム")->Toggle();
  // Undoes the album toggle above. The title toggle comes after it and so survives, which is why
  // the panel flags 7 and 6 end up different.
  holder.general.ResetToDefault();  // the switches come back on, the rules stay
  FindRow(holder.general, L"チャンネル情報置換(ポップアップ)", L"タイトル")->Toggle();

  holder.SelectTab(3);
  // Tab 0 holds the switches, so Rules(n) sits on tab n + 1: Rules(2) is tab 3, the genre.
  auto* genre = static_cast<CReplaceDlg*>(holder.Rules(2).Widget());
  ASSERT_TRUE(genre);
  // Emptied directly in the record while the page is open, so the single rule found after the
  // click comes from the button.
  config.rules[2].clear();
  genre->DefaultButton().click();
  ASSERT_EQ(config.rules[2].size(), 1u);
  EXPECT_EQ(config.rules[2][0].desc, L"YP掲載設定を削除");
  holder.SelectTab(1);
  static_cast<CReplaceDlg*>(holder.Rules(0).Widget())->DefaultButton().click();
  // This field has no default rules, so its default button empties the list.
  EXPECT_TRUE(config.rules[0].empty());
  holder.Destroy();

  // Was off at the start; the reset turned it on, and the write-back at Destroy stored it.
  EXPECT_TRUE(config.status[3]);
  EXPECT_TRUE(config.panel[7]);
  EXPECT_FALSE(config.panel[6]);
}

}  // namespace
