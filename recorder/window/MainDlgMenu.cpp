// The main window's menus and the commands of menu 129, the system menu and the tray menu.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <climits>

#include "platform/ui/MenuTable.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/channels/MainTabTable.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/window/CustomReBar.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/ReserveDlg.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/MainMenus.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/WindowMessages.h"

namespace {

// Runs the command while a modal window of ours is open, marking it so the exit command,
// Ctrl+F and the middle button hold back.
void WithDialogOpen(CMainApp& app, const std::function<void()>& run) {
  // The mark is set before run and cleared once it returns, so run has to block until its window
  // is closed; one that opens a window and returns would lose the mark at once.
  app.dialogOpen = 1;
  if (run) run();
  app.dialogOpen = 0;
}

}  // namespace

// Fills two tables: commands, keyed by menu id, and systemCommands_, keyed by the ids of the
// system menu, whose handlers go through OnSysCommand back into commands. The handlers look at
// hooks such as onRefresh when the command runs, so those can be connected after this call.
void CMainDlg::RegisterMenuCommands() {
  auto& s = app_.settings;
  for (const auto& toggle : mainmenu::Toggles()) commands.On(toggle.id, [this, id = toggle.id] { OnToggle(id); });
  const std::pair<std::span<const mainmenu::RadioEntry>, int qvl::settings::RecorderSettings::*> radios[] = {
      {mainmenu::IntervalRadio(), &qvl::settings::RecorderSettings::refreshAutoInterval},
      {mainmenu::DeleteRadio(), &qvl::settings::RecorderSettings::refreshDropDelete},
      {mainmenu::DropRadio(), &qvl::settings::RecorderSettings::refreshDropDrop}};
  for (const auto& [group, member] : radios) {
    // The first and last ids of a group bound its range, so a group must not be empty and its ids
    // must run upwards. The lambda copies the span but not the entries, so the table behind it has
    // to outlive the handlers.
    commands.OnRange(group.front().id, group.back().id, [this, &s, group = group, member = member](int id) {
      for (const auto& entry : group) {
        // The refresh thread reads these while the menu sets them.
        if (entry.id == id) s.SetValue(member, entry.value);
      }
      qvl::ui::CheckMenuRadio(*mainMenu_, group.front().id, group.back().id, id);
    });
  }
  commands.On(kCmdRefresh, [this] {
    if (onRefresh) onRefresh();
  });
  commands.On(kCmdAutoRefresh, [this] {
    if (onAutoRefresh) onAutoRefresh();
  });
  commands.On(kCmdClearEnded, [this] { OnClearEndedChannels(); });
  commands.On(kCmdMarkAllNew, [this] { OnMarkAllNew(); });
  commands.On(kCmdNotificationLog, [this] { OnNotificationLog(); });
  commands.On(kCmdOptions, [this] { OnOptions(); });
  commands.On(kCmdAbout, [this] { WithDialogOpen(app_, runAbout); });
  commands.On(kCmdExit, [this] { OnExit(); });
  commands.On(kCmdSearch, [this] { OnFind(); });
  commands.On(kCmdChannelSearch, [this] { OnChannelSearch(); });
  commands.On(kCmdWebSearch, [this] { OnWebSearch(); });
  // The int{} makes each element a std::pair<int, int>; the braced list needs one common type. The
  // second number is handed on to runDisplayDialog as its page.
  for (const auto& [id, page] : {std::pair{int{kCmdDisplaySettings}, -1}, std::pair{int{kCmdTemplateSettings}, 4},
                                 std::pair{int{kCmdSortSettings}, 5}}) {
    commands.On(id, [this, page = page] { OnViewSettings(page); });
  }
  commands.OnRange(kCmdSortFirst, kCmdSortLast, [this](int id) { OnSortMenu(id); });
  commands.OnRange(kCmdTemplateFirst, kCmdTemplateLast, [this](int id) { OnTemplateMenu(id); });

  for (const auto& item : mainmenu::SystemMenu(s)) {
    if (item.id != 0) systemCommands_.On(item.id, [this, id = item.id] { OnSysCommand(id); });
  }
  // X11 window managers keep their own window menu; ours opens with Alt+Space.
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  shortcut->setContext(Qt::WindowShortcut);
  // InitMenus has to have created systemMenu_ before this fires. The ticks are brought up to date
  // just before the menu opens.
  connect(shortcut, &QShortcut::activated, this, [this] {
    UpdateSystemMenuChecks();
    systemMenu_->popup(mapToGlobal(QPoint(0, 0)));
  });
}

// Can run again at a later time: both menus are emptied and filled from the current settings,
// while the systemMenu_ object itself is kept. The menu bar has its own list of the top actions,
// so it shows the new ones after the next ShowMenuBar.
void CMainDlg::InitMenus() {
  const auto& s = app_.settings;
  mainMenu_->clear();
  // An unset singleRefreshPending counts as no single refresh waiting.
  const auto refresh = mainmenu::ComputeRefreshItemStates(app_.refreshStopRequest != 0, s.observeBaseEnable != 0,
                                                          app_.refreshThreadRunning != 0,
                                                          singleRefreshPending && singleRefreshPending());
  qvl::ui::AppendMenuItems(*mainMenu_, mainmenu::MainMenu(s, refresh), &commands);
  qvl::ui::SetMenuChecked(*mainMenu_, kCmdAutoRefresh, s.refreshAutoStart != 0);
  BuildTemplateMenu();
  BuildSortMenu();
  if (!systemMenu_) systemMenu_ = new QMenu(this);
  systemMenu_->clear();
  qvl::ui::AppendMenuItems(*systemMenu_, mainmenu::SystemMenu(s), &systemCommands_);
  UpdateSystemMenuChecks();
  qvl::ui::RemoveMenuItem(*mainMenu_, kCmdDebug1);
  qvl::ui::RemoveMenuItem(*mainMenu_, kCmdDebug2);
}

// QMainWindow takes over the menu returned here and deletes it after use, so each call builds a
// new one. Returning systemMenu_ would leave the shortcut and the menu bar with a dead pointer.
QMenu* CMainDlg::createPopupMenu() {
  // A right click on the tool bar area opens the system menu's entries.
  return qvl::ui::BuildMenu(mainmenu::SystemMenu(app_.settings), &systemCommands_, nullptr);
}

void CMainDlg::ShowMenuBar(bool shown) {
  QMenuBar* bar = menuBar();
  // The policy doubles as the mark that the signal is connected: the first call sets both, and
  // later calls skip the block, so one right click opens one menu.
  if (bar->contextMenuPolicy() != Qt::CustomContextMenu) {
    // A right click on the menu bar opens the system menu, as on the tool bar.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QMenuBar::customContextMenuRequested, this, [this, bar](const QPoint& at) {
      UpdateSystemMenuChecks();
      systemMenu_->popup(bar->mapToGlobal(at));
    });
  }
  // removeAction detaches the actions without deleting them; they still belong to the menus, and
  // mainMenu_ hands them out again below. A hidden bar is left with no actions.
  for (QAction* action : bar->actions()) bar->removeAction(action);
  if (shown) {
    for (QAction* action : mainMenu_->actions()) bar->addAction(action);
  }
  bar->setVisible(shown);
}

void CMainDlg::UpdateSystemMenuChecks() {
  // Lets OnToggle run before InitMenus has built the menu; the ticks are then set when it is
  // built.
  if (!systemMenu_) return;
  for (const auto& toggle : mainmenu::Toggles()) {
    // A systemId of 0 means the toggle has no entry in the system menu.
    if (toggle.systemId) qvl::ui::SetMenuChecked(*systemMenu_, toggle.systemId, app_.settings.*toggle.setting != 0);
  }
}

// Turns the system menu's id into the main menu's id and dispatches that, so both menus share one
// handler. A result of 0 means there is no counterpart, and nothing runs.
void CMainDlg::OnSysCommand(int systemCommand) {
  if (const int command = mainmenu::MenuCommandOfSystemCommand(systemCommand)) commands.Dispatch(command);
}

// Flips the stored setting first, then the ticks of both menus, then applies the visible effect.
// The order matters for the layout hooks, which run when the new value is already stored. An id
// without a toggle entry changes nothing.
void CMainDlg::OnToggle(int id) {
  const auto* toggle = mainmenu::FindToggle(id);
  if (!toggle) return;
  // Worker threads read some of these while the menu sets them.
  const auto value = app_.settings.Value(toggle->setting) ? 0 : 1;
  app_.settings.SetValue(toggle->setting, value);
  SetCommandState(id, std::nullopt, value != 0);
  if (toggle->systemId) UpdateSystemMenuChecks();
  switch (id) {
    case kCmdToggleMenuBar:
      ShowMenuBar(value != 0);
      statusBar()->update();
      update();
      break;
    case kCmdToggleToolBar:
      LayoutControls();
      tabs_->hide();
      toolBar_->setVisible(value != 0);
      tabs_->show();
      rebar_->update();
      break;
    case kCmdTopmost:
      ApplyTopmost(value != 0);
      break;
    case kCmdToggleChannelSubTabs:
    case kCmdToggleFavoriteSubTabs: {
      // Back to the strip's "all" tab, which is what shows while the strip is hidden.
      const int strip = id == kCmdToggleChannelSubTabs ? 0 : 1;
      QTabBar* bar = strip == 0 ? ypStrip_.data() : filterStrip_.data();
      if (bar) {
        // Changing the index would emit the strip's own signal; it is silenced so that the page
        // hears of the change once, from subTabChanged below.
        const QSignalBlocker quiet(bar);
        bar->setCurrentIndex(0);
      }
      if (subTabChanged) subTabChanged(strip);
      const int kind = strip == 0 ? MainTabTable::kChannel : MainTabTable::kFavorite;
      // A strip is shown or hidden here just when its page is the current one; otherwise it would
      // appear while another tab is open.
      if (bar && CurrentTabKind() == kind) bar->setVisible(value != 0);
      if (relayoutChannelPage) relayoutChannelPage();
      break;
    }
    // Changes the header and the page layout, then falls through to onViewToggled. The id tests
    // below keep the tab styles and the main layout out of this case.
    case kCmdToggleListHeader:
      if (channelList_) channelList_->SetHeaderShown(value != 0);
      if (relayoutChannelPage) relayoutChannelPage();
      [[fallthrough]];
    case kCmdMultilineMain:
    case kCmdMultilineChannel:
    case kCmdMultilineFavorite:
      // The strips wrap first, so the page lays itself out for their new heights.
      if (id == kCmdMultilineMain || id == kCmdMultilineChannel || id == kCmdMultilineFavorite) ApplyTabStyles();
      if (onViewToggled) onViewToggled(id);
      // A change in the main strip's height moves everything below it, so the window is laid out
      // again.
      if (id == kCmdMultilineMain) LayoutControls();
      break;
    default:
      break;  // read where used: notifications, refresh, snapping
  }
}

void CMainDlg::ApplyTopmost(bool top) {
  const bool visible = isVisible();  // changing the flags hides a shown window
  setWindowFlag(Qt::WindowStaysOnTopHint, top);
  // A window that was hidden stays hidden, so setting the flag before the first show does not
  // bring the window up early.
  if (visible) show();
}

void CMainDlg::OnExit() {
  if (app_.dialogOpen) {
    raise();
    activateWindow();
    return;
  }
  // Set before close(), because close() delivers the close event before it returns and the handler
  // can then already read the flag.
  app_.exitRequested = 1;
  close();
}

// Turns a tab kind into a position on the strip. The table's index and the strip's position are
// separate numbers: if entry 2 has the kind and PositionOf(2) is 0, the result is 0. A kind
// without an entry gives -1.
int CMainDlg::TabIndexOfKind(int kind) const {
  const auto& table = app_.settings.mainTabs;
  for (int i = 0; i < table.GetCount(); ++i) {
    if (table.GetTabKind(i) == kind) return table.PositionOf(i);
  }
  return -1;
}

bool CMainDlg::SelectSearchTab() {
  const int index = TabIndexOfKind(MainTabTable::kSearch);
  if (index < 0) return false;
  tabs_->SetCurSel(index);
  // Called directly, so the page has been switched by the time callers focus the search box or
  // start a search.
  OnSelChangeMainTab();
  return true;
}

void CMainDlg::OnFind() {
  if (app_.dialogOpen) return;
  if (SelectSearchTab() && focusSearchBox) focusSearchBox();
}

void CMainDlg::OnChannelSearch() {
  // Read before SelectSearchTab, because the current tab decides which page's information bar is
  // asked, and the switch changes that tab.
  const std::wstring text = infoBarSelection ? infoBarSelection(CurrentTabKind() == MainTabTable::kDownload) : L"";
  if (text.empty() || TabIndexOfKind(MainTabTable::kSearch) < 0) return;
  SelectSearchTab();
  if (runChannelSearch) runChannelSearch(text);
}

void CMainDlg::OnWebSearch() {
  const std::wstring text = infoBarSelection ? infoBarSelection(CurrentTabKind() == MainTabTable::kDownload) : L"";
  std::wstring encoded;
  // Empty text, or text that UrlEncode can't convert, ends the command before an address is built.
  if (text.empty() || !UrlEncode(text, encoded)) return;
  const std::wstring url = kWebSearchAddress + encoded;
  // A connected openWebSearch takes the address over completely; without it the browser from the
  // settings is started.
  if (openWebSearch) {
    openWebSearch(url);
  } else {
    std::wstring failure;
    RunProgram(app_.settings.browserBaseDefault, app_.settings.browserBasePath, url, app_.ProgramBase(), &failure);
    app_.ShowLaunchFailure(failure);
  }
}

void CMainDlg::ConnectMiddleButtons() {
  const std::pair<CCustomListCtrl*, bool> lists[] = {{channelList_.data(), false}, {downloadList_.data(), true}};
  for (const auto& [list, downloadPage] : lists) {
    if (!list || list->onMiddleButton) continue;  // a page that handles its own press keeps it
    // The QPointer turns null if the list is destroyed, and the press is then ignored. The point
    // arrives in screen coordinates and is mapped to the viewport before the row is looked up.
    list->onMiddleButton = [this, list = QPointer<CCustomListCtrl>(list), downloadPage = downloadPage](const QPoint& at) {
      if (list) OnMButtonDown(downloadPage, list->SubItemHitTest(list->viewport()->mapFromGlobal(at)).row);
    };
  }
}

// Handles a middle press for both lists. The row is selected before the action runs because the
// actions work on the selection: the channel commands carry an id alone, and the download page's
// hook drops the row it is given. A negative row means the press hit no row.
void CMainDlg::OnMButtonDown(bool downloadPage, int row) {
  if (app_.dialogOpen || row < 0) return;
  if (selectOnlyRow) {
    selectOnlyRow(downloadPage, row);
  } else if (CCustomListCtrl* list = downloadPage ? static_cast<CCustomListCtrl*>(downloadList_.data()) : channelList_.data()) {
    list->SelectOnly(row);
  }
  if (downloadPage) {
    const int action = app_.settings.operationDownloadMiddle;
    if (action >= 0 && action <= 2 && downloadMiddleAction) downloadMiddleAction(action, row);
    return;
  }
  constexpr int kChannelActions[] = {kCmdOpenContactInBoardBrowser, kCmdOpenContact, kCmdStartDownload,
                                     kCmdAddToDownloads};
  // The setting is an index into the table above: 2 starts a download, while -1 or 4 does nothing.
  // The main window's commands are tried first, and the channel page gets the id if they don't
  // handle it.
  const int action = app_.settings.operationChannelMiddle;
  if (action < 0 || action >= 4) return;
  if (!commands.Dispatch(kChannelActions[action]) && channelPageCommand) channelPageCommand(kChannelActions[action]);
}

// Hooks that are not connected are skipped, so the sequences below can name their steps without
// testing each one.
void CMainDlg::RunPass(const std::function<void()>& pass) {
  if (pass) pass();
}

void CMainDlg::PostRecount() {
  // Posted instead of called, so the recount runs from the message loop after the current command
  // is done. Nothing is posted once closing has begun.
  if (!app_.closing) Handle().PostApp(kMsgCountsChanged);
}

void CMainDlg::OnClearEndedChannels() {
  auto& list = app_.channelList;
  {
    // Held over marking and removal together, so another thread that takes the mutex can't change
    // the list between the two. The block ends before the passes, which run without it.
    std::lock_guard lock(list.GetMutex());
    for (int i = 0; i < list.GetCount(); ++i) {
      const int missing = list.GetMissingCount(i);
      // Each channel's mark is written anew, also back to false. With refreshDropDrop at 3, a
      // count of 3 stays and 4 is removed; a count of INT_MAX is exempt and stays.
      list.SetMissing(i, missing != INT_MAX && missing > app_.settings.refreshDropDrop);
    }
    list.RemoveMissing();
  }
  if (resetChannelFilterState) resetChannelFilterState(false);
  RunPass(updateChannelState);
  RunPass(rebuildChannelViews);
  PostRecount();
  update();
}

void CMainDlg::OnMarkAllNew() {
  // Painting is off until the end, so the half-done states between the passes don't show.
  setUpdatesEnabled(false);
  if (resetChannelFilterState) resetChannelFilterState(true);
  RunPass(updateChannelState);
  RunPass(rebuildChannelViews);
  PostRecount();
  notifications.AddLogSeparator();
  RunPass(notifyRefreshResults);
  RunPass(startAutoDownloads);
  RunPass(startAutoPlayers);
  // The state and the views are built a second time, because the notifications, downloads and
  // players started above can have changed what the rows show.
  RunPass(updateChannelState);
  RunPass(rebuildChannelViews);
  PostRecount();
  setUpdatesEnabled(true);
  update();
}

void CMainDlg::OnNotificationLog() {
  const std::wstring log = notifications.GetLogText();
  WithDialogOpen(app_, [this, &log] {
    if (showTextWindow) showTextWindow(L"通知ログ", log);
  });
}

void CMainDlg::OnViewSettings(int page) {
  WithDialogOpen(app_, [this, page] {
    if (runDisplayDialog) runDisplayDialog(page);
  });
}

void CMainDlg::OnOptions() {
  auto& s = app_.settings;
  // The option dialog edits the filter columns from the settings: the tab's own layout first.
  if (pagesReady_) filterPage_->StoreColumnLayout();
  app_.dialogOpen = 1;
  // The dialog edits a copy. If it returns false, or no dialog is connected, the copy is dropped
  // and the settings keep their values.
  qvl::settings::OptionValues values;
  qvl::settings::OptionValues::CopyIn(s, values);
  if (runOptionsDialog && runOptionsDialog(values)) {
    values.CopyOut(s);
    // The new values have to be in the settings before this and the steps below, which read them
    // from there. StoreWindowState comes before saving, so the window's current state is part of
    // what is written.
    s.blockList.ClearCache();
    RunPass(removeChannelsOfDisabledYellowPages);
    ApplyYellowPageColors();
    ReapplyChannelSettings();
    StoreWindowState();
    if (saveProfile) {
      saveProfile();
    } else {
      s.SaveProfileXml();
    }
    app_.StartPeerCastIfNotRunning(s.Text(&qvl::settings::RecorderSettings::peercastBasePath));
    // Every YP is reported again at the next refresh. The balloon time needs no system
    // setting here: each balloon carries its own.
    RunPass(clearYellowPageNotifyState);
  }
  // Cleared last, so the exit command and the middle button hold back while the new settings are
  // applied and saved, too.
  app_.dialogOpen = 0;
}

void CMainDlg::ApplyYellowPageColors() {
  const auto& s = app_.settings;
  auto& list = app_.channelList;
  std::lock_guard ypLock(s.yellowPages.Mutex());
  // The yellow page mutex is taken before the channel list's. Code that needs both must keep this
  // order, or two threads can wait for each other forever.
  std::lock_guard lock(list.GetMutex());
  for (int yp = 0; yp < s.yellowPages.GetCount(); ++yp) {
    std::wstring url;
    s.yellowPages.GetUrl(yp, url);
    // A page whose own colour is switched off writes the list's default, which also replaces a
    // colour set earlier.
    const auto text = s.yellowPages.GetTextColorEnabled(yp) ? s.yellowPages.GetTextColor(yp) : s.listDefaultText;
    const auto bg = s.yellowPages.GetBgColorEnabled(yp) ? s.yellowPages.GetBgColor(yp) : s.listDefaultBg;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::wstring channelUrl;
      // Channels are matched by the exact address of their yellow page; those without one are left
      // alone. If two pages share an address, the later one's colours stay.
      if (!list.GetYellowPageUrl(i, &channelUrl) || channelUrl != url) continue;
      list.SetYellowPageTextColor(i, text);
      list.SetYellowPageBgColor(i, bg);
    }
  }
}

// Brings the channels in line with changed yellow pages or filters. The page's strip and the
// per-page flags are renewed before updateChannelState, and the views are rebuilt last from its
// result.
void CMainDlg::ReapplyChannelSettings() {
  const auto& s = app_.settings;
  RunPass(onYellowPagesChanged);
  if (resetChannelFilterState) resetChannelFilterState(false);
  {
    std::lock_guard ypLock(s.yellowPages.Mutex());
    for (int yp = 0; yp < s.yellowPages.GetCount(); ++yp) {
      std::wstring name, url;
      s.yellowPages.GetName(yp, name);
      s.yellowPages.GetUrl(yp, url);
      app_.channelList.SetYellowPageNoAll(name.c_str(), url.c_str(), s.yellowPages.GetNoAllList(yp));
    }
  }
  RunPass(updateChannelState);
  RunPass(rebuildChannelViews);
  PostRecount();
}
