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

// Opens the window on the settings in the folder, closes it as the user does, and returns
// the profile as written.
std::string OpenAndClose(const std::filesystem::path& folder) {
  qvl::settings::SettingsEnvironment environment;
  environment.folder = folder;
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
    EXPECT_TRUE(dialog.close());
    EXPECT_TRUE(dialog.Ended());
  }
  app.mainWindow = {};
  return Bytes(folder / "Quorvel.xml");
}

}  // namespace

// The pages take the column orders, widths and the search history from the settings and give
// them back at the close: a second start finds what the first one left.
TEST(CloseSave, ListColumnsAndSearchHistorySurviveAClose) {
  QtTestApp();
  qvl::testing::TempDir folder;
  qvl::settings::SettingsEnvironment environment;
  environment.folder = folder.path();
  {
    qvl::settings::RecorderSettings first(environment);
    first.boot = 5;
    first.listChannelOrder = {6, 5, 4, 3, 2, 1, 0};
    first.listChannelWidth = {41, 42, 43, 44, 45, 46, 47};
    first.listDownloadOrder = {2, 0, 1};
    first.listDownloadWidth = {61, 62, 63};
    first.listFilterOrder = {1, 0, 3, 2, 4};
    first.listFilterWidth = {30, 99, 98, 97, 96};
    first.searchHistory = {L"アニメ", L"<b>&amp;</b>", L"ゲーム 実況"};
    ASSERT_TRUE(first.SaveSettings());
  }
  const std::string historyBefore = Bytes(folder / "Search.txt");

  const std::string firstClose = OpenAndClose(folder.path());
  ASSERT_NE(ListElement(firstClose), "<none>");
  EXPECT_EQ(Bytes(folder / "Search.txt"), historyBefore);
  qvl::settings::RecorderSettings again(environment);
  again.LoadSettings();
  EXPECT_EQ(again.listChannelOrder, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(again.listDownloadOrder, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(again.listFilterOrder, (std::vector<int>{1, 0, 3, 2, 4}));
  ASSERT_EQ(again.listChannelWidth.size(), 7u);
  EXPECT_EQ(again.listChannelWidth[0], 41);
  ASSERT_EQ(again.listFilterWidth.size(), 5u);
  EXPECT_EQ(again.listFilterWidth[1], 99);
  EXPECT_EQ(again.searchHistory, (std::vector<std::wstring>{L"アニメ", L"<b>&amp;</b>", L"ゲーム 実況"}));

  // What one close wrote, the next start reads back unchanged.
  EXPECT_EQ(ListElement(OpenAndClose(folder.path())), ListElement(firstClose));
  EXPECT_EQ(Bytes(folder / "Search.txt"), historyBefore);
}
