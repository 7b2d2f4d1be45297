#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The object our page script talks to through the web channel: link clicks and hovers, the
// context menu and the scroll position. Plain callables on the C++ side.
class ViewBridge : public QObject {
  Q_OBJECT

public:
  struct Link {
    QString className;
    QString href;
    double left = 0, top = 0, right = 0, bottom = 0;  // client coordinates of the page
    int buttons = 0;
  };
  std::function<void(const Link&)> onClick, onOver, onOut;
  std::function<void(int kind, const Link&, int x, int y)> onMenu;
  std::function<void(int top, int height, int client, bool byScroll)> onMetrics;
  std::function<void()> onReady;

  using QObject::QObject;

  Q_INVOKABLE void linkClick(const QString& cls, const QString& href);
  Q_INVOKABLE void linkOver(const QString& cls, const QString& href, double left, double top, double right,
                            double bottom, int buttons);
  Q_INVOKABLE void linkOut(const QString& cls, const QString& href);
  Q_INVOKABLE void contextMenu(int kind, const QString& cls, const QString& href, int x, int y);
  Q_INVOKABLE void metrics(int top, int height, int client, bool byScroll);
  Q_INVOKABLE void ready();
};
