#include "views/BrowserDlg.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cwchar>
#include <set>

#include "board/engine/BBSOperator.h"
#include "board/engine/BBSSkin.h"
#include "board/engine/CallbackIds.h"
#include "board/engine/LinkTarget.h"
#include "common/callbacks/BoardCallbacks.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/PopupBrowserDlg.h"
#include "views/PreparedPage.h"
#include "views/SkinRender.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "views/ViewMenu.h"
#include "views/ViewScript.h"
#include "platform/process/HeapTrim.h"
#include "platform/ui/PlainText.h"
#include "utl/ThreadSkin.h"

namespace {

std::wstring& MenuText() {
  static std::wstring text;
  return text;
}

const sl::BoardViewConfig& Config() { return ViewEnvironment::Config(); }
const utl::ThreadSkin& Texts() { return ViewEnvironment::Skin(); }

std::wstring DefaultName() { return ViewEnvironment::DefaultName(); }

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// The anchor, ID or reference a link names, as the menu items use it.
struct LinkTexts {
  bool parsed = false;
  bbs::LinkTarget target;
  std::wstring anchor, id, ref;
};

LinkTexts ReadLink(const ViewBridge::Link* link) {
  LinkTexts out;
  if (!link) return out;
  if (!bbs::ParseLinkClass(qvl::ui::FromQString(link->className), out.target) || out.target.isUrl) return out;
  out.parsed = true;
  if (out.target.isAnchor) {
    const auto [lo, hi] = std::minmax(out.target.range.first, out.target.range.last);
    out.anchor = lo == hi ? std::to_wstring(lo) : std::to_wstring(lo) + L"-" + std::to_wstring(hi);
  } else if (out.target.isId) {
    out.id = out.target.id;
  } else if (out.target.isRef) {
    out.ref = std::to_wstring(out.target.refNumber);
  }
  return out;
}

void OpenExtraction(CCustomDHtmlDialog& view, const ViewBridge::Link& link) {
  auto* dlg = CExtractDlg::Create(ViewEnvironment::Get().mainWidget);
  if (!dlg) return;
  dlg->View().link = qvl::ui::FromQString(link.className);
  dlg->View().SetSourceView(&view);
  dlg->Open();
}

bool ThreadTitle(std::wstring& title) {
  auto* op = ViewEnvironment::Get().op;
  if (!op) return false;
  auto& manager = op->Manager();
  if (manager.HasThread()) return manager.GetThreadTitle(title);
  return manager.GetBoardTitle(title);
}

}  // namespace

CBrowserDlg::CBrowserDlg(QWidget* parent) : CCustomDHtmlDialog(parent) {
  auto& env = ViewEnvironment::Get();
  const auto& ids = env.player ? bbs::kPlayerCommands : bbs::kBrowserCommands;
  Commands().On(ids.resUpdated.id, [this] { OnResUpdated(); });
  chunkTimer_.setInterval(0);
  chunkTimer_.setSingleShot(true);
  QObject::connect(&chunkTimer_, &QTimer::timeout, this, [this] { OnTimer(kChunkTimer); });
  QObject::connect(&scrollTimer_, &QTimer::timeout, this, [this] { OnTimer(kScrollTimer); });
  if (env.callbacks) env.callbacks->AddResView(this, Handle());
  // A thread fetched while this view was being made was announced to nobody: it is the first
  // document, with no header page before it.
  if (env.op && env.op->newRes.HasValue()) {
    headerLoaded = true;
    OnResUpdated();
  }
  Init();
}

CBrowserDlg::~CBrowserDlg() {
  if (auto* callbacks = ViewEnvironment::Get().callbacks) callbacks->RemoveResView(this);
  chunkTimer_.stop();
  StopScrollTimer();
  popup.reset();
}

void CBrowserDlg::Init() {
  if (headerLoaded) return;
  LoadHtml(ViewEnvironment::ThreadHeader(L""));
  headerLoaded = true;
}

CPopupBrowserDlg& CBrowserDlg::Popup() {
  if (!popup) popup = std::make_unique<CPopupBrowserDlg>(this);
  return *popup;
}

void CBrowserDlg::OnDocumentComplete() {
  documentReady = true;
  if (popup) return;
  // After what is queued for this document: the popup's page loads once the thread is drawn.
  RunScript(QStringLiteral("0"), [this, alive = std::weak_ptr<bool>(alive_)](const QVariant&) {
    if (alive.expired()) return;
    Popup();
    if (auto drawn = std::move(firstDrawn)) drawn();
  });
}

void CBrowserDlg::OnResUpdated() {
  // No wait for the first document: a full reload replaces it (the load in flight is dropped) and
  // an append's scripts queue until it has loaded.
  chunkTimer_.stop();
  chunkInFlight_ = 0;
  StopScrollTimer();
  auto* op = ViewEnvironment::Get().op;
  if (!op) return;
  const auto& config = Config();
  if (!op->Manager().HasThread()) {
    rendered = 0;
    freshPage_ = false;
    linkColours_ = 0;
    ReleaseResponses();
    LoadHtml(ViewEnvironment::ThreadHeader(L""));
    return;
  }
  renderStart = Now();
  std::shared_ptr<const std::vector<bbs::ResInfo>> list;
  bool full = false;
  if (!op->GetResUpdate(list, full)) return;
  if (full) {
    GetScrollMetrics(savedScrollTop, savedScrollHeight, savedClientHeight);
    sameThread = false;
    std::wstring url;
    if (op->Manager().GetThreadUrl(url)) {
      if (!threadUrl.empty() && threadUrl == url) sameThread = true;
      else threadUrl = url;
    }
    // A thread none of whose posts could be read: no place on it to come back to.
    if (list->empty()) threadUrl.clear();
    rendered = 0;
    // The header and the first chunk go out as one document, loaded once.
    freshPage_ = true;
    ReleaseResponses();
    const auto chunk = PreparedPage::FirstChunk(list->size(), config.board.def, 0);
    rendered = chunk.from;
    renderFirst = chunk.first;
  } else {
    RenderChunk(0);
    GetScrollMetrics(savedScrollTop, savedScrollHeight, savedClientHeight);
    // The metrics above may lag behind the page: the page keeps its place itself.
    KeepPosition();
    ClearNewMarks(L"new");
  }
  lastFullReload = full;
  std::vector<std::size_t> late;
  if (!full) late = InsertLatePosts(*list);
  bool newAppended = false;
  std::set<std::wstring> seen;
  if (rendered != 0 && rendered < list->size()) {
    for (std::size_t i = rendered; i < list->size(); ++i) {
      const auto& res = (*list)[i];
      if (res.idTotal > 1 && seen.insert(res.id).second) UpdateIdCounters(*this, res.id, res.idOrdinal, res.idTotal);
    }
    newAppended = true;
  }
  // Every post of a late one's ID is on the page now, the late one in its place among them.
  for (const std::size_t i : late) {
    const auto& res = (*list)[i];
    if (res.idTotal > 1 && seen.insert(res.id).second) UpdateIdCounters(*this, res.id, res.idTotal + 1, res.idTotal);
  }
  responses = std::move(list);
  if (!late.empty() && rendered >= responses->size()) {
    // Only late posts: what the end of a chunk does for the new ones.
    UpdateLinkColours(*this, *responses, config.threadSkin, linkColours_);
    progress(0);
  }
  const bool more = RenderChunk(config.board.partial);
  if (freshPage_) {  // nothing to show: the header alone
    freshPage_ = false;
    linkColours_ = 0;
    LoadHtml(ViewEnvironment::ThreadHeader(L""));
  }
  if (more) {
    ChunkAfterPage();
  } else {
    StartAutoScroll(newAppended);
    RefreshFocus();
  }
}

std::vector<std::size_t> CBrowserDlg::InsertLatePosts(const std::vector<bbs::ResInfo>& list) {
  std::vector<std::size_t> late;
  const auto& shown = *responses;
  // What is on the page is the whole of the last list (RenderChunk(0) has run): the new list
  // holds it and more, the posts that came late among it, the new ones after it.
  if (shown.empty() || rendered != shown.size() || list.size() <= shown.size() ||
      list[shown.size() - 1].number == shown.back().number)
    return late;
  const auto number = [](const bbs::ResInfo& res) { return std::wcstol(res.number.c_str(), nullptr, 10); };
  const long last = number(shown.back());
  const auto& config = Config();
  const bbs::BBSSkin skin(config.threadSkin, DefaultName());
  std::size_t i = 0;
  for (std::size_t j = 0; i < list.size() && j < shown.size();) {
    const long n = number(list[i]);
    const long next = number(shown[j]);
    if (n > next) {
      ++j;  // not in the list any more: left as it is
    } else if (n == next) {
      ++i, ++j;
    } else {
      late.push_back(i);
      RunScript(QStringLiteral("qvl.insertBefore(%1,%2)")
                    .arg(ViewScript::Quote(qvl::ui::ToQString(RenderResHtml(skin, list[i], Texts(), config.board.newly))))
                    .arg(ViewScript::Quote(QStringLiteral("res:") + qvl::ui::ToQString(shown[j].number))));
      ++i;
    }
  }
  // The new posts come after the last one shown.
  while (i < list.size() && number(list[i]) <= last) ++i;
  rendered = i;
  return late;
}

bool CBrowserDlg::RenderChunk(int count) {
  const auto& responses = *this->responses;
  const std::size_t size = responses.size();
  if (rendered >= size) return false;
  progress(static_cast<int>(size));
  const auto& config = Config();
  const std::wstring name = DefaultName();
  const bbs::BBSSkin skin(config.threadSkin, name);
  const bool newly = config.board.newly;
  const bool first = renderFirst && rendered > 0 && !responses.empty();
  const std::size_t last = count > 0 ? std::min(size, rendered + static_cast<std::size_t>(count)) : size;
  renderFirst = false;
  // A new document carries the colours of the whole list in its header.
  bool coloured = false;
  if (freshPage_) {
    // The header and the chunk as one document, made ahead while the web engine started when it could be.
    freshPage_ = false;
    coloured = true;
    QByteArray document;
    std::wstring colours = LinkColourStyle(responses, config.threadSkin);
    linkColours_ = LinkColourKey(colours);
    if (!PreparedPage::Take(this->responses.get(), {rendered, last, first}, name, linkColours_, document))
      document = DocumentBytes(ChunkHtml(responses, rendered, last, first, ThreadDocumentHeader(size, colours), skin,
                                         Texts(), newly));
    LoadDocument(std::move(document));
  } else {
    const std::wstring text = ChunkHtml(responses, rendered, last, first, {}, skin, Texts(), newly);
    if (!text.empty()) WriteHtml(text);
  }
  rendered = last;
  if (rendered < size) {
    progress(static_cast<int>(size));
    return true;
  }
  if (!coloured) UpdateLinkColours(*this, responses, config.threadSkin, linkColours_);
  if (lastFullReload) {
    if (sameThread) ScrollToPosition();
    else if (config.scroll.positionInit) ScrollToBottom();
  } else if (config.scroll.positionLatest) {
    ScrollToKeptPosition();
  }
  if (auto* log = ViewEnvironment::Get().log) log->Print(L"time:%u", static_cast<unsigned>(Now() - renderStart));
  progress(0);
  return false;
}

void CBrowserDlg::ReleaseResponses() {
  responses = std::make_shared<const std::vector<bbs::ResInfo>>();
  // What the last thread held goes back to the system, not only to the heap.
  qvl::process::TrimHeap();
}

void CBrowserDlg::ChunkAfterPage() {
  const int serial = ++chunkSerial_;
  chunkInFlight_ = serial;
  RunScript(QStringLiteral("0"), [self = QPointer<CBrowserDlg>(this), serial](const QVariant&) {
    if (!self || self->chunkInFlight_ != serial) return;
    self->chunkInFlight_ = 0;
    self->chunkTimer_.start();
  });
}

void CBrowserDlg::StartScrollTimer() {
  ++scrollRun_;
  waitingAtEnd_ = false;
  StartScrolling();
  scrollTimer_.start(std::max(1, Config().scroll.interval));
  autoScrolling = true;
}

void CBrowserDlg::StopScrollTimer() {
  // The answers of the steps still on their way belong to the run that ends here.
  ++scrollRun_;
  waitingAtEnd_ = false;
  scrollTimer_.stop();
}

void CBrowserDlg::WaitAtTheEnd() {
  int top = 0, height = 0, client = 0;
  const bool known = GetScrollMetrics(top, height, client);
  // The page's last report is of a page that has grown since the step found its end: the next
  // steps judge again, with the reports that come with them (a report may be a pixel off).
  if (known && height - client - top >= 2) return;
  // A step at the end would only ask the page again and again: nothing moves until it changes.
  scrollTimer_.stop();
  waitingAtEnd_ = true;
  endTop_ = known ? top : -1;
  endHeight_ = known ? height : -1;
  endClient_ = known ? client : -1;
}

void CBrowserDlg::OnPageMetrics() {
  if (!waitingAtEnd_) return;
  int top = 0, height = 0, client = 0;
  if (!GetScrollMetrics(top, height, client) || (top == endTop_ && height == endHeight_ && client == endClient_))
    return;
  // New posts, a new size, a move: the same run scrolls on.
  waitingAtEnd_ = false;
  scrollTimer_.start(std::max(1, Config().scroll.interval));
}

bool CBrowserDlg::ScrollToTop() {
  if (!DocumentReady()) return false;
  RunScript(QStringLiteral("qvl.scrollTo(0)"));
  return true;
}

void CBrowserDlg::StartAutoScroll(bool newAppended) {
  const auto& scroll = Config().scroll;
  if (lastFullReload) {
    if ((sameThread && autoScrolling) || (!sameThread && scroll.init)) StartScrollTimer();
  } else if (autoScrolling || (newAppended && scroll.latest)) {
    StartScrollTimer();
  }
}

void CBrowserDlg::OnTimer(int id) {
  const auto& config = Config();
  if (id == kChunkTimer) {
    if (RenderChunk(config.board.partial)) {
      ChunkAfterPage();
      return;
    }
    if (lastFullReload ? ((sameThread && autoScrolling) || (!sameThread && config.scroll.init))
                       : (autoScrolling || config.scroll.latest))
      StartScrollTimer();
    RefreshFocus();
  } else if (id == kScrollTimer) {
    // The page judges the step as it is when the step runs, after the posts written before it
    // (the metrics last reported may still be those of the page before an append).
    // One step on its way at a time: a busy page takes them no faster, and none runs on after
    // the one that found the user's move.
    const int run = scrollRun_;
    if (stepRun_ == run) return;
    stepRun_ = run;
    const bool sent = ScrollStepBy(config.scroll.delta, config.scroll.manual,
                                   [self = QPointer<CBrowserDlg>(this), run](ScrollStep step) {
                                     if (!self || self->scrollRun_ != run) return;
                                     self->stepRun_ = 0;
                                     if (step == kUserMoved || (step == kAtEnd && Config().scroll.last)) {
                                       self->StopScrollTimer();
                                       self->autoScrolling = false;
                                     } else if (step == kAtEnd) {
                                       self->WaitAtTheEnd();
                                     }
                                   });
    if (sent) return;
    stepRun_ = 0;
    if (config.scroll.last) {
      StopScrollTimer();
      autoScrolling = false;
    } else {
      WaitAtTheEnd();  // no page yet: the one that comes reports itself
    }
  }
}

void CBrowserDlg::ClearNewMarks(const std::wstring& mark) {
  RunScript(QStringLiteral("qvl.clearNewMarks(%1)").arg(ViewScript::Quote(qvl::ui::ToQString(mark))));
}

bool CBrowserDlg::GetProgressText(std::wstring& text) const {
  const int percent = responses->empty() ? 100 : static_cast<int>(rendered * 100 / responses->size());
  text = L"読み込み中 " + std::to_wstring(percent) + L"%";
  return percent >= 1 && percent <= 99;
}

void CBrowserDlg::OnDocumentScroll() {
  if (autoScrolling && Config().scroll.manual) {
    StopScrollTimer();
    autoScrolling = false;
  }
}

void CBrowserDlg::resizeEvent(QResizeEvent* event) {
  const bool saved = GetScrollMetrics(savedScrollTop, savedScrollHeight, savedClientHeight);
  CCustomDHtmlDialog::resizeEvent(event);
  if (saved && documentReady) ScrollToPosition();
}

void CBrowserDlg::OpenPlainLink(const Link& link) {
  if (!link.href.isEmpty()) OpenWebAddress(qvl::ui::FromQString(link.href));
}

void CBrowserDlg::OnLinkClick(const Link& link) {
  const LinkTexts texts = ReadLink(&link);
  if (!texts.parsed) {
    OpenPlainLink(link);
  } else if (texts.target.isAnchor) {
    ScrollToRes(texts.target.range.first);
  }
}

void CBrowserDlg::OnLinkMouseOver(const Link& link) {
  if (link.buttons & 3) return;  // a drag or a held right button
  Popup().ShowForLink(nullptr, link, Config().popup);
}

void CBrowserDlg::OnBrowserMouseMove(const QPoint& globalPos, Qt::MouseButtons buttons) {
  if (popup) popup->OnParentMouseMove(globalPos);
  auto& env = ViewEnvironment::Get();
  if (env.player && env.mainMouseMove) env.mainMouseMove(globalPos, static_cast<int>(buttons));
}

void CBrowserDlg::OnBrowserMouseLeave() {
  if (popup) popup->OnParentMouseLeave(QCursor::pos());
}

void CBrowserDlg::ShowContextMenu(int kind, const QPoint& globalPos, const Link& link) {
  std::wstring page;
  if (auto* op = ViewEnvironment::Get().op)
    if (!op->Manager().GetCurrentUrl(page)) page = op->currentUrl.Get();
  RunContextMenu(*this, kind, globalPos, kind == 5 ? &link : nullptr, kMenuThread, true, page);
}

bool CBrowserDlg::TranslateAccelerator(QKeyEvent* event) {
  auto& env = ViewEnvironment::Get();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int key = event->key();
  if (key == Qt::Key_F5) {
    if (Config().scroll.refresh) StartScrollTimer();
    if (env.op) env.op->Reload();
    return true;
  }
  if (env.player) {
    if (ctrl && key == Qt::Key_A) return SelectAll();
    if (ctrl && key == Qt::Key_C) return Copy();
    if (ctrl && key == Qt::Key_F) {
      env.mainWindow.PostCommand(ViewMenu::MainSearchCommand(true));
      return true;
    }
    return env.mainKey ? env.mainKey(key, static_cast<int>(event->modifiers())) : false;
  }
  if (!ctrl) return false;
  switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
      return false;
    case Qt::Key_F:
      env.mainWindow.PostCommand(ViewMenu::MainSearchCommand(false));
      return true;
    default:
      return true;
  }
}

std::wstring CBrowserDlg::TakeMenuText() {
  std::wstring text = std::move(MenuText());
  MenuText().clear();
  return text;
}

void CBrowserDlg::SetMenuText(const std::wstring& text) { MenuText() = text; }

int CBrowserDlg::RunContextMenu(CCustomDHtmlDialog& view, int menuKind, const QPoint& point, const Link* element,
                                int subMenu, bool anchorsAllowed, const std::wstring& pageUrl) {
  if (menuKind == 9 || menuKind == 10 || (QApplication::keyboardModifiers() & Qt::ControlModifier))
    return kMenuDefault;
  MenuText().clear();
  auto& env = ViewEnvironment::Get();
  const bool player = env.player;
  const LinkTexts link = menuKind == 5 ? ReadLink(element) : LinkTexts{};
  const bool plainLink = menuKind == 5 && element && !link.parsed;
  const bool selected = view.IsCommandEnabled(12);
  const bool selectAll = view.IsCommandEnabled(17);

  std::vector<qvl::ui::MenuItemSpec> items;
  const bool linkMenu = link.parsed && (link.target.isAnchor || link.target.isId || link.target.isRef);
  if (linkMenu) {
    items = ViewMenu::Items(link.target.isAnchor ? ViewMenu::kAnchor : link.target.isId ? ViewMenu::kId : ViewMenu::kRef,
                            player);
    if (selected) {
      items.push_back(qvl::ui::MenuItemSpec::Separator());
      auto base = ViewMenu::Items(static_cast<ViewMenu::Sub>(subMenu), player);
      items.insert(items.end(), base.begin(), base.end());
    }
  } else {
    items = ViewMenu::Items(static_cast<ViewMenu::Sub>(subMenu), player);
  }

  bool boardValid = false;
  if (env.op) boardValid = env.op->Manager().IsValidUrl();
  std::set<ViewMenu::Command> off;
  using VM = ViewMenu;
  if (!selected) off.insert({VM::kCopy, VM::kExtractPage, VM::kSearchGoogle});
  if (!selectAll) off.insert({VM::kSelectAll, VM::kCopyAll});
  if (!plainLink) off.insert({VM::kCopyLink, VM::kOpenLinkBbs, VM::kOpenLinkWeb});
  if (!anchorsAllowed) off.insert({VM::kExtractAnchor, VM::kExtractRef});
  if (pageUrl.empty())
    off.insert({VM::kCopyUrl, VM::kCopyAnchorUrl, VM::kCopyRefUrl, VM::kOpenAnchorBbs, VM::kOpenRefBbs,
                VM::kOpenAnchorWeb, VM::kOpenRefWeb, VM::kOpenPageBbs, VM::kOpenPageWeb});
  if (!boardValid) off.insert(VM::kCopyTitle);
  if (!boardValid || pageUrl.empty()) off.insert(VM::kCopyTitleUrl);
  std::function<void(std::vector<qvl::ui::MenuItemSpec>&)> disable = [&](auto& list) {
    for (auto& item : list) {
      ViewMenu::Command c;
      if (ViewMenu::FromId(item.id, player, c) && off.count(c)) item.enabled = false;
      disable(item.children);
    }
  };
  disable(items);

  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(items, nullptr, nullptr));
  int chosen = 0;
  if (env.trackMenu) {
    chosen = env.trackMenu(*menu, point);
  } else if (QAction* action = menu->exec(point)) {
    chosen = action->data().toInt();
  }
  menu.reset();

  ViewMenu::Command command;
  if (!ViewMenu::FromId(chosen, player, command)) return kMenuHandled;
  const std::wstring href = element ? qvl::ui::FromQString(element->href) : std::wstring();
  auto post = [&](int id) { env.mainWindow.PostCommand(id); };
  auto withText = [&](const std::wstring& text, int id) {
    if (text.empty()) return;
    MenuText() = text;
    post(id);
  };
  std::wstring title;
  switch (command) {
    case VM::kCopy: view.Copy(); break;
    case VM::kCopyLink: if (element) view.CopyLinkUrl(*element); break;
    case VM::kSelectAll: view.SelectAll(); break;
    case VM::kExtractPage: withText(view.SelectedText(), VM::MainExtractCommand(player)); break;
    case VM::kSearchGoogle: view.SearchWeb(); break;
    case VM::kExtractAnchor:
    case VM::kExtractId:
    case VM::kExtractRef:
      if (element) OpenExtraction(view, *element);
      break;
    case VM::kCopyId: if (!link.id.empty()) view.CopyToClipboard(L"ID:" + link.id); break;
    case VM::kSearchPage:
      MenuText() = view.SelectedText();
      post(VM::MainSearchCommand(player));
      break;
    case VM::kClose: view.Handle().PostCommand(chosen); break;
    case VM::kCopyUrl: if (!pageUrl.empty()) view.CopyToClipboard(pageUrl); break;
    case VM::kOpenPageWeb: OpenWebAddress(pageUrl); break;
    case VM::kReplyAnchor: if (!link.anchor.empty()) withText(L">>" + link.anchor + L"\r\n", VM::MainReplyCommand(player)); break;
    case VM::kReplyAnchorPane: if (!link.anchor.empty()) withText(L">>" + link.anchor + L"\r\n", VM::MainPostPaneCommand()); break;
    case VM::kCopyAnchorUrl: if (!link.anchor.empty()) view.CopyToClipboard(pageUrl + link.anchor); break;
    case VM::kOpenAnchorWeb: if (!link.anchor.empty()) OpenWebAddress(pageUrl + link.anchor); break;
    case VM::kReplyRef: if (!link.ref.empty()) withText(L">>" + link.ref + L"\r\n", VM::MainReplyCommand(player)); break;
    case VM::kReplyRefPane: if (!link.ref.empty()) withText(L">>" + link.ref + L"\r\n", VM::MainPostPaneCommand()); break;
    case VM::kCopyRefUrl: if (!link.ref.empty()) view.CopyToClipboard(pageUrl + link.ref); break;
    case VM::kOpenRefWeb: if (!link.ref.empty()) OpenWebAddress(pageUrl + link.ref); break;
    case VM::kOpenPageBbs: withText(pageUrl, VM::MainOpenBbsCommand(player)); break;
    case VM::kOpenAnchorBbs: if (!link.anchor.empty()) withText(pageUrl + link.anchor, VM::MainOpenBbsCommand(player)); break;
    case VM::kOpenRefBbs: if (!link.ref.empty()) withText(pageUrl + link.ref, VM::MainOpenBbsCommand(player)); break;
    case VM::kOpenLinkBbs: withText(href, VM::MainOpenBbsCommand(player)); break;
    case VM::kOpenLinkWeb: if (!href.empty()) OpenWebAddress(href); break;
    case VM::kCopyAll:
      view.SelectAll();
      view.Copy();
      view.Handle().PostCommand(VM::Id(VM::kClose, player));
      break;
    case VM::kCopyTitle: if (ThreadTitle(title)) view.CopyToClipboard(title); break;
    case VM::kCopyTitleUrl: if (ThreadTitle(title)) view.CopyToClipboard(title + L"\r\n" + pageUrl); break;
    case VM::kCommandCount: break;
  }
  return kMenuHandled;
}
