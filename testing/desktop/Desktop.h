#pragma once

#include <cstdlib>
#include <string>

#include "testing/desktop/ManagedDesktop.h"

// One managed desktop for the test process (its application stays connected to it): 640 x 480,
// a small screen, where the dialogs' pages scroll. The process's windows go there.
class Desktop {
public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  Desktop() {
    if (desktop_.Display().empty()) return;
    ::setenv("DISPLAY", desktop_.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  bool Ok() const { return !desktop_.Display().empty(); }
  bool Managed() const { return desktop_.Failure().empty(); }
  // Keys and the pointer as xdotool moves them, to whatever window the manager made active.
  const qvl::testing::Xdotool& User() const { return desktop_.User(); }

private:
  qvl::testing::ManagedDesktop desktop_{kWidth, kHeight};
};

inline Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}
