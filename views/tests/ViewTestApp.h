#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "testing/qt/ServeEventsUntil.h"
#include "views/CustomDHtmlDialog.h"
#include "views/ViewEngine.h"

// The application object of the view tests: GL contexts shared before it exists, as the web
// engine needs (which the first view loads); offscreen unless a platform is set.
inline QApplication& ViewTestApp() {
  static int argc = 1;
  static char name[] = "qvl-view-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ViewEngine::BeforeApplication();
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The views' waits serve the event loop: the web engine answers on it.
using qvl::testing::ServeEventsUntil;

// Our script's answer on the view's current document.
inline QVariant Eval(CCustomDHtmlDialog& view, const QString& script) {
  QVariant result;
  bool done = false;
  view.RunScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  EXPECT_TRUE(ServeEventsUntil([&] { return done; }));
  return result;
}
