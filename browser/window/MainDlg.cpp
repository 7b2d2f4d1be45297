/*
 * Runs the board browser's main window from its first showing to its close. The constructor only
 * wires callbacks and fills the command table; the first Show event loads the settings, opens the
 * thread and builds the frame, and the remaining panes and windows follow later or when a command
 * first needs them. Menu choices, operator events and view progress all become command ids handled
 * through that one table. Their handlers change the live settings, then refresh the affected part
 * of the window. Closing gathers the state of the windows that were made back into the settings,
 * saves them and stops the operator.
 */
#include "browser/window/MainDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>

#include <filesystem>
#include <utility>

#include "views/BrowserDlg.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/PreparedPage.h"
#include "views/SearchDlg.h"
#include "views/ThreadDlg.h"
#include "views/ViewEnvironment.h"
#include "browser/options/OptionDlg.h"
#include "browser/window/BasePostDlg.h"
#include "browser/window/CustomToolBar.h"
#include "browser/window/FrameDlg.h"
#include "browser/window/GlobalValues.h"
#include "browser/window/PostDlg.h"
#include "common/controls/LayoutCtrl.h"
#include "common/controls/LogDlg.h"
#include "common/controls/MoveSnapper.h"
#include "common/controls/VersionDlg.h"
#include "utl/ProgramUtility.h"
#include "utl/TextUtility.h"
#include "platform/file/PathText.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/ScreenRect.h"

using qvl::ui::MenuItemSpec;
using qvl::ui::ToQString;

namespace {

// Get is asked at each use instead of keeping a reference, so the helpers follow GlobalValues when
// Renew puts a fresh instance in place.
gl::GlobalValues& G() { return gl::GlobalValues::Get(); }
// A change made through this reference is seen by the next reader at once, but reaches the file
// only when OnClose or OnOptions saves.
sl::BoardBrowserConfig& Live() { return G().config; }

// The check is a snapshot taken when the table is built, so a menu must be built again for each
// showing to be right.
MenuItemSpec Check(int id, const wchar_t* text, bool on) { return {id, text, on, true, true, {}}; }
MenuItemSpec Item(int id, const wchar_t* text) { return {id, text, false, true, false, {}}; }

// The board browser's log: its two entry types and the ids of menu 138.
const CLogDlg::Profile& BrowserLogProfile() {
  // The rows keep the order of the switch indexes used in OnShowLog: 0 for the BBS entries, 1 for
  // the program's own.
  static const CLogDlg::Profile profile{
      {{gl::kLogBBS, L"BBS", L"BBS", 32776}, {gl::kLogNone, L"NONE", L"None", 32777}}, 32779, 32781, 32783};
  return profile;
}

}  // namespace

// No settings are read here, and the layout, frame and panes stay null until the first Show event
// runs OnInitDialog. Code that can run earlier, such as a resize, has to check for them.
CMainDlg::CMainDlg(std::vector<std::wstring> arguments, QWidget* parent)
    : QDialog(parent), arguments_(std::move(arguments)) {
  setWindowTitle(QStringLiteral("QVLBrowser"));
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  const qvl::ui::WindowHandle handle = Handle();
  // The operator's event is posted as a command and comes back through event(), so its handler
  // runs from this window's event loop and not inside the operator's call. The callback holds a
  // handle, not the window itself.
  G().bbsOperator.onEvent.Set([handle](int code) { handle.PostCommand(bbs::EventCommand(code, false).id); });
  // The switches are read from the live settings each time the snapper asks, so toggling them or
  // changing the distances needs no call to the snapper.
  snapper_ = new CMoveSnapper(*this, [] {
    const auto& live = Live();
    return CMoveSnapper::Switches{live.snap.screen, live.snap.window, live.snapDistance.screen, live.snapDistance.window};
  });
  // One timer serves both kinds of text. With a posting result shown at 0 s and a load's status
  // left at 1 s, the result stands until 3 s, the status then takes the pane until 6 s, and the
  // plain title follows.
  clearTimer_.setSingleShot(true);
  connect(&clearTimer_, &QTimer::timeout, this, [this] {
    // Dropped before anything is written, because OnTitleUpdate leaves the pane alone while a
    // result is held.
    postHeld_ = false;
    // A status that came while a posting result stood takes its own 3 s now.
    if (std::exchange(statusWaiting_, false) && ShowOperatorText(false)) {
      clearTimer_.start(kClearDelay);
      return;
    }
    OnTitleUpdate();
  });
  InstallCommands();
}

// The operator's callback goes first so that no new event is aimed at a window being taken down.
// The thread list must leave the registry while it still exists: its unique_ptr is released only
// after this body has run.
CMainDlg::~CMainDlg() {
  G().bbsOperator.onEvent.Set({});
  if (threadList_) G().listWindows.Unregister(threadList_.get());
  target_.Clear();
  CExtractDlg::DestroyAll();
}

// The tool bar addresses this table by position: entry 0 is the update menu and entry 6 the
// options menu. Adding or moving an entry means changing the indexes in MakePanes too.
std::vector<MenuItemSpec> CMainDlg::MainMenu() const {
  const auto& live = Live();
  // The automatic update's check follows the operator's countdown and not a setting, so it shows
  // whether counting is under way right now.
  const bool counting = G().bbsOperator.countdown.HasValue();
  MenuItemSpec update{0, L"更新", false, true, false, {Item(ID_UPDATE, L"更新"), Check(ID_AUTO_UPDATE, L"自動更新", counting)}};
  MenuItemSpec show{0, L"表示", false, true, false,
                    {Check(ID_TOPMOST, L"最前面表示", live.show.topmost), Check(ID_BROWSER_NAME, L"ブラウザ名表示", live.show.browser),
                     Check(ID_ADDRESS_BAR, L"アドレスバー表示", live.show.address),
                     Check(ID_POST_PANE, L"書き込み欄表示", live.show.post),
                     Check(ID_COUNTER, L"自動更新カウンター表示", live.show.counter)}};
  MenuItemSpec window{0, L"ウィンドウ", false, true, false,
                      {Check(ID_SCREEN_SNAP, L"スクリーンスナップ", live.snap.screen),
                       Check(ID_WINDOW_SNAP, L"ウィンドウスナップ", live.snap.window)}};
  MenuItemSpec other{0, L"その他", false, true, false, {Item(ID_SHOW_LOG, L"ログ表示..."), Item(ID_VERSION, L"バージョン情報...")}};
  MenuItemSpec options{0, L"オプション", false, true, false, {show, window, other, MenuItemSpec::Separator(), Item(ID_OPTIONS, L"オプション...")}};
  return {update,
          Item(ID_SCROLL_TOP, L"先頭へスクロール"),
          Item(ID_SCROLL_BOTTOM, L"末尾へスクロール"),
          Item(ID_THREAD_LIST, L"スレ一覧..."),
          Item(ID_REPLY, L"レス..."),
          Item(ID_SEARCH, L"検索..."),
          options};
}

// The list is wider than what this window acts on: of its 16 ids, InstallCommands registers the
// first nine, and the list, DAT, extract and posting-state ids get no handler here.
std::vector<MenuItemSpec> CMainDlg::CallbackMenu() {
  const std::pair<int, const wchar_t*> items[] = {
      {32793, L"すべて更新"},       {32861, L"カウンター更新"},   {32794, L"タイトル更新"},   {32795, L"ステータス更新"},
      {32796, L"ポスト更新"},       {32798, L"ステータス遅延消去"}, {32799, L"ポスト遅延消去"}, {32882, L"ブラウザ更新"},
      {32884, L"ブラウザ遅延消去"}, {32803, L"スレ一覧取得開始"}, {32805, L"スレ一覧取得終了"}, {32785, L"DAT更新"},
      {32848, L"抽出完了"},         {32826, L"投稿中"},           {32822, L"投稿成功"},       {32824, L"投稿失敗"},
  };
  MenuItemSpec callback{0, L"CALLBACK", false, true, false, {}};
  for (const auto& [id, text] : items) callback.children.push_back(Item(id, text));
  return {callback};
}

// Called from the constructor, before the frame and panes exist. The handlers therefore capture
// the window and look its members up when they run, never when they are registered.
void CMainDlg::InstallCommands() {
  auto& c = commands_;
  c.On(ID_UPDATE, [this] { OnUpdate(); });
  c.On(ID_AUTO_UPDATE, [] { G().bbsOperator.ToggleAutoReload(); });
  c.On(ID_SCROLL_TOP, [this] { frame_->View().ScrollToTop(); });
  c.On(ID_SCROLL_BOTTOM, [this] { frame_->View().ScrollToBottom(); });
  c.On(ID_THREAD_LIST, [this] { OnThreadList(); });
  c.On(ID_REPLY, [this] { OnReply(); });
  c.On(ID_SEARCH, [this] { OnSearch(); });
  // The view toggles share one pattern: flip the live setting, then apply it. The menu shows the
  // new check when it is next built, and the file receives it at close.
  c.On(ID_TOPMOST, [this] {
    Live().show.topmost = !Live().show.topmost;
    ApplyTopmost();
  });
  c.On(ID_BROWSER_NAME, [this] {
    Live().show.browser = !Live().show.browser;
    OnTitleUpdate();
  });
  c.On(ID_ADDRESS_BAR, [this] {
    Live().show.address = !Live().show.address;
    frame_->ShowAddressBar(Live().show.address);
  });
  // Showing the pane also puts the focus in its message field. Hiding it moves the focus to the
  // window, so that keys do not stay with a field that is no longer visible.
  c.On(ID_POST_PANE, [this] {
    Live().show.post = !Live().show.post;
    SetPostPane(Live().show.post, Live().show.post);
    if (!Live().show.post) setFocus(Qt::OtherFocusReason);
  });
  c.On(ID_COUNTER, [this] {
    Live().show.counter = !Live().show.counter;
    OnCounterUpdate();
  });
  // Nothing to apply for the two snap switches, as the snapper reads them itself.
  c.On(ID_SCREEN_SNAP, [] { Live().snap.screen = !Live().snap.screen; });
  c.On(ID_WINDOW_SNAP, [] { Live().snap.window = !Live().snap.window; });
  c.On(ID_SHOW_LOG, [this] { OnShowLog(); });
  c.On(ID_VERSION, [this] {
    CVersionDlg about(G().viewConfig.browser, L"QVLBrowser ver0.27 (2019/02/02)",
                      L"PeerCast の配信と一緒に掲示板を見るためのブラウザです。", this);
    about.exec();
  });
  c.On(ID_OPTIONS, [this] { OnOptions(); });
  c.On(ID_EXTRACT, [this] { OnExtract(); });
  // The pane may not be made yet, so MakePanes comes before the text is inserted; the text is in
  // place by the time the pane is shown and focused.
  c.On(ID_SHOW_POST_PANE, [this] {
    Live().show.post = true;
    MakePanes();
    postPane_->InsertText(CBrowserDlg::TakeMenuText());
    SetPostPane(true, true);
  });
  c.On(ID_OPEN_IN_BOARD_BROWSER, [this] { OnOpenInBoardBrowser(); });

  // Ends a load's status first, so the title update below writes the bare title and not the old
  // status in front of it.
  c.On(ID_ALL_UPDATE, [this] {
    loadStatus_ = false;
    OnCounterUpdate();
    OnTitleUpdate();
  });
  c.On(ID_COUNTER_UPDATE, [this] { OnCounterUpdate(); });
  c.On(ID_TITLE_UPDATE, [this] { OnTitleUpdate(); });
  // A posting result stands its 3 s: the loads meanwhile (a reload after the post, the automatic
  // ones) leave it there; their status, when they leave one, follows it.
  c.On(ID_STATUS_UPDATE, [this] {
    // Set even when a posting result is held, so that the title update at the end of the hold
    // still puts the load's status in front.
    loadStatus_ = true;
    if (postHeld_) return;
    clearTimer_.stop();  // an earlier status's clearing would take this one away
    ShowOperatorText(false);
  });
  // Starts no timer of its own, unlike the delayed form below. The hold is dropped first, since
  // otherwise the fallback to the title would leave the old result standing.
  c.On(ID_POST_UPDATE, [this] {
    postHeld_ = false;
    ShowOperatorText(true);
  });
  // The load is over. While a result is held it is only noted whether a status is left, and the
  // timer shows it later; otherwise it is shown now for its 3 s. With no status to show,
  // ShowOperatorText has already put the title back and no timer is needed.
  c.On(ID_STATUS_DELAYED_CLEAR, [this] {
    loadStatus_ = false;
    if (postHeld_) {
      statusWaiting_ = G().bbsOperator.status.HasValue();
    } else if (ShowOperatorText(false)) {
      clearTimer_.start(kClearDelay);
    }
  });
  c.On(ID_POST_DELAYED_CLEAR, [this] {
    // An earlier result's hold has to end before the new text is tried: if there is none,
    // OnTitleUpdate must be free to write the pane. The hold is set again only once a text really
    // stands there.
    postHeld_ = false;
    if (!ShowOperatorText(true)) return;
    postHeld_ = true;
    // A status waiting behind the previous result is given up; only one that arrives during this
    // result will follow it.
    statusWaiting_ = false;
    clearTimer_.start(kClearDelay);
  });
  c.On(ID_BROWSER_UPDATE, [this] { OnBrowserUpdate(); });
  // The id is registered but changes nothing.
  c.On(ID_BROWSER_DELAYED_CLEAR, [] {});
}

// Posted commands arrive here as application messages. Messages of that type end here even when
// they are not commands, so the base class does not see them.
bool CMainDlg::event(QEvent* event) {
  if (event->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(event);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    return true;
  }
  // Initialising before the base class handles the show means the layout exists when the window
  // appears. Later shows, such as the one in ApplyTopmost, pass straight through.
  if (event->type() == QEvent::Show && !initialised_) OnInitDialog();
  return QDialog::event(event);
}

bool CMainDlg::OnCommand(int id) { return commands_.Dispatch(id); }

// The order matters: settings first, then what is derived from them, then the views' environment,
// then the thread's request, and only then the frame, whose web engine starts while the request is
// under way.
void CMainDlg::OnInitDialog() {
  if (initialised_) return;
  initialised_ = true;
  auto& g = G();
  sl::BoardBrowserConfig::Load(g.programFolder.folder, g.image);
  // Two copies from here on: image is what the file holds, config is what the menus change. They
  // meet again when the settings are saved.
  g.config = g.image;
  g.FillViewConfig();
  auto& live = g.config;

  {
    // The visited lists are exchanged only under the operator's lock, here and in OnClose. The
    // block releases it before the operator is called further.
    auto lock = g.bbsOperator.HistoryLock();
    g.bbsOperator.visitedBoards = live.detail.board.links;
    g.bbsOperator.visitedThreads = live.detail.board.threads;
  }
  g.bbsOperator.settings.Set(live.detail.board);
  g.LoadSkins();

  // These pointers lead into GlobalValues and to this window, so both must outlive the views that
  // use them. They are set before the frame is made.
  auto& env = ViewEnvironment::Get();
  env.op = &g.bbsOperator;
  env.callbacks = &g.callbacks;
  env.skin = &g.skin;
  env.config = &g.viewConfig;
  env.log = &g;
  env.player = false;
  env.mainWindow = Handle();
  env.mainWidget = this;
  // The thread's request leaves now, while the web engine below starts; its first document is
  // made on the engine's worker meanwhile, and the view takes it once it is made.
  if (!arguments_.empty() && !arguments_[0].empty()) {
    PreparedPage::Arm(g.bbsOperator);
    g.Print(L"%s", arguments_[0]);
    g.bbsOperator.Open(arguments_[0], live.detail.board, live.detail.board.movableCommandLine);
  }

  // Layout and frame are owned by their Qt parents, so the raw pointers are never deleted here.
  layout_ = new CLayoutCtrl(this);
  frame_ = new CFrameDlg(layout_);
  // Once the web engine has started and the thread's page is asked for, and before the window is
  // on the screen; its images were decoded meanwhile.
  qvl::ui::SetProgramIcon();
  layout_->SetFirstPane(frame_);
  layout_->side = 3;
  layout_->ghostDrag = true;
  ApplySplitter();
  layout_->stackPosition = live.show.ideal;
  frame_->ShowAddressBar(live.show.address);
  // The progress value itself is ignored: the posted command makes OnBrowserUpdate ask the view
  // for its current text.
  frame_->View().progress = [handle = Handle()](int) { handle.PostCommand(ID_BROWSER_UPDATE); };
  // A thread already on hand was written while the view was made, before this was attached.
  if (frame_->View().Rendered() > 0) Handle().PostCommand(ID_BROWSER_UPDATE);

  // An empty first argument counts as no thread, the same test as for opening it above.
  const bool withThread = !arguments_.empty() && !arguments_[0].empty();
  // The thread list and the reply window start hidden: with a thread to show they are made once
  // it is drawn, so the page's load does not wait for them (or when first asked for).
  if (withThread) {
    // The thread opened above may have brought its board's list before the windows heard of lists.
    g.listWindows.Broadcast(false);
    frame_->View().firstDrawn = [this] { MakeHiddenWindows(); };
  } else {
    MakeHiddenWindows();
  }
  CExtractDlg::RememberedSize() = QSize(live.extractDialog.width, live.extractDialog.height);

  const auto& p = live.placement;
  // Left 100 and right 740 give a width of 640. A right edge at or before the left one gives 1, so
  // the rectangle is never empty or negative.
  const QRect saved(p.left, p.top, std::max(1, p.right - p.left), std::max(1, p.bottom - p.top));
  // The first window and one the user left alike: on the screen, to the pixel.
  qvl::ui::OnScreenOnceFramed::Restore(*this, saved);
  ApplyTopmost();
  // Made while the window is being shown: children made then start hidden.
  layout_->show();
  // With a thread to show, the panes around the view are made once its page's navigation has
  // begun: the web engine starts the page's process and fetches its document meanwhile, where
  // made before they held both back (or when first asked for, or after kPanesAtLatest).
  if (withThread && frame_->View().WebView()) {
    // Tells MakePanes that updates may have come while there was no status bar, so it has to catch
    // up on them.
    panesLate_ = true;
    frame_->View().loadStarted = [this] {
      frame_->View().loadStarted = nullptr;
      QTimer::singleShot(0, this, [this] { MakePanes(); });
    };
    // Whichever comes first, this limit, the page's start or a command, makes the panes; the later
    // calls find them made and return.
    QTimer::singleShot(kPanesAtLatest, this, [this] { MakePanes(); });
  } else {
    MakePanes();
  }
}

// The post pane's pointer doubles as the mark that all three are made, so callers may call this
// freely before using any of them. It needs the layout, and so only works after OnInitDialog.
void CMainDlg::MakePanes() {
  if (postPane_) return;
  const auto& live = G().config;
  postPane_ = new CBasePostDlg(layout_);
  layout_->SetSecondPane(postPane_);
  layout_->ShowSecondPane(live.show.post);
  // Only the pane is hidden. The saved show.post setting stays as it is, so the next start goes by
  // that setting again.
  postPane_->postSucceeded = [this] {
    if (!Live().detail.board.hide) return;
    layout_->ShowSecondPane(false);
    layout_->RecalcLayout();
  };
  postPane_->SetSage(live.postSage);

  toolBar_ = new CCustomToolBar(
      [this](int index) -> std::vector<MenuItemSpec> {
        // Button 0 drops down the update menu without its first entry, which leaves only the
        // automatic update. Button 6 drops down the options, and the others have no menu.
        const auto main = MainMenu();
        if (index == 0) return {main[0].children.begin() + 1, main[0].children.end()};
        if (index == 6) return main[6].children;
        return {};
      },
      &commands_, this);
  toolBar_->mainMenu = [this] { return MainMenu(); };

  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(true);
  pane0_ = new QLabel(status_);
  pane1_ = new QLabel(status_);
  // Titles and statuses come from boards. A label left to detect the format itself could take a
  // title holding tags for rich text.
  pane0_->setTextFormat(Qt::PlainText);
  pane1_->setTextFormat(Qt::PlainText);
  // The fixed width keeps pane 0 from shifting as the counter's text changes length.
  pane1_->setFixedWidth(qvl::ui::DialogUnits(font()).X(22));
  status_->addWidget(pane0_, 1);
  status_->addWidget(pane1_);
  // A click lands on the label under it and not on the bar, so all three are watched.
  status_->installEventFilter(this);
  pane0_->installEventFilter(this);
  pane1_->installEventFilter(this);

  ApplyMainFont(live.detail.fonts.main.name, live.detail.fonts.main.point);
  // Children made after their parent is visible stay hidden until shown, so both bars are shown
  // explicitly.
  toolBar_->show();
  status_->show();
  RepositionPanes();
  if (!panesLate_) return;
  // What the status bar was told before it was made.
  OnCounterUpdate();
  ShowOperatorText(false);
  std::wstring progress;
  if (frame_->View().GetProgressText(progress)) OnBrowserUpdate();
}

// The thread list's pointer marks both windows as made. Commands that need one call this first,
// since they can come before the thread is drawn.
void CMainDlg::MakeHiddenWindows() {
  if (threadList_) return;
  auto& g = G();
  const auto& live = g.config;
  threadList_ = std::make_unique<CThreadDlg>(g.bbsOperator, this, true);
  threadList_->config = live.threadDialog;
  // Reads the live settings at each call, so the list sees changes made in the options without
  // being told.
  threadList_->boardSettings = [] { return static_cast<sl::BoardConfig>(Live().detail.board); };
  threadList_->openUrl = [this](const std::wstring& url) { OpenWeb(url); };
  threadList_->launchBoardBrowser = [this](const std::wstring& url) { LaunchBoardBrowser(url); };
  g.listWindows.Register(threadList_.get(), threadList_->Handle());
  // The board's list may have come before this window heard of lists.
  if (!arguments_.empty() && !arguments_[0].empty()) threadList_->Handle().PostCommand(ThreadListRegistry::kEnded);
  reply_ = std::make_unique<CPostDlg>(this);
  reply_->width = live.postDialog.width;
  reply_->height = live.postDialog.height;
  reply_->sage = live.postDialog.sage;
  // The window goes but the object stays, so OnClose can still read its size from it.
  reply_->Form().postSucceeded = [this] {
    if (Live().detail.board.close) reply_->Destroy();
  };
}

// Only sets the values. A layout already on the screen must be recalculated and repainted by the
// caller, as OnOptions does.
void CMainDlg::ApplySplitter() {
  const auto& s = Live().detail.splitter;
  layout_->barWidth = s.split;
  layout_->edge3D = s.edge;
  layout_->faceColor = s.face;
  layout_->borderColor = s.border;
}

void CMainDlg::ApplyTopmost() {
  const bool on = Live().show.topmost;
  // Qt hides a window when its flags change, which is why it is shown again below. Leaving early
  // when nothing changes spares the window that flicker.
  if (on == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) show();
}

void CMainDlg::ApplyMainFont(const std::wstring& face, int point) {
  // Before the panes are made there is nothing to set; MakePanes calls this again with the saved
  // font.
  if (!status_) return;
  QFont font(ToQString(face));
  // A size of 0 or less keeps the font's default size, as Qt accepts only positive point sizes.
  if (point > 0) font.setPointSize(point);
  frame_->SetAddressFont(font);
  status_->setFont(font);
  pane0_->setFont(font);
  pane1_->setFont(font);
  RepositionPanes();
}

// The window manager moves this window by its title bar; the snap follows when the move settles.
void CMainDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (snapper_) snapper_->OnMoved();
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  RepositionPanes();
}

// The layout gets what the bars leave. With a height of 600, a tool bar of 30 and a status bar of
// 20, it starts at 30 and is 550 high. Until the bars are made both count as 0 and it fills the
// window; in a very low window its height stops at 0.
void CMainDlg::RepositionPanes() {
  if (!layout_) return;
  int bar = 0, statusHeight = 0;
  if (toolBar_) {
    bar = toolBar_->sizeHint().height();
    toolBar_->setGeometry(0, 0, width(), bar);
  }
  if (status_) {
    statusHeight = status_->sizeHint().height();
    status_->setGeometry(0, height() - statusHeight, width(), statusHeight);
  }
  layout_->setGeometry(0, bar, width(), std::max(0, height() - statusHeight - bar));
  layout_->RecalcLayout();
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == status_ || watched == pane0_ || watched == pane1_) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // Goes through the command table, so a click on the status bar does exactly what the menu
    // entry does, setting included.
    commands_.Dispatch(ID_POST_PANE);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape never close the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void CMainDlg::closeEvent(QCloseEvent* event) {
  OnClose();
  QDialog::closeEvent(event);
}

void CMainDlg::OnClose() {
  // Saves once, however many close requests arrive. A window that was never initialised has loaded
  // no settings and must not write its defaults over the file.
  if (closed_ || !initialised_) return;
  closed_ = true;
  auto& g = G();
  auto& live = g.config;
  if (live.detail.browser.close) launched_.CloseAll();
  // A window that was never made leaves its part of the settings as loaded, here and in the blocks
  // below.
  if (threadList_) {
    threadList_->hide();  // it takes its size and columns as it hides
    live.threadDialog = threadList_->config;
  }
  if (reply_) {
    // The values are read after Destroy, and those of the search window after its close; keep that
    // order.
    reply_->Destroy();
    live.postDialog = {reply_->width, reply_->height, reply_->sage};
  }
  if (search_) {
    search_->close();
    live.searchDialog = {search_->width, search_->height};
  }
  CExtractDlg::DestroyAll();
  live.extractDialog = {CExtractDlg::RememberedSize().width(), CExtractDlg::RememberedSize().height()};
  if (log_) {
    // A closed log window keeps its size; a maximised one has its normal size kept.
    const QSize size = log_->isMaximized() ? log_->normalGeometry().size() : log_->size();
    live.logDialog.width = size.width();
    live.logDialog.height = size.height();
    const CLogDlg::Layout layout = log_->GetLayout();
    live.logDialog.column = layout.columns;
    live.logDialog.ideal = layout.split;
    live.logDialog.visible = layout.detailShown;
    log_->hide();
  }
  {
    auto lock = g.bbsOperator.HistoryLock();
    live.detail.board.links = g.bbsOperator.visitedBoards;
    live.detail.board.threads = g.bbsOperator.visitedThreads;
  }
  live.show.ideal = layout_->stackPosition;
  // Without a post pane the loaded value is kept.
  if (postPane_) live.postSage = postPane_->GetSage();
  // A maximised or full-screen window saves its normal place, so the next start does not take the
  // screen's size for the window's own.
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  live.placement = qvl::ui::ToRect(normal);
  hide();
  // The whole live set goes to the file here, unlike in OnOptions, which writes only what its
  // dialog edits.
  g.image = live;
  sl::BoardBrowserConfig::Save(g.programFolder.folder, g.image);
  g.bbsOperator.StopAll();
}

QString CMainDlg::StatusText(int pane) const {
  const QLabel* label = pane == 0 ? pane0_ : pane1_;
  return label ? label->text() : QString();
}

void CMainDlg::ShowStatus(const std::wstring& text) {
  if (pane0_) pane0_->setText(ToQString(text));
}

std::wstring CMainDlg::FormatBoardTitle() const {
  std::wstring board;
  if (G().bbsOperator.Manager().GetBoardTitle(board) && !board.empty()) return L"【" + board + L"】";
  return {};
}

// An empty result means the operator has no title yet, and callers then leave the pane's text
// alone. With a thread open, title T and board B give "T 【B】".
std::wstring CMainDlg::FormatStatusBase() const {
  std::wstring title;
  if (!G().bbsOperator.title.Get(title)) return {};
  const std::wstring board = FormatBoardTitle();
  if (G().bbsOperator.Manager().HasThread() && !board.empty()) title += L" " + board;
  return title;
}

// With board B, thread T and the browser name on, the window title becomes "【B】 T - QVLBrowser".
// Without a board title it is the program's name alone, whatever the setting. The status pane
// comes after that and is skipped while a posting result is held.
void CMainDlg::OnTitleUpdate() {
  const std::wstring board = FormatBoardTitle();
  if (!board.empty()) {
    const std::wstring suffix = Live().show.browser ? L" - QVLBrowser" : L"";
    std::wstring thread;
    if (G().bbsOperator.Manager().GetThreadTitle(thread) && !thread.empty())
      setWindowTitle(ToQString(board + L" " + thread + suffix));
    else
      setWindowTitle(ToQString(board + suffix));
  } else {
    setWindowTitle(QStringLiteral("QVLBrowser"));
  }
  if (reply_) reply_->UpdateTitle();
  const std::wstring base = FormatStatusBase();
  if (base.empty() || postHeld_) return;
  std::wstring status;
  if (loadStatus_ && G().bbsOperator.status.Get(status) && !status.empty()) {
    ShowStatus(status + L" - " + base);
  } else {
    ShowStatus(base);
  }
}

// With 7 s left the pane shows "7", or "自動" when the counter is switched off; with no countdown it
// shows "---" or "停止". The hidden counter thus still tells whether automatic update is on.
void CMainDlg::OnCounterUpdate() {
  if (!pane1_) return;
  int seconds = 0;
  const bool counting = G().bbsOperator.countdown.Get(seconds);
  const bool shown = Live().show.counter;
  std::wstring text;
  if (counting)
    text = shown ? std::to_wstring(seconds) : L"自動";
  else
    text = shown ? L"---" : L"停止";
  pane1_->setText(ToQString(text));
  pane1_->setAlignment(Qt::AlignCenter);
}

// The result tells the caller whether there is a text that needs a timed clearing. When there is
// none, the title is refreshed instead, so the pane does not keep an outdated text.
bool CMainDlg::ShowOperatorText(bool post) {
  if (!pane0_) return false;
  const std::wstring base = FormatStatusBase();
  std::wstring text;
  if (!base.empty() && (post ? G().bbsOperator.postText.Get(text) : G().bbsOperator.status.Get(text))) {
    ShowStatus(text + L" - " + base);
    return true;
  }
  OnTitleUpdate();
  return false;
}

// During a held result this still goes to OnTitleUpdate, which renews the window title and leaves
// the pane as it is.
void CMainDlg::OnBrowserUpdate() {
  if (!pane0_ || !frame_) return;
  const std::wstring base = FormatStatusBase();
  std::wstring progress;
  if (!base.empty() && !postHeld_ && frame_->View().GetProgressText(progress))
    ShowStatus(progress + L" - " + base);
  else
    OnTitleUpdate();
}

void CMainDlg::OnUpdate() {
  if (Live().detail.scroll.refresh && frame_) frame_->View().StartScrollTimer();
  G().bbsOperator.Reload();
}

void CMainDlg::OnThreadList() {
  MakeHiddenWindows();
  threadList_->show();
  threadList_->raise();
  threadList_->activateWindow();
}

void CMainDlg::OnReply() {
  MakeHiddenWindows();
  const std::wstring text = CBrowserDlg::TakeMenuText();
  reply_->Form().InsertText(text);
  reply_->Open();
}

void CMainDlg::OnSearch() {
  std::wstring text = CBrowserDlg::TakeMenuText();
  // The text the menu was opened on goes before the view's present selection.
  if (text.empty()) text = frame_->View().SelectedText();
  // The saved size is applied only when the window is first made; afterwards it keeps its own
  // until OnClose reads it back.
  if (!search_) {
    search_ = std::make_unique<CSearchDlg>(this);
    search_->width = Live().searchDialog.width;
    search_->height = Live().searchDialog.height;
    search_->targetView = &frame_->View();
    const auto& font = Live().detail.fonts.search;
    search_->ApplyFont(font.name, font.point);
  }
  search_->SetSearchText(text);
  search_->Open();
}

void CMainDlg::OnExtract() {
  CExtractDlg* dialog = CExtractDlg::Create(this);
  // Create may give no window, and the command then does nothing. Extract windows are not held by
  // a member here; DestroyAll takes them down.
  if (!dialog) return;
  dialog->View().keyword = CBrowserDlg::TakeMenuText();
  dialog->View().SetSourceView(&frame_->View());
  const auto& font = Live().detail.fonts.extract;
  dialog->ApplyFont(font.name, font.point);
  dialog->Open();
}

void CMainDlg::OnShowLog() {
  auto& live = Live();
  if (!log_) {
    log_ = std::make_unique<CLogDlg>(G().log, nullptr, this, BrowserLogProfile());
    log_->SetSwitch(0, live.logDialog.bbs);
    log_->SetSwitch(1, live.logDialog.none);
    // Each switch goes into the live settings as it is flipped, which is why OnClose collects only
    // the size and layout of the log.
    log_->switchChanged = [](int index, bool on) { (index == 0 ? Live().logDialog.bbs : Live().logDialog.none) = on; };
    log_->resize(live.logDialog.width, live.logDialog.height);
    log_->SetLayout({live.logDialog.column, live.logDialog.ideal, live.logDialog.visible});
  }
  log_->Open();
  log_->raise();
}

void CMainDlg::SetPostPane(bool shown, bool focus) {
  MakePanes();
  layout_->ShowSecondPane(shown);
  layout_->RecalcLayout();
  if (shown && focus) postPane_->FocusMessage();
}

void CMainDlg::OpenWeb(const std::wstring& url) {
  const auto& browser = Live().detail.browser;
  // Text that is not a web address is dropped without starting a program.
  if (utl::IsWebUrl(url)) utl::RunProgram(browser.def, browser.web, url);
}

void CMainDlg::LaunchBoardBrowser(const std::wstring& url) {
  if (url.empty()) return;
  const std::wstring folder = qvl::file::FromPath(qvl::file::ProgramFolder::ExecutableFolder());
  const std::wstring program = utl::BoardBrowserProgram(Live().detail.browser.bbs, folder);
  // Started through launched_, so that OnClose can close these browsers again when that option is
  // on.
  launched_.Launch(program, url);
}

void CMainDlg::OnOpenInBoardBrowser() { LaunchBoardBrowser(CBrowserDlg::TakeMenuText()); }

// The dialog edits copies, so cancelling leaves the live settings untouched apart from the
// dialog's own state, which is kept either way.
void CMainDlg::OnOptions() {
  auto& g = G();
  auto& live = g.config;
  COptionDlg dialog(this);
  dialog.state = live.optionState;
  dialog.detail = live.detail;
  dialog.snap = live.snapDistance;
  dialog.threadSkin = live.skins.thread;
  dialog.popupSkin = live.skins.popup;
  dialog.SetSplitter(live.detail.splitter);
  dialog.SetSkinFolder(g.programFolder.resources / "skin");
  const bool ok = runOptions ? runOptions(dialog) : dialog.exec() == QDialog::Accepted;
  dialog.Finish();
  if (ok) {
    live.detail = dialog.detail;
    live.snapDistance = dialog.snap;
    live.skins.thread = dialog.threadSkin;
    live.skins.popup = dialog.popupSkin;
    // Must follow the assignment of detail above, which would otherwise overwrite the splitter
    // with the dialog's unedited copy.
    live.detail.splitter = dialog.Splitter();
    g.FillViewConfig();
    // The lines below use the thread list, reply window and post pane without checking, so all of
    // them are made now if they were not yet.
    MakeHiddenWindows();
    MakePanes();
    const auto& fonts = live.detail.fonts;
    ApplyMainFont(fonts.main.name, fonts.main.point);
    threadList_->ApplyFont(fonts.thread.name, fonts.thread.point);
    reply_->ApplyFont(fonts.post.name, fonts.post.point);
    postPane_->ApplyFont(fonts.post.name, fonts.post.point);
    if (search_) search_->ApplyFont(fonts.search.name, fonts.search.point);
    for (CExtractDlg* extract : CExtractDlg::Instances()) extract->ApplyFont(fonts.extract.name, fonts.extract.point);
    g.LoadSkins();
    // The operator gets the new settings before its view is reset and its two histories are
    // trimmed.
    g.bbsOperator.settings.Set(live.detail.board);
    g.bbsOperator.ResetView();
    g.bbsOperator.TrimHistory(false);
    g.bbsOperator.TrimHistory(true);
    threadList_->RebuildMenu();
    ApplySplitter();
    layout_->RecalcLayout();
    layout_->update();
    // Only the parts edited in the dialog go to the file now. Menu toggles made since the start,
    // such as topmost, stay in the live set until the window closes.
    g.image.detail = live.detail;
    g.image.snapDistance = live.snapDistance;
    g.image.skins = live.skins;
    sl::BoardBrowserConfig::Save(g.programFolder.folder, g.image);
  }
  live.optionState = dialog.state;
}
