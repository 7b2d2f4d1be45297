#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class ViewPage;

// The web engine behind a view. It lives in a module of its own, loaded when the first view is
// made, so that a program shows no view pays nothing for the engine's libraries (a player's
// main window without its thread view). The view's document, its page and our script go
// through this.
class ViewEngine {
public:
  // The scheme our documents are served under.
  static constexpr const char* kScheme = "qvl-view";

  virtual ~ViewEngine() = default;

  // A web view in parent (laid out by the caller) whose page talks to bridge over the web
  // channel, or null where the module cannot be loaded. loadFinished gets each load's end.
  static std::unique_ptr<ViewEngine> Make(QWidget* parent, QObject* bridge, std::function<void(bool ok)> loadFinished);
  // For the program's main, before its application object and any thread: the web engine shares
  // GL contexts with the widgets, which must be asked for then, and the environment it changes
  // as it starts is made ready.
  // Why Make gave no engine (the web view module could not be loaded), for the view to say in
  // the window; empty while it loaded or was never asked for.
  static QString LoadProblem();
  static void BeforeApplication();

  virtual QWidget* Widget() const = 0;
  virtual ViewPage* Page() const = 0;
  // Our script, run in its own world in every document once it is ready.
  virtual void AddScript(const QString& name, const QString& source) = 0;
  // Serves html at url's path and loads it, the only navigation the page lets through.
  virtual void Load(const QUrl& url, QByteArray html) = 0;
  virtual void RemoveDocument(const QString& path) = 0;
  // Replaces the page by a new one with the same scripts and channel: the web process that held
  // the old one goes with it when no other page shares it (a process that keeps running keeps
  // its heap).
  virtual void NewPage() = 0;
  virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
  // started is told when each load's navigation begins.
  virtual void OnLoadStarted(std::function<void()> started) = 0;
  virtual QUrl Url() const = 0;
  virtual void Copy() = 0;
  virtual void SelectAll() = 0;
  virtual bool HasSelection() const = 0;
  virtual QString SelectedText() const = 0;
  virtual double ZoomFactor() const = 0;
};

// The module's one entry point.
extern "C" ViewEngine* qvl_MakeViewEngine(QWidget* parent, QObject* bridge, std::function<void(bool ok)>* loadFinished);
