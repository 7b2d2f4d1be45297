#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTarget.h"
#include "recorder/channels/MainTabTable.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/lists/FilterListCtrl.h"
#include "recorder/window/DisplayFonts.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/ReorderTabCtrl.h"
#include "recorder/window/WindowSnapper.h"

namespace qvl::settings {
struct OptionValues;
}

class CChannelDlg;
class CCustomReBar;
class CDownloadDlg;
class CMainApp;
class CReserveDlg;
namespace qvl::settings {
class RecorderSettings;
}
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QMoveEvent;

// The recorder's main window: tool-bar place, main tab strip over the channel, filter and
// download pages, the three-pane status bar and the tray icon. Workers reach it only through
// Handle(); it is the only thread that touches widgets.
class CMainDlg : public QMainWindow {
public:
  // What the close button does under the tray settings.
  enum class CloseRule { Close, Hide, Minimize };
  static CloseRule TrayCloseRule(bool exitRequested, bool trayMinimize, bool trayClose);

  explicit CMainDlg(CMainApp& app);
  ~CMainDlg() override;

  // The start-up work that belongs to the window (after the settings are loaded).
  void OnInitDialog();
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }

  void LayoutControls();
  void StoreWindowState();
  bool CopyToClipboard(const std::wstring& text);
  // Enables/greys and checks a command wherever it is shown (main menu, tool bar). Any thread
  // may ask through Handle().PostCall; only this thread calls it.
  void SetCommandState(int id, std::optional<bool> enabled, std::optional<bool> checked = std::nullopt);
  QMenu* MainMenu() const { return mainMenu_; }
  // Logout or SIGTERM: close as the exit command does, saving everything, asking nothing.
  void OnEndSession();

  // Runs the countdown before the end action; true when it is to run. Tests answer here.
  std::function<bool(int operationType, int seconds)> runCountdown;
  // Called once the close sequence has ended the window.
  std::function<void()> onEnded;

  const std::wstring& PaneText(int pane) const { return paneTexts_[pane]; }
  bool Ended() const { return ended_; }
  bool RefreshEndSeen() const { return refreshEnded_; }
  bool startHidden = true;
  CNotificationCenter notifications;
  qvl::ui::CommandDispatcher commands;
  // Seen by tests: row redraws and recounts served.
  int rowRedraws = 0;
  int recounts = 0;
  int layouts = 0;

  // ---- Menus, tool bar and the menu commands ----
  // The option dialog on copies of the settings; true when it ended with OK.
  std::function<bool(qvl::settings::OptionValues&)> runOptionsDialog;
  // The display dialog on a page (-1 the last one shown, 4 templates, 5 sort); it applies itself.
  std::function<void(int page)> runDisplayDialog;
  std::function<void(const std::wstring& title, const std::wstring& text)> showTextWindow;
  std::function<void()> runAbout;
  // The refresh commands and what the refresh menu asks of the refresh state.
  std::function<void()> onRefresh;
  std::function<void()> onAutoRefresh;
  std::function<bool()> singleRefreshPending;
  // Forgets which YPs were reported as succeeding or failing, under the refresh state lock.
  std::function<void()> clearYellowPageNotifyState;
  // The application's post-processing passes.
  std::function<void(bool markNew)> resetChannelFilterState;
  std::function<void()> updateChannelState;
  std::function<void()> rebuildChannelViews;
  std::function<void()> notifyRefreshResults;
  std::function<void()> startAutoDownloads;
  std::function<void()> startAutoPlayers;
  std::function<void()> removeChannelsOfDisabledYellowPages;
  std::function<void(int entry)> applyMenuSort;
  // The pages: a view toggle to apply (sub-tabs, list header, multi-line strips), the YP list
  // changed (choice box, YP strip), the column format changed, rows to select, the search box.
  std::function<void(int command)> onViewToggled;
  std::function<void()> onYellowPagesChanged;
  std::function<void()> onColumnFormatChanged;
  std::function<void()> deselectChannelRows;
  std::function<void(bool downloadPage, int row)> selectOnlyRow;
  std::function<void(int action, int row)> downloadMiddleAction;
  // The channel page's own commands (its dispatcher), for those the main window does not handle.
  std::function<bool(int id)> channelPageCommand;
  std::function<std::wstring(bool downloadPage)> infoBarSelection;
  std::function<void()> focusSearchBox;
  std::function<void(const std::wstring& text)> runChannelSearch;
  // Where the web search goes (default: the browser settings); the profile save after options.
  std::function<void(const std::wstring& url)> openWebSearch;
  std::function<bool()> saveProfile;

  static constexpr const wchar_t* kWebSearchAddress = L"https://www.google.com/search?q=";

  void OnOptions();
  void OnExit();
  void OnFind();
  void OnChannelSearch();
  void OnWebSearch();
  void OnClearEndedChannels();
  void OnMarkAllNew();
  void OnNotificationLog();
  // The display dialog on a page (-1: the page shown last), marked as the open modal dialog.
  void OnViewSettings(int page);
  void OnSortMenu(int id);
  void OnTemplateMenu(int id);
  void OnSysCommand(int systemCommand);
  // The middle button on a row of the channel list or the download list.
  void OnMButtonDown(bool downloadPage, int row);
  void ReapplyChannelSettings();
  void BuildSortMenu();
  void BuildTemplateMenu();
  void UpdateSystemMenuChecks();
  QMenu* SystemMenu() const { return systemMenu_; }
  CCustomReBar* ReBar() const { return rebar_; }

protected:
  QMenu* createPopupMenu() override;

private:
  void RegisterMenuCommands();
  // The lists' middle press, once the lists exist.
  void ConnectMiddleButtons();
  void CreateToolBar();
  void InitMenus();
  void ShowMenuBar(bool shown);
  void OnToggle(int id);
  void ApplyTopmost(bool top);
  void ApplyYellowPageColors();
  int TabIndexOfKind(int kind) const;
  bool SelectSearchTab();
  void RunPass(const std::function<void()>& pass);
  void PostRecount();
  std::vector<qvl::ui::MenuItemSpec> ToolMenuTable(int button, bool chevron) const;

  CCustomReBar* rebar_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  QMenu* sortPopup_ = nullptr;
  QMenu* templatePopup_ = nullptr;
  qvl::ui::CommandDispatcher systemCommands_;

public:
  // ---- main tabs, display settings, placement and snapping ----
  CReorderTabCtrl* MainTabs() const { return tabs_; }
  // The kind of the selected main tab; -1 when none is.
  int CurrentTabKind() const;
  void RebuildMainTabs();
  // The tab change: the page and view of the selected tab. fromStrip: the user changed it.
  void OnSelChangeMainTab(bool fromStrip = false);
  // A click on the strip at nowMs (milliseconds of any steady clock): a second click on the
  // same tab within the double-click time refreshes.
  void OnMainTabClick(std::int64_t nowMs);
  // The strip's context menu (menu 203); the caller owns it.
  QMenu* BuildMainTabMenu();
  void OnMainTabRClick(const QPoint& globalPos);
  void OnMainTabToggle(int id);
  void OnMainTabReset();
  // The wheel over the main strip (or the page's sub-tab strips); true when it changed a tab.
  bool OnMouseWheel(int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint& globalPos);
  // A click on the status bar: the information bar of the current page on or off.
  void OnStatusBarClick();
  void OnRefreshDone();
  // Fonts and list look from the display settings, onto the strips, bars and lists that exist.
  void ApplyDisplaySettings(int dpi = 0);
  // Multi-line on the three strips from menu.multiline.
  void ApplyTabStyles();
  // The saved placement, always shown restored (never minimised or maximised).
  void RestorePlacement();
  // The saved placement given before the window first shows, so that its mapping carries it (a
  // place asked of a window the manager is still mapping can be overtaken by the manager's own);
  // the initialisation that follows leaves it.
  void PlaceBeforeShowing();
  const DisplayFonts& Fonts() const { return fonts_; }
  // A main tab's caption: with its count when it shows one; the download tab counts the
  // recordings now, the downloads in progress and all entries.
  static std::wstring MainTabCaption(const MainTabTable::Entry& entry, int count, int recording, int inProgress,
                                     int all);
  // A sub-tab's caption: "name(count)" from one channel up.
  static std::wstring SubTabCaption(const std::wstring& name, int count);

  // What the pages hook in (placeholders until they exist). The channel page shows the view of
  // a channel kind (0..6) with that many rows: relay panel for 3, search controls and their
  // focus for 6, then it deselects, redraws, runs its item-changed handler and lays itself out.
  std::function<void(int kind, int rowCount)> showChannelView;
  // The pages' item-changed handlers (status text and information bar) and their layouts.
  std::function<void()> channelItemChanged, downloadItemChanged, filterItemChanged;
  std::function<void()> relayoutChannelPage, relayoutDownloadPage;
  // The channel page rebuilds its YP strip from the YP list (the main tabs were rebuilt).
  std::function<void()> rebuildYellowPageStrip;
  // The channel page's sub-tab change after the wheel moved strip 0 (YP) or 1 (filter).
  std::function<void(int strip)> subTabChanged;
  // Reset: the channels' filter results, their states and the views rebuilt.
  std::function<void()> resetChannelViews;
  // The page's sub-tab strips, information bars and lists, once the pages make them; each then
  // takes its fonts and look at once and after every change of the display settings.
  void SetSubTabStrips(QTabBar* yellowPages, QTabBar* filters);
  void SetLists(CChannelListCtrl* channels, CDownloadListCtrl* downloads, CFilterListCtrl* filters);
  // After the display dialog's OK, with its values back in the settings: fonts, list look and
  // row counts, YP colours, channel columns, template and sort menus, status panes, list
  // headings, the channel settings again, the layout; then the display file is written.
  void ApplyViewSettings();
  // Writes the display file (default: the settings store's own save).
  std::function<bool()> saveDisplay;
  std::vector<QPointer<QWidget>> infoBars;
  WindowSnapper snapper;

  // ---- Refresh thread (MainDlgRefresh.cpp) ----
  // The refresh command (F5): one cycle now, or at once within a running automatic refresh.
  void OnRefresh();
  // The automatic-refresh command: starts the looping refresh, or asks it to stop.
  void OnAutoRefresh();
  // The thread body: one cycle (oneShot) or cycles with a countdown between them.
  void RefreshYellowPages(bool oneShot);
  // Starts a refresh thread unless one runs (or the window is closing); false then.
  bool StartRefreshThread(bool oneShot);
  void JoinRefreshThread();
  // Row counts the channel and download pages were last given (tests read them).
  int channelRows = -1;
  int downloadRows = -1;

  // ---- Monitor thread (MainDlgMonitor.cpp) ----
  struct MonitorState {
    std::uint64_t reference = 0;  // the inactivity countdown runs from here
    std::uint64_t previous = 0;
    bool downloadsSeen = false;
    bool endReported = false;
    std::wstring title;  // last title set
  };
  MonitorState NewMonitorState() const;
  // Whether the minute of the day lies in the observe window (both ends included).
  static bool InsideObserveWindow(const qvl::settings::RecorderSettings& settings, int minute);
  // One 500 ms pass: notifications, the observe window, the titles and the end conditions.
  void MonitorPass(MonitorState& state);
  void MonitorLoop();
  void StartMonitor();
  void StopMonitor();

protected:
  void moveEvent(QMoveEvent* event) override;

  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void OnAppMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
  void SetPaneText(int pane, const std::wstring& text);
  void OnShowInstance(bool fromTray);
  void OnCountsChanged();
  void OnMonitorEnd();
  bool RunCloseSequence();
  void StopAllDownloads();
  void ServeEventsFor(int milliseconds);

  CMainApp& app_;
  CReorderTabCtrl* tabs_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<QWidget*, 3> pageWidgets_{};  // channel, filter, download
  std::array<QLabel*, 3> panes_{};
  std::array<std::wstring, 3> paneTexts_;
  QMenu* trayMenu_ = nullptr;
  QMenu* mainMenu_ = nullptr;  // menu 129; the menu bar shows it only while menu.show menu is on
  bool refreshEnded_ = false;
  bool ended_ = false;
  bool sessionEnding_ = false;
  // ---- main tabs, display settings, placement and snapping ----
  enum Page { kChannelPage = 0, kFilterPage = 1, kDownloadPage = 2 };
  void SetUpMainTabs();
  void ShowPage(int page);
  QPointer<QTabBar> ypStrip_, filterStrip_;
  std::array<QPointer<QObject>, 2> stripHooks_;
  QPointer<CChannelListCtrl> channelList_;
  QPointer<CDownloadListCtrl> downloadList_;
  QPointer<CFilterListCtrl> filterList_;
  DisplayFonts fonts_;
  std::int64_t lastTabClick_ = 0;
  int lastTabClickIndex_ = -1;
  bool placing_ = false;  // our own moves are not snapped
  bool placedBeforeShowing_ = false;

  // Refresh and monitor threads: kept joinable and joined before the window goes.
  void RefreshCycle(const qvl::ui::WindowHandle& window);
  void ShowRefreshBalloon(const std::wstring& text);
  void SetTitleFromWorker(MonitorState& state, const std::wstring& title);
  std::mutex countdownLock_;
  std::mutex refreshThreadLock_;
  std::thread refreshThread_;
  std::mutex monitorLock_;
  std::condition_variable monitorWake_;
  std::thread monitorThread_;

  // ---- The three pages (MainDlgPages.cpp) ----
public:
  CChannelDlg* ChannelPage() const { return channelPage_; }
  CReserveDlg* FilterPage() const { return filterPage_; }
  CDownloadDlg* DownloadPage() const { return downloadPage_; }
  // Drawing of the three lists off while the refresh publishes a new list; on again, redrawn.
  void FreezeLists(bool frozen);

private:
  void CreatePages();
  void ConnectPages();
  void InitPages();
  // The pages' column orders and widths and the search history into the settings.
  void StorePageState();
  bool pagesReady_ = false;
  CChannelDlg* channelPage_ = nullptr;
  CReserveDlg* filterPage_ = nullptr;
  CDownloadDlg* downloadPage_ = nullptr;

  qvl::ui::WindowTarget target_;  // last: cleared first when the window goes
};
