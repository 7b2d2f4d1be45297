/*
 * Drives the option dialog and several of its pages in process, without running the dialog
 * modally. The page tests share one pattern: a page gets pointers to a view state and a record,
 * Create builds its window, the test changes rows or presses the default button, and Destroy
 * writes the grid back. Record checks on edited rows therefore come after Destroy, while checks on
 * what the grid shows come before it. Row and Type stand in for the user's search for a row and
 * typing into it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <map>
#include <memory>

#include "views/tests/ViewTestApp.h"
#include "browser/options/BrowserPages.h"
#include "browser/options/OptionDlg.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"
#include "testing/main/TempDir.h"

namespace {

TEST(BrowserOptionDlg, TwelvePagesInThreeGroupsAndGroupsKeepThePage) {
  ViewTestApp();
  qvl::testing::TempDir skins;
  // Made in the order default, chat, while the names are expected as chat, default: the list is by
  // name, not by creation.
  std::filesystem::create_directories(skins / "default");
  std::filesystem::create_directories(skins / "chat");
  COptionDlg dialog;
  dialog.SetSkinFolder(skins.path());
  // The selection and the skin folder must be in place before OnInitDialog, which fills the tree
  // and opens the page that `select` names.
  dialog.state.select = 10;
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.Pages().size(), 12u);
  ASSERT_EQ(dialog.Tree().topLevelItemCount(), 3);
  EXPECT_EQ(dialog.Tree().topLevelItem(0)->text(0), QStringLiteral("詳細設定"));
  EXPECT_EQ(dialog.Tree().topLevelItem(1)->text(0), QStringLiteral("操作設定"));
  EXPECT_EQ(dialog.Tree().topLevelItem(2)->text(0), QStringLiteral("スキン設定"));
  EXPECT_EQ(dialog.Tree().topLevelItem(0)->childCount(), 9);
  EXPECT_EQ(dialog.SkinNames(), (std::vector<std::wstring>{L"chat", L"default"}));
  // Page 10 is the thread skin, not the thread page of the same label.
  EXPECT_EQ(dialog.Caption().text(), QStringLiteral("スレッド"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション - スレッド"));
  // A page gets its window when it is shown, so page 10 has one at the start and page 1, not yet
  // visited, has none.
  EXPECT_TRUE(dialog.Pages()[10].page->HasWindow());
  EXPECT_FALSE(dialog.Pages()[1].page->HasWindow());

  // A group has no page of its own, so choosing one must leave `select` at 10; only a page's item
  // moves it, here to 0.
  dialog.OnSelChanged(dialog.Tree().topLevelItem(1));  // a group
  EXPECT_EQ(dialog.state.select, 10);
  dialog.OnSelChanged(dialog.Pages()[0].item);
  EXPECT_EQ(dialog.state.select, 0);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション - ネットワーク"));
}

TEST(BrowserOptionDlg, ResetOfOnePageLeavesTheOtherPagesFields) {
  ViewTestApp();
  sl::PageViewState state;
  sl::BrowserBoardConfig record;
  // interval is edited on the thread page but lives in the same record, so 99 must survive the
  // network page's reset while timeout goes from 1 to 10000.
  record.interval = 99;
  record.timeout = 1;
  record.proxy.readEnabled = true;
  CDetailNetworkDlg network(&state, &record);
  network.Create(178, nullptr);
  network.ResetToDefault();
  EXPECT_EQ(record.timeout, 10000);
  EXPECT_FALSE(record.proxy.readEnabled);
  EXPECT_EQ(record.interval, 99);
  network.Destroy();

  sl::BrowserFonts fonts;
  fonts.post = {L"IPAGothic", 12};
  CDetailFontDlg font(&state, &fonts);
  // Nothing is edited between Create and Destroy, so a change in face or size here could only come
  // from the conversion to LOGFONT and back.
  font.Create(178, nullptr);
  font.Destroy();  // the grid goes back through the LOGFONTs
  EXPECT_EQ(fonts.post, (sl::FontConfig{L"IPAGothic", 12}));
}

}  // namespace

namespace {

using qvl::ui::PropertyItem;

// The row of that label on the page (first match, groups included in the walk).
PropertyItem* Row(CBasePropDlg& page, const std::wstring& label) {
  // Only the children of top-level items are compared, so a group's own name never matches. A page
  // without a grid gives nullptr, as an unknown label does; callers check for it before use.
  auto* grid = page.Grid();
  for (int g = 0; grid && g < grid->TopLevelCount(); ++g) {
    PropertyItem* group = grid->TopLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      auto* item = static_cast<PropertyItem*>(group->child(i));
      if (item->Name() == label) return item;
    }
  }
  return nullptr;
}

// Puts the text into a number row's edit as typing over its selection does.
void Type(PropertyItem& row, const std::string& text) {
  // A failed ASSERT leaves only this helper, which is why the caller wraps it in
  // ASSERT_NO_FATAL_FAILURE. Inserting over the selection replaces the old number; without
  // selectAll the new digits would join the old ones.
  auto* edit = qobject_cast<QLineEdit*>(row.Editor());
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  edit->insert(QString::fromStdString(text));
}

// What each number row of the three pages takes when typed into, as the record gets it once
// the page goes.
TEST(BrowserOptionPages, NumberRowsKeepToTheirRanges) {
  ViewTestApp();
  struct Case {
    int page;  // 0 スレッド, 1 書き込み欄 (no number rows), 2 ウィンドウ
    std::wstring label;
    std::string typed;
    int stored;
  };
  // Typed numbers are pulled to the nearest bound: for the interval 1000 becomes 999 and 2 becomes
  // 5, while 30 lies inside and stays. 99999999999 does not fit an int and ends at 2147483647
  // instead of wrapping. 0 is a legal value in the rows that try it.
  const std::vector<Case> cases = {
      {0, L"更新間隔(秒)", "1000", 999},
      {0, L"更新間隔(秒)", "2", 5},
      {0, L"更新間隔(秒)", "30", 30},
      {0, L"掲示板履歴保存数", "101", 100},
      {0, L"スレッド履歴保存数", "0", 0},
      {0, L"新規表示レス数(0で無制限)", "0", 0},
      {0, L"分割読み込みレス数(0で無制限)", "99999999999", 2147483647},
      {0, L"有効な範囲", "12", 12},
      {2, L"スクリーンスナップ", "0", 0},
      {2, L"ウィンドウスナップ", "99999999999", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Fresh records for each case, so a number stored by one case cannot satisfy the next.
    sl::PageViewState state;
    sl::BrowserBoardConfig board;
    sl::SnapDistance snap;
    std::unique_ptr<CBasePropDlg> page;
    if (c.page == 0) page = std::make_unique<CDetailThreadDlg>(&state, &board);
    else page = std::make_unique<COperationWindowDlg>(&state, &snap);
    page->Create(178, nullptr);
    PropertyItem* row = Row(*page, c.label);
    ASSERT_NE(row, nullptr);
    ASSERT_NO_FATAL_FAILURE(Type(*row, c.typed));
    page->Destroy();
    // The map copies the numbers, so it has to be built after Destroy; built earlier it would hold
    // the values from before the typing.
    const std::map<std::wstring, int> stored = {
        {L"更新間隔(秒)", board.interval},       {L"掲示板履歴保存数", board.boardHistory},
        {L"スレッド履歴保存数", board.threadHistory}, {L"新規表示レス数(0で無制限)", board.def},
        {L"分割読み込みレス数(0で無制限)", board.partial}, {L"有効な範囲", board.range},
        {L"スクリーンスナップ", snap.screen},     {L"ウィンドウスナップ", snap.window}};
    EXPECT_EQ(stored.at(c.label), c.stored);
  }
}

// "書き込みログファイルパス" is greyed while "書き込みログを作成する" is off, as the page opens
// and as the check changes.
TEST(BrowserOptionPages, TheLogPathFollowsTheLogSwitch) {
  ViewTestApp();
  // Both starting states are tried, so the click is seen to enable the path row as well as to grey
  // it.
  for (const bool log : {false, true}) {
    sl::PageViewState state;
    sl::BrowserBoardConfig board;
    board.log = log;
    CDetailPostDlg page(&state, &board);
    page.Create(178, nullptr);
    PropertyItem* check = Row(page, L"書き込みログを作成する");
    PropertyItem* path = Row(page, L"書き込みログファイルパス");
    ASSERT_NE(check, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->IsEnabled(), log);
    EXPECT_EQ(path->Editor()->isEnabled(), log);
    // The check box sits inside the row's editor widget, hence findChild. The click alone must
    // switch the path row; the page is not rebuilt before the next check.
    check->Editor()->findChild<QCheckBox*>()->click();
    EXPECT_EQ(path->IsEnabled(), !log);
    page.Destroy();
    EXPECT_EQ(board.log, !log);
  }
}

// "すべてデフォルト" on each page restores that page's fields and no other page's, and the
// grid shows them at once.
TEST(BrowserOptionPages, EachResetRestoresOnlyItsPage) {
  ViewTestApp();
  // Built by the browser record's own constructor, so the reset is measured against the browser's
  // values: def has to return from 3 to 1010.
  const sl::BrowserBoardConfig defaults;
  // Changes fields of three pages at once, thread, post and network, so that a reset reaching too
  // far shows up in a neighbour's field.
  auto edited = [] {
    sl::BrowserBoardConfig b;
    b.interval = 60;
    b.move = false;
    b.movableManual = true;
    b.def = 3;
    b.boardHistory = 1;
    b.shortcut = 2;
    b.hide = true;
    b.log = true;
    b.logPath = L"別/ログ.txt";
    b.timeout = 1;
    return b;
  };
  sl::PageViewState state;
  {
    sl::BrowserBoardConfig b = edited();
    CDetailThreadDlg page(&state, &b);
    page.Create(178, nullptr);
    page.AllDefaultButton()->click();
    // Read before Destroy: the grid itself must already show the default. The record is compared
    // once the page has gone.
    EXPECT_EQ(Row(page, L"更新間隔(秒)")->NumberValue(), defaults.interval);
    page.Destroy();
    EXPECT_EQ(b.interval, defaults.interval);
    EXPECT_EQ(b.move, defaults.move);
    EXPECT_EQ(b.movableManual, defaults.movableManual);
    EXPECT_EQ(b.def, defaults.def);
    EXPECT_EQ(b.boardHistory, defaults.boardHistory);
    EXPECT_EQ(b.shortcut, 2);  // the post page's
    EXPECT_EQ(b.logPath, L"別/ログ.txt");
    EXPECT_EQ(b.timeout, 1);   // the network page's
  }
  {
    sl::BrowserBoardConfig b = edited();
    CDetailPostDlg page(&state, &b);
    page.Create(178, nullptr);
    page.AllDefaultButton()->click();
    // The record came in with the log on, so this row was enabled until the button was pressed;
    // the reset must also renew what depends on the switch.
    EXPECT_FALSE(Row(page, L"書き込みログファイルパス")->IsEnabled());  // `log` is off again
    page.Destroy();
    EXPECT_EQ(b.shortcut, defaults.shortcut);
    EXPECT_EQ(b.write, defaults.write);
    EXPECT_EQ(b.hide, defaults.hide);
    EXPECT_EQ(b.close, defaults.close);
    EXPECT_EQ(b.log, defaults.log);
    EXPECT_EQ(b.logPath, L"log.txt");
    EXPECT_EQ(b.interval, 60);  // the thread page's
  }
  {
    // Two different values, neither of them 10, so a reset that missed or swapped a row would be
    // noticed.
    sl::SnapDistance snap{3, 4};
    COperationWindowDlg page(&state, &snap);
    page.Create(178, nullptr);
    page.AllDefaultButton()->click();
    EXPECT_EQ(Row(page, L"スクリーンスナップ")->NumberValue(), 10);
    page.Destroy();
    EXPECT_EQ(snap, (sl::SnapDistance{10, 10}));
  }
}

}  // namespace
