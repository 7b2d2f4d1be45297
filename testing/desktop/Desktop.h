#pragma once

#include <cstdlib>
#include <string>

#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/Xdotool.h"

// One X server for the test process (its application stays connected to it) with openbox on it:
// 640 x 480, a small screen, where the dialogs' pages scroll.
class Desktop {
public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  Desktop() : manager_(server_.Display()) {
    if (server_.Display().empty()) return;
    ::setenv("DISPLAY", server_.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  bool Ok() const { return manager_.Started(); }
  bool Managed() const { return manager_.Managing(); }
  // Keys and the pointer as xdotool moves them, to whatever window the manager made active.
  const qvl::testing::Xdotool& User() const { return user_; }

private:
  qvl::testing::PrivateXServer server_{kWidth, kHeight};
  qvl::testing::PrivateWindowManager manager_;
  qvl::testing::Xdotool user_{server_.Display()};
};

inline Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}
