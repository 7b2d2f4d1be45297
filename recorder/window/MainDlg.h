#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/WindowTarget.h"
#include "recorder/window/NotificationCenter.h"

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

  // The first-start message and the option dialog it opens (set by the dialogs' owner).
  std::function<void()> runOptions;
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
