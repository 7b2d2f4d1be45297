#pragma once

#include <QPoint>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"
#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/WindowTarget.h"
#include "player/settings/Gesture.h"
#include "player/settings/WindowSize.h"
#include "player/settings/WindowZoom.h"
#include "utl/ProcessManager.h"
#include "common/controls/DesktopSnap.h"
#include "common/controls/MoveSnapper.h"
#include "utl/WindowSnap.h"
#include "player/window/PlayerEngine.h"
#include "player/window/StatusValues.h"

namespace gl {
class GlobalValues;
}
namespace network {
class PeerCastManager;
}
namespace sl {
struct PlayerConfig;
}
class CBBSDlg;
class CBoxDlg;
class CBrowserDlg;
class CChannelDlg;
class CFrameDlg;
class CFrameSizer;
class CSearchDlg;
class CThreadDlg;
class CLayoutCtrl;
class CLogDlg;
class CStatusDlg;
class CSubpaneDlg;
class QMenu;

// The player's main window: the video frame in the layout control, the strip of bars under it,
// the caption-button box, every command, key, gesture and mouse action, and the window's
// geometry (borderless moving and sizing, aspect, zoom, snapping, full screen).
class CMainDlg : public QWidget {
public:
  // Engine events (the code of WM_APP+20).
  enum PlayerEvent { kPlaying = 0, kEnded = 1, kFileEnd = 2, kConnected = 3, kRetriesUsedUp = 4 };
  static constexpr unsigned kPlayerEventMessage = 20;  // WM_APP + 20

  // fileImage mirrors QVLPlayer.xml; global.config is the live copy.
  CMainDlg(gl::GlobalValues& global, sl::PlayerConfig& fileImage, PlayerEngine engine);
  ~CMainDlg() override;

  // Settings, panes, command line, placement. Runs once, after construction.
  void OnInitDialog();
  // The engine calls; set before OnInitDialog (tests put their own engine in).
  void SetEngine(PlayerEngine engine) { engine_ = std::move(engine); }
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }

  // ---- Commands ----
  qvl::ui::CommandDispatcher commands;
  void SendCommand(int id);
  // The key lookup of the shortcut list: true when a binding fired (the key is consumed).
  bool OnShortcutKey(unsigned virtualKey, unsigned modifiers);

  // ---- Opening media and playback events ----
  bool OpenStream(const std::wstring& address, const std::wstring& name, const std::wstring& contact,
                  bool contactGiven, bool keepRecent);
  bool OpenNeighbourFile(bool wrap, bool backwards);
  void OnPlayerEvent(int code);
  void UpdateTitle();
  std::wstring TitleText() const;
  void GetContactUrl(std::wstring& out) const;
  void OpenInWebBrowser(const std::wstring& address);
  void OnDropFiles(const std::vector<std::wstring>& files);

  // ---- Geometry ----
  // The "window rectangle" is the window's client geometry in screen coordinates: on X11 the
  // window manager draws any frame outside it.
  qvl::RECT WindowRect() const;
  void SetWindowRect(const qvl::RECT& rect);
  void GetVideoRect(qvl::RECT& rect) const;
  void VideoToWindowRect(qvl::RECT& rect) const;
  void WindowToVideoRect(qvl::RECT& rect) const;
  void GetNormalWindowRect(qvl::RECT& rect) const;
  int PlacementToWindowRect(qvl::RECT& rect) const;
  void AdjustSizingRect(qvl::RECT& rect, bool keepRatio, bool inside, int side) const;
  void ApplyAspect(bool apply);
  void ApplyZoom(int percent);
  void StepWindowSize(int percent);
  void SetVideoAreaSize(int width, int height);
  void LayoutPanes();
  void ShowBars(bool board, bool seek, bool status);
  void ShowBarsAndResize(bool board, bool seek, bool status);
  void GrowWindow(int left, int top, int right, int bottom);
  // The embedded thread view: made, shown, hidden, or destroyed while a local file plays.
  void ShowBoardBrowser(bool show);
  void SetBoardBrowserSide(int side);
  // The strip of bars as a window of its own over a full-screen picture, or docked again.
  void SetSubpaneFloating(bool floating);
  bool NormalState() const;
  // After the option dialog's OK: the window lists, styles, bar looks and layout follow the live settings.
  void ApplyOptions();
  int BarsHeight() const;

  // ---- Mouse (points in this window's coordinates) ----
  void DoMouseAction(int code);
  // modifiers: Shift the small step, Ctrl (without Shift) the large one.
  void DoWheelAction(bool up, int action, bool invert, Qt::KeyboardModifiers modifiers);
  void RefreshWindowLists();
  void OnLButtonDown(const QPoint& point);
  void OnLButtonUp(const QPoint& point);
  void OnLButtonDblClk(const QPoint& point);
  void OnRButtonDown(const QPoint& point);
  void OnRButtonUp(const QPoint& point);
  void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons);
  void OnMButtonDown();
  // The wheel over a widget: true when it was handled here.
  bool RouteWheel(QWidget* under, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  // The context menu, filled as it opens; the caller owns it.
  QMenu* BuildContextMenu();
  // Shows a menu and answers the chosen command (0 none); tests answer here.
  std::function<int(QMenu& menu)> trackMenu;

  // ---- What the program supplies ----
  // The open dialog: the address to open, false on cancel. Tests answer here.
  std::function<bool(std::wstring& address)> runOpenDialog;
  std::function<void()> runOptions;
  // The settings file as the option pages write it at once ("保存", the end page's buttons, OK):
  // its in-memory image and the writer of the whole file.
  struct SettingsFile {
    sl::PlayerConfig* image = nullptr;
    std::function<bool(const sl::PlayerConfig& image)> save;
  };
  SettingsFile settingsFile;
  std::function<void()> runAbout;
  // The status texts of the engine and the channel, as the status bar shows them.
  std::function<StatusValues()> statusValues;
  // The channel's display name and links from the PeerCast manager (empty when none).
  std::function<std::wstring()> channelDisplayName;
  std::function<std::wstring()> channelContactUrl;
  std::function<void()> updateChannelInfo;
  std::function<void(bool relayCheck)> bumpChannel;
  // The PeerCast manager's channel (any address; it ignores what is not a channel).
  std::function<void(const std::wstring& address)> setChannel;
  // The board manager's current thread or board address; empty when none.
  std::function<std::wstring()> boardCurrentUrl;
  // Ends the board's automatic reload (the channel's retries are used up).
  std::function<void()> stopBoardReload;
  // The board bar and the embedded thread view, for the wheel routing (null when absent).
  std::function<QWidget*()> boardBar;
  std::function<QWidget*()> boardBrowser;
  // Shows, hides or destroys the embedded thread view.
  std::function<void(bool show)> showBoardBrowser;
  // The channel texts are to be rebuilt (after new information or a field switch).
  std::function<void()> channelTextsChanged;
  // Shows or hides the board bar and its post box.
  std::function<void(bool bar, bool edit)> showBoardBar;
  // Keeps the display and the system awake once more (repeated while playing).
  std::function<void()> keepAwake;
  // The display and the system may go idle again (playback ended or paused, option off).
  std::function<void()> allowIdle;
  std::function<void(bool relayCheck)> stopChannel;
  // The priority as a nice value; tests look here.
  std::function<bool(int nice)> setNice;
  // Shows a filter's property page; empty: the modal page window. Tests look here.
  std::function<void(const dsp::FilterPage& page)> filterPageFrame;
  // Called once the window has closed.
  std::function<void()> onClosed;

  // The channel-information manager the board bar and the channel popup follow; the
  // program-wide one when the program gives none. Set before OnInitDialog.
  network::PeerCastManager* peercastManager = nullptr;

  // ---- State seen by tests ----
  CBBSDlg* BoardBar() const { return bbs_; }
  CBrowserDlg* BoardBrowser() const { return browser_; }
  CChannelDlg* ChannelPopup() const { return channel_.get(); }
  CSearchDlg* SearchDialog() const { return search_.get(); }
  CThreadDlg* ThreadDialog() const { return threadDlg_.get(); }
  CLayoutCtrl* Layout() const { return layout_; }
  const std::vector<std::wstring>& BoardMenuLinks() const { return boardLinks_; }
  CFrameDlg* Frame() const { return frame_; }
  CStatusDlg* StatusBar() const { return status_; }
  CSubpaneDlg* Subpane() const { return subpane_; }
  CMoveSnapper* FrameSnapper() const { return frameSnapper_; }
  CFrameSizer* FrameSizer() const { return frameSizer_; }
  const utl::Gesture& GestureState() const { return gesture_; }
  std::wstring GestureText() const { return gestureText_; }
  bool Closed() const { return closed_; }
  bool CursorHideTimerActive() const { return cursorTimer_ != 0; }
  std::wstring LastSnapshotPath() const { return lastSnapshot_; }
  int pendingRestore = -1;  // 1 after minimise-and-mute, 3 after minimise-and-pause
  bool wasPlaying = false;
  bool disconnectOnClose = false;
  bool openedAtStart = false;
  bool keepAwakeRunning = false;

  static int NiceOfPriority(int priority);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Starts or goes on with the aspect fit of a sizing by the window manager.
  void NoteFrameSizing();
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  void RegisterCommands();
  void RegisterBoardCommands();
  // Makes the window one drawn through OpenGL, as the thread view needs, once and only then:
  // until a view is shown the window is drawn without the composition's cost.
  void ComposeThroughGl();
  void CreateBoardSide();
  void CloseBoardSide();
  void ApplyBoardOptions();
  network::PeerCastManager& PeerCast() const;
  QMenu* BuildBoardMenu();
  void BoardMenu();
  void OpenThreadDialog();
  void SearchInPage();
  void ExtractInPage();
  void ReplyToPicked();
  void OnClose();
  sl::PlayerConfig& Config() const;
  void ApplyWindowFlags();
  void ApplyPriority();
  void ReadCommandLine();
  // Playback and sound.
  void VolumeStep(int step);
  void Seek(int ms);
  void SetMute(bool mute);
  void TogglePause();
  void MinimizeMute();
  void MinimizePause();
  void Snapshot();
  void OpenSnapshotFolder();
  std::filesystem::path SnapshotFolder() const;
  void SetPriority(int priority);
  void StartKeepAwake();
  void StopKeepAwake();
  void StartCursorHideTimer();
  // Timer 0 killed and the cursor shown.
  void StopCursorHideTimer();
  // The options command: the dialog runs on copies of the live settings (see runOptions).
  void OnOptions();
  // Window and view.
  void Zoom100();
  void ToggleFullScreen();
  void ToggleMaximize();
  void ToggleFrame();
  void ToggleTitle();
  void ToggleTopmost();
  void SetAspectChoice(int aspect);
  void ApplyFullScreenBars();
  void ShowCaptionBox(bool show);
  void OpenFromClipboard();
  std::wstring BoardBrowserPath(const std::wstring& configured) const;
  void CopyAddress();
  // Borderless moving and sizing.
  void BeginMove(const QPoint& global);
  void BeginSize(int side, const QPoint& global);
  void TrackMoveSize(const QPoint& global);
  void EndMoveSize();
  bool TrackFrameMove(const QPoint& global, Qt::MouseButtons buttons);
  utl::WindowSnap::Environment SnapEnvironment() const;

  gl::GlobalValues& global_;
  sl::PlayerConfig& fileImage_;
  PlayerEngine engine_;
  CLayoutCtrl* layout_ = nullptr;
  CFrameDlg* frame_ = nullptr;
  CSubpaneDlg* subpane_ = nullptr;
  CStatusDlg* status_ = nullptr;
  CBoxDlg* box_ = nullptr;
  CLogDlg* log_ = nullptr;
  CBBSDlg* bbs_ = nullptr;          // in the sub-pane
  CBrowserDlg* browser_ = nullptr;  // the layout control's second pane while it exists
  std::unique_ptr<CChannelDlg> channel_;
  std::unique_ptr<CSearchDlg> search_;
  std::unique_ptr<CThreadDlg> threadDlg_;
  std::vector<std::wstring> boardLinks_;  // the links as the board menu last listed them
  utl::WindowSnap snap_;
  CDesktopSnap desktop_;  // the other windows' frames, read as a move begins
  CMoveSnapper* frameSnapper_ = nullptr;  // moves by the window manager's frame
  CFrameSizer* frameSizer_ = nullptr;     // sizing by the window manager's frame
  qvl::RECT lastRect_;                    // the window rectangle the last resize or move left
  utl::Gesture gesture_;
  bool capturing_ = false;
  bool wheelDuringGesture_ = false;
  std::wstring gestureText_;
  bool inSizeMove_ = false;
  int sizeSide_ = 0;  // 0 a move
  bool frameMovePending_ = false;  // pressed with the manager's frame; no drag yet
  QPoint pressGlobal_;
  qvl::RECT pressRect_;
  std::vector<sl::WindowZoom> zoomEntries_;
  std::vector<sl::WindowSize> sizeEntries_;
  utl::ProcessManager processes_;
  bool framePending_ = true;
  bool glComposed_ = false;
  bool closed_ = false;
  int cursorTimer_ = 0;
  int keepAwakeTimer_ = 0;
  std::wstring lastSnapshot_;
  qvl::ui::WindowTarget target_{this};
};
