/*
 * Sends commands to the main window and checks what they do to settings, menu checks, tabs, lists
 * and dialogs. Settings and channels are put into the app first, since Window() builds and
 * initialises the dialog from them; hooks on the dialog then take the place of modal dialogs,
 * browser calls and list updates. Most commands go through the dialog's command table, while
 * others enter by the system menu, a page's own table or a mouse press. The app's dialogOpen flag
 * is shared by these paths: it is 1 while a modal dialog runs, and commands that would disturb
 * that dialog hold back.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>

#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/window/CustomReBar.h"
#include "recorder/window/CustomToolBar.h"
#include "recorder/window/DownloadDlg.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/MainMenus.h"
#include "recorder/window/ReserveDlg.h"
#include "recorder/window/WindowMessages.h"

namespace {

using qvl::ui::FindMenuAction;

// The app is a member and each window is local to its test, so the window is destroyed before the
// app it was built on.
class MainMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    qvl::ui::SetMessageBoxHook([](const qvl::ui::MessageBoxRequest&) { return qvl::ui::IDOK; });
    // Keeps initialisation off the first-start path, which would open the options dialog before a
    // test has hooked it.
    app.settings.boot = 2;
    app.settings.mainTabs = MainTabTable::Defaults();  // as the display file's reader leaves it
    app.sleepFunction = [](int) {};
    app.saveSettings = [] { return true; };
  }
  void TearDown() override { qvl::ui::SetMessageBoxHook(nullptr); }

  // A window initialised from the settings as they stand.
  std::unique_ptr<CMainDlg> Window() {
    auto dialog = std::make_unique<CMainDlg>(app);
    app.mainWindow = dialog->Handle();
    // Counts the save and reports success, as the incremented value is above zero. It is installed
    // before initialisation so that no real profile can be written from then on.
    dialog->saveProfile = [this] { return ++profileSaves > 0; };
    dialog->OnInitDialog();
    return dialog;
  }

  // An entry that is not in the menu also reads as unchecked, so only a true result proves that it
  // is there.
  static bool Checked(const QMenu& menu, int id) {
    const QAction* action = FindMenuAction(menu, id);
    return action && action->isChecked();
  }
  // Lists one menu level in order, with 0 standing for a separator; submenus are not entered.
  static std::vector<int> Ids(const QMenu& menu) {
    std::vector<int> ids;
    for (const QAction* action : menu.actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
  }

  // The page address links the channel to a yellow page registered under the same one. The white
  // background passed here is what a channel keeps when no page's colours reach it.
  CChannelList::CItem Channel(const std::wstring& id, const std::wstring& ypUrl = L"http://yp/") {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = L"ch" + id;
    texts[CChannelList::kTextId] = id;
    return CChannelList::CItem(L"YP", ypUrl.c_str(), false, 0, 0xFFFFFF, texts);
  }

  CMainApp app;
  int profileSaves = 0;
};


TEST_F(MainMenuTest, MenuHoldsEveryCommandWithoutTheDebuggingEntries) {
  auto dialog = Window();
  const QMenu& menu = *dialog->MainMenu();
  for (int id : {32795, 33384, 32799, 32808, 32798, 33191, 33195, 33167, 33175, 32977, 33284, 32971, 32972, 33282, 33281,
                 33286, 32910, 32963, 33274, 33147, 32961, 32960, 33242, 33135, 33136, 33137, 33277, 33255, 32778, 32780,
                 32851}) {
    EXPECT_NE(FindMenuAction(menu, id), nullptr) << id;
  }
  EXPECT_EQ(FindMenuAction(menu, kCmdDebug1), nullptr);
  EXPECT_EQ(FindMenuAction(menu, kCmdDebug2), nullptr);
  // The caption is compared whole, with its access key and the key name after the tab character,
  // which Qt shows in the shortcut column.
  EXPECT_EQ(qvl::ui::FromQString(FindMenuAction(menu, kCmdRefresh)->text()),
            L"チャンネルリスト更新(&N) - メインタブダブルクリック\tF5");
  // Without menu.show menu there is no menu bar to see.
  EXPECT_FALSE(dialog->menuBar()->isVisible() && !dialog->menuBar()->actions().isEmpty());
}

TEST_F(MainMenuTest, MenuBarShownOnlyWithItsSetting) {
  app.settings.menuShowMenu = 1;
  auto dialog = Window();
  // Switched on, the bar carries as many top-level entries as the main menu; the toggle takes them
  // out again, which is how the next check sees that it is off.
  EXPECT_EQ(dialog->menuBar()->actions().size(), dialog->MainMenu()->actions().size());
  dialog->commands.Dispatch(kCmdToggleMenuBar);
  EXPECT_TRUE(dialog->menuBar()->actions().isEmpty());
  EXPECT_EQ(app.settings.menuShowMenu, 0);
}

TEST_F(MainMenuTest, EveryToggleInvertsItsSettingAndItsChecks) {
  auto dialog = Window();
  // Goes through the table itself, so a toggle added there is tested without a change here. Each
  // is run twice, from its start value to the opposite and back; this returns to the start only
  // because the values are 0 or 1, as a 2 would come back as 1.
  for (const auto& toggle : mainmenu::Toggles()) {
    SCOPED_TRACE(toggle.id);
    const int before = app.settings.*toggle.setting;
    EXPECT_EQ(Checked(*dialog->MainMenu(), toggle.id), before != 0);
    ASSERT_TRUE(dialog->commands.Dispatch(toggle.id));
    EXPECT_EQ(app.settings.*toggle.setting, before ? 0 : 1);
    EXPECT_EQ(Checked(*dialog->MainMenu(), toggle.id), before == 0);
    // An id of 0 means the toggle has no entry in the system menu. Where there is one, it has to
    // follow the setting together with the main menu's.
    if (toggle.systemId) {
      EXPECT_EQ(Checked(*dialog->SystemMenu(), toggle.systemId), before == 0);
    }
    dialog->commands.Dispatch(toggle.id);
    EXPECT_EQ(app.settings.*toggle.setting, before);
    EXPECT_EQ(Checked(*dialog->MainMenu(), toggle.id), before != 0);
    if (toggle.systemId) {
      EXPECT_EQ(Checked(*dialog->SystemMenu(), toggle.systemId), before != 0);
    }
  }
}

TEST_F(MainMenuTest, RadioGroupsCheckOnlyTableValues) {
  app.settings.refreshAutoInterval = 15;
  app.settings.refreshDropDelete = 7;  // from an edited file: not in the table
  app.settings.refreshDropDrop = 4;
  auto dialog = Window();
  const QMenu& menu = *dialog->MainMenu();
  // Each row gives a group's first and last id and the one expected to be checked, with 0 for
  // none. An interval of 15 checks 32805, the 7 matches no entry and leaves its group empty, and 4
  // checks 33195, four after the group's first.
  struct Case {
    int first, last, checked;
  } cases[] = {{32799, 32808, 32805}, {33167, 33175, 0}, {33191, 33195, 33195}};
  for (const auto& c : cases) {
    for (int id = c.first; id <= c.last; ++id) EXPECT_EQ(Checked(menu, id), id == c.checked) << id;
  }
  // Choosing an entry writes its table value, not its position: 33175 stores 999 and 33172 stores
  // 10. The check has to move along, also from the state where none was set.
  dialog->commands.Dispatch(33175);
  EXPECT_EQ(app.settings.refreshDropDelete, 999);
  EXPECT_TRUE(Checked(menu, 33175));
  dialog->commands.Dispatch(33172);
  EXPECT_EQ(app.settings.refreshDropDelete, 10);
  EXPECT_TRUE(Checked(menu, 33172));
  EXPECT_FALSE(Checked(menu, 33175));
  dialog->commands.Dispatch(32808);
  EXPECT_EQ(app.settings.refreshAutoInterval, 30);
  dialog->commands.Dispatch(33191);
  EXPECT_EQ(app.settings.refreshDropDrop, 0);
}

TEST_F(MainMenuTest, SystemMenuHasItsEntriesAndRunsTheirCommands) {
  auto dialog = Window();
  // The zeros are separators, so the order and the grouping are both fixed, including the
  // separator that ends the menu.
  EXPECT_EQ(Ids(*dialog->SystemMenu()), (std::vector<int>{0x100, 0x110, 0x120, 0x130, 0x140, 0, 0x160, 0x150, 0, 0x210,
                                                           0x200, 0, 0x220, 0x230, 0, 0x300, 0}));
  EXPECT_EQ(qvl::ui::FromQString(FindMenuAction(*dialog->SystemMenu(), 0x120)->text()), L"チャンネルタブ(&S)");
  const int before = app.settings.menuShowTool;
  // 0x110 | 0x3 is 0x113, which has to be masked back to 0x110 before the lookup; unmasked, it
  // would match no entry and the tool bar setting would stay as it was.
  dialog->OnSysCommand(0x110 | 0x3);  // the low four bits do not count
  EXPECT_EQ(app.settings.menuShowTool, before ? 0 : 1);
  EXPECT_EQ(Checked(*dialog->MainMenu(), kCmdToggleToolBar), before == 0);
  int logs = 0;
  // The flag is checked inside the hook because it is up only while the window is open; after the
  // command it must be back at 0.
  dialog->showTextWindow = [&](const std::wstring& title, const std::wstring&) {
    EXPECT_EQ(title, L"通知ログ");
    EXPECT_EQ(app.dialogOpen, 1);
    ++logs;
  };
  dialog->OnSysCommand(0x220);
  EXPECT_EQ(logs, 1);
  EXPECT_EQ(app.dialogOpen, 0);
}

TEST_F(MainMenuTest, ExitWhileADialogIsOpenOnlyRaises) {
  auto dialog = Window();
  dialog->show();
  // Runs the exit command from within the open options dialog, as a tray menu could. The exit must
  // be dropped, not put off: no request is left behind that would close the window once the dialog
  // returns.
  dialog->runOptionsDialog = [&](qvl::settings::OptionValues&) {
    dialog->commands.Dispatch(kCmdExit);
    return false;
  };
  dialog->commands.Dispatch(kCmdOptions);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(app.exitRequested, 0);
  EXPECT_EQ(app.closing, 0);
  app.settings.tasktrayMinimize = 1;  // the exit command closes even with close-to-tray
  app.settings.tasktrayClose = 1;
  dialog->commands.Dispatch(kCmdExit);
  EXPECT_TRUE(dialog->Ended());
}

TEST_F(MainMenuTest, TheListHeadersOpenTheDisplayDialogAsAModalDialog) {
  auto dialog = Window();
  dialog->show();
  std::vector<int> pages;
  // Each of the three ways in has to raise the flag before this runs, or the nested exit would
  // close the window underneath the dialog.
  dialog->runDisplayDialog = [&](int page) {
    pages.push_back(page);
    EXPECT_EQ(app.dialogOpen, 1);
    dialog->commands.Dispatch(kCmdExit);  // the tray's exit under the open dialog
    EXPECT_FALSE(dialog->Ended());
    EXPECT_EQ(app.closing, 0);
  };
  // The lists' header commands belong to the pages' own tables yet end in the same dialog hook,
  // with page 7 for downloads and 8 for filters. The window's own command passes -1.
  dialog->DownloadPage()->commands.Dispatch(33346);
  dialog->FilterPage()->commands.Dispatch(33355);
  dialog->commands.Dispatch(kCmdDisplaySettings);
  EXPECT_EQ(pages, (std::vector<int>{7, 8, -1}));
  EXPECT_EQ(app.dialogOpen, 0);
  EXPECT_FALSE(dialog->Ended());
}

TEST_F(MainMenuTest, FindSelectsTheSearchTabOnlyWhenItIsShown) {
  auto dialog = Window();
  auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("mainTabs"));
  ASSERT_NE(tabs, nullptr);
  int focused = 0;
  dialog->focusSearchBox = [&] { ++focused; };
  // Starts away from the search tab so that a switch to it can be seen.
  tabs->setCurrentIndex(1);
  app.dialogOpen = 1;
  dialog->commands.Dispatch(kCmdSearch);
  EXPECT_EQ(focused, 0);
  app.dialogOpen = 0;
  dialog->commands.Dispatch(kCmdSearch);
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(dialog->CurrentTabKind(), 6);

  tabs->setCurrentIndex(1);
  // Toggle commands are numbered by tab kind, and 6 is the kind that the search command selected
  // above.
  dialog->commands.Dispatch(kCmdMainTabToggleFirst + 6);  // the search tab hidden
  // Read after the toggle, because taking a tab out may shift the indexes.
  const int current = tabs->currentIndex();
  dialog->commands.Dispatch(kCmdSearch);
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(tabs->currentIndex(), current);
}

TEST_F(MainMenuTest, SearchesTakeTheInformationBarSelection) {
  auto dialog = Window();
  auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("mainTabs"));
  std::wstring selection;
  std::vector<bool> asked;
  // Logs which page's information bar was asked, true for the download page, and returns whatever
  // the test has put into the selection by then.
  dialog->infoBarSelection = [&](bool downloadPage) {
    asked.push_back(downloadPage);
    return selection;
  };
  std::vector<std::wstring> opened, searched;
  dialog->openWebSearch = [&](const std::wstring& url) { opened.push_back(url); };
  dialog->runChannelSearch = [&](const std::wstring& text) { searched.push_back(text); };

  // With an empty selection neither search may start, not even with an empty query.
  dialog->commands.Dispatch(kCmdWebSearch);
  dialog->commands.Dispatch(kCmdChannelSearch);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(searched.empty());

  selection = L"ピア キャス&x";
  tabs->setCurrentIndex(7);  // the download tab
  dialog->commands.Dispatch(kCmdWebSearch);
  ASSERT_EQ(opened.size(), 1u);
  // The query is percent-encoded UTF-8: the space turns into a plus sign and the ampersand into
  // %26, which would otherwise end the parameter, while the x stays as it is.
  EXPECT_EQ(opened[0], L"https://www.google.com/search?q=%E3%83%94%E3%82%A2+%E3%82%AD%E3%83%A3%E3%82%B9%26x");
  EXPECT_TRUE(asked.back());
  dialog->commands.Dispatch(kCmdChannelSearch);
  EXPECT_EQ(searched, std::vector<std::wstring>{selection});
  // The channel search has switched to the search tab, so the web search that follows must ask the
  // channel page's bar instead of the download page's.
  EXPECT_EQ(dialog->CurrentTabKind(), 6);
  dialog->commands.Dispatch(kCmdWebSearch);
  EXPECT_FALSE(asked.back());  // from the channel page's bar now
}

TEST_F(MainMenuTest, OptionDialogCancelChangesNothing) {
  app.settings.yellowPages.Add(L"YP", L"http://yp/", L"", true, true, false, 0, 0xFFFFFF, false, false);
  app.settings.blockList.Add(BlockList::CItem(0x9, L"a", L"b"));
  auto dialog = Window();
  int cleared = 0;
  dialog->clearYellowPageNotifyState = [&] { ++cleared; };
  // The dialog gets a copy of the settings, lists included. It is edited here in several places
  // and then cancelled, so one edit reaching the app's settings would show that something is
  // shared.
  dialog->runOptionsDialog = [&](qvl::settings::OptionValues& values) {
    EXPECT_EQ(values.networkBaseHost, L"localhost:7144");
    EXPECT_EQ(values.yellowPages.GetCount(), 1);
    EXPECT_EQ(values.builtInUserAgents[0], L"Quorvel/1.00");
    values.networkBaseHost = L"node:7146";
    values.yellowPages.Remove(0);
    values.blockList.clear();
    values.playerAutoMax = 9;
    return false;
  };
  dialog->commands.Dispatch(kCmdOptions);
  EXPECT_EQ(app.settings.Text(&qvl::settings::RecorderSettings::networkBaseHost), L"localhost:7144");
  EXPECT_EQ(app.settings.yellowPages.GetCount(), 1);
  EXPECT_EQ(app.settings.blockList.GetCount(), 1);
  // The untouched default; the 9 went into the copy only.
  EXPECT_EQ(app.settings.playerAutoMax, 5);
  EXPECT_EQ(cleared, 0);
  EXPECT_EQ(profileSaves, 0);
  EXPECT_EQ(app.dialogOpen, 0);
}

TEST_F(MainMenuTest, OptionDialogOkAppliesSavesAndForgetsTheYellowPageReports) {
  app.settings.yellowPages.Add(L"YP", L"http://yp/", L"", true, true, false, 0x0000FF, 0x00FF00, true, false);
  app.settings.listDefaultBg = 0xEEEEEE;
  app.channelList.AddItem(Channel(L"A"));
  // This channel's address belongs to no registered page. The removal hook below only logs, so the
  // channel stays at index 1 and can be compared with the first.
  app.channelList.AddItem(Channel(L"B", L"http://other/"));
  auto dialog = Window();
  // One log for all hooks, so that their order is checked and not just that they ran.
  std::vector<std::string> calls;
  dialog->clearYellowPageNotifyState = [&] { calls.push_back("clear"); };
  dialog->removeChannelsOfDisabledYellowPages = [&] { calls.push_back("remove"); };
  dialog->resetChannelFilterState = [&](bool markNew) { calls.push_back(markNew ? "reset new" : "reset"); };
  dialog->updateChannelState = [&] { calls.push_back("update"); };
  dialog->rebuildChannelViews = [&] { calls.push_back("views"); };
  dialog->runOptionsDialog = [&](qvl::settings::OptionValues& values) {
    values.networkBaseHost = L"node:7146";
    values.yellowPages.SetNoAllList(0, true);
    values.blockList = {BlockList::CItem(0x9, L"x", L"y")};
    return true;
  };
  dialog->commands.Dispatch(kCmdOptions);
  EXPECT_EQ(app.settings.Text(&qvl::settings::RecorderSettings::networkBaseHost), L"node:7146");
  EXPECT_EQ(app.settings.blockList.GetName(0), L"x");
  EXPECT_EQ(profileSaves, 1);
  // Channels are removed before the filter state is reset and updated, and the views are rebuilt
  // after that. The reset is the plain one: accepting options must not mark channels as new.
  EXPECT_EQ(calls, (std::vector<std::string>{"remove", "reset", "update", "views", "clear"}));
  // The YP's colours and no-all flag reach its channels only.
  EXPECT_EQ(app.channelList.GetYellowPageTextColor(0), 0x0000FFu);
  // The background is the list's default and not the page's 0x00FF00, while the text colour does
  // come from the page; the two are chosen separately.
  EXPECT_EQ(app.channelList.GetYellowPageBgColor(0), 0xEEEEEEu);
  EXPECT_TRUE(app.channelList.GetYellowPageNoAll(0));
  EXPECT_EQ(app.channelList.GetYellowPageBgColor(1), 0xFFFFFFu);
  EXPECT_FALSE(app.channelList.GetYellowPageNoAll(1));
}

TEST_F(MainMenuTest, ClearEndedChannelsRemovesThoseMissingLongerThanTheJudgement) {
  app.settings.refreshDropDrop = 1;
  // With a limit of 1, channels missing 2 and 5 times go, while 0 and 1 stay because the count
  // must exceed the limit. INT_MAX is the exception: far above the limit, it is still kept.
  const int counts[] = {0, 1, 2, INT_MAX, 5};
  for (int i = 0; i < 5; ++i) {
    app.channelList.AddItem(Channel(std::to_wstring(i)));
    app.channelList.SetMissingCount(i, counts[i]);
  }
  auto dialog = Window();
  // Initialisation may already have counted, so the starting value is taken after it and only
  // growth is checked.
  const int recounts = dialog->recounts;
  dialog->commands.Dispatch(kCmdClearEnded);
  std::vector<std::wstring> left;
  for (int i = 0; i < app.channelList.GetCount(); ++i) {
    std::wstring id;
    app.channelList.GetId(i, &id);
    left.push_back(id);
  }
  EXPECT_EQ(left, (std::vector<std::wstring>{L"0", L"1", L"3"}));
  QCoreApplication::processEvents();
  EXPECT_GT(dialog->recounts, recounts);
}

TEST_F(MainMenuTest, MarkAllNewRunsTheWholeChain) {
  auto dialog = Window();
  std::vector<std::string> calls;
  dialog->resetChannelFilterState = [&](bool markNew) { calls.push_back(markNew ? "reset new" : "reset"); };
  dialog->updateChannelState = [&] { calls.push_back("update"); };
  dialog->rebuildChannelViews = [&] { calls.push_back("views"); };
  dialog->notifyRefreshResults = [&] { calls.push_back("notify"); };
  dialog->startAutoDownloads = [&] { calls.push_back("downloads"); };
  dialog->startAutoPlayers = [&] { calls.push_back("players"); };
  dialog->commands.Dispatch(kCmdMarkAllNew);
  // Here the reset does mark channels as new, before notifications and automatic starts look at
  // them. State and views are refreshed a second time after the starts, so the display does not
  // stay as it was before them.
  EXPECT_EQ(calls, (std::vector<std::string>{"reset new", "update", "views", "notify", "downloads", "players", "update",
                                             "views"}));
}

TEST_F(MainMenuTest, MiddleButtonRunsTheConfiguredCommand) {
  auto dialog = Window();
  std::vector<int> ran;
  // Replaces the real handlers, so a command is logged and opens or downloads nothing.
  for (int id : {kCmdOpenContactInBoardBrowser, kCmdOpenContact, kCmdStartDownload, kCmdAddToDownloads}) {
    dialog->commands.On(id, [&ran, id] { ran.push_back(id); });
  }
  std::vector<std::pair<bool, int>> selected;
  dialog->selectOnlyRow = [&](bool download, int row) { selected.push_back({download, row}); };
  // Action 0 runs no command, so five presses give four ids. The row is selected on all five,
  // whether or not a command follows.
  for (int action : {0, 1, 2, 3, 4}) {
    app.settings.operationChannelMiddle = action;
    dialog->OnMButtonDown(false, 2);
  }
  EXPECT_EQ(ran, (std::vector<int>{32987, 32814, 32864, 32813}));
  EXPECT_EQ(selected.size(), 5u);
  // With a dialog open the press must be dropped before the selection, not just before the
  // command.
  app.dialogOpen = 1;
  dialog->OnMButtonDown(false, 2);
  EXPECT_EQ(selected.size(), 5u);
  app.dialogOpen = 0;
  std::vector<int> downloadActions;
  dialog->downloadMiddleAction = [&](int action, int) { downloadActions.push_back(action); };
  app.settings.operationDownloadMiddle = 2;
  dialog->OnMButtonDown(true, 0);
  // Action 2 is passed on to the download hook and 3 is not, so the log still holds a single entry
  // afterwards.
  app.settings.operationDownloadMiddle = 3;
  dialog->OnMButtonDown(true, 0);
  EXPECT_EQ(downloadActions, std::vector<int>{2});
}

TEST_F(MainMenuTest, SubTabTogglesGoBackToAllAndShowTheStripOnItsTabOnly) {
  auto dialog = Window();
  QTabBar yp, filters;
  for (QTabBar* bar : {&yp, &filters}) {
    for (const char* caption : {"全て", "A", "B"}) bar->addTab(QString::fromUtf8(caption));
    // Both strips start on their last tab so that the return to the first is visible.
    bar->setCurrentIndex(2);
  }
  dialog->SetSubTabStrips(&yp, &filters);
  std::vector<int> changed;
  dialog->subTabChanged = [&](int strip) { changed.push_back(strip); };
  int layouts = 0;
  dialog->relayoutChannelPage = [&] { ++layouts; };
  dialog->show();
  yp.show();
  filters.show();
  QCoreApplication::processEvents();
  auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("mainTabs"));
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(1);  // the channel tab
  ASSERT_EQ(dialog->CurrentTabKind(), 1);
  // Changing the main tab may alter the strips' visibility, so both are shown again to give the
  // toggles a known start.
  yp.show();
  filters.show();

  // The channel tab is in front, so this strip goes back to its first tab and is hidden as well.
  // The other toggle resets its strip but leaves the visibility alone; each reports one change and
  // asks for one layout.
  dialog->commands.Dispatch(kCmdToggleChannelSubTabs);
  EXPECT_EQ(app.settings.menuSubtabChannel, 0);
  EXPECT_EQ(yp.currentIndex(), 0);
  EXPECT_TRUE(yp.isHidden());
  dialog->commands.Dispatch(kCmdToggleFavoriteSubTabs);  // not on its tab: the strip stays as it is
  EXPECT_EQ(filters.currentIndex(), 0);
  EXPECT_FALSE(filters.isHidden());
  EXPECT_EQ(changed, (std::vector<int>{0, 1}));
  EXPECT_EQ(layouts, 2);
  // The strips are declared after the window and so destroyed before it; the window must let go of
  // them first.
  dialog->SetSubTabStrips(nullptr, nullptr);
}

TEST_F(MainMenuTest, MiddlePressOnAChannelRowSelectsItAndRunsTheCommand) {
  for (int i = 0; i < 3; ++i) app.channelList.AddItem(Channel(std::to_wstring(i)));
  // One enabled column with a width gives the rows an area that can be pressed.
  ColumnFormat column;
  column.enable = 1;
  column.title = L"名前";
  column.width = 100;
  app.settings.columnFormat.Add(column);
  app.settings.operationChannelMiddle = 1;
  auto dialog = Window();
  CChannelListCtrl list(app.channelList, app.settings.columnFormat);
  list.ResetColumns();
  list.SetItemCountKeepScroll(3);
  list.resize(300, 200);
  list.show();
  // Lets the list be laid out, without which the row's rectangle could not be relied on.
  QCoreApplication::processEvents();
  dialog->SetLists(&list, nullptr, nullptr);
  int opened = 0;
  // The id is compared first, so the counter rises for this command only, and every other command
  // is reported as not handled.
  dialog->channelPageCommand = [&](int id) { return id == kCmdOpenContact && ++opened > 0; };
  const QRect row = list.visualRect(list.model()->index(1, 0));
  ASSERT_TRUE(row.isValid());
  // Sent to the viewport, since that is where Qt's item views receive mouse input. The middle of
  // row 1 is used, so selecting the first row by default would not pass.
  QMouseEvent press(QEvent::MouseButtonPress, row.center(), list.viewport()->mapToGlobal(row.center()),
                    Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &press);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
  // The list is local and is destroyed before the window, so it has to be detached here.
  dialog->SetLists(nullptr, nullptr, nullptr);
}

}  // namespace
