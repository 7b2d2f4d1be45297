#include "views/web/ViewRequestGuard.h"

#include "views/web/ViewSchemeHandler.h"

void ViewRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (info.requestUrl().scheme() == QLatin1String(ViewSchemeHandler::kScheme)) return;
  ++blocked_;
  info.block(true);
}
