/*
 * Builds the recorder's main window, turns posted messages and close requests into actions on it,
 * and ends the recorder's work in a fixed order. The constructor creates the widgets and hooks;
 * OnInitDialog then applies the settings and starts the monitor. Messages posted through Handle()
 * arrive in event(), which passes them to OnAppMessage. Close requests meet in closeEvent, where
 * the tray rule and the question about downloads decide whether RunCloseSequence runs. The flags
 * closing, exitRequested and shutdownRequested in app_, with ended_ and sessionEnding_ here, carry
 * the state between these steps.
 */
#include "recorder/window/MainDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ScreenRect.h"
#include "recorder/window/ChannelDlg.h"
#include "recorder/window/DownloadDlg.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/ReserveDlg.h"
#include "recorder/window/ShutDownDlg.h"
#include "recorder/window/WindowMessages.h"

using qvl::ui::ToQString;

// An exit request outranks both tray settings, and trayClose counts only while trayMinimize is on.
// Without an exit request, minimize and close both on give Hide, minimize alone gives Minimize,
// and close alone gives Close.
CMainDlg::CloseRule CMainDlg::TrayCloseRule(bool exitRequested, bool trayMinimize, bool trayClose) {
  if (exitRequested || !trayMinimize) return CloseRule::Close;
  return trayClose ? CloseRule::Hide : CloseRule::Minimize;
}

CMainDlg::CMainDlg(CMainApp& app) : app_(app), target_(this) {
  setWindowTitle(QStringLiteral("Quorvel"));
  resize(720, 480);

  toolBar_ = addToolBar(QStringLiteral("tool"));
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);

  // F5 and Ctrl+F work from any control of the window.
  for (const auto& [key, id] : {std::pair{QKeySequence(Qt::Key_F5), int{kCmdRefresh}},
                                std::pair{QKeySequence(Qt::CTRL | Qt::Key_F), int{kCmdSearch}}}) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The init capture copies the command number, so the lambda does not depend on the loop's
    // binding, which is gone when the key is pressed.
    connect(shortcut, &QShortcut::activated, this, [this, id = id] { commands.Dispatch(id); });
  }

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs_ = new CReorderTabCtrl(central);
  tabs_->setObjectName(QStringLiteral("mainTabs"));
  pages_ = new QStackedWidget(central);
  CreatePages();
  layout->addWidget(tabs_);
  layout->addWidget(pages_, 1);
  setCentralWidget(central);

  for (int pane = 0; pane < 3; ++pane) {
    panes_[pane] = new QLabel(this);
    // Plain text keeps a name with angle brackets from being taken as rich text and losing
    // characters.
    panes_[pane]->setTextFormat(Qt::PlainText);
  }
  statusBar()->addWidget(panes_[0], 1);
  statusBar()->addPermanentWidget(panes_[1]);
  statusBar()->addPermanentWidget(panes_[2]);
  SetUpMainTabs();

  // Captures a handle rather than the window; the click is posted and served later by
  // OnAppMessage.
  notifications.onActivated = [handle = Handle()](int reason) {
    handle.PostApp(kMsgTray, reason);
  };
  mainMenu_ = new QMenu(this);
  trayMenu_ = new QMenu(this);
  qvl::ui::AppendMenuItems(*trayMenu_, {{kCmdExit, L"終了(&Q)"}}, &commands);
  notifications.SetContextMenu(trayMenu_);
  CreateToolBar();
  RegisterMenuCommands();
  // The refresh and the passes after it, behind the menu commands.
  onRefresh = [this] { OnRefresh(); };
  onAutoRefresh = [this] { OnAutoRefresh(); };
  singleRefreshPending = [this] { return app_.refreshPending != 0 && app_.refreshNowRequest == 0; };
  clearYellowPageNotifyState = [this] {
    std::lock_guard guard(app_.yellowPageStateLock);
    app_.yellowPageSuccessState.clear();
    app_.yellowPageFailureState.clear();
  };
  resetChannelFilterState = [this](bool markNew) { app_.ResetChannelFilterState(markNew); };
  updateChannelState = [this] { app_.UpdateChannelState(); };
  rebuildChannelViews = [this] { app_.RebuildChannelViews(); };
  notifyRefreshResults = [this] { app_.NotifyRefreshResults(); };
  startAutoDownloads = [this] { app_.StartAutoDownloads(); };
  startAutoPlayers = [this] { app_.StartAutoPlayers(); };
  removeChannelsOfDisabledYellowPages = [this] { app_.RemoveChannelsOfDisabledYellowPages(); };
  applyMenuSort = [this](int entry) { app_.ApplyMenuSort(entry); };
  resetChannelViews = [this] {
    app_.ResetChannelFilterState(false);
    app_.UpdateChannelState();
    app_.RebuildChannelViews();
  };
  ConnectPages();
}

CMainDlg::~CMainDlg() {
  // Cut off before the joins below, because the monitor and refresh threads may still be posting
  // while the destructor waits for them.
  target_.Clear();
  // No worker outlives the window: the monitor and a refresh still running end here.
  StopMonitor();
  if (app_.refreshThreadRunning) app_.refreshStopRequest = 1;
  JoinRefreshThread();
  // app_ is only referenced here, so its row callbacks would stay set after the window; they are
  // emptied before the pages are deleted.
  app_.setChannelRows = nullptr;
  app_.setDownloadRows = nullptr;
  // The pages call back into this window while they go, so they go while it is whole.
  delete channelPage_;
  delete filterPage_;
  delete downloadPage_;
  notifications.DeleteIcon();
}

void CMainDlg::OnInitDialog() {
  const auto& s = app_.settings;
  panes_[1]->setMinimumWidth(std::max(0, s.statusTime));
  panes_[2]->setMinimumWidth(std::max(0, s.statusInterval));
  SetPaneText(0, L"");
  SetPaneText(1, L"");
  SetPaneText(2, L"\t停止");
  InitPages();
  tabs_->SetDragAllowed(s.tabMainDrag != 0);
  RebuildMainTabs();
  toolBar_->setVisible(s.menuShowTool);
  InitMenus();
  ApplyDisplaySettings();
  // The flag is read and reset in one step, so a placement given before showing is left alone just
  // once.
  if (!std::exchange(placedBeforeShowing_, false)) RestorePlacement();
  ApplyTabStyles();
  // Posted rather than called, so the recount waits until events are next served.
  Handle().PostApp(kMsgCountsChanged);
  LayoutControls();
  pages_->hide();
  OnSelChangeMainTab();
  if (s.menuWindowTop) ApplyTopmost(true);
  // Automatic refresh at start; with the observe window on, the monitor owns the refresh.
  SetCommandState(kCmdAutoRefreshAtStart, std::nullopt, s.refreshAutoStart != 0);
  SetCommandState(kCmdAutoRefresh, std::nullopt, s.refreshAutoStart != 0);
  SetCommandState(kCmdFirstRefreshNew, std::nullopt, s.refreshFirstNew != 0);
  if (s.refreshAutoStart && !s.observeBaseEnable) OnAutoRefresh();
  if (s.observeBaseEnable) {
    setWindowTitle(QStringLiteral("監視待機中 - Quorvel"));
    // Greys both automatic refresh commands and removes the check set on the first one above. The
    // start option keeps its check, because an omitted argument means unchanged.
    SetCommandState(kCmdAutoRefresh, false, false);
    SetCommandState(kCmdAutoRefreshAtStart, false);
  } else {
    setWindowTitle(QStringLiteral("Quorvel"));
    SetCommandState(kCmdAutoRefresh, true);
    SetCommandState(kCmdAutoRefreshAtStart, true);
  }
  notifications.AddIcon(this, windowIcon(), L"Quorvel");
  if (s.menuShowMenu) ShowMenuBar(true);
  StartMonitor();
  if (s.boot == 1 && s.peercastBasePath.empty()) {
    qvl::ui::MessageBox(this,
                        L"PeerCast実行ファイルパスを設定してください\nPeerCastを起動してポートを開けた状態でないと\n"
                        L"チャンネルリストを正常に取得できません\n(このダイアログは初回起動時のみ表示されます)",
                        L"Quorvel", qvl::ui::MB_ICONINFORMATION);
    app_.settings.tabConfigLast = 0;
    OnOptions();
  }
  // s refers to the live settings, so this reads the tab order as it stands after the option
  // dialog may have run.
  tabs_->ApplyOrder(s.tabMainOrder);
}

void CMainDlg::SetPaneText(int pane, const std::wstring& text) {
  // Stored with its tab: after start-up PaneText(2) still begins with the tab, while the label
  // shows only the word after it.
  paneTexts_[pane] = text;
  // A leading tab centres the text, as the status bar panes always did.
  const bool centred = !text.empty() && text.front() == L'\t';
  panes_[pane]->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  panes_[pane]->setText(ToQString(centred ? std::wstring_view(text).substr(1) : std::wstring_view(text)));
}

void CMainDlg::LayoutControls() {
  ++layouts;
  centralWidget()->updateGeometry();
}

void CMainDlg::StoreWindowState() {
  auto& s = app_.settings;
  // For a maximised or minimised window this is the rectangle it returns to, so the saved position
  // is not the maximised one. Where Qt has no valid normal geometry, the current one is used.
  const QRect frame = normalGeometry().isValid() ? normalGeometry() : geometry();
  s.windowPlacement.showCmd = isMinimized() ? qvl::SW_SHOWMINIMIZED : (isMaximized() ? qvl::SW_SHOWMAXIMIZED : qvl::SW_SHOWNORMAL);
  s.windowPlacement.rcNormalPosition = qvl::ui::ToRect(frame);
  s.tabMainOrder = tabs_->Order();
  StorePageState();
}

// An empty optional leaves that property as it is, and before the main menu exists the call does
// nothing.
void CMainDlg::SetCommandState(int id, std::optional<bool> enabled, std::optional<bool> checked) {
  if (mainMenu_) {
    if (enabled) qvl::ui::SetMenuEnabled(*mainMenu_, id, *enabled);
    if (checked) qvl::ui::SetMenuChecked(*mainMenu_, id, *checked);
  }
}

bool CMainDlg::CopyToClipboard(const std::wstring& text) { return qvl::ui::CopyToClipboard(text); }

bool CMainDlg::event(QEvent* e) {
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    auto* m = static_cast<qvl::ui::AppMessageEvent*>(e);
    OnAppMessage(m->message, m->wParam, m->lParam);
    return true;
  }
  return QMainWindow::event(e);
}

// The recorder's own messages are numbered from kWmApp. A posted close goes through close(), so
// closeEvent applies the tray rule to it like any other.
void CMainDlg::OnAppMessage(unsigned message, std::intptr_t wParam, std::intptr_t) {
  if (message == qvl::ui::kWmCommand) {
    commands.Dispatch(static_cast<int>(wParam));
    return;
  }
  if (message == qvl::ui::kWmClose) {
    close();
    return;
  }
  switch (message - qvl::ui::kWmApp) {
    case kMsgTray:
      notifications.lastBalloonTick = 0;
      if (wParam == QSystemTrayIcon::Trigger) OnShowInstance(true);
      break;
    case kMsgRefreshEnded:
      refreshEnded_ = true;
      break;
    case kMsgStatusText:
      // The message carries only the pane number, which is checked before it indexes the panes.
      // The text is fetched now, so a late message shows the current text.
      if (wParam >= 0 && wParam <= 2 && !app_.closing) SetPaneText(static_cast<int>(wParam), app_.GetStatusText(static_cast<int>(wParam)));
      break;
    case kMsgLayout:
      LayoutControls();
      break;
    case kMsgMonitorEnd:
      OnMonitorEnd();
      break;
    case kMsgDownloadRow:
      if (wParam >= 0) {
        ++rowRedraws;
        downloadPage_->RedrawRow(static_cast<int>(wParam));
      }
      break;
    case kMsgCountsChanged:
      OnCountsChanged();
      break;
    case kMsgShowInstance:
      OnShowInstance(false);
      break;
    case kMsgRefreshDone:
      OnRefreshDone();
      break;
    default:
      break;
  }
}

// A hidden or minimised window is brought back. A visible one is minimised by a tray click, but
// only raised when the request came from elsewhere.
void CMainDlg::OnShowInstance(bool fromTray) {
  if (isHidden()) {
    startHidden = false;
    if (isMinimized()) {
      showNormal();
    } else {
      show();
    }
  } else if (isMinimized()) {
    showNormal();
  } else if (fromTray) {
    showMinimized();
    return;
  }
  raise();
  activateWindow();
  tabs_->update();
}

// Setting shutdownRequested first makes closeEvent skip its question about running downloads. A
// refused countdown clears the flag in both places and leaves the window open.
void CMainDlg::OnMonitorEnd() {
  app_.shutdownRequested = 1;
  app_.settings.shutdownRequested = 1;  // saved with the observe window off
  if (app_.settings.shutdownWaitEnable) {
    if (isHidden()) show();
    // The setting is in minutes: 3 gives a countdown of 180 seconds.
    const int seconds = app_.settings.shutdownWaitTime * 60;
    bool run = false;
    if (runCountdown) {
      run = runCountdown(app_.settings.shutdownOperationType, seconds);
    } else {
      CShutDownDlg countdown(app_.settings.shutdownOperationType, seconds, this);
      run = countdown.exec() == QDialog::Accepted;
    }
    if (!run) {
      app_.shutdownRequested = 0;  // back to normal running; the monitor resumes
      app_.settings.shutdownRequested = 0;
      return;
    }
  }
  // As the exit command: the tray rule must not turn the end action into a hidden window.
  app_.exitRequested = 1;
  close();
}

void CMainDlg::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && isMinimized() && app_.settings.tasktrayEnable && !app_.closing) {
    // Queued so that the window hides after the state change has been handled, not in the middle
    // of it.
    QMetaObject::invokeMethod(this, [this] { hide(); }, Qt::QueuedConnection);
  }
}

void CMainDlg::OnEndSession() {
  sessionEnding_ = true;
  app_.exitRequested = 1;
  close();
}

// Sends the stop to entries without checking whether they still record, and leaves early once no
// download remains. The close sequence repeats it about once a second.
void CMainDlg::StopAllDownloads() {
  auto& list = app_.downloadList;
  for (int i = 0; i < list.GetCount(); ++i) {
    std::wstring id;
    list.GetId(i, &id);
    list.SetStopRequested(i, true);
    if (app_.stopCopy) app_.stopCopy(id);
    if (list.GetDownloadCount() == 0) break;
  }
}

void CMainDlg::ServeEventsFor(int milliseconds) {
  // Pending events are served once, then the thread sleeps; whatever arrives during the sleep
  // waits for the next call.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  app_.Sleep(milliseconds);
}

void CMainDlg::closeEvent(QCloseEvent* e) {
  // Refused by default: the window closes only on the paths below that accept the event.
  e->ignore();
  if (ended_) {
    e->accept();
    return;
  }
  switch (TrayCloseRule(app_.exitRequested != 0 || sessionEnding_, app_.settings.tasktrayMinimize,
                        app_.settings.tasktrayClose)) {
    case CloseRule::Hide:
      hide();
      return;
    case CloseRule::Minimize:
      showMinimized();
      return;
    case CloseRule::Close:
      break;
  }
  // RunCloseSequence serves events while it waits, so another close request can arrive here. It
  // must not start the sequence a second time.
  if (app_.closing) {
    app_.exitRequested = 0;
    return;
  }
  if (!app_.shutdownRequested && !sessionEnding_ && app_.downloadList.GetDownloadCount() > 0) {
    if (qvl::ui::MessageBox(this, L"ダウンロード中のチャンネルがあります。終了しますか？", L"Quorvel",
                            qvl::ui::MB_YESNO | qvl::ui::MB_ICONINFORMATION) != qvl::ui::IDYES) {
      // Taken back after a "no"; otherwise the next press of the close button would count as an
      // exit and bypass the tray rule.
      app_.exitRequested = 0;
      return;
    }
  }
  if (RunCloseSequence()) e->accept();
}

bool CMainDlg::RunCloseSequence() {
  // Set before any events are served, since it bars a second run and stops status texts and hiding
  // to the tray.
  app_.closing = 1;
  app_.monitorRunning = 0;
  app_.refreshStopRequest = 1;
  // With no refresh thread running, nothing else would announce its end, so the window posts the
  // message to itself.
  if (app_.refreshThreadRunning != 1) Handle().PostApp(kMsgRefreshEnded);

  // Saved before the long waits, while the window is still in place.
  StoreWindowState();
  if (app_.saveSettings) app_.saveSettings();

  auto& downloads = app_.downloadList;
  setWindowTitle(QStringLiteral("Quorvel - ダウンロードを停止しています。"));
  StopAllDownloads();
  // Recordings get about 30 s to stop; their posted messages are served meanwhile.
  for (int n = 30; n > 0; --n) {
    // Twenty waits of 50 ms make one second per round, cut short when the last download ends. The
    // title therefore first shows 30 after about a second and counts down to 01.
    for (int i = 0; i < 20 && downloads.GetDownloadCount() > 0; ++i) ServeEventsFor(50);
    if (downloads.GetDownloadCount() == 0) break;
    wchar_t title[160];
    std::swprintf(title, 160, L"Quorvel - ダウンロードを停止しています。停止できない場合%02d秒後に強制終了します。", n);
    setWindowTitle(ToQString(title));
    StopAllDownloads();
    QCoreApplication::processEvents();
  }
  hide();

  // The refresh thread ends with its message; at most 1000 short waits.
  for (int i = 0; i < 1000 && !refreshEnded_; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (refreshEnded_ || app_.refreshThreadRunning == 0) break;
    // 1000 waits of 10 ms limit this to about ten seconds, plus the time spent serving events.
    app_.Sleep(10);
  }
  StopMonitor();
  JoinRefreshThread();

  if (app_.closeAllCopies) app_.closeAllCopies();
  if (app_.settings.peercastBaseClose) app_.CloseProgramByPath(app_.settings.peercastBasePath);
  notifications.DeleteIcon();
  // Set before the callback, so a close() made from onEnded is accepted at once.
  ended_ = true;
  if (onEnded) onEnded();
  return true;
}
