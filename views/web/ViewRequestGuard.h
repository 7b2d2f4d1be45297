#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets a view's page load only our own documents: every remote (or file, or data) request a
// post could carry, an image, a style sheet, a frame, is blocked before it leaves.
class ViewRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  int Blocked() const { return blocked_; }

private:
  int blocked_ = 0;
};
