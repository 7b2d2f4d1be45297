/*
 * Shows the posts behind a hovered link in a frameless popup, which can open a child popup for a
 * link of its own. ShowForLink records the link and asks the engine; OnExtractDone writes the
 * posts into a page; once that page has loaded, its content is measured, and PlaceAndShow sets the
 * geometry and shows the popup after the rest of the delay. Mouse moves and leaves from the host
 * decide when it hides, and menus and visible children hold the popups above them open. A null
 * linkRect_ means that no link is being served.
 */
#include "views/PopupBrowserDlg.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include "board/engine/BBSOperator.h"
#include "board/engine/BBSSkin.h"
#include "board/engine/CallbackIds.h"
#include "board/engine/LinkTarget.h"
#include "common/callbacks/BoardCallbacks.h"
#include "views/BrowserDlg.h"
#include "views/SkinRender.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "views/ViewMenu.h"
#include "platform/ui/PlainText.h"
#include "utl/ThreadSkin.h"

namespace {

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

const sl::BoardViewConfig& Config() { return ViewEnvironment::Config(); }
const utl::ThreadSkin& Texts() { return ViewEnvironment::Skin(); }

std::wstring CurrentThreadUrl() {
  std::wstring url;
  if (auto* op = ViewEnvironment::Get().op) op->Manager().GetThreadUrl(url);
  return url;
}

}  // namespace

CPopupBrowserDlg::CPopupBrowserDlg(CCustomDHtmlDialog* host, CCustomDHtmlDialog* source)
    : CCustomDHtmlDialog(nullptr), host_(host), sourceView_(source ? source : host) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Leaves one pixel on each side for the border that paintEvent draws; Place adds the same 2
  // pixels to the content size.
  if (layout()) layout()->setContentsMargins(1, 1, 1, 1);
  resize(0, 0);
  showTimer_.setSingleShot(true);
  QObject::connect(&showTimer_, &QTimer::timeout, this, [this] { OnShowTimer(); });
  const bool player = ViewEnvironment::Get().player;
  const auto& ids = player ? bbs::kPlayerCommands : bbs::kBrowserCommands;
  Commands().On(ids.extracted.id, [this] { OnExtractDone(); });
  Commands().On(ViewMenu::Id(ViewMenu::kClose, player), [this] { CloseAll(); });
  LoadHtml(RenderSkinHeader(bbs::BBSSkin(Config().popupSkin, L""), Texts().popupHeader));
}

CPopupBrowserDlg::~CPopupBrowserDlg() {
  // Waiting requests and the extract target are dropped first, so that the engine's results are no
  // longer directed at this window.
  request_.Forget(this);
  if (auto* callbacks = ViewEnvironment::Get().callbacks) callbacks->ClearExtractTarget(this);
  showTimer_.stop();
  child_.reset();
}

// threadUrl_ is the address at the time of the hover, so this turns false once the engine's
// current thread changes.
bool CPopupBrowserDlg::IsSameThread() const { return CurrentThreadUrl() == threadUrl_; }

bool CPopupBrowserDlg::ShowForLink(CPopupBrowserDlg* sourcePopup, const Link& element, const sl::PopupConfig& settings) {
  if (!host_) return false;
  const std::wstring linkClass = qvl::ui::FromQString(element.className);
  const QPoint topLeft = host_->MapToScreen(element.left, element.top);
  const QPoint bottomRight = host_->MapToScreen(element.right, element.bottom);
  // QRect counts both corners as inside, hence the 1 taken off: a link from x 100 to 150 gets a
  // width of 50.
  QRect linkRect(topLeft, bottomRight - QPoint(1, 1));
  // An empty link area still gets one pixel, because a null rectangle would make PlaceAndShow drop
  // the result.
  if (linkRect.isNull()) linkRect = QRect(topLeft, QSize(1, 1));
  // Another hover of the link whose extraction runs, or waits for the busy view, would only ask
  // for it again.
  if (showPending_ && started_ && sourcePopup == sourcePopup_ && linkClass == linkClass_ && linkRect == linkRect_ &&
      threadUrl_ == CurrentThreadUrl())
    return true;
  settings_ = settings;
  sourcePopup_ = sourcePopup;
  linkClass_ = linkClass;
  // True when the link is the one that opened the popup it lies in. Its posts are already on view
  // there, so this popup opens no further children.
  sameLink_ = sourcePopup && !sourcePopup->linkClass_.empty() && sourcePopup->linkClass_ == linkClass_;
  bbs::LinkTarget target;
  if (KindOf(target) == kNone) return false;

  threadUrl_ = CurrentThreadUrl();
  linkRect_ = linkRect;
  showPending_ = true;
  requestTime_ = Now();
  // Cleared first, since StartExtraction returns early without setting it when there is no engine.
  started_ = false;
  StartExtraction();
  return true;
}

// Tries anchor, ID and referrers in that order. A kind switched off in the settings is passed
// over, so a link that is both an ID and a reference can still open as a reference.
CPopupBrowserDlg::Kind CPopupBrowserDlg::KindOf(bbs::LinkTarget& target) const {
  if (!bbs::ParseLinkClass(linkClass_, target)) return kNone;
  if (target.isAnchor && settings_.anchor.enable) return kAnchor;
  if (target.isId && settings_.id.enable) return kId;
  if (target.isRef && settings_.ref.enable) return kRef;
  return kNone;
}

void CPopupBrowserDlg::StartExtraction() {
  bbs::LinkTarget target;
  const Kind kind = KindOf(target);
  auto* op = ViewEnvironment::Get().op;
  if (!op || kind == kNone) return;
  const sl::PopupTrigger& trigger = kind == kAnchor ? settings_.anchor : kind == kId ? settings_.id : settings_.ref;
  // A request the busy view turns away waits there and runs once it is free.
  started_ = request_.Ask(this, Handle(), [op, kind, target, limit = trigger.limit, head = trigger.head](bbs::RequestAsker asker) {
    switch (kind) {
      case kAnchor: return op->ExtractRange(target.range, limit, head, std::move(asker));
      case kId: return op->ExtractId(target.id, limit, head, std::move(asker));
      case kRef: return op->ExtractRefs(target.refNumber, limit, head, std::move(asker));
      case kNone: break;
    }
    return false;
  });
  if (started_) ++requests_;
}

void CPopupBrowserDlg::OnExtractDone() {
  if (!started_) return;  // another window's: this one has asked for nothing
  // The first page has not loaded yet; OnDocumentComplete calls this again when it has.
  if (!documentReady_) {
    renderPending_ = true;
    return;
  }
  // The page is not replaced while a context menu is open on it or on its child.
  if (menuOpen_ || (child_ && child_->menuOpen_)) return;
  auto* op = ViewEnvironment::Get().op;
  std::vector<bbs::ResInfo> list;
  if (!op || !request_.Get(list)) return;
  std::wstring name;
  op->GetDefaultName(name);
  const bbs::BBSSkin skin(Config().popupSkin, name);
  std::wstring text =
      RenderSkinHeader(skin, Texts().popupHeader) + L"\r\n" + LinkColourElement(LinkColourStyle(list, Config().popupSkin));
  // Adds up the expected size of the whole page, with 2 for the line break after each post, so the
  // text is allocated once in the usual case.
  std::size_t hint = text.size();
  for (const auto& res : list) hint += bbs::BBSSkin::SizeHint(Texts().popupRes, res) + 2;
  text.reserve(hint);
  for (const auto& res : list) {
    AppendResTemplate(skin, Texts().popupRes, res, text);
    text += L"\r\n";
  }
  renderedCount_ = static_cast<int>(list.size());
  LoadHtml(text);
  // Marks the next completed load as one to measure and show.
  placePending_ = true;
}

void CPopupBrowserDlg::OnDocumentComplete() {
  // The first load is the header-only page from the constructor: it makes the view ready, runs a
  // result that came early, and is not itself placed.
  if (!documentReady_) {
    documentReady_ = true;
    if (renderPending_) {
      renderPending_ = false;
      OnExtractDone();
    }
    return;
  }
  if (!placePending_) return;
  placePending_ = false;
  // Uses the screen under the pointer, with the primary screen when the pointer is on none.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  // Measured in the page itself, so the size this window had for the last posts plays no part.
  RunScript(QStringLiteral("qvl.contentSize(%1)").arg(std::max(0, work.width() - 2)),
            [this, work](const QVariant& size) { PlaceAndShow(size, work); });
}

// Prefers the place above the link, then below it, and all in screen pixels. For a 50 x 20 link at
// (100, 500), content of 300 x 200 and a 1000 x 800 work area, the popup is 302 x 202 at (70,
// 298). With the link at y 100 the top would be -102, so it goes below, at y 120.
QRect CPopupBrowserDlg::Place(const QRect& link, const QSize& content, const QRect& work, bool& aboveOrBelow) {
  int w = std::min(content.width() + 2, work.width());
  int h = std::min(content.height() + 2, work.height());
  const int workRight = work.x() + work.width(), workBottom = work.y() + work.height();
  const int linkRight = link.x() + link.width(), linkBottom = link.y() + link.height();
  int x = link.x() - 30;
  if (x + w > workRight) x = workRight - w;
  else if (x < work.x()) x = work.x();
  int y = link.y() - h;
  aboveOrBelow = true;
  if (y < work.y()) {
    y = linkBottom;
    // Fits neither above nor below, so it starts at the top of the work area. If it would then
    // cover the whole link, it moves to the link's right, or against the right edge where there is
    // no room. With the link at (100, 400) and a height of 600, x becomes 150.
    if (workBottom - linkBottom - h < 1) {
      y = work.y();
      const QRect at(x, y, w, h);
      if (at.contains(link.topLeft()) && at.contains(QPoint(linkRight - 1, linkBottom - 1))) {
        x = workRight - linkRight - w < 1 ? workRight - w : linkRight;
        aboveOrBelow = false;
      }
    }
  }
  return QRect(x, y, w, h);
}

void CPopupBrowserDlg::PlaceAndShow(const QVariant& size, const QRect& work) {
  const auto list = size.toList();
  // The measurement arrives later through a callback; the pointer may have left the link by then,
  // which makes linkRect_ null and ends the matter here.
  if (linkRect_.isNull() || list.size() < 3) return;
  const int maxWidth = std::max(0, work.width() - 2), maxHeight = std::max(0, work.height() - 2);
  const int bar = list[2].toInt();
  QSize content(std::min(list[0].toInt(), maxWidth), list[1].toInt());
  // A line too long to wrap scrolls sideways: its scroll bar goes below the posts, not over
  // their last line, or the scroll to the end would take their first line out of view.
  if (list.size() > 3 && list[3].toBool()) content.rheight() += bar;
  // Too tall for the screen: the posts scroll, and the scroll bar goes beside them.
  if (content.height() > maxHeight) content = QSize(std::min(content.width() + bar, maxWidth), maxHeight);
  setGeometry(Place(linkRect_, content, work, aboveOrBelow_));
  ScrollToBottom();
  ShowAfterDelay();
}

// The delay counts from the hover, so time spent extracting and loading is part of it: with a
// delay of 300 requested at 1000, 180 remain at 1120 and 0 from 1300 on.
int CPopupBrowserDlg::RemainingDelay(int delay, qint64 requested, qint64 now) {
  if (delay <= 0) return 0;
  const qint64 passed = now - requested;
  return passed < delay ? static_cast<int>(delay - passed) : 0;
}

void CPopupBrowserDlg::ShowAfterDelay() {
  const int wait = RemainingDelay(settings_.delay, requestTime_, Now());
  if (wait > 0) {
    showTimer_.stop();
    // Hidden while waiting, as the popup may still be up from an earlier link and already holds
    // the new posts.
    SetShown(false);
    showTimer_.start(wait);
    return;
  }
  ShowOrHide();
}

void CPopupBrowserDlg::OnShowTimer() {
  showTimer_.stop();
  ShowOrHide();
}

// Shows only if the request is still wanted; leaving the link clears showPending_, and the popup
// is then hidden.
void CPopupBrowserDlg::ShowOrHide() {
  SetShown(showPending_);
  showPending_ = false;
}

void CPopupBrowserDlg::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (shown) {
    show();
    raise();
  } else {
    hide();
  }
  RefreshFocus();
}

bool CPopupBrowserDlg::ChildVisible() const { return child_ && child_->shown_; }

// Hides the popup once the pointer, in screen coordinates, has left the link.
void CPopupBrowserDlg::OnParentMouseMove(const QPoint& pos) {
  if (linkRect_.isNull() || menuOpen_ || ChildVisible()) return;
  QRect r = linkRect_;
  // The tolerance is wider along the side that faces the popup: 30 pixels sideways and 8 up and
  // down when it lies above or below, the reverse when it lies beside. A popup for the same link
  // gets none.
  if (!sameLink_) r = aboveOrBelow_ ? r.adjusted(-30, -8, 30, 8) : r.adjusted(-8, -30, 8, 30);
  if (r.contains(pos)) return;
  linkRect_ = QRect();
  showTimer_.stop();
  showPending_ = false;
  SetShown(false);
}

// Returns true while the pointer is over the host or the shown popup, or a menu or child holds it
// open. After hiding it returns false, which tells a parent popup that it may close as well.
bool CPopupBrowserDlg::OnParentMouseLeave(const QPoint& pos) {
  auto over = [&pos](const QWidget* w) { return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(pos); };
  if (over(host_.data()) || (shown_ && over(this)) || menuOpen_ || ChildVisible()) return true;
  showTimer_.stop();
  showPending_ = false;
  SetShown(false);
  return false;
}

// Closes this popup and those below it, even with a menu open; clearing linkRect_ also discards a
// measurement still on its way.
void CPopupBrowserDlg::CloseAll() {
  showTimer_.stop();
  showPending_ = false;
  linkRect_ = QRect();
  menuOpen_ = false;
  SetShown(false);
  if (child_) child_->CloseAll();
}

void CPopupBrowserDlg::DestroyChild() { child_.reset(); }

void CPopupBrowserDlg::SetMenuOpenChain(bool open) {
  // Goes up through the popups that lead here, because each of them would otherwise hide when the
  // pointer moves onto the menu.
  for (CPopupBrowserDlg* p = this; p; p = p->sourcePopup_) p->menuOpen_ = open;
}

void CPopupBrowserDlg::OnBrowserMouseMove(const QPoint& pos, Qt::MouseButtons) {
  if (!ChildVisible()) SetMenuOpenChain(false);
  if (sameLink_) return;
  // The child gets the same source view, so a click at any depth scrolls the view the first popup
  // came from.
  if (!child_) child_ = std::make_unique<CPopupBrowserDlg>(this, sourceView_.data());
  child_->OnParentMouseMove(pos);
}

void CPopupBrowserDlg::OnBrowserMouseLeave() {
  const QPoint pos = QCursor::pos();
  if ((child_ && child_->OnParentMouseLeave(pos)) || menuOpen_ || ChildVisible()) return;
  showTimer_.stop();
  SetShown(false);
  // The child goes later: this may run inside one of its own calls.
  if (child_) child_.release()->deleteLater();
  if (auto* parent = dynamic_cast<CPopupBrowserDlg*>(host_.data()))
    QTimer::singleShot(0, parent, [parent] { parent->OnBrowserMouseLeave(); });
}

void CPopupBrowserDlg::OnLinkMouseOver(const Link& link) {
  // Extraction works on the engine's current thread, so links in a popup left from another thread
  // open nothing.
  if (sameLink_ || (link.buttons & 3) || !IsSameThread()) return;
  if (!child_) child_ = std::make_unique<CPopupBrowserDlg>(this, sourceView_.data());
  child_->ShowForLink(this, link, settings_);
}

void CPopupBrowserDlg::OnLinkClick(const Link& link) {
  bbs::LinkTarget target;
  if (!bbs::ParseLinkClass(qvl::ui::FromQString(link.className), target) || target.isUrl) {
    CBrowserDlg::OpenPlainLink(link);
    return;
  }
  if (!IsSameThread() || !sourceView_) return;
  // A range scrolls to its first number, so 5-10 goes to 5.
  if (target.isAnchor) sourceView_->ScrollToRes(target.range.first);
  else if (target.isRef && !target.isId) sourceView_->ScrollToRes(target.refNumber);
}

void CPopupBrowserDlg::ShowContextMenu(int kind, const QPoint& globalPos, const Link& link) {
  SetMenuOpenChain(true);
  CBrowserDlg::RunContextMenu(*this, kind, globalPos, kind == 5 ? &link : nullptr, CBrowserDlg::kMenuPopup,
                              IsSameThread(), threadUrl_);
  SetMenuOpenChain(false);
  // The pointer may have left while the menu was open and leaving was ignored, so the check is
  // made again from the event loop.
  QTimer::singleShot(0, this, [this] { OnBrowserMouseLeave(); });
}

void CPopupBrowserDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto& popup = Config().popup;
  if (popup.edge) {
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = 1;
    option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
  } else {
    // The colour keeps red in its lowest byte, then green and blue: 0x0000ff is pure red.
    painter.setPen(QColor(static_cast<int>(popup.border & 0xff), static_cast<int>((popup.border >> 8) & 0xff),
                           static_cast<int>((popup.border >> 16) & 0xff)));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen paints one pixel beyond the given width and height, so 1 is
    // taken off to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
