// The main window's board side: the board bar in the sub-pane, the channel popup of the status
// bar, the embedded thread view as the layout control's second pane, the thread-select and
// search windows, the floating strip of bars in full screen, and the board commands.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>

#include "views/BrowserDlg.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/PopupBrowserDlg.h"
#include "views/SearchDlg.h"
#include "views/ThreadDlg.h"
#include "views/ViewEnvironment.h"
#include "common/controls/LayoutCtrl.h"
#include "utl/ProgramUtility.h"
#include "utl/ThreadSkin.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "player/engine/PeerCastManager.h"
#include "player/settings/GlobalValues.h"
#include "player/window/BBSDlg.h"
#include "player/window/ChannelDlg.h"
#include "player/window/MainDlg.h"
#include "player/window/MainMenus.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"

namespace {

// Ids 50400 to 50499 stand for the links of the board menu: the id less this base is the index
// into boardLinks_. BuildBoardMenu hands the ids out and RegisterBoardCommands catches them, so
// both must use the same two constants.
constexpr int kBoardLinkFirst = 50400;
constexpr int kBoardLinks = 100;
// Only the label is cut to this length. The link in boardLinks_ stays whole, so a shortened entry
// still opens the full address.
constexpr std::size_t kBoardLinkText = 256;

}  // namespace

// A manager set on the window goes before the one in the global values.
network::PeerCastManager& CMainDlg::PeerCast() const { return peercastManager ? *peercastManager : global_.peercast; }

// The sub-pane must exist by now, as the board bar is made as its child and set into it. The
// function objects filled at the end are how the shared window code reaches the board; handlers
// such as 33166 test them before calling.
void CMainDlg::CreateBoardSide() {
  auto& c = Config();
  // The thread views read their program's operator, settings and skins from here.
  auto& env = ViewEnvironment::Get();
  // These are pointers into the live values, not copies, so a skin or option changed in place is
  // seen by the views without setting them again.
  env.op = &global_.bbsOperator;
  env.callbacks = &global_.callbacks;
  env.skin = &global_.skin;
  env.config = &c.detail;
  env.log = &global_;
  env.player = true;
  env.mainWindow = Handle();
  env.mainWidget = this;
  env.mainKey = [this](int key, int modifiers) {
    return OnShortcutKey(static_cast<unsigned>(key), static_cast<unsigned>(modifiers));
  };
  // Moves over the page reach the window's own handling, so gestures and the bars work there.
  env.mainMouseMove = [this](const QPoint& globalPos, int buttons) {
    OnMouseMove(mapFromGlobal(globalPos), Qt::MouseButtons(buttons));
  };
  utl::LoadThreadSkin(global_.skin, global_.programFolder.resources, c.detail.threadSkin.folder,
                      c.detail.popupSkin.folder);
  global_.bbsOperator.settings.Set(c.detail.board);
  // The remembered size is one value shared by the extract windows. It is loaded here and written
  // back to the configuration by CloseBoardSide.
  CExtractDlg::RememberedSize() = QSize(c.dialog.extract.width, c.dialog.extract.height);

  CBBSDlg::Host host;
  host.command = [this](int id) { SendCommand(id); };
  host.resizeBy = [this](int difference) { GrowWindow(0, 0, 0, difference); };
  host.relayout = [this] { ShowBarsAndResize(true, false, false); };
  // browser_ is looked up at each call, because the view is made later and can be dropped again;
  // with no view the answer is false.
  host.browserProgress = [this](std::wstring& text) { return browser_ && browser_->GetProgressText(text); };
  host.middleTransfer = [this](const QPoint& p) { subpane_->OnMButtonDown(p); };
  host.mouseAction = [this](int action) { DoMouseAction(action); };
  bbs_ = new CBBSDlg(global_, PeerCast(), host, subpane_);
  bbs_->ApplyConfig(c.display.bbs, c.display.res);
  subpane_->SetBar(CSubpaneDlg::kBoardBar, bbs_, [this] { return bbs_->BarHeight(); },
                   [this] { return bbs_->BarShown(); });

  channel_ = std::make_unique<CChannelDlg>(PeerCast(), [this] {
    if (channelTextsChanged) channelTextsChanged();
  });
  channel_->SetFormat(0);
  channel_->ApplyConfig(c.display.channel);
  channel_->Refresh();

  showBoardBar = [this](bool bar, bool edit) {
    // A local file has no thread: its list window goes.
    if (engine_.Mode() == 0 && threadDlg_) {
      // The list's state is saved before the window is destroyed, so OpenThreadDialog can start
      // the next one from it.
      Config().dialog.thread = threadDlg_->config;
      threadDlg_.reset();
    }
    bbs_->ShowBar(bar, edit);
  };
  boardBar = [this]() -> QWidget* { return bbs_; };
  boardBrowser = [this]() -> QWidget* { return browser_; };
  showBoardBrowser = [this](bool show) { ShowBoardBrowser(show); };
  boardCurrentUrl = [this] {
    std::wstring url;
    // The operator's own address stands in when the manager has no current one.
    if (!global_.bbsOperator.Manager().GetCurrentUrl(url)) url = global_.bbsOperator.currentUrl.Get();
    return url;
  };
  stopBoardReload = [this] { global_.bbsOperator.StopAutoReload(); };
}

void CMainDlg::CloseBoardSide() {
  auto& c = Config();
  if (threadDlg_) {
    c.dialog.thread = threadDlg_->config;
    threadDlg_.reset();
  }
  if (search_) {
    c.dialog.search = {search_->width, search_->height};
    search_.reset();
  }
  CExtractDlg::DestroyAll();
  // Read only after DestroyAll, so a size that a window may store while closing is not lost.
  c.dialog.extract = {CExtractDlg::RememberedSize().width(), CExtractDlg::RememberedSize().height()};
  if (channel_) channel_->ShowPopup(false);
  if (bbs_) bbs_->HidePopup();
}

void CMainDlg::ApplyBoardOptions() {
  auto& c = Config();
  if (threadDlg_) {
    threadDlg_->ApplyFont(c.detail.font.thread.name, c.detail.font.thread.point);
    threadDlg_->RebuildMenu();
  }
  if (search_) search_->ApplyFont(c.detail.font.search.name, c.detail.font.search.point);
  for (CExtractDlg* extract : CExtractDlg::Instances())
    extract->ApplyFont(c.detail.font.extract.name, c.detail.font.extract.point);
  // The skin is loaded into the same object the view environment points to. Skin and settings are
  // both replaced before ResetView, so that the reset does not work with the old ones.
  utl::LoadThreadSkin(global_.skin, global_.programFolder.resources, c.detail.threadSkin.folder,
                      c.detail.popupSkin.folder);
  auto& op = global_.bbsOperator;
  op.settings.Set(c.detail.board);
  op.ResetView();
  {
    // The limits are fetched before the lock is taken, and the braces release it before the
    // redraws below. A negative limit leaves a list alone; a limit of 20 with 35 visited boards
    // drops the last 15, and 0 empties the list.
    int boards = 0, threads = 0;
    op.GetBoardHistorySize(boards);
    op.GetThreadHistorySize(threads);
    auto lock = op.HistoryLock();
    if (boards >= 0 && op.visitedBoards.size() > static_cast<std::size_t>(boards)) op.visitedBoards.resize(boards);
    if (threads >= 0 && op.visitedThreads.size() > static_cast<std::size_t>(threads))
      op.visitedThreads.resize(threads);
  }
  if (bbs_) bbs_->ApplyConfig(c.display.bbs, c.display.res);
  if (channel_) channel_->ApplyConfig(c.display.channel);
  if (layout_) layout_->RedrawAll();
}

// ---- The embedded thread view ----

void CMainDlg::ShowBoardBrowser(bool show) {
  // Source mode 0 destroys the pane whatever was asked for. Otherwise true makes the view or
  // brings the kept one back, and false only hides it, so browser_ being set does not mean that it
  // is visible.
  if (!layout_) return;
  auto& op = global_.bbsOperator;
  if (engine_.Mode() == 0) {
    if (!browser_) return;
    // The search and extract windows were given browser_ to work on, so they have to go before the
    // view does.
    if (search_) {
      Config().dialog.search = {search_->width, search_->height};
      search_.reset();
    }
    CExtractDlg::DestroyAll();
    setFocus();
    // Cleared before the pane is destroyed, so a callback that runs meanwhile finds no view
    // instead of a dying one.
    browser_ = nullptr;
    layout_->DestroySecondPane();
    layout_->RecalcLayout();
    layout_->RedrawAll();
    op.SetHold(true);
    return;
  }
  if (show) {
    if (browser_) {
      layout_->ShowSecondPane(true);
    } else {
      ComposeThroughGl();
      auto* view = new CBrowserDlg(layout_);
      // The bar's handle is taken by value, an empty one if there is no bar. Progress is posted as
      // a command, and the bar can then ask for the text through host.browserProgress.
      view->progress = [handle = bbs_ ? bbs_->Handle() : qvl::ui::WindowHandle()](int) {
        handle.PostCommand(CBBSDlg::kBrowserProgress);
      };
      layout_->SetSecondPane(view);
      browser_ = view;
      // Only a newly made view needs this reset; one brought back by ShowSecondPane is still the
      // same object.
      op.ResetView();
    }
    layout_->RecalcLayout();
    layout_->RedrawAll();
    op.SetHold(false);
    return;
  }
  if (!browser_ || !layout_->IsSecondPaneShown()) return;
  // Here the search window is closed but kept, unlike in mode 0, since the view it points to lives
  // on.
  if (search_) search_->close();
  if (browser_->PopupMade()) browser_->Popup().CloseAll();
  const auto& c = Config();
  // The focus leaves the view before it is hidden: to the post box if that is shown and the focus
  // option is on, otherwise to the main window.
  if (c.window.show.edit && c.detail.board.focus && bbs_) {
    bbs_->FocusPostEdit();
  } else {
    setFocus();
  }
  layout_->ShowSecondPane(false);
  layout_->RecalcLayout();
  layout_->RedrawAll();
  op.SetHold(true);
}

// Choosing the side the view already occupies hides it. Shown on side 3, a call with 3 hides it
// and a call with 1 moves it; a hidden view opens on the side asked for.
void CMainDlg::SetBoardBrowserSide(int side) {
  auto& show = Config().window.show;
  const bool shown = browser_ && layout_ && layout_->IsSecondPaneShown();
  if (!shown || side != show.side) {
    show.side = side;
    // The layout must know the side before either branch recalculates it.
    if (layout_) layout_->side = side;
    if (shown) {
      layout_->RecalcLayout();
      layout_->RedrawAll();
    } else {
      show.browser = true;
      ShowBoardBrowser(true);
    }
  } else {
    show.browser = false;
    ShowBoardBrowser(false);
  }
}

// ---- The strip of bars ----

void CMainDlg::SetSubpaneFloating(bool floating) {
  // isWindow() is itself the record of whether the strip floats, so asking for the present state
  // changes nothing.
  if (!subpane_ || floating == subpane_->isWindow()) return;
  subpane_->hide();
  if (floating) {
    // A frameless window of its own that stays over its owner and never takes the focus.
    subpane_->setParent(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    subpane_->setAttribute(Qt::WA_ShowWithoutActivating);
    ShowBars(true, true, true);
  } else {
    subpane_->setParent(this, Qt::Widget);
    ShowBars(true, true, true);
    // The floating position is dropped, and the strip gets its real place at the next layout. Qt
    // hides a widget when its parent is set, hence the show() that follows.
    subpane_->setGeometry(0, 0, 0, 0);
    subpane_->show();
  }
}

// ---- Board commands ----

void CMainDlg::RegisterBoardCommands() {
  auto& on = commands;
  auto& c = global_.config;
  on.On(CBBSDlg::kThreadSelect, [this] { OpenThreadDialog(); });
  on.On(CBBSDlg::kBoardMenu, [this] { BoardMenu(); });
  on.OnRange(kBoardLinkFirst, kBoardLinkFirst + kBoardLinks - 1, [this](int id) {
    // Id 50403 gives index 3, the fourth link. The size test drops an id that the last built list
    // does not reach.
    const auto i = static_cast<std::size_t>(id - kBoardLinkFirst);
    if (engine_.Mode() != 0 && i < boardLinks_.size()) OpenInWebBrowser(boardLinks_[i]);
  });
  on.On(33300, [this, &c] {
    if (c.detail.scroll.refresh && browser_) browser_->StartScrollTimer();
    global_.bbsOperator.Reload();
  });
  on.On(33028, [this] {
    if (bbs_) bbs_->FocusPostEdit();
  });
  // These ids switch the view on and off as well as moving it, unlike 33181 to 33185 in
  // RegisterCommands, which only set the side.
  for (auto [id, side] : {std::pair{33253, 0}, std::pair{33255, 3}, std::pair{33257, 1}, std::pair{33259, 2}})
    on.On(id, [this, side] { SetBoardBrowserSide(side); });
  on.On(33160, [this] {
    if (channelTextsChanged) channelTextsChanged();
    UpdateTitle();
    if (channel_) channel_->Refresh();
  });
  on.On(33176, [this] { SearchInPage(); });
  on.On(33170, [this] { ExtractInPage(); });
  on.On(33280, [this] { ReplyToPicked(); });
  on.On(33282, [this, &c] {
    const std::wstring text = CBrowserDlg::TakeMenuText();
    // The picked text can be anything on the page, so it is launched only if it is a web address.
    if (utl::IsWebUrl(text)) processes_.Launch(BoardBrowserPath(c.detail.browser.bbs), text);
  });
}

QMenu* CMainDlg::BuildBoardMenu() {
  const auto& c = Config();
  auto* menu = new QMenu(this);
  // The links of the posts the bar shows now: none when it shows none (a thread that could not
  // be read lists nothing of the one before).
  std::vector<std::wstring> links;
  if (!global_.bbsOperator.windowLinks.Get(links)) links.clear();
  // Kept in a member because the chosen id is turned back into a link by the command handler,
  // after this method has returned.
  boardLinks_ = std::move(links);
  // There are only 100 ids, so of 130 links the first 100 are listed.
  const std::size_t count = std::min<std::size_t>(boardLinks_.size(), kBoardLinks);
  for (std::size_t i = 0; i < count; ++i) {
    std::wstring text = boardLinks_[i];
    if (text.size() > kBoardLinkText) text = text.substr(0, kBoardLinkText) + L"...";
    menu->addAction(qvl::ui::MenuText(text))->setData(static_cast<int>(kBoardLinkFirst + i));
  }
  if (count > 0) menu->addSeparator();
  auto table = player_menu::Popup(player_menu::kBBS);
  // The links were already added above, so the table's placeholder for them is taken out.
  std::erase_if(table, [](const qvl::ui::MenuItemSpec& item) { return item.id == player_menu::kLinkPlaceholder; });
  qvl::ui::AppendMenuItems(*menu, table, nullptr);
  const auto& w = c.window;
  auto check = [&](int id, bool on) { qvl::ui::SetMenuChecked(*menu, id, on); };
  check(33041, w.show.edit);
  check(33166, w.show.browser);
  // This mapping must agree with the one in RegisterCommands: 0 is 33185, 1 is 33183, 2 is 33182
  // and 3 is 33181.
  qvl::ui::CheckMenuRadio(*menu, 33181, 33185,
                          w.show.side == 0 ? 33185 : w.show.side == 1 ? 33183 : w.show.side == 2 ? 33182 : 33181);
  check(33145, w.bbsCounter);
  // The tick follows the running countdown, not a stored option.
  check(33130, global_.bbsOperator.countdown.HasValue());
  check(33045, c.dialog.bbsSage);
  return menu;
}

void CMainDlg::BoardMenu() {
  // The pointer must not be hidden while the menu is open.
  StopCursorHideTimer();
  std::unique_ptr<QMenu> menu(BuildBoardMenu());
  // Zero means that nothing was chosen; an action without an id also gives zero and sends no
  // command.
  int chosen = 0;
  if (trackMenu) {
    chosen = trackMenu(*menu);
  } else if (QAction* action = menu->exec(QCursor::pos())) {
    chosen = action->data().toInt();
  }
  if (chosen) SendCommand(chosen);
}

void CMainDlg::OpenThreadDialog() {
  auto& c = Config();
  // The window is made and wired once. Later calls only bring it to the front, so its callbacks
  // read the configuration and the source mode at the time they run.
  if (!threadDlg_) {
    threadDlg_ = std::make_unique<CThreadDlg>(global_.bbsOperator, this);
    threadDlg_->config = c.dialog.thread;
    threadDlg_->boardSettings = [this] { return static_cast<sl::BoardConfig>(Config().detail.board); };
    threadDlg_->sourceKind = [this] { return engine_.Mode(); };
    threadDlg_->getContactUrl = [this](std::wstring& url) {
      GetContactUrl(url);
      return !url.empty();
    };
    threadDlg_->commandLineContact = global_.currentContact;
    threadDlg_->launchBoardBrowser = [this](const std::wstring& url) {
      if (!url.empty()) processes_.Launch(BoardBrowserPath(Config().detail.browser.bbs), url);
    };
    threadDlg_->openUrl = [this](const std::wstring& url) { OpenInWebBrowser(url); };
    threadDlg_->ApplyFont(c.detail.font.thread.name, c.detail.font.thread.point);
  }
  threadDlg_->show();
  threadDlg_->raise();
  threadDlg_->activateWindow();
}

void CMainDlg::SearchInPage() {
  std::wstring text = CBrowserDlg::TakeMenuText();
  // Text picked through the page's menu goes first; the current selection is used only if there
  // was none.
  if (text.empty() && browser_) text = browser_->SelectedText();
  // No search window is made without a view to search, but one that already exists is opened
  // again.
  if (!search_ && browser_) {
    auto& c = Config();
    search_ = std::make_unique<CSearchDlg>(this);
    search_->width = c.dialog.search.width;
    search_->height = c.dialog.search.height;
    search_->ApplyFont(c.detail.font.search.name, c.detail.font.search.point);
  }
  if (!search_) return;
  // Set on each call, so that a kept window works on the present view.
  if (browser_) search_->targetView = browser_;
  if (!text.empty()) search_->SetSearchText(text);
  search_->Open();
  search_->raise();
}

void CMainDlg::ExtractInPage() {
  CExtractDlg* dialog = CExtractDlg::Create(this);
  if (!dialog) return;
  // Keyword, source view and font are all set before Open.
  dialog->View().keyword = CBrowserDlg::TakeMenuText();
  if (browser_) dialog->View().SetSourceView(browser_);
  const auto& font = Config().detail.font.extract;
  dialog->ApplyFont(font.name, font.point);
  dialog->Open();
}

void CMainDlg::ReplyToPicked() {
  const std::wstring text = CBrowserDlg::TakeMenuText();
  // The post box is shown before the text goes in. The text is inserted at the cursor, so a draft
  // already there stays; with nothing picked, the box is still opened.
  Config().window.show.edit = true;
  ShowBarsAndResize(true, false, false);
  if (bbs_ && !text.empty()) bbs_->PostBox().insertPlainText(qvl::ui::ToQString(text));
}
