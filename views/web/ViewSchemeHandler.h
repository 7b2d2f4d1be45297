#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

#include "views/ViewEngine.h"

// Serves the documents the views write, under our own scheme, so a page is never loaded from
// anywhere else. Documents are kept by path until their view drops them.
class ViewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
  static constexpr const char* kScheme = ViewEngine::kScheme;

  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  void SetDocument(const QString& path, QByteArray html);
  void RemoveDocument(const QString& path);

  // Registers the scheme with the web engine, before the engine starts; before the application
  // object exists it also asks for the GL contexts the engine shares with the widgets.
  static void RegisterScheme();

private:
  QMap<QString, QByteArray> documents_;
};
