#include <gtest/gtest.h>

#include <QTreeWidget>

#include <fstream>

#include "player/options/DetailTypeDlg.h"
#include "player/options/OptionDlg.h"
#include "player/options/OptionPage.h"
#include "player/options/tests/PageTestUtil.h"
#include "testing/main/TempDir.h"

namespace {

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
  QWidget* made = mouse->page->Window();

  dialog.Tree()->setCurrentItem(mouse->item->parent());  // the group "操作設定"
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション - マウス"));

  dialog.Tree()->setCurrentItem(window->item);
  EXPECT_TRUE(mouse->page->Window()->isHidden());
  dialog.Tree()->setCurrentItem(mouse->item);
  EXPECT_EQ(mouse->page->Window(), made);  // shown again, not made again
  EXPECT_EQ(dialog.SelectedPage(), static_cast<int>(mouse - dialog.Pages().data()));
}

TEST_F(OptionDlgTest, OpensOnTheRememberedPageAndIgnoresAnIndexOutsideTheList) {
  {
    COptionDlg first(live, "/nonexistent");
    const OptionPageEntry* window = FindEntry(first, L"ウィンドウ");
    live.optionState.option = static_cast<int>(window - first.Pages().data());
  }
  COptionDlg dialog(live, "/nonexistent");
  const OptionPageEntry* window = FindEntry(dialog, L"ウィンドウ");
  EXPECT_TRUE(window->page->HasWindow());
  EXPECT_EQ(dialog.Tree()->currentItem(), window->item);
  EXPECT_EQ(dialog.TitleText(), L"ウィンドウ");

  live.optionState.option = 999;
  COptionDlg outside(live, "/nonexistent");
  EXPECT_EQ(outside.windowTitle(), QStringLiteral("オプション"));
  for (const auto& entry : outside.Pages()) EXPECT_FALSE(entry.page->HasWindow());
}

TEST_F(OptionDlgTest, CancelStillWritesBackButLeavesTheLiveSettings) {
  live.operation.frame = 30;
  COptionDlg dialog(live, "/nonexistent");
  const OptionPageEntry* window = FindEntry(dialog, L"ウィンドウ");
  dialog.Tree()->setCurrentItem(window->item);
  auto* page = static_cast<CBasePropDlg*>(window->page);
  FindRow(*page, L"サイズ変更枠(幅)", L"フレーム非表示時")->SetNumberValue(5);
  page->Grid()->SetNameColumnWidth(77);
  dialog.reject();
  EXPECT_FALSE(window->page->HasWindow());
  EXPECT_EQ(dialog.Config().operation.frame, 5);  // the working copy took the write-back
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

TEST_F(OptionDlgTest, ListsTheSkinFoldersByName) {
  qvl::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "skin" / "chat");
  std::filesystem::create_directories(dir.path() / "skin" / "default");
  std::ofstream(dir.path() / "skin" / "readme.txt") << "x";
  COptionDlg dialog(live, dir.path());
  EXPECT_EQ(dialog.SkinNames(), (std::vector<std::wstring>{L"chat", L"default"}));
}

}  // namespace
