/*
 * Gathers the posts of a source view that match a keyword or link and shows them in a page of its
 * own. Start sends the request, the answer is put into result_, and the extracted command then
 * brings OnExtractDone, which loads a fresh document. From there renderTimer_ writes the posts in
 * chunks and hands over to markTimer_, which colours the keyword step by step. cursor_ and marked_
 * carry the progress of the two phases and feed the status text. Links and popups work only while
 * the source thread is still the loaded one.
 */
#include "views/ExtractBrowserDlg.h"

#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QStatusBar>

#include <algorithm>
#include <set>

#include "board/engine/BBSOperator.h"
#include "board/engine/BBSSkin.h"
#include "board/engine/CallbackIds.h"
#include "board/engine/LinkTarget.h"
#include "board/engine/ResHtmlFormatter.h"
#include "common/callbacks/BoardCallbacks.h"
#include "views/BrowserDlg.h"
#include "views/PopupBrowserDlg.h"
#include "views/SkinRender.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "platform/ui/PlainText.h"
#include "utl/ThreadSkin.h"

namespace {

const sl::BoardViewConfig& Config() { return ViewEnvironment::Config(); }
const utl::ThreadSkin& Texts() { return ViewEnvironment::Skin(); }

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// Searching backwards from position 0 can only match at the very start, so the rest of a long text
// is not scanned.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

CExtractBrowserDlg::CExtractBrowserDlg(QWidget* parent)
    : CCustomDHtmlDialog(parent), popup_(std::make_unique<CPopupBrowserDlg>(this)) {
  // Interval 0 fires once the event loop is free, so input is handled between chunks. This timer
  // repeats until OnTimer or OnExtractDone stops it.
  renderTimer_.setInterval(0);
  markTimer_.setInterval(0);
  markTimer_.setSingleShot(true);  // the next step starts when the last one has answered
  QObject::connect(&renderTimer_, &QTimer::timeout, this, [this] { OnTimer(kRenderTimer); });
  QObject::connect(&markTimer_, &QTimer::timeout, this, [this] { OnTimer(kMarkTimer); });
  const auto& ids = ViewEnvironment::Get().player ? bbs::kPlayerCommands : bbs::kBrowserCommands;
  Commands().On(ids.extracted.id, [this] { OnExtractDone(); });
  // An empty page first: its completion sets documentReady_, and a result that comes earlier waits
  // for it.
  LoadHtml(ViewEnvironment::ThreadHeader(L""));
}

CExtractBrowserDlg::~CExtractBrowserDlg() {
  // Asker handed out this pointer as the key for the request and the extract target, so both are
  // withdrawn under the same key before the object goes.
  if (auto* op = ViewEnvironment::Get().op) op->ForgetRequests(this);
  if (auto* callbacks = ViewEnvironment::Get().callbacks) callbacks->ClearExtractTarget(this);
  renderTimer_.stop();
  markTimer_.stop();
  popup_.reset();
}

void CExtractBrowserDlg::SetSourceView(CCustomDHtmlDialog* view) {
  source_ = view;
  popup_->SetSourceView(view);
}

void CExtractBrowserDlg::Start() {
  hits_ = 0;
  marked_ = 0;
  auto& env = ViewEnvironment::Get();
  sourceAddress_.clear();
  if (env.op) {
    auto& manager = env.op->Manager();
    // Remembered so that IsSourceThreadLoaded can later tell whether another thread has taken its
    // place.
    manager.GetThreadUrl(sourceAddress_);
    std::wstring board, thread;
    if (manager.HasThread() && manager.GetBoardTitle(board) && manager.GetThreadTitle(thread))
      caption_ = L"抽出 【" + board + L"】" + thread;
  }
  DescribeExtraction();
  // With neither given, the text selected in the source becomes the keyword. A keyword wins over a
  // link when both are set.
  if (keyword.empty() && link.empty() && source_) keyword = source_->SelectedText();
  if (!keyword.empty()) {
    ExtractByKeyword();
  } else if (!link.empty()) {
    if (env.op) env.op->ExtractByLink(link, Asker());
  }
}

// The callables hold copies of what they need and use the view only as an opaque key, so running
// one never reads a member of this dialog.
bbs::RequestAsker CExtractBrowserDlg::Asker() {
  return {this,
          [callbacks = ViewEnvironment::Get().callbacks, view = static_cast<const void*>(this), handle = Handle()] {
            if (callbacks) callbacks->SetExtractTarget(view, handle);
          },
          [result = result_](const std::vector<bbs::ResInfo>* found) {
            // Null and an empty list differ: null clears result_, while an empty list is stored as
            // a result.
            if (found) {
              result->Set(*found);
            } else {
              result->Reset();
            }
          }};
}

bool CExtractBrowserDlg::ExtractByKeyword() {
  if (!source_) return false;
  const qint64 start = Now();
  // The script answers later, perhaps after this dialog has closed; the guarded pointer is null
  // then.
  QPointer<CExtractBrowserDlg> self(this);
  source_->MatchAncestorIds(keyword, L"res:", [self, start](std::vector<std::wstring> ids) {
    if (!self) return;
    // One id comes per match, so hits_ counts matches while the set keeps each post once, in
    // ascending order. For res:12, res:12 and res:5, hits_ grows by 3 and posts 5 and 12 are
    // requested.
    std::set<int> numbers;
    for (const auto& id : ids) {
      // "res:" alone is four characters and carries no number.
      if (id.size() <= 4) continue;
      ++self->hits_;
      numbers.insert(bbs::ReadDecimal(id.substr(4)));
    }
    auto& env = ViewEnvironment::Get();
    if (env.log) env.log->Print(L"Extract time:%d", static_cast<int>(Now() - start));
    self->DescribeExtraction();
    if (numbers.empty()) return;
    if (env.op) env.op->ExtractNumbers(std::vector<int>(numbers.begin(), numbers.end()), self->Asker());
  });
  return true;
}

void CExtractBrowserDlg::OnDocumentComplete() {
  // Only the first completion counts here. Later documents need no waiting, since the base class
  // queues writes until they are loaded.
  if (documentReady_) return;
  documentReady_ = true;
  if (resultPending_) {
    resultPending_ = false;
    OnExtractDone();
  }
}

void CExtractBrowserDlg::OnExtractDone() {
  if (!documentReady_) {
    resultPending_ = true;
    return;
  }
  // Both timers may still be working on the previous list; cursor_ and responses_ are about to
  // change under them.
  renderTimer_.stop();
  markTimer_.stop();
  auto* op = ViewEnvironment::Get().op;
  std::vector<bbs::ResInfo> list;
  if (!op || !result_->Get(list)) return;
  responses_ = std::move(list);
  cursor_ = 0;
  marked_ = 0;
  markingDone_ = false;
  LoadHtml(ViewEnvironment::ThreadHeader(ViewEnvironment::DefaultName()) + L"\r\n" +
           LinkColourElement(LinkColourStyle(responses_, Config().threadSkin)));
  // Rendering may start before the new document has loaded: the writes are queued and run in order
  // after it.
  renderTimer_.start();
}

void CExtractBrowserDlg::OnTimer(int id) {
  const auto& config = Config();
  if (id == kRenderTimer) {
    ShowProgress(true);
    const bbs::BBSSkin skin(config.threadSkin, ViewEnvironment::DefaultName());
    // Zero or a negative setting writes everything in one step. With 250 posts and a setting of
    // 100, the steps end at 100, 200 and 250.
    const std::size_t partial = static_cast<std::size_t>(std::max(config.board.partial, 0));
    const std::size_t last =
        partial == 0 ? responses_.size() : std::min(responses_.size(), cursor_ + partial);
    // One buffer reserved once for the chunk, every res appended in place.
    std::size_t hint = 0;
    // The 2 is for the line break added after each post.
    for (std::size_t i = cursor_; i < last; ++i) hint += bbs::BBSSkin::SizeHint(Texts().res, responses_[i]) + 2;
    std::wstring text;
    text.reserve(hint);
    for (; cursor_ < last; ++cursor_) {
      AppendResTemplate(skin, Texts().res, responses_[cursor_], text);
      text += L"\r\n";
    }
    WriteHtml(text);
    // True at once for an empty list too, so the timer cannot run on with nothing to write.
    if (cursor_ >= responses_.size()) {
      renderTimer_.stop();
      markTimer_.start();
      DescribeExtraction();
    } else {
      ShowProgress(true);
      RefreshFocus();
    }
  } else if (id == kMarkTimer) {
    ShowProgress(false);
    QPointer<CExtractBrowserDlg> self(this);
    MarkText(config.board.partial, keyword, [self](int n) {
      if (!self) return;
      self->marked_ += n;
      // Marking goes on until a step finds nothing, so one further call follows the last marked
      // occurrence.
      if (n > 0) {
        self->ShowProgress(false);
        self->markTimer_.start();
      } else {
        self->markingDone_ = true;
        self->DescribeExtraction();
      }
    });
  }
}

void CExtractBrowserDlg::ShowProgress(bool loading) {
  if (!status_) return;
  const int total = loading ? static_cast<int>(responses_.size()) : hits_;
  const int done = loading ? static_cast<int>(cursor_) : marked_;
  // Guards the division below: extraction by link leaves hits_ at 0.
  if (total == 0) {
    DescribeExtraction();
    return;
  }
  // Whole percent, rounded down: 50 of 200 gives 25, but 1 of 200 gives 0 and shows the summary,
  // as 100 does.
  const int percent = done * 100 / total;
  if (percent >= 1 && percent <= 99)
    SetStatus((loading ? std::wstring(L"読み込み中") : std::wstring(L"着色中")) + L" " + std::to_wstring(percent) + L"%");
  else
    DescribeExtraction();
}

// Checks the keyword before the link, as Start does. Three posts with five hits for foo read レス数:3
// 抽出数:5 キーワード:"foo"; without hits the middle part is left out.
void CExtractBrowserDlg::DescribeExtraction() {
  std::wstring description;
  if (!keyword.empty()) description = L"キーワード:\"" + keyword + L"\"";
  else if (StartsWith(link, L"anchor:")) description = L"抽出アンカー:\">>" + link.substr(7) + L"\"";
  else if (StartsWith(link, L"id:")) description = L"抽出ID:\"ID:" + link.substr(3) + L"\"";
  else if (StartsWith(link, L"ref:")) description = L"参照レス番号:\"" + link.substr(4) + L"\"";
  std::wstring counts = L"レス数:" + std::to_wstring(responses_.size());
  if (hits_ >= 1) counts += L" 抽出数:" + std::to_wstring(hits_);
  SetStatus(description.empty() ? counts : counts + L" " + description);
}

void CExtractBrowserDlg::SetStatus(const std::wstring& text) {
  // Kept even without a status bar, so StatusText still answers.
  statusText_ = text;
  if (status_) status_->showMessage(qvl::ui::ToQString(text));
}

std::wstring CExtractBrowserDlg::StatusText() const { return statusText_; }

bool CExtractBrowserDlg::IsSourceThreadLoaded() const {
  std::wstring url;
  auto* op = ViewEnvironment::Get().op;
  return op && op->Manager().GetThreadUrl(url) && url == sourceAddress_;
}

void CExtractBrowserDlg::ScrollSourceToRes(int number) {
  if (source_) source_->ScrollToRes(number);
}

void CExtractBrowserDlg::OnLinkClick(const Link& element) {
  if (!source_) return;
  bbs::LinkTarget target;
  if (!bbs::ParseLinkClass(qvl::ui::FromQString(element.className), target) || target.isUrl) {
    CBrowserDlg::OpenPlainLink(element);
    return;
  }
  // The post numbers belong to the source thread; in another thread they would lead to unrelated
  // posts.
  if (!IsSourceThreadLoaded()) return;
  // An anchor over a range scrolls to its first post. An ID target matches neither branch and does
  // nothing.
  if (target.isAnchor) ScrollSourceToRes(target.range.first);
  else if (target.isRef && !target.isId) ScrollSourceToRes(target.refNumber);
}

void CExtractBrowserDlg::OnLinkMouseOver(const Link& element) {
  if (element.buttons & 3) return;
  if (IsSourceThreadLoaded()) {
    popup_->ShowForLink(nullptr, element, Config().popup);
  } else {
    SetStatus(L"抽出元のスレッドが読み込まれていないためアンカーの抽出やポップアップ等が機能しません");
    warningShown_ = true;
  }
}

void CExtractBrowserDlg::OnLinkMouseOut(const Link&) {
  // Only a shown warning is replaced, so leaving an ordinary link does not wipe a progress text.
  if (!warningShown_) return;
  warningShown_ = false;
  DescribeExtraction();
}

void CExtractBrowserDlg::ShowContextMenu(int kind, const QPoint& globalPos, const Link& element) {
  CBrowserDlg::RunContextMenu(*this, kind, globalPos, kind == 5 ? &element : nullptr, CBrowserDlg::kMenuExtract,
                              IsSourceThreadLoaded(), sourceAddress_);
}

void CExtractBrowserDlg::OnBrowserMouseMove(const QPoint& globalPos, Qt::MouseButtons) {
  popup_->OnParentMouseMove(globalPos);
}

// The leave notice carries no position, so the cursor is asked for it.
void CExtractBrowserDlg::OnBrowserMouseLeave() { popup_->OnParentMouseLeave(QCursor::pos()); }

bool CExtractBrowserDlg::TranslateAccelerator(QKeyEvent* event) {
  // True swallows the key. F5 goes with or without Ctrl; other keys without Ctrl pass, and with
  // Ctrl only the five editing letters below do, so Ctrl+F never reaches the page.
  if (event->key() == Qt::Key_F5) return true;
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  switch (event->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
      return false;
    default:
      return true;
  }
}

void CExtractBrowserDlg::resizeEvent(QResizeEvent* event) {
  // The reader's place survives a resize, as in the thread view.
  const bool saved = GetScrollMetrics(savedScrollTop, savedScrollHeight, savedClientHeight);
  // The metrics had to be read before this call, while they still describe the old layout.
  CCustomDHtmlDialog::resizeEvent(event);
  if (saved && documentReady_) ScrollToPosition();
}
