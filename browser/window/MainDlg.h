#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utl/ProcessManager.h"
#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTarget.h"

class CBasePostDlg;
class CMoveSnapper;
class COptionDlg;
class CCustomToolBar;
class CFrameDlg;
class CLayoutCtrl;
class CLogDlg;
class CPostDlg;
class CSearchDlg;
class CThreadDlg;
class QLabel;
class QStatusBar;

// The board browser's main window ("QVLBrowser"): the tool bar, the thread frame and the post
// pane in a split layout, and a status bar of two panes (status and title; the auto-reload
// counter). It owns the windows its commands open and the board browsers it started.
class CMainDlg : public QDialog {
public:
  static constexpr int IDD = 102;
  // Menu 131 "MAIN" and "SUB".
  enum : int {
    ID_UPDATE = 32832,
    ID_AUTO_UPDATE = 32841,
    ID_SCROLL_TOP = 32839,
    ID_SCROLL_BOTTOM = 32840,
    ID_THREAD_LIST = 32801,
    ID_REPLY = 32828,
    ID_SEARCH = 32876,
    ID_TOPMOST = 32852,
    ID_BROWSER_NAME = 32978,
    ID_ADDRESS_BAR = 32904,
    ID_POST_PANE = 32942,
    ID_COUNTER = 32853,
    ID_SCREEN_SNAP = 32855,
    ID_WINDOW_SNAP = 32857,
    ID_SHOW_LOG = 32773,
    ID_VERSION = 32910,
    ID_OPTIONS = 32838,
    ID_EXTRACT = 32880,
    ID_SHOW_POST_PANE = 32940,
    ID_OPEN_IN_BOARD_BROWSER = 32958,
  };
  // Menu 139 "CALLBACK", the ones this window handles.
  enum : int {
    ID_ALL_UPDATE = 32793,
    ID_COUNTER_UPDATE = 32861,
    ID_TITLE_UPDATE = 32794,
    ID_STATUS_UPDATE = 32795,
    ID_POST_UPDATE = 32796,
    ID_STATUS_DELAYED_CLEAR = 32798,
    ID_POST_DELAYED_CLEAR = 32799,
    ID_BROWSER_UPDATE = 32882,
    ID_BROWSER_DELAYED_CLEAR = 32884,
  };
  static constexpr int kClearDelay = 3000;

  // arguments: the command line without the program; the first one is opened.
  explicit CMainDlg(std::vector<std::wstring> arguments = {}, QWidget* parent = nullptr);
  ~CMainDlg() override;

  // The menus as tables: "MAIN" with the live checks, and the callback menu.
  std::vector<qvl::ui::MenuItemSpec> MainMenu() const;
  static std::vector<qvl::ui::MenuItemSpec> CallbackMenu();
  bool OnCommand(int id);

  void OnInitDialog();
  void MakeHiddenWindows();
  // The post pane, the tool bar and the status bar (once).
  void MakePanes();
  static constexpr int kPanesAtLatest = 500;  // ms after the window shows
  void RepositionPanes();
  void ApplyMainFont(const std::wstring& face, int point);
  std::wstring FormatBoardTitle() const;
  std::wstring FormatStatusBase() const;
  void OnTitleUpdate();
  void OnCounterUpdate();

  CFrameDlg& Frame() const { return *frame_; }
  CBasePostDlg& PostPane() {
    MakePanes();
    return *postPane_;
  }
  CLayoutCtrl& Layout() const { return *layout_; }
  CCustomToolBar& ToolBar() {
    MakePanes();
    return *toolBar_;
  }
  CPostDlg* ReplyWindow() const { return reply_.get(); }
  CThreadDlg* ThreadList() const { return threadList_.get(); }
  CSearchDlg* Search() const { return search_.get(); }
  CLogDlg* LogWindow() const { return log_.get(); }
  CMoveSnapper& Snapper() const { return *snapper_; }
  QString StatusText(int pane) const;
  // The delayed clear of the status pane (timer 0).
  QTimer& ClearTimer() { return clearTimer_; }
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }
  // The options command's dialog run; tests answer it (true: OK) instead of a modal run.
  std::function<bool(COptionDlg& dialog)> runOptions;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void InstallCommands();
  void OnClose();
  void PostEngineEvent(int code);
  void ShowStatus(const std::wstring& text);
  // The operator's text for 32795 and 32796; true when it was shown.
  bool ShowOperatorText(bool post);
  void OnBrowserUpdate();
  void OnUpdate();
  void OnThreadList();
  void OnReply();
  void OnSearch();
  void OnExtract();
  void OnShowLog();
  void OnOptions();
  void OnOpenInBoardBrowser();
  void SetPostPane(bool shown, bool focus);
  void ApplyTopmost();
  void OpenWeb(const std::wstring& url);
  void LaunchBoardBrowser(const std::wstring& url);
  void ApplySplitter();

  std::vector<std::wstring> arguments_;
  bool initialised_ = false;
  bool closed_ = false;
  qvl::ui::CommandDispatcher commands_;
  CCustomToolBar* toolBar_ = nullptr;
  CLayoutCtrl* layout_ = nullptr;
  CFrameDlg* frame_ = nullptr;
  CBasePostDlg* postPane_ = nullptr;
  QStatusBar* status_ = nullptr;
  bool panesLate_ = false;  // made after the window showed, once the page's load had begun
  QLabel* pane0_ = nullptr;
  QLabel* pane1_ = nullptr;
  std::unique_ptr<CThreadDlg> threadList_;
  std::unique_ptr<CPostDlg> reply_;
  std::unique_ptr<CSearchDlg> search_;
  std::unique_ptr<CLogDlg> log_;
  utl::ProcessManager launched_;
  QTimer clearTimer_;
  // A posting result is in pane 0 until clearTimer_ ends; a status left meanwhile is to follow.
  bool postHeld_ = false;
  bool statusWaiting_ = false;
  // A load's status (通信中) stands until that load's end: what refreshes the status bar
  // meanwhile (a title, the view's progress) shows it still.
  bool loadStatus_ = false;
  CMoveSnapper* snapper_ = nullptr;
  qvl::ui::WindowTarget target_{this};
};
