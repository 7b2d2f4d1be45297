#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

#include "views/ViewSchemeHandler.h"
#include "browser/options/BrowserPages.h"
#include "browser/options/OptionDlg.h"
#include "testing/main/TempDir.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "browser-options-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ViewSchemeHandler::RegisterScheme();
    return new QApplication(argc, argv);
  }();
  return *app;
}

TEST(BrowserOptionDlg, TwelvePagesInThreeGroupsAndGroupsKeepThePage) {
  App();
  qvl::testing::TempDir skins;
  std::filesystem::create_directories(skins / "default");
  std::filesystem::create_directories(skins / "chat");
  COptionDlg dialog;
  dialog.SetSkinFolder(skins.path());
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
  EXPECT_TRUE(dialog.Pages()[10].page->HasWindow());
  EXPECT_FALSE(dialog.Pages()[1].page->HasWindow());

  dialog.OnSelChanged(dialog.Tree().topLevelItem(1));  // a group
  EXPECT_EQ(dialog.state.select, 10);
  dialog.OnSelChanged(dialog.Pages()[0].item);
  EXPECT_EQ(dialog.state.select, 0);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション - ネットワーク"));
}

TEST(BrowserOptionDlg, ResetOfOnePageLeavesTheOtherPagesFields) {
  App();
  sl::PageViewState state;
  sl::BrowserBoardConfig record;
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
  font.Create(178, nullptr);
  font.Destroy();  // the grid goes back through the LOGFONTs
  EXPECT_EQ(fonts.post, (sl::FontConfig{L"IPAGothic", 12}));
}

}  // namespace
