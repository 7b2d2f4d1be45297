#pragma once

#include <QApplication>

#include <cstdlib>

// One QApplication for a test executable, on the offscreen platform unless one is set.
inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "qvl-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}
