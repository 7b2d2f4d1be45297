/*
 * Drives the board option pages and their tab holders against a real settings record and checks
 * what ends up in it. The usual path is to build a page over part of the fixture's record, create
 * its window under the host, edit rows found by group and label, destroy the page and then read
 * the record, because rows are written back when the page goes. Creating the same page again and
 * calling OnAllDefault before another Destroy shows the reset. The replacement rule tabs differ:
 * they change the record while still open.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "views/ReplaceDlg.h"
#include "views/SkinConfigDlg.h"
#include "player/options/DetailBBSBarDlg.h"
#include "player/options/DetailBBSBrowserDlg.h"
#include "player/options/DetailBBSCommonDlg.h"
#include "player/options/tests/PageTestUtil.h"
#include "common/xml/ScreenMetrics.h"

using qvl::ui::PropertyItem;

namespace bbspages_test {

class BBSPagesTest : public ::testing::Test {
protected:
  // Comes before host because members are built in this order and a QWidget needs a living
  // application.
  QApplication& app = OptionsTestApp();
  QWidget host;
  // Pages built alone take one element, such as 2 for the thread tab or 5 for the bar popup; a
  // holder takes the whole array.
  OptionPageState states[12];
  // Pages keep pointers into this record, so it has to outlive them. They are locals of the test
  // bodies and go before the fixture does.
  sl::DetailConfig detail;
  std::vector<std::wstring> skinNames{L"chat", L"default", L"night"};
};

TEST_F(BBSPagesTest, HolderMakesOnlyTheRememberedTabAndRemembersTheLastOne) {
  CDetailBBSCommonDlg holder(states, &detail.board, &detail.font);
  // Chosen before Create, which makes only the window of the tab selected at that moment: thread
  // is tab 2, general tab 0.
  holder.SetSelectedTab(2);
  holder.Create(&host);
  EXPECT_FALSE(holder.general.HasWindow());
  EXPECT_TRUE(holder.thread.HasWindow());
  holder.SelectTab(0);
  EXPECT_TRUE(holder.general.HasWindow());
  // Leaving a tab hides its window and does not destroy it, so unsaved edits on it last until the
  // holder goes.
  EXPECT_TRUE(holder.thread.Window()->isHidden());
  EXPECT_FALSE(holder.network.HasWindow());
  EXPECT_EQ(holder.SelectedTab(), 0);
  // The contact flag starts on, so one toggle must leave it false once written back.
  FindRow(holder.general, L"コンタクトURL(PeerCast)", L"コンタクトURLを読み込む")->Toggle();
  holder.Destroy();
  EXPECT_FALSE(holder.general.HasWindow());
  EXPECT_FALSE(detail.board.contact);  // the hosted page wrote back when the holder went
}

TEST_F(BBSPagesTest, ThreadTabRangesAndRoundTrip) {
  CDetailBBSCommonThreadDlg page(&states[2], &detail.board);
  page.Create(&host);
  struct Range {
    const wchar_t* group;
    const wchar_t* label;
    int minimum, maximum;
  };
  // The rows limit their own values, so the limits are checked on the items and not only on what
  // is stored.
  for (const Range& r : {Range{L"自動更新", L"更新間隔(秒)", 5, 999}, Range{L"履歴", L"掲示板履歴保存数", 0, 100},
                         Range{L"履歴", L"スレッド履歴保存数", 0, 100}}) {
    PropertyItem* item = FindRow(page, r.group, r.label);
    ASSERT_NE(item, nullptr) << r.label;
    EXPECT_EQ(item->Minimum(), r.minimum);
    EXPECT_EQ(item->Maximum(), r.maximum);
  }
  auto* interval = qobject_cast<QLineEdit*>(FindRow(page, L"自動更新", L"更新間隔(秒)")->Editor());
  // 1 is below the minimum of 5. The row's value is already 5 while the editor still shows what
  // was typed; only the end of editing corrects the text.
  interval->setText(QStringLiteral("1"));
  EXPECT_EQ(FindRow(page, L"自動更新", L"更新間隔(秒)")->NumberValue(), 5);
  // setText does not raise editingFinished, so the test has to emit it as leaving the field would.
  emit interval->editingFinished();
  EXPECT_EQ(interval->text(), QStringLiteral("5"));
  FindRow(page, L"スレッド移動する読み込み動作", L"アドレスバーから入力")->Toggle();
  FindRow(page, L"新着レス", L"新規読み込み時のレスを新着レスにする")->Toggle();
  FindRow(page, L"履歴", L"スレッド履歴保存数")->SetNumberValue(12);
  page.Destroy();
  EXPECT_EQ(detail.board.interval, 5);
  EXPECT_TRUE(detail.board.movableManual);
  EXPECT_TRUE(detail.board.latest);
  EXPECT_EQ(detail.board.threadHistory, 12);

  // The second Create loads the edited record, so the default values read afterwards can only come
  // from OnAllDefault and the write-back that follows it.
  page.Create(&host);
  page.OnAllDefault();
  page.Destroy();
  const sl::BoardConfig defaults;
  EXPECT_EQ(detail.board.interval, defaults.interval);
  EXPECT_FALSE(detail.board.movableManual);
  EXPECT_EQ(detail.board.threadHistory, 30);
}

TEST_F(BBSPagesTest, NetworkTabResetsBothProxiesButTheGeneralTabLeavesTheRules) {
  // Starts empty so that a rule put back by the general tab's reset at the end would show.
  detail.board.urlRules.clear();
  CDetailBBSCommonNetworkDlg network(&states[1], &detail.board);
  network.Create(&host);
  PropertyItem* read = FindRow(network, L"Proxy", L"読み込み用Proxy");
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->IsEnabled());  // off by default: greyed, value kept
  read->setCheckState(0, Qt::Checked);
  read->SetTextValue(L"proxy:3128");
  FindRow(network, L"Proxy", L"無効にするホスト(正規表現)")->SetTextValue(L"local");
  network.Destroy();
  EXPECT_TRUE(detail.board.proxy.readEnabled);
  EXPECT_EQ(detail.board.proxy.readProxy, L"proxy:3128");
  EXPECT_EQ(detail.board.proxy.disabledHosts, L"local");

  // The reset must undo all three proxy edits: the check goes off, the address returns to
  // localhost:8080 and the host expression becomes empty.
  network.Create(&host);
  network.OnAllDefault();
  network.Destroy();
  EXPECT_FALSE(detail.board.proxy.readEnabled);
  EXPECT_EQ(detail.board.proxy.readProxy, L"localhost:8080");
  EXPECT_EQ(detail.board.proxy.disabledHosts, L"");

  CDetailBBSCommonGeneralDlg general(&states[0], &detail.board);
  general.Create(&host);
  general.OnAllDefault();
  general.Destroy();
  EXPECT_TRUE(detail.board.urlRules.empty());
}

TEST_F(BBSPagesTest, FontTabStoresPointSizesAtTheScreenResolution) {
  // Point sizes depend on the resolution. At 96 dots per inch, 9 points are 9 * 96 / 72 = 12
  // pixels, and a negative lfHeight gives the character height in pixels.
  sl::SetScreenMetrics({96, {}});
  EXPECT_EQ(CDetailBBSCommonFontDlg::FromLogFont(sl::MakeLogFont(L"MS UI Gothic", 9)).point, 9);
  qvl::LOGFONTW twelve = sl::MakeLogFont(L"IPAGothic", 9);
  twelve.lfHeight = -12;
  EXPECT_EQ(CDetailBBSCommonFontDlg::FromLogFont(twelve), (sl::FontConfig{L"IPAGothic", 9}));
  // 16 pixels are 16 * 72 / 96 = 12 points, the size expected in the record after the row's button
  // is clicked.
  twelve.lfHeight = -16;
  qvl::ui::PropertyGrid::Pickers pickers;
  // Stands in for the font dialog, which would wait for a user. It reads the local font by
  // reference, so the pickers must be cleared before this test returns.
  pickers.font = [&](QWidget*, const qvl::LOGFONTW&) { return std::optional<qvl::LOGFONTW>(twelve); };
  qvl::ui::PropertyGrid::SetPickers(pickers);
  CDetailBBSCommonFontDlg page(&states[3], &detail.font);
  page.Create(&host);
  FindRow(page, L"フォント", L"検索ウィンドウ")->ClickButton();
  page.Destroy();
  qvl::ui::PropertyGrid::SetPickers({});
  EXPECT_EQ(detail.font.search, (sl::FontConfig{L"IPAGothic", 12}));
  // Only the clicked row's font changes; the thread font keeps its default.
  EXPECT_EQ(detail.font.thread, sl::FontConfig());
}

TEST_F(BBSPagesTest, BarPostPathFollowsTheLogCheckAndResetRestoresIt) {
  CDetailBBSBarDlg holder(states, &detail.board);
  holder.SetSelectedTab(2);
  holder.Create(&host);
  CDetailBBSBarPostDlg& page = holder.post;
  PropertyItem* path = FindRow(page, L"書き込み成功時", L"書き込みログファイルパス");
  ASSERT_NE(path, nullptr);
  EXPECT_FALSE(path->IsEnabled());
  FindRow(page, L"書き込み成功時", L"書き込みログを作成する")->Toggle();
  EXPECT_TRUE(path->IsEnabled());
  path->SetTextValue(L"/tmp/posts.txt");
  EXPECT_TRUE(FindRow(page, L"操作", L"書き込みショートカットキー")->SelectChoice(L"Alt + Enter"));
  // Destroys the hosted page directly while its holder stays alive, which shows that the page
  // itself does the writing back.
  page.Destroy();
  EXPECT_TRUE(detail.board.log);
  EXPECT_EQ(detail.board.logPath, L"/tmp/posts.txt");
  EXPECT_EQ(detail.board.shortcut, 2);

  page.Create(&host);
  page.OnAllDefault();
  // The row is looked up again because the earlier pointer belongs to the window that Destroy
  // ended.
  EXPECT_FALSE(FindRow(page, L"書き込み成功時", L"書き込みログファイルパス")->IsEnabled());
  page.Destroy();
  EXPECT_FALSE(detail.board.log);
  EXPECT_EQ(detail.board.logPath, L"log.txt");
}

TEST_F(BBSPagesTest, BarPopupStoresThePositionChoiceAndClampsTheCount) {
  CDetailBBSBarPopupDlg page(&states[5], &detail.board);
  page.Create(&host);
  EXPECT_TRUE(FindRow(page, L"表示位置", L"ポップアップ位置")->SelectChoice(L"ウィンドウ中央でカーソル左右を切り替え"));
  auto* count = qobject_cast<QLineEdit*>(FindRow(page, L"全般", L"表示レス数")->Editor());
  // An empty field counts as the minimum, 1, and the text follows when editing ends.
  count->setText(QString());
  EXPECT_EQ(FindRow(page, L"全般", L"表示レス数")->NumberValue(), 1);
  emit count->editingFinished();
  EXPECT_EQ(count->text(), QStringLiteral("1"));
  auto* delay = qobject_cast<QLineEdit*>(FindRow(page, L"全般", L"ポップアップするまでの時間")->Editor());
  delay->setText(QStringLiteral("5000"));
  // A number above the maximum is cut in the text at once, with no editingFinished, whereas one
  // below the minimum stays until editing ends.
  EXPECT_EQ(delay->text(), QStringLiteral("1000"));
  page.Destroy();
  EXPECT_EQ(detail.board.position, 3);
  EXPECT_EQ(detail.board.res, 1);
  EXPECT_EQ(detail.board.delay, 1000);
}

TEST_F(BBSPagesTest, BrowserPopupBorderColourIsOfferedOnlyWithoutThe3DEdge) {
  CDetailBBSBrowserDlg holder(states, &detail, &skinNames);
  holder.SetSelectedTab(1);
  holder.Create(&host);
  CDetailBBSBrowserPopupDlg& page = holder.popup;
  PropertyItem* edge = FindRow(page, L"ボーダーライン", L"3Dエッジ");
  PropertyItem* color = FindRow(page, L"ボーダーライン", L"ボーダーカラー");
  EXPECT_FALSE(color->IsEnabled());
  // The edge starts on, which is why the colour was greyed; turning it off makes the colour
  // editable.
  edge->Toggle();
  EXPECT_TRUE(color->IsEnabled());
  color->SetColorValue(0x0000FF);
  // Zero is a valid limit on this row and must not be raised to 1 as the bar popup's count is.
  FindRow(page, L"ID", L"表示レス数(0で無制限)")->SetNumberValue(0);
  EXPECT_EQ(FindRow(page, L"全般", L"ポップアップするまでの時間(ミリ秒)")->Maximum(), 60000);
  page.Destroy();
  EXPECT_FALSE(detail.popup.edge);
  EXPECT_EQ(detail.popup.border, 0x0000FFu);
  EXPECT_EQ(detail.popup.id.limit, 0);

  holder.SelectTab(2);
  PropertyItem* delta = FindRow(holder.scroll, L"オートスクロール", L"スクロール量");
  EXPECT_EQ(delta->Minimum(), 1);
  delta->SetNumberValue(9);
  holder.SelectTab(0);
  // A marker planted after the write-back: a second write by the popup page, or a reset reaching
  // beyond the thread tab, would replace the 7.
  detail.popup.delay = 7;  // the popup tab already wrote back
  holder.thread.OnAllDefault();  // the thread tab resets its own fields only
  holder.Destroy();
  EXPECT_EQ(detail.popup.delay, 7);
  EXPECT_EQ(detail.scroll.delta, 9);
  EXPECT_EQ(detail.board.def, 50);
  EXPECT_EQ(detail.board.partial, 1010);
}

TEST_F(BBSPagesTest, RuleTabsEditTheBoardRulesInPlace) {
  detail.board.messageRules.clear();
  CDetailBBSCommonDlg holder(states, &detail.board, &detail.font);
  holder.Create(&host);
  ASSERT_EQ(holder.Tabs().size(), 6u);
  EXPECT_EQ(holder.Tabs()[5].text, L"レス本文置換");
  holder.SelectTab(5);
  auto* rules = dynamic_cast<CReplaceDlg*>(holder.messageRules.Widget());
  ASSERT_NE(rules, nullptr);
  rules->AddButton().click();
  // Read while the tab is still open: the rule list works on the record itself and does not wait
  // for Destroy.
  EXPECT_EQ(detail.board.messageRules.size(), 1u);
  rules->DefaultButton().click();
  // The count equals that of the defaults alone, so the button replaces the list, including the
  // rule just added, and does not append to it.
  EXPECT_EQ(detail.board.messageRules.size(), bbs::BoardControl::DefaultMessageRules().size());
  holder.Destroy();
  EXPECT_EQ(holder.messageRules.Widget(), nullptr);
}

TEST_F(BBSPagesTest, SkinTabsGetTheirRecordAndTheFolderChoices) {
  detail.threadSkin.folder = L"night";
  CDetailBBSBrowserDlg holder(states, &detail, &skinNames);
  holder.SetSelectedTab(3);
  holder.Create(&host);
  auto* thread = dynamic_cast<CSkinConfigDlg*>(holder.threadSkin.Widget());
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->skin.folder, L"night");
  // The folder choices arrive unchanged, while the default folder differs by tab: chat for the
  // thread skin and default for the popup skin.
  EXPECT_EQ(thread->defaults.folders, skinNames);
  EXPECT_EQ(thread->defaults.folder, L"chat");
  EXPECT_FALSE(holder.popupSkin.HasWindow());
  holder.SelectTab(4);
  EXPECT_EQ(dynamic_cast<CSkinConfigDlg*>(holder.popupSkin.Widget())->defaults.folder, L"default");
  holder.Destroy();
  EXPECT_EQ(detail.threadSkin.folder, L"night");
}

}  // namespace
