#include "views/CustomDHtmlDialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <atomic>

#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "views/ViewEngine.h"
#include "views/ViewScript.h"
#include "platform/process/HeapTrim.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventHook.h"
#include "platform/ui/PlainText.h"
#include "utl/TextUtility.h"

bool CCustomDHtmlDialog::refreshingFocus = false;

namespace {

int NextViewId() {
  static std::atomic<int> next{0};
  return ++next;
}

QString Quote(const std::wstring& text) { return ViewScript::Quote(qvl::ui::ToQString(text)); }

}  // namespace

CCustomDHtmlDialog::CCustomDHtmlDialog(QWidget* parent) : QWidget(parent) {
  bridge_ = new ViewBridge(this);
  engine_ = ViewEngine::Make(this, bridge_, [this](bool ok) { LoadFinished(ok); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (engine_) {
    layout->addWidget(engine_->Widget());
    engine_->AddScript(QStringLiteral("qwebchannel"), ViewScript::ChannelSource());
    engine_->AddScript(QStringLiteral("qvl"), ViewScript::Source());
    engine_->OnLoadStarted([this] {
      // A copy: the hook may replace itself.
      if (auto started = loadStarted) started();
    });
    // The page's window is hooked as soon as it comes, not only at the end of a load: on a busy
    // machine the posts are on the screen well before the load ends, and a key pressed meanwhile
    // (Ctrl+F) would go to the page alone. The view takes it as its focus proxy after adding it.
    viewHook_ = qvl::ui::EventHook::Install(engine_->Widget(), [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
        QMetaObject::invokeMethod(this, [this] { HookBrowserWindow(); }, Qt::QueuedConnection);
      return false;
    });
  } else {
    // Where the posts would be, so the user sees why there are none.
    auto* problem = new QLabel(ViewEngine::LoadProblem(), this);
    problem->setObjectName(QStringLiteral("viewLoadProblem"));
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    problem->setAlignment(Qt::AlignCenter);
    problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(problem);
  }

  bridge_->onClick = [this](const Link& link) { OnLinkClick(link); };
  bridge_->onOver = [this](const Link& link) { OnLinkMouseOver(link); };
  bridge_->onOut = [this](const Link& link) { OnLinkMouseOut(link); };
  bridge_->onMenu = [this](int kind, const Link& link, int x, int y) { ShowContextMenu(kind, MapToScreen(x, y), link); };
  bridge_->onMetrics = [this](int top, int height, int client, bool byUser) {
    top_ = top;
    height_ = height;
    client_ = client;
    if (byUser) OnDocumentScroll();
    OnPageMetrics();
  };
  path_ = QStringLiteral("/%1/").arg(NextViewId());
}

void CCustomDHtmlDialog::NewPage() {
  if (!engine_) return;
  engine_->NewPage();
  // The page's window is made anew: hooked again as it comes.
  delete hook_;
  hooked_ = nullptr;
}

CCustomDHtmlDialog::~CCustomDHtmlDialog() {
  // The web engine's window may outlive this dialog (it is let go later): its hooks go now.
  delete hook_;
  delete viewHook_;
  target_.Clear();
  if (engine_) engine_->RemoveDocument(url_.path());
  bridge_->onClick = nullptr;
  bridge_->onOver = nullptr;
  bridge_->onOut = nullptr;
  bridge_->onMenu = nullptr;
  bridge_->onMetrics = nullptr;
  // The page goes before the profile, and before this widget's members it calls back into.
  engine_.reset();
}

QWidget* CCustomDHtmlDialog::WebView() const { return engine_ ? engine_->Widget() : nullptr; }

ViewPage* CCustomDHtmlDialog::Page() const { return engine_ ? engine_->Page() : nullptr; }

QByteArray CCustomDHtmlDialog::DocumentBytes(const std::wstring& html) {
  // The marker keeps the place the header leaves the parser at, where later writes go.
  // Straight to UTF-8: a thread's page is a megabyte, and a pass through UTF-16 doubles the time.
  static constexpr char kInsert[] = "<!--qvl-insert-->";
  const std::string utf8 = qvl::text::ToUtf8(html);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(utf8.size() + sizeof kInsert - 1));
  bytes.append(utf8.data(), static_cast<qsizetype>(utf8.size())).append(kInsert);
  return bytes;
}

bool CCustomDHtmlDialog::LoadHtml(const std::wstring& html) {
  if (!engine_) return false;
  LoadDocument(DocumentBytes(html));
  return true;
}

void CCustomDHtmlDialog::LoadDocument(QByteArray bytes) {
  if (!engine_) return;
  if (!url_.isEmpty()) engine_->RemoveDocument(url_.path());
  trimOnLoad_ = written_ > kLargeDocument;
  if (trimOnLoad_) NewPage();
  // In bytes here, in characters for the writes: a bound, not a count.
  written_ = static_cast<std::size_t>(bytes.size());
  url_ = QUrl(QStringLiteral("%1://doc%2%3").arg(QLatin1String(ViewEngine::kScheme), path_).arg(++serial_));
  pending_.clear();
  loading_ = true;
  engine_->Load(url_, std::move(bytes));
}

void CCustomDHtmlDialog::WriteHtml(const std::wstring& html) {
  written_ += html.size();
  RunScript(QStringLiteral("qvl.append(%1)").arg(Quote(html)));
}

void CCustomDHtmlDialog::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (loading_ || url_.isEmpty()) {
    pending_.push_back({script, std::move(done)});
    return;
  }
  if (engine_) engine_->RunScript(script, std::move(done));
}

void CCustomDHtmlDialog::LoadFinished(bool ok) {
  // An earlier load cut short by a newer one ends here too; only our latest document counts.
  if (!engine_ || engine_->Url() != url_) return;
  loading_ = false;
  navigatedOnce = true;
  // The page holds its document now; a thread's HTML is not kept twice.
  engine_->RemoveDocument(url_.path());
  (void)ok;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) RunScript(p.script, std::move(p.done));
  HookBrowserWindow();
  // What the large document's page held in this process is free by now: back to the system.
  if (trimOnLoad_) qvl::process::TrimHeap();
  trimOnLoad_ = false;
  ++completed_;
  OnDocumentComplete();
}

bool CCustomDHtmlDialog::GetScrollMetrics(int& top, int& height, int& clientHeight) const {
  if (url_.isEmpty()) return false;
  top = top_;
  height = height_;
  clientHeight = client_;
  return true;
}

bool CCustomDHtmlDialog::ScrollToPosition() {
  if (url_.isEmpty()) return false;
  RunScript(QStringLiteral("qvl.scrollToPosition(%1,%2,%3)").arg(savedScrollTop).arg(savedScrollHeight).arg(savedClientHeight));
  return true;
}

void CCustomDHtmlDialog::KeepPosition() {
  if (!url_.isEmpty()) RunScript(QStringLiteral("qvl.keepPosition()"));
}

bool CCustomDHtmlDialog::ScrollToKeptPosition() {
  if (url_.isEmpty()) return false;
  RunScript(QStringLiteral("qvl.scrollToKept()"));
  return true;
}

bool CCustomDHtmlDialog::ScrollToBottom() {
  if (url_.isEmpty()) return false;
  RunScript(QStringLiteral("qvl.scrollTo(qvl.metrics()[1])"));
  return true;
}

bool CCustomDHtmlDialog::ScrollBy(int pixels, std::function<void(bool)> done) {
  if (url_.isEmpty()) return false;
  std::function<void(const QVariant&)> answer;
  if (done) answer = [done = std::move(done)](const QVariant& v) { done(v.toBool()); };
  RunScript(QStringLiteral("qvl.scrollBy(%1)").arg(pixels), std::move(answer));
  return true;
}

void CCustomDHtmlDialog::StartScrolling() {
  if (!url_.isEmpty()) RunScript(QStringLiteral("qvl.startScrolling()"));
}

bool CCustomDHtmlDialog::ScrollStepBy(int pixels, bool stopByUser, std::function<void(ScrollStep)> done) {
  if (url_.isEmpty()) return false;
  RunScript(QStringLiteral("qvl.scrollStep(%1,%2)").arg(pixels).arg(stopByUser ? QStringLiteral("true") : QStringLiteral("false")),
            [done = std::move(done)](const QVariant& v) {
              // A page gone before answering (or a script error) answers nothing: taken as the end.
              const int step = v.isValid() ? v.toInt() : kAtEnd;
              if (done) done(step < 0 ? kUserMoved : step > 0 ? kScrolled : kAtEnd);
            });
  return true;
}

bool CCustomDHtmlDialog::ScrollToRes(int number) {
  if (url_.isEmpty()) return false;
  RunScript(QStringLiteral("qvl.scrollToRes(%1)").arg(number));
  return true;
}

void CCustomDHtmlDialog::FindText(const std::wstring& text, std::function<void(int)> done) {
  RunScript(QStringLiteral("qvl.countMatches(%1)").arg(Quote(text)),
            [done = std::move(done)](const QVariant& v) { done(v.toInt()); });
}

void CCustomDHtmlDialog::MatchAncestorIds(const std::wstring& text, const std::wstring& prefix,
                                          std::function<void(std::vector<std::wstring>)> done) {
  RunScript(QStringLiteral("qvl.matchAncestorIds(%1,%2)").arg(Quote(text), Quote(prefix)),
            [done = std::move(done)](const QVariant& v) {
              std::vector<std::wstring> ids;
              for (const auto& id : v.toList()) ids.push_back(qvl::ui::FromQString(id.toString()));
              done(std::move(ids));
            });
}

void CCustomDHtmlDialog::MarkText(int limit, const std::wstring& text, std::function<void(int)> done) {
  RunScript(QStringLiteral("qvl.mark(%1,%2,'#0000ff','#ffff00')").arg(limit).arg(Quote(text)),
            [done = std::move(done)](const QVariant& v) { done(v.toInt()); });
}

void CCustomDHtmlDialog::FindNext(const std::wstring& text, bool forward, std::function<void(int, int)> done) {
  RunScript(QStringLiteral("qvl.find(%1,%2)").arg(Quote(text), forward ? QStringLiteral("true") : QStringLiteral("false")),
            [done = std::move(done)](const QVariant& v) {
              const auto list = v.toList();
              done(list.size() == 2 ? list[0].toInt() : 0, list.size() == 2 ? list[1].toInt() : 0);
            });
}

bool CCustomDHtmlDialog::Copy() {
  if (!engine_) return false;
  engine_->Copy();
  return true;
}

bool CCustomDHtmlDialog::SelectAll() {
  if (!engine_) return false;
  engine_->SelectAll();
  return true;
}

bool CCustomDHtmlDialog::IsCommandEnabled(int command) const {
  if (!engine_) return false;
  if (command == 12) return engine_->HasSelection();
  return true;
}

std::wstring CCustomDHtmlDialog::SelectedText() const {
  return engine_ ? qvl::ui::FromQString(engine_->SelectedText()) : std::wstring();
}

bool CCustomDHtmlDialog::CopyToClipboard(const std::wstring& text) { return qvl::ui::CopyToClipboard(text); }

bool CCustomDHtmlDialog::CopyLinkUrl(const Link& link) {
  if (link.href.isEmpty()) return false;
  return CopyToClipboard(qvl::ui::FromQString(link.href));
}

std::wstring CCustomDHtmlDialog::WebSearchUrl(const std::wstring& text) {
  return L"https://www.google.com/search?q=" + utl::ToWide(utl::UrlEncode(utl::ToNarrow(text)));
}

bool CCustomDHtmlDialog::SearchWeb() {
  const std::wstring text = SelectedText();
  if (text.empty()) return false;
  OpenWebAddress(WebSearchUrl(text));
  return true;
}

void CCustomDHtmlDialog::RefreshFocus() {
  // The page never takes the focus here (focus on navigation is off and popups show without
  // activation), so the focused edit keeps its caret; sending it a focus-out would only drop
  // its selection. The flag still brackets the call for the edits that watch it.
  refreshingFocus = true;
  refreshingFocus = false;
}

bool CCustomDHtmlDialog::OpenWebAddress(const std::wstring& url) {
  const QUrl parsed(qvl::ui::ToQString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      parsed.host().isEmpty())
    return false;
  auto& env = ViewEnvironment::Get();
  if (env.openWeb) return env.openWeb(url);
  const sl::BrowserConfig browser = env.config ? env.config->browser : sl::BrowserConfig{};
  qvl::process::SpawnRequest request;
  request.program = browser.def || browser.web.empty() ? std::string("xdg-open") : utl::ToNarrow(browser.web);
  request.arguments = {utl::ToNarrow(url)};
  return static_cast<bool>(qvl::process::SpawnDetached(request));
}

QWidget* CCustomDHtmlDialog::FindBrowserWindow(CCustomDHtmlDialog* dialog) {
  QWidget* view = dialog ? dialog->WebView() : nullptr;
  if (!view) return nullptr;
  return view->focusProxy() ? view->focusProxy() : view;
}

bool CCustomDHtmlDialog::event(QEvent* e) {
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    auto* m = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (m->message == qvl::ui::kWmCommand) commands_.Dispatch(static_cast<int>(m->wParam));
    return true;
  }
  return QWidget::event(e);
}

void CCustomDHtmlDialog::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

QPoint CCustomDHtmlDialog::MapToScreen(double x, double y) const {
  if (!engine_) return mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y)));
  const double zoom = engine_->ZoomFactor();
  return engine_->Widget()->mapToGlobal(QPoint(static_cast<int>(x * zoom), static_cast<int>(y * zoom)));
}

void CCustomDHtmlDialog::HookBrowserWindow() {
  QWidget* window = FindBrowserWindow(this);
  // A window made where the last one was would compare equal: its hook went with the last one.
  if (!window || (window == hooked_ && hook_)) return;
  hooked_ = window;
  window->setMouseTracking(true);
  delete hook_;
  hook_ = qvl::ui::EventHook::Install(window, [this](QObject* watched, QEvent* event) { return BrowserEvent(watched, event); });
}

bool CCustomDHtmlDialog::BrowserEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      OnBrowserMouseMove(m->globalPosition().toPoint(), m->buttons());
      return false;
    }
    case QEvent::Leave:
      OnBrowserMouseLeave();
      return false;
    case QEvent::KeyPress:
      return TranslateAccelerator(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel: {
      // Ctrl + wheel scrolls like the wheel alone and never zooms the page.
      auto* w = static_cast<QWheelEvent*>(event);
      if (!(w->modifiers() & Qt::ControlModifier)) return false;
      QWheelEvent plain(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                        w->modifiers() & ~Qt::ControlModifier, w->phase(), w->inverted(), w->source());
      QApplication::sendEvent(watched, &plain);
      return true;
    }
    default:
      return false;
  }
}
