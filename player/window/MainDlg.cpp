/*
 * Ties the playback engine, the panes and the live settings together in the player's main window.
 * OnInitDialog loads the settings, builds the panes and hands them callbacks that lead back here
 * or to the engine; OpenStream needs those panes, so it comes afterwards. Keys caught by the
 * application-wide filter and command messages go through SendCommand, while engine events arrive
 * as messages and reach OnPlayerEvent. On closing, the window's state goes back into the settings,
 * which are saved before the engine is stopped.
 */
#include "player/window/MainDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "platform/file/PathText.h"
#include "platform/file/XdgUserDir.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/VirtualKey.h"
#include "views/SearchDlg.h"
#include "views/ThreadDlg.h"
#include "views/ViewEnvironment.h"
#include "common/controls/LayoutCtrl.h"
#include "common/controls/LogDlg.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/PlayerConfig.h"
#include "utl/ProgramUtility.h"
#include "player/window/BBSDlg.h"
#include "player/window/BoxDlg.h"
#include "player/window/ChannelDlg.h"
#include "player/window/FrameDlg.h"
#include "player/window/FrameSizer.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"
#include "player/window/WindowFrame.h"

namespace {

constexpr int kKeepAwakeMs = 30000;
constexpr int kCursorHideMs = 1000;

// Asks Qt for the platform's own bindings of these actions instead of comparing fixed keys;
// eventFilter leaves such keys to the text box being typed in.
bool IsEditingKey(const QKeyEvent& key) {
  for (auto standard : {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::SelectAll,
                        QKeySequence::Undo})
    if (key.matches(standard)) return true;
  return false;
}

// Takes both kinds of slash: "C:\a\b.flv" and "/a/b.flv" give "b.flv". A path that ends in a
// separator gives an empty text.
std::wstring AfterLastSeparator(const std::wstring& path) {
  const auto slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

CMainDlg::CMainDlg(gl::GlobalValues& global, sl::PlayerConfig& fileImage, PlayerEngine engine)
    : QWidget(nullptr), global_(global), fileImage_(fileImage), engine_(std::move(engine)) {
  setWindowTitle(QStringLiteral("QVLPlayer"));
  setAcceptDrops(true);
  setMouseTracking(true);
  // Qt then does not clear the background before painting, so paintEvent has to fill the whole
  // window itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(640, 480);
  RegisterCommands();
  RegisterBoardCommands();
  // Installed on the application, the filter sees keys and wheel turns before the widgets do, also
  // those of the separate caption box and a floating sub-pane. The destructor has to take it off
  // again.
  qApp->installEventFilter(this);
}

CMainDlg::~CMainDlg() {
  qApp->removeEventFilter(this);
  target_.Clear();
  auto& env = ViewEnvironment::Get();
  // The environment is cleared only while it still points at this window, so another window's
  // entries are left alone.
  if (env.mainWidget == this) {
    env.mainWidget = nullptr;
    env.mainWindow = {};
    env.mainKey = nullptr;
    env.mainMouseMove = nullptr;
  }
  // The box was made without a parent, so Qt's parent-child clean-up does not delete it.
  delete box_;
}

sl::PlayerConfig& CMainDlg::Config() const { return global_.config; }

void CMainDlg::ComposeThroughGl() {
  if (glComposed_) return;
  // Set before the probe, so a failed probe is not repeated at later calls.
  glComposed_ = true;
  // Where GL can be had at all: a platform without it would fail at the first flush.
  if (QOpenGLContext probe; !probe.create()) return;
  // A hidden GL child makes the window one drawn through GL; Qt makes its native window again
  // for it, and the video's native surface would go with the old one.
  auto compose = [this] { (new QOpenGLWidget(this))->hide(); };
  if (engine_.withVideoAside) {
    engine_.withVideoAside(compose);
  } else {
    compose();
  }
}

// Turns the priority setting into a nice value, where a higher number means a smaller share of the
// processor. Setting 2 and values outside 0 to 5 give 0, the normal level.
int CMainDlg::NiceOfPriority(int priority) {
  switch (priority) {
    case 0: return 19;   // idle
    case 1: return 10;   // below normal
    case 3: return -5;   // above normal
    case 4: return -10;  // high
    case 5: return -20;  // real time: the highest a nice value gives
    default: return 0;
  }
}

void CMainDlg::ApplyPriority() {
  const int nice = NiceOfPriority(Config().window.priority);
  if (setNice) {
    setNice(nice);
  } else {
    // Raising needs the privilege to; a refusal leaves the priority as it is.
    ::setpriority(PRIO_PROCESS, 0, nice);
  }
}

void CMainDlg::OnInitDialog() {
  auto& c = Config();
  fileImage_.Load(global_.programFolder.folder);
  // Installed, snapshots go where the user looks for pictures, not under ~/.config; the older
  // default, saved by an earlier start, moves with it, and a folder the user chose stays.
  auto& snapshots = fileImage_.detail.snapshot.folder;
  // A folder equal to the one in a freshly made Snapshot counts as not chosen by the user.
  if (!global_.programFolder.BesideProgram() && snapshots == sl::DetailConfig::Snapshot{}.folder)
    snapshots = qvl::file::FromPath(qvl::file::XdgUserDir::Find("PICTURES", "Pictures") / "QVLPlayer");
  // The live settings start as a copy of the file image. From here on they can differ, until
  // OnClose takes the live ones back into the image. The folder fix above must come first to be in
  // both.
  c = fileImage_;
  {
    // The block ends the lock as soon as both lists are copied; OnClose copies them back under the
    // same lock.
    auto lock = global_.bbsOperator.HistoryLock();
    global_.bbsOperator.visitedBoards = c.detail.board.links;
    global_.bbsOperator.visitedThreads = c.detail.board.threads;
  }
  RefreshWindowLists();
  ApplyPriority();

  layout_ = new CLayoutCtrl(this);
  frame_ = new CFrameDlg;
  layout_->SetFirstPane(frame_);
  frame_->SetMainDlg(this);
  frame_->aspect = [this] { return global_.GetAspectRatio(); };
  frame_->setVideoPosition = [this](const qvl::RECT& r) {
    if (engine_.setVideoPosition) engine_.setVideoPosition(r);
  };
  // The engine's calls may be empty, and calling an empty std::function throws, so each is tested
  // first. False means the size is not known.
  global_.videoSize = [this](int& w, int& h) { return engine_.getVideoSize && engine_.getVideoSize(w, h); };
  layout_->barWidth = c.detail.splitter.split;
  layout_->edge3D = c.detail.splitter.edge;
  layout_->faceColor = c.detail.splitter.face;
  layout_->borderColor = c.detail.splitter.border;
  layout_->side = c.window.show.side;
  layout_->sidePosition = c.window.show.idealX;
  layout_->stackPosition = c.window.show.idealY;
  layout_->show();

  PlayerAccess access;
  access.duration = [this](std::int64_t& d) { return engine_.getDuration && engine_.getDuration(d); };
  access.position = [this](std::int64_t& p) { return engine_.getPosition && engine_.getPosition(p); };
  access.seek = [this](std::int64_t p) {
    if (engine_.seek) engine_.seek(p);
  };
  access.setMute = [this](bool m) {
    if (engine_.setMute) engine_.setMute(m);
  };
  access.setVolume = [this](int v) {
    if (engine_.setVolume) engine_.setVolume(v);
  };
  access.mode = [this] { return engine_.Mode(); };
  CSubpaneDlg::Host host;
  // The sub-pane passes its mouse input and commands to the same handlers as this window, so they
  // act alike over the bars.
  host.lButtonDown = [this](const QPoint& p) { OnLButtonDown(p); };
  host.mouseMove = [this](const QPoint& p) { OnMouseMove(p, QGuiApplication::mouseButtons()); };
  host.doMouseAction = [this](int a) { DoMouseAction(a); };
  host.command = [this](int id) { SendCommand(id); };
  host.gestureActive = [this] { return capturing_; };
  host.streamPlaying = [this] { return engine_.Streaming(); };
  // subpane_ is still null while the constructor below runs, so the test covers a question asked
  // that early.
  host.floating = [this] { return subpane_ && subpane_->isWindow(); };
  subpane_ = new CSubpaneDlg(c, access, host, this);
  subpane_->SeekBar().SetConfig(c.display.seek, c.display.hint);
  CStatusDlg::Host statusHost;
  statusHost.values = [this] {
    // The program's values are the base; mode, volume and mute, and the size once there is a
    // frame, are then overwritten with what this window knows itself.
    StatusValues v = statusValues ? statusValues() : StatusValues{};
    v.mode = engine_.Mode();
    if (frame_) {
      const qvl::RECT r = frame_->VideoRect();
      v.width = r.Width();
      v.height = r.Height();
    }
    v.volume = Config().audio.volume;
    v.mute = Config().audio.mute;
    return v;
  };
  statusHost.updateChannelInfo = [this] {
    if (updateChannelInfo) updateChannelInfo();
  };
  statusHost.mouseAction = [this](int a) { DoMouseAction(a); };
  statusHost.middleTransfer = [this](const QPoint& p) { subpane_->OnMButtonDown(p); };
  statusHost.showChannelPopup = [this](const QPoint& topLeft) {
    if (!channel_) return;
    channel_->MoveNear(topLeft.x(), topLeft.y());
    channel_->update();
    channel_->ShowPopup(true);
  };
  statusHost.hideChannelPopup = [this] {
    if (channel_) channel_->ShowPopup(false);
  };
  statusHost.links = [this] {
    network::ChannelInfo info;
    // The links are given only while the manager has channel information; otherwise the list is
    // empty.
    return PeerCast().info.Get(info) ? PeerCast().Links() : std::vector<std::wstring>();
  };
  status_ = new CStatusDlg(c, access, statusHost, subpane_);
  status_->SetConfig(c.display.status);
  // Height and visibility go in as functions, so that the sub-pane can ask for the current values
  // instead of keeping old ones.
  subpane_->SetBar(CSubpaneDlg::kStatusBar, status_, [this] { return status_->BarHeight(); },
                   [this] { return status_->shown; });
  CreateBoardSide();
  // Measured before the bars are shown. Without a saved placement, the difference is added at the
  // window's bottom below: with 0 before and 60 after, it grows by 60, so the bars do not take
  // their room from the picture.
  const int before = BarsHeight();
  ShowBars(true, true, true);
  subpane_->show();

  box_ = new CBoxDlg;
  box_->onButton = [this](int b) {
    if (b == CBoxDlg::kMinimize) showMinimized();
    if (b == CBoxDlg::kMaximize) SendCommand(Config().window.maximize.fullscreen ? 32842 : 32844);
    if (b == CBoxDlg::kClose) SendCommand(32829);
  };
  box_->onMiddle = [this] { OnMButtonDown(); };
  box_->restoreLook = [this] { return global_.fullScreen || global_.ownMaximized || isMaximized(); };

  // Has to come after the panes are made, since OpenStream uses the frame, the sub-pane and the
  // status bar.
  ReadCommandLine();

  qvl::RECT r = c.placement;
  // A placement without an area counts as none saved; the window then keeps its starting size,
  // enlarged by the bars.
  if (r.Width() > 0 && r.Height() > 0) {
    PlacementToWindowRect(r);
  } else {
    GrowWindow(0, 0, 0, BarsHeight() - before);
    r = WindowRect();
  }
  // The first window and one the user left alike: on the screen, to the pixel.
  qvl::ui::OnScreenOnceFramed::Restore(*this, qvl::ui::ToQRect(r), [this](const QRect& client) {
    // Applied only in the normal state, so that a late correction does not undo full screen or
    // maximising.
    if (NormalState()) SetWindowRect(qvl::ui::ToRect(client));
  });
  framePending_ = false;
  ApplyWindowFlags();
  LayoutPanes();
  setFocus();
  // Comes after setFocus, which would otherwise take the focus back from the post box.
  if (c.detail.board.focus && bbs_) bbs_->FocusPostEdit();
}

void CMainDlg::ReadCommandLine() {
  std::wstring address = utl::GetCommandLineArg(1), name = utl::GetCommandLineArg(2),
               contact = utl::GetCommandLineArg(3);
  bool given = !utl::GetCommandLineArg(3).empty();
  const bool none = address.empty() && name.empty() && contact.empty();
  // The last stream is reopened only when no argument was given at all. Its stored flag then
  // replaces the one computed from the empty third argument, so a contact that came from a command
  // line is still treated as given.
  if (none && Config().detail.startRecent) {
    address = Config().recent.path;
    name = Config().recent.name;
    contact = Config().recent.contact;
    given = Config().recent.commandline;
  }
  if (address.empty()) return;
  // Set before opening, so that the first kPlaying event finds it and can bring the window to 100
  // percent zoom if the option is on.
  openedAtStart = true;
  OpenStream(address, name, contact, given, false);
}

void CMainDlg::ApplyWindowFlags() {
  const auto& shown = Config().window.show;
  Qt::WindowFlags flags = Qt::Window;
  // Full screen and the player's own maximising drop the frame whatever the setting says; the
  // settings themselves stay as they are for the way back.
  const bool frameless = global_.fullScreen || global_.ownMaximized || !shown.frame;
  if (frameless) {
    flags |= Qt::FramelessWindowHint;
  } else if (!shown.title) {
    flags |= Qt::CustomizeWindowHint;  // a sizing frame without the caption
  } else {
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  }
  const bool topmost = global_.fullScreen ? Config().window.fullscreen.topmost : shown.topmost;
  if (topmost) flags |= Qt::WindowStaysOnTopHint;
  if (flags == windowFlags()) return;
  if (windowHandle()) {
    // Changed in place (frame hints, topmost state): a window made again loses the video's surface.
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
    return;
  }
  // setWindowFlags hides the widget and may move it, so geometry and visibility are noted first
  // and put back afterwards.
  const QRect g = geometry();
  const bool visible = isVisible();
  setWindowFlags(flags);
  setGeometry(g);
  if (visible) show();
}

void CMainDlg::SendCommand(int id) { commands.Dispatch(id); }

bool CMainDlg::OnShortcutKey(unsigned key, unsigned mod) {
  // Key 0 means the key has no code here; without this test it would match a list entry whose key
  // is 0. Among equal bindings the first in the list wins.
  if (key == 0) return false;
  for (const auto& s : Config().operation.shortcuts.shortcuts) {
    if (s.key == key && s.mod == mod) {
      SendCommand(static_cast<int>(s.id));
      return true;
    }
  }
  return false;
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* e) {
  // Only keys and the wheel are ours; the application also sends events to objects still being
  // made or unmade (the web engine's request jobs), whose type must not be asked then.
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::Wheel) return false;
  // Qt delivers a key to the native QWindow before the widget, and this filter sees both. The cast
  // passes over the first, so a shortcut does not fire twice.
  auto* w = qobject_cast<QWidget*>(watched);
  // The caption box and a floating sub-pane are windows of their own, so comparing with this
  // window alone would miss them.
  const bool ours = w && (w->window() == this || w == box_ || (subpane_ && w->window() == subpane_->window()));
  if (!ours) return false;
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Typing into a text box is typing, not commands, unless a modifier other than Shift is held.
    const bool typing = w->inherits("QLineEdit") || w->inherits("QTextEdit") || w->inherits("QPlainTextEdit");
    // The modifiers held when this key was pressed, not now: on a busy machine Ctrl may be let go
    // before its Ctrl+F is read.
    const unsigned mod = qvl::ui::ModifierMaskOf(key->modifiers());
    // Clearing bit 0 ignores Shift: mask 1 becomes 0 and the key goes to the text box, mask 3
    // becomes 2 and goes on to the shortcuts. Tab goes on even without a modifier.
    if (typing && (mod & ~1u) == 0 && key->key() != Qt::Key_Tab) return false;
    // Nor are the editing keys: a paste into the post box is a paste, never an address to open.
    if (typing && IsEditingKey(*key)) return false;
    if (OnShortcutKey(qvl::ui::VirtualKeyOf(*key), mod)) return true;
    // Enter and Escape never end the window.
    return key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  }
  if (e->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(e);
    // The wheel acts on the widget under the pointer, not the one that got the event. widgetAt
    // gives null when the pointer is over none of the program's widgets; the receiver then stands
    // in.
    QWidget* under = QApplication::widgetAt(wheel->globalPosition().toPoint());
    return RouteWheel(under ? under : w, wheel->angleDelta().y(), wheel->buttons(), wheel->modifiers());
  }
  return false;
}

bool CMainDlg::event(QEvent* e) {
  // Messages of this event type are consumed here even when none of the branches knows them.
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    auto* message = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (message->message == qvl::ui::kWmCommand) {
      SendCommand(static_cast<int>(message->wParam));
    } else if (message->message == qvl::ui::kWmApp + kPlayerEventMessage) {
      OnPlayerEvent(static_cast<int>(message->wParam));
    } else if (message->message == qvl::ui::kWmClose) {
      close();
    }
    return true;
  }
  return QWidget::event(e);
}

// ---- Opening media ----

bool CMainDlg::OpenStream(const std::wstring& address, const std::wstring& name, const std::wstring& contact,
                          bool contactGiven, bool keepRecent) {
  auto& c = Config();
  const dsp::BuildConfig config = dsp::BuildConfig::FromSettings(c.audio.volume, c.audio.balance, c.audio.mute, c.video, c.detail);
  // Everything below changes state, so a failed start returns first and leaves the recent entry,
  // the title and the bars as they were.
  if (!frame_ || !engine_.init || !engine_.init(frame_, address, config)) return false;
  // SetContactUrl stands first in the chain so that it runs for each opened address. The board
  // opens only if it answers true, the option is on, the engine is in a non-zero mode and a
  // contact was given.
  if (global_.bbsOperator.SetContactUrl(address) && c.detail.board.contact && engine_.Mode() != 0 && contactGiven) {
    global_.bbsOperator.Open(contact, c.detail.board, c.detail.board.movableCommandLine, false);
  }
  // With keepRecent set, both the current entry and the one used for reopening at the next start
  // stay unchanged.
  if (!keepRecent) {
    global_.currentPath = address;
    global_.currentName = name;
    global_.currentContact = contact;
    global_.currentCommandLine = contactGiven;
    c.recent.path = address;
    c.recent.name = name;
    c.recent.contact = contact;
    c.recent.commandline = contactGiven;
  }
  if (setChannel) setChannel(address);
  UpdateTitle();
  auto& seek = subpane_->SeekBar();
  // A non-zero mode counts as a stream: its clock starts now and it has no file name. For a local
  // file the setting picks the clock's start: type 0 is now, type 1 the file's creation time, and
  // other types read it out of the file name.
  if (engine_.Mode() != 0) {
    seek.startTime = boost::posix_time::second_clock::local_time();
    seek.fileName.clear();
  } else {
    const auto& dt = c.display.datetime;
    if (dt.type == 0) {
      seek.startTime = boost::posix_time::second_clock::local_time();
    } else if (dt.type == 1) {
      seek.startTime = utl::GetFileCreationTime(address);
    } else {
      utl::ParseDateTime(seek.startTime, AfterLastSeparator(address), dt.exp, dt.sub[0], dt.sub[1], dt.sub[2],
                         dt.sub[3], dt.sub[4], dt.sub[5]);
    }
    seek.fileName = AfterLastSeparator(address);
  }
  if (status_) status_->title = name;
  // Bars, window size and board view are settled before the engine starts below, so playback
  // begins in the final layout.
  ShowBarsAndResize(true, true, true);
  ShowBoardBrowser(c.window.show.browser);
  if (engine_.start) engine_.start();
  frame_->update();
  return true;
}

bool CMainDlg::OpenNeighbourFile(bool wrap, bool backwards) {
  // Neighbours exist only for local files, so a stream is refused. The file found is opened with
  // keepRecent false and becomes the new recent entry.
  if (engine_.Mode() != 0) return false;
  std::wstring next;
  if (!utl::FindNeighbourFile(global_.currentPath, next, wrap, backwards)) return false;
  return OpenStream(next, L"", L"", false, false);
}

void CMainDlg::OnDropFiles(const std::vector<std::wstring>& files) {
  if (!files.empty()) OpenStream(files.front(), L"", L"", false, false);
}

void CMainDlg::OnPlayerEvent(int code) {
  auto& c = Config();
  switch (code) {
    case kPlaying:
      // The zoom applies to the first playback after a start from the command line or the recent
      // entry. The flag is cleared here and at either kind of end, so later files keep the
      // window's size.
      if (openedAtStart && c.window.zoom && NormalState()) ApplyZoom(100);
      openedAtStart = false;
      ApplyAspect(c.window.ratio.play);
      layout_->RedrawAll();
      if (c.window.stop) StartKeepAwake();
      if (updateChannelInfo) updateChannelInfo();
      break;
    case kConnected:
      if (updateChannelInfo) updateChannelInfo();
      break;
    case kEnded:
      openedAtStart = false;
      ApplyAspect(c.window.ratio.play);
      layout_->RedrawAll();
      if (c.window.stop) StopKeepAwake();
      break;
    case kFileEnd:
      openedAtStart = false;
      // At a file's end, mode 1 plays it again from the start, mode 2 goes on to the next file and
      // stops after the last, and mode 3 wraps round to the first. Other modes do nothing.
      switch (c.playMode) {
        case 1:
          if (engine_.seek) engine_.seek(0);
          break;
        case 2: OpenNeighbourFile(false, false); break;
        case 3: OpenNeighbourFile(true, false); break;
        default: break;
      }
      break;
    case kRetriesUsedUp:
      if (c.detail.board.retry && stopBoardReload) stopBoardReload();
      break;
    default: break;
  }
}

std::wstring CMainDlg::TitleText() const {
  const auto& c = Config();
  // The name given at opening comes first, then the channel's, then the file name out of the path.
  std::wstring base = global_.currentName;
  if (base.empty() && channelDisplayName) base = channelDisplayName();
  if (base.empty()) base = AfterLastSeparator(global_.currentPath);
  bool display = false, source = false;
  int dw = 0, dh = 0, sw = 0, sh = 0;
  if (!isMinimized() && c.window.title.size && frame_) {
    qvl::RECT v;
    GetVideoRect(v);
    dw = v.Width();
    dh = v.Height();
    display = true;
  }
  if (c.window.title.source && engine_.getVideoSize && engine_.getVideoSize(sw, sh)) source = true;
  // The longest case fits: four numbers of up to 11 characters, 6 fixed characters and the end
  // mark make 51 of 64. A picture shown at 640 × 360 from a 1280 × 720 source gives "
  // (640x360/1280x720)".
  wchar_t text[64] = L"";
  if (display && source) {
    std::swprintf(text, std::size(text), L" (%dx%d/%dx%d)", dw, dh, sw, sh);
  } else if (display) {
    std::swprintf(text, std::size(text), L" (%dx%d)", dw, dh);
  } else if (source) {
    std::swprintf(text, std::size(text), L" (%dx%d)", sw, sh);
  }
  std::wstring title = base + text;
  // With neither a name nor sizes, the player's name stands alone, without the suffix that would
  // repeat it.
  if (title.empty()) return L"QVLPlayer";
  if (c.window.title.player) title += L" - QVLPlayer";
  return title;
}

void CMainDlg::UpdateTitle() { setWindowTitle(qvl::ui::ToQString(TitleText())); }

void CMainDlg::GetContactUrl(std::wstring& out) const {
  out.clear();
  // The board's current address, the channel's contact and the contact given at opening are tried
  // in this order, each later one only while the text is still empty.
  if (Config().detail.board.change && boardCurrentUrl) out = boardCurrentUrl();
  if (out.empty() && channelContactUrl) out = channelContactUrl();
  if (out.empty()) out = global_.currentContact;
}

void CMainDlg::OpenInWebBrowser(const std::wstring& address) {
  // Links come from posts and channel information: only web addresses go to a browser.
  if (!utl::IsWebUrl(address)) return;
  const auto& b = Config().detail.browser;
  utl::RunProgram(b.def, b.web, address);
}

// ---- Close ----

void CMainDlg::closeEvent(QCloseEvent* e) {
  // closed_ lets the closing work run once, though close events may come again; OnClose sets it
  // first, so an event raised during its own steps is covered too.
  if (!closed_) OnClose();
  e->accept();
}

void CMainDlg::OnClose() {
  auto& c = Config();
  closed_ = true;
  if (c.detail.browser.close) processes_.CloseAll();
  CloseBoardSide();
  if (log_) log_->close();
  {
    auto lock = global_.bbsOperator.HistoryLock();
    c.detail.board.links = global_.bbsOperator.visitedBoards;
    c.detail.board.threads = global_.bbsOperator.visitedThreads;
  }
  // Saves the window's normal rectangle, so that a close in full screen or maximised does not make
  // that size the next start's placement.
  qvl::RECT placement;
  GetNormalWindowRect(placement);
  c.placement = placement;
  c.window.show.idealX = layout_ ? layout_->sidePosition : c.window.show.idealX;
  c.window.show.idealY = layout_ ? layout_->stackPosition : c.window.show.idealY;
  hide();
  if (box_) box_->hide();
  // The settings are written before the engine and the network are stopped, so trouble in those
  // steps cannot lose them.
  fileImage_.TakeForExit(c);
  fileImage_.Save(global_.programFolder.folder);
  if (engine_.stop) engine_.stop();
  if (disconnectOnClose || c.detail.network.stop) {
    // Either reason to stop can ask for the relay check with its own option. With
    // disconnectOnClose set, relayManualStop off and network.stop off, check is false and the
    // channel is stopped without it.
    const bool check = (disconnectOnClose && c.detail.network.relayManualStop) ||
                       (c.detail.network.stop && c.detail.network.relayAutomaticStop);
    if (stopChannel) stopChannel(check);
  }
  global_.bbsOperator.StopAll();
  // Runs last, when the settings are saved and the engine is stopped, so the receiver finds the
  // work done.
  if (onClosed) onClosed();
}

// ---- Painting, sizes, timers ----

void CMainDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void CMainDlg::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (box_) box_->hide();
  // The sizer asks whether the button is still held: before the layout, which draws the picture
  // at its new size and can take long enough for the button to be let go meanwhile.
  NoteFrameSizing();
  LayoutPanes();
}

void CMainDlg::NoteFrameSizing() {
  const qvl::RECT before = lastRect_;
  // Updated before the return below, so that the next resize is compared with the right rectangle
  // even when no aspect fit is wanted now.
  lastRect_ = WindowRect();
  // The manager sizes a framed window by its frame; the aspect follows once it lets go.
  const auto& c = Config();
  if (inSizeMove_ || !c.window.show.frame || !c.window.ratio.fixed || !NormalState() || !isVisible()) return;
  // Made at the first resize that needs it; FrameSizer() answers null until then.
  if (!frameSizer_) {
    frameSizer_ = new CFrameSizer(
        this, [this] { return WindowRect(); }, [this](const qvl::RECT& r) { SetWindowRect(r); },
        [this](qvl::RECT& r, int side) {
          // Checked again when the sizing ends: a toggle meanwhile leaves the size as it is.
          const auto& now = Config();
          if (!now.window.show.frame || !now.window.ratio.fixed || !NormalState()) return true;
          // The video's own aspect needs its size from the engine, which may be busy just now.
          int w = 0, h = 0;
          // False reports that the fit could not be made yet, true that it is done or no longer
          // wanted. With a fixed aspect setting the engine is not asked.
          if (now.window.aspect == 0 && !(engine_.getVideoSize && engine_.getVideoSize(w, h))) return false;
          AdjustSizingRect(r, true, false, side);
          return true;
        });
  }
  frameSizer_->OnResized(before);
}

void CMainDlg::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  auto* change = static_cast<QWindowStateChangeEvent*>(e);
  if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) {
    // Back from a minimise action.
    if (pendingRestore == 1 && engine_.setMute) engine_.setMute(Config().audio.mute);
    if (pendingRestore == 3 && wasPlaying && engine_.play) engine_.play();
    pendingRestore = -1;
  }
  if (isMaximized() && !(change->oldState() & Qt::WindowMaximized)) {
    // The system's maximise becomes the player's own (or full screen).
    showNormal();
    SendCommand(Config().window.maximize.fullscreen ? 32842 : 32844);
  }
}

void CMainDlg::timerEvent(QTimerEvent* e) {
  if (e->timerId() == cursorTimer_) {
    // Qt timers repeat until killed, so this makes it a single shot. The cursor is blanked only
    // while it is over the window.
    killTimer(cursorTimer_);
    cursorTimer_ = 0;
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (rect().contains(p)) setCursor(Qt::BlankCursor);
  } else if (e->timerId() == keepAwakeTimer_) {
    if (keepAwake) keepAwake();
  }
}

void CMainDlg::StartCursorHideTimer() {
  if (!(global_.fullScreen && Config().window.fullscreen.mouse)) return;
  // Each call shows the cursor again and restarts the second of waiting, so it stays visible while
  // calls keep coming.
  unsetCursor();
  if (cursorTimer_) killTimer(cursorTimer_);
  cursorTimer_ = startTimer(kCursorHideMs);
}

void CMainDlg::StopCursorHideTimer() {
  if (cursorTimer_) killTimer(cursorTimer_);
  // 0 means no timer is running; CursorHideTimerActive relies on it.
  cursorTimer_ = 0;
  unsetCursor();
}

void CMainDlg::StartKeepAwake() {
  // Called at once, as the timer's first turn comes 30 seconds later. An older timer is killed
  // first, or its id would be lost and it would go on firing.
  if (keepAwake) keepAwake();
  if (keepAwakeTimer_) killTimer(keepAwakeTimer_);
  keepAwakeTimer_ = startTimer(kKeepAwakeMs);
  keepAwakeRunning = true;
}

void CMainDlg::StopKeepAwake() {
  if (keepAwakeTimer_) killTimer(keepAwakeTimer_);
  keepAwakeTimer_ = 0;
  keepAwakeRunning = false;
  if (allowIdle) allowIdle();
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* e) {
  // Accepts a drag with addresses of whatever kind; the choice of local files is made on the drop.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* e) {
  std::vector<std::wstring> files;
  for (const QUrl& url : e->mimeData()->urls()) {
    // Web addresses are left out. If no local file remains, OnDropFiles gets an empty list and
    // does nothing; of several files it opens the first.
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdWString());
  }
  OnDropFiles(files);
  e->acceptProposedAction();
}
