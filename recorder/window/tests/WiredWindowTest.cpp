// The main window with its real pages, end to end: a yellow page and a PeerCast stand-in on
// 127.0.0.1, the refresh command, the download filter, the filter tab and the close.
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "platform/file/PathText.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/FileDialogListing.h"
#include "platform/ui/tests/ShownWhole.h"
#include "recorder/dialogs/AllConfigDlg.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/SettingsRecords.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/lists/FilterListCtrl.h"
#include "recorder/window/ChannelDlg.h"
#include "recorder/window/DownloadDlg.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/ReserveDlg.h"
#include "recorder/window/tests/InFolder.h"
#include "recorder/window/tests/PrintedLaunch.h"
#include "recorder/window/tests/StartUpFolder.h"
#include "recorder/window/tests/RecordedChannel.h"
#include "recorder/window/tests/RefreshFixture.h"
#include "testing/main/TempDir.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace {

using qvl::settings::RecorderSettings;
using qvl::testing::YpIndex;
using qvl::testing::YpServer;

class WiredWindow : public RefreshFixture {
protected:
  void SetUp() override {
    RefreshFixture::SetUp();
    auto& s = app.settings;
    s.mainTabs = MainTabTable::Defaults();
    // The columns a first start reads from an empty Visual.xml.
    qvl::settings::MakeTemplateOneLineSimple(s.columnFormat);
    for (auto [table, defaults] : {std::pair{&s.downloadColumns, ColumnSettingTable::DownloadDefaults()},
                                   std::pair{&s.filterColumns, ColumnSettingTable::FilterDefaults()}}) {
      for (std::size_t kind = 0; kind < defaults.size(); ++kind) {
        const auto& d = defaults[kind];
        table->Add(d.shown, d.caption, static_cast<int>(kind), d.align, d.width);
      }
    }
    app.settings.networkBaseTimeout = 5000;
    app.settings.listSortTarget = {-1, -1, -1};
    app.settings.listChannelWidth = {50, 51, 52, 53, 54, 55, 56};
    app.settings.searchHistory = {L"前の検索"};
    yp.SetBody(YpIndex::Join(YpIndex::RealLines(), YpIndex::LineEnd::CrLf));
    AddYellowPage(L"YP", yp.Server().Url("/"));
  }
  void Start() {
    dialog->OnInitDialog();
    dialog->show();
    QCoreApplication::processEvents();
  }
  void ShowTab(int kind) {
    const auto& entries = app.settings.mainTabs.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      if (entries[i].kind != kind) continue;
      dialog->MainTabs()->SetCurSel(app.settings.mainTabs.PositionOf(i));
      dialog->OnSelChangeMainTab();
      return;
    }
    FAIL() << "no tab of kind " << kind;
  }
  void Refresh() {
    dialog->commands.Dispatch(kCmdRefresh);  // F5
    ASSERT_TRUE(WaitIdle());
    QCoreApplication::processEvents();
  }

  YpServer yp;
};

TEST_F(WiredWindow, RefreshFillsTheChannelPagesListAndRedrawsIt) {
  Start();
  ShowTab(MainTabTable::kChannel);
  CChannelListCtrl* list = dialog->ChannelPage()->List();
  EXPECT_EQ(list->GetItemCount(), 0);

  Refresh();
  const int rows = app.views.GetRowCount(MainTabTable::kChannel, 0);
  ASSERT_GT(rows, 1);
  EXPECT_EQ(list->GetItemCount(), rows);
  EXPECT_EQ(dialog->channelRows, rows);
  // Drawing was turned off for the publish and is on again.
  EXPECT_TRUE(list->updatesEnabled());
  EXPECT_TRUE(dialog->DownloadPage()->List()->updatesEnabled());
  EXPECT_TRUE(dialog->FilterPage()->List()->updatesEnabled());
  std::wstring name;
  app.channelList.GetName(app.ViewRowToChannel(0), &name);
  ASSERT_FALSE(name.empty());
  bool shown = false;
  for (int column = 0; column < list->GetColumnCount(); ++column) {
    shown = shown || dialog->ChannelPage()->CellText(0, column).find(name) != std::wstring::npos;
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(dialog->ChannelPage()->isVisibleTo(dialog.get()));
}

TEST_F(WiredWindow, ADownloadFilterPutsTheRecordingOnTheDownloadPage) {
  const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
  qvl::testing::StandInNode node;
  qvl::testing::TempDir folder;
  SetUpRecordedChannel(app, node, yp, folder.path(), id);
  Start();
  ShowTab(MainTabTable::kDownload);

  Refresh();
  ASSERT_EQ(app.downloadList.GetCount(), 1);
  CDownloadDlg& page = *dialog->DownloadPage();
  ASSERT_TRUE(WaitFor([&] { return page.List()->GetItemCount() == 1; }));
  EXPECT_EQ(dialog->downloadRows, 1);
  bool named = false;
  for (int column = 0; column < page.List()->GetColumnCount(); ++column) {
    named = named || page.CellText(0, column).find(L"録画テスト") != std::wstring::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(page.isVisibleTo(dialog.get()));

  const std::wstring wideId = qvl::text::FromUtf8(id);
  ASSERT_TRUE(WaitFor([&] { return app.copyList.IsRunning(wideId); }));
  app.downloadList.SetStopRequested(0, true);
  app.stopCopy(wideId);
  app.downloadWorker.JoinAll();
}

// The option dialog's OK reaches the next download without a restart: it asks the node of
// that OK and records into its folder. A recording already running goes on with its file.
TEST_F(WiredWindow, ADownloadStartedAfterTheOptionDialogsOkTakesItsValues) {
  const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
  qvl::testing::StandInNode node;
  qvl::testing::TempDir folder;
  SetUpRecordedChannel(app, node, yp, folder / "最初のフォルダ", id);
  app.settings.networkBaseHost = L"127.0.0.1:1";  // nothing answers there
  CAllConfigDlg options(app.settings, dialog.get());
  dialog->runOptionsDialog = [&options](qvl::settings::OptionValues& values) { return options.RunOptions(values); };
  dialog->saveProfile = [] { return true; };
  // Types the node's address and the download folder on their pages and presses OK.
  const auto runOptions = [&](const std::wstring& host, const std::filesystem::path& downloads) {
    QTimer::singleShot(0, &options, [&options, host, downloads] {
      options.networkPage.Control<QLineEdit>(1035)->setText(qvl::ui::ToQString(host));
      options.downloadPage.Control<QLineEdit>(1200)->setText(
          qvl::ui::ToQString(qvl::file::FromPath(downloads) + L"/"));
      options.findChild<QPushButton*>("1")->click();
    });
    dialog->commands.Dispatch(kCmdOptions);
  };
  Start();
  const auto recordings = folder / "録画フォルダ";
  runOptions(qvl::text::FromUtf8(node.HostPort()), recordings);
  ASSERT_EQ(app.settings.Text(&RecorderSettings::networkBaseHost), qvl::text::FromUtf8(node.HostPort()));

  Refresh();  // the download filter starts the recording
  ASSERT_EQ(app.downloadList.GetCount(), 1);
  const std::wstring wideId = qvl::text::FromUtf8(id);
  ASSERT_TRUE(WaitFor([&] { return app.copyList.IsRunning(wideId); }));
  std::wstring file;
  ASSERT_TRUE(app.downloadList.GetFilePath(0, &file));
  EXPECT_EQ(qvl::file::ToPath(file).parent_path(), recordings / "録画テスト");
  EXPECT_TRUE(std::filesystem::is_regular_file(qvl::text::ToUtf8(file)));
  EXPECT_FALSE(std::filesystem::exists(folder / "最初のフォルダ"));

  runOptions(L"127.0.0.1:1", folder / "別のフォルダ");
  std::wstring still;
  ASSERT_TRUE(app.downloadList.GetFilePath(0, &still));
  EXPECT_EQ(still, file);
  EXPECT_TRUE(app.copyList.IsRunning(wideId));

  app.downloadList.SetStopRequested(0, true);
  app.stopCopy(wideId);
  app.downloadWorker.JoinAll();
}

// 参照 on the PeerCast, player, tool and browser pages of the running option dialog: the
// page's label stays, and a Japanese-named folder shows its program and its folder, not its
// data file; the program chosen is what OK stores.
TEST_F(WiredWindow, EveryProgramPickerListsTheFoldersProgramsUnderItsLabel) {
  qvl::testing::TempDir folder;
  const std::filesystem::path programs = folder.path() / "プログラム置き場";
  std::filesystem::create_directories(programs / "サブフォルダ");
  for (const auto& [name, mode] : {std::pair{"再生ソフト", 0755}, std::pair{"データ.dat", 0644}}) {
    std::ofstream(programs / name) << "#!/bin/sh\n";
    ::chmod((programs / name).c_str(), static_cast<mode_t>(mode));
  }
  const QString where = QString::fromStdString(programs.string());
  const std::wstring chosen = qvl::file::FromPath(programs / "再生ソフト");
  app.settings.players.Add(1, 0, 0, 1, L"FLV", L"", L"\"$x\"");
  app.settings.tools.Add(1, 0, 0, L"ツール", L"", L"\"$3\"");
  app.settings.browserBaseDefault = 0;
  CAllConfigDlg options(app.settings, dialog.get());  // the real choosers
  dialog->runOptionsDialog = [&options](qvl::settings::OptionValues& values) { return options.RunOptions(values); };
  dialog->saveProfile = [] { return true; };
  struct Picker {
    ConfigPage* page;
    int button, edit;
    QString label;
    QStringList labels;
    std::vector<std::wstring> listed;
    std::wstring path;
  };
  std::vector<Picker> pickers = {{&options.peerCastPage, 1040, 1039, QStringLiteral("PeerCast.exe (*.exe)")},
                                 {&options.playerPage, 1137, 1028, QStringLiteral("プレイヤー (*.exe)")},
                                 {&options.toolPage, 1137, 1028, QStringLiteral("ツール (*.exe)")},
                                 {&options.browserPage, 1196, 1195, QStringLiteral("ブラウザ (*.exe)")},
                                 {&options.browserPage, 1042, 1041, QStringLiteral("2chブラウザ (*.exe)")}};
  Start();
  QTimer::singleShot(0, &options, [&] {
    for (Picker& p : pickers) {
      options.Tabs()->setCurrentWidget(p.page);
      // Twice on the first page: the dialog opens again as it did the first time.
      for (int run = 0; run < (&p == &pickers.front() ? 2 : 1); ++run) {
        QTimer::singleShot(0, &options, [&] {
          auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          if (!files) return;
          p.labels = files->nameFilters();
          files->setDirectory(where);
          WaitFor([&] { return (p.listed = ListedInFileDialog(*files, where)).size() == 2; });
          if (!ChooseInFileDialog(*files, where, QStringLiteral("再生ソフト"))) {
            ADD_FAILURE() << p.label.toStdString() << ": the program is not listed";
            files->reject();
          }
        });
        p.page->Control<QPushButton>(p.button)->click();
      }
      p.path = qvl::ui::FromQString(p.page->Control<QLineEdit>(p.edit)->text());
    }
    options.findChild<QPushButton*>("1")->click();
  });
  dialog->commands.Dispatch(kCmdOptions);
  for (const Picker& p : pickers) {
    EXPECT_EQ(p.labels, (QStringList{p.label, QStringLiteral("すべてのファイル (*)")})) << p.label.toStdString();
    EXPECT_EQ(p.listed, (std::vector<std::wstring>{L"サブフォルダ", L"再生ソフト"})) << p.label.toStdString();
    EXPECT_EQ(p.path, chosen) << p.label.toStdString();
  }
  auto& s = app.settings;
  std::wstring player, tool;
  s.players.GetPath(0, player);
  s.tools.GetPath(0, tool);
  EXPECT_EQ(s.Text(&RecorderSettings::peercastBasePath), chosen);
  EXPECT_EQ(player, chosen);
  EXPECT_EQ(tool, chosen);
  EXPECT_EQ(s.Text(&RecorderSettings::browserBasePath), chosen);
  EXPECT_EQ(s.Text(&RecorderSettings::browserOtherPath), chosen);
}

// Started from a folder that holds a program named like the configured browser: a contact
// address opens in the browser of that name found in PATH, never the start-up folder's one, and
// the window leaves our current folder as it was.
TEST_F(WiredWindow, ABrowserGivenByItsNameIsNeverTheOneInTheStartUpFolder) {
  PrintedLaunch browser("qvl-web-browser");
  qvl::testing::TempDir folder;
  const StartUpFolder startUp(folder / "起動フォルダ");
  startUp.AddDecoy("qvl-web-browser");
  InFolder here(startUp.Path());
  // "." and an empty entry would both stand for the current folder.
  ::setenv("PATH", (".::" + browser.Folder().string() + ":/usr/bin:/bin").c_str(), 1);
  app.programFolder = app.resourceFolder = folder / "プログラム";
  app.settings.browserBaseDefault = 0;
  app.settings.browserBasePath = L"qvl-web-browser";
  Start();
  Refresh();
  ShowTab(MainTabTable::kChannel);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), startUp.Path()));

  CChannelListCtrl* list = dialog->ChannelPage()->List();
  std::wstring url;
  int row = 0;
  for (; row < list->GetItemCount(); ++row) {
    app.channelList.GetContactUrl(app.ViewRowToChannel(row), &url);
    if (IsHttpUrl(url)) break;
  }
  ASSERT_LT(row, list->GetItemCount());
  list->clearSelection();
  list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_TRUE(dialog->ChannelPage()->commands.Dispatch(kCmdOpenContact));
  std::string ranIn;
  EXPECT_EQ(browser.Printed(1, &ranIn), (std::vector<std::string>{qvl::text::ToUtf8(url)}));
  EXPECT_TRUE(std::filesystem::equivalent(ranIn, startUp.Path()));
  EXPECT_FALSE(startUp.DecoyRan());
}

// Opening the download folder is the system's opener, xdg-open, by its name. Started from a
// folder holding a decoy of that name, with PATH entries that mean the current folder, the
// decoy never runs: the xdg-open of PATH's own folders opens the folder (the test's own, whatever
// the system has), and with none there the status bar says so.
TEST_F(WiredWindow, TheDownloadFolderOpenerIsNeverTheStartUpFoldersOneAndAMissingOneIsNamed) {
  qvl::testing::TempDir folder;
  const StartUpFolder startUp(folder / "起動フォルダ");
  startUp.AddDecoy("xdg-open");
  PrintedLaunch opener("xdg-open");
  const auto without = folder / "何もない";
  std::filesystem::create_directories(without);
  std::filesystem::create_directories(folder / "録画");
  app.settings.downloadBasePath = qvl::file::FromPath(folder / "録画") + L"/";
  InFolder here(startUp.Path());
  Start();
  const std::pair<qvl::ui::CommandDispatcher*, int> commands[] = {
      {&dialog->ChannelPage()->commands, kCmdOpenDownloadFolder}, {&dialog->DownloadPage()->commands, CDownloadDlg::kCmdOpenFolder}};
  for (const std::string current : {"::", ".:"}) {
    for (auto [page, command] : commands) {
      ::setenv("PATH", (current + opener.Folder().string()).c_str(), 1);
      ASSERT_TRUE(page->Dispatch(command)) << current;
      const auto opened = opener.Printed(1);
      ASSERT_EQ(opened.size(), 1u) << current;
      EXPECT_TRUE(std::filesystem::equivalent(opened[0], folder / "録画")) << current << " " << opened[0];

      ::setenv("PATH", (current + without.string()).c_str(), 1);
      app.SetStatusText(0, L"");
      dialog->Handle().PostApp(kMsgStatusText, 0);
      ASSERT_TRUE(WaitFor([&] { return dialog->PaneText(0).empty(); }));
      ASSERT_TRUE(page->Dispatch(command)) << current;
      EXPECT_TRUE(WaitFor([&] { return !dialog->PaneText(0).empty(); })) << current;
      EXPECT_EQ(dialog->PaneText(0), L"プログラムが見つかりません (xdg-open)") << current;
    }
  }
  EXPECT_FALSE(startUp.DecoyRan());
}

TEST_F(WiredWindow, TheFilterTabListsTheFiltersAndSharesTheRunState) {
  for (const wchar_t* name : {L"アニメ", L"ゲーム", L"雑談"}) {
    CReserveList::CItem filter;
    filter.enable = true;
    filter.name = name;
    filter.search = name;
    app.settings.filters.AddItem(filter);
  }
  Start();
  ShowTab(MainTabTable::kFilter);
  CReserveDlg& page = *dialog->FilterPage();
  EXPECT_TRUE(page.isVisibleTo(dialog.get()));
  EXPECT_EQ(page.List()->GetItemCount(), 3);
  EXPECT_EQ(page.modalDialogOpen, &app.dialogOpen);
  EXPECT_EQ(page.autoRefreshRunning, &app.refreshThreadRunning);
}

TEST_F(WiredWindow, CloseSavesTheColumnWidthsAndTheSearchHistory) {
  Start();
  EXPECT_EQ(dialog->ChannelPage()->SearchHistory(), (std::vector<std::wstring>{L"前の検索"}));
  ShowTab(MainTabTable::kSearch);
  dialog->ChannelPage()->SearchFor(L"ゲーム 実況");
  ASSERT_TRUE(dialog->ChannelPage()->List()->SetColumnWidth(0, 77));
  ASSERT_TRUE(dialog->FilterPage()->List()->SetColumnWidth(1, 88));

  ASSERT_TRUE(dialog->close());
  ASSERT_TRUE(dialog->Ended());
  ASSERT_FALSE(app.settings.listChannelWidth.empty());
  EXPECT_EQ(app.settings.listChannelWidth[0], 77);
  ASSERT_GT(app.settings.listFilterWidth.size(), 1u);
  EXPECT_EQ(app.settings.listFilterWidth[1], 88);
  ASSERT_FALSE(app.settings.searchHistory.empty());
  EXPECT_EQ(app.settings.searchHistory.front(), L"ゲーム 実況");
  EXPECT_NE(std::find(app.settings.searchHistory.begin(), app.settings.searchHistory.end(), L"前の検索"),
            app.settings.searchHistory.end());
}

// The YP strip of the channel page wraps into rows with the multi-line command, and the list
// moves below all of them.
TEST_F(WiredWindow, TheMultiLineCommandWrapsTheYellowPageStrip) {
  const std::string url = yp.Server().Url("/");
  for (int i = 0; i < 13; ++i) {
    app.settings.yellowPages.Add(L"イエローページ番号" + std::to_wstring(i), std::wstring(url.begin(), url.end()), L"",
                                 true, true, false, 0, 0xFFFFFF, false, false);
  }
  app.settings.menuSubtabChannel = 1;
  app.settings.menuMultilineChannel = 0;
  Start();
  ShowTab(MainTabTable::kChannel);
  auto* strip = dynamic_cast<CReorderTabCtrl*>(dialog->ChannelPage()->YellowPageStrip());
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->DragAllowed());
  EXPECT_FALSE(strip->MultiLine());
  ASSERT_EQ(strip->count(), 14);  // "すべて" and the thirteen YPs

  dialog->commands.Dispatch(kCmdMultilineChannel);
  EXPECT_EQ(app.settings.menuMultilineChannel, 1);
  EXPECT_TRUE(strip->MultiLine());
  EXPECT_GT(strip->RowCount(), 1);
  EXPECT_GE(dialog->ChannelPage()->List()->geometry().top(), strip->geometry().top() + strip->sizeHint().height());
}

// At the first start's 640 x 480, with the desktop's font and with a larger one, every label,
// picker and choice of the channel page's rows, the filter tab and the download tab shows whole.
class WholeAtTheDefaultSize : public WiredWindow, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    QtTestApp();
    normal_ = QApplication::font();
    QFont font = normal_;
    font.setPointSizeF(normal_.pointSizeF() * GetParam() / 100);
    QApplication::setFont(font);
    WiredWindow::SetUp();
    qvl::settings::DefaultWindowPlacement(app.settings.windowPlacement, {0, 0, 1024, 768});
  }
  void TearDown() override {
    WiredWindow::TearDown();
    QApplication::setFont(normal_);
  }
  QFont normal_;
};

TEST_P(WholeAtTheDefaultSize, EveryLabelPickerAndChoiceOfTheTabs) {
  app.settings.menuSubtabChannel = 1;
  Start();
  Refresh();
  ASSERT_EQ(dialog->size(), QSize(640, 480));
  const std::pair<int, QWidget*> tabs[] = {
      {MainTabTable::kSearch, dialog->ChannelPage()}, {MainTabTable::kPlay, dialog->ChannelPage()},
      {MainTabTable::kChannel, dialog->ChannelPage()}, {MainTabTable::kFilter, dialog->FilterPage()},
      {MainTabTable::kDownload, dialog->DownloadPage()}};
  for (const auto& [kind, page] : tabs) {
    ShowTab(kind);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible()) << kind;
    EXPECT_EQ(CutControls(*page), std::vector<std::string>{}) << "tab kind " << kind << " at " << GetParam() << "%";
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, WholeAtTheDefaultSize, ::testing::Values(100, 150));

// The download page was never shown: its stretched column keeps the width it was loaded with
// instead of fitting a list that has no width yet.
TEST_F(WiredWindow, AHiddenPagesStretchedColumnKeepsItsWidth) {
  app.settings.downloadStretch = 1;
  app.settings.listDownloadWidth = {100, 150, 50};
  Start();
  ShowTab(MainTabTable::kChannel);
  ASSERT_TRUE(dialog->close());
  EXPECT_EQ(app.settings.listDownloadWidth, (std::vector<int>{100, 150, 50}));
}

// A window that never set its pages up from the settings keeps the loaded layout at a close.
TEST_F(WiredWindow, ACloseBeforeStartUpKeepsTheLoadedLayout) {
  ASSERT_TRUE(dialog->close());
  EXPECT_EQ(app.settings.listChannelWidth, (std::vector<int>{50, 51, 52, 53, 54, 55, 56}));
  EXPECT_EQ(app.settings.searchHistory, (std::vector<std::wstring>{L"前の検索"}));
}

}  // namespace
