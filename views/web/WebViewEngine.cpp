#include "views/web/WebViewEngine.h"

#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <utility>

#include "views/web/ViewPage.h"
#include "views/web/ViewProfile.h"
#include "views/web/ViewSchemeHandler.h"

namespace {

constexpr quint32 kOurWorld = QWebEngineScript::ApplicationWorld;

}  // namespace

WebViewEngine::WebViewEngine(QWidget* parent, QObject* bridge, std::function<void(bool)> loadFinished)
    : loadFinished_(std::move(loadFinished)) {
  // Before the engine starts, which the first page does.
  ViewSchemeHandler::RegisterScheme();
  view_ = new QWebEngineView(parent);
  view_->setContextMenuPolicy(Qt::DefaultContextMenu);
  channel_ = new QWebChannel(view_);
  channel_->registerObject(QStringLiteral("bridge"), bridge);
  MakePage();
}

void WebViewEngine::MakePage() {
  page_ = new ViewPage(view_);
  page_->setWebChannel(channel_, kOurWorld);
  for (const auto& script : scripts_) page_->scripts().insert(script);
  QObject::connect(page_, &QWebEnginePage::loadFinished, view_, loadFinished_);
  // One document at a time: one asked for while another loads waits for that one's end (the
  // engine may drop a load started while the one before is about to show: that one ends, the
  // new one never starts).
  QObject::connect(page_, &QWebEnginePage::loadingChanged, view_, [this, page = page_](const QWebEngineLoadingInfo& info) {
    if (page != page_ || loading_.isEmpty() || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    if (info.url() != loading_ && page_->isLoading()) return;
    loading_.clear();
    if (!next_.isEmpty()) Start(std::exchange(next_, QUrl()));
  });
  loading_.clear();
  next_.clear();
  QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] {
    if (loadStarted_) loadStarted_();
  });
  view_->setPage(page_);
}

void WebViewEngine::NewPage() {
  ViewPage* old = page_;
  old->disconnect(view_);
  MakePage();
  delete old;
}

// The page goes before the profile, and before the members of the view it calls back into; it
// tells this of nothing on its way out, nor answers a script.
WebViewEngine::~WebViewEngine() {
  *answering_ = false;
  page_->disconnect(view_);
  delete view_;
}

QWidget* WebViewEngine::Widget() const { return view_; }

void WebViewEngine::AddScript(const QString& name, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setWorldId(kOurWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setRunsOnSubFrames(false);
  scripts_.append(script);
  page_->scripts().insert(script);
}

void WebViewEngine::Load(const QUrl& url, QByteArray html) {
  ViewProfile::Documents()->SetDocument(url.path(), std::move(html));
  if (!loading_.isEmpty()) {
    next_ = url;  // replaces one that waited (its owner has let its document go)
    return;
  }
  Start(url);
}

void WebViewEngine::Start(const QUrl& url) {
  loading_ = url;
  page_->AllowNext(url);
  page_->load(url);
}

void WebViewEngine::RemoveDocument(const QString& path) { ViewProfile::Documents()->RemoveDocument(path); }

void WebViewEngine::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (done) {
    page_->runJavaScript(script, kOurWorld, [done = std::move(done), answering = answering_](const QVariant& v) {
      if (*answering) done(v);
    });
  } else {
    page_->runJavaScript(script, kOurWorld);
  }
}

QUrl WebViewEngine::Url() const { return page_->url(); }

void WebViewEngine::Copy() { page_->triggerAction(QWebEnginePage::Copy); }

void WebViewEngine::SelectAll() { page_->triggerAction(QWebEnginePage::SelectAll); }

bool WebViewEngine::HasSelection() const { return page_->hasSelection(); }

QString WebViewEngine::SelectedText() const { return page_->selectedText(); }

void WebViewEngine::OnLoadStarted(std::function<void()> started) { loadStarted_ = std::move(started); }

double WebViewEngine::ZoomFactor() const { return view_->zoomFactor(); }

extern "C" __attribute__((visibility("default"))) ViewEngine* qvl_MakeViewEngine(QWidget* parent, QObject* bridge,
                                                                                std::function<void(bool)>* loadFinished) {
  return new WebViewEngine(parent, bridge, std::move(*loadFinished));
}
