#include <gtest/gtest.h>

#include <thread>

#include "platform/file/AtomicFile.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "testing/main/TempDir.h"

namespace {

std::string Bytes(const std::filesystem::path& path) { return qvl::file::ReadWholeFile(path).value_or("<missing>"); }

// The profile's <list> element (sort, channel, download and filter columns), as written.
std::string ListElement(const std::string& xml) {
  const auto begin = xml.find("<list>");
  const auto end = xml.find("</list>");
  if (begin == std::string::npos || end == std::string::npos) return "<none>";
  return xml.substr(begin, end - begin);
}

}  // namespace

// The pages keep no columns or search box of their own yet: whatever was loaded goes back
// out at the close as it came in.
TEST(CloseSave, ListColumnsAndSearchHistorySurviveAClose) {
  QtTestApp();
  qvl::testing::TempDir folder;
  qvl::settings::SettingsEnvironment environment;
  environment.folder = folder.path();
  {
    qvl::settings::RecorderSettings first(environment);
    first.boot = 5;
    first.listChannelOrder = {6, 5, 4, 3, 2, 1, 0};
    first.listChannelWidth = {11, 12, 13, 14, 15, 16, 17};
    first.listDownloadOrder = {17, 0, 16, 1, 15, 2, 14, 3, 13, 4, 12, 5, 11, 6, 10, 7, 9, 8};
    first.listDownloadWidth = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    first.listFilterOrder = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 16};
    first.listFilterWidth = {0, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84};
    first.searchHistory = {L"アニメ", L"<b>&amp;</b>", L"ゲーム 実況"};
    ASSERT_TRUE(first.SaveSettings());
  }
  const std::string profileBefore = Bytes(folder / "Quorvel.xml");
  const std::string historyBefore = Bytes(folder / "Search.txt");

  qvl::settings::RecorderSettings store(environment);
  store.LoadSettings();
  CMainApp app(store);
  app.sleepFunction = [](int) { std::this_thread::yield(); };
  app.saveSettings = [&] { return store.SaveSettings(); };
  {
    CMainDlg dialog(app);
    app.mainWindow = dialog.Handle();
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(dialog.close());
    ASSERT_TRUE(dialog.Ended());
  }
  app.mainWindow = {};

  const std::string profileAfter = Bytes(folder / "Quorvel.xml");
  ASSERT_NE(ListElement(profileBefore), "<none>");
  EXPECT_EQ(ListElement(profileAfter), ListElement(profileBefore));
  EXPECT_EQ(Bytes(folder / "Search.txt"), historyBefore);

  qvl::settings::RecorderSettings again(environment);
  again.LoadSettings();
  EXPECT_EQ(again.listChannelOrder, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(again.listDownloadWidth, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(again.listFilterOrder, (std::vector<int>{1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 16}));
  EXPECT_EQ(again.searchHistory, (std::vector<std::wstring>{L"アニメ", L"<b>&amp;</b>", L"ゲーム 実況"}));
}
