#pragma once

#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/MessageBox.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/MainApp.h"

// An application object as a started recorder has it: not the first start, the main-tab table
// read, instant waits, message boxes answered with OK.
class WindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    qvl::ui::SetMessageBoxHook([](const qvl::ui::MessageBoxRequest&) { return qvl::ui::IDOK; });
    app.settings.boot = 2;
    app.settings.mainTabs = MainTabTable::Defaults();
    app.sleepFunction = [](int) { std::this_thread::yield(); };
    app.saveSettings = [] { return true; };
  }
  void TearDown() override { qvl::ui::SetMessageBoxHook(nullptr); }

  CMainApp app;
};
