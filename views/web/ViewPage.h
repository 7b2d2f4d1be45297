#pragma once

#include <QUrl>
#include <QWebEnginePage>

// A view's page: the only navigation let through is the one to the document the view itself
// has just written; links, scripts, forms and drops never move it anywhere.
class ViewPage : public QWebEnginePage {
public:
  explicit ViewPage(QObject* parent);

  void AllowNext(const QUrl& url) { allowed_ = url; }
  int Refused() const { return refused_; }

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;

private:
  QUrl allowed_;
  int refused_ = 0;
};
