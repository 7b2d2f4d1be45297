/*
 * Keeps each view's HTML in a map and answers the engine's requests from it. RegisterScheme has to
 * run before the engine starts; after that a document must be set before its address is loaded.
 */
#include "views/web/ViewSchemeHandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void ViewSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  // Only the path is the key: host and query play no part, and setting a path again replaces its
  // document.
  const auto it = documents_.constFind(job->requestUrl().path());
  if (it == documents_.constEnd()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The job owns the buffer, which must outlive this call because the engine reads it later.
  auto* buffer = new QBuffer(job);
  buffer->setData(*it);
  buffer->open(QIODevice::ReadOnly);
  job->reply("text/html;charset=utf-8", buffer);
}

void ViewSchemeHandler::SetDocument(const QString& path, QByteArray html) { documents_.insert(path, std::move(html)); }

void ViewSchemeHandler::RemoveDocument(const QString& path) { documents_.remove(path); }

void ViewSchemeHandler::RegisterScheme() {
  static bool done = false;
  if (done) return;
  done = true;
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Local: a page of ours may not reach the network, and nothing remote may embed it.
  scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
  if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
