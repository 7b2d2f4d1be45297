/*
 * Tests the mouse, step and window pages, which edit separate parts of one OperationConfig. Create
 * fills the property rows, the tests change them through FindRow, and Destroy stores them together
 * with the name column's width. Choice rows show text but store numbers, and number rows hold
 * their input to a range. Greyed or unknown values must come back unchanged.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "player/options/OperationMouseDlg.h"
#include "player/options/OperationVariationDlg.h"
#include "player/options/OperationWindowDlg.h"
#include "player/options/tests/PageTestUtil.h"

using qvl::ui::PropertyItem;

namespace operation_pages_test {

class OperationPagesTest : public ::testing::Test {
protected:
  QApplication& app = OptionsTestApp();
  QWidget host;
  // One state per page, in the order mouse, steps, window.
  OptionPageState states[3];
  sl::OperationConfig config;
};

TEST_F(OperationPagesTest, MouseEditsRoundTripAndBarChecksGreyTheirValues) {
  // Starts off so that the bar's own rows are enabled first and the toggle below can be seen to
  // grey them.
  config.status.transfer = false;
  config.seek.wheel = 9;  // out of the choices: shown empty, kept
  COperationMouseDlg page(&states[0], &config);
  page.Create(CBasePropDlg::kTreeTemplate, &host);
  EXPECT_EQ(page.Grid()->TopLevelCount(), 5);

  PropertyItem* same = FindRow(page, L"ステータスバー上", L"画面上と同じ操作");
  PropertyItem* wheel = FindRow(page, L"ステータスバー上", L"ホイール");
  ASSERT_TRUE(same && wheel);
  EXPECT_TRUE(wheel->IsEnabled());
  same->Toggle();
  EXPECT_FALSE(wheel->IsEnabled());
  EXPECT_FALSE(FindRow(page, L"ステータスバー上", L"ミドルクリック")->IsEnabled());
  EXPECT_EQ(FindRow(page, L"シークバー上", L"ホイール")->ChoiceText(), L"");

  struct Edit {
    const wchar_t* group;
    const wchar_t* label;
    const wchar_t* choice;
  };
  // The choices are picked by caption and checked below as stored codes. A code is not the
  // position in the list: なし is stored as -1.
  const Edit edits[] = {
      {L"画面上(オンライン)", L"ホイール", L"なし"},
      {L"画面上(オンライン)", L"右クリック+ホイール", L"シーク"},
      {L"画面上(オフライン)", L"ミドルクリック", L"BBS書き込み欄表示"},
      {L"画面上(オフライン)", L"左ダブルクリック", L"100%/最大化"},
      {L"BBSバー上", L"ミドルクリック", L"最小化一時停止"},
  };
  for (const Edit& e : edits) ASSERT_TRUE(FindRow(page, e.group, e.label)->SelectChoice(e.choice)) << e.label;
  FindRow(page, L"画面上(オフライン)", L"右クリック+ホイール反転")->Toggle();
  page.Destroy();

  EXPECT_TRUE(config.status.transfer);
  EXPECT_EQ(config.status.wheel, 0);  // greyed values stay and are stored
  // The row was never touched, so the unknown 9 goes back as it came instead of turning into a
  // valid choice.
  EXPECT_EQ(config.seek.wheel, 9);
  EXPECT_EQ(config.online.wheel, -1);
  EXPECT_EQ(config.online.rightWheel, 1);
  EXPECT_EQ(config.offline.mclick, 6);
  EXPECT_EQ(config.offline.ldblclick, 4);
  EXPECT_EQ(config.bbs.mclick, 3);
  EXPECT_TRUE(config.offline.rightInvert);
}

TEST_F(OperationPagesTest, MouseDefaultsLeaveTheOtherPagesAlone) {
  config.online = {true, 2, true, 1, 6, 4};
  config.bbs = {true, true, -1, -1};
  // The volume steps and the frame width belong to the other two pages; odd values here show
  // whether the mouse page's reset reaches them.
  config.volume = {7, 7, 7};
  config.frame = 3;
  COperationMouseDlg page(&states[0], &config);
  page.Create(&host);
  page.OnAllDefault();
  // The reset shows in the rows at once, before Destroy stores it.
  EXPECT_EQ(FindRow(page, L"画面上(オンライン)", L"ホイール")->ChoiceText(), L"音量変更");
  page.Destroy();
  const sl::OperationConfig defaults;
  EXPECT_EQ(config.online, defaults.online);
  EXPECT_EQ(config.bbs, defaults.bbs);
  EXPECT_EQ(config.volume, (sl::OperationConfig::Steps{7, 7, 7}));
  EXPECT_EQ(config.frame, 3);
}

TEST_F(OperationPagesTest, StepsClampToTheirGroupMaximum) {
  COperationVariationDlg page(&states[1], &config);
  page.Create(&host);
  struct Case {
    const wchar_t* group;
    const wchar_t* label;
    int maximum;
  };
  const Case cases[] = {{L"音量変化量(%)", L"通常", 100},
                        {L"シーク移動量(ミリ秒)", L"大(+Ctrl)", 600000},
                        {L"スレッドスクロール量(レス数)", L"小(+Shift)", 10000},
                        {L"ウィンドウ拡大/縮小量(%)", L"通常", 100}};
  // The upper bound depends on the group: 100 for percentages, 600000 for milliseconds, 10000 for
  // posts. The lower bound is 0 in these rows.
  for (const Case& c : cases) {
    PropertyItem* item = FindRow(page, c.group, c.label);
    ASSERT_NE(item, nullptr) << c.label;
    EXPECT_EQ(item->Minimum(), 0);
    EXPECT_EQ(item->Maximum(), c.maximum);
  }
  auto* volume = qobject_cast<QLineEdit*>(FindRow(page, L"音量変化量(%)", L"通常")->Editor());
  // The limit applies as the text is set: 700 reads back as 100 before the page is destroyed.
  volume->setText(QStringLiteral("700"));
  EXPECT_EQ(volume->text(), QStringLiteral("100"));
  auto* low = qobject_cast<QLineEdit*>(FindRow(page, L"音量変化量(%)", L"小(+Shift)")->Editor());
  low->setText(QString());
  page.Destroy();
  EXPECT_EQ(config.volume.normal, 100);
  EXPECT_EQ(config.volume.low, 0);  // an emptied number stores 0
  EXPECT_EQ(config.seekStep.normal, 5000);
}

TEST_F(OperationPagesTest, WindowPageStoresItsThreeValuesAndKeepsTheNameColumnWidth) {
  // Create takes the column width from the state and Destroy puts the last one back, so 150 goes
  // in and 123 comes out.
  states[2].nameWidth = 150;
  COperationWindowDlg page(&states[2], &config);
  page.Create(&host);
  EXPECT_EQ(page.Grid()->NameColumnWidth(), 150);
  // Checks the rows' order as well as their captions: groups stand in brackets and each row ends
  // with a semicolon.
  EXPECT_EQ(RowList(page), L"[サイズ変更枠(幅)]フレーム非表示時;[スクリーンスナップ/ウィンドウスナップ(距離)]スクリーン;ウィンドウ;");
  FindRow(page, L"サイズ変更枠(幅)", L"フレーム非表示時")->SetNumberValue(8);
  page.Grid()->SetNameColumnWidth(123);
  page.Destroy();
  EXPECT_EQ(config.frame, 8);
  EXPECT_EQ(states[2].nameWidth, 123);
}

}  // namespace
