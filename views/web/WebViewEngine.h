#pragma once

#include <QList>
#include <QUrl>
#include <QWebEngineScript>

#include <memory>

#include "views/ViewEngine.h"

class QWebChannel;
class QWebEngineView;

// The view's engine on Qt WebEngine: a web view with our page, the bridge on its web channel.
class WebViewEngine : public ViewEngine {
public:
  WebViewEngine(QWidget* parent, QObject* bridge, std::function<void(bool ok)> loadFinished);
  ~WebViewEngine() override;

  QWidget* Widget() const override;
  ViewPage* Page() const override { return page_; }
  void AddScript(const QString& name, const QString& source) override;
  void Load(const QUrl& url, QByteArray html) override;
  void RemoveDocument(const QString& path) override;
  void NewPage() override;
  void RunScript(const QString& script, std::function<void(const QVariant&)> done) override;
  void OnLoadStarted(std::function<void()> started) override;
  QUrl Url() const override;
  void Copy() override;
  void SelectAll() override;
  bool HasSelection() const override;
  QString SelectedText() const override;
  double ZoomFactor() const override;

private:
  void MakePage();
  void Start(const QUrl& url);

  std::function<void(bool ok)> loadFinished_;
  std::function<void()> loadStarted_;
  QList<QWebEngineScript> scripts_;
  QWebEngineView* view_ = nullptr;
  ViewPage* page_ = nullptr;
  QWebChannel* channel_ = nullptr;
  QUrl loading_;  // the document the page is loading, empty when none
  QUrl next_;     // the one to load once that one has ended
  // False once this is going: a page that goes answers every script still running, with nothing,
  // and by then the view that asked (the derived parts of it) is gone.
  std::shared_ptr<bool> answering_ = std::make_shared<bool>(true);
};
