/*
 * Tests the options dialog as a whole: the tree of groups and pages, the making of page windows on
 * demand, and the way settings travel when it closes. The dialog is built from a live PlayerConfig
 * but edits its own copy. OK and Cancel both make the pages write into that copy, read through
 * Config(), and the caller decides whether to use it. TakeRemembered, called after closing,
 * carries back the page index, tabs and column widths. Page numbers are positions in Pages(),
 * which leaves out the group rows.
 */
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTreeWidget>

#include <fstream>

#include "player/options/DetailTypeDlg.h"
#include "player/options/DisplayDatetimeDlg.h"
#include "player/options/DisplayAspectDlg.h"
#include "player/options/OptionDlg.h"
#include "player/options/TabHolderDlg.h"
#include "common/options/OptionPage.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/tests/ShownWhole.h"
#include "player/options/tests/PageTestUtil.h"
#include "testing/main/TempDir.h"

namespace option_dlg_test {

// Returns a pointer into the dialog's own list, so it must not outlive the dialog. The first match
// wins: チャンネル情報 and BBSバー each name two pages, and the one in the earlier group is found.
const OptionPageEntry* FindEntry(const COptionDlg& dialog, const std::wstring& name) {
  for (const auto& entry : dialog.Pages()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

class OptionDlgTest : public ::testing::Test {
protected:
  QApplication& app = OptionsTestApp();
  sl::PlayerConfig live;
};

TEST_F(OptionDlgTest, GroupsSelectNothingAndPagesAreMadeOnFirstShow) {
  // -1 stands for no remembered page, so the dialog opens with none selected and no page window
  // made.
  live.optionState.option = -1;
  COptionDlg dialog(live, "/nonexistent");
  ASSERT_GE(dialog.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション"));
  const OptionPageEntry* mouse = FindEntry(dialog, L"マウス");
  const OptionPageEntry* window = FindEntry(dialog, L"ウィンドウ");
  ASSERT_TRUE(mouse && window);
  EXPECT_FALSE(mouse->page->HasWindow());
  dialog.Tree()->setCurrentItem(mouse->item);
  ASSERT_TRUE(mouse->page->HasWindow());
  EXPECT_EQ(mouse->page->Window()->parentWidget(), dialog.PageArea());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション - マウス"));
  EXPECT_EQ(dialog.TitleText(), L"マウス");
  // Kept to compare later: coming back to the page must show this same window, so unsaved edits in
  // its controls are not lost.
  QWidget* made = mouse->page->Window();

  dialog.Tree()->setCurrentItem(mouse->item->parent());  // the group "操作設定"
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション - マウス"));

  dialog.Tree()->setCurrentItem(window->item);
  // Leaving a page hides its window and does not destroy it; the windows go when the dialog
  // closes.
  EXPECT_TRUE(mouse->page->Window()->isHidden());
  dialog.Tree()->setCurrentItem(mouse->item);
  EXPECT_EQ(mouse->page->Window(), made);  // shown again, not made again
  EXPECT_EQ(dialog.SelectedPage(), static_cast<int>(mouse - dialog.Pages().data()));
}

TEST_F(OptionDlgTest, OpensOnTheRememberedPageAndIgnoresAnIndexOutsideTheList) {
  {
    // This dialog serves only to look up the page's index by name, so the test does not depend on
    // a fixed number.
    COptionDlg first(live, "/nonexistent");
    const OptionPageEntry* window = FindEntry(first, L"ウィンドウ");
    live.optionState.option = static_cast<int>(window - first.Pages().data());
  }
  COptionDlg dialog(live, "/nonexistent");
  const OptionPageEntry* window = FindEntry(dialog, L"ウィンドウ");
  EXPECT_TRUE(window->page->HasWindow());
  EXPECT_EQ(dialog.Tree()->currentItem(), window->item);
  EXPECT_EQ(dialog.TitleText(), L"ウィンドウ");

  // An index outside the list is ignored: the title names no page and no window is made.
  live.optionState.option = 999;
  COptionDlg outside(live, "/nonexistent");
  EXPECT_EQ(outside.windowTitle(), QStringLiteral("オプション"));
  for (const auto& entry : outside.Pages()) EXPECT_FALSE(entry.page && entry.page->HasWindow());
}

TEST_F(OptionDlgTest, CancelStillWritesBackButLeavesTheLiveSettings) {
  live.operation.frame = 30;
  COptionDlg dialog(live, "/nonexistent");
  const OptionPageEntry* window = FindEntry(dialog, L"ウィンドウ");
  dialog.Tree()->setCurrentItem(window->item);
  auto* page = static_cast<CBasePropDlg*>(window->page);
  FindRow(*page, L"サイズ変更枠(幅)", L"フレーム非表示時")->SetNumberValue(5);
  page->Grid()->SetNameColumnWidth(77);
  // Closing destroys the page windows, and that is what triggers the write-back. The working copy
  // therefore holds 5 even after Cancel, while live keeps 30.
  dialog.reject();
  EXPECT_FALSE(window->page->HasWindow());
  EXPECT_EQ(dialog.Config().operation.frame, 5);  // the working copy took the write-back
  // Takes over how the dialog was used, such as the column width 77 and the page index, but not
  // the edited setting.
  dialog.TakeRemembered(live);
  EXPECT_EQ(live.operation.frame, 30);
  EXPECT_EQ(live.optionState.pages[COptionDlg::kStateOperationWindow].nameWidth, 77);
  EXPECT_EQ(live.optionState.option, static_cast<int>(window - dialog.Pages().data()));
}

TEST_F(OptionDlgTest, TabbedPagesOpenOnTheirRememberedTabAndGiveItBack) {
  {
    COptionDlg first(live, "/nonexistent");
    live.optionState.option = static_cast<int>(FindEntry(first, L"タイプ") - first.Pages().data());
  }
  // Tab 1 is the FLV tab. Tabs are made on demand like pages, so the WMV tab has no window until
  // it is selected.
  live.optionState.type = 1;
  COptionDlg dialog(live, "/nonexistent");
  auto* type = static_cast<CDetailTypeDlg*>(FindEntry(dialog, L"タイプ")->page);
  EXPECT_TRUE(type->flv.HasWindow());
  EXPECT_FALSE(type->wmv.HasWindow());
  type->SelectTab(0);
  dialog.reject();
  sl::PlayerConfig after = live;
  dialog.TakeRemembered(after);
  EXPECT_EQ(after.optionState.type, 0);
}

// One expected row of the tree. The position in the table below is the page index stored in
// optionState.option, so moving a row changes what a saved index opens.
struct Row {
  const wchar_t* group;
  const wchar_t* name;
  bool built;  // every row has its page
};
const Row kRows[] = {
    {L"映像設定", L"映像調整", true},           {L"詳細設定", L"ネットワーク", true},
    {L"詳細設定", L"タイプ", true},             {L"詳細設定", L"デコーダ", true},
    {L"詳細設定", L"ブラウザ", true},           {L"詳細設定", L"スナップショット", true},
    {L"詳細設定", L"起動時", true},             {L"詳細設定", L"終了時", true},
    {L"BBS設定", L"共通", true},                {L"BBS設定", L"BBSバー", true},
    {L"BBS設定", L"内蔵BBSブラウザ", true},     {L"操作設定", L"ショートカット", true},
    {L"操作設定", L"マウス", true},             {L"操作設定", L"ホイール変化量", true},
    {L"操作設定", L"ウィンドウ", true},         {L"表示設定", L"倍率/サイズ", true},
    {L"表示設定", L"アスペクト比", true},       {L"表示設定", L"日時", true},
    {L"表示設定", L"チャンネル情報", true},     {L"レイアウト", L"ステータスバー", true},
    {L"レイアウト", L"シークバー", true},      {L"レイアウト", L"シークヒント", true},
    {L"レイアウト", L"チャンネル情報", true},  {L"レイアウト", L"BBSバー", true},
    {L"レイアウト", L"レスポップアップ", true},
};

TEST_F(OptionDlgTest, TreeListsEveryRowInOrderAndEachRowShowsItsPage) {
  live.optionState.option = -1;
  COptionDlg dialog(live, "/nonexistent");
  const auto& pages = dialog.Pages();
  // Must hold before the loops, which use the same index for pages and kRows.
  ASSERT_EQ(pages.size(), std::size(kRows));
  EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 6);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    const OptionPageEntry& entry = pages[i];
    EXPECT_EQ(entry.name, kRows[i].name);
    ASSERT_TRUE(entry.item->parent());
    EXPECT_EQ(qvl::ui::FromQString(entry.item->parent()->text(0)), kRows[i].group);
    EXPECT_EQ(entry.page != nullptr, kRows[i].built);
    EXPECT_EQ(entry.item->isDisabled(), !kRows[i].built);
  }
  // A second pass, because selecting makes windows. Pages are visited in order, so at step i those
  // before it have a window that must now be hidden; later ones have none yet, which is why j
  // stops at i.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!kRows[i].built) continue;
    SCOPED_TRACE(i);
    dialog.Tree()->setCurrentItem(pages[i].item);
    ASSERT_TRUE(pages[i].page->HasWindow());
    EXPECT_FALSE(pages[i].page->Window()->isHidden());
    EXPECT_EQ(dialog.TitleText(), kRows[i].name);
    EXPECT_EQ(dialog.SelectedPage(), static_cast<int>(i));
    for (std::size_t j = 0; j < i; ++j) {
      if (pages[j].page) {
        EXPECT_TRUE(pages[j].page->Window()->isHidden());
      }
    }
  }
  dialog.reject();
}

// With the room of a 1024 x 768 screen at the desktop's font the dialog takes the size its
// pages and captions ask: no caption is cut with "…" on any page or tab, in the tree or in a
// table's headers.
TEST_F(OptionDlgTest, WithACommonScreensRoomNoCaptionIsCut) {
  live.optionState.option = -1;
  COptionDlg dialog(live, "/nonexistent");
  // Shown for real, since captions can be measured only after the layouts have run.
  dialog.show();
  // The frame margins come off the screen size first, because Fit is given the room for the
  // dialog's contents without its window frame.
  dialog.Fit().Fit(QSize(1024, 768).shrunkBy(qvl::ui::LikelyFrameMargins()));
  EXPECT_FALSE(dialog.Fit().Scrolls()) << "the pages scroll with room for them";
  for (const OptionPageEntry& entry : dialog.Pages()) {
    if (!entry.page) continue;
    const std::string name = qvl::ui::ToQString(entry.name).toStdString();
    dialog.Tree()->setCurrentItem(entry.item);
    // Lets the pending layout of the newly shown page finish before its captions are measured.
    QCoreApplication::processEvents();
    ASSERT_TRUE(entry.page->HasWindow()) << name;
    const auto check = [&](const std::string& where) {
      // Comparing with an empty list instead of counting makes a failure print the captions that
      // were cut.
      EXPECT_EQ(ElidedCaptions(*entry.page->Window()), std::vector<std::string>{}) << where;
      EXPECT_EQ(CutControls(*entry.page->Window()), std::vector<std::string>{}) << where;
    };
    // A tab's window is made when the tab is selected, so tabs are selected in turn and measured
    // separately.
    if (auto* tabs = dynamic_cast<CTabHolderDlg*>(entry.page)) {
      for (int tab = 0; tab < static_cast<int>(tabs->Tabs().size()); ++tab) {
        tabs->SelectTab(tab);
        QCoreApplication::processEvents();
        check(name + " / " + tabs->TabControl()->tabText(tab).toStdString());
      }
    } else {
      check(name);
    }
  }
  // Rows of a closed group are not laid out, so the groups are opened before the tree is checked.
  dialog.Tree()->expandAll();
  QCoreApplication::processEvents();
  EXPECT_EQ(ElidedCaptions(*dialog.Tree()), std::vector<std::string>{}) << "the tree of pages";
  dialog.reject();
}

TEST_F(OptionDlgTest, RememberedIndexRoundTripsAndAnIndexOutsideTheListOpensEmpty) {
  live.optionState.option = 17;  // 日時
  {
    COptionDlg dialog(live, "/nonexistent");
    EXPECT_TRUE(dialog.Pages()[17].page->HasWindow());
    EXPECT_EQ(dialog.Tree()->currentItem(), dialog.Pages()[17].item);
    EXPECT_EQ(dialog.TitleText(), L"日時");
    // Selecting another page before closing shows that the last page is remembered, not the one
    // the dialog opened on.
    dialog.Tree()->setCurrentItem(dialog.Pages()[16].item);
    dialog.accept();
    dialog.TakeRemembered(live);
  }
  EXPECT_EQ(live.optionState.option, 16);
  // The 25 rows have indexes 0 to 24, so 25 is the first one outside the list.
  live.optionState.option = 25;  // past the last row
  COptionDlg outside(live, "/nonexistent");
  EXPECT_EQ(outside.windowTitle(), QStringLiteral("オプション"));
  for (const OptionPageEntry& entry : outside.Pages()) EXPECT_FALSE(entry.page->HasWindow());
  // After an empty start the tree still works as usual, and the page chosen now replaces the bad
  // index, even though the dialog is cancelled.
  outside.Tree()->setCurrentItem(outside.Pages()[20].item);
  EXPECT_EQ(outside.windowTitle(), QStringLiteral("オプション - シークバー"));
  outside.reject();
  outside.TakeRemembered(live);
  EXPECT_EQ(live.optionState.option, 20);
}

TEST_F(OptionDlgTest, PagesWithOwnCopiesWriteBackOnOkAndCancelAlike) {
  // Both ways of closing must meet the same expectations, so one body runs for OK and for Cancel.
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    sl::PlayerConfig original = live;
    live.optionState.option = 15;  // 倍率/サイズ shown, the other two never
    COptionDlg dialog(live, "/nonexistent");
    EXPECT_EQ(dialog.Config().display.datetime, live.display.datetime);
    auto* datetime = static_cast<CDisplayDatetimeDlg*>(dialog.Pages()[17].page);
    auto* aspect = static_cast<CDisplayAspectDlg*>(dialog.Pages()[16].page);
    // The page keeps its own copy from the start, so it can be changed here without a window. The
    // write-back must not depend on the page having been shown.
    datetime->config.date = 0;
    aspect->aspect.clear();  // never shown: the copies still go back as they are
    ok ? dialog.accept() : dialog.reject();
    EXPECT_EQ(dialog.Config().display.datetime.date, 0);
    EXPECT_TRUE(dialog.Config().display.aspect.empty());
    EXPECT_EQ(live.display.datetime, original.display.datetime);  // only the caller takes them
    // The shown page was not edited and must give back the zoom list unchanged. The aspect setting
    // under detail.end is a separate one that emptying the list must not touch.
    EXPECT_EQ(dialog.Config().display.zoom, live.display.zoom);
    EXPECT_EQ(dialog.Config().detail.end.aspect, live.detail.end.aspect);
  }
}

TEST_F(OptionDlgTest, ListsTheSkinFoldersByNameInLogicalOrder) {
  qvl::testing::TempDir dir;
  // Plain text order would put v10 before v9; logical order compares the digits as numbers, so 9
  // comes before 10.
  for (const char* name : {"chat", "default", "v10", "v9"}) std::filesystem::create_directories(dir.path() / "skin" / name);
  // A plain file beside the folders, which must not show up as a skin.
  std::ofstream(dir.path() / "skin" / "readme.txt") << "x";
  COptionDlg dialog(live, dir.path());
  EXPECT_EQ(dialog.SkinNames(), (std::vector<std::wstring>{L"chat", L"default", L"v9", L"v10"}));
}

}  // namespace
