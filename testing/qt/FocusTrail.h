#pragma once

// The keyboard focus of a program the tests drive from outside, written as it moves: one line a
// change to the file named by QVL_FOCUS_TRAIL, "<widget>\t<class>\t<caption>\t<window title>"
// (the widget as its address, so a return to the same control is seen). Only builds made for
// the tests install it.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QWidget>

#include <cstdlib>

namespace qvl::testing {

inline void InstallFocusTrail() {
  const char* path = std::getenv("QVL_FOCUS_TRAIL");
  if (!path || !*path) return;
  const QString file = QString::fromLocal8Bit(path);
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [file](QWidget*, QWidget* now) {
    if (!now) return;
    QString caption;
    if (auto* button = qobject_cast<QAbstractButton*>(now)) caption = button->text();
    else if (auto* tabs = qobject_cast<QTabBar*>(now)) caption = tabs->tabText(tabs->currentIndex());
    if (qobject_cast<QTabBar*>(now->parentWidget()) && !qobject_cast<QTabBar*>(now)) caption = QStringLiteral("タブ行の矢印");
    caption.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                             .arg(reinterpret_cast<quintptr>(now), 0, 16)
                             .arg(QString::fromLatin1(now->metaObject()->className()), caption, now->window()->windowTitle());
    QFile out(file);
    if (out.open(QIODevice::Append)) out.write(line.toUtf8());
  });
}

}  // namespace qvl::testing
