#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTarget.h"
#include "recorder/window/NotificationCenter.h"

namespace qvl::settings {
struct OptionValues;
}

class CCustomReBar;
class CMainApp;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;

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
  void CreateToolBar();
  void InitMenus();
  void ShowMenuBar(bool shown);
  void OnToggle(int id);
  void ApplyTopmost(bool top);
  void ApplyYellowPageColors();
  int TabIndexOfKind(int kind) const;
  int CurrentTabKind() const;
  bool SelectSearchTab();
  void RunPass(const std::function<void()>& pass);
  void PostRecount();
  std::vector<qvl::ui::MenuItemSpec> ToolMenuTable(int button, bool chevron) const;

  CCustomReBar* rebar_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  QMenu* sortPopup_ = nullptr;
  QMenu* templatePopup_ = nullptr;
  qvl::ui::CommandDispatcher systemCommands_;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void OnAppMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
  void SetPaneText(int pane, const std::wstring& text);
  void OnShowInstance(bool fromTray);
  void OnCountsChanged();
  void OnMonitorEnd();
  void OnTabChanged(int index);
  void RebuildMainTabs();
  bool RunCloseSequence();
  void StopAllDownloads();
  void ServeEventsFor(int milliseconds);

  CMainApp& app_;
  QTabBar* tabs_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<QWidget*, 3> pageWidgets_{};  // channel, filter, download
  std::array<QLabel*, 3> panes_{};
  std::array<std::wstring, 3> paneTexts_;
  QMenu* trayMenu_ = nullptr;
  QMenu* mainMenu_ = nullptr;  // menu 129; the menu bar shows it only while menu.show menu is on
  QElapsedTimer clock_;
  bool refreshEnded_ = false;
  bool ended_ = false;
  bool sessionEnding_ = false;
  qvl::ui::WindowTarget target_;  // last: cleared first when the window goes
};
