#include "views/CustomDHtmlDialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWheelEvent>

#include <atomic>

#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "views/ViewPage.h"
#include "views/ViewProfile.h"
#include "views/ViewSchemeHandler.h"
#include "views/ViewScript.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventHook.h"
#include "platform/ui/PlainText.h"
#include "utl/TextUtility.h"

bool CCustomDHtmlDialog::refreshingFocus = false;

namespace {

constexpr quint32 kOurWorld = QWebEngineScript::ApplicationWorld;

QWebEngineScript MakeScript(const QString& name, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setWorldId(kOurWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setRunsOnSubFrames(false);
  return script;
}

int NextViewId() {
  static std::atomic<int> next{0};
  return ++next;
}

QString Quote(const std::wstring& text) { return ViewScript::Quote(qvl::ui::ToQString(text)); }

}  // namespace

CCustomDHtmlDialog::CCustomDHtmlDialog(QWidget* parent) : QWidget(parent) {
  view_ = new QWebEngineView(this);
  page_ = new ViewPage(view_);
  view_->setPage(page_);
  view_->setContextMenuPolicy(Qt::DefaultContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  bridge_ = new ViewBridge(this);
  channel_ = new QWebChannel(this);
  channel_->registerObject(QStringLiteral("bridge"), bridge_);
  page_->setWebChannel(channel_, kOurWorld);
  page_->scripts().insert(MakeScript(QStringLiteral("qwebchannel"), ViewScript::ChannelSource()));
  page_->scripts().insert(MakeScript(QStringLiteral("qvl"), ViewScript::Source()));

  bridge_->onClick = [this](const Link& link) { OnLinkClick(link); };
  bridge_->onOver = [this](const Link& link) { OnLinkMouseOver(link); };
  bridge_->onOut = [this](const Link& link) { OnLinkMouseOut(link); };
  bridge_->onMenu = [this](int kind, const Link& link, int x, int y) { ShowContextMenu(kind, MapToScreen(x, y), link); };
  bridge_->onMetrics = [this](int top, int height, int client, bool byScroll) {
    top_ = top;
    height_ = height;
    client_ = client;
    if (byScroll) OnDocumentScroll();
  };
  QObject::connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) { LoadFinished(ok); });
  path_ = QStringLiteral("/%1/").arg(NextViewId());
}

CCustomDHtmlDialog::~CCustomDHtmlDialog() {
  // The web engine's window may outlive this dialog (it is let go later): its hook goes now.
  delete hook_;
  target_.Clear();
  ViewProfile::Documents()->RemoveDocument(url_.path());
  bridge_->onClick = nullptr;
  bridge_->onOver = nullptr;
  bridge_->onOut = nullptr;
  bridge_->onMenu = nullptr;
  bridge_->onMetrics = nullptr;
  // The page goes before the profile, and before this widget's members it calls back into.
  delete view_;
  view_ = nullptr;
}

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
  LoadDocument(DocumentBytes(html));
  return true;
}

void CCustomDHtmlDialog::LoadDocument(QByteArray bytes) {
  auto* documents = ViewProfile::Documents();
  if (!url_.isEmpty()) documents->RemoveDocument(url_.path());
  url_ = QUrl(QStringLiteral("%1://doc%2%3").arg(QLatin1String(ViewSchemeHandler::kScheme), path_).arg(++serial_));
  documents->SetDocument(url_.path(), std::move(bytes));
  pending_.clear();
  loading_ = true;
  page_->AllowNext(url_);
  page_->load(url_);
}

void CCustomDHtmlDialog::WriteHtml(const std::wstring& html) {
  RunScript(QStringLiteral("qvl.append(%1)").arg(Quote(html)));
}

void CCustomDHtmlDialog::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (loading_ || url_.isEmpty()) {
    pending_.push_back({script, std::move(done)});
    return;
  }
  if (done)
    page_->runJavaScript(script, kOurWorld, [done = std::move(done)](const QVariant& v) { done(v); });
  else
    page_->runJavaScript(script, kOurWorld);
}

void CCustomDHtmlDialog::LoadFinished(bool ok) {
  // An earlier load cut short by a newer one ends here too; only our latest document counts.
  if (page_->url() != url_) return;
  loading_ = false;
  navigatedOnce = true;
  // The page holds its document now; a thread's HTML is not kept twice.
  ViewProfile::Documents()->RemoveDocument(url_.path());
  (void)ok;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) RunScript(p.script, std::move(p.done));
  HookBrowserWindow();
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
  scrollingByProgram = true;
  RunScript(QStringLiteral("qvl.scrollToPosition(%1,%2,%3)").arg(savedScrollTop).arg(savedScrollHeight).arg(savedClientHeight));
  return true;
}

bool CCustomDHtmlDialog::ScrollToBottom() {
  if (url_.isEmpty()) return false;
  scrollingByProgram = true;
  RunScript(QStringLiteral("qvl.scrollTo(qvl.metrics()[1])"));
  return true;
}

bool CCustomDHtmlDialog::ScrollBy(int pixels) {
  int top = 0, height = 0, client = 0;
  if (!GetScrollMetrics(top, height, client) || height - client - top < 1) return false;
  scrollingByProgram = true;
  RunScript(QStringLiteral("qvl.scrollBy(%1)").arg(pixels));
  top_ += pixels;  // until the script reports the real position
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
  page_->triggerAction(QWebEnginePage::Copy);
  return true;
}

bool CCustomDHtmlDialog::SelectAll() {
  page_->triggerAction(QWebEnginePage::SelectAll);
  return true;
}

bool CCustomDHtmlDialog::IsCommandEnabled(int command) const {
  if (command == 12) return page_->hasSelection();
  return true;
}

std::wstring CCustomDHtmlDialog::SelectedText() const { return qvl::ui::FromQString(page_->selectedText()); }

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
  if (!dialog || !dialog->view_) return nullptr;
  return dialog->view_->focusProxy() ? dialog->view_->focusProxy() : dialog->view_;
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
  const double zoom = view_->zoomFactor();
  return view_->mapToGlobal(QPoint(static_cast<int>(x * zoom), static_cast<int>(y * zoom)));
}

void CCustomDHtmlDialog::HookBrowserWindow() {
  QWidget* window = FindBrowserWindow(this);
  if (!window || window == hooked_) return;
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
