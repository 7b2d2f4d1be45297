#pragma once

// What a widget's context menu offers, as the user opens it: a right click through the widget's
// window (so the window system's path makes the menu, as for a real click), the menu's entries
// read while it is open, then the menu closed with Escape.
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QRegularExpression>

#include "testing/qt/ServeEventsUntil.h"

namespace qvl::testing {

// The entries' texts without their mnemonic ("(&U)", "&") or shortcut; separators are left out.
// Empty when no menu opened.
inline QStringList ContextMenuTexts(QWidget& widget) {
  QStringList texts;
  QWindow* window = widget.window()->windowHandle();
  if (window == nullptr) return texts;
  bool done = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || done) return;
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      QString text = action->text().section(QLatin1Char('\t'), 0, 0);
      text.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
      texts << text.trimmed();
    }
    done = true;
    menu->close();
  });
  poll.start();
  const QPoint centre = widget.mapTo(widget.window(), widget.rect().center());
  QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, centre);
  // A menu that opens modally has been read and closed inside the click; one that opens
  // without blocking is waited for.
  ServeEventsUntil([&] { return done; });
  return texts;
}

}  // namespace qvl::testing
