#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves the documents the views write, under our own scheme, so a page is never loaded from
// anywhere else. Documents are kept by path until their view drops them.
class ViewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
  static constexpr const char* kScheme = "qvl-view";

  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  void SetDocument(const QString& path, QByteArray html);
  void RemoveDocument(const QString& path);

  // Registers the scheme with the web engine and shares GL contexts; a program calls it before
  // it makes its application object.
  static void RegisterScheme();

private:
  QMap<QString, QByteArray> documents_;
};
